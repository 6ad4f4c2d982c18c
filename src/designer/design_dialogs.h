#pragma once
// Two small modal dialogs of the object inspector: the align picker TEInputAlign (six panels
// laid out like the alignments they stand for) and the memo editor TEditMemo (the multi-line
// text of a string field). Each is made for one call, shown near the control that asked for
// it and freed on return.

#include "controls/forms/titled_form.h"
#include "editforms/edit_form.h"

#include <QFont>
#include <QPlainTextEdit>
#include <QPointer>
#include <optional>

class TField;
class TLabel;
class TPanel;
class TQuorGlassButton;

class TEInputAlign : public TQuorTitleForm {
    Q_OBJECT
public:
    explicit TEInputAlign(QWidget *owner = nullptr);

    // The panel standing for an alignment (0 none ... 5 client).
    TPanel *PanelOf(int alignment) const;
    // A click on the panel of that alignment.
    void Choose(int alignment);

    TPanel *PNone = nullptr;
    TPanel *PAlign = nullptr;
    TPanel *Panel1 = nullptr;  // top
    TPanel *Panel4 = nullptr;  // bottom
    TPanel *Panel7 = nullptr;  // left
    TPanel *Panel6 = nullptr;  // right
    TPanel *Panel5 = nullptr;  // client
    TQuorGlassButton *BOk = nullptr;
    TQuorGlassButton *QuorGlassButton1 = nullptr;
    int Al = 0;       // the confirmed alignment
    int LocalAl = 0;  // the one clicked last

protected:
    void DoShow() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void Highlight(int alignment);
};

// Where the align picker opens for an anchor at `anchor` (screen coordinates): under it, or
// above it when there is no room below (under it again when above is off the screen), centred
// on it and kept inside the screen's width.
QPoint InputAlignPlace(const QRect &anchor, const QSize &dialog, const QRect &screen);

// True when the user confirmed; `alignment` then holds the choice. Without an anchor the
// picker opens centred on the screen.
bool ExecuteInputAlign(QWidget *anchor, int &alignment);

// The memo: Enter starts a new line only while WantReturns is set.
class TEditMemoText : public QPlainTextEdit {
    Q_OBJECT
public:
    using QPlainTextEdit::QPlainTextEdit;
    bool WantReturns = false;

protected:
    void keyPressEvent(QKeyEvent *event) override;
};

class TEditMemo : public TQuorDBEditForm {
    Q_OBJECT
public:
    explicit TEditMemo(QWidget *owner = nullptr);

    TPanel *PInfoSuplim = nullptr;
    TLabel *InfoSuplim = nullptr;
    TQuorGlassButton *BOk = nullptr;
    TQuorGlassButton *QuorGlassButton1 = nullptr;
    TEditMemoText *Memo = nullptr;
    // Where the caller places the dialog; kept over the edit form's own placing on first show.
    std::optional<QRect> Placement;

protected:
    void DoShow() override;
    void resizeEvent(QResizeEvent *event) override;
};

// Edits F's text in the memo editor opened just above `anchor`: "|" in the field is a line
// break in the memo and, with `bar`, is written back for each line break (Enter then does not
// start a new line). On OK the field takes the text (its data set put into edit first) and,
// unless `keep`, the anchor shows it and gets the focus back. Answers the memo's number of
// lines on OK, 0 on cancel.
int ExecuteEditMemo(QWidget *anchor, const QFont &font, TField *F, bool bar, const QString &caption, bool keep);
