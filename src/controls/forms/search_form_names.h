#pragma once
// What the translation dispatcher and its editors ask of a record search form. A search form
// shows a view of a data module, and its texts live in that module's translation file, its
// grid's column titles keyed by the view's name rather than the grid's.

#include <QObject>
#include <QString>

class IQuorSearchFormNames {
public:
    virtual ~IQuorSearchFormNames() = default;
    // The component name of the data module of the view the form shows; empty without one.
    virtual QString TranslationFileName() const = 0;
    // The view's component name: the first part of the grid's title keys.
    virtual QString TranslationGridName() const = 0;
};

// The search form's names, or nullptr for any other object (or a search form without a view).
inline const IQuorSearchFormNames *SearchFormNames(const QObject *form) {
    const auto *names = dynamic_cast<const IQuorSearchFormNames *>(form);
    return names && !names->TranslationFileName().isEmpty() ? names : nullptr;
}
