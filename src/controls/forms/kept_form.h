#pragma once
// TQuorKeptForm: a titled form that keeps its size, place and colour across runs, in the
// configuration store under "Form@" + its save name, one store file per save name in
// ConfigDir. The values are read on the first show and written when the form closes, also
// when a modal result ends it. The edit forms build on it; the pads, the colour chooser and the
// text form of this layer are kept forms too, and carry the edit forms' title bar.
//
// Rules of the stored values:
//   "Width", "Height"  written for a sizeable form; applied only with DynamicWidth
//   "Top", "Left"      written for a sizeable modal form; applied with DynamicWidth
//   "Color"            written unless the form is sizeable and not modal, and only when it
//                      differs from the colour the form had when it was read
// Without a configuration folder (ConfigDir empty) nothing is read or written. While the
// run-time designer is open nothing is read or written either.

#include "controls/forms/titled_form.h"

#include <QDate>
#include <QString>

class IQuorReader;
class IQuorWriter;

// "Top" and "Left" stored as this mean "not placed by the user".
inline constexpr int UnplacedPosition = -1000;
// Reads no persisted values (it still writes them).
inline constexpr int NoStoredValuesFormTag = 991;

class TQuorKeptForm : public TQuorTitleForm {
    Q_OBJECT
public:
    explicit TQuorKeptForm(QWidget *owner = nullptr);

    // Persisted values; usable inside ReadMasterObj / ReadChild and WriteMasterObj / WriteChild.
    int LoadInteger(const QString &Name, int Default);
    QString LoadString(const QString &Name, const QString &Default);
    bool LoadBoolean(const QString &Name, bool Default);
    QDate LoadDate(const QString &Name, const QDate &Default);
    // Nothing when Value equals Default, unless Default is -1 (always written).
    void SaveInteger(const QString &Name, int Value, int Default);
    void SaveString(const QString &Name, const QString &Value);
    void SaveBoolean(const QString &Name, bool Value);
    void SaveDate(const QString &Name, const QDate &Value);
    // Bind the reader (writer), run the master then the child part, unbind; nothing while the
    // designer is open or without a save name; failures are swallowed.
    void ReadObj(IQuorReader *Reader);
    void WriteObj(IQuorWriter *Writer);

    // The title bar of the edit-form family: its palette recolours this form, the form's buttons
    // may pick colours, and a bar of the main style is 46 pixels high. The edit form and the
    // dialogs shown as edit forms (colour chooser, text form, pads) make it.
    void MakeEditFormTitleBar();

    virtual void WriteMasterObj();
    virtual void ReadMasterObj();
    virtual void WriteChild() {}
    virtual void ReadChild() {}

    // The save name: set by the maker before the first show, else the part of the component
    // name before its first "_", "_" and the tag.
    QString SaveName;
    QString KeySaveName;
    // No design tables are applied (set after the first show).
    bool SkipDesign = false;
    // The next close writes nothing (reset by every close).
    bool SkipDesignSaveOnClose = false;
    // The first show has run; clearing it makes the next show read and place again.
    bool HasBeenShown = false;
    // The stored width and height as read, also when they are not applied.
    int SavedWidth = 0;
    int SavedHeight = 0;

protected:
    void DoShow() override;
    void DoClose() override;
    void CloseModal() override;
    // The first show: save name, stored values, placing, the inherited show, the information
    // label; then FirstShowDesign, and HasBeenShown.
    virtual void FirstShow();
    // The design layer's turn on the first show (the edit forms load theirs here).
    virtual void FirstShowDesign() {}
    // The save name and the stored values, read (not while designing).
    void ReadKeptValues();
    void WriteKeptValues();
    // Centred on the main form (unless FixedPosition), kept on the screen and left of the main
    // form's right edge.
    void PlaceOnFirstShow();
    QRect ScreenRect() const;
    QRect MainRect() const;

private:
    IQuorReader *reader_ = nullptr;
    IQuorWriter *writer_ = nullptr;
};
