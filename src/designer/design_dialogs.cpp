/*
 * Builds and runs two modal designer dialogs: an align picker and a memo editor. In the align
 * picker, six panels are tagged with alignment values. A left click on a panel stores its tag in
 * LocalAl and highlights it, and only OK copies LocalAl into Al, which ExecuteInputAlign hands
 * back. The memo editor shows a field's text with '|' turned into line breaks and is placed above
 * an anchor widget. ExecuteEditMemo writes the edited text back into the field, putting its
 * dataset into edit first, and returns the number of lines.
 */
#include "designer/design_dialogs.h"

#include "controls/buttons/touch_buttons.h"
#include "controls/edits/label.h"
#include "controls/forms/control_helpers.h"
#include "controls/forms/panel.h"
#include "controls/forms/title_bar.h"
#include "core/colors.h"
#include "platform/data/dataset.h"
#include "platform/data/field.h"
#include "platform/widgets/align_layout.h"

#include <QAbstractButton>
#include <algorithm>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScreen>
#include <QTextBlock>

namespace {

// Client-area sizes; the constructors add the frame margins and the title bar height to get the
// window size, so with margins of 2 and a 24-pixel title the align picker is 376 by 301.
constexpr int AlignClientWidth = 372;
constexpr int AlignClientHeight = 273;
constexpr int MemoClientWidth = 496;
constexpr int MemoClientHeight = 329;
constexpr TColor MemoFormColor = 11780298;

// The tag carries the panel's alignment value; PanelOf, Highlight and eventFilter find panels by
// it alone, so the six tags must differ.
TPanel *MakeAlignPanel(QWidget *parent, const QString &name, const QString &caption, int tag, TAlign align,
                       const QRect &geometry) {
    auto *panel = new TPanel(parent);
    panel->setObjectName(name);
    panel->SetCaption(caption);
    panel->SetColor(clSilver);
    SetComponentTag(panel, tag);
    panel->setGeometry(geometry);
    SetAlign(panel, align);
    panel->setCursor(Qt::PointingHandCursor);
    return panel;
}

TQuorGlassButton *MakeGlassButton(QWidget *parent, const QString &name, TQuorButtonKind kind, TModalResult result) {
    auto *button = new TQuorGlassButton(parent, kind);
    button->setObjectName(name);
    button->SetModalResult(result);
    return button;
}

// Falls back to the primary screen, then to a fixed 1024 by 768 rectangle when there is no screen
// at all.
QRect ScreenOf(const QWidget *widget) {
    QScreen *screen = widget ? widget->screen() : nullptr;
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    return screen ? screen->geometry() : QRect(0, 0, 1024, 768);
}

}  // namespace

// --- The align picker ------------------------------------------------------------------------

TEInputAlign::TEInputAlign(QWidget *owner) : TQuorTitleForm(owner) {
    setObjectName(QStringLiteral("EInputAlign"));
    setWindowTitle(QStringLiteral("Align"));
    SetCaption(QStringLiteral("Align"));
    SetBorderStyle(bsSingle);
    SetColor(clGray);
    SetComponentTag(this, NoCalculatorFormTag);
    const QMargins frame = contentsMargins();
    const int titleHeight = TitleBar() ? TitleBar()->height() : 0;
    resize(AlignClientWidth + frame.left() + frame.right(), AlignClientHeight + titleHeight + frame.top() + frame.bottom());
    const QRect client(frame.left(), frame.top() + titleHeight, AlignClientWidth, AlignClientHeight);

    auto *bottom = new TPanel(this);
    bottom->setObjectName(QStringLiteral("PBottom"));
    bottom->SetBevelOuter(bvNone);
    bottom->SetColor(clGray);
    // client.bottom() is the client's last row, so a top 47 above it gives a 48-high strip ending
    // on that row.
    bottom->setGeometry(client.left(), client.bottom() - 47, client.width(), 48);
    SetAlign(bottom, alBottom);
    PNone = MakeAlignPanel(bottom, QStringLiteral("PNone"), QStringLiteral("None"), alNone, alNone,
                           QRect(6, 6, 120, 36));
    BOk = MakeGlassButton(bottom, QStringLiteral("BOk"), mkOK, mrOk);
    // Both buttons sit right-aligned in 94-pixel steps: with a 372-wide client, OK starts at 184
    // and cancel at 278, and cancel ends at 366.
    BOk->setGeometry(client.width() - 2 * 94, 6, 88, 36);
    QuorGlassButton1 = MakeGlassButton(bottom, QStringLiteral("QuorGlassButton1"), mkXRosu, mrCancel);
    QuorGlassButton1->SetCancel(true);
    QuorGlassButton1->setGeometry(client.width() - 94, 6, 88, 36);

    PAlign = new TPanel(this);
    PAlign->setObjectName(QStringLiteral("PAlign"));
    PAlign->SetColor(clGray);
    PAlign->SetBorderWidth(4);
    PAlign->setGeometry(client.left(), client.top(), client.width(), client.height() - 48);
    SetAlign(PAlign, alClient);
    // The five panels are laid out from PAlign's size with 4-pixel gaps: top and bottom strips 44
    // high, and sides 84 wide between y 48 and h - 48, with the client panel between x 88 and w -
    // 88.
    const int w = PAlign->width();
    const int h = PAlign->height();
    Panel1 = MakeAlignPanel(PAlign, QStringLiteral("Panel1"), QStringLiteral("Top"), alTop, alTop, QRect(0, 0, w, 44));
    Panel4 = MakeAlignPanel(PAlign, QStringLiteral("Panel4"), QStringLiteral("Bottom"), alBottom, alBottom,
                            QRect(0, h - 44, w, 44));
    Panel7 = MakeAlignPanel(PAlign, QStringLiteral("Panel7"), QStringLiteral("Left"), alLeft, alLeft,
                            QRect(0, 48, 84, h - 96));
    Panel6 = MakeAlignPanel(PAlign, QStringLiteral("Panel6"), QStringLiteral("Right"), alRight, alRight,
                            QRect(w - 84, 48, 84, h - 96));
    Panel5 = MakeAlignPanel(PAlign, QStringLiteral("Panel5"), QStringLiteral("Client"), alClient, alClient,
                            QRect(88, 48, w - 176, h - 96));
    RealignChildren(PAlign);
    // Clicks on the panels reach eventFilter through this filter; the panels have no click handler
    // of their own.
    for (TPanel *panel : {PNone, Panel1, Panel4, Panel7, Panel6, Panel5})
        panel->installEventFilter(this);
    // OK takes the last click; cancel leaves the confirmed alignment alone.
    connect(BOk, &TButtonControl::OnClick, this, [this] { Al = LocalAl; });
}

// Null when no panel carries `alignment`.
TPanel *TEInputAlign::PanelOf(int alignment) const {
    for (TPanel *panel : {PNone, Panel1, Panel4, Panel7, Panel6, Panel5})
        if (ComponentTag(panel) == alignment)
            return panel;
    return nullptr;
}

// A value no panel carries leaves all six silver.
void TEInputAlign::Highlight(int alignment) {
    for (TPanel *panel : {PNone, Panel1, Panel4, Panel7, Panel6, Panel5})
        panel->SetColor(ComponentTag(panel) == alignment ? clWhite : clSilver);
}

// Only LocalAl changes here; Al waits for OK, so cancel returns the value the dialog opened with.
void TEInputAlign::Choose(int alignment) {
    LocalAl = alignment;
    Highlight(alignment);
}

// Shows the confirmed Al; ExecuteInputAlign sets LocalAl to the same value before showing.
void TEInputAlign::DoShow() {
    TQuorTitleForm::DoShow();
    Highlight(Al);
}

bool TEInputAlign::eventFilter(QObject *watched, QEvent *event) {
    if (event->type() == QEvent::MouseButtonPress && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        // Only a left press on one of the six panels is consumed; other events and widgets go to
        // the base filter.
        if (auto *panel = qobject_cast<TPanel *>(watched); panel && PanelOf(ComponentTag(panel)) == panel) {
            Choose(ComponentTag(panel));
            return true;
        }
    }
    return TQuorTitleForm::eventFilter(watched, event);
}

// Below the anchor with a 5-pixel gap; if that overflows the screen, above it; if that passes the
// top, directly below without the gap. Anchor (100,700,80,20), dialog 380 by 300, screen 1024 by
// 768: 725 + 300 overflows, so top is 400; the centred left of -50 is raised to 0.
QPoint InputAlignPlace(const QRect &anchor, const QSize &dialog, const QRect &screen) {
    int top = anchor.top() + anchor.height() + 5;
    if (top + dialog.height() > screen.bottom() + 1) {
        top = anchor.top() - dialog.height();
        if (top < screen.top())
            top = anchor.top() + anchor.height();
    }
    int left = anchor.left() + (anchor.width() - dialog.width()) / 2;
    left = std::max(left, screen.left());
    left = std::min(left, screen.left() + screen.width() - dialog.width());
    return {left, top};
}

// On cancel, returns false and leaves `alignment` as it was.
bool ExecuteInputAlign(QWidget *anchor, int &alignment) {
    TEInputAlign dialog;
    dialog.Al = alignment;
    dialog.LocalAl = alignment;
    if (anchor) {
        const QRect screen = ScreenOf(anchor);
        // The anchor is mapped to global coordinates because screen geometry is global.
        dialog.move(InputAlignPlace(QRect(anchor->mapToGlobal(QPoint(0, 0)), anchor->size()), dialog.size(), screen));
    } else {
        const QRect screen = ScreenOf(nullptr);
        dialog.move(screen.left() + (screen.width() - dialog.width()) / 2,
                    screen.top() + (screen.height() - dialog.height()) / 2);
    }
    if (dialog.ShowModal() != mrOk)
        return false;
    alignment = dialog.Al;
    return true;
}

// --- The memo editor -------------------------------------------------------------------------

void TEditMemoText::keyPressEvent(QKeyEvent *event) {
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // Ctrl+Enter still breaks the line when WantReturns is off.
    if (enter && !WantReturns && !(event->modifiers() & Qt::ControlModifier)) {
        event->ignore();  // the form's keys: Enter is no line break here
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

TEditMemo::TEditMemo(QWidget *owner) : TQuorDBEditForm(owner) {
    setObjectName(QStringLiteral("EditMemo"));
    SetBorderIcons(0);
    SetColor(MemoFormColor);
    SetVisibleLabelInfo(false);
    setMinimumSize(250, 300);
    SetBorderWidth(5);
    const QMargins frame = contentsMargins();
    const int titleHeight = TitleBar() ? TitleBar()->height() : 0;
    resize(MemoClientWidth + frame.left() + frame.right(), MemoClientHeight + titleHeight + frame.top() + frame.bottom());
    const QRect client(frame.left(), frame.top() + titleHeight, MemoClientWidth, MemoClientHeight);

    // A 36-high strip with the info label and the buttons over the memo, which fills the rest of
    // the client.
    PInfoSuplim = new TPanel(this);
    PInfoSuplim->setObjectName(QStringLiteral("PInfoSuplim"));
    PInfoSuplim->SetBevelOuter(bvNone);
    PInfoSuplim->SetParentColor(true);
    PInfoSuplim->setGeometry(client.left(), client.top(), client.width(), 36);
    SetAlign(PInfoSuplim, alTop);
    InfoSuplim = new TLabel(PInfoSuplim);
    InfoSuplim->setObjectName(QStringLiteral("InfoSuplim"));
    InfoSuplim->SetCaption(QStringLiteral("..."));
    InfoSuplim->setGeometry(6, 10, 200, 18);
    QuorGlassButton1 = MakeGlassButton(PInfoSuplim, QStringLiteral("QuorGlassButton1"), mkXRosu, mrCancel);
    QuorGlassButton1->SetCancel(true);
    QuorGlassButton1->setGeometry(client.width() - 60, 2, 56, 32);
    SetAlign(QuorGlassButton1, alRight);
    BOk = MakeGlassButton(PInfoSuplim, QStringLiteral("BOk"), mkOK, mrOk);
    BOk->setGeometry(client.width() - 120, 2, 56, 32);
    SetAlign(BOk, alRight);

    Memo = new TEditMemoText(this);
    Memo->setObjectName(QStringLiteral("Memo"));
    Memo->setFrameShape(QFrame::StyledPanel);
    Memo->setGeometry(client.left(), client.top() + 36, client.width(), client.height() - 36);
    SetAlign(Memo, alClient);
}

void TEditMemo::DoShow() {
    TQuorDBEditForm::DoShow();
    if (Placement)
        setGeometry(*Placement);
    Memo->setFocus(Qt::OtherFocusReason);
}

// The memo's base colour follows the form colour, lightened by 20, on every resize once Memo
// exists.
void TEditMemo::resizeEvent(QResizeEvent *event) {
    TQuorDBEditForm::resizeEvent(event);
    if (!Memo)
        return;
    QPalette palette = Memo->palette();
    palette.setColor(QPalette::Base, ToQColor(LightenColor(Color(), 20)));
    Memo->setPalette(palette);
}

// Returns the line count after OK on a non-null field, else 0; a null field opens an empty memo.
int ExecuteEditMemo(QWidget *anchor, const QFont &font, TField *F, bool bar, const QString &caption, bool keep) {
    TEditMemo dialog;
    dialog.setWindowTitle(caption);
    dialog.SetCaption(caption);
    dialog.Memo->setFont(font);
    QString text = F ? F->AsString() : QString();
    text.replace(u'|', u'\n');
    dialog.Memo->setPlainText(text);
    dialog.Memo->WantReturns = !bar;
    if (anchor) {
        // The corner is 1 pixel above the anchor in its parent's coordinates. An anchor at
        // (20,400) that is 200 wide gives y = 400 - height - 1 and a width of max(250, 300) = 300.
        const QPoint corner(anchor->x(), anchor->y() - dialog.height() - 1);
        const QPoint screen = anchor->parentWidget() ? anchor->parentWidget()->mapToGlobal(corner) : corner;
        dialog.Placement = QRect(screen, QSize(std::max(dialog.minimumWidth(), anchor->width() + 100), dialog.height()));
    }
    const bool ok = dialog.ShowModal() == mrOk;
    int lines = 0;
    if (ok && F) {
        // The field is written only in an editing state; a dataset already editing, inserting or
        // setting a key is left as it is.
        TDataSet *dataSet = F->DataSet();
        if (dataSet && dataSet->State() != TDataSetState::dsEdit && dataSet->State() != TDataSetState::dsInsert &&
            dataSet->State() != TDataSetState::dsSetKey)
            dataSet->Edit();
        QString value = dialog.Memo->toPlainText();
        // In bar mode, line breaks go back to '|', undoing the replacement made on opening.
        if (bar)
            value.replace(u'\n', u'|');
        F->SetAsString(value);
        // The anchor shows the stored text through its Caption property if it has one, else as a
        // button's text.
        if (!keep && anchor) {
            if (anchor->property("Caption").isValid())
                anchor->setProperty("Caption", F->AsString());
            else if (auto *button = qobject_cast<QAbstractButton *>(anchor))
                button->setText(F->AsString());
        }
        // Counted on the memo's document, so the line count is the same whether or not bar mode
        // joined the stored text with '|'.
        lines = dialog.Memo->document()->blockCount();
    }
    // Focus returns to the anchor after cancel too, unless `keep`.
    if (!keep && anchor)
        anchor->setFocus(Qt::OtherFocusReason);
    return lines;
}
