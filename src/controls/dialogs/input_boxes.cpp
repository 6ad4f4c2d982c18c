/*
 * Builds the small dialogs around the message dialog and runs them modally. CreateMessageForm
 * wraps a content panel (from MakePromptContent for the integer and text boxes) in a form with OK
 * and Cancel buttons, laid out from MessageFormSizes. The integer box loops until
 * ParseBoundedInt64 accepts the entry; the text box and text form run once, the text form being a
 * kept form whose edit keys go through TextFormKeyFilter. When the input-box hook is set, the
 * boxes ask it and build no window. The picture window and the open dialog are single shared
 * instances, each reached through a function-local QPointer that Qt clears when the object is
 * destroyed.
 */
#include "controls/dialogs/input_boxes.h"

#include "controls/buttons/buttons.h"
#include "controls/buttons/touch_buttons.h"
#include "controls/dialogs/message_dlg.h"
#include "controls/edits/active_edits.h"
#include "controls/forms/control_helpers.h"
#include "controls/forms/panel.h"
#include "controls/themes/themes.h"
#include "core/options.h"
#include "core/text_modules.h"
#include "platform/os/paths.h"
#include "platform/rtl/format_settings.h"
#include "platform/widgets/align_layout.h"
#include "platform/widgets/program_switches.h"
#include "platform/widgets/timer.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QScreen>
#include <memory>

namespace {

// Height of each button on the run-time message form; the widths come from the button kind's
// BtnInfo row.
constexpr int MessageButtonHeight = 35;
// One countdown period of the picture window lasts Ticks times this; Ticks 5 gives a 1000 ms timer
// interval.
constexpr int TimeMessageTickMs = 200;
// Window opacity out of 255; 180 / 255 is about 0.71.
constexpr int TimeMessageAlpha = 180;

// Each public routine below returns at once, without a window or the hook, while this is false.
bool Interactive() { return ProgramSwitches().InteractiveMode; }

TPanel *MakePanel(QWidget *parent, const QString &name, TColor color) {
    auto *panel = new TPanel(parent);
    panel->setObjectName(name);
    panel->SetBevelOuter(bvNone);
    panel->SetBevelInner(bvNone);
    panel->SetColor(color);
    return panel;
}

// The title bar of a run-time message form: vertical gradient in the colours of the view
// theme the user chose (white with black text over a form of tag 1234).
void StyleMessageTitleBar(TQuorTitleBar *bar) {
    if (!bar)
        return;
    // Tag 2 goes on the bar before any theme is applied.
    SetComponentTag(bar, 2);
    bar->SetIconStyle(isVert);
    // Without OptObj, and for any value outside [0, ModuleKindCount), there is no theme: the bar
    // keeps its own font, and its own colours too unless the active window has the no-frame tag.
    const int kind = OptObj ? OptObj->DateSauListe : 0;
    const TDesignObj *theme = kind >= 0 && kind < ModuleKindCount ? DesignTheme(TQuorModuleKind(kind)) : nullptr;
    if (theme) {
        QFont font = bar->font();
        if (!theme->VTitleFontName.isEmpty())
            font.setFamily(theme->VTitleFontName);
        font.setPointSize(theme->VTitleFontSIZE);
        font.setBold(theme->VTitleFontBold == 1);
        bar->setFont(font);
        bar->FontName = font.family();
        bar->FontSize = font.pointSize();
        bar->FontStyle = FontStyleOf(font);
    }
    // The active window is read before this form is shown, so it is the window the message is
    // raised over.
    const QWidget *active = QApplication::activeWindow();
    if (active && ComponentTag(active) == NoFrameFormTag) {
        bar->SetStartColor(clWhite);
        bar->SetEndColor(clWhite);
        bar->SetTitleColor(clBlack);
    } else if (theme) {
        bar->SetStartColor(theme->ViewColor);
        bar->SetEndColor(theme->ViewColor);
        bar->SetTitleColor(theme->VTitleFontColor);
    }
}

QFont MessageFormFont(const QWidget *form) {
    QFont font(QStringLiteral("Tahoma"));
    // A logical DPI of 120 takes a 15 px font, any other DPI 11 px.
    font.setPixelSize(form->logicalDpiY() == 120 ? 15 : 11);
    font.setBold(true);
    return font;
}

QString ButtonName(const QString &caption) {
    // Accelerator ampersands and spaces are dropped, so a caption "&Save as" gives "BtnSaveas".
    return QStringLiteral("Btn") + QString(caption).remove(u'&').remove(u' ');
}

// The content of the integer and text boxes: a prompt and an edit beside it.
struct TPromptContent {
    TPanel *Panel = nullptr;
    TQuorActiveLabel *Label = nullptr;
    TMaskEdit *Edit = nullptr;
};

// The panel has no parent yet; CreateMessageForm reparents it onto the form.
TPromptContent MakePromptContent(const QString &Prompt, int editWidth, int editHeight, int editRaise) {
    TPromptContent content;
    content.Panel = MakePanel(nullptr, QStringLiteral("PContent"), clPaper);
    QFont bold = content.Panel->font();
    bold.setBold(true);
    content.Panel->setFont(bold);
    content.Label = new TQuorActiveLabel(content.Panel);
    content.Label->setObjectName(QStringLiteral("MsgLabel"));
    content.Label->setFont(bold);
    content.Label->SetTransparent(true);
    content.Label->SetAutoSize(true);
    content.Label->SetCaption(Prompt);
    content.Label->AdjustBounds();
    content.Label->move(MsgMargin, MsgMargin);
    content.Edit = new TMaskEdit(content.Panel);
    content.Edit->setObjectName(QStringLiteral("MsgEdit"));
    content.Edit->SetBorderStyle(TBorderStyle::bsNone);
    // The edit starts 5 px right of the label and is raised by editRaise above the label's top.
    // With a 100 x 16 label, editWidth 120, editHeight 0 and editRaise 3, it is placed at (125,
    // 17) with size 120 x 22, and the panel below becomes 265 x 56.
    content.Edit->setGeometry(content.Label->x() + content.Label->width() + 5, MsgMargin - editRaise, editWidth,
                              editHeight > 0 ? editHeight : content.Label->height() + 2 * editRaise);
    // Pressing the label's accelerator then moves the focus to the edit.
    content.Label->SetFocusControl(content.Edit);
    content.Panel->resize(content.Label->width() + editWidth + 2 * MsgMargin + 5,
                          content.Label->height() + 2 * MsgMargin);
    return content;
}

void ShowWrongValue() {
    const QString text = TextOf(MLCtrl32, &TMLCtrl32::mlValoareEronata);
    QuorMessageDlg(text, QString(), mtError, 0, mbOK, mbOK);
}

// Holds the shown picture window; QPointer turns to null when that window is destroyed, so a
// non-null value means one is alive.
QPointer<TQuorTimeMessageForm> &TimeMessageRef() {
    static QPointer<TQuorTimeMessageForm> form;
    return form;
}

QPointer<QFileDialog> &OpenDialogRef() {
    static QPointer<QFileDialog> dialog;
    return dialog;
}

// Answers from the input-box hook until the entry converts and lies in the bounds.
bool Int64FromHook(const TInputBoxHook &hook, const QString &Caption, const QString &Prompt, qint64 &Value,
                   qint64 Min, qint64 Max) {
    // The first question shows the current Value; after a rejection the rejected text is offered
    // again, so the answerer can correct it.
    QString text = QString::number(Value);
    for (;;) {
        const TInputBoxAnswer answer = hook(TInputBoxCall{Caption, Prompt, text, false});
        if (!answer.accepted)
            return false;
        if (ParseBoundedInt64(answer.text, Min, Max, Value))
            return true;
        text = answer.text;
        ShowWrongValue();
    }
}

}  // namespace

// --- The run-time message form.

TQuorMessageForm *CreateMessageForm(const QString &Caption, QWidget *Content, int HelpCtx) {
    // No parent: the caller owns the form and must delete it.
    auto *form = new TQuorMessageForm(nullptr);
    form->setObjectName(QStringLiteral("MsgDialog"));
    form->SkipAutoClose = true;
    form->setFont(MessageFormFont(form));
    form->SetColor(clBlack);
    form->SetBorderStyle(bsSingle);
    form->setContentsMargins(1, 1, 1, 1);  // a single border, painted in the form colour
    form->SetBorderIcons(biSystemMenu);
    form->setMinimumWidth(MinMessageFormWidth);
    StyleMessageTitleBar(form->TitleBar());

    form->BottPanel = MakePanel(form, QStringLiteral("BottPanel"), clPaper);
    SetAlign(form->BottPanel, alClient);
    form->MsgPanel = MakePanel(form->BottPanel, QStringLiteral("Panel"), cl3);
    auto *strip = new TQuorTitleBar(form->MsgPanel);
    strip->setObjectName(QStringLiteral("Shade"));
    strip->resize(strip->width(), 40);
    SetAlign(strip, alBottom);
    strip->SetIconStyle(isVert);
    strip->SetGrayed(false);
    strip->SetCaption(QString());
    strip->SetStartColor(cl3);
    strip->SetEndColor(clPaper);
    form->BtnPanel = MakePanel(form->BottPanel, QStringLiteral("BtnPanel"), clPaper);

    // The buttons are fixed to OK then Cancel; their count also sets the button panel's width in
    // MessageFormSizes.
    const QList<TMsgDlgBtn> buttons{mbOK, mbCancel};
    for (int i = 0; i < buttons.size(); ++i) {
        // The position of the button's single flag bit indexes the kinds table, which gives the
        // caption, width and modal result.
        const TQuorButtonKind kind = MsgButtonKinds()[std::size_t(std::countr_zero(unsigned(buttons[i])))];
        const TQuorBtnInfo row = BtnInfo(kind);
        auto *button = new TQuorNiceButton(form->BtnPanel, kind);
        button->SetModalResult(row.ModalResult);
        button->setObjectName(ButtonName(button->Caption()));
        button->setGeometry(QRect(MessageFormButtonPos(i), QSize(row.Width, MessageButtonHeight)));
        button->SetDefault(buttons[i] == mbOK);
        button->SetCancel(buttons[i] == mbCancel);
    }

    const TMessageFormSizes sizes = MessageFormSizes(Content->size(), int(buttons.size()));
    const QMargins frame = form->contentsMargins();
    // A hidden or absent title bar takes no height, so the client area stays exactly FormClient.
    const int titleHeight = form->TitleBar() && !form->TitleBar()->isHidden() ? form->TitleBar()->height() : 0;
    form->resize(sizes.FormClient.width() + frame.left() + frame.right(),
                 sizes.FormClient.height() + titleHeight + frame.top() + frame.bottom());
    form->setWindowTitle(Caption);
    form->SetCaption(Caption);
    // The alClient bottom panel only gets its size here, and the geometry below reads that size,
    // so this call must come first.
    RealignChildren(form);

    const int width = form->BottPanel->width();
    form->MsgPanel->setGeometry(0, 0, width, sizes.BtnPanelTop);
    const int below = form->BottPanel->height() - sizes.BtnPanelTop - sizes.BtnPanel.height();
    // The button panel is centred across the width and in the space left under the message panel;
    // std::max keeps it from moving up into the message panel when that space is negative.
    form->BtnPanel->setGeometry((width - sizes.BtnPanel.width()) / 2, sizes.BtnPanelTop + std::max(0, below / 2),
                                sizes.BtnPanel.width(), sizes.BtnPanel.height());

    // The content becomes a child of the form, not of a panel, and is raised so the panels created
    // above do not cover it.
    Content->setParent(form);
    SetControlColor(Content, clGrid);
    Content->move((form->width() - Content->width()) / 2, frame.top() + sizes.ContentTop);
    Content->show();
    Content->raise();
    // Centred on the primary screen by the form's full outer size.
    form->move(PrimaryScreenRect().center() - QPoint(form->width() / 2, form->height() / 2));
    form->setProperty("HelpContext", MessageHelpContext(HelpCtx));
    return form;
}

// --- Integer and text boxes.

bool TEditIntegerObj::eventFilter(QObject *watched, QEvent *event) {
    if (event->type() != QEvent::KeyPress)
        return QObject::eventFilter(watched, event);
    auto *key = static_cast<QKeyEvent *>(event);
    auto *edit = qobject_cast<QLineEdit *>(watched);
    // Multi-character texts and control characters other than backspace (arrows, Enter, Tab) fall
    // through to the edit untouched.
    if (!edit || key->text().size() != 1 || (key->text()[0] < u' ' && key->text()[0] != u'\b'))
        return false;
    // A changed character is typed by hand and the key eaten: with a comma as separator, "."
    // inserts ",". An unchanged one returns false so the edit handles it normally; a dropped one
    // is eaten.
    const QChar passed = IntegerBoxKeyFilter(key->text()[0], FormatSettings().DecimalSeparator);
    if (passed.isNull())
        return true;
    if (passed == key->text()[0])
        return false;
    edit->insert(passed);
    return true;
}

bool MessageInputInt64(const QString &Caption, const QString &Prompt, qint64 &Value, qint64 Min, qint64 Max) {
    if (!Interactive())
        return false;
    if (const TInputBoxHook &hook = InputBoxHook())
        return Int64FromHook(hook, Caption, Prompt, Value, Min, Max);

    TPromptContent content = MakePromptContent(Prompt, 120, 0, 3);
    content.Edit->setText(QString::number(Value));
    // Parented to the edit, the filter is destroyed with it and needs no delete of its own.
    auto *filter = new TEditIntegerObj(content.Edit);
    content.Edit->installEventFilter(filter);
    std::unique_ptr<TQuorMessageForm> form(CreateMessageForm(Caption, content.Panel, 0));
    bool accepted = false;
    // The form is shown again after each wrong entry, with the text selected so the next key
    // replaces it; only Cancel or a value in range leaves the loop.
    for (;;) {
        content.Edit->setFocus(Qt::OtherFocusReason);
        content.Edit->selectAll();
        if (form->ShowModal() != mrOk)
            break;
        if (ParseBoundedInt64(content.Edit->text(), Min, Max, Value)) {
            accepted = true;
            break;
        }
        ShowWrongValue();
    }
    // The form and the content it took over are freed before pending events are processed and the
    // answer returned.
    form.reset();
    QCoreApplication::processEvents();
    return accepted;
}

bool MessageInputInteger(const QString &Caption, const QString &Prompt, int &Value, int Min, int Max) {
    // Min and Max are int, so any value the 64-bit box accepts lies within them and fits the
    // narrowing below; on false Value is left as it was.
    qint64 value = Value;
    if (!MessageInputInt64(Caption, Prompt, value, Min, Max))
        return false;
    Value = static_cast<int>(value);
    return true;
}

bool MessageInputText(const QString &Caption, const QString &Prompt, QString &Value, bool Password, bool Base64) {
    if (!Interactive())
        return false;
    // With Base64 the caller's stored value is decoded for display and the entry is encoded back
    // at the end, so both the edit and the hook see plain text.
    const QString shown = Base64 ? DecodeBase64Text(Value) : Value;
    QString entered;
    if (const TInputBoxHook &hook = InputBoxHook()) {
        const TInputBoxAnswer answer = hook(TInputBoxCall{Caption, Prompt, shown, Password});
        if (!answer.accepted)
            return false;
        entered = answer.text;
    } else {
        TPromptContent content = MakePromptContent(Prompt, 200, 18, 1);
        // Entries are limited to 255 characters; the hook path has no such limit.
        content.Edit->setMaxLength(255);
        content.Edit->setText(shown);
        if (Password)
            content.Edit->SetPasswordChar(u'*');
        TQuorMessageForm *form = CreateMessageForm(Caption, content.Panel, 0);
        form->setWindowFlag(Qt::WindowStaysOnTopHint, true);
        TMaskEdit *edit = content.Edit;
        // Owned from here, the form is freed on the cancel return as well as on OK.
        std::unique_ptr<TQuorMessageForm> owned(form);
        edit->setFocus(Qt::OtherFocusReason);
        // Cancel leaves Value unchanged.
        if (form->ShowModal() != mrOk)
            return false;
        entered = edit->text();
    }
    Value = Base64 ? EncodeBase64Text(entered) : entered;
    return true;
}

// --- The text form.

TEInputText::TEInputText(QWidget *owner) : TQuorKeptForm(owner) {
    setObjectName(QStringLiteral("EInputText"));
    SetComponentTag(this, TouchMovableFormTag);
    SetBorderStyle(bsSingle);
    SetColor(0xD4D4D4);
    SetVisibleLabelInfo(false);
    if (TQuorTitleBar *bar = TitleBar()) {
        bar->SetIconStyle(isVert);
        bar->SetStartColor(0x707070);
        bar->SetEndColor(0x505050);
    }
    MakeEditFormTitleBar();
    const QMargins frame = contentsMargins();
    const int titleHeight = TitleBar() ? TitleBar()->height() : 0;
    // The client area is 360 x 128 under the title bar; all child positions below are offsets
    // inside it.
    resize(360 + frame.left() + frame.right(), 128 + titleHeight + frame.top() + frame.bottom());
    // A fixed size: the kept form's smallest size rule would stretch it.
    setMinimumSize(size());
    const int left = frame.left();
    const int top = frame.top() + titleHeight;
    const int inner = width() - frame.left() - frame.right();

    // The prompt line, inset 10 px from each side.
    PLabel = MakePanel(this, QStringLiteral("PLabel"), 0xD4D4D4);
    PLabel->SetFontColor(0x202020);
    PLabel->SetAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    PLabel->setGeometry(left + 10, top + 8, inner - 20, 26);
    QFont bold(QStringLiteral("Tahoma"));
    bold.setPixelSize(12);
    bold.setBold(true);
    PLabel->setFont(bold);

    AE = new TQuorActiveEdit(this);
    AE->setObjectName(QStringLiteral("AE"));
    QFont editFont = AE->font();
    editFont.setPixelSize(15);
    editFont.setBold(true);
    AE->setFont(editFont);
    AE->setGeometry(left + 10, top + 38, inner - 20, 28);
    // Keys typed in the edit reach TEInputText::eventFilter before the edit sees them.
    AE->installEventFilter(this);

    QuorGlassButton1 = new TQuorGlassButton(this, mkCancel1);
    QuorGlassButton1->setObjectName(QStringLiteral("QuorGlassButton1"));
    QuorGlassButton1->SetCaption(BtnInfo(mkCancel).Caption);
    QuorGlassButton1->SetModalResult(mrCancel);
    QuorGlassButton1->SetCancel(true);
    BOk = new TQuorGlassButton(this, mkOK);
    BOk->setObjectName(QStringLiteral("BOk"));
    BOk->SetModalResult(mrOk);
    BOk->SetDefault(true);
    const int buttonTop = top + 78;
    for (TQuorGlassButton *button : {BOk, QuorGlassButton1})
        button->SetTipBulina(4);
    // Both buttons are 116 x 40 and right-aligned 10 px from the edge with 8 px between them: for
    // an inner width of 360, Cancel starts at left + 234 and OK at left + 110.
    BOk->setGeometry(left + inner - 10 - 2 * 116 - 8, buttonTop, 116, 40);
    QuorGlassButton1->setGeometry(left + inner - 10 - 116, buttonTop, 116, 40);
}

void TEInputText::PrepareEdit() {
    // Storno takes the first colour, every other call the second; the fields must be set before
    // this is called, as InputTextDlg does.
    AE->SetColor(Storno ? TColor(0x8080FF) : TColor(0x7ED398));
    AE->Numeric = Numeric;
    AE->setText(DataText);
    if (Parola)
        AE->SetPasswordChar(u'*');
    AE->setFocus(Qt::OtherFocusReason);
    AE->selectAll();
}

void TEInputText::DoShow() {
    // Over its anchor, or centred, as InputTextDlg placed it: not where a kept form goes.
    const QPoint placed = pos();
    // Read before the base call, so only the very first show puts back the position captured
    // above.
    const bool first = !HasBeenShown;
    TQuorKeptForm::DoShow();
    if (first)
        move(placed);
}

bool TEInputText::eventFilter(QObject *watched, QEvent *event) {
    if (watched != AE || event->type() != QEvent::KeyPress)
        return TQuorKeptForm::eventFilter(watched, event);
    auto *key = static_cast<QKeyEvent *>(event);
    // Enter and Return end the dialog with OK from inside the edit, without waiting for the
    // default button.
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
        SetModalResult(mrOk);
        return true;
    }
    if (key->text().size() != 1 || (key->text()[0] < u' ' && key->text()[0] != u'\b'))
        return false;
    // Same three outcomes as the integer box's filter: a null result eats the key, an unchanged
    // one lets the edit handle it, a changed one is inserted by hand.
    const QChar passed = TextFormKeyFilter(key->text()[0], Numeric, Storno, FormatSettings().DecimalSeparator);
    if (passed.isNull())
        return true;
    if (passed == key->text()[0])
        return false;
    AE->insert(passed);
    return true;
}

void TEInputText::hideEvent(QHideEvent *event) {
    // The text is copied on every hide, so DataText already holds the entry when ShowModal
    // returns; InputTextDlg reads it only after OK.
    DataText = AE->text();
    TQuorKeptForm::hideEvent(event);
}

TModalResult InputTextDlg(const QString &Prompt, QWidget *Anchor, QString &Text, bool Parola, bool Numeric,
                          bool Storno) {
    // mrNone when not interactive, and Text keeps its value.
    if (!Interactive())
        return mrNone;
    if (const TInputBoxHook &hook = InputBoxHook()) {
        // The hook gets no caption, since this form shows only a prompt.
        const TInputBoxAnswer answer = hook(TInputBoxCall{QString(), Prompt, Text, Parola});
        if (!answer.accepted)
            return mrCancel;
        Text = answer.text;
        return mrOk;
    }
    auto form = std::make_unique<TEInputText>();
    form->Storno = Storno;
    form->Numeric = Numeric;
    form->Parola = Parola;
    form->PLabel->SetCaption(Prompt);
    form->DataText = Text;
    const QRect screen = PrimaryScreenRect();
    if (Anchor) {
        // The anchor's rectangle in global screen coordinates, as TextFormPosition expects.
        const QRect anchor(Anchor->mapToGlobal(QPoint(0, 0)), Anchor->size());
        form->move(TextFormPosition(anchor, form->size(), screen));
    } else {
        form->move(screen.center() - QPoint(form->width() / 2, form->height() / 2));
    }
    // After the fields and the text are set, since PrepareEdit reads them.
    form->PrepareEdit();
    const TModalResult result = form->ShowModal();
    if (result == mrOk)
        Text = form->DataText;
    return result;
}

// --- The transient picture window.

TQuorTimeMessageForm *TimeMessageForm() { return TimeMessageRef().data(); }

TQuorTimeMessageForm::TQuorTimeMessageForm(QWidget *owner)
    : TForm(owner, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus) {
    setObjectName(QStringLiteral("QuorTimeMessageForm"));
    setAttribute(Qt::WA_ShowWithoutActivating);
    // Deleted on close as well as by Tick's deleteLater.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowOpacity(TimeMessageAlpha / 255.0);
    Timer6 = new TTimer(this);
    // Stays idle until ShowTimeMessage sets the interval and starts it.
    Timer6->SetEnabled(false);
    connect(Timer6, &TTimer::OnTimer, this, &TQuorTimeMessageForm::Tick);
}

void TQuorTimeMessageForm::Answer() {
    // Without a button there is nothing to click, so the press or Enter is ignored and the window
    // waits for its periods to run out.
    if (!btn)
        return;
    DoEditClick = true;
    // contor is the countdown CountDownTick reads on each tick; setting it to 0 here makes the
    // next tick the one that closes the window.
    contor = 0;
}

void TQuorTimeMessageForm::Tick() {
    if (!CountDownTick(contor))
        return;
    // The timer stops first so no further tick runs on a window that is being deleted.
    Timer6->SetEnabled(false);
    hide();
    QCoreApplication::processEvents();
    // Button and flag are copied before deleteLater, and the reference is cleared so a new picture
    // window may open even while the click below runs.
    const QPointer<TButtonControl> button = btn;
    const bool click = DoEditClick;
    TimeMessageRef() = nullptr;
    deleteLater();
    // The QPointer is null when the button was destroyed in the meantime; a disabled button is not
    // clicked either.
    if (click && button && button->isEnabled())
        button->Click();
}

void TQuorTimeMessageForm::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const TQuorImageSource *source = ImageSource();
    // Without an image source or a picture for Face, only the plain ellipse is painted.
    const QImage *face = source && source->FacesImg() ? source->FacesImg()->FacesGetImage(Face) : nullptr;
    // The face's corner colour, unless it only marks the picture's transparent parts (a
    // see-through pixel or the magenta key of a bitmap).
    QColor fill(255, 255, 225);
    if (face && !face->isNull()) {
        const QColor corner = face->pixelColor(0, 0);
        if (corner.alpha() == 255 && corner.rgb() != qRgb(255, 0, 255))
            fill = corner;
    }
    painter.setPen(QPen(Qt::black, 1));
    painter.setBrush(fill);
    // Shrunk by one pixel so the 1 px outline stays inside the widget.
    painter.drawEllipse(rect().adjusted(0, 0, -1, -1));
    if (!face || face->isNull())
        return;
    const QSize size = PictureSize(*face);
    DrawTransparent(painter, rect().center() - QPoint(size.width() / 2, size.height() / 2), *face);
}

void TQuorTimeMessageForm::resizeEvent(QResizeEvent *event) {
    TForm::resizeEvent(event);
    // Clips the window to the same ellipse, so the corners outside the painted circle are not part
    // of it.
    setMask(QRegion(rect(), QRegion::Ellipse));
}

void TQuorTimeMessageForm::keyPressEvent(QKeyEvent *event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        Answer();
        return;
    }
    TForm::keyPressEvent(event);
}

void TQuorTimeMessageForm::mousePressEvent(QMouseEvent *event) {
    // The press is still passed to TForm after the answer is recorded.
    if (event->button() == Qt::LeftButton)
        Answer();
    TForm::mousePressEvent(event);
}

void ShowTimeMessage(int Ticks, TButtonControl *Button, const QPoint &Point, int Width, int Height,
                     TQuorFacesKindType Face) {
    // Only one picture window at a time: a call while one is alive is dropped.
    if (!Interactive() || TimeMessageRef())
        return;
    auto *form = new TQuorTimeMessageForm();
    form->btn = Button;
    form->Face = Face;
    form->setGeometry(TimeMessageBounds(Point, Width, Height, Face));
    // Ticks 5 makes each period 1000 ms.
    form->Timer6->SetInterval(Ticks * TimeMessageTickMs);
    form->Timer6->SetEnabled(true);
    // Stored before show so that a call made during showing already finds it.
    TimeMessageRef() = form;
    form->show();
}

// --- The quick self-closing message.

TModalResult TimedMessageDlg(const QString &Msg, const QString &Caption, TMsgDlgType DlgType, int HelpCtx,
                             TMsgDlgBtn DefaultButton, TMsgDlgButtons Buttons) {
    // Only the period is this message's own; self-closing stays armed for the rest of the run.
    struct TRestoreTime {
        int time = MsgAutoCloseTime();
        ~TRestoreTime() { MsgAutoCloseTime() = time; }
    } restore;
    MsgAutoCloseTime() = 5;
    MsgAutoClose() = true;
    return QuorMessageDlg(Msg, Caption, DlgType, HelpCtx, DefaultButton, Buttons);
}

// --- Opening an existing file.

QFileDialog *OpenFileDialog() { return OpenDialogRef().data(); }

bool OpenExistingFileDlg(const QString &Filter, QString &Path) {
    if (!Interactive())
        return false;
    // The dialog is made once and kept for the rest of the run (it is not deleted on close), so
    // later calls reuse it; it goes away when the application is about to quit.
    if (!OpenDialogRef()) {
        auto *dialog = new QFileDialog(nullptr, QStringLiteral("Deschide fisier"));
        dialog->setObjectName(QStringLiteral("OpenDialog"));
        dialog->setAcceptMode(QFileDialog::AcceptOpen);
        dialog->setFileMode(QFileDialog::ExistingFiles);
        dialog->setOption(QFileDialog::DontUseNativeDialog, true);
        dialog->setOption(QFileDialog::DontResolveSymlinks, true);
        dialog->setOption(QFileDialog::DontConfirmOverwrite, false);
        dialog->setAttribute(Qt::WA_DeleteOnClose, false);
        QObject::connect(qApp, &QCoreApplication::aboutToQuit, dialog, &QObject::deleteLater);
        OpenDialogRef() = dialog;
    }
    QFileDialog *dialog = OpenDialogRef();
    const QString folder = ExtractFilePath(Path);
    // An empty folder, or just a backslash, starts in the program's folder instead.
    dialog->setDirectory(folder.isEmpty() || folder == QStringLiteral("\\") ? ProgramDir() : folder);
    // The extension without its dot: "report.csv" gives "csv".
    dialog->setDefaultSuffix(ExtractFileExt(Path).mid(1));
    const QString filters = OpenDialogNameFilters(Filter);
    // The converted filter string is split back into separate entries; an empty one leaves the
    // dialog with no name filters.
    dialog->setNameFilters(filters.isEmpty() ? QStringList() : filters.split(QStringLiteral(";;")));
    dialog->selectFile(ExtractFileName(Path));
    // Accepting a path that is not an existing file shows a message and opens the dialog again;
    // only Cancel or an existing file ends the loop.
    for (;;) {
        if (dialog->exec() != QDialog::Accepted || dialog->selectedFiles().isEmpty())
            return false;
        // Only the first selected path is used.
        Path = dialog->selectedFiles().constFirst();
        if (QFileInfo(Path).isFile())
            return true;
        ShowPlainMessage(QStringLiteral("File not found!\r") + Path);
    }
}
