/*
 * Provides the program's on-screen keyboards: a full keyboard, a numeric pad, a date-and-time
 * picker and a one-row search command bar, all built into one window class and chosen by the
 * window's component tag (Face). Six kept windows, one per slot, are made on first need and
 * reused. Execute and ExecuteDB fill the chosen window's fields, run ShowModal, call CloseSetup,
 * then copy the result back. On show, ShowTimeSetup picks the panels, sizes and places the window,
 * lays out the keys, and reparents the target edit into the buffer panel. ReturnAlignControl puts
 * it back. A key click becomes a synthesized key press and release sent to the output control,
 * while Shift and Caps rewrite the key captions.
 */
#include "controls/dialogs/alpha_keys.h"

#include "controls/buttons/touch_buttons.h"
#include "controls/dialogs/message_dlg.h"
#include "controls/edits/active_edits.h"
#include "controls/forms/base_form.h"
#include "controls/forms/control_helpers.h"
#include "controls/forms/panel.h"
#include "controls/forms/panels.h"
#include "core/options.h"
#include "core/shared_records.h"
#include "core/text_modules.h"
#include "core/trace.h"
#include "platform/data/data_source.h"
#include "platform/data/dataset.h"
#include "platform/data/field.h"
#include "platform/rtl/format_settings.h"
#include "platform/widgets/align_layout.h"
#include "platform/widgets/keys.h"
#include "platform/widgets/program_switches.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QComboBox>
#include <QDateEdit>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QTimeEdit>
#include <cmath>
#include <memory>

namespace {

// Pixels between neighbouring keys. PlaceKey adds it once per column and row, and the hand-placed
// keys in LayoutKeyboard use it too.
constexpr int Gap = 3;
constexpr int KeyFont = 15;
constexpr int SmallKeyFont = 11;
constexpr int NumKeyFont = 24;
constexpr int CommandSize = 65;
constexpr int SearchKeyHeight = 60;
constexpr int SearchRowHeight = 68;
// The client size the window starts with. The constructor adds the frame margins to it.
constexpr int ClientWidth = 767;
constexpr int ClientHeight = 674;

// Tags of the keys.
constexpr int TagLetter = 1;
constexpr int TagSymbol = 2;
constexpr int TagEnter = 3;
constexpr int TagSpace = 4;
constexpr int TagEscape = 5;
// KeyClick types nothing for tags 8 and 99: those keys run their own handlers (DelClick,
// SendKeyDown) instead.
constexpr int TagOwnHandler = 8;
constexpr int TagBack = 9;
constexpr int TagNavigation = 99;

// Slots from SlotDBNum on hold TFrmDBAlphaKeys windows. Window and KeptPadWindow both split the
// range at SlotDBNum.
enum TPadSlot { SlotSearch, SlotNum, SlotAlpha, SlotDBNum, SlotDBDate, SlotDBAlpha, SlotCount };

// A QPointer turns null when its window is deleted, so Window builds a fresh one on the next
// request instead of reusing a dangling pointer.
QPointer<TFrmAlphaKeys> &Slot(int slot) {
    static QPointer<TFrmAlphaKeys> windows[SlotCount];
    return windows[slot];
}

// Different slots share save names: SlotNum and SlotDBNum both save as FrmNumPad, and SlotAlpha
// and SlotDBAlpha both fall to FrmAlphaKeys. KeptPadWindow separates them by the data-aware flag.
const char *SlotSaveName(int slot) {
    switch (slot) {
    case SlotSearch: return "FrmSearchPad";
    case SlotNum:
    case SlotDBNum: return "FrmNumPad";
    case SlotDBDate: return "FrmDateKeys";
    default: return "FrmAlphaKeys";
    }
}

// The kept window of a slot, made on first need.
TFrmAlphaKeys *Window(int slot) {
    QPointer<TFrmAlphaKeys> &window = Slot(slot);
    if (!window) {
        const bool dataAware = slot >= SlotDBNum;
        window = dataAware ? new TFrmDBAlphaKeys : new TFrmAlphaKeys;
        window->setObjectName(QString::fromLatin1(SlotSaveName(slot)));
        window->SaveName = window->objectName();
        // Overrides the keyboard face the constructor sets. The search window also starts with the
        // numeric face, and ShowTimeSetup switches it to the search face when it opens in search
        // style.
        if (slot == SlotSearch || slot == SlotNum)
            SetComponentTag(window, PadNumericTag);
    }
    return window;
}

// Halves to the even neighbour.
int RoundEven(double x) { return int(std::nearbyint(x)); }

// The TQuorActiveEdit test goes by the meta-object class name, so it also matches subclasses whose
// headers this file does not include.
bool IsEditClass(const QWidget *control) {
    return qobject_cast<const QComboBox *>(control) || control->inherits("TQuorActiveEdit");
}

// The US layout's shift partners.
QChar ShiftPartner(QChar c) {
    // Characters are stored in pairs, each unshifted character followed by its shifted one.
    // Flipping the index parity gives the partner: '1' at 0 ↔ '!' at 1, and '\\' at 38 ↔ '|' at
    // 39. A character not in the list is its own partner.
    static const QString pairs = QStringLiteral("1!2@3#4$5%6^7&8*9(0)-_=+[{]};:'\",<.>/?") + QStringLiteral("\\|");
    const int at = pairs.indexOf(c);
    if (at < 0)
        return c;
    return pairs[at % 2 == 0 ? at + 1 : at - 1];
}

// A caption shows '&' as "&&" so it is not read as a mnemonic. CaptionText turns that back into
// the single character to type, and ShownCaption does the reverse.
QString CaptionText(const QString &caption) { return caption == QLatin1String("&&") ? QStringLiteral("&") : caption; }

QString ShownCaption(QChar c) { return c == QLatin1Char('&') ? QStringLiteral("&&") : QString(c); }

// Covers only the navigation and editing keys that SendKeyDown is called with. Any other code
// gives Qt::Key_unknown.
Qt::Key VirtualToQtKey(int virtualKey) {
    switch (virtualKey) {
    case VK_UP: return Qt::Key_Up;
    case VK_DOWN: return Qt::Key_Down;
    case VK_LEFT: return Qt::Key_Left;
    case VK_RIGHT: return Qt::Key_Right;
    case VK_INSERT: return Qt::Key_Insert;
    case VK_HOME: return Qt::Key_Home;
    case VK_END: return Qt::Key_End;
    case VK_PRIOR: return Qt::Key_PageUp;
    case VK_NEXT: return Qt::Key_PageDown;
    case VK_DELETE: return Qt::Key_Delete;
    default: return Qt::Key_unknown;
    }
}

// A key typed into `control` as the platform delivers it: a press then a release.
void SendKey(QWidget *control, int key, const QString &text) {
    if (!control)
        return;
    QWidget *receiver = control;
    // An editable combo box takes keys through its line edit, so the events go there. A
    // non-editable combo box gets them itself.
    if (auto *combo = qobject_cast<QComboBox *>(control); combo && combo->lineEdit())
        receiver = combo->lineEdit();
    // Both events are sent synchronously, in order, and with the same text, as a hardware
    // keystroke would arrive.
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(receiver, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(receiver, &release);
}

// Returns null for any other kind of control, and for a combo box without a line edit. DelClick
// then skips the select-all.
QLineEdit *LineEditOf(QWidget *control) {
    if (auto *edit = qobject_cast<QLineEdit *>(control))
        return edit;
    if (auto *combo = qobject_cast<QComboBox *>(control))
        return combo->lineEdit();
    return nullptr;
}

// A bevel-less panel in the parent's colour with the given alignment. The border width pads its
// children.
TPanel *Panel(QWidget *parent, const QString &name, TAlign align, int border = 0) {
    auto *panel = new TPanel(parent);
    panel->setObjectName(name);
    panel->SetBevelOuter(bvNone);
    panel->SetBevelInner(bvNone);
    panel->SetParentColor(true);
    panel->SetBorderWidth(border);
    SetAlign(panel, align);
    return panel;
}

// Pixel size rather than point size, so the key captions keep the same size on any screen density.
QFont BoldFont(int pixels) {
    QFont font(QStringLiteral("Tahoma"));
    font.setPixelSize(pixels);
    font.setBold(true);
    return font;
}

// A buffer edit for a pad without a target.
class TPadBuffer : public TQuorActiveEdit {
public:
    using TQuorActiveEdit::TQuorActiveEdit;
};

}  // namespace

// ---------------------------------------------------------------- construction

TFrmAlphaKeys::TFrmAlphaKeys(QWidget *owner) : TQuorKeptForm(owner) {
    // Default face is the full keyboard. Window and ExecuteDB may retag the window afterwards.
    SetComponentTag(this, PadKeyboardTag);
    SetBorderStyle(bsSizeable);
    SetColor(clGray);
    SetDynamicWidth(true);
    setFont(BoldFont(11));
    setMinimumSize(81, 81);
    const QMargins frame = contentsMargins();
    // Sizes the frame so the client area comes out at 767 x 674.
    resize(ClientWidth + frame.left() + frame.right(), ClientHeight + frame.top() + frame.bottom());
    if (TQuorTitleBar *bar = TitleBar())
        bar->SetStartColor(clGray), bar->SetEndColor(clGray);
    MakeEditFormTitleBar();

    MakeTop();
    // The title bar stays above the top panel (top strips align in the order of their tops).
    if (TQuorTitleBar *bar = TitleBar()) {
        // Putting the bar at y 0 and PTop just under it fixes the order the top-aligned strips are
        // stacked in.
        bar->move(bar->x(), 0);
        PTop->move(0, bar->height() + 1);
    }
    // The key panels are created after MakeTop. MakeKey compares a key's parent with PAlphaPad and
    // PNumPad, so the command keys built on PButt keep their kind's picture.
    MakeKeyboard();
    MakeNumPad();
    MakeDatePad();

    // Window creation.
    if (auto *decimal = Key(QStringLiteral("bpctx")))
        decimal->SetCaption(QString(FormatSettings().DecimalSeparator));
    // Shadows are switched off for as long as this window exists. KOptiuniShadows holds the value
    // found here, and the destructor puts it back.
    if (OptObj) {
        KOptiuniShadows = OptObj->Shadows;
        OptObj->Shadows = false;
    }
    // A key's click must not block the pad it types on.
    for (TQuorNiceButton *button : findChildren<TQuorNiceButton *>())
        button->SkipAutoDisableParent();
}

TFrmAlphaKeys::~TFrmAlphaKeys() {
    if (OptObj)
        OptObj->Shadows = KOptiuniShadows;
}

// The face is stored as the window's component tag: the keyboard, numeric, date or search tag.
// Every layout switch reads it through here.
int TFrmAlphaKeys::Face() const { return ComponentTag(this); }

// An unknown name yields a null pointer. Callers that dereference the result directly depend on
// every key name they use having been made.
TQuorGlassButton *TFrmAlphaKeys::Key(const QString &name) const { return keys_.value(name); }

// Every key goes through here so that keys_ can find it by object name. The tag set here decides
// what KeyClick types.
TQuorGlassButton *TFrmAlphaKeys::MakeKey(QWidget *parent, const QString &name, const QString &caption, int tag,
                                         int kind, int modalResult, int fontPixels, int tipBulina) {
    auto *key = new TQuorGlassButton(parent, TQuorButtonKind(kind));
    key->setObjectName(name);
    key->SetCaption(caption);
    key->SetModalResult(modalResult);
    // On the keyboard and the numeric pad a word caption does not fit beside the kind's
    // picture: those keys show their caption alone (the arrows keep their pictures).
    if ((parent == PAlphaPad || parent == PNumPad) && caption.size() > 1 && kind != mkCustom &&
        kind != mkSagUp && kind != mkSagDown && kind != mkSagLeft && kind != mkSagRight)
        key->SetKind(mkCustom), key->SetCaption(caption), key->SetModalResult(modalResult);
    // The glass button's face selector: 2 for command keys, 9 for ordinary keys, 15 to 17 for some
    // keyboard keys.
    key->SetTipBulina(tipBulina);
    key->setFont(BoldFont(fontPixels));
    // Keys never take focus, so clicking one leaves the keyboard focus, and the cursor, in the
    // target edit.
    key->setFocusPolicy(Qt::NoFocus);
    SetComponentTag(key, tag);
    keys_.insert(name, key);
    return key;
}

void TFrmAlphaKeys::MakeTop() {
    // PTop holds two alternative strips: PBuffer, which receives the target edit, and PButt, the
    // command row. ShowTimeSetup shows one of them.
    PTop = Panel(this, QStringLiteral("PTop"), alTop, 3);
    PTop->setGeometry(0, 30, ClientWidth, 68);

    PBuffer = Panel(PTop, QStringLiteral("PBuffer"), alClient, 2);
    PBuffer->setFont(BoldFont(25));
    // A hidden marker edit. TakeAlignControl copies its left, top and height to position the
    // target edit inside PBuffer.
    JALON = new TQuorActiveEdit(PBuffer);
    JALON->setObjectName(QStringLiteral("JALON"));
    JALON->setGeometry(13, 13, 47, 36);
    JALON->setText(QStringLiteral("JALON"));
    JALON->hide();

    PButt = Panel(PTop, QStringLiteral("PButt"), alClient, 1);
    struct TCommand {
        const char *name, *caption;
        int tag, kind, modal;
        const char *hint;
    };
    // Filter, Grid and Sort run their own handlers, so KeyClick never reads their tags. The arrow
    // keys send navigation keys, and only Enter and Esc go through KeyClick.
    const TCommand commands[] = {
        {"BFiltru", "  &Filtru", 9, mkCustom, mrNone, ""},
        {"BGrila", "  &Grila", 8, mkCustom, mrNone, ""},
        {"BSort", "  &Sort", 8, mkCustom, mrNone, ""},
        {"BAdaug", "&Adaug", 0, mkAddMic, mrYes, "Adaugare#<Alt A>"},
        {"BEdit", "&Detalii", 0, mkDetalii, mrYesToAll, "Detalii#<Alt D>"},
        {"bleftX", "<", TagNavigation, mknPrev, mrNone, ""},
        {"bdownx", "V", TagNavigation, mkNextPag, mrNone, ""},
        {"bupx", "^", TagNavigation, mkPrevPag, mrNone, ""},
        {"BRightX", ">", TagNavigation, mknNext, mrNone, ""},
        {"benterx", "Enter", TagEnter, mkOK, mrNone, ""},
    };
    int left = 0;
    for (const TCommand &c : commands) {
        TQuorGlassButton *key = MakeKey(PButt, QString::fromLatin1(c.name), QString::fromLatin1(c.caption), c.tag,
                                        c.kind, c.modal, SmallKeyFont, 2);
        key->setToolTip(QString::fromLatin1(c.hint));
        // Each key starts 65 wide at the next left offset. The alignment then packs them left, and
        // LayoutSearchPad later resizes them.
        key->setGeometry(left, 0, CommandSize, 60);
        left += CommandSize;
        SetAlign(key, alLeft);
    }
    TQuorGlassButton *cancel =
        MakeKey(PButt, QStringLiteral("bCancel"), QStringLiteral("Esc"), TagEscape, mkCancel1, mrCancel, SmallKeyFont, 2);
    cancel->setGeometry(ClientWidth - CommandSize, 0, CommandSize, 60);
    SetAlign(cancel, alRight);

    connect(Key(QStringLiteral("BFiltru")), &TButtonControl::OnClick, this, [this] { DoFiltru(); });
    connect(Key(QStringLiteral("BGrila")), &TButtonControl::OnClick, this, [this] { DoGrila(); });
    connect(Key(QStringLiteral("BSort")), &TButtonControl::OnClick, this, [this] { DoSort(); });
    connect(Key(QStringLiteral("bleftX")), &TButtonControl::OnClick, this, [this] { SendKeyDown(VK_LEFT); });
    connect(Key(QStringLiteral("bdownx")), &TButtonControl::OnClick, this, [this] { SendKeyDown(VK_DOWN); });
    connect(Key(QStringLiteral("bupx")), &TButtonControl::OnClick, this, [this] { SendKeyDown(VK_UP); });
    connect(Key(QStringLiteral("BRightX")), &TButtonControl::OnClick, this, [this] { SendKeyDown(VK_RIGHT); });
    for (const char *name : {"benterx", "bCancel"}) {
        TQuorGlassButton *key = Key(QString::fromLatin1(name));
        connect(key, &TButtonControl::OnClick, this, [this, key] { KeyClick(key); });
    }
}

void TFrmAlphaKeys::MakeKeyboard() {
    PAlphaPad = new TQuorMovePanel(this);
    PAlphaPad->setObjectName(QStringLiteral("PAlphaPad"));
    PAlphaPad->SetBevelOuter(bvNone);
    PAlphaPad->SetParentColor(true);
    SetAlign(PAlphaPad, alClient);

    // An 80 x 63 panel that LayoutKeyboard places behind the backslash key's top-right area. It is
    // lowered below the keys so it never covers them.
    pFenta = Panel(PAlphaPad, QStringLiteral("pFenta"), alNone);
    pFenta->resize(80, 63);

    struct TKeyDef {
        const char *name, *caption;
        int tag, kind, modal;
    };
    // bTab shows "Shift". It and BCaps carry the escape tag, but neither is connected to KeyClick,
    // and their clicks go to ShiftClick and CapsClick.
    const TKeyDef defs[] = {
        {"Bdel", "Del", TagOwnHandler, mkDeleteMic, mrNone},
        {"bminus", "-", TagSymbol, mkCustom, mrNone},
        {"begal", "=", TagSymbol, mkCustom, mrNone},
        {"bbk", "Back", TagBack, mkFirst, mrNone},
        {"BCancelMic", "Esc", TagEscape, mkCancel1, mrCancel},
        {"bTab", "Shift", TagEscape, mkCustom, mrNone},
        {"bpps", "[", TagSymbol, mkCustom, mrNone},
        {"bppd", "]", TagSymbol, mkCustom, mrNone},
        {"benter", "    Enter", TagEnter, mkOK, mrNone},
        {"BCaps", "Caps", TagEscape, mkCustom, mrNone},
        {"bpv", ";", TagSymbol, mkCustom, mrNone},
        {"bap", "'", TagSymbol, mkCustom, mrNone},
        {"bbsl", "\\", TagSymbol, mkCustom, mrNone},
        {"bsl", "/", TagSymbol, mkCustom, mrNone},
        {"bvirg", ",", TagSymbol, mkCustom, mrNone},
        {"bpct", ".", TagSymbol, mkCustom, mrNone},
        {"bup", "^", TagNavigation, mkSagUp, mrNone},
        {"bins", "Ins", TagNavigation, mkCustom, mrNone},
        {"bpgup", "PgUp", TagNavigation, mkFirstPag, mrNone},
        {"bhome", "Home", TagNavigation, mkCustom, mrNone},
        {"bspace", "Space", TagSpace, mkCustom, mrNone},
        {"bleft", "<", TagNavigation, mkSagLeft, mrNone},
        {"bdown", "V", TagNavigation, mkSagDown, mrNone},
        {"bright", ">", TagNavigation, mkSagRight, mrNone},
        {"bpgdown", "PgDn", TagNavigation, mkLastPag, mrNone},
        {"bend", "End", TagNavigation, mkCustom, mrNone},
    };
    for (const TKeyDef &d : defs) {
        const QString caption = QString::fromLatin1(d.caption);
        const bool small = QStringList{"Caps", "Shift", "Ins", "Home", "End", "PgUp", "PgDn"}.contains(caption);
        // Face 9 is the default. Enter gets 17, and the arrow keys with pictures get 15 (up, down)
        // or 16 (left, right). PgUp and PgDn keep 9 despite their kinds, as do the custom Ins,
        // Home and End.
        int bulina = 9;
        if (qstrcmp(d.name, "benter") == 0)
            bulina = 17;
        else if (d.tag == TagNavigation && d.kind != mkCustom && qstrcmp(d.name, "bpgup") && qstrcmp(d.name, "bpgdown"))
            bulina = qstrcmp(d.name, "bup") == 0 || qstrcmp(d.name, "bdown") == 0 ? 15 : 16;
        MakeKey(PAlphaPad, QString::fromLatin1(d.name), caption, d.tag, d.kind, d.modal, small ? SmallKeyFont : KeyFont,
                bulina);
    }
    for (QChar c : QStringLiteral("1234567890"))
        MakeKey(PAlphaPad, QStringLiteral("b") + c, QString(c), TagSymbol, mkCustom, mrNone, KeyFont, 9);
    for (QChar c : QStringLiteral("qwertyuiopasdfghjklzxcvbnm"))
        MakeKey(PAlphaPad, QStringLiteral("b") + c, QString(c), TagLetter, mkCustom, mrNone, KeyFont, 9);

    // Every typing key on the keyboard goes to KeyClick. Navigation keys, Del, Caps and Shift are
    // skipped here because they get their own handlers below.
    for (TQuorGlassButton *key : std::as_const(keys_)) {
        if (key->parent() != PAlphaPad)
            continue;
        const int tag = ComponentTag(key);
        if (tag == TagNavigation)
            continue;
        if (key->objectName() == QLatin1String("Bdel") || key->objectName() == QLatin1String("BCaps") ||
            key->objectName() == QLatin1String("bTab"))
            continue;
        connect(key, &TButtonControl::OnClick, this, [this, key] { KeyClick(key); });
    }
    const std::pair<const char *, int> navigation[] = {
        {"bup", VK_UP},     {"bdown", VK_DOWN}, {"bleft", VK_LEFT},   {"bright", VK_RIGHT},  {"bins", VK_INSERT},
        {"bhome", VK_HOME}, {"bend", VK_END},   {"bpgup", VK_PRIOR}, {"bpgdown", VK_NEXT},
    };
    // The init-capture copies each binding's virtual key into its own lambda, so each navigation
    // key sends its own code.
    for (const auto &[name, vk] : navigation)
        connect(Key(QString::fromLatin1(name)), &TButtonControl::OnClick, this, [this, vk = vk] { SendKeyDown(vk); });
    connect(Key(QStringLiteral("Bdel")), &TButtonControl::OnClick, this, [this] { DelClick(); });
    connect(Key(QStringLiteral("BCaps")), &TButtonControl::OnClick, this, [this] { CapsClick(); });
    connect(Key(QStringLiteral("bTab")), &TButtonControl::OnClick, this, [this] { ShiftClick(); });
    // Lowered after every key exists so the keys are stacked above it.
    pFenta->lower();
}

// Hidden until a numeric face shows it. The digit keys carry tag 0, which KeyClick types as the
// caption's first character.
void TFrmAlphaKeys::MakeNumPad() {
    PNumPad = new TQuorMovePanel(this);
    PNumPad->setObjectName(QStringLiteral("PNumPad"));
    PNumPad->SetBevelOuter(bvNone);
    PNumPad->SetParentColor(true);
    SetAlign(PNumPad, alClient);
    PNumPad->hide();
    struct TKeyDef {
        const char *name, *caption;
        int tag, kind, modal;
    };
    const TKeyDef defs[] = {
        {"b7x", "7", 0, mkCustom, mrNone},
        {"b8x", "8", 0, mkCustom, mrNone},
        {"b9x", "9", 0, mkCustom, mrNone},
        {"bdelx", "Del", TagOwnHandler, mkDeleteMic, mrNone},
        {"b4x", "4", 0, mkCustom, mrNone},
        {"b5x", "5", 0, mkCustom, mrNone},
        {"b6x", "6", 0, mkCustom, mrNone},
        {"bcalcely", "Esc", TagEscape, mkCancel1, mrCancel},
        {"b1x", "1", 0, mkCustom, mrNone},
        {"b2x", "2", 0, mkCustom, mrNone},
        {"b3x", "3", 0, mkCustom, mrNone},
        {"bentery", "Enter", TagEnter, mkOK, mrOk},
        {"b0x", "0", 0, mkCustom, mrNone},
        {"bpctx", ",", 0, mkCustom, mrNone},
        {"bminusx", "-", 0, mkCustom, mrNone},
    };
    for (const TKeyDef &d : defs) {
        TQuorGlassButton *key = MakeKey(PNumPad, QString::fromLatin1(d.name), QString::fromLatin1(d.caption), d.tag,
                                        d.kind, d.modal, NumKeyFont, 9);
        // Del uses DelClick. Every other key, Enter and Esc included, goes through KeyClick.
        if (d.tag == TagOwnHandler)
            connect(key, &TButtonControl::OnClick, this, [this] { DelClick(); });
        else
            connect(key, &TButtonControl::OnClick, this, [this, key] { KeyClick(key); });
    }
}

// Date face: a date edit XD and a time edit XT on top, a calendar filling the middle, hour and
// minute steppers and Enter/Esc keys below. Which time controls are visible is set per opening in
// ShowTimeSetup.
void TFrmAlphaKeys::MakeDatePad() {
    PDatePick = Panel(this, QStringLiteral("PDatePick"), alClient, 3);
    PDatePick->hide();
    PDateTime = Panel(PDatePick, QStringLiteral("PDateTime"), alClient, 5);

    PEditDT = Panel(PDateTime, QStringLiteral("PEditDT"), alTop);
    PEditDT->resize(ClientWidth, 40);
    PPick = Panel(PEditDT, QStringLiteral("PPick"), alNone);
    PPick->setGeometry(0, 2, 330, 36);
    XD = new QDateEdit(PPick);
    XD->setObjectName(QStringLiteral("XD"));
    XD->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    XD->setFont(BoldFont(21));
    XD->setStyleSheet(QStringLiteral("QDateEdit { color: white; background: #7AA5AF; }"));
    XD->setGeometry(0, 0, 200, 36);
    XT = new QTimeEdit(PPick);
    XT->setObjectName(QStringLiteral("XT"));
    XT->setDisplayFormat(QStringLiteral("HH:mm"));
    XT->setFont(BoldFont(21));
    XT->setStyleSheet(QStringLiteral("QTimeEdit { color: white; background: #99B9C1; }"));
    XT->setGeometry(210, 0, 120, 36);

    Panel19 = Panel(PDateTime, QStringLiteral("Panel19"), alBottom);
    Panel19->resize(ClientWidth, 63);
    PBut = Panel(Panel19, QStringLiteral("PBut"), alNone);
    PBut->setGeometry(0, 2, 250, 60);
    TQuorGlassButton *ok = MakeKey(PBut, QStringLiteral("BOk"), QStringLiteral("Enter"), TagEnter, mkOK, mrNone, KeyFont, 2);
    ok->setGeometry(0, 0, 120, 58);
    TQuorGlassButton *esc =
        MakeKey(PBut, QStringLiteral("QuorGlassButton6"), QStringLiteral("Esc"), TagEscape, mkCancel1, mrCancel, KeyFont, 2);
    esc->setGeometry(130, 0, 120, 58);
    connect(ok, &TButtonControl::OnClick, this, [this, ok] { KeyClick(ok); });
    connect(esc, &TButtonControl::OnClick, this, [this, esc] { KeyClick(esc); });

    PTime = Panel(PDateTime, QStringLiteral("PTime"), alBottom);
    PTime->resize(ClientWidth, 45);
    POraMin = Panel(PTime, QStringLiteral("POraMin"), alNone);
    POraMin->setGeometry(0, 2, 2 * 230 + 20, 42);
    // Builds one stepper group: a 60-wide label, a left arrow at +60, a 70-wide value panel at
    // +104 and a right arrow at +178, 218 pixels in all. The second group starts at 240, inside
    // POraMin's 480.
    auto makeValue = [this](const QString &prefix, const QString &label, int left, TPanel *&value) {
        auto *caption = new QLabel(label, POraMin);
        caption->setFont(BoldFont(15));
        caption->setStyleSheet(QStringLiteral("color: white"));
        caption->setGeometry(left, 0, 60, 40);
        TQuorGlassButton *down = MakeKey(POraMin, QStringLiteral("BS") + prefix, QString(), 0, mkSagLeft, mrNone, KeyFont, 2);
        down->setGeometry(left + 60, 0, 40, 40);
        down->setToolTip(QStringLiteral("PageUp"));
        value = new TPanel(POraMin);
        value->setObjectName(QStringLiteral("P") + (prefix == QLatin1String("O") ? QStringLiteral("Orax") : QStringLiteral("Minx")));
        value->SetCaption(QStringLiteral("00"));
        value->SetColor(clWhite);
        value->setFont(BoldFont(21));
        value->setGeometry(left + 104, 0, 70, 40);
        // A mouse release on a value panel opens a numeric pad for typing the value (see
        // eventFilter).
        value->installEventFilter(this);
        TQuorGlassButton *up = MakeKey(POraMin, QStringLiteral("BC") + prefix, QString(), 0, mkSagRight, mrNone, KeyFont, 2);
        up->setGeometry(left + 178, 0, 40, 40);
        up->setToolTip(QStringLiteral("PageUp"));
        return std::make_pair(down, up);
    };
    // The value panel is assigned through the reference argument, so POrax and PMinx exist before
    // the stepper lambdas below can run.
    const auto [bso, bco] = makeValue(QStringLiteral("O"), QStringLiteral("Ora"), 0, POrax);
    const auto [bsm, bcm] = makeValue(QStringLiteral("M"), QStringLiteral("Minut"), 240, PMinx);
    // Hours step by one, and minutes snap to quarter hours (StepMinute).
    connect(bso, &TButtonControl::OnClick, this, [this] { StepHour(-1); });
    connect(bco, &TButtonControl::OnClick, this, [this] { StepHour(1); });
    connect(bsm, &TButtonControl::OnClick, this, [this] { StepMinute(-1); });
    connect(bcm, &TButtonControl::OnClick, this, [this] { StepMinute(1); });

    DatePad = new QCalendarWidget(PDateTime);
    DatePad->setObjectName(QStringLiteral("DatePad"));
    DatePad->setVerticalHeaderFormat(QCalendarWidget::ISOWeekNumbers);
    // Romanian day and month names, weeks starting on Monday, and ISO week numbers in the side
    // column.
    DatePad->setLocale(QLocale(QLocale::Romanian, QLocale::Romania));
    DatePad->setFirstDayOfWeek(Qt::Monday);
    DatePad->setFont(BoldFont(32));
    SetAlign(DatePad, alClient);

    // The picker and the calendar follow each other; the copy does not echo back.
    connect(XD, &QDateEdit::dateChanged, this, [this](QDate date) {
        // While one side is being set from the other, SkipCalendar stops the change coming back
        // around. PrepareDates sets the same flag for its own updates.
        if (SkipCalendar)
            return;
        SkipCalendar = true;
        DatePad->setSelectedDate(date);
        SkipCalendar = false;
    });
    connect(DatePad, &QCalendarWidget::clicked, this, [this](QDate date) {
        if (SkipCalendar)
            return;
        SkipCalendar = true;
        XD->setDate(date);
        SkipCalendar = false;
    });
    // Activating a date (double click or Enter on the calendar) confirms it as if Enter were
    // pressed.
    connect(DatePad, &QCalendarWidget::activated, this, [this] { Key(QStringLiteral("BOk"))->Click(); });
    // Enter inside either edit is redirected to BOk by eventFilter.
    XD->installEventFilter(this);
    XT->installEventFilter(this);
}

// ---------------------------------------------------------------- opening

int TFrmAlphaKeys::Execute(const QString &Titlu, bool Parola, bool Numeric, QWidget *aAlignControl,
                           QWidget *aFilterControl, QString &aDataText, TQuorForm *aForm, const QString &aMask) {
    // The caller asks for the search window by passing the PadSearchText marker as the text.
    // Otherwise Numeric picks the numeric or the keyboard slot.
    const bool search = aDataText == PadSearchText;
    TFrmAlphaKeys *pad = Window(search ? SlotSearch : Numeric ? SlotNum : SlotAlpha);
    // A slot's window is modal and shared: while it is open, a second request returns mrNone and
    // changes nothing.
    if (pad->isVisible())
        return mrNone;

    std::unique_ptr<TPadBuffer> buffer;
    QWidget *target = aAlignControl;
    // Without a target, a hidden edit stands in for one. It starts with the caller's text and
    // mask, and the unique_ptr deletes it when Execute returns.
    if (!target) {
        buffer = std::make_unique<TPadBuffer>(MainForm());
        buffer->setObjectName(QStringLiteral("AlphaKeysBuffer"));
        buffer->hide();
        buffer->isAlphaKeyEditor = true;
        // Placed at the filter control's screen origin only so that PlacePad and Centrat can read
        // a position from it. Unmoved, it stays at 0,0.
        if (aFilterControl)
            buffer->move(aFilterControl->mapToGlobal(QPoint(0, 0)));
        buffer->SetColor(PadMarkColor);
        buffer->SetEditMask(aMask);
        buffer->setText(aDataText);
        if (Parola)
            buffer->SetPasswordChar(QLatin1Char('*'));
        target = buffer.get();
        // With the filter installed, Enter typed into the buffer goes through KeyClick(benter)
        // rather than the edit's own handling.
        buffer->installEventFilter(pad);
    }
    const bool wasTouch = ProgramSwitches().TouchScreenMode;
    // The destructor restores TouchScreenMode on every return path, including an exception out of
    // ShowModal.
    struct TRestore {
        bool value;
        ~TRestore() { ProgramSwitches().TouchScreenMode = value; }
    } restore{wasTouch};

    pad->Centrat = buffer && buffer->x() + buffer->y() == 0;
    pad->Clona = bool(buffer);
    pad->SearchStyle = search;
    pad->SetCaption(Titlu);
    pad->PasswordStyle = Parola;
    pad->DBStyle = false;
    pad->AlignControl = target;
    pad->FilterControl = aFilterControl;
    pad->DataSource = nullptr;
    pad->DataField.clear();
    pad->CazCuloare = 0;
    pad->ClientForm = aForm;
    // The stored size and place are read again at every opening.
    pad->HasBeenShown = false;

    // CloseSetup must come before the function returns. It reparents the buffer back to the main
    // form before the unique_ptr deletes it, and it clears the output pointers that still refer to
    // it.
    const int result = pad->ShowModal();
    pad->CloseSetup();
    // The caller's text changes only on OK. A cancelled pad leaves aDataText as it was.
    if (buffer && result == mrOk)
        aDataText = buffer->text();
    // The form that owns the target edit has its background move switched off after every opening.
    if (auto *owner = qobject_cast<TQuorForm *>(aAlignControl ? aAlignControl->window() : nullptr))
        owner->SetBackgroundMoveEnabled(false);
    return result;
}

int TFrmDBAlphaKeys::ExecuteDB(bool Parola, int aCazCuloare, QWidget *aAlignControl, QWidget *aFilterControl,
                               TDataSource *aDataSource, const QString &aDataField, QString &aDataText, TQuorForm *aForm,
                               bool CereOra, const QString &Capt) {
    const bool wasTouch = ProgramSwitches().TouchScreenMode;
    struct TRestore {
        bool value;
        ~TRestore() { ProgramSwitches().TouchScreenMode = value; }
    } restore{wasTouch};

    QWidget *target = aAlignControl;
    std::unique_ptr<TPadBuffer> buffer;
    TField *field = nullptr;
    int slot = SlotDBAlpha;
    int face = 0;
    // A dataset that is missing or not in edit, insert or set-key state gets no pad at all, so
    // dataSet is non-null from here on.
    if (aDataSource) {
        TDataSet *dataSet = aDataSource->DataSet();
        const TDataSetState state = dataSet ? dataSet->State() : TDataSetState::dsInactive;
        if (state != TDataSetState::dsEdit && state != TDataSetState::dsInsert && state != TDataSetState::dsSetKey)
            return mrNone;
        // The field's type picks the window. Integer, float and BCD types get the numeric pad, and
        // date, date-time and timestamp types get the date picker. Any other type keeps the
        // keyboard slot with face 0.
        field = dataSet->FieldByName(aDataField);
        switch (field->DataType()) {
        case TFieldType::ftInteger:
        case TFieldType::ftFloat:
        case TFieldType::ftBCD:
        case TFieldType::ftFMTBcd: slot = SlotDBNum, face = PadNumericTag; break;
        case TFieldType::ftDate:
        case TFieldType::ftDateTime:
        case TFieldType::ftTimeStamp: slot = SlotDBDate, face = PadDateTag; break;
        default: break;
        }
    }
    TFrmAlphaKeys *pad = Window(slot);
    if (pad->isVisible())
        return mrNone;
    // Only a data-aware grid cell editor or active edit is replaced, matched by class name. The
    // buffer takes the field's text (empty for null) and its MonthYearReadOnly flag, which
    // PrepareDates and ValidateWorkingMonth read.
    if (field && target &&
        (target->inherits("TQuorDBGridInplaceEdit") || target->inherits("TQuorDBActiveEdit"))) {
        buffer = std::make_unique<TPadBuffer>(MainForm());
        buffer->setObjectName(QStringLiteral("AlphaKeysBuffer"));
        buffer->hide();
        buffer->isAlphaKeyEditor = true;
        buffer->SetColor(PadMarkColor);
        buffer->setText(field->IsNull() ? QString() : field->Text());
        buffer->setProperty("MonthYearReadOnly", target->property("MonthYearReadOnly").toBool());
        if (Parola)
            buffer->SetPasswordChar(QLatin1Char('*'));
        buffer->installEventFilter(pad);
        target = buffer.get();
    }
    // The face is set on every opening because the data-aware windows are created untagged, and
    // the same window can serve fields of different types.
    SetComponentTag(pad, face);

    // Caption order: the given caption, then the target's tool tip (only when no buffer stands in
    // for it), then the field name.
    QString caption = Capt;
    if (caption.isEmpty() && target && !buffer)
        caption = target->toolTip();
    if (caption.isEmpty())
        caption = aDataField;
    pad->SetCaption(caption);
    pad->DBStyle = true;
    pad->Clona = bool(buffer);
    pad->Centrat = false;
    // Passing a filter control is what selects search style here. Add and Detail are enabled only
    // then, and only when the text contains 'A' or 'D'.
    pad->SearchStyle = aFilterControl != nullptr;
    pad->Key(QStringLiteral("BAdaug"))->setEnabled(pad->SearchStyle && aDataText.contains(QLatin1Char('A')));
    pad->Key(QStringLiteral("BEdit"))->setEnabled(pad->SearchStyle && aDataText.contains(QLatin1Char('D')));
    pad->PasswordStyle = Parola;
    pad->AlignControl = target;
    pad->FilterControl = aFilterControl;
    pad->DataSource = aDataSource;
    pad->DataField = aDataField;
    pad->CazCuloare = aCazCuloare;
    pad->ClientForm = aForm;
    pad->TimeVisible = CereOra;
    // The original colours are saved before marking. CazCuloare 0 marks the target, 1 marks the
    // filter control, and any other value, such as the -1 from InstallAlphaKeys, marks neither.
    if (pad->SearchStyle) {
        pad->OldAlignColor = ControlColor(target);
        pad->OldFilterColor = ControlColor(aFilterControl);
        if (aCazCuloare == 0)
            SetControlColor(target, PadMarkColor);
        else if (aCazCuloare == 1)
            SetControlColor(aFilterControl, PadMarkColor);
    }
    pad->HasBeenShown = false;

    const int result = pad->ShowModal();
    pad->CloseSetup();
    if (buffer && result == mrOk) {
        // The buffer stands for a data-aware edit: its text is the field's.
        if (face != PadDateTag && field && buffer->text() != field->Text())
            field->SetText(buffer->text());
        // Read back from the field, so the caller and the editor get the field's own formatting of
        // the text.
        aDataText = field ? field->Text() : buffer->text();
        // The editor the buffer stood in for shows the new text (its owner may read it back).
        if (auto *editor = qobject_cast<QLineEdit *>(aAlignControl))
            editor->setText(aDataText);
    }
    // Restores the colours on the caller's controls, not on the buffer that stood in for the
    // target.
    if (pad->SearchStyle) {
        SetControlColor(aFilterControl, pad->OldFilterColor);
        SetControlColor(aAlignControl, pad->OldAlignColor);
    }
    if (auto *owner = qobject_cast<TQuorForm *>(aAlignControl ? aAlignControl->window() : nullptr))
        owner->SetBackgroundMoveEnabled(false);
    return result;
}

void TFrmAlphaKeys::DoShow() {
    // Runs after the base show, so the per-face size and place set by ShowTimeSetup override
    // whatever the base restored.
    TQuorKeptForm::DoShow();
    ShowTimeSetup();
}

void TFrmAlphaKeys::ShowTimeSetup() {
    // All three mode panels start hidden, and each branch below shows the one it needs.
    PDatePick->hide();
    PBuffer->hide();
    PButt->hide();
    // Any nonzero CazCuloare, -1 included, starts the typing on the filter control when there is
    // one.
    const bool secondaryActive = CazCuloare != 0;
    if (DBStyle && SearchStyle) {
        OutPutControlPrim = AlignControl;
        OutPutControlSec = FilterControl;
        OutPutControl = secondaryActive && FilterControl ? FilterControl : AlignControl;
        PButt->show();
    } else if (DBStyle) {
        OutPutControl = AlignControl;
        if (Face() == PadDateTag)
            PrepareDates();
        else
            PBuffer->show();
    } else if (SearchStyle) {
        // A non-data search opening retags the window with the search face, overriding the numeric
        // tag it was created with.
        SetComponentTag(this, PadSearchTag);
        OutPutControlPrim = AlignControl;
        OutPutControlSec = nullptr;
        OutPutControl = secondaryActive && FilterControl ? FilterControl : AlignControl;
        PButt->show();
    } else {
        OutPutControl = secondaryActive && FilterControl ? FilterControl : AlignControl;
        OutPutControlPrim = AlignControl;
        OutPutControlSec = FilterControl;
        PBuffer->show();
    }
    TQuorGlassButton *cancelMic = Key(QStringLiteral("BCancelMic"));
    // The small Esc key on the keyboard is meant for when the buffer strip, and the Esc key beside
    // it, is hidden. The keyboard face below recomputes this from the command row instead.
    cancelMic->setVisible(PBuffer->isHidden());

    const QMargins frame = contentsMargins();
    switch (Face()) {
    case PadNumericTag:
        // A window wider than 500 is narrowed to 350 about its centre: width 767 moves right by
        // (767-350)/2 = 208.
        if (width() > 500) {
            move(x() + (width() - 350) / 2, y());
            resize(350, height());
        }
        PAlphaPad->hide();
        PNumPad->show();
        PTop->show();
        // The numeric face then keeps width at 0.7 of the height, rounded half to even. A height
        // of 700 gives a width of 490.
        if (const int w = RoundEven(height() * 0.7); w != width())
            resize(w, height());
        break;
    case PadDateTag:
        PAlphaPad->hide();
        PNumPad->hide();
        PTop->hide();
        PDatePick->show();
        // The hour and minute steppers appear only in touch mode with time requested. XT shows
        // whenever time is requested but can be edited only outside touch mode.
        PTime->setVisible(ProgramSwitches().TouchScreenMode && TimeVisible);
        XT->setVisible(TimeVisible);
        XT->setEnabled(!ProgramSwitches().TouchScreenMode && TimeVisible);
        break;
    case PadSearchTag: {
        // Six command keys wide and one command row high (the keys keep their 60 pixels: the
        // row's panel filling a tall window would stretch them and the width with them).
        const int w = SearchKeyHeight * 6 + 20 + frame.left() + frame.right();
        // The title bar height counts only when the bar exists and is not hidden.
        const int title = TitleBar() && !TitleBar()->isHidden() ? TitleBar()->height() : 0;
        const int h = title + SearchRowHeight + frame.top() + frame.bottom();
        if (w != width() || h != height())
            resize(w, h);
        for (const char *name : {"BFiltru", "BGrila", "BSort", "BAdaug", "BEdit"})
            Key(QString::fromLatin1(name))->hide();
        PDatePick->hide();
        PAlphaPad->hide();
        PNumPad->hide();
        PTop->show();
        SetAlign(PTop, alClient);
        break;
    }
    default:
        // The keyboard face keeps height at width / 2.3, rounded half to even: a width of 790
        // gives 343.
        if (const int h = RoundEven(width() / 2.3); h != height())
            resize(width(), h);
        PTop->show();
        PAlphaPad->show();
        PNumPad->hide();
        cancelMic->setVisible(PButt->isHidden());
        break;
    }
    // The search face stretches PTop over the whole client area. Every other face puts it back on
    // top, since a window's face can change between openings.
    if (Face() != PadSearchTag && AlignOf(PTop) != alTop)
        SetAlign(PTop, alTop);
    RealignChildren(this);

    PlacePad();
    LastW = LastH = -1;  // the face may have changed: lay the keys out again
    LayoutKeys();
    // Runs after layout so that PBuffer already has its final width when the target edit is sized
    // into it.
    TakeAlignControl();

    // The window may not be visible yet while DoShow runs, so the panel's own hidden flag is
    // checked as well.
    if (PBuffer->isVisible() || !PBuffer->isHidden()) {
        if (auto *edit = qobject_cast<QLineEdit *>(AlignControl.data())) {
            edit->setFocus(Qt::OtherFocusReason);
            // On the numeric pad all the text is selected, so the first digit replaces the old
            // value. Elsewhere the cursor goes to the end, so typing appends.
            if (Face() == PadNumericTag)
                edit->selectAll();
            else
                edit->setCursorPosition(edit->text().size());
        }
    }
}

// Three placements, in this order of preference. With a client form, the pad goes 5 pixels under
// it. With a target edit not at its parent's 0,0, the pad goes at the edit's screen position.
// Otherwise it is centred on the screen. Centred placement skips the horizontal clamp.
void TFrmAlphaKeys::PlacePad() {
    const QRect screen = ScreenRect();
    QRect pad = frameGeometry();
    pad.moveTo(x(), y());
    bool clamp = true;
    if (ClientForm) {
        QWidget *client = ClientForm;
        pad.moveTop(client->y() + client->height() + 5);
        // The pad may not extend past the main form's bottom edge, so it is pulled up until its
        // bottom meets it.
        if (QWidget *main = MainForm(); main && pad.bottom() > main->y() + main->height())
            pad.moveTop(main->y() + main->height() - pad.height());
        // If the pad now overlaps the client form, the client moves up to sit just above the pad.
        // If that pushes it off the top, it is moved to 0 and shortened to the pad's top. Example:
        // a client at 100 with height 600 and a pad of height 300 moved up to 500 give a client at
        // 0, 500 high.
        if (pad.top() < client->y() + client->height()) {
            client->move(client->x(), pad.top() - client->height());
            if (client->y() < screen.top()) {
                client->move(client->x(), 0);
                client->resize(client->width(), pad.top());
            }
        }
        pad.moveLeft(client->x() + (client->width() - pad.width()) / 2);
    } else if (AlignControl && AlignControl->x() + AlignControl->y() != 0) {
        const QPoint origin = AlignControl->mapToGlobal(QPoint(0, 0));
        pad.moveTop(origin.y());
        // If the pad would run off the bottom, it flips above the filter control (or the edit). If
        // that in turn runs off the top, it goes back under the edit.
        if (pad.top() + pad.height() > screen.height()) {
            QWidget *above = FilterControl ? FilterControl.data() : AlignControl.data();
            pad.moveTop(above->mapToGlobal(QPoint(0, 0)).y() - pad.height());
            if (pad.top() < 0)
                pad.moveTop(origin.y());
        }
        pad.moveLeft(origin.x() + (AlignControl->width() - pad.width()) / 2);
    } else {
        pad.moveTo((screen.width() - pad.width()) / 2, (screen.height() - pad.height()) / 2);
        clamp = false;
    }
    if (clamp) {
        if (pad.left() < 0)
            pad.moveLeft(0);
        if (pad.left() + pad.width() > screen.width())
            pad.moveLeft(screen.width() - pad.width());
    }
    // Centrat overrides any horizontal placement. A pad still running past the bottom is centred
    // vertically.
    if (Centrat)
        pad.moveLeft((screen.width() - pad.width()) / 2);
    if (pad.top() + pad.height() > screen.height())
        pad.moveTop((screen.height() - pad.height()) / 2);
    move(pad.topLeft());
}

void TFrmAlphaKeys::TakeAlignControl() {
    // Search and date faces type into the caller's controls where they are, so nothing is moved.
    if (!AlignControl || SearchStyle || Face() == PadDateTag)
        return;
    QWidget *target = AlignControl;
    // Everything the move changes is saved first (font, parent, geometry, anchors, visibility) for
    // ReturnAlignControl to undo.
    OldFont = target->font();
    // Only edit-like controls are enlarged to 19 points. Other controls keep their font but are
    // still moved.
    if (IsEditClass(target)) {
        QFont large = target->font();
        large.setPointSize(19);
        target->setFont(large);
    }
    OldParent = target->parentWidget();
    OldSize = target->geometry();
    OldAnchors = int(AnchorsOf(target));
    OldVisible = !target->isHidden();
    // Anchors are cleared before reparenting and set on all four sides afterwards, so the edit
    // stretches with PBuffer instead of keeping its old layout rules.
    SetAnchors(target, {});
    target->setParent(PBuffer);
    // Placed at JALON's left, top and height, 40 pixels narrower than the buffer panel.
    target->setGeometry(JALON->x(), JALON->y(), PBuffer->width() - 40, JALON->height());
    TraceMsg(QString(), QStringLiteral("PBuffer.Height ") + QString::number(PBuffer->height()));
    TraceMsg(QString(), QStringLiteral("AlignControl.Height ") + QString::number(target->height()));
    SetAnchors(target, akLeft | akTop | akRight | akBottom);
    target->show();
}

void TFrmAlphaKeys::ReturnAlignControl() {
    // Returns at once when the edit is already back in its old parent, so calling this a second
    // time changes nothing.
    if (!AlignControl || SearchStyle || Face() == PadDateTag || AlignControl->parentWidget() == OldParent)
        return;
    QWidget *target = AlignControl;
    target->setParent(OldParent);
    SetAnchors(target, TAnchors::fromInt(OldAnchors));
    target->setGeometry(OldSize);
    target->setFont(OldFont);
    target->setVisible(!Clona && OldVisible);
}

void TFrmAlphaKeys::CloseSetup() {
    // The edit is returned before the output pointers are cleared, and before Execute deletes any
    // buffer.
    ReturnAlignControl();
    DataSource = nullptr;
    OutPutControl = nullptr;
    OutPutControlPrim = nullptr;
    OutPutControlSec = nullptr;
}

void TFrmAlphaKeys::PrepareDates() {
    // The range runs from year 100 to 1000 days from today, and the date edit gets the same upper
    // limit.
    DatePad->setMinimumDate(QDate(100, 1, 1));
    DatePad->setMaximumDate(QDate::currentDate().addDays(1000));
    XD->setMaximumDate(QDate::currentDate().addDays(1000));
    const bool monthOnly = AlignControl && AlignControl->property("MonthYearReadOnly").toBool();
    // Without a working period (month outside 1 to 12) the calendar keeps its whole range.
    if (monthOnly && WorkingMonth >= 1 && WorkingMonth <= 12 && WorkingYear > 0) {
        // first.addMonths(1).addDays(-1) is the working month's last day, 28 to 31, so both the
        // calendar and the edit are limited to that month.
        const QDate first(WorkingYear, WorkingMonth, 1);
        DatePad->setDateRange(first, first.addMonths(1).addDays(-1));
        XD->setDateRange(first, first.addMonths(1).addDays(-1));
    }
    DatePad->setFont(ProgramSwitches().TouchScreenMode ? BoldFont(32) : font());
    TField *field = nullptr;
    if (DataSource && DataSource->DataSet())
        field = DataSource->DataSet()->FindField(DataField);
    // Keeps the date edit and the calendar from copying each other while both are being set here.
    SkipCalendar = true;
    // A missing or null field starts at 00:00 on today, if today is within range. With time
    // requested, the edits show today and the current time.
    if (!field || field->IsNull()) {
        SetOra(0);
        SetMinut(0);
        const QDate today = QDate::currentDate();
        if (today >= DatePad->minimumDate() && today <= DatePad->maximumDate())
            DatePad->setSelectedDate(today);
        if (TimeVisible) {
            XD->setDate(today);
            XT->setTime(QTime::currentTime());
        }
    } else {
        const QDateTime value = field->AsDateTime();
        DatePad->setSelectedDate(value.date());
        XD->setDate(DatePad->selectedDate());
        if (TimeVisible) {
            // Rounds the time to the nearest minute, half to even. 14:29:30 is 869.5 minutes,
            // which becomes 870, so hour 14 and minute 30.
            const int minutes = RoundEven(value.time().msecsSinceStartOfDay() / 60000.0);
            SetOra(minutes / 60);
            SetMinut(minutes % 60);
            XT->setTime(value.time());
        }
    }
    // Opens the calendar on the month of the selected date.
    DatePad->setCurrentPage(DatePad->selectedDate().year(), DatePad->selectedDate().month());
    SkipCalendar = false;
}

// ---------------------------------------------------------------- layout

void TFrmAlphaKeys::resizeEvent(QResizeEvent *event) {
    TQuorTitleForm::resizeEvent(event);
    // Resizes before the window is visible are ignored, since ShowTimeSetup lays the keys out
    // itself once it has sized the window.
    if (isVisible())
        LayoutKeys();
}

// Column and row count from 1. With Gap 3, x0 10 and w 40, column 1 starts at 13 and column 2 at
// 56, one key plus one gap apart. Row r starts at r*3 + (r-1)*h.
void TFrmAlphaKeys::PlaceKey(TQuorGlassButton *key, int &column, int row, int x0, int w, int h) {
    key->setGeometry(column * Gap + x0 + (column - 1) * w, row * Gap + (row - 1) * h, w, h);
    ++column;
}

void TFrmAlphaKeys::LayoutKeys() {
    RealignChildren(this);
    switch (Face()) {
    case PadDateTag: LayoutDatePad(); break;
    case PadNumericTag: LayoutNumPad(); break;
    case PadSearchTag: LayoutSearchPad(); break;
    default:
        // Only the keyboard face skips the work when PAlphaPad's size has not changed. The last
        // size is recorded for every face, so ShowTimeSetup resets it to -1 to force a pass.
        if (PAlphaPad->width() == LastW && PAlphaPad->height() == LastH)
            return;
        LayoutKeyboard();
        break;
    }
    LastW = PAlphaPad->width();
    LastH = PAlphaPad->height();
}

void TFrmAlphaKeys::LayoutDatePad() {
    RealignChildren(PDatePick);
    RealignChildren(PDateTime);
    // The three fixed-width rows are centred across their parents after alignment has sized the
    // parents.
    for (TPanel *panel : {PBut, PPick, POraMin})
        panel->move((panel->parentWidget()->width() - panel->width()) / 2, panel->y());
}

void TFrmAlphaKeys::LayoutNumPad() {
    RealignChildren(PNumPad);
    // Four columns across the pad after 32 pixels of gaps and left offset. A width of 332 gives
    // keys 75 wide.
    const int w = (PNumPad->width() - 32) / 4;
    const int h = (PNumPad->height() - 22) / 4;
    const QStringList rows[] = {{"b7x", "b8x", "b9x", "bdelx"},
                                {"b4x", "b5x", "b6x", "bcalcely"},
                                {"b1x", "b2x", "b3x", "bentery"},
                                {"b0x", "bpctx", "bminusx"}};
    for (int row = 1; row <= 4; ++row) {
        int column = 1;
        for (const QString &name : rows[row - 1])
            PlaceKey(Key(name), column, row, 10, w, h);
    }
    TQuorGlassButton *enter = Key(QStringLiteral("bentery"));
    // Enter covers rows 3 and 4, which is why row 4 has only three keys.
    enter->resize(enter->width(), 2 * h + Gap);
}

void TFrmAlphaKeys::LayoutSearchPad() {
    RealignChildren(PTop);
    // Six command keys share the row after 20 pixels. The other five command keys were hidden in
    // ShowTimeSetup.
    const int w = (PButt->width() - 20) / 6;
    for (const char *name : {"bleftX", "BRightX", "bdownx", "bupx", "benterx", "bCancel"}) {
        TQuorGlassButton *key = Key(QString::fromLatin1(name));
        key->resize(w, key->height());
    }
    RealignChildren(PButt);
}

void TFrmAlphaKeys::LayoutKeyboard() {
    RealignChildren(PAlphaPad);
    // Row 1 holds fifteen keys, so w divides the width left after margins and gaps by 15: a width
    // of 740 gives 45.
    const int w = (PAlphaPad->width() - 65) / 15;
    const int h = (PAlphaPad->height() - 25) / 5;
    auto k = [this](const char *name) { return Key(QString::fromLatin1(name)); };
    auto placeRow = [&](int row, int x0, const QStringList &names) {
        int column = 1;
        for (const QString &name : names)
            PlaceKey(Key(name), column, row, x0, w, h);
    };
    placeRow(1, 10, {"Bdel", "b1", "b2", "b3", "b4", "b5", "b6", "b7", "b8", "b9", "b0", "bminus", "begal", "bbk", "BCancelMic"});
    // Each lower row starts a quarter key plus one gap right of the row above. The Shift and Caps
    // keys stretch from Del's left edge to fill the gap this leaves.
    placeRow(2, k("b1")->x() + w / 4 + Gap,
             {"bq", "bw", "be", "br", "bt", "by", "bu", "bi", "bo", "bp", "bpps", "bppd", "benter"});
    k("bTab")->setGeometry(k("Bdel")->x(), k("bq")->y(), k("bq")->x() - Gap - k("Bdel")->x(), h);
    TQuorGlassButton *enter = k("benter");
    // Enter starts in row 2, reaches the right edge of the Esc key above it, and is two rows plus
    // a gap high.
    enter->setGeometry(enter->x(), enter->y(), k("BCancelMic")->x() + k("BCancelMic")->width() - enter->x(), 2 * h + Gap);
    placeRow(3, k("bq")->x() + w / 4 + Gap, {"ba", "bs", "bd", "bf", "bg", "bh", "bj", "bk", "bl", "bpv", "bap", "bbsl"});
    k("BCaps")->setGeometry(k("Bdel")->x(), k("ba")->y(), k("ba")->x() - Gap - k("Bdel")->x(), h);
    pFenta->move(k("bbsl")->x() + k("bbsl")->width() + Gap - pFenta->width(), k("bbsl")->y() - Gap);
    // Row 4 starts three quarters of a key left of row 3 and runs to Home, which is stretched to
    // Enter's right edge.
    placeRow(4, k("ba")->x() + w / 4 - w,
             {"bsl", "bz", "bx", "bc", "bv", "bb", "bn", "bm", "bvirg", "bpct", "bup", "bins", "bpgup", "bhome"});
    TQuorGlassButton *home = k("bhome");
    home->resize(enter->x() + enter->width() - home->x(), h);
    // Row 5 uses PlaceKey's formula for row 5. Each navigation key sits under the named row-4 key,
    // and Space spans from z to the comma key.
    const int row5 = 5 * Gap + 4 * h;
    const std::pair<const char *, const char *> under[] = {
        {"bleft", "bpct"}, {"bdown", "bup"}, {"bright", "bins"}, {"bpgdown", "bpgup"}, {"bend", "bhome"}};
    for (const auto &[name, reference] : under)
        k(name)->setGeometry(k(reference)->x(), row5, w, h);
    k("bspace")->setGeometry(k("bz")->x(), row5, k("bvirg")->x() + w - k("bz")->x(), h);
    TQuorGlassButton *cancel = k("bCancel");
    // The command-row Esc key lines up with the keyboard's small Esc key, keeping its own top and
    // height.
    cancel->setGeometry(k("BCancelMic")->x(), cancel->y(), w, cancel->height());
}

// ---------------------------------------------------------------- keys

void TFrmAlphaKeys::SendChar(QWidget *control, QChar c) {
    // Backspace, Enter, Esc and Space become their named Qt keys.
    switch (c.unicode()) {
    case 8: SendKey(control, Qt::Key_Backspace, QString(c)); break;
    case 13: SendKey(control, Qt::Key_Return, QString(c)); break;
    case 27: SendKey(control, Qt::Key_Escape, QString(c)); break;
    case 32: SendKey(control, Qt::Key_Space, QString(c)); break;
    default: {
        // Other characters use their upper-case code as the key when it is ASCII, since Qt's
        // letter keys use upper-case codes: 'a' sends Key_A with text "a". Anything else sends
        // Key_unknown carrying the character as text.
        const QChar upper = c.toUpper();
        const int key = upper.unicode() < 0x80 ? upper.unicode() : int(Qt::Key_unknown);
        SendKey(control, key, QString(c));
        break;
    }
    }
}

void TFrmAlphaKeys::KeyClick(TQuorGlassButton *key) {
    const int tag = ComponentTag(key);
    QChar c;
    switch (tag) {
    case 0:
    case TagLetter:
    case TagSymbol: {
        // A caption "&&" types '&', and a longer caption types only its first character.
        const QString caption = CaptionText(key->Caption());
        if (caption.isEmpty())
            return;  // a key without a caption types nothing
        c = caption[0];
        break;
    }
    case TagEnter: c = QChar(13); break;
    case TagSpace: c = QChar(32); break;
    case TagEscape: c = QChar(27); break;
    case TagBack: c = QChar(8); break;
    default: return;
    }

    // In search style, Enter on the primary control closes with OK. Enter on the secondary control
    // is typed there and DoEnterKey runs, with the pad kept open. Esc closes without typing
    // anything.
    if (SearchStyle) {
        if (tag == TagEnter) {
            if (OutPutControl == OutPutControlPrim) {
                SetModalResult(mrOk);
            } else {
                SendChar(OutPutControl, c);
                DoEnterKey();
                SetModalResult(mrNone);
            }
        } else if (tag == TagEscape) {
            SetModalResult(mrCancel);
        } else {
            SendChar(OutPutControl, c);
        }
    } else if (tag == TagEnter) {
        SetModalResult(mrOk);
        // The field is looked up only for a data-aware pad. A date field takes the picker's
        // date-time only when the working-month check passes.
        TField *field = DBStyle && DataSource && DataSource->DataSet() ? DataSource->DataSet()->FindField(DataField) : nullptr;
        const bool dateField = field && (field->DataType() == TFieldType::ftDate ||
                                         field->DataType() == TFieldType::ftDateTime ||
                                         field->DataType() == TFieldType::ftTimeStamp);
        if (dateField && ValidateWorkingMonth())
            field->SetAsDateTime(PadDateTime());
    } else {
        // A data-aware dataset is put into edit state before the key is typed into the control
        // bound to it.
        if (TDataSet *dataSet = DBStyle && DataSource ? DataSource->DataSet() : nullptr;
            dataSet && dataSet->State() != TDataSetState::dsEdit && dataSet->State() != TDataSetState::dsInsert)
            dataSet->Edit();
        if (AlignControl)
            SendChar(AlignControl, c);
        // Esc is typed into the target first and then closes the pad as cancelled.
        if (tag == TagEscape)
            SetModalResult(mrCancel);
    }

    // Shift lasts for one key. Starting with Caps off, Shift turns on the shifted captions and
    // sets CapsOn, and the next key's CapsClick turns them back off.
    if (ShiftOn) {
        if (CapsOn)
            CapsClick();
        ShiftOn = false;
    }
}

QDateTime TFrmAlphaKeys::PadDateTime() const {
    // Without time the value is midnight of the selected day. With the touch steppers shown, hours
    // and minutes are added as seconds, so hour 24 rolls over to the next day's midnight.
    if (!TimeVisible)
        return QDateTime(DatePad->selectedDate(), QTime(0, 0));
    if (!PTime->isHidden())
        return QDateTime(DatePad->selectedDate(), QTime(0, 0)).addSecs(qint64(Ora) * 3600 + qint64(Minut) * 60);
    // Outside touch mode the value comes from the date and time edits, not from the calendar.
    return QDateTime(XD->date(), XT->time());
}

bool TFrmAlphaKeys::ValidateWorkingMonth() {
    // The check applies only to targets flagged MonthYearReadOnly.
    if (!AlignControl || !AlignControl->property("MonthYearReadOnly").toBool())
        return true;
    if (WorkingMonth < 1 || WorkingMonth > 12)
        return true;  // no working period: nothing to hold the date to
    const QDate date = DatePad->selectedDate();
    // Compared as months counted from year 0, so the year and month must both match the working
    // period.
    if (date.year() * 12 + date.month() == WorkingYear * 12 + WorkingMonth)
        return true;
    const QString text = TextOf(MLCtrl32, &TMLCtrl32::mlNuPotiSetaODataCeNuApartineLuniiDeLucru);
    QuorMessageDlg(text, QString(), mtError, 0, mbOK, mbOK);
    return false;
}

void TFrmAlphaKeys::SendKeyDown(int virtualKey) {
    // Keys go to OutPutControl, which can be the filter control, while typed characters in
    // non-search mode go to AlignControl.
    if (OutPutControl)
        SendKey(OutPutControl, VirtualToQtKey(virtualKey), QString());
}

void TFrmAlphaKeys::DelClick() {
    // Selecting the whole text first makes Delete clear the field rather than remove one
    // character.
    if (AlignControl) {
        if (QLineEdit *edit = LineEditOf(AlignControl))
            edit->selectAll();
    }
    SendKeyDown(VK_DELETE);
}

void TFrmAlphaKeys::CapsClick() {
    // Letter captions take the case opposite to the current CapsOn. Symbol captions swap with
    // their shift partner on every call, whether Shift or Caps triggered it.
    for (TQuorGlassButton *key : std::as_const(keys_)) {
        const QString caption = CaptionText(key->Caption());
        if (caption.isEmpty())
            continue;
        if (ComponentTag(key) == TagLetter)
            key->SetCaption((CapsOn ? caption[0].toLower() : caption[0].toUpper()) + caption.mid(1));
        else if (ComponentTag(key) == TagSymbol)
            key->SetCaption(ShownCaption(ShiftPartner(caption[0])) + caption.mid(1));
    }
    CapsOn = !CapsOn;
    TQuorGlassButton *caps = Key(QStringLiteral("BCaps"));
    // Red marks only a Caps Lock that is on and not produced by Shift. Otherwise the caption is
    // black.
    SetControlFontColor(caps, ShiftOn || !CapsOn ? clBlack : clRed);
    // The glass button's face cache is dropped so the new caption colour is painted.
    caps->ForceRedraw = true;
    caps->update();
}

void TFrmAlphaKeys::ShiftClick() {
    // Shift is Caps applied once: KeyClick undoes it after the next key.
    ShiftOn = !ShiftOn;
    CapsClick();
}

// ---------------------------------------------------------------- hour and minute

void TFrmAlphaKeys::SetOra(int value) {
    Ora = value;
    POrax->SetCaption(QString::number(Ora));
}

void TFrmAlphaKeys::SetMinut(int value) {
    Minut = value;
    PMinx->SetCaption(QString::number(Minut));
}

namespace {

// The numeric pad for an hour or a minute: "1" when cancelled, 0 for an empty or non-numeric text.
int AskNumber(const QString &caption, const QString &start) {
    const bool wasTouch = ProgramSwitches().TouchScreenMode;
    // The numeric pad for the value opens in touch mode. The old mode comes back on both the
    // normal path and the exception path.
    ProgramSwitches().TouchScreenMode = true;
    QString text = start;
    int result = mrCancel;
    try {
        // No target is passed, so Execute makes its own buffer, and a numeric request uses the
        // numeric slot, not the date pad calling it.
        result = TFrmAlphaKeys::Execute(caption, false, true, nullptr, nullptr, text, nullptr, QString());
    } catch (...) {
        ProgramSwitches().TouchScreenMode = wasTouch;
        throw;
    }
    ProgramSwitches().TouchScreenMode = wasTouch;
    if (result != mrOk)
        text = QStringLiteral("1");
    if (text.isEmpty())
        text = QStringLiteral("0");
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    return ok ? value : 0;
}

}  // namespace

void TFrmAlphaKeys::HourClick() {
    const int value = AskNumber(QStringLiteral("Ora"), POrax->Caption());
    // Values outside 0 to 24 are replaced by 0.
    SetOra(value > 24 || value < 0 ? 0 : value);
}

void TFrmAlphaKeys::MinuteClick() {
    const int value = AskNumber(QStringLiteral("Minut"), PMinx->Caption());
    // Values outside 0 to 60 are replaced by 0.
    SetMinut(value > 60 || value < 0 ? 0 : value);
}

// The steppers stop at 0 and 24.
void TFrmAlphaKeys::StepHour(int delta) { SetOra(std::clamp(Ora + delta, 0, 24)); }

void TFrmAlphaKeys::StepMinute(int delta) {
    // Moves to the previous or next quarter hour boundary below the current minute: 37 goes down
    // to 15 or up to 45. The result is held between 0 and 45.
    const int value = delta < 0 ? (Minut / 15 - 1) * 15 : (Minut / 15) * 15 + 15;
    SetMinut(std::clamp(value, 0, 45));
}

bool TFrmAlphaKeys::eventFilter(QObject *watched, QEvent *event) {
    if (event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        if (enter && watched->objectName() == QLatin1String("AlphaKeysBuffer")) {
            KeyClick(Key(QStringLiteral("benter")));
            return true;
        }
        if (enter && (watched == XD || watched == XT)) {
            Key(QStringLiteral("BOk"))->Click();
            return true;
        }
    }
    // A click released on the hour or minute value opens a numeric pad for it and consumes the
    // event.
    if (event->type() == QEvent::MouseButtonRelease && (watched == POrax || watched == PMinx)) {
        QPointer<QObject> guard(watched);
        if (watched == POrax)
            HourClick();
        else
            MinuteClick();
        return true;
    }
    // Events not handled above go on to the base form's filter.
    return TQuorTitleForm::eventFilter(watched, event);
}

// ---------------------------------------------------------------- the data-aware variant

void TFrmDBAlphaKeys::MarkOutputs(bool primary) {
    // With no secondary control there is nothing to switch between, so colours stay as they are.
    if (!OutPutControlSec)
        return;
    // The active control wears the mark colour, and the other gets back the colour saved when the
    // pad opened.
    SetControlColor(OutPutControlPrim, primary ? PadMarkColor : OldAlignColor);
    SetControlColor(OutPutControlSec, primary ? OldFilterColor : PadMarkColor);
}

// After Enter has been sent to the filter control, typing returns to the primary control.
void TFrmDBAlphaKeys::DoEnterKey() {
    OutPutControl = OutPutControlPrim;
    MarkOutputs(true);
}

void TFrmDBAlphaKeys::DoGrila() {
    // Grid makes the primary control active and marks it, then moves the focus there.
    MarkOutputs(true);
    OutPutControl = OutPutControlPrim;
    if (OutPutControl)
        OutPutControl->setFocus(Qt::OtherFocusReason);
}

void TFrmDBAlphaKeys::DoFiltru() {
    // Filter switches typing to the secondary control, marks it, and gives it focus.
    if (!OutPutControlSec)
        return;
    MarkOutputs(false);
    OutPutControl = OutPutControlSec;
    OutPutControl->setFocus(Qt::OtherFocusReason);
}

void TFrmDBAlphaKeys::DoFindCol() {
    if (!OutPutControlSec)
        return;
    // Calls the primary control's FindText by name through the meta-object system.
    // QMetaObject::invokeMethod returns false if the control has no such invokable method.
    QMetaObject::invokeMethod(OutPutControlPrim, "FindText");
    if (OutPutControl)
        OutPutControl->setFocus(Qt::OtherFocusReason);
}

void TFrmDBAlphaKeys::DoSort() {
    if (!OutPutControlSec)
        return;
    // An Up key goes to the current output before the primary control builds its sort column from
    // the filter.
    SendKeyDown(VK_UP);
    QMetaObject::invokeMethod(OutPutControlPrim, "MakeSortColumnFromFilter");
    if (OutPutControl)
        OutPutControl->setFocus(Qt::OtherFocusReason);
}

// ---------------------------------------------------------------- program-wide entry points

void InstallAlphaKeys() {
    // Data-aware calls go to ExecuteDB with colour case -1 and no filter control, so they never
    // open in search style, and the returned text is discarded. Other calls use Execute, with the
    // search marker when asked. The hook reports true only for OK.
    SetOnScreenKeysHook([](const TOnScreenKeysCall &call) {
        if (call.DataSource) {
            QString text;
            return TFrmDBAlphaKeys::ExecuteDB(call.Password, -1, call.Target, nullptr, call.DataSource, call.DataField,
                                              text, qobject_cast<TQuorForm *>(call.Form), call.AskTime,
                                              QString()) == mrOk;
        }
        QString text = call.Search ? PadSearchText : QString();
        return TFrmAlphaKeys::Execute(QString(), call.Password, call.Numeric, call.Target, nullptr, text,
                                      qobject_cast<TQuorForm *>(call.Form), QString()) == mrOk;
    });
}

void FreeAlphaKeysWindows() {
    // Deleting through a QPointer that is already null does nothing, and each deleted window's
    // pointer turns null by itself.
    for (int slot = 0; slot < SlotCount; ++slot)
        delete Slot(slot).data();
}

TFrmAlphaKeys *KeptPadWindow(const QString &saveName, bool dataAware) {
    // Data-aware windows are searched from SlotDBNum on, and the others in the first three slots.
    // Shared save names resolve to the first existing window in that range, and windows not made
    // yet are never returned.
    for (int slot = dataAware ? SlotDBNum : 0; slot < (dataAware ? SlotCount : SlotDBNum); ++slot) {
        if (Slot(slot) && saveName == QLatin1String(SlotSaveName(slot)))
            return Slot(slot);
    }
    return nullptr;
}
