/*
 * Builds and runs the trace window "Stiva de mesaje": a title form with a top row of option check
 * boxes and buttons, a main message memo, and a right side panel holding two more memos and a
 * keep-filter memo. Free functions hold the logic that needs no window: line filtering, text
 * search, the stored layout and the list of active components. One window at a time lives in a
 * static QPointer. ShowMsgHolder reads the stored layout, builds the window, loads the shared
 * settings into it and places it on screen. Closing runs CloseQuery once per showing, which copies
 * the options back, may autosave the texts and writes the layout; RestartMsgHolder closes,
 * rebuilds and reloads from the last saved file.
 */
#include "controls/dialogs/trace_window.h"

#include "controls/buttons/touch_buttons.h"
#include "controls/dialogs/input_boxes.h"
#include "controls/edits/active_edits.h"
#include "controls/edits/choice_controls.h"
#include "controls/edits/fmt_labels.h"
#include "controls/edits/label.h"
#include "controls/forms/action_recorder.h"
#include "controls/forms/panel.h"
#include "core/message_call.h"
#include "core/persistence.h"
#include "platform/os/paths.h"
#include "platform/rtl/format_datetime.h"
#include "platform/rtl/parse_number.h"
#include "platform/widgets/align_layout.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QFile>
#include <QFileInfo>
#include <QMouseEvent>
#include <QPointer>
#include <QScreen>
#include <QShortcut>
#include <QTextBlock>
#include <QWidget>

namespace {

// How far Find next looks past where it starts.
constexpr qsizetype FindNextReach = 255;

// The section key for the four layout values, the same text ShowMsgHolder gives the window as
// KeySaveName; the static local is built once.
const QString &LayoutKey() {
    static const QString key = QStringLiteral("Form@stiva");
    return key;
}

// The layout store file; ReadMsgHolderLayout and WriteMsgHolderLayout both point the persistence
// config at it before each use.
QString LayoutPath() { return ConfigDir + QStringLiteral("stiva"); }

// The hook set by SetComponentLineHook; while it is empty, ComponentLine uses only its own rules.
TComponentLineHook &ComponentLineHook() {
    static TComponentLineHook hook;
    return hook;
}

// An empty or absent property gives nullopt, so the caller falls back to another value; anything
// StrToInt raises passes on to ReadMsgHolderLayout.
std::optional<int> ReadLayoutValue(IQuorReader *reader, const QString &property) {
    QString value;
    reader->ReadProperty(LayoutKey(), property, value);
    if (value.isEmpty())
        return std::nullopt;
    return StrToInt(value);
}

// A top-level window that is a form, not a menu, tool tip or other pop-up.
bool IsForm(const QWidget *widget) {
    // Menus, tool tips and other pop-ups have other window types and are left out.
    const Qt::WindowType type = widget->windowType();
    return type == Qt::Window || type == Qt::Dialog;
}

// The class name comes from the meta-object, so it is that of the most derived class declaring
// Q_OBJECT.
QString ClassName(const QObject *component) { return QString::fromLatin1(component->metaObject()->className()); }

// The line of a component, empty to leave it out.
QString ComponentLine(const QObject *component, const QObject *traceWindow) {
    // The trace window never lists itself.
    if (component == traceWindow)
        return {};
    // A hook answer wins over the rules below, and an empty answer leaves the component out;
    // nullopt falls through to the rules.
    if (const TComponentLineHook &hook = ComponentLineHook()) {
        if (std::optional<QString> line = hook(component))
            return *line;
    }
    // Example: a top-level form of class TFoo titled "Clienti" gives "Active component[Form
    // TFoo=Clienti]".
    const QString className = ClassName(component);
    if (const auto *widget = qobject_cast<const QWidget *>(component); widget && widget->isWindow())
        return QStringLiteral("Active component[Form ") + className + QLatin1Char('=') + widget->windowTitle() +
               QLatin1Char(']');
    // Qt's own objects (event dispatcher, style, session manager) are no components of ours.
    if (qobject_cast<const QAction *>(component) || className.startsWith(QLatin1Char('Q')) ||
        className.startsWith(QLatin1String("TMl")) || className == QLatin1String("TQuorHintWindow"))
        return {};
    // Any other object gives its class and object name, e.g. "Active component[TTimer=Timer1]".
    return QStringLiteral("Active component[") + className + QLatin1Char('=') + component->objectName() +
           QLatin1Char(']');
}

}  // namespace

// --- Parts of the window that stand alone ---------------------------------------------------

QStringList KeepMatchingLines(const QStringList &Text, const QStringList &Keep) {
    // Empty keep lines are dropped because an empty text is contained in every line and would keep
    // them all.
    QStringList keep;
    for (const QString &line : Keep)
        if (!line.isEmpty())
            keep << line;
    QStringList result;
    // A line stays when it contains any keep text, case ignored, order kept. Example: Text
    // {"Eroare SQL", "ok"} with Keep {"sql", ""} gives {"Eroare SQL"}.
    for (const QString &line : Text) {
        const bool kept = std::any_of(keep.cbegin(), keep.cend(), [&line](const QString &k) {
            return line.contains(k, Qt::CaseInsensitive);
        });
        if (kept)
            result << line;
    }
    return result;
}

// Searches from the start and leaves SelIndex just past the match. Example: "ab" in "xxab" returns
// 2 and sets SelIndex to 4.
std::optional<qsizetype> TMsgHolderSearch::Find(const QString &Text) {
    if (SearchText.isEmpty())
        return std::nullopt;
    const qsizetype at = Text.indexOf(SearchText, 0, Qt::CaseInsensitive);
    if (at < 0)
        return std::nullopt;
    SelIndex = at + SearchText.size();
    return at;
}

// Searches from SelIndex and then sets SelIndex one past the match start, so overlapping matches
// are found. Example: "ab" in "abab ab": Find gives 0 and SelIndex 2; FindNext looks at "ab ab",
// returns 2 and sets SelIndex 3. A negative or past-the-end SelIndex finds nothing.
std::optional<qsizetype> TMsgHolderSearch::FindNext(const QString &Text) {
    if (SearchText.isEmpty() || SelIndex < 0 || SelIndex >= Text.size())
        return std::nullopt;
    // Only the next 255 characters are searched, so a later match farther away is not found.
    const qsizetype at = Text.mid(SelIndex, FindNextReach).indexOf(SearchText, 0, Qt::CaseInsensitive);
    if (at < 0)
        return std::nullopt;
    const qsizetype match = SelIndex + at;
    SelIndex = match + 1;
    return match;
}

// Each field is optional; ShowMsgHolder replaces missing ones with the shared settings or the
// panel's current size.
TMsgHolderLayout ReadMsgHolderLayout() {
    // Without a configuration folder there is no store (never a file in the working folder).
    if (ConfigDir.isEmpty())
        return {};
    // The path is set before GetReader so the reader opens this file.
    TQuorPersistenceConfig::SetPersistencePath(LayoutPath());
    IQuorReader *reader = TQuorPersistenceConfig::GetReader();
    TMsgHolderLayout layout;
    // The reader is released on both paths; an exception still reaches ShowMsgHolder, which reads
    // before making any window.
    try {
        layout.Height = ReadLayoutValue(reader, QStringLiteral("MsgHolder_Height"));
        layout.Width = ReadLayoutValue(reader, QStringLiteral("MsgHolder_Width"));
        layout.Panel4Width = ReadLayoutValue(reader, QStringLiteral("Panel4_Width"));
        layout.Panel3Height = ReadLayoutValue(reader, QStringLiteral("Panel3_Height"));
    } catch (...) {
        TQuorPersistenceConfig::ReleaseReader();
        throw;
    }
    TQuorPersistenceConfig::ReleaseReader();
    return layout;
}

// The values are stored as decimal text, the form ReadLayoutValue parses back.
void WriteMsgHolderLayout(int Height, int Width, int Panel4Width, int Panel3Height) {
    if (ConfigDir.isEmpty())
        return;
    TQuorPersistenceConfig::SetPersistencePath(LayoutPath());
    // A reader kept from before would answer the old values.
    TQuorPersistenceConfig::ReleaseReader();
    // Flush is inside the try, so a failed flush also releases the writer before rethrowing.
    IQuorWriter *writer = TQuorPersistenceConfig::GetWriter();
    try {
        writer->WriteProperty(LayoutKey(), QStringLiteral("MsgHolder_Height"), QString::number(Height));
        writer->WriteProperty(LayoutKey(), QStringLiteral("MsgHolder_Width"), QString::number(Width));
        writer->WriteProperty(LayoutKey(), QStringLiteral("Panel4_Width"), QString::number(Panel4Width));
        writer->WriteProperty(LayoutKey(), QStringLiteral("Panel3_Height"), QString::number(Panel3Height));
        writer->Flush();
    } catch (...) {
        TQuorPersistenceConfig::ReleaseWriter();
        throw;
    }
    TQuorPersistenceConfig::ReleaseWriter();
}

// Children of the application come first, then top-level forms, each through ComponentLine;
// ListComponents reverses this order.
QStringList ActiveComponentLines(const QObject *TraceWindow) {
    QStringList lines;
    const auto add = [&lines, TraceWindow](const QObject *component) {
        const QString line = ComponentLine(component, TraceWindow);
        if (!line.isEmpty())
            lines << line;
    };
    if (const QCoreApplication *application = QCoreApplication::instance())
        for (const QObject *component : application->children())
            add(component);
    for (const QWidget *widget : QApplication::topLevelWidgets())
        if (IsForm(widget))
            add(widget);
    return lines;
}

// Returns the previous hook so that a caller can put it back.
TComponentLineHook SetComponentLineHook(TComponentLineHook hook) {
    return std::exchange(ComponentLineHook(), std::move(hook));
}

// --- The window -----------------------------------------------------------------------------

namespace {

// The QPointer becomes null when the window is deleted, so later calls see no window rather than a
// dangling one.
QPointer<TMsgHolder> &Window() {
    static QPointer<TMsgHolder> window;
    return window;
}

// Transparency is the window alpha on 0..255, never below 50. Steps of 50 from 255 give 205, 155,
// 105, 55, then 50.
constexpr int MinTransparency = 50;
constexpr int MaxTransparency = 255;
constexpr int TransparencyStep = 50;
constexpr int MinWidth = 300;
constexpr int MinHeight = 100;
// How much of the window stays on the screen when its stored position is off it.
constexpr int ReachableMargin = 50;

// Memo text uses bare line feeds; a carriage return alone is a break too.
QString MemoLine(const QString &line) {
    // "\r\n" is replaced first so it becomes one break, not two. Example: "a\r\nb\rc" gives
    // "a\nb\nc".
    QString text = line;
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

// A missing or unreadable file gives empty text, so the memo is emptied.
QString ReadSavedFile(const QString &fileName) {
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll());
}

// Loads a memo from a saved file with the memo hidden (one repaint), caret at the end.
void LoadMemo(TQuorActiveMemo *memo, const QString &fileName) {
    // The earlier visibility is restored, so a memo hidden with the BHide button stays hidden.
    const bool visible = memo->isVisible();
    memo->setVisible(false);
    memo->setPlainText(ReadSavedFile(fileName));
    memo->moveCursor(QTextCursor::End);
    memo->setVisible(visible);
}

// Gives a child its bounds, then its alignment: children of one alignment keep the order of
// their bounds.
void Place(QWidget *child, const QRect &bounds, TAlign align) {
    child->setGeometry(bounds);
    SetAlign(child, align);
}

TPanel *MakePanel(QWidget *parent, const QString &name, const QRect &bounds, TAlign align) {
    auto *panel = new TPanel(parent);
    panel->setObjectName(name);
    panel->SetBevelOuter(bvNone);
    Place(panel, bounds, align);
    return panel;
}

TQuorActiveMemo *MakeMemo(QWidget *parent, const QString &name, TAlign align) {
    auto *memo = new TQuorActiveMemo(parent);
    memo->setObjectName(name);
    memo->setLineWrapMode(QPlainTextEdit::NoWrap);
    Place(memo, QRect(0, 500, 100, 100), align);
    return memo;
}

TLabel *MakeCaption(QWidget *parent, const QString &caption) {
    auto *label = new TLabel(parent);
    label->SetCaption(caption);
    label->SetTransparent(true);
    Place(label, QRect(2, 0, 100, 16), alTop);
    return label;
}

// The bar between two panels that the user drags to size one of them (the right panel's
// width, the top panel's height).
class TSizeBar : public QWidget {
public:
    // The bar sizes the width of the sized widget when horizontal, its height when vertical.
    TSizeBar(QWidget *parent, QWidget *sized, Qt::Orientation orientation)
        : QWidget(parent), sized_(sized), orientation_(orientation) {
        setCursor(orientation == Qt::Horizontal ? Qt::SizeHorCursor : Qt::SizeVerCursor);
    }

protected:
    void mousePressEvent(QMouseEvent *event) override {
        // The press point and size are kept so every move is measured from the press, not summed
        // over moves.
        start_ = event->globalPosition().toPoint();
        startSize_ = sized_ ? sized_->size() : QSize();
    }
    void mouseMoveEvent(QMouseEvent *event) override {
        if (!(event->buttons() & Qt::LeftButton) || !sized_)
            return;
        // Dragging left widens the right panel and dragging down heightens the top panel. Example:
        // width 240 at press, pointer 30 pixels left gives 270; the size never drops below 20.
        const QPoint delta = event->globalPosition().toPoint() - start_;
        if (orientation_ == Qt::Horizontal)
            sized_->resize(qMax(MinPanelSize, startSize_.width() - delta.x()), sized_->height());
        else
            sized_->resize(sized_->width(), qMax(MinPanelSize, startSize_.height() + delta.y()));
    }

private:
    static constexpr int MinPanelSize = 20;
    QPointer<QWidget> sized_;
    Qt::Orientation orientation_;
    QPoint start_;
    QSize startSize_;
};

constexpr int SizeBarWidth = 4;
constexpr int ButtonWidth = 26;
constexpr int StartHeight = 28;

}  // namespace

TMsgHolder::TMsgHolder(QWidget *owner) : TQuorTitleForm(owner) {
    // The object name and window title are set before the controls are built.
    setObjectName(QStringLiteral("MsgHolder"));
    setWindowTitle(QStringLiteral("Stiva de mesaje"));
    BuildControls();
    // Makes this the window that MsgHolder() returns.
    RegisterMsgHolder(this);
}

TMsgHolder::~TMsgHolder() {
    // Only the registered window unregisters, so deleting an older window after a newer one
    // registered leaves the newer one in place.
    if (MsgHolder() == this) {
        RegisterMsgHolder(nullptr);
        SetMsgHolderOpen(false);
    }
}

void TMsgHolder::BuildControls() {
    // Applied only when the form has a title bar.
    if (TQuorTitleBar *bar = TitleBar()) {
        bar->SetIconStyle(isHoriz);
        bar->SetStartColor(0x404040);
        bar->SetEndColor(0x909090);
    }
    // Under the title bar: it keeps the top.
    PStart = MakePanel(this, QStringLiteral("PStart"), QRect(0, 100, 600, StartHeight), alTop);
    // Check boxes go left to right, each starting where the previous ended: 4, 66, 124, 190 and
    // 286; each is centred vertically at (28 - 18) / 2 = 5.
    int left = 4;
    const auto checkBox = [this, &left](const QString &name, const QString &caption, int width) {
        auto *box = new TQuorActiveCheckBox(PStart);
        box->setObjectName(name);
        box->SetCaption(caption);
        box->setGeometry(left, (StartHeight - 18) / 2, width, 18);
        left += width;
        // Each tick copies all five options to the shared settings at once.
        connect(box, &TQuorCustomCheckBox::AfterChange, this, &TMsgHolder::CopyOptions);
        return box;
    };
    BTrace = checkBox(QStringLiteral("BTrace"), QStringLiteral("Debug"), 62);
    Beep = checkBox(QStringLiteral("Beep"), QStringLiteral(" Beep"), 58);
    NoMsg = checkBox(QStringLiteral("NoMsg"), QStringLiteral("NoMsg"), 66);
    AutoSalvare = checkBox(QStringLiteral("AutoSalvare"), QStringLiteral(" AutoSalvare"), 96);
    SQL = checkBox(QStringLiteral("SQL"), QStringLiteral("SQL"), 50);
    MakeButtons();
    MakeSidePanel();
    // Made last and aligned client, so it fills what the top row and the side panel leave.
    MsgMemo = MakeMemo(this, QStringLiteral("MsgMemo"), alClient);

    // A press on these panels makes the window more transparent (eventFilter).
    for (QWidget *clickable : {static_cast<QWidget *>(PStart), static_cast<QWidget *>(Panel1),
                               static_cast<QWidget *>(PDate)})
        clickable->installEventFilter(this);
    // Mouse events of a plain text edit arrive at its viewport, so the filter goes there.
    for (TQuorActiveMemo *memo : {MsgMemo.data(), PMemo.data(), KMemo.data()})
        memo->viewport()->installEventFilter(this);

    // WindowShortcut: the keys act only while the trace window is the active window.
    auto *find = new QShortcut(QKeySequence(Qt::Key_F4), this, [this] { Find(); });
    auto *findNext = new QShortcut(QKeySequence(Qt::Key_F5), this, [this] { FindNext(); });
    // Alt+F4 would close the window past its own buttons.
    auto *altF4 = new QShortcut(QKeySequence(Qt::ALT | Qt::Key_F4), this, [] {});
    for (QShortcut *shortcut : {find, findNext, altF4})
        shortcut->setContext(Qt::WindowShortcut);
}

void TMsgHolder::MakeButtons() {
    int left = 0;
    const auto button = [&left](QWidget *parent, const QString &name, TQuorButtonKind kind, const QString &hint) {
        auto *b = new TQuorTouchButton(parent, kind);
        b->setObjectName(name);
        b->SetCaptionVisible(false);
        // '&' is removed and '#' becomes a line break, so "Memorare fara afisare#ascunde/arata
        // text" shows on two lines.
        b->setToolTip(QString(hint).remove(QLatin1Char('&')).replace(QLatin1Char('#'), QLatin1Char('\n')));
        Place(b, QRect(left, 2, ButtonWidth, StartHeight - 4), alLeft);
        left += ButtonWidth;
        return b;
    };
    // The last child aligned right takes the right end: PDate, then Panel1 at the end.
    PDate = MakePanel(PStart, QStringLiteral("PDate"), QRect(1000, 0, 3 * ButtonWidth + 140, StartHeight), alRight);
    Panel1 = MakePanel(PStart, QStringLiteral("Panel1"), QRect(2000, 0, 4 * ButtonWidth + 4, StartHeight), alRight);
    PDate->SetAlignment(Qt::AlignRight | Qt::AlignVCenter);
    BFind = button(PDate, QStringLiteral("BFind"), mkFind, QStringLiteral("Cauta text"));
    BFindNext = button(PDate, QStringLiteral("BFindNext"), mkFindNext, QStringLiteral("Repeta cautarea"));
    BHide = button(PDate, QStringLiteral("BHide"), mkView, QStringLiteral("Memorare fara afisare#ascunde/arata text"));
    // The second panel's buttons start at 2 again.
    left = 2;
    BPlus = button(Panel1, QStringLiteral("BPlus"), mkPlus, QStringLiteral("Transparent"));
    BMinus = button(Panel1, QStringLiteral("BMinus"), mkMinusDel, QStringLiteral("Opac"));
    BComponents = button(Panel1, QStringLiteral("BComponents"), mkAnalitic, QStringLiteral("Application active componets"));
    oBtCancel = button(Panel1, QStringLiteral("oBtCancel"), mkCancel, QStringLiteral("&Renunt"));
    oBtCancel->SetCaption(QStringLiteral("&Renunt"));
    oBtCancel->SetModalResult(mrNone);

    connect(BFind, &TButtonControl::OnClick, this, &TMsgHolder::Find);
    connect(BFindNext, &TButtonControl::OnClick, this, &TMsgHolder::FindNext);
    connect(BHide, &TButtonControl::OnClick, this, &TMsgHolder::ToggleMemo);
    connect(BPlus, &TButtonControl::OnClick, this, &TMsgHolder::MoreTransparent);
    connect(BMinus, &TButtonControl::OnClick, this, &TMsgHolder::LessTransparent);
    connect(BComponents, &TButtonControl::OnClick, this, &TMsgHolder::ListComponents);
    // Closing runs closeEvent and so CloseQuery.
    connect(oBtCancel, &TButtonControl::OnClick, this, &QWidget::close);
}

void TMsgHolder::MakeSidePanel() {
    Panel4 = MakePanel(this, QStringLiteral("Panel4"), QRect(2000, 200, 240, 100), alRight);
    Place(new TSizeBar(this, Panel4, Qt::Horizontal), QRect(1000, 200, SizeBarWidth, 100), alRight);
    Panel3 = MakePanel(Panel4, QStringLiteral("Panel3"), QRect(0, 0, 240, 80), alTop);
    MakeCaption(Panel3, QStringLiteral("Acces respins"));
    PMemo = MakeMemo(Panel3, QStringLiteral("PMemo"), alClient);
    Place(new TSizeBar(Panel4, Panel3, Qt::Vertical), QRect(0, 200, 240, SizeBarWidth), alTop);

    Panel2 = MakePanel(Panel4, QStringLiteral("Panel2"), QRect(0, 300, 240, 100), alClient);
    MakeCaption(Panel2, QStringLiteral("Constante utilizate"));
    auto *keepPanel = MakePanel(Panel2, QStringLiteral("PKeep"), QRect(0, 300, 240, 100), alBottom);
    MakeCaption(keepPanel, QStringLiteral("Raman liniile care contin:"));
    BClear = new TQuorTouchButton(keepPanel, mkDelete);
    BClear->setObjectName(QStringLiteral("BClear"));
    BClear->SetCaption(QStringLiteral("Sterge textul"));
    Place(BClear, QRect(0, 300, 240, 30), alBottom);
    Keep = MakeMemo(keepPanel, QStringLiteral("Keep"), alClient);
    KMemo = MakeMemo(Panel2, QStringLiteral("KMemo"), alClient);
    connect(BClear, &TButtonControl::OnClick, this, &TMsgHolder::Clear);
}

// --- TMsgHolderView ---

void TMsgHolder::AddMsgLine(const QString &line) { MsgMemo->appendPlainText(MemoLine(line)); }
void TMsgHolder::AddPLine(const QString &line) { PMemo->appendPlainText(MemoLine(line)); }
void TMsgHolder::AddKLine(const QString &line) { KMemo->appendPlainText(MemoLine(line)); }
QString TMsgHolder::KMemoText() const { return KMemo->toPlainText(); }
// These three report the current ticks of the boxes, not the shared settings.
bool TMsgHolder::TraceTicked() const { return BTrace->Checked(); }
bool TMsgHolder::SQLTicked() const { return SQL->Checked(); }
bool TMsgHolder::BeepTicked() const { return Beep->Checked(); }

// --- Options ---

void TMsgHolder::SetPermanentOptions() {
    // Settings to boxes; CopyOptions is the reverse.
    const TMsgHolderSettings &settings = MsgHolderSettings();
    BTrace->SetChecked(settings.Trace);
    Beep->SetChecked(settings.Beep);
    NoMsg->SetChecked(settings.Quiet);
    AutoSalvare->SetChecked(settings.AutoSave);
    SQL->SetChecked(settings.SQL);
}

void TMsgHolder::CopyOptions() {
    TMsgHolderSettings &settings = MsgHolderSettings();
    settings.Trace = BTrace->Checked();
    settings.Beep = Beep->Checked();
    settings.Quiet = NoMsg->Checked();
    settings.AutoSave = AutoSalvare->Checked();
    settings.SQL = SQL->Checked();
}

// Also marks the window closed and keeps transparency and geometry for the next ShowMsgHolder.
void TMsgHolder::GetPermanentOptions() {
    CopyOptions();
    SetMsgHolderOpen(false);
    TMsgHolderSettings &settings = MsgHolderSettings();
    settings.Transparency = alpha_;
    settings.Width = width();
    settings.Height = height();
    settings.Top = y();
    settings.Left = x();
}

// The box and the setting are both set, so trace is on without relying on the box's change signal.
void TMsgHolder::ForceTraceMode() {
    BTrace->SetChecked(true);
    MsgHolderSettings().Trace = true;
}

void TMsgHolder::SetTransparency(int value) {
    // Example: 300 becomes 255 and 10 becomes 50; the opacity is alpha / 255.
    alpha_ = qBound(MinTransparency, value, MaxTransparency);
    setWindowOpacity(alpha_ / 255.0);
}

// --- Buttons ---

void TMsgHolder::Select(TQuorActiveMemo *memo, qsizetype at, qsizetype length) {
    // Positions are in the characters of toPlainText, which Find and FindNext searched.
    QTextCursor cursor = memo->textCursor();
    cursor.setPosition(static_cast<int>(at));
    cursor.setPosition(static_cast<int>(at + length), QTextCursor::KeepAnchor);
    memo->setTextCursor(cursor);
    memo->setFocus();
}

void TMsgHolder::Find() {
    // The previous search text is offered; cancelling the dialog leaves the search unchanged.
    QString text = Search.SearchText;
    if (InputTextDlg(QStringLiteral("Cauta:"), PStart, text, false, false, false) != mrOk)
        return;
    Search.SearchText = text;
    if (const std::optional<qsizetype> at = Search.Find(MsgMemo->toPlainText()))
        Select(MsgMemo, *at, Search.SearchText.size());
}

void TMsgHolder::FindNext() {
    // With no search text yet, F5 asks for one first.
    if (Search.SearchText.isEmpty()) {
        Find();
        return;
    }
    if (const std::optional<qsizetype> at = Search.FindNext(MsgMemo->toPlainText()))
        Select(MsgMemo, *at, Search.SearchText.size());
}

void TMsgHolder::ToggleMemo() { MsgMemo->setVisible(!MsgMemo->isVisible()); }
// BPlus lowers alpha (more transparent) and BMinus raises it, each by 50.
void TMsgHolder::MoreTransparent() { SetTransparency(qMax(MinTransparency, alpha_ - TransparencyStep)); }
void TMsgHolder::LessTransparent() { SetTransparency(qMin(MaxTransparency, alpha_ + TransparencyStep)); }

// KMemo and PMemo are always emptied; MsgMemo is emptied only when Keep is empty.
void TMsgHolder::Clear() {
    KMemo->clear();
    PMemo->clear();
    const QString keep = Keep->toPlainText();
    if (keep.isEmpty()) {
        MsgMemo->clear();
        return;
    }
    // Otherwise only lines containing a Keep line stay, e.g. Keep "SQL" keeps every line
    // mentioning sql.
    const QStringList kept = KeepMatchingLines(MsgMemo->toPlainText().split(QLatin1Char('\n')),
                                               keep.split(QLatin1Char('\n')));
    MsgMemo->setPlainText(kept.join(QLatin1Char('\n')));
}

void TMsgHolder::ListComponents() {
    QStringList lines = ActiveComponentLines(this);
    if (lines.isEmpty())
        return;
    // Lines are inserted at the start of the memo, so reversing shows them in their gathered
    // order.
    std::reverse(lines.begin(), lines.end());  // each went in at the top
    for (QString &line : lines)
        line = RedactSecrets(line);  // a query's SQL may carry a password
    QTextCursor cursor(MsgMemo->document());
    cursor.movePosition(QTextCursor::Start);
    cursor.insertText(lines.join(QLatin1Char('\n')) + QLatin1Char('\n'));
}

// --- Events ---

void TMsgHolder::DoShow() {
    // The buttons and the memo are set up after the base DoShow.
    TQuorTitleForm::DoShow();
    for (TQuorTouchButton *b : {BFind.data(), BFindNext.data(), BHide.data(), BPlus.data(), BMinus.data(),
                                oBtCancel.data(), BComponents.data()})
        b->IsColorButton = false;
    MsgMemo->FaraAddWiz = true;
    BlocDisabledFromButtons();
    // Reset on each showing so the next close saves again.
    queryDone_ = false;
}

void TMsgHolder::CloseQuery() {
    // Runs once per showing; further close events do not save twice.
    if (queryDone_)
        return;
    queryDone_ = true;
    // The handler is dropped so a double-click after closing calls nothing.
    OnDblClickKMemo = {};
    MsgHolderSettings().InUse = false;
    GetPermanentOptions();
    // Autosaves the four texts, led by the date caption, only while AutoSalvare is ticked.
    if (AutoSalvare->Checked())
        AutoSaveMsgHolder(PDate->Caption(), MsgMemo->toPlainText(), KMemo->toPlainText(), PMemo->toPlainText());
    // The layout is written even without AutoSalvare; a failure here is caught in closeEvent.
    WriteMsgHolderLayout(height(), width(), Panel4->width(), Panel3->height());
}

void TMsgHolder::closeEvent(QCloseEvent *event) {
    try {
        CloseQuery();
    } catch (const std::exception &error) {
        // Nothing may escape an event handler; the user hears of it and the window closes.
        QuorMessageDlgCall(QString::fromUtf8(error.what()), QString(), mtError, mbOK, mbOK);
    }
    // Stops the recorder writing into a memo that is going away.
    if (UIActionRecorder().TargetMemo() == MsgMemo)
        UIActionRecorder().SetTargetMemo(nullptr);
    TQuorTitleForm::closeEvent(event);
}

bool TMsgHolder::eventFilter(QObject *watched, QEvent *event) {
    // Returns false so the press still reaches the panel.
    if (event->type() == QEvent::MouseButtonPress &&
        (watched == PStart || watched == Panel1 || watched == PDate)) {
        MoreTransparent();
        return false;
    }
    if (event->type() != QEvent::MouseButtonDblClick)
        return TQuorTitleForm::eventFilter(watched, event);
    // A double-click on KMemo goes to the handler given to ShowMsgHolder, if any.
    if (watched == KMemo->viewport()) {
        if (OnDblClickKMemo)
            OnDblClickKMemo(KMemo);
        return false;
    }
    // A double-click on MsgMemo or PMemo selects and copies the whole text and eats the event, so
    // the default word selection does not run.
    for (TQuorActiveMemo *memo : {MsgMemo.data(), PMemo.data()}) {
        if (watched == memo->viewport()) {
            memo->selectAll();
            QGuiApplication::clipboard()->setText(memo->toPlainText());
            return true;
        }
    }
    return TQuorTitleForm::eventFilter(watched, event);
}

// --- Program-wide operations ---

void ShowMsgHolder(TMsgHolderDblClick OnDblClickKMemo) {
    // A call while the window is open does nothing.
    if (MsgHolderOpen() && Window())
        return;
    // Read first: a damaged value raises before any window is made.
    const TMsgHolderLayout layout = ReadMsgHolderLayout();
    // Remembered so that focus can go back to it after the trace window shows.
    QPointer<QWidget> active = QApplication::activeWindow();
    // Deleting a null QPointer does nothing.
    delete Window();  // a closed window stays hidden until the next one
    auto *window = new TMsgHolder(nullptr);
    Window() = window;
    SetMsgHolderOpen(true);
    window->SaveName = QStringLiteral("stiva");
    window->KeySaveName = QStringLiteral("Form@stiva");
    window->OnDblClickKMemo = OnDblClickKMemo;
    SetSkipHolder(false);
    window->SetPermanentOptions();
    TMsgHolderSettings &settings = MsgHolderSettings();
    settings.InUse = true;
    window->PDate->SetCaption(DateTimeToStr(Now()));
    window->SetTransparency(settings.Transparency);
    UIActionRecorder().SetTargetMemo(window->MsgMemo);

    // The position is pulled onto the primary screen only without a double-click handler. Example:
    // screen 1920x1080, Left 2000 becomes 1870, Top 1100 becomes 1030; a negative Top is kept.
    int top = settings.Top;
    int left = settings.Left;
    if (!OnDblClickKMemo) {
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        top = qMin(top, screen.height() - ReachableMargin);
        if (left > screen.width() - ReachableMargin || left < 0)
            left = screen.width() - ReachableMargin;
    }
    // The stored layout wins over the settings; the window is at least 300 by 100.
    const int width = layout.Width.value_or(settings.Width);
    const int height = layout.Height.value_or(settings.Height);
    window->setGeometry(left, top, qMax(MinWidth, width), qMax(MinHeight, height));
    window->Panel4->resize(layout.Panel4Width.value_or(window->Panel4->width()), window->Panel4->height());
    window->Panel3->resize(window->Panel3->width(), layout.Panel3Height.value_or(window->Panel3->height()));

    window->setWindowFlag(Qt::WindowStaysOnTopHint);
    window->show();
    // The previously active window gets focus back, so the trace window opens without taking it.
    if (active && active->isVisible())
        active->activateWindow();
}

void RestartMsgHolder() {
    // Keeps the left edge and the handler, closes (saving through CloseQuery), deletes and
    // rebuilds the window.
    TMsgHolder *window = Window();
    if (!MsgHolderOpen() || !window)
        return;
    const int left = window->x();
    TMsgHolderDblClick handler = window->OnDblClickKMemo;
    window->close();
    delete window;
    ShowMsgHolder(handler);
    // Only with a saved file does the window take the settings' geometry at the kept left edge and
    // reload the memos, K and P suffixes naming the KMemo and PMemo files.
    const QString saved = LastSavedMsgFile();
    if (saved.isEmpty() || !QFileInfo::exists(saved))
        return;
    window = Window();
    const TMsgHolderSettings &settings = MsgHolderSettings();
    window->setGeometry(left, settings.Top, settings.Width, settings.Height);
    LoadMemo(window->MsgMemo, saved);
    if (QFileInfo::exists(saved + QLatin1Char('K')))
        LoadMemo(window->KMemo, saved + QLatin1Char('K'));
    if (QFileInfo::exists(saved + QLatin1Char('P')))
        LoadMemo(window->PMemo, saved + QLatin1Char('P'));
    window->raise();
    window->activateWindow();
}

void HideMsgHolder() {
    // Closes without deleting; the next ShowMsgHolder deletes it.
    if (TMsgHolder *window = Window())
        window->close();
}

// Null while no window exists.
TMsgHolder *MsgHolderWindow() { return Window(); }
