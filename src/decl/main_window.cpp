/*
 * The main window of one filing: it builds a top bar of actions, a tree of the filing's nodes, one
 * tab page with a grid per node that holds a table, and a bottom panel for the XML and error text.
 * The tree maps each node to its page through an item data role, while the tab strip is kept out
 * of sight, so pages are reached through the tree only. Layout is done by hand: event filters call
 * FitTopBar, ArrangeStatusStrip and FitPanelsToWindow whenever watched panels resize, show or
 * hide. New rows get decreasing negative keys through BindNewKeys. Showing runs DoShow, ReadChild
 * and then QuorDBEditFormShow; closing posts typed edits, asks to save, and Shutdown writes panel
 * sizes to the ini and closes the filing object.
 */
#include "decl/main_window.h"
#include "decl/window_layout.h"

#include "controls/buttons/touch_buttons.h"
#include "controls/dialogs/input_boxes.h"
#include "controls/edits/active_edits.h"
#include "controls/edits/choice_controls.h"
#include "controls/edits/focus_mark.h"
#include "controls/edits/label.h"
#include "controls/forms/control_helpers.h"
#include "controls/forms/panel.h"
#include "controls/forms/tab_control.h"
#include "controls/edits/tree_view.h"
#include "core/ini_helpers.h"
#include "core/message_call.h"
#include "core/options.h"
#include "core/text_modules.h"
#include "core/trace.h"
#include "core/utilities.h"
#include "data/data_helpers.h"
#include "data/data_sources.h"
#include "decl/filing_object.h"
#include "decl/filing_files.h"
#include "decl/startup.h"
#include "decl/table_pages.h"
#include "decl/xml_generation.h"
#include "editforms/db_buttons.h"
#include "editforms/db_controls.h"
#include "grids/db_grid.h"
#include "grids/string_grid.h"
#include "platform/data/database_error.h"
#include "platform/data/field.h"
#include "platform/data/mem_cursor.h"
#include "platform/data/mem_storage.h"
#include "platform/data/value_convert.h"
#include "platform/os/paths.h"
#include "platform/rtl/format_float.h"
#include "platform/rtl/format_settings.h"
#include "platform/ui/application.h"
#include "platform/widgets/align_layout.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScreen>
#include <QShortcut>
#include <QStringDecoder>
#include <QTextBrowser>
#include <QTreeWidgetItem>
#include <QTreeWidgetItemIterator>

#include <algorithm>
#include <cstdio>
#include <limits>

namespace {

constexpr TColor WindowColour = 0xCBC3C3;
constexpr TColor DisabledNodeColour = 0x808080;
// The tab sheet a tree item opens is stored under PageRole; EnabledRole holds whether the node is
// included in the XML, toggled with the space key.
constexpr int PageRole = Qt::UserRole + 1;
constexpr int EnabledRole = Qt::UserRole + 2;
const QString DefaultsIni = QStringLiteral("Defaults.Ini");

TStructureViewerHook &StructureViewerHook() {
    // Held in a function-local static, so the hook exists from its first use and
    // SetStructureViewerHook can swap it at any time.
    static TStructureViewerHook hook;
    return hook;
}

TDetailWindowHook &DetailWindowHook() {
    static TDetailWindowHook hook;
    return hook;
}

TModalResult Ask(const QString &text, TMsgDlgButtons buttons) {
    // Every confirmation offers Yes as the default button.
    return QuorMessageDlgCall(text, QString(), mtConfirmation, buttons, mbYes);
}

// The widest line of a caption ("#" breaks the lines of a glass button).
int CaptionWidth(const QWidget *widget, const QString &caption) {
    const QFontMetrics metrics(widget->font());
    // A caption without "#" is a single line; an empty caption measures 0.
    int widest = 0;
    for (const QString &line : caption.split(u'#'))
        widest = std::max(widest, metrics.horizontalAdvance(line));
    return widest;
}

void ShowError(const QString &text) { QuorMessageDlgCall(text, QString(), mtError, mbOK, mbOK); }
void ShowInfo(const QString &text) { QuorMessageDlgCall(text, QString(), mtInformation, mbOK, mbOK); }

void SetStatusEditReadOnly(TQuorDBActiveEdit *edit, bool readOnly) {
    // The control's own read-only flag and the QLineEdit one are set together so the two stay in
    // step.
    edit->SetReadOnly(readOnly);
    edit->setReadOnly(readOnly);
}

// The status field TipMediu: 1 test, 2 production.
TQuorDBActiveCombo *MakeEnvironmentCombo(QWidget *parent, const char *name, TDataSource *source) {
    auto *combo = new TQuorDBActiveCombo(parent);
    combo->setObjectName(QString::fromLatin1(name));
    combo->SetTranslateValue(true);
    combo->SetItems({QStringLiteral("1==TESTARE"), QStringLiteral("2==PRODUCTIE")});
    combo->SetDataSource(source);
    combo->SetDataField(QStringLiteral("TipMediu"));
    combo->resize(110, 24);
    SetAlign(combo, alClient);
    return combo;
}

// An edit of the status page bound to a field of the status row: what is typed is stored as
// typed when the row is posted.
TQuorDBActiveEdit *MakeStatusEdit(QWidget *parent, const char *name, const char *field, TDataSource *source, int width,
                                  bool readOnly) {
    // Each edit fills its row panel, so the width passed here matters only until the panel is
    // aligned.
    auto *edit = new TQuorDBActiveEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    edit->SetBorderStyle(TBorderStyle::bsSingle);
    edit->SkipCapitalFirst = true;
    edit->SetDataSource(source);
    edit->SetDataField(QString::fromLatin1(field));
    SetStatusEditReadOnly(edit, readOnly);
    edit->resize(width, 22);
    PlaceAligned(edit, alClient);
    return edit;
}

// A strip above the bottom panel that resizes it when dragged.
class TBottomSplitter : public QWidget {
public:
    TBottomSplitter(QWidget *parent, QWidget *target, std::function<void()> onMoved)
        : QWidget(parent), target_(target), onMoved_(std::move(onMoved)) {
        setObjectName(QStringLiteral("SplitterBott"));
        setCursor(Qt::SplitVCursor);
        resize(parent->width(), 4);
        // Bottom strips stack upwards in the order of their places: just above its panel.
        move(0, target->y() - 1);
        SetAlign(this, alBottom);
    }

protected:
    void mousePressEvent(QMouseEvent *event) override {
        // The drag is measured in global coordinates because the strip moves while it is dragged.
        start_ = event->globalPosition().toPoint().y();
        height_ = target_->height();
    }
    void mouseMoveEvent(QMouseEvent *event) override {
        if (!(event->buttons() & Qt::LeftButton))
            return;
        // Dragging upwards grows the panel: a 162-pixel panel dragged up 30 pixels becomes 192; it
        // never goes below 40 pixels here, and FitPanelsToWindow clamps it further in the
        // callback.
        const int h = height_ - (event->globalPosition().toPoint().y() - start_);
        target_->resize(target_->width(), qMax(40, h));
        // The parent's children are realigned at once so the panels above follow the new height
        // while dragging.
        RealignChildren(parentWidget());
        if (onMoved_)
            onMoved_();
    }

private:
    QWidget *target_;
    std::function<void()> onMoved_;
    int start_ = 0;
    int height_ = 0;
};

// Keeps the page control taller than its panel, so that its tabs stay out of sight.
class TResizeWatcher : public QObject {
public:
    TResizeWatcher(QObject *parent, std::function<void()> onResize) : QObject(parent), onResize_(std::move(onResize)) {}

protected:
    bool eventFilter(QObject *, QEvent *event) override {
        if (event->type() == QEvent::Resize)
            onResize_();
        // The event is never consumed: the watched widget still handles its resize.
        return false;
    }

private:
    std::function<void()> onResize_;
};

// The tree's space key, seen before the tree handles it.
// Resizes, shows and hides of the watched widgets.
class TLayoutWatcher : public QObject {
public:
    TLayoutWatcher(QObject *parent, std::function<void()> onChange) : QObject(parent), onChange_(std::move(onChange)) {}

protected:
    bool eventFilter(QObject *, QEvent *event) override {
        const QEvent::Type type = event->type();
        // Show and hide to the parent are watched as well, so hiding a button or panel frees its
        // room at once.
        if (type == QEvent::Resize || type == QEvent::ShowToParent || type == QEvent::HideToParent)
            onChange_();
        return false;
    }

private:
    std::function<void()> onChange_;
};

// The top bar shows its caption (the period) in the room its controls leave, whole or not at all.
class TTopBar : public TPanel {
public:
    using TPanel::TPanel;
    QRect CaptionRoom;

protected:
    void Paint(QPainter &painter) override {
        QRect area = rect();
        painter.fillRect(area, ToQColor(Color()));
        DrawBevel(painter, area, BevelOuter(), BevelWidth());
        // Nothing is drawn when there is no room beyond the 8-pixel margin taken off below.
        if (Caption().isEmpty() || CaptionRoom.width() <= 8)
            return;
        // Short of room, the path gives way from its start; the period at the end stays.
        painter.setFont(font());
        painter.setPen(palette().color(QPalette::WindowText));
        painter.drawText(CaptionRoom, Qt::AlignCenter | Qt::TextSingleLine,
                         QFontMetrics(font()).elidedText(Caption(), Qt::ElideLeft, CaptionRoom.width() - 8));
    }
};

// Consumes every space key press on the tree and hands it to TreeKeyPress; other keys reach the
// tree as usual.
class TTreeKeys : public QObject {
public:
    TTreeKeys(QObject *parent, std::function<void(QChar)> onKey) : QObject(parent), onKey_(std::move(onKey)) {}

protected:
    bool eventFilter(QObject *, QEvent *event) override {
        if (event->type() != QEvent::KeyPress)
            return false;
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() != Qt::Key_Space)
            return false;
        onKey_(u' ');
        return true;
    }

private:
    std::function<void(QChar)> onKey_;
};

}  // namespace

TStructureViewerHook SetStructureViewerHook(TStructureViewerHook hook) {
    // The previous hook is returned so a caller can put it back.
    return std::exchange(StructureViewerHook(), std::move(hook));
}

TDetailWindowHook SetDetailWindowHook(TDetailWindowHook hook) {
    return std::exchange(DetailWindowHook(), std::move(hook));
}

void OpenDetailWindow(TDECLFrm &window, const TDetailRequest &request) {
    // Without a hook nothing opens.
    if (DetailWindowHook())
        DetailWindowHook()(window, request);
}

QString ElementOfKeyField(const QString &fieldName, const QString &alias) {
    // The field name is cut after the first occurrence of the alias and one separator character:
    // "CODSAF_INVOICE" with alias "SAF" gives "INVOICE"; an empty or absent alias returns the name
    // unchanged.
    const qsizetype at = alias.isEmpty() ? -1 : fieldName.indexOf(alias);
    if (at < 0)
        return fieldName;
    return fieldName.mid(at + alias.size() + 1);
}

// Returns the smallest of floor and every first-column value; an inactive table or one without
// fields returns floor.
long long LowestKey(TFDMemTable &table, long long floor) {
    if (!table.Active() || table.FieldCount() == 0)
        return floor;
    long long lowest = floor;
    const std::unique_ptr<TMemCursor> cursor = table.ReadingCursor();
    const TMemStorage &storage = cursor->Storage();
    for (const TRecordId id : storage.Natural().ids) {
        const TValue &value = storage.Row(id).at(0);
        // Integer keys are compared directly; other values are converted to float, and nulls or
        // values that do not convert are skipped. With floor -1000 and keys 5, -1003 and null the
        // result is -1003.
        if (value.Is<long long>()) {
            lowest = std::min(lowest, value.Get<long long>());
            continue;
        }
        TValue number;
        if (value.IsNull() || !TryConvertValue(value, TFieldType::ftFloat, number) || !number.Is<double>())
            continue;
        const double key = number.Get<double>();
        if (key < double(lowest))
            lowest = static_cast<long long>(key);
    }
    return lowest;
}

TNewKeyHandlers BindNewKeys(TFDMemTable *table, std::function<long long *()> counter,
                            std::function<void(TDataSet *, long long key)> fill) {
    // The handlers being replaced are returned so a caller can restore them.
    TNewKeyHandlers previous{table->BeforeInsert, table->OnNewRecord};
    // The rows are read before the insert: reading them during it would post the new row.
    table->BeforeInsert = [table, counter](TDataSet *) {
        // Lowers the counter to the lowest key already in the table, so a new key can never
        // collide with a stored one.
        if (long long *next = counter(); next && table->FieldCount() > 0)
            *next = LowestKey(*table, *next);
    };
    table->OnNewRecord = [counter, fill](TDataSet *dataSet) {
        long long *next = dataSet && dataSet->FieldCount() > 0 ? counter() : nullptr;
        // Without a counter (no fields, or no node for the key field) Abort is called before
        // anything is filled.
        if (!next)
            Abort();
        *next -= 1;
        fill(dataSet, *next);
    };
    return previous;
}

// ---------------------------------------------------------------- creation

TDECLFrm::TDECLFrm(QWidget *owner) : TQuorDBEditForm(owner) {
    setObjectName(QStringLiteral("DECLFrm"));
    setWindowTitle(QStringLiteral("SaftFrm"));
    QFont font(QStringLiteral("Tahoma"));
    font.setPointSize(8);
    setFont(font);
    resize(1180, 760);
    SetColor(WindowColour);

    // The environment combos are bound to the status row through it.
    DSStatus = new TQuorDBDataSource(this);
    DSStatus->setObjectName(QStringLiteral("DSStatus"));
    // The bar, then the bottom, then the top: the bottom panel is aligned before the client area
    // takes what is left.
    BuildTopBar();
    BuildBottom();
    BuildTop();
    PopupNull = new QMenu(this);
    PopupNull->setObjectName(QStringLiteral("PopupNull"));

    // The presence of SAFTOpen.txt in the program folder lets TreeKeyPress exclude nodes for any
    // SAF number, not only D406T.
    XMLPartial = ProgramFileExists(QStringLiteral("SAFTOpen.txt"));
    if (CurrentDECL)
        Cale = CurrentDECL->DECL_Cale;
    RememberWriterIndexes();
    // Pages are built before the tree, because BuildTree finds each node's page in tablePages_.
    BuildTablePages();
    Tab->SetActivePage(Status);
    BuildTree();
    // Key handlers are bound once the pages and their tables exist.
    PrepareNewKeys();
    SetUpActions();
    if (CurrentDECL) {
        SetCaption(CurrentDECL->DECL_Alias + QStringLiteral("/ Declaratia ") + CurrentDECL->DECL_Number +
                   QStringLiteral(" (") + CurrentDECL->DECL_File + u')');
        const QString &kind = CurrentDECL->DECL_Alias;
        // For EF and TR the status node is selected at once and the environment panel in the top
        // bar is hidden; for other kinds the root is expanded to show the node list.
        if (kind == QLatin1String("EF") || kind == QLatin1String("TR")) {
            Tree->setCurrentItem(Tree->topLevelItem(0));
            PMediu->hide();
        } else {
            Tree->expandItem(Tree->topLevelItem(0));
        }
    }
    // The shortcut works anywhere in the window and goes through BCloseClick, so Esc closes with
    // the same save question as the close button.
    auto *esc = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    esc->setContext(Qt::WindowShortcut);
    connect(esc, &QShortcut::activated, this, [this] { BCloseClick(); });
}

TDECLFrm::~TDECLFrm() {
    // The tables belong to the filing object and may outlive the window.
    if (CurrentDECL) {
        for (const auto &entry : CurrentDECL->TableVars) {
            // The handlers bound in PrepareNewKeys capture this window, so they are cleared before
            // the window goes while the tables stay.
            if (!entry.second)
                continue;
            entry.second->OnNewRecord = nullptr;
            entry.second->BeforeInsert = nullptr;
        }
    }
    // The page objects are destroyed here, before the widgets they refer to.
    DECLItems.clear();
}

void TDECLFrm::BuildTopBar() {
    PTitlu = new TTopBar(this);
    PTitlu->setObjectName(QStringLiteral("PTitlu"));
    PTitlu->SetParentColor(true);
    PTitlu->SetBevelOuter(bvRaised);
    PTitlu->resize(width(), 61);
    PlaceAligned(PTitlu, alTop);
    // "#" in a glass-button caption splits it into lines, and CaptionWidth measures the widest of
    // them.
    BExport = MakeAlignedButton<TQuorGlassButton>(PTitlu, "BExport", QStringLiteral("Generare#XML"), alLeft, 90);
    BValid = MakeAlignedButton<TQuorGlassButton>(PTitlu, "BValid", QStringLiteral("Validare#XML"), alLeft, 90);
    BConfig = MakeAlignedButton<TQuorGlassButton>(PTitlu, "BConfig", QStringLiteral("Descriere#structura"), alLeft, 100);
    PMediu = MakeAlignedPanel(PTitlu, "PMediu", alLeft, 130);
    PMediu->SetBevelOuter(bvLowered);
    TPanel *heading = MakeAlignedPanel(PMediu, "PMediuTitlu", alTop, 20, QStringLiteral("Mediu de lucru"));
    heading->SetFontColor(clNavy);
    PMediu1 = MakeAlignedPanel(PMediu, "PMediu1", alTop, 26, QStringLiteral("TESTARE"));
    Testare1 = MakeEnvironmentCombo(PMediu1, "Testare1", DSStatus);
    BConnect = MakeAlignedButton<TQuorGlassButton>(PTitlu, "BConnect", QStringLiteral("Connect"), alLeft, 70);
    BConnect->hide();

    Panel21 = MakeAlignedPanel(PTitlu, "Panel21", alRight, 40);
    BMAx = MakeAlignedButton<TQuorGlassButton>(Panel21, "BMAx", QString(), alTop, 40, QStringLiteral("Maximizare"));
    BMAx->resize(40, 28);
    BMin = MakeAlignedButton<TQuorGlassButton>(Panel21, "BMin", QString(), alTop, 40, QStringLiteral("Dimensiunea initiala"));
    BMin->resize(40, 28);
    BMin->hide();
    SetWindowSizeGlyphs(BMAx, BMin);
    SetSizeButtons(BMAx, BMin, [this] { BMaxClick(); }, [this] { BMinClick(); });
    BClose = MakeAlignedButton<TQuorGlassButton>(PTitlu, "BClose", QStringLiteral("Esc"), alRight, 70, QStringLiteral("Iesire#<Esc>"));
    // Esc reaches it from any control of the window, the grid's editor included, also when
    // the window got its keys back from a closed modal window without being activated.
    BClose->SetCancel(true);
    BSave = MakeAlignedButton<TQuorGlassButton>(PTitlu, "BSave", QStringLiteral("Salveaza modificari#tabele de baza"), alRight, 150);
    Panel15 = MakeAlignedPanel(PTitlu, "Panel15", alRight, 180);
    bAdd = MakeAlignedButton<TQuorDBGlassButton>(Panel15, "bAdd", QString(), alLeft, 90);
    bAdd->SetKind(mkPlusAdd);
    bDel = MakeAlignedButton<TQuorDBGlassButton>(Panel15, "bDel", QString(), alLeft, 90);
    bDel->SetKind(mkMinusDel);
    Ver = MakeAlignedPanel(PTitlu, "Ver", alRight, 120, QStringLiteral("Versiune: "));
    BHelp = MakeAlignedButton<TQuorGlassButton>(PTitlu, "BHelp", QStringLiteral("Explicatii#BT-uri"), alRight, 90);
    BHelp->hide();
    // FitTopBar places the bar's controls, the row buttons included.
    auto *topWatcher = new TLayoutWatcher(this, [this] { FitTopBar(); });
    PTitlu->installEventFilter(topWatcher);
    for (QWidget *child : {static_cast<QWidget *>(BExport), static_cast<QWidget *>(BValid), static_cast<QWidget *>(BConfig),
                           static_cast<QWidget *>(PMediu), static_cast<QWidget *>(BConnect), static_cast<QWidget *>(Panel21),
                           static_cast<QWidget *>(BClose), static_cast<QWidget *>(BSave), static_cast<QWidget *>(Panel15),
                           static_cast<QWidget *>(Ver), static_cast<QWidget *>(BHelp)}) {
        // The automatic alignment is turned off so that it does not undo FitTopBar's placement;
        // the watcher on each child relays the bar when a control is shown, hidden or resized.
        SetAlign(child, alNone);
        child->installEventFilter(topWatcher);
    }
    // bAdd and bDel are placed by FitTopBar as the two halves of Panel15.
    SetAlign(bAdd, alNone);
    SetAlign(bDel, alNone);

    connect(BExport, &TButtonControl::OnClick, this, [this] { BExportClick(); });
    connect(BValid, &TButtonControl::OnClick, this, [this] { BValidClick(); });
    connect(BConfig, &TButtonControl::OnClick, this, [this] { BConfigClick(); });
    connect(BConnect, &TButtonControl::OnClick, this, [this] { BConnectClick(); });
    connect(BClose, &TButtonControl::OnClick, this, [this] { BCloseClick(); });
    connect(BSave, &TButtonControl::OnClick, this, [this] { BSaveClick(); });
    connect(bAdd, &TButtonControl::OnClick, this, [this] { bAddClick(); });
    connect(bDel, &TButtonControl::OnClick, this, [this] { bDelClick(); });
    connect(BMAx, &TButtonControl::OnClick, this, [this] { BMaxClick(); });
    connect(BMin, &TButtonControl::OnClick, this, [this] { BMinClick(); });
}

void TDECLFrm::BuildBottom() {
    // 162 pixels is only the starting height; ReadChild replaces it with the stored or computed
    // one.
    PBott = MakeAlignedPanel(this, "PBott", alBottom, 162);
    // The dragged height is the wanted one, within what the window allows.
    new TBottomSplitter(this, PBott, [this] {
        // The share is recorded before FitPanelsToWindow so the dragged height is what it applies,
        // then recorded again after the clamp so the kept share matches what is shown.
        KeepBottomShares();
        FitPanelsToWindow();
        KeepBottomShares();
        RealignChildren(this);
        RealignChildren(PBott);
    });
    Panel12 = MakeAlignedPanel(PBott, "Panel12", alTop, 24);
    MakeAlignedLabel(Panel12, QStringLiteral("Modal 1,2,3: tabele mari de jurnal prelucrate in pachete de cate"), alLeft, 360);
    eCate = MakeAlignedEdit(Panel12, "eCate", alLeft, 80, false);
    // The starting text is replaced by the stored packet size in QuorDBEditFormShow.
    eCate->setText(QStringLiteral("100000"));
    eCate->setAlignment(Qt::AlignCenter);
    QFont bold = eCate->font();
    bold.setBold(true);
    eCate->setFont(bold);
    MakeAlignedLabel(Panel12, QStringLiteral(" inregistrari"), alLeft, 80);
    connect(eCate, &QLineEdit::textChanged, this, [this] { eCateChange(); });

    // The error panel sits at the bottom of PBott and the XML browser takes the rest.
    PErrors = MakeAlignedPanel(PBott, "PErrors", alBottom, 82);
    BErrors = MakeAlignedButton<TQuorGlassButton>(PErrors, "BErrors", QStringLiteral("Err"), alLeft, 40);
    Panel1 = MakeAlignedPanel(PErrors, "Panel1", alTop, 18);
    MakeAlignedLabel(Panel1, QStringLiteral("   Erori frecvente   \u00BB\u00BB\u00BB"), alLeft, 130);
    // Its caption is set to ErrorsDocURL when the window is shown.
    LUrl = MakeAlignedLabel(Panel1, QString(), alClient, 300);
    LUrl->setObjectName(QStringLiteral("LUrl"));
    LUrl->SetFontColor(clBlue);
    LUrl->setCursor(Qt::PointingHandCursor);
    Errors = new TFocusMarked<QPlainTextEdit>(PErrors);
    Errors->setObjectName(QStringLiteral("Errors"));
    // Tab goes on to the next control: the keyboard alone must reach the tree and the grids.
    Errors->setTabChangesFocus(true);
    SetAlign(Errors, alClient);
    connect(BErrors, &TButtonControl::OnClick, this, [this] { BErrorsClick(); });

    BView = MakeAlignedButton<TQuorGlassButton>(PBott, "BView", QStringLiteral("XML"), alLeft, 40);
    WebBrowser = new TFocusMarked<QTextBrowser>(PBott);
    WebBrowser->setObjectName(QStringLiteral("WebBrowser"));
    WebBrowser->setOpenLinks(false);
    WebBrowser->setTabChangesFocus(true);
    SetAlign(WebBrowser, alClient);
    connect(BView, &TButtonControl::OnClick, this, [this] { BViewClick(); });
}

void TDECLFrm::BuildTop() {
    PTop = MakeAlignedPanel(this, "PTop", alClient, 0);
    PDebug = MakeAlignedPanel(PTop, "PDebug", alTop, 26);
    TipXML = new TQuorActiveCombo(PDebug);
    TipXML->setObjectName(QStringLiteral("TipXML"));
    TipXML->addItems({QStringLiteral("     Native XML"), QStringLiteral("  VerySimple XML"),
                      QStringLiteral("   Microsoft XML")});
    TipXML->setCurrentIndex(0);
    TipXML->setToolTip(QStringLiteral(
        "Alegeti alt tip de XML in caz de probleme la generare.|Native e cel mai rapid, deci e de preferat"));
    TipXML->resize(150, 22);
    PlaceAligned(TipXML, alLeft);
    // The label, then the total at the right edge.
    TLabel *total = MakeAlignedLabel(PDebug, QStringLiteral("Total coloana curenta :  "), alRight, 130);
    // The label is made just as wide as its caption plus 6 pixels, so the total button sits close
    // beside it.
    total->resize(total->CaptionExtent().width() + 6, PDebug->height());
    BTotal = MakeAlignedButton<TQuorGlassButton>(PDebug, "BTotal", QStringLiteral("?"), alRight, 120);
    connect(BTotal, &TButtonControl::OnClick, this, [this] { BTotalClick(); });

    // 351 is also the upper bound FitPanelsToWindow applies to the tree panel.
    PTree = MakeAlignedPanel(PTop, "PTree", alLeft, 351);
    // Its height is recomputed in FitPanelsToWindow from the number of reporting choices.
    LDisable = MakeAlignedPanel(PTree, "LDisable", alBottom, 150);
    MakeAlignedPanel(LDisable, "PRaportareTitlu", alTop, 18,
              QStringLiteral("Raportare MODALA ( segmentare XML la nevoie )"));
    // A long note: it wraps where the panel is narrow.
    TPanel *note = MakeAlignedPanel(LDisable, "PTestare", alBottom, 30);
    TLabel *noteText = MakeAlignedLabel(
        note, QStringLiteral("Doar pentru testare: Apasa bara spatiu pentru nod ignorat  la generare XML"), alClient,
        note->width());
    noteText->SetWordWrap(true);
    noteText->SetAlignment(Qt::AlignHCenter);
    Raportare = new TQuorRadioGroup(LDisable);
    Raportare->setObjectName(QStringLiteral("Raportare"));
    Raportare->SetItems({QStringLiteral("( MasterFiles + GeneralLedgerEntries +  SourceDocuments )"),
                         QStringLiteral("1. MasterFiles, 2.( GeneralLedgerEntries +  SourceDocuments )"),
                         QStringLiteral("1.( MasterFiles +  GeneralLedgerEntries ), 2.SourceDocuments"),
                         QStringLiteral("1. MasterFiles, 2.GeneralLedgerEntries, 3.SourceDocuments")});
    Raportare->SetItemIndex(0);
    SetAlign(Raportare, alClient);
    Tree = new TQuorTreeView(PTree);
    Tree->setObjectName(QStringLiteral("Tree"));
    QFont treeFont(QStringLiteral("Tahoma"));
    treeFont.setPixelSize(11);
    treeFont.setBold(true);
    Tree->setFont(treeFont);
    // A "+" beside every node that has children, where a click on it expands the node.
    Tree->SetShowButtons(true);
    Tree->SetExpandButtonSize(4);
    Tree->SetLeftMargin(Tree->Indent());
    // Each node opens its page: the wheel scrolls the tree and leaves the node chosen.
    Tree->WheelMovesSelection = false;
    SetAlign(Tree, alClient);
    connect(Tree, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem *node) { TreeChange(node); });
    // The node is already expanded when this fires; a refusal collapses it again with the tree's
    // signals blocked, so the collapse starts no further handling.
    connect(Tree, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem *node) {
        bool allow = true;
        TreeExpanding(node, allow);
        if (!allow) {
            const QSignalBlocker block(Tree);
            Tree->collapseItem(node);
        }
    });
    Tree->installEventFilter(new TTreeKeys(this, [this](QChar key) { TreeKeyPress(key); }));

    PTab = MakeAlignedPanel(PTop, "PTab", alClient, 0);
    Tab = new TQuorTabCtrl32(PTab);
    Tab->setObjectName(QStringLiteral("Tab"));
    // Every resize of PTab recomputes the page control's geometry to hide its tab strip.
    PTab->installEventFilter(new TResizeWatcher(this, [this] { PTabResize(); }));
    connect(Tab, &TQuorTabCtrl32::OnChange, this, [this] { TabChange(); });

    Status = new TQuorTabSheet(Tab);
    Status->setObjectName(QStringLiteral("Status"));
    Status->SetCaption(QStringLiteral("Status"));
    // The page shown for tree nodes that have no table page of their own.
    Nuda = new TQuorTabSheet(Tab);
    Nuda->setObjectName(QStringLiteral("Nuda"));
    Nuda->SetCaption(QStringLiteral("Nuda"));
    PWait = MakeAlignedPanel(Nuda, "PWait", alNone, 0, QStringLiteral("Asteapta..."));
    PWait->setGeometry(20, 20, 200, 40);
    PWait->hide();
    BuildStatusPage();
}

void TDECLFrm::BuildStatusPage() {
    PTopEfact = MakeAlignedPanel(Status, "PTopEfact", alTop, 64);
    PInfoEFACT = MakeAlignedPanel(PTopEfact, "PInfoEFACT", alLeft, 230);
    TPanel *row1 = MakeAlignedPanel(PInfoEFACT, "PIdIncarcare", alTop, 30);
    MakeAlignedLabel(row1, QStringLiteral("ID incarcare"), alLeft, 90);
    // The upload ID and date are read-only here; QuorDBEditFormShow makes them editable for SAF.
    IDI = MakeStatusEdit(row1, "IDI", "IDIncarcare", DSStatus, 120, true);
    TPanel *row2 = MakeAlignedPanel(PInfoEFACT, "PDataIncarcare", alTop, 30);
    MakeAlignedLabel(row2, QStringLiteral("Data incarcare"), alLeft, 90);
    DDI = MakeStatusEdit(row2, "DDI", "DataIncarcare", DSStatus, 120, true);
    PInfo4 = MakeAlignedPanel(PTopEfact, "PInfo4", alLeft, 130);
    MakeAlignedPanel(PInfo4, "PInfo4Titlu", alTop, 20, QStringLiteral("Mediu de lucru"));
    PMediu2 = MakeAlignedPanel(PInfo4, "PMediu2", alTop, 26, QStringLiteral("TESTARE"));
    Testare2 = MakeEnvironmentCombo(PMediu2, "Testare2", DSStatus);
    PInfo1 = MakeAlignedPanel(PTopEfact, "PInfo1", alLeft, 120);
    MakeAlignedPanel(PInfo1, "PInfo1Titlu", alTop, 20, QStringLiteral("Stare transmisie"));
    BUpload = MakeAlignedButton<TQuorGlassButton>(PInfo1, "BUpload", QStringLiteral("Upload XML"), alClient, 110);
    PInfo5 = MakeAlignedPanel(PTopEfact, "PInfo5", alLeft, 130);
    MakeAlignedPanel(PInfo5, "PInfo5Titlu", alTop, 20, QStringLiteral("Stare validare ANAF"));
    BStare = MakeAlignedButton<TQuorGlassButton>(PInfo5, "BStare", QStringLiteral("Stare validare ANAF"), alClient, 130);
    Panel2 = MakeAlignedPanel(PTopEfact, "Panel2", alLeft, 0);
    PDownLoad = MakeAlignedPanel(Panel2, "PDownLoad", alRight, 250);
    MakeAlignedLabel(PDownLoad, QStringLiteral("ID descarcare"), alTop, 20)->resize(140, 20);
    TPanel *downloadRow = MakeAlignedPanel(PDownLoad, "PIDD", alTop, 30);
    BDownload = MakeAlignedButton<TQuorGlassButton>(downloadRow, "BDownload", QStringLiteral("Download ANAF"), alRight, 110);
    IDD = MakeStatusEdit(downloadRow, "IDD", "IDDescarcare", DSStatus, 140, true);
    PDel = MakeAlignedPanel(Panel2, "PDel", alRight, 200);
    QuorGlassButton1 = MakeAlignedButton<TQuorGlassButton>(PDel, "QuorGlassButton1",
                                  QStringLiteral("Doar in situatie de AVARIE:#RESETARE stare transmisie"), alClient, 190);
    PStergere = MakeAlignedPanel(Panel2, "PStergere", alRight, 320);
    MakeAlignedLabel(PStergere, QStringLiteral("UIT"), alTop, 20)->resize(180, 20);
    TPanel *uitRow = MakeAlignedPanel(PStergere, "PUIT", alTop, 30);
    BStergere = MakeAlignedButton<TQuorGlassButton>(uitRow, "BStergere", QStringLiteral("Stergere ANAF"), alRight, 110);
    EUIT = MakeStatusEdit(uitRow, "EUIT", "UIT", DSStatus, 180, false);
    PDelXML = MakeAlignedPanel(Panel2, "PDelXML", alRight, 150);
    QuorGlassButton2 = MakeAlignedButton<TQuorGlassButton>(PDelXML, "QuorGlassButton2", QStringLiteral("Anulare XML eFactura#netrasmis"),
                                  alClient, 150);
    // These action panels start hidden and are shown per kind in ArrangeForKind.
    for (TPanel *hidden : {PDownLoad, PDel, PStergere, PDelXML})
        hidden->hide();
    // The strip's panels are placed by ArrangeStatusStrip, in as many rows as the page needs.
    auto *watcher = new TLayoutWatcher(this, [this] { ArrangeStatusStrip(); });
    for (TPanel *panel : {PTopEfact, PInfoEFACT, PInfo4, PInfo1, PInfo5, Panel2, PDownLoad, PDel, PStergere, PDelXML}) {
        // Only PTopEfact stays top-aligned, so the height ArrangeStatusStrip gives it pushes the
        // answer heading and browser below it down; the panels inside it are placed by hand.
        if (panel != PTopEfact)
            SetAlign(panel, alNone);
        panel->installEventFilter(watcher);
    }
    PAfisare = MakeAlignedPanel(Status, "PAfisare", alTop, 20, QStringLiteral("Raspuns primit de la ANAF"));
    PAfisare->SetFontColor(clNavy);
    WebBrowser1 = new QTextBrowser(Status);
    WebBrowser1->setObjectName(QStringLiteral("WebBrowser1"));
    WebBrowser1->setOpenLinks(false);
    WebBrowser1->setTabChangesFocus(true);
    SetAlign(WebBrowser1, alClient);

    connect(BUpload, &TButtonControl::OnClick, this, [this] { BUploadClick(); });
    connect(BStare, &TButtonControl::OnClick, this, [this] { BStareClick(); });
    connect(BDownload, &TButtonControl::OnClick, this, [this] { BDownloadClick(); });
    connect(BStergere, &TButtonControl::OnClick, this, [this] { BStergereClick(); });
    connect(QuorGlassButton1, &TButtonControl::OnClick, this, [this] { QuorGlassButton1Click(); });
    connect(QuorGlassButton2, &TButtonControl::OnClick, this, [this] { QuorGlassButton2Click(); });
}

// One page per node that holds a table, as many as the kind has.
void TDECLFrm::BuildTablePages() {
    if (!CurrentDECL)
        return;
    for (int i = 1; i <= CurrentDECL->CateDECL; ++i) {
        const TDECLRec &node = CurrentDECL->DECLNivel[i];
        // Nodes marked "?" get no page and no table object.
        if (node.Nod == QLatin1String("?"))
            continue;
        ++TabPageCount;
        auto *page = new TQuorTabSheet(Tab);
        // Pages are named Pg100, Pg101, and so on in creation order, and captioned 1, 2, and so
        // on; BuildTree later replaces the caption with the node's tag.
        page->setObjectName(tablePages_.isEmpty() ? QStringLiteral("Pg100")
                                                  : QStringLiteral("Pg") + QString::number(100 + tablePages_.size()));
        page->SetCaption(QString::number(tablePages_.size() + 1));
        if (tablePages_.isEmpty())
            page->setToolTip(QStringLiteral("Antet"));
        // The tag ties the page to its node; PageForNode and TableOfTag look it up from here.
        SetComponentTag(page, node.Tag);
        auto *filter = new TQuorStringGrid(page);
        filter->setObjectName(QStringLiteral("Filtru") + QString::number(node.Tag));
        filter->resize(page->width(), 20);
        SetAlign(filter, alTop);
        filter->hide();
        tablePages_.append(page);
    }
    for (TQuorTabSheet *page : tablePages_) {
        // Each page is made active while its page object is built.
        Tab->SetActivePage(page);
        const int tag = ComponentTag(page);
        TFDMemTable *table = TableOfTag(tag);
        // Page objects are keyed by the tag padded to three digits: tag 7 is "007"; a table that
        // is not found passes null after TableOfTag has shown its error.
        DECLItems[PadLeftNumber(tag, 3, u'0')] = std::make_unique<TDECLObj>(this, page, table, Cale);
    }
}

void TDECLFrm::BuildTree() {
    auto *root = new QTreeWidgetItem(Tree, {QStringLiteral("Status UPLOAD")});
    // The root opens the status page.
    root->setData(0, PageRole, QVariant::fromValue<QObject *>(Status));
    root->setData(0, EnabledRole, true);
    root->setForeground(0, ToQColor(clRed));
    if (!CurrentDECL)
        return;
    const auto pageData = [this](QTreeWidgetItem *item, int tag) {
        item->setData(0, EnabledRole, true);
        if (TQuorTabSheet *page = PageForNode(tag)) {
            item->setData(0, PageRole, QVariant::fromValue<QObject *>(page));
            // The page caption becomes the tag padded to two digits, e.g. "07"; an item without a
            // page gets no PageRole and opens Nuda.
            page->SetCaption(PadLeftNumber(tag, 2, u'0'));
        }
    };
    // Only two levels are built: nodes whose TagParinte is 0 go under the root, and nodes whose
    // TagParinte equals such a node's tag go under it.
    for (int i = 1; i <= CurrentDECL->CateDECL; ++i) {
        const TDECLRec &node = CurrentDECL->DECLNivel[i];
        if (node.TagParinte != 0)
            continue;
        auto *top = new QTreeWidgetItem(root, {node.Alias.toUpper() + QStringLiteral(" <") + node.Nume + u'>'});
        pageData(top, node.Tag);
        for (int j = 1; j <= CurrentDECL->CateDECL; ++j) {
            const TDECLRec &child = CurrentDECL->DECLNivel[j];
            if (child.TagParinte != node.Tag)
                continue;
            auto *item = new QTreeWidgetItem(top, {PadLeftNumber(child.Tag, 2, u'0') + u'.' + child.Alias.toUpper() +
                                                   QStringLiteral(" <") + child.Nume + u'>'});
            pageData(item, child.Tag);
        }
    }
}

void TDECLFrm::PrepareNewKeys() {
    if (!CurrentDECL)
        return;
    for (int i = 1; i <= CurrentDECL->CateDECL; ++i) {
        TDECLRec &node = CurrentDECL->DECLNivel[i];
        // Each node's table is named by the filing alias, an underscore and the node's element.
        TFDMemTable *table = CurrentDECL->TableVars.Find(CurrentDECL->DECL_Alias + u'_' + node.Element);
        if (!table)
            continue;
        // The keys in use are read at the first insert (BindNewKeys): a page that is only looked
        // at never walks its rows.
        node.NewCode = std::min(node.NewCode, -1000LL);
        BindNewKeys(
            table,
            [this, table]() -> long long * {
                // The node, and so its counter, is found from the table's first field name; a name
                // that maps to no node yields null and the insert is aborted.
                TDECLRec *rec = table->FieldCount() > 0 ? NodeOfKeyField(table->Fields(0)->FieldName()) : nullptr;
                return rec ? &rec->NewCode : nullptr;
            },
            [this](TDataSet *dataSet, long long key) { NewRecord(dataSet, key); });
    }
}

TDECLRec *TDECLFrm::NodeOfKeyField(const QString &fieldName) {
    if (!CurrentDECL)
        return nullptr;
    // The element taken from the field name is compared as it stands against each node's element
    // in upper case, so the field name must carry it in upper case.
    const QString element = ElementOfKeyField(fieldName, CurrentDECL->DECL_Alias);
    for (int i = 1; i <= CurrentDECL->CateDECL; ++i)
        if (CurrentDECL->DECLNivel[i].Element.toUpper() == element)
            return &CurrentDECL->DECLNivel[i];
    return nullptr;
}

void TDECLFrm::NewRecord(TDataSet *table, long long key) {
    // The first field always takes the new key.
    table->Fields(0)->SetAsLargeInt(key);
    // A second field named "COD<alias>_MASTER" starts at 0.
    if (table->FieldCount() > 1 &&
        table->Fields(1)->FieldName() == QStringLiteral("COD") + CurrentDECL->DECL_Alias + QStringLiteral("_MASTER"))
        table->Fields(1)->SetAsLargeInt(0);
}

TFDMemTable *TDECLFrm::TableOfTag(int tag) {
    if (!CurrentDECL)
        return nullptr;
    QString element;
    TFDMemTable *table = CurrentDECL->TableByTag(tag, element);
    // A missing table is reported to the user with the alias, the element and the tag, and null is
    // returned.
    if (!table)
        ShowError(FormatPlaceholders(TextOf(Ml6, &TMl6::mlNuGasescInS_treeFisierulStags),
                       {CurrentDECL->DECL_Alias, element, QString::number(tag)}));
    return table;
}

TQuorTabSheet *TDECLFrm::PageForNode(int tag) const {
    for (TQuorTabSheet *page : tablePages_)
        if (ComponentTag(page) == tag)
            return page;
    return nullptr;
}

// Same lookup as PageForNode.
TQuorTabSheet *TDECLFrm::PageOfTag(int tag) const { return PageForNode(tag); }

TDECLObj *TDECLFrm::ActivePageObject() const {
    TQuorTabSheet *page = Tab->ActivePage();
    // The status and Nuda pages have no page object, so the result is null there.
    if (!page || !tablePages_.contains(page))
        return nullptr;
    const auto found = DECLItems.find(PadLeftNumber(ComponentTag(page), 3, u'0'));
    return found == DECLItems.end() ? nullptr : found->second.get();
}

// ---------------------------------------------------------------- showing

void TDECLFrm::DoShow() {
    // The base runs first; ReadChild then runs here only if the base did not already call it.
    TQuorDBEditForm::DoShow();
    // The base reads it with the stored values; a form without a store still needs it.
    if (!readChildDone_)
        ReadChild();
    QuorDBEditFormShow();
}

QString TDECLFrm::StatusText(const QString &field) const {
    // Empty when there is no status table, it is inactive, or the field is missing.
    if (!CurrentDECL || !CurrentDECL->TblStatus || !CurrentDECL->TblStatus->Active())
        return {};
    TField *f = CurrentDECL->TblStatus->FindField(field);
    return f ? f->AsString() : QString();
}

void TDECLFrm::QuorDBEditFormShow() {
    // The mode follows marker files in the program folder: eFact_DUK.txt gives 1, else
    // eFact_API.txt gives 3, else 2.
    if (ProgramFileExists(QStringLiteral("eFact_DUK.txt")))
        isApi = 1;
    else if (ProgramFileExists(QStringLiteral("eFact_API.txt")))
        isApi = 3;
    else
        isApi = 2;
    const int packet = ReadIniInteger(QStringLiteral("All"), QStringLiteral("QRDeclPakage"), 1000, DefaultsIni);
    // Set here as well: a value equal to the text shown changes nothing, and no change is told.
    JournalPacketSize = std::clamp(packet, 10, 500000);
    eCate->setText(QString::number(JournalPacketSize));
    // Lets Shutdown write the packet size back, since it was read from the ini.
    packetSizeRead_ = true;
    LUrl->SetCaption(ErrorsDocURL);
    if (CurrentDECL) {
        const int month = CurrentDECL->DECL_L;
        // The caption is the filing folder, the schema, the month name and the year; a month
        // outside 0 to 12 uses entry 0.
        PTitlu->SetCaption(IncludeTrailingPathDelimiter(CurrentDECL->DECL_Dir) + CurrentDECL->DECL_Skema +
                           QStringLiteral("      ") + QString(MonthNames[month >= 0 && month <= 12 ? month : 0]) +
                           u' ' + QString::number(CurrentDECL->DECL_A));
        // The caption changed, so the room between the bar's controls is measured again.
        FitTopBar();
    }
    PDelXML->hide();
    if (!tablePages_.isEmpty())
        Tab->SetActivePage(tablePages_.first());
    XMLIncarcat = false;
    SetColor(WindowColour);
    if (CurrentDECL && !CurrentDECL->StructErr.isEmpty())
        ShowError(FormatPlaceholders(TextOf(Ml6, &TMl6::mlEroriS), {CurrentDECL->ShownStructErr().join(u'#')}));
    // A row an earlier run could not write is the state: shown and acted on from the start.
    TakeBackStatusRescue();
    // The kind's arrangement comes first, then the page and status refresh that depend on it.
    ArrangeForKind();
    TabChange();
    RefreshStatus();
    const bool saft = CurrentDECL && CurrentDECL->DECL_Alias == QLatin1String("SAF");
    // SAF shows validation and the reporting choices, hides the upload state panels and the
    // download button, and lets the IDs be typed.
    if (saft) {
        BValid->show();
        PInfo1->hide();
        PInfo5->hide();
        BDownload->hide();
        for (TQuorDBActiveEdit *edit : {IDI, DDI, IDD})
            SetStatusEditReadOnly(edit, false);
        LDisable->show();
    } else {
        LDisable->hide();
    }
    // The packet-size row is shown only together with the reporting choices.
    Panel12->setVisible(!LDisable->isHidden());
    if (CurrentDECL && CurrentDECL->TblStatus)
        DSStatus->SetDataSet(CurrentDECL->TblStatus.get());
    // A "nok" state shows the errors received from ANAF.
    if (StatusText(QStringLiteral("Stare")) == QLatin1String("nok"))
        Errors->setPlainText(ReadANAFErrors());
    if (saft && CurrentDECL->TblStatus && CurrentDECL->TblStatus->Active()) {
        TFDMemTable &status = *CurrentDECL->TblStatus;
        if (TField *mediu = status.FindField(QStringLiteral("TipMediu"))) {
            try {
                status.Edit();
                // The environment is written from the filing object: 1 for test, 2 for production.
                mediu->SetAsInteger(CurrentDECL->MediuTestare() ? 1 : 2);
                status.Post();
            } catch (const std::exception &) {
                // A failed write cancels the edit so the status row is not left in edit mode; the
                // error is not shown.
                if (status.State() == TDataSetState::dsEdit)
                    status.Cancel();
            }
        }
    }
    // Colours are set after TipMediu was written, since they read it back.
    ShowEnvironmentColours();
    BHelp->hide();
    // The final layout runs last, after every panel shown or hidden above.
    FitPanelsToWindow();
    FitTopBar();
}

void TDECLFrm::ShowEnvironmentColours() {
    const QString mediu = StatusText(QStringLiteral("TipMediu"));
    for (TPanel *panel : {PMediu1, PMediu2}) {
        // "1" shows black text, "2" red text, and any other value, an empty one included, a red
        // background.
        if (mediu == QLatin1String("1")) {
            panel->SetFontColor(clBlack);
        } else if (mediu == QLatin1String("2")) {
            panel->SetFontColor(clRed);
        } else {
            panel->SetParentColor(false);
            panel->SetColor(clRed);
        }
    }
}

void TDECLFrm::ArrangeForKind() {
    if (!CurrentDECL)
        return;
    const QString &kind = CurrentDECL->DECL_Alias;
    const QString stare = StatusText(QStringLiteral("Stare"));
    if (kind == QLatin1String("EF")) {
        Tab->SetActivePage(Status);
        BView->hide();
        PDownLoad->show();
        for (TQuorGlassButton *button : {BUpload, BStare, BDownload})
            button->setEnabled(!UploadDisabled);
        // Generating XML is offered only while the state is "XML" or "nok".
        BExport->setVisible(stare == QLatin1String("XML") || stare == QLatin1String("nok"));
        if (stare == QLatin1String("XML"))
            PDelXML->show();
        else
            PDel->setVisible(ProgramFileExists(QStringLiteral("ResetEFact.dat")));
        PStergere->hide();
        BViewClick();
        const QString errFile = Cale + CurrentDECL->DECL_File + VerdictSuffix;
        // The verdict file is looked up without regard to case; when none is found the exact name
        // is tried.
        const QString found = FindFileNoCase(Cale, CurrentDECL->DECL_File + VerdictSuffix);
        QFile file(found.isEmpty() ? errFile : found);
        if (file.exists() && file.open(QIODevice::ReadOnly)) {
            const QByteArray bytes = file.readAll();
            QStringDecoder utf8(QStringDecoder::Utf8);
            QString text = utf8(bytes);
            // The verdict is read as UTF-8 and, when that fails, as local 8-bit text.
            if (utf8.hasError())
                text = QString::fromLocal8Bit(bytes);
            // A verdict starting with "ok" is shown as just "ok"; anything else is shown whole.
            Errors->setPlainText(text.startsWith(QLatin1String("ok")) ? QStringLiteral("ok") : text);
        }
    } else if (kind == QLatin1String("TR")) {
        Tab->SetActivePage(Status);
        BView->hide();
        BViewClick();
        for (QWidget *hidden : std::initializer_list<QWidget *>{BValid, PInfo5, PDel, PDownLoad})
            hidden->hide();
        // TR offers deletion at ANAF instead of validation, reset and download.
        PStergere->show();
    }
}

// ---------------------------------------------------------------- tree and pages

void TDECLFrm::TreeChange(QTreeWidgetItem *node) {
    if (!node)
        return;
    auto *page = qobject_cast<TQuorTabSheet *>(node->data(0, PageRole).value<QObject *>());
    if (page) {
        Tab->SetActivePage(page);
        // TabChange is run here so the grids of the chosen page are spread and posted at once.
        TabChange();
    } else if (Tree->indexOfTopLevelItem(node) == 0) {
        Tab->SetActivePage(Status);
    } else {
        // Any other node without a page opens the empty Nuda page.
        Tab->SetActivePage(Nuda);
    }
}

void TDECLFrm::TreeExpanding(QTreeWidgetItem *, bool &allow) {
    // Before an upload ID exists expansion is always allowed.
    if (StatusText(QStringLiteral("IDIncarcare")).isEmpty())
        return;
    // After an upload the node list is locked: expansion is refused and a timed message says why.
    allow = false;
    TimedMessageDlg(TextOf(Ml6, &TMl6::mlUploadDejaEfectuat), TextOf(Ml6, &TMl6::mlAccesRespins),
                    mtInformation, 0, mbOK, mbOK);
}

void TDECLFrm::SetNodeEnabled(QTreeWidgetItem *node, bool enabled) {
    node->setData(0, EnabledRole, enabled);
    // Excluded nodes are drawn grey, included ones black.
    node->setForeground(0, ToQColor(enabled ? clBlack : DisabledNodeColour));
}

void TDECLFrm::TreeKeyPress(QChar key) {
    // Only SAF filings take the key, and only number D406T or any number when SAFTOpen.txt exists;
    // the root node is ignored.
    if (key != u' ' || !CurrentDECL || CurrentDECL->DECL_Alias != QLatin1String("SAF"))
        return;
    if (!XMLPartial && CurrentDECL->DECL_Number != QLatin1String("D406T"))
        return;
    QTreeWidgetItem *node = Tree->currentItem();
    if (!node || node == Tree->topLevelItem(0))
        return;
    const auto skipTag = [](int tag, bool skip) {
        for (int i = 1; i <= CurrentDECL->CateDECL; ++i)
            if (CurrentDECL->DECLNivel[i].Tag == tag) {
                CurrentDECL->DECLNivel[i].Skip = skip;
                return;
            }
    };
    // The key toggles the node between included and excluded.
    const bool enabled = !node->data(0, EnabledRole).toBool();
    SetNodeEnabled(node, enabled);
    auto *page = qobject_cast<TQuorTabSheet *>(node->data(0, PageRole).value<QObject *>());
    if (page) {
        skipTag(ComponentTag(page), !enabled);
    } else {
        // A group node without a page is matched to the first node whose name appears in its text,
        // and every child with a page takes the same state; children without pages keep theirs.
        for (int i = 1; i <= CurrentDECL->CateDECL; ++i)
            if (node->text(0).contains(CurrentDECL->DECLNivel[i].Nume)) {
                CurrentDECL->DECLNivel[i].Skip = !enabled;
                break;
            }
        for (int c = 0; c < node->childCount(); ++c) {
            QTreeWidgetItem *child = node->child(c);
            auto *childPage = qobject_cast<TQuorTabSheet *>(child->data(0, PageRole).value<QObject *>());
            if (!childPage)
                continue;
            SetNodeEnabled(child, enabled);
            skipTag(ComponentTag(childPage), !enabled);
        }
    }
    Tree->viewport()->update();
}

void TDECLFrm::TabChange() {
    TQuorTabSheet *page = Tab->ActivePage();
    if (page) {
        for (TQuorDBGrid *grid : page->findChildren<TQuorDBGrid *>()) {
            // Each grid's columns are spread again for the page's current width.
            SpreadGridColumns(grid);
            if (auto *table = qobject_cast<TFDMemTable *>(grid->DataSource() ? grid->DataSource()->DataSet() : nullptr)) {
                // Both post what is typed: a cell that refuses comes back as typed.
                try {
                    // Clearing a filter or a range posts what is typed; a refusal brings back the
                    // cell and the error goes on to the caller.
                    table->SetFiltered(false);
                    table->CancelRange();
                } catch (...) {
                    grid->ReturnToRefusedCell();
                    throw;
                }
            }
        }
    }
    // The page control's middle colour is kept equal to the window's.
    if (Tab->MiddleColor() != Color())
        Tab->SetMiddleColor(Color());
}

// The page control is taller than its panel by its tab strip, which stays out of sight above:
// pages are chosen through the tree only.
void TDECLFrm::PTabResize() {
    // With a 24-pixel tab strip the control is placed 24 pixels above PTab and made 24 pixels
    // taller, so its strip is cut off.
    const int tabs = Tab->DisplayRect().top();
    Tab->setGeometry(0, -tabs, PTab->width(), PTab->height() + tabs);
}

void TDECLFrm::ArrangeStatusStrip() {
    // Placing panels resizes them, which fires the watcher again; the flag stops that nested call.
    if (!PTopEfact || !Panel2 || arrangingStatus_)
        return;
    arrangingStatus_ = true;
    // Each panel is as high as its content: the two upload rows, or a heading over one row.
    const auto heightOf = [this](TPanel *panel) { return panel == PInfoEFACT ? 62 : 52; };
    const int room = std::max(1, PTopEfact->width());
    int x = 0;
    int y = 0;
    int row = 0;
    const auto place = [&](TPanel *panel, int h) {
        // Panels flow left to right and wrap when the next one would pass the right edge of the
        // page, unless it is first in its row: with room 600 and panels 230, 130 and 120 the next
        // 250-pixel panel at 480 starts a new row.
        if (x > 0 && x + panel->width() > room) {
            x = 0;
            y += row;
            row = 0;
        }
        panel->setGeometry(x, y, panel->width(), h);
        x += panel->width();
        row = std::max(row, h);
    };
    // The action panels, left to right; they wrap inside Panel2 when it would be wider than the page.
    int widest = 0;
    for (TPanel *panel : {PDelXML, PStergere, PDel, PDownLoad}) {
        if (panel->isHidden())
            continue;
        place(panel, heightOf(panel));
        widest = std::max(widest, x);
    }
    // Panel2 takes the width of its widest row and the height of its rows; with no action panel
    // shown it gets width 0 and is then skipped below.
    Panel2->resize(widest, y + row);
    x = y = row = 0;
    for (TPanel *panel : {PInfoEFACT, PInfo4, PInfo1, PInfo5, Panel2}) {
        if (panel->isHidden() || panel->width() == 0 || panel->height() == 0)
            continue;
        place(panel, panel == Panel2 ? Panel2->height() : heightOf(panel));
    }
    // The strip is as high as all its rows, so the answer below starts just under them.
    if (PTopEfact->height() != y + row)
        PTopEfact->resize(PTopEfact->width(), y + row);
    arrangingStatus_ = false;
}

void TDECLFrm::FitPanelsToWindow() {
    if (!PTree || !PBott || !PErrors || !PTitlu)
        return;
    // The tree takes 28 percent of the window between 220 and 351 pixels: a 1180-pixel window
    // gives 330.
    int tree = std::clamp(width() * 28 / 100, 220, 351);
    if (Raportare && !LDisable->isHidden()) {
        // The reporting choices are read whole: the tree panel is as wide as the longest one,
        // short of half the window.
        int widest = 0;
        for (const QString &item : Raportare->Items())
            widest = std::max(widest, CaptionWidth(Raportare, item));
        // With the reporting choices shown the tree grows to the longest choice plus 30 pixels, at
        // most to 45 percent of the window (531 at 1180 pixels) and never below the width above.
        tree = std::clamp(widest + 30, tree, std::max(tree, width() * 45 / 100));
        const int row = Raportare->fontMetrics().height() + 6;
        // The choices panel holds the 18-pixel heading, one row per choice and the 30-pixel note.
        const int extent = 18 + int(Raportare->Items().size()) * row + 30;
        if (LDisable->height() != extent)
            LDisable->resize(LDisable->width(), extent);
    }
    if (PTree->width() != tree)
        PTree->resize(tree, PTree->height());
    // The pages keep room for the status page's panels and its answer, and the tree for more
    // than a few rows.
    const int room = height() - PTitlu->height();
    const int least = LeastBottomHeight();
    // The bottom may take at most half the room and must leave 360 pixels above it: with 700
    // pixels of room that is min(350, 340) = 340, but never less than its least height.
    const int most = std::max(least, std::min(room / 2, room - 360));
    // Once set, the panels keep their share of the window whatever its size; before, a
    // smaller window only caps them.
    const int bott = bottShare_ > 0 ? std::clamp(int(std::lround(bottShare_ * room)), least, most)
                                    : std::clamp(PBott->height(), least, most);
    if (PBott->height() != bott)
        PBott->resize(PBott->width(), bott);
    const int leastErrors = LeastErrorsHeight();
    // The error panel may grow to what the bottom leaves after the packet row and one browser
    // line.
    const int mostErrors = std::max(leastErrors, bott - (least - leastErrors));
    const int errors = errorsShare_ > 0 ? std::clamp(int(std::lround(errorsShare_ * bott)), leastErrors, mostErrors)
                                        : std::clamp(PErrors->height(), leastErrors, std::max(leastErrors, bott / 2));
    if (PErrors->height() != errors)
        PErrors->resize(PErrors->width(), errors);
}

void TDECLFrm::FitTopBar() {
    // Placing the controls fires the watchers that call this again; the flag stops the nested
    // call.
    if (!PTitlu || !Ver || fittingTopBar_)
        return;
    fittingTopBar_ = true;
    struct TItem {
        QWidget *widget;
        int preferred;
        int least;
    };
    const auto button = [](TQuorGlassButton *b, int preferred) {
        // A button never gets less than its caption plus 16 pixels.
        const int least = CaptionWidth(b, b->Caption()) + 16;
        return TItem{b, std::max(preferred, least), least};
    };
    const int version = CaptionWidth(Ver, Ver->Caption()) + 12;
    const QList<TItem> left{button(BExport, 90), button(BValid, 90), button(BConfig, 100),
                            TItem{PMediu, 130, 112}, button(BConnect, 70)};
    // From the right edge leftwards.
    const QList<TItem> right{TItem{Panel21, 40, 32}, button(BClose, 70), button(BSave, 150),
                             TItem{Panel15, 180, 84}, TItem{Ver, std::max(120, version), version},
                             button(BHelp, 90)};
    const QRect area = PTitlu->rect().adjusted(2, 2, -2, -2);
    // The path and period between the two sides: whole when there is room, else at least its
    // end (the folder and the period) with the path cut short.
    const QString caption = PTitlu->Caption();
    const int captionWidth = caption.isEmpty() ? 0 : CaptionWidth(PTitlu, caption) + 8;
    int preferred = captionWidth;
    // The caption needs at least room for "..." and its last 24 characters, which TTopBar keeps
    // when it cuts the path.
    int least = caption.isEmpty() ? 0 : CaptionWidth(PTitlu, QStringLiteral("...") + caption.right(24)) + 8;
    for (const QList<TItem> *side : {&left, &right})
        for (const TItem &item : *side)
            if (!item.widget->isHidden()) {
                preferred += item.preferred;
                least += item.least;
            }
    // Every control gives up the same share of what it has beyond its caption.
    const double share =
        preferred > least ? std::clamp(double(area.width() - least) / (preferred - least), 0.0, 1.0) : 1.0;
    const auto widthOf = [share](const TItem &item) {
        return item.least + int((item.preferred - item.least) * share);
    };
    int x = area.left();
    for (const TItem &item : left) {
        if (item.widget->isHidden())
            continue;
        const int w = widthOf(item);
        item.widget->setGeometry(x, area.top(), w, area.height());
        x += w;
    }
    x = area.right() + 1;
    for (const TItem &item : right) {
        if (item.widget->isHidden())
            continue;
        const int w = widthOf(item);
        x -= w;
        item.widget->setGeometry(x, area.top(), w, area.height());
    }
    // The caption's room lies between the left group's right edge and the right group's left edge,
    // and may be empty.
    const int rightStart = x;
    x = area.left();
    for (const TItem &item : left)
        x += item.widget->isHidden() ? 0 : widthOf(item);
    if (auto *bar = dynamic_cast<TTopBar *>(PTitlu)) {
        bar->CaptionRoom = QRect(x, area.top(), std::max(0, rightStart - x), area.height());
        bar->update();
    }
    // The add and delete buttons split Panel15 in two: at 85 pixels they get 42 and 43.
    const int half = Panel15->width() / 2;
    bAdd->setGeometry(0, 0, half, Panel15->height());
    bDel->setGeometry(half, 0, Panel15->width() - half, Panel15->height());
    fittingTopBar_ = false;
}

void TDECLFrm::resizeEvent(QResizeEvent *event) {
    TQuorDBEditForm::resizeEvent(event);
    FitPanelsToWindow();
    // TabChange spreads and posts the active page's grids, so it runs only for the active window.
    if (isActiveWindow())
        TabChange();
}

// ---------------------------------------------------------------- saving and closing

void TDECLFrm::PostPendingEdits() {
    for (const auto &entry : DECLItems) {
        TDECLObj &page = *entry.second;
        try {
            // The first page whose typed row is refused stops the loop: its cell is brought up and
            // the error goes on to the caller.
            PostTypedRow(page.Grid, page.TBL);
        } catch (...) {
            ShowRefusedCell(page);
            throw;
        }
    }
}

void TDECLFrm::ShowRefusedCell(TDECLObj &page) {
    if (!page.Grid || !page.Grid->CellRefused())
        return;
    // Brought up without TabChange, which would post the table again and be refused again.
    if (page.Pag && Tab->ActivePage() != page.Pag) {
        for (QTreeWidgetItemIterator it(Tree); *it; ++it) {
            // The tree item whose PageRole is the refused page is selected so the tree matches the
            // page shown.
            if ((*it)->data(0, PageRole).value<QObject *>() == page.Pag) {
                const QSignalBlocker block(Tree);
                Tree->setCurrentItem(*it);
                break;
            }
        }
        Tab->SetActivePage(page.Pag);
    }
    page.Grid->ReturnToRefusedCell();
}

void TDECLFrm::PostStatusEdits() {
    if (CurrentDECL && CurrentDECL->TblStatus && CurrentDECL->TblStatus->Active())
        PostIfEditing(CurrentDECL->TblStatus.get());
}

void TDECLFrm::BSaveClick() {
    if (!CurrentDECL)
        return;
    // A refused cell ends the click with the error, before any save question.
    PostPendingEdits();
    QString modified;
    if (CurrentDECL->CheckModified(modified))  // true: nothing modified
        return;
    if (Ask(FormatPlaceholders(TextOf(Ml6, &TMl6::mlTabeleModificateSSalvezModificarile), {modified}), mbYes | mbNo) != mrYes)
        return;
    SaveModifiedTables();
}

// A table that failed stays marked modified: saving again takes it up.
bool TDECLFrm::SaveModifiedTables() {
    try {
        CurrentDECL->SaveModified();
    } catch (const std::exception &e) {
        ShowError(QString::fromUtf8(e.what()));
        return false;
    }
    ShowInfo(TextOf(Ml6, &TMl6::mlTableDone));
    return true;
}

// Returns true to let the window close: No closes without saving, Cancel keeps it open, and Yes
// closes only if the save succeeds.
bool TDECLFrm::CloseQuery() {
    if (!CurrentDECL)
        return true;
    // A cell that cannot be stored keeps the window open: the error says why, and every edit
    // and the cell stay in front of the user.
    try {
        PostPendingEdits();
    } catch (std::exception &error) {
        ApplicationHandleException(this, error);
        return false;
    }
    QString modified;
    if (CurrentDECL->CheckModified(modified))  // true: nothing modified
        return true;
    const TModalResult answer =
        Ask(FormatPlaceholders(TextOf(Ml6, &TMl6::mlTabeleModificateSSalvezModificarile), {modified}), mbYes | mbNo | mbCancel);
    // A table that could not be saved keeps the window open, its edits with it.
    if (answer == mrYes)
        return SaveModifiedTables();
    return answer == mrNo;
}

void TDECLFrm::BCloseClick() { close(); }

void TDECLFrm::closeEvent(QCloseEvent *event) {
    // After Shutdown the window closes without asking again.
    if (!shutdown_ && !CloseQuery()) {
        event->ignore();
        return;
    }
    TQuorDBEditForm::closeEvent(event);
    // Shutdown runs after the base handled the close, so the filing is closed even when it was
    // closed without the question.
    Shutdown();
    event->accept();
}

int TDECLFrm::Shutdown() {
    // Shutdown runs once; later calls only return the same exit code.
    if (shutdown_)
        return exitCode_;
    shutdown_ = true;
    // Only what the window read goes back: a window never shown (an unattended run) holds its
    // built-in sizes and packet size, which would overwrite the user's.
    if (readChildDone_) {
        // The heights of the maximized window, which the next start opens: a restored
        // window's smaller ones would shrink the panels there.
        const auto [bott, errors] = MaximizedBottomHeights();
        WriteIniString(QStringLiteral("QRDECL"), QStringLiteral("PBott_Height"), QString::number(bott), DefaultsIni);
        WriteIniString(QStringLiteral("QRDECL"), QStringLiteral("Errors_Height"), QString::number(errors), DefaultsIni);
    }
    if (packetSizeRead_)
        WriteIniString(QStringLiteral("All"), QStringLiteral("QRDeclPakage"), eCate->text(), DefaultsIni);
    // Page objects go before the filing object is closed.
    DECLItems.clear();
    if (CurrentDECL) {
        try {
            PostStatusEdits();
            // Any edit left in the status row is posted before the filing object closes.
            CurrentDECL->Close();
        } catch (const std::exception &error) {
            const QString message = QString::fromUtf8(error.what());
            TraceAlways(QStringLiteral("Eroare: "), message);
            std::fprintf(stderr, "%s\n", message.toLocal8Bit().constData());
            ShowError(message);
            // A failure is traced, printed to standard error, shown to the user and kept as the
            // exit code.
            exitCode_ = ExitFilingFailed;
        }
    }
    if (RunsMessageLoop)
        QCoreApplication::exit(exitCode_);
    return exitCode_;
}

// ---------------------------------------------------------------- maximizing and layout

void TDECLFrm::BMaxClick() {
    if (FMaximized)
        return;
    const QScreen *screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    // The window covers the available area of its screen, or of the primary screen, or keeps its
    // own geometry when no screen is known.
    RememberAndCover(screen ? screen->availableGeometry() : geometry());
    FMaximized = true;
    SwapSizeButtons(BMAx, BMin);
}

void TDECLFrm::BMinClick() {
    if (!FMaximized)
        return;
    RestoreRemembered();
    FMaximized = false;
    SwapSizeButtons(BMin, BMAx);
}

void TDECLFrm::ReadChild() {
    if (readChildDone_)
        return;
    readChildDone_ = true;
    // The window is maximized first, so the stored heights, which Shutdown writes for the
    // maximized window, apply to the size they were taken at.
    BMaxClick();
    RealignChildren(this);
    // Without stored values the bottom gets half of the bottom and top together, and the error
    // panel half of that.
    int bott = (PBott->height() + PTop->height()) / 2;
    int errors = bott / 2;
    // A stored height too small to show a line is not taken back.
    const int storedBott = ReadIniInteger(QStringLiteral("QRDECL"), QStringLiteral("PBott_Height"), bott, DefaultsIni);
    const int storedErrors = ReadIniInteger(QStringLiteral("QRDECL"), QStringLiteral("Errors_Height"), errors, DefaultsIni);
    if (storedBott >= LeastBottomHeight())
        bott = storedBott;
    if (storedErrors >= LeastErrorsHeight())
        errors = storedErrors;
    PBott->resize(PBott->width(), std::max(LeastBottomHeight(), bott));
    PErrors->resize(PErrors->width(), std::max(LeastErrorsHeight(), errors));
    RealignChildren(this);
    // The loaded heights are clamped to the window, then kept as shares for later resizes.
    FitPanelsToWindow();
    KeepBottomShares();
    RealignChildren(this);
    RealignChildren(PBott);
}

namespace {

// A text box's height for one line of its font.
int OneLineHeight(const QFrame *box) { return box->fontMetrics().lineSpacing() + 2 * box->frameWidth() + 8; }

}  // namespace

int TDECLFrm::LeastErrorsHeight() const { return Panel1->height() + OneLineHeight(Errors); }

int TDECLFrm::LeastBottomHeight() const {
    // The packet row counts only when shown; the browser and the error panel each need one line.
    return (Panel12->isHidden() ? 0 : Panel12->height()) + OneLineHeight(WebBrowser) + LeastErrorsHeight();
}

void TDECLFrm::KeepBottomShares() {
    const int room = height() - PTitlu->height();
    if (room <= 0 || PBott->height() <= 0)
        return;
    // With 700 pixels of room and a 210-pixel bottom panel the share is 0.3; a 105-pixel error
    // panel in it gives 0.5.
    bottShare_ = double(PBott->height()) / room;
    errorsShare_ = double(PErrors->height()) / PBott->height();
}

std::pair<int, int> TDECLFrm::MaximizedBottomHeights() const {
    // In a maximized window, or before any share is kept, the current heights are the maximized
    // ones.
    if (FMaximized || bottShare_ <= 0)
        return {PBott->height(), PErrors->height()};
    const QScreen *screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    const int room = (screen ? screen->availableGeometry().height() : height()) - PTitlu->height();
    // The shares are applied to the screen's available height less the top bar: 1040 minus 61
    // gives 979, and a 0.3 share gives 294.
    const int bott = std::max(LeastBottomHeight(), int(std::lround(bottShare_ * room)));
    return {bott, std::max(LeastErrorsHeight(), int(std::lround(errorsShare_ * bott)))};
}

void TDECLFrm::BConfigClick() {
    if (!CurrentDECL)
        return;
    if (StructureViewerHook())
        StructureViewerHook()(*this, *CurrentDECL);
    // The configuration is reloaded even when no viewer hook is set.
    CurrentDECL->ReloadConfig();
}

void TDECLFrm::BConnectClick() {
    if (CurrentDECL)
        CurrentDECL->Connect(QStringLiteral("SAFT1"), QStringLiteral("SAFT2"));
}

// ---------------------------------------------------------------- rows and totals

void TDECLFrm::bAddClick() {
    TQuorTabSheet *page = Tab->ActivePage();
    if (!page || !tablePages_.contains(page))
        return;
    if (Ask(TextOf(Ml6, &TMl6::mlAdaugInregistrareNoua), mbYes | mbNo) != mrYes)
        return;
    TFDMemTable *table = TableOfTag(ComponentTag(page));
    if (!table)
        return;
    TDECLObj *pageObject = ActivePageObject();
    TQuorDBGrid *grid = pageObject ? pageObject->Grid.data() : nullptr;
    // A current row whose key reads "0" is edited in place instead of appending another row.
    if (!table->IsEmpty() && table->FieldCount() > 0 && table->Fields(0)->AsString() == QLatin1String("0")) {
        EnsureDataSetEdit(table);
    } else {
        // The typed row is posted first, then Append, whose handlers give the new row the next
        // negative key.
        PostTypedRow(grid, table);
        table->Append();
    }
    // The cursor goes to the first cell the user can type into.
    EditFirstTypedCell(grid);
}

void TDECLFrm::bDelClick() {
    TQuorTabSheet *page = Tab->ActivePage();
    if (!page || !tablePages_.contains(page))
        return;
    if (Ask(TextOf(Ml6, &TMl6::mlStergInregistrarea), mbYes | mbNo) != mrYes)
        return;
    TFDMemTable *table = TableOfTag(ComponentTag(page));
    if (!table)
        return;
    // A new row nothing was typed into goes as it came; nothing else is deleted.
    TDECLObj *pageObject = ActivePageObject();
    // The deletion runs through DeleteCurrentRow, which decides whether the callback is called.
    DeleteCurrentRow(pageObject ? pageObject->Grid.data() : nullptr, table, [table] {
        table->Delete();
        table->SetTag(-1);
    });
}

void TDECLFrm::PopupNullPopup() {
    try {
        TDECLObj *page = ActivePageObject();
        if (!page || !page->Grid)
            return;
        TField *field = page->Grid->SelectedField();
        // Only a selected field whose value reads "0" is cleared to null; any error is ignored.
        if (!field || field->AsString() != QLatin1String("0"))
            return;
        field->DataSet()->Edit();
        field->Clear();
    } catch (...) {
    }
}

void TDECLFrm::BTotalClick() {
    TQuorTabSheet *page = Tab->ActivePage();
    // The total is taken from the first grid on the active page; with no page a null grid is
    // passed.
    BTotal->SetCaption(ColumnTotalText(page ? page->findChild<TQuorDBGrid *>() : nullptr));
}
