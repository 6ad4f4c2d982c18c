#pragma once
// Wizard recording and playback on edit forms. A form's wizard is a named template of steps,
// each on one control of the form, kept as one ".FDS" table per template in
// ProgramDir + "Accel/" + <form name> + "_" + <caption letters> + "/", with "Wizzard.ini"
// ([TEMPLATE] NAME) naming the current one. F7 starts recording (after the template editor
// chose the template) and stops it (the editor then saves); F8 records the focused control
// while recording and plays the current template otherwise. A right press on the form
// (message 0x1401) records the control under the cursor while recording.
//
// TAccellObj holds one form's template, TRecordObj one step; InstallWizardRecording wires
// them to the edit form's keys, to the playback panel's questions and to message 0x1401.

#include "controls/dialogs/wizard_steps.h"

#include <QPointer>
#include <QString>
#include <memory>
#include <vector>

class QWidget;
class TFDMemTable;
class TQuorDBEditForm;

// One step.
class TRecordObj {
public:
    QPointer<QWidget> Ctrl;
    QString CtrlName;
    QString Value;
    QString sLabel;
    bool IsValueDefault = false;
    bool IsValueModify = false;
    recType CtrlType = recNone;
    bool AbortRec = false;

    // The step's control and kind from the control that had the focus (first match wins).
    void InitForRec(QWidget *control);
    // The step of a template row; a control the form no longer has gives recNone.
    void InitForPlay(QWidget *form, const QString &name, bool modify, bool isDefault, int kind, const QString &value,
                     const QString &label);
    // Asks the user what the step does: 0 when cancelled (or nothing to record), else the kind.
    int ExecuteRec();
    // 1 to go on, -1 for one step back.
    int PlayRec();
    TAccelStep AsStep() const;
};

// The kind a control is recorded as; the control itself may be replaced by the one that
// stands for it (a radio button by its group).
recType RecordKindOf(QWidget *&control);

class TAccellObj {
public:
    explicit TAccellObj(TQuorDBEditForm *form);
    ~TAccellObj();
    TAccellObj(const TAccellObj &) = delete;
    TAccellObj &operator=(const TAccellObj &) = delete;

    // Chooses the template before recording (the editor); false when the user did not start.
    bool MakeStruct();
    // The current template into steps; true when its file exists and loaded. A file that
    // exists and cannot be read is reported when `report` is set.
    bool Load(bool report = true);
    // Writes the steps (renumbered 10, 20, ...) and shows the editor: its modal result, or 2
    // when there is no step table.
    int Save();
    void DoRec(QWidget *control);
    // Plays the steps while the form stays in play mode.
    void Execute();
    void EmptyColl();
    // A new empty step table with the template's columns and the "Order" index.
    void NewTable();
    QString TemplateFile() const { return TablePath + TableName + QStringLiteral(".FDS"); }

    TQuorDBEditForm *Form = nullptr;
    std::unique_ptr<TFDMemTable> Table;
    QString TablePath;
    QString TableName;
    std::vector<std::unique_ptr<TRecordObj>> AccelColl;  // entries may be null
    TRecordObj *RecObj = nullptr;
};

// The form's template object, made on first use and kept as long as the form.
TAccellObj *AccelObjOf(TQuorDBEditForm *form);
// ProgramDir + "Accel/" + the form's name + "_" + the letters A-Z, a-z of its caption + "/".
QString WizardTemplateFolder(const TQuorDBEditForm *form);
// The template named in the folder's "Wizzard.ini" ("Default" when none, or when the name
// cannot be a file name).
QString CurrentTemplateName(const QString &folder);
void WriteCurrentTemplateName(const QString &folder, const QString &name);
// A template name may become a file name: not empty, no path separator, no "..".
bool IsSafeTemplateName(const QString &name);

// F7 / F8 / the stop buttons as the edit form hands them over.
void WizardRecordKey(TQuorDBEditForm *form);
void WizardPlayKey(TQuorDBEditForm *form);
// Message 0x1401 while recording: records the focusable control under the screen point.
void WizardRecordAt(TQuorDBEditForm *form, const QPoint &screenPoint);

// Installs the wizard for every edit form; idempotent.
void InstallWizardRecording();
