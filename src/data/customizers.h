#pragma once
// The program's one register of customizer classes per component class: a navigator toolbar
// or a form makes an instance of every customizer registered for its own class. Classes are
// named by their meta-object class name and matched exactly (a descendant has its own entry).

#include "controls/forms/titled_form.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

// Makes one customizer of a customizer class.
using TQuorCustomizerClass = std::function<TQuorCustomizer *()>;
using TQuorCustomizerClasses = std::vector<TQuorCustomizerClass>;

class TQuorGlobalCustomizersManager {
public:
    // Appends the customizer class to the component class's entry (a pair registered twice
    // is held twice). releaseOnDestroy is accepted and not kept.
    void RegisterCustomizer(const QString &componentClass, TQuorCustomizerClass customizerClass,
                            bool releaseOnDestroy = false);
    // In registration order; empty for a class never registered.
    TQuorCustomizerClasses GetCustomizers(const QString &componentClass) const;

private:
    QStringList FObjectClasses;
    std::vector<TQuorCustomizerClasses> FCustomizersList;
};

TQuorGlobalCustomizersManager &GlobalCustomizersManager();
