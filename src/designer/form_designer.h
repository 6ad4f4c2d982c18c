#pragma once
// The run-time form designer: a modal mirror of one edit form, one inert copy for every
// visible or added control, selected and moved with the mouse and the keys and changed through
// the object inspector. Saving captures the mirror into design records and writes the form's
// design files; the live form shows the new design when it is opened again.

#include "editforms/edit_form.h"

#include <QList>
#include <QPoint>
#include <QPointer>
#include <QRect>

class QMenu;
class QMouseEvent;
class TFrmObjInspector;
class TQuorPaintedPanel;
class TFDMemTable;

// The kind (design record Tip) of a control of a designed form by its class, or -1 for a
// control the designer does not mirror. Data-aware edits, memos, check boxes and combos are
// told from the plain ones; data-aware buttons count as the plain buttons they are.
int DesignKindOf(const QWidget *C);

// Shows or hides the control's selection marks; answers whether its Tag is non-zero.
bool SwitchSelected(bool on, QWidget *X);
// Shows or hides the control's "!" marker.
void SetInvisibleMark(QWidget *X, bool on);
bool IsSelectedMark(const QWidget *X);

class TDesignForm : public TQuorDBEditForm {
    Q_OBJECT
public:
    TDesignForm();
    ~TDesignForm() override;

    // Makes the designer the mirror of F.
    void InitDesign(TQuorDBEditForm *F);
    void DoPanels(QWidget *S, QWidget *D);

    // Selection.
    void SetObjSelected(QWidget *X);
    void MouseDown(QWidget *sender, QMouseEvent *event);
    // The mirror control that stands for a pressed widget (a tab sheet for its tab control).
    QWidget *DesignedControlOf(QWidget *widget) const;

    // Callbacks of the inspector: the new value travels in the control's HelpContext.
    void AlignSelected(QWidget *C);
    void RedrawSelected(QWidget *C);
    void ColorSelected(QWidget *C);
    void BooleanSelected(QWidget *C);

    // Pickers of the property rows.
    TDataSource *SetDatasource(const QString &current, QWidget *anchor);
    QString SetField(const QString &dataSourceName, const QString &current, QWidget *anchor);
    // The lookup connection picker (lookup_pickers.cpp): the chosen entry's number goes into
    // the anchor's "Tag"; answers the hook's connection of that number, nullptr on cancel.
    QObject *SetLookupSource(const QString &current, QWidget *anchor);
    // The fields of a standard connection or of a lookup document's table; `current` when no
    // list is shown or it is cancelled.
    QString SetLookupField(const QString &connectionName, const QString &current, QWidget *anchor);

    // Capture of the mirror: at show into OrigDesignTbl, at save into DesignTbl.
    void CaptureDesign(bool atSave);
    void CaptureChildren(QWidget *W, const QString &P);
    // Captures, keeps only what differs from the form's values before any design, and writes
    // the three design files of the designed form.
    void BSaveClick();

    // Mouse moving and sizing of the current control (single selection).
    void AttachDesignMouse(QWidget *control);

    TQuorDBEditForm *SourceFrm = nullptr;
    TFrmObjInspector *Inspector = nullptr;
    QPointer<TQuorPaintedPanel> Clipbrd;
    QMenu *PopupMenu1 = nullptr;
    QPointer<QWidget> Navigator;
    bool Modificat = false;
    bool InResize = false;

protected:
    void DoShow() override;
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *MirrorOf(QWidget *C, int kind, QWidget *D);
    void CopyLook(QWidget *C, QWidget *mirror, int kind);
    void SetUpPopup();
    bool StartDrag(QWidget *control, const QPoint &global);

    TFDMemTable *captureDest_ = nullptr;
    bool shownOnce_ = false;
    bool destroying_ = false;
    // The drag in progress: the control, the zone it started in, where, and the start bounds.
    QPointer<QWidget> dragControl_;
    int dragZone_ = 0;
    QPoint dragStart_;
    QRect dragBounds_;
    // The tab control whose tab was pressed: selected on the release.
    QPointer<QWidget> pressedTabs_;
};

// The one open designer, or nullptr.
TDesignForm *OpenDesignForm();

// Opens the designer on F modally. Nothing when a designer is open already (also when asked
// again from inside the designer's own loop); refuses a form that must be inserting a record.
// After it closes, F's data-aware edits and memos show their fields again. Answers whether the
// design was saved.
bool ShowDesignForm(TQuorDBEditForm *F);
