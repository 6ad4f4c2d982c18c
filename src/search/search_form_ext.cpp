/*
 * Implements TQuorSFormExt, a search form over a data view: a toolbar of record commands, a filter
 * strip with a caption and a filter row, and a grid bound to the view, all laid out inside one
 * client panel. ShowForm either docks the form into a given control and returns 0 at once, or
 * shows it modal; OnShowForm then picks local filtering in the grid or filtering on the server
 * from the view's info. EnableButtons is where the enabled state of the record commands is worked
 * out from the view's edit mode, its rows and its first code, and the menu items follow the
 * buttons. The add, edit and delete handlers check HasFocus and their button's enabled state
 * before acting. DoClose saves the layout and, for a docked runtime form, hands its destruction to
 * the view.
 */
#include "search/search_form_ext.h"

#include "search/search_form.h"
#include "search/search_globals.h"

#include "controls/edits/fmt_labels.h"
#include "controls/buttons/touch_buttons.h"
#include "controls/edits/label.h"
#include "controls/forms/control_helpers.h"
#include "controls/edits/choice_controls.h"
#include "controls/forms/form_helpers.h"
#include "controls/forms/qa_marks.h"
#include "core/utilities.h"
#include "data/customizers.h"
#include "editforms/control_dump.h"
#include "controls/forms/panel.h"
#include "controls/themes/themes.h"
#include "core/colors.h"
#include "core/lexicon.h"
#include "core/module_kind.h"
#include "core/persistence.h"
#include "core/program_folders.h"
#include "core/text_modules.h"
#include "core/trace.h"
#include "data/connections.h"
#include "data/data_modules.h"
#include "data/data_sources.h"
#include "data/edit_helpers.h"
#include "data/queries.h"
#include "data/server_tables.h"
#include "data/user_rights.h"
#include "grids/db_column.h"
#include "grids/db_grid.h"
#include "grids/filter_sql.h"
#include "grids/grid_layout.h"
#include "search/search_grid.h"
#include "grids/string_grid.h"
#include "core/message_call.h"
#include "platform/data/database_error.h"
#include "platform/data/scope_exit.h"
#include "platform/os/paths.h"
#include "platform/widgets/align_layout.h"
#include "platform/widgets/program_switches.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QMenu>
#include <QRegularExpression>
#include <QScreen>
#include <QTimer>

namespace {

// The narrowest the form may be: ShowForm and ReadChild widen anything below this.
constexpr int MinimumWidth = 450;
// The filter row's cells: one text line.
constexpr int FilterRowHeight = 19;

// The first fields that show the navigator button.
const QStringList &NavigatorFields() {
    // Built once, on the first call, and shared by every form; EnableButtons looks up the
    // upper-cased name of the view's first field in it.
    static const QStringList fields = {
        "CODNCREDIT", "CODCOMANDA", "CODIES",        "CODINTR",    "CODTRANSF",       "CODCOMPENS",  "CODTREZOR",
        "CODRECLAMATIE", "CODTASK", "CODRAPORTP",    "CODEMULARE", "CODBCAR",         "CODCANTAR",   "CODPLATA",
        "CODLANSARE", "CODOPORTUNITATE", "CODCONTRACT", "CODOFERTA", "CODSERTAR",       "CODPACHETE"};
    return fields;
}

// A touch button at fixed bounds under the given alignment, with the hint as its tool tip.
TQuorTouchButton *MakeButton(QWidget *parent, const QString &name, const QString &caption, const QString &hint,
                             const QRect &bounds, TAlign align) {
    auto *button = new TQuorTouchButton(parent);
    button->setObjectName(name);
    button->SetCaption(caption);
    // "#" in a hint is a line break.
    button->setToolTip(QString(hint).replace(u'#', u'\n'));
    button->setGeometry(bounds);
    SetAlign(button, align);
    return button;
}

// A flat panel with no outer bevel, at the given bounds and alignment; every strip of the form is
// one of these.
TPanel *MakePanel(QWidget *parent, const QString &name, const QRect &bounds, TAlign align) {
    auto *panel = new TPanel(parent);
    panel->setObjectName(name);
    panel->SetBevelOuter(bvNone);
    panel->setGeometry(bounds);
    SetAlign(panel, align);
    return panel;
}

// Returns 0 when there is no data set, it is closed or empty, or it has no fields;
// CodeMayBeDeleted gets this 0 for an empty view.
qint64 FirstCode(TDataSet *dataSet) {
    if (!dataSet || !dataSet->Active() || dataSet->IsEmpty() || dataSet->FieldCount() == 0)
        return 0;
    return dataSet->Fields(0)->AsLargeInt();
}

}  // namespace

// Builds the controls before binding the base grid, so the grid exists when it is bound. The
// controls that only some modes use start hidden; OnShowForm and EnableButtons show some of them
// again when their mode applies.
TQuorSFormExt::TQuorSFormExt(QWidget *owner) : TQuorDBSearchBaseForm(owner) {
    setObjectName(QStringLiteral("QuorSFormExt"));
    FBaseDS->setObjectName(objectName() + QStringLiteral("_BaseDS"));
    resize(700, 420);
    BuildControls();
    BindBaseGrid();
    BMin->hide();
    BNav->hide();
    PLeft->hide();
    for (TQuorTouchButton *button : {BSpecial1, BSpecial2, BSpecial3, BTestViews})
        button->hide();
    PTester->hide();
    // The record commands open modal forms of their own: the form stays enabled meanwhile.
    for (TQuorTouchButton *button : {BAdaug, BEdit, BDelete})
        button->SkipAutoDisableParent();
    // Loaded first, as after a stored description: the design then holds.
    LoadForm();
    ApplyDesign();
}

TQuorSFormExt::~TQuorSFormExt() {
    // The global current form and the props' back pointer are cleared only while they still point
    // at this form, so a newer form that took over keeps its own.
    BeforeLog = nullptr;
    if (CurrentSearchFormExt == this)
        CurrentSearchFormExt = nullptr;
    // The view's data set is not freed here: the view owns its props, which own this form.
    if (FViewProps && FViewProps->SearchForm() == this)
        FViewProps->SetSearchForm(nullptr);
}

void TQuorSFormExt::BuildControls() {
    // Everything below the title bar lives in one client panel, so that the title bar stays
    // on top whether it is shown or not: toolbar, then the filter strip (buttons and count,
    // then the filter row right above the grid's titles), then the grid.
    const QMargins frame = contentsMargins();
    // Without a title bar the client panel starts at the frame. Example: margins of 1 and a
    // 24-pixel title on a 700x420 form give a 698x394 client at (1, 25).
    const int titleHeight = TitleBar() ? TitleBar()->height() : 0;
    const QRect client(frame.left(), frame.top() + titleHeight, width() - frame.left() - frame.right(),
                       height() - frame.top() - frame.bottom() - titleHeight);
    const int w = client.width();
    PTot = MakePanel(this, QStringLiteral("PTot"), client, alClient);

    Toolbar = MakePanel(PTot, QStringLiteral("Toolbar"), QRect(0, 0, w, 40), alTop);
    int left = 4;
    // Places toolbar buttons left to right, 4 pixels apart, moving left on by each width: BAdaug
    // at 4 (76 wide), BEdit at 84, BNav at 164; ArrangeToolbar repacks them later once some are
    // hidden.
    const auto toolButton = [&](const char *name, const QString &caption, const QString &hint, int width) {
        TQuorTouchButton *button =
            MakeButton(Toolbar, QString::fromLatin1(name), caption, hint, QRect(left, 4, width, 32), alNone);
        left += width + 4;
        return button;
    };
    BAdaug = toolButton("BAdaug", QStringLiteral("&Adaug"), QStringLiteral("Adaugare#<Alt A>"), 76);
    BEdit = toolButton("BEdit", QStringLiteral("&Detalii"), QStringLiteral("Detalii#<Alt D>"), 76);
    BNav = toolButton("BNav", QStringLiteral("&Retry"), QStringLiteral("Navigator"), 60);
    BLog = toolButton("BLog", QStringLiteral("Log"), QStringLiteral("Istoric modificare#document"), 50);
    // Log ends a modal show with mrRetry, the same result BLogClick sets.
    BLog->SetModalResult(mrRetry);
    BDelete = toolButton("BDelete", QStringLiteral("&Sterg"), QStringLiteral("Stergere#<Alt S>"), 70);
    BSpecial3 = toolButton("BSpecial3", QString(), QStringLiteral("Specific"), 80);
    BSpecial2 = toolButton("BSpecial2", QString(), QStringLiteral("Special"), 80);
    BSpecial1 = toolButton("BSpecial1", QString(), QStringLiteral("Specific"), 80);
    BTestViews = toolButton("BTestViews", QStringLiteral("AutoTest Views"), QString(), 110);
    // The QA strip (a check box and the two mark buttons) takes the next place in the run; left
    // then skips its 220 pixels and the gap.
    PTester = MakePanel(Toolbar, QStringLiteral("PTester"), QRect(left, 4, 220, 32), alNone);
    BQA = new TQuorActiveCheckBox(PTester);
    BQA->setObjectName(QStringLiteral("BQA"));
    BQA->setToolTip(QStringLiteral("QA?"));
    BQA->setGeometry(2, 7, 20, 18);
    BMark = MakeButton(PTester, QStringLiteral("BMark"), QStringLiteral("Mark TESTED"), QString(),
                       QRect(24, 0, 96, 32), alNone);
    BUnmark = MakeButton(PTester, QStringLiteral("BUnmark"), QStringLiteral("Mark Untested"), QString(),
                         QRect(122, 0, 96, 32), alNone);
    left += PTester->width() + 4;
    btnColoaneSuplimentareView =
        toolButton("btnColoaneSuplimentareView", QStringLiteral("Coloane suplimentare"), QString(), 150);
    // The close, initial-size and maximise buttons are right-aligned at fixed offsets from the
    // right edge, 40 pixels apart.
    BClose = MakeButton(Toolbar, QStringLiteral("BClose"), QStringLiteral("Esc"), QStringLiteral("Iesire#<Esc>"),
                        QRect(w - 40, 4, 36, 32), alRight);
    BMin = MakeButton(Toolbar, QStringLiteral("BMin"), QStringLiteral("-"), QStringLiteral("Dimensiunea initiala"),
                      QRect(w - 80, 4, 36, 32), alRight);
    BMAx = MakeButton(Toolbar, QStringLiteral("BMAx"), QStringLiteral("+"), QStringLiteral("Maximizare"),
                      QRect(w - 120, 4, 36, 32), alRight);
    // Close ends a modal show with mrCancel.
    BClose->SetModalResult(mrCancel);

    // The filter strip is 48 high: the 28-pixel button strip on top, the filter row in the
    // remaining 20; OnShowForm resizes it again.
    PFilter = MakePanel(PTot, QStringLiteral("PFilter"), QRect(0, 40, w, 48), alTop);
    PSpeedBtn = MakePanel(PFilter, QStringLiteral("PSpeedBtn"), QRect(0, 0, w, 28), alTop);
    BSearch = MakeButton(PSpeedBtn, QStringLiteral("BSearch"), QStringLiteral("&C"), QStringLiteral("Cautare#complexa#<Alt C>"),
                         QRect(2, 2, 28, 24), alLeft);
    BFilter = MakeButton(PSpeedBtn, QStringLiteral("BFilter"), QStringLiteral("&F"), QStringLiteral("Filtrare#inregistrari#<Alt F>"),
                         QRect(32, 2, 28, 24), alLeft);
    // The find-text pair at the right end of the strip (F4 and F5 in the grid do the same).
    PFindText = MakePanel(PSpeedBtn, QStringLiteral("PFindText"), QRect(w - 60, 0, 60, 28), alRight);
    BFindText = MakeButton(PFindText, QStringLiteral("BFindText"), QStringLiteral("?"),
                           QStringLiteral("Cauta text#<F4>"), QRect(2, 2, 27, 24), alNone);
    BFindTextNext = MakeButton(PFindText, QStringLiteral("BFindTextNext"), QStringLiteral(">"),
                               QStringLiteral("Repeta cautarea#<F5>"), QRect(31, 2, 27, 24), alNone);
    // The caption panel fills the strip between the two left buttons and the find-text pair.
    PAll = MakePanel(PSpeedBtn, QStringLiteral("PAll"), QRect(62, 0, w - 124, 28), alClient);
    PAll->setContentsMargins(6, 6, 6, 0);
    LAll = MakeFilterCaption(PAll);
    LAll->setGeometry(6, 6, w - 74, 18);
    SetAlign(LAll, alClient);
    GFilter = MakeFilterRow(PFilter, FilterRowHeight);
    GFilter->setGeometry(0, 28, w, 20);
    SetAlign(GFilter, alClient);

    // The left band is 22 wide and the constructor hides it; SetEditPos still uses its width to
    // place the edit form.
    PLeft = MakePanel(PTot, QStringLiteral("PLeft"), QRect(0, 88, 22, 300), alLeft);
    PGrid = MakePanel(PTot, QStringLiteral("PGrid"), QRect(22, 88, w - 22, client.height() - 88), alClient);
    Grid = new TQuorDBSearchGrid(PGrid);
    Grid->setObjectName(QStringLiteral("Grid"));
    SetComponentTag(Grid, TQuorDBSearchGrid::SearchGridTag);
    Grid->setGeometry(0, 0, PGrid->width(), PGrid->height());
    SetAlign(Grid, alClient);
    Grid->SetFilterGrid(GFilter);
    // The grid's key presses and context menu pass through eventFilter first: a bare Enter opens
    // or adds, a right click shows PopupMenu1.
    Grid->installEventFilter(this);
    QuorPaperPanel1 = MakePanel(PLeft, QStringLiteral("QuorPaperPanel1"), QRect(0, 0, 0, 300), alLeft);
    // The paper panel starts 0 wide; a double click on it switches its width in eventFilter.
    QuorPaperPanel1->installEventFilter(this);
    BTouchScreen = MakeButton(PAll, QStringLiteral("BTouchScreen"), QStringLiteral("..."), QString(),
                              QRect(w - 100, 0, 28, 22), alRight);
    BTouchScreen->hide();
    // TouchKeys gets 0 while the grid has focus and 1 otherwise.
    connect(BTouchScreen, &QAbstractButton::clicked, this,
            [this] { TouchKeys(Grid->hasFocus() ? 0 : 1); });
    connect(BTestViews, &QAbstractButton::clicked, this, [this] { AutoTestViews(BTestViews); });
    connect(btnColoaneSuplimentareView, &QAbstractButton::clicked, this, [this] { ColoaneSuplimentareClick(); });
    connect(BFindText, &QAbstractButton::clicked, this, [this] { Grid->FindText(); });
    connect(BFindTextNext, &QAbstractButton::clicked, this, [this] { Grid->FindNext(); });
    connect(BQA, &TQuorActiveCheckBox::OnClick, this, [this] { BQAClick(); });
    connect(BMark, &QAbstractButton::clicked, this, [this] { BMarkClick(); });
    connect(BUnmark, &QAbstractButton::clicked, this, [this] { BUnmarkClick(); });
    // A double click on the title bar switches between maximised and initial size in eventFilter.
    if (TitleBar())
        TitleBar()->installEventFilter(this);

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    // Adds a named menu action and connects it only when a handler is given; an empty handler, as
    // for MAnulare, leaves an item that only closes the menu.
    const auto item = [this](const char *name, const QString &caption, const std::function<void()> &click) {
        QAction *action = PopupMenu1->addAction(caption);
        action->setObjectName(QString::fromLatin1(name));
        if (click)
            connect(action, &QAction::triggered, this, click);
        return action;
    };
    MAdaug = item("MAdaug", QStringLiteral("&Adaug"), [this] { BAdaugClick(); });
    MDetalii = item("MDetalii", QStringLiteral("&Detalii"), [this] { BEditClick(); });
    MNavigator = item("MNavigator", QStringLiteral("Navigator"), [this] { BNavClick(); });
    MLog = item("MLog", QStringLiteral("Log"), [this] { BLogClick(); });
    PopupMenu1->addSeparator();
    MCautare = item("MCautare", QStringLiteral("&Cautare"), [this] { BSearchClick(); });
    PopupMenu1->addSeparator();
    MSterg = item("MSterg", QStringLiteral("&Sterg"), [this] { BDeleteClick(); });
    PopupMenu1->addSeparator();
    item("MAnulare", QStringLiteral("A&nulare"), {});
    PopupMenu1->addSeparator();
    MVizibilitate = item("MVizibilitate", QStringLiteral("Vizibilitate coloane"), [this] { ColumnsVisibilityClick(); });
    MImport = item("MImport", QStringLiteral("Import configurari"), [this] { GridLayout(Grid)->ImportconfigurariClick(); });
    // Reset marks the stored configuration for removal and closes the form; DoClose removes the
    // file after saving.
    MReset = item("MReset", QStringLiteral("Reset configurari"), [this] {
        DropConfig = true;
        BClose->click();
    });
    PopupMenu1->addSeparator();
    MIesire = item("MIesire", QStringLiteral("I&esire"), [this] { CloseSearch(); });

    connect(BAdaug, &QAbstractButton::clicked, this, [this] { BAdaugClick(); });
    connect(BEdit, &QAbstractButton::clicked, this, [this] { BEditClick(); });
    connect(BDelete, &QAbstractButton::clicked, this, [this] { BDeleteClick(); });
    connect(BNav, &QAbstractButton::clicked, this, [this] { BNavClick(); });
    connect(BLog, &QAbstractButton::clicked, this, [this] { BLogClick(); });
    connect(BSearch, &QAbstractButton::clicked, this, [this] { BSearchClick(); });
    connect(BFilter, &QAbstractButton::clicked, this, [this] { BFilterClick(); });
    connect(BClose, &QAbstractButton::clicked, this, [this] { CloseSearch(); });
    connect(BMAx, &QAbstractButton::clicked, this, [this] { BMaxClick(); });
    connect(BMin, &QAbstractButton::clicked, this, [this] { BMinClick(); });
    // The size buttons also get both handlers; BMaxClick and BMinClick swap which one of the pair
    // shows.
    SetSizeButtons(BMAx, BMin, [this] { BMaxClick(); }, [this] { BMinClick(); });

    // The grid's filter and show-all requests both end in GridDoFiltrare; the show-all flag passed
    // as the third argument is not used.
    Grid->OnDoFiltrare = [this](TQuorDBCustomGrid *, bool &sqlFiltering) { GridDoFiltrare(sqlFiltering); };
    Grid->OnDoToate = [this](TQuorDBCustomGrid *, bool &sqlFiltering, bool) { GridDoFiltrare(sqlFiltering); };
    // A double click on the filter row or on the strip above it applies the filter.
    GFilter->OnDblClick = [this](TCustomGrid *) { Grid->DoFiltrate(); };
    for (QWidget *strip : {static_cast<QWidget *>(PSpeedBtn), static_cast<QWidget *>(PAll),
                           static_cast<QWidget *>(LAll)})
        strip->installEventFilter(this);
    // Only a local filter; a server filter has its caption from GridDoFiltrare.
    Grid->OnCreateFiltered = [this](TQuorDBCustomGrid *, const QString &, const QStringList &) {
        if (!Grid->UseFilter)
            return;
        LAll->SetCaption(FilterCountCaption());
        EnableButtons();
    };
    // The double-clicked data cell reaches HandleGridDblClick as (column, row).
    Grid->OnDataDblClick = [this](TQuorDBCustomGrid *, int dataCol, int dataRow) {
        HandleGridDblClick(QPoint(dataCol, dataRow));
    };
}

// Both paths click a button rather than calling its handler, so the handler's own checks still
// apply and a disabled button does nothing.
void TQuorSFormExt::HandleGridDblClick(const QPoint &Cell) {
    // Outside the cells (below the last row) adds; on a row opens it.
    if (Cell.x() < 0) {
        if (BAdaug->isEnabled())
            BAdaug->click();
    } else if (BEdit->isEnabled()) {
        BEdit->click();
    }
}


// The theme's view colour goes to the panels and the delete button, the button strip gets it
// lightened by 40, and the filter strip gets the fixed filter colour; the modal path of ShowForm
// later puts fixed colours on three controls.
void TQuorSFormExt::ApplyDesign() {
    const TDesignObj &theme = ApplyDesignTheme();
    PTot->SetColor(theme.ViewColor);
    Toolbar->SetColor(theme.ViewColor);
    BDelete->SetColor(theme.ViewColor);
    for (TPanel *panel : {PSpeedBtn, PAll, PFindText})
        panel->SetColor(LightenColor(theme.ViewColor, 40));
    PFilter->SetColor(FilterColor);
}

// ---- view ----

void TQuorSFormExt::SetCaption(const QString &caption) {
    // The window title and the base form's caption both take the text.
    setWindowTitle(caption);
    TQuorDBSearchBaseForm::SetCaption(caption);
}

// The view's module name, or empty when there is no view info or module; TranslationGridName gives
// the view info's own name.
QString TQuorSFormExt::TranslationFileName() const {
    TQuorDBDataViewInfo *info = GetViewInfo();
    return info && info->Module() ? info->Module()->objectName() : QString();
}

QString TQuorSFormExt::TranslationGridName() const {
    TQuorDBDataViewInfo *info = GetViewInfo();
    return info ? info->objectName() : QString();
}

// ---- showing ----

void TQuorSFormExt::AddCustomizers() { AddCustomizersOf(QStringLiteral("TQuorSFormExt")); }

// The width is at least MinimumWidth, and a height of 0 or less keeps the current one: ShowForm(c,
// 300, 0) on a 700x420 form gives 450x420. The position is saved in BufLeft and BufTop, and
// OnShowForm moves the form back there.
TModalResult TQuorSFormExt::ShowForm(QWidget *Control, int NewWidth, int NewHeight) {
    AddCustomizers();
    resize(std::max(MinimumWidth, NewWidth), NewHeight > 0 ? NewHeight : height());
    BufTop = y();
    BufLeft = x();
    CurrentSearchFormExt = this;
    FModalShow = false;
    setWindowState(windowState() & ~(Qt::WindowMaximized | Qt::WindowMinimized));
    SetVisibleTitleBar(true);
    TQuorDBDataViewInfo *info = GetViewInfo();
    if (info) {
        // The configuration is read, and later saved, only outside the designer and automation; a
        // right that is refused is only traced here, while EnableButtons does the disabling.
        info->PersistanceEnabled = !ProgramSwitches().DesignerOpen && !SearchFormSwitches().AutomationMode;
        TraceMsg(QStringLiteral("View name: "),
                 (info->Module() ? info->Module()->objectName() : QString()) + u'.' + info->objectName());
        if (info->PersistanceEnabled)
            LoadConfig();
        if (!(info->EditMode & eoDelete))
            TraceDenied(QStringLiteral("Delete:"), QStringLiteral("denied"));
        if (!(info->EditMode & eoAdd))
            TraceDenied(QStringLiteral("Add:"), QStringLiteral("denied"));
        if (!(info->EditMode & eoView))
            TraceDenied(QStringLiteral("View:"), QStringLiteral("denied"));
        if (!(info->EditMode & eoEdit))
            TraceDenied(QStringLiteral("Edit:"), QStringLiteral("denied"));
    }
    PrepareShownColumns();
    AlignControl = Control;
    // Docked path: the form becomes a child of Control at its origin, shows without blocking and
    // returns 0 at once.
    if (Control) {
        setParent(Control, Qt::Widget);
        move(0, 0);
        if (IQuorMainWindow *host = ChildFormHost()) {
            PlaceChildForm(*host, this);
            // Placed over the whole working rectangle: the form counts as maximised.
            FMaximized = size() == host->WorkArea().size();
            BMAx->setVisible(!FMaximized);
            BMin->setVisible(FMaximized);
        }
        // In automation with the dump mode on, the form only dumps the edit form's controls and
        // closes instead of showing.
        if (SearchFormSwitches().AutomationMode && SearchFormSwitches().DumpControlsMode) {
            DumpEditFormControls();
            close();
        } else {
            show();
        }
        EnableButtons();
        return 0;
    }
    // Modal path: the close button becomes the cancel button, the form spans the screen's
    // available width at its own height, and fixed colours replace the theme's on the strip, the
    // toolbar and the grid.
    FModalShow = true;
    BClose->SetCancel(true);
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        setGeometry(area.x(), area.y(), area.width(), height());
    }
    PSpeedBtn->SetColor(0x00CBD8E2);
    Toolbar->SetColor(0x00C5C2BC);
    Grid->SetColor(ToQColor(0x00A39276));
    const TModalResult result = ShowModal();
    // The buttons are updated again after the modal loop returns, for the view as the dialog left
    // it.
    EnableButtons();
    return result;
}

void TQuorSFormExt::LoadConfig() {
    try {
        ReadViewConfig();
    } catch (const std::exception &error) {
        // A bad configuration opens the form as designed.
        TraceMsg(QStringLiteral("Configurare invalida ") + SaveName + QStringLiteral(": "),
                 QString::fromUtf8(error.what()));
    }
}

// The base show runs first, then the form's own setup in OnShowForm.
void TQuorSFormExt::DoShow() {
    TQuorDBSearchBaseForm::DoShow();
    OnShowForm();
}

// Runs on each show: restores the position saved by ShowForm or BMaxClick, then sets up filtering.
// A view filtered on the server shows BFilter and a filter row in the filter colour, focused on
// column 1. Any other view filters locally in the grid, with the local colour and the all-rows
// caption.
void TQuorSFormExt::OnShowForm() {
    move(BufLeft, BufTop);
    TQuorDBDataViewInfo *info = GetViewInfo();
    const bool sqlFiltered = info && info->SQLFiltered();
    Grid->InitFilter();
    // At 96 dpi the row gets 18 pixels, otherwise 20; with a 28-pixel strip that makes PFilter 46
    // high and each filter row 46 - 28 - 1 = 17.
    PFilter->resize(PFilter->width(), PSpeedBtn->height() + (logicalDpiY() == 96 ? 18 : 20));
    GFilter->SetDefaultRowHeight(PFilter->height() - PSpeedBtn->height() - 1);
    GFilter->SetColWidths(0, 12);
    BFilter->setVisible(sqlFiltered);
    GFilter->setEnabled(true);
    Grid->UseFilter = !sqlFiltered;
    // The view's handler is captured by value, so the grid calls the handler that was set when the
    // form showed.
    if (info && info->BeforeRefreshView) {
        const TNotifyEvent before = info->BeforeRefreshView;
        Grid->BeforeRefreshView = [before](TDataSet *dataSet) { before(dataSet); };
    }
    if (Grid->UseFilter) {
        GFilter->SetColor(ToQColor(LocalFilterColor));
        LAll->SetCaption(QStringLiteral("Toate inregistrarile disponibile pe SERVER"));
    } else {
        GFilter->SetColor(ToQColor(FilterColor));
        GFilter->SetCol(1);
    }
    GFilter->SetFixedColor(GFilter->Color());
    // Only a TQuorDBDataSource reports record changes; through it, each change of row re-evaluates
    // the delete command in RecordChanged.
    if (auto *source = qobject_cast<TQuorDBDataSource *>(FBaseDS))
        source->SetOnRecordChanged([this](TDataSource *) { RecordChanged(); });
    ResortSortedColumn();
    for (int i = 0; i < Grid->Columns()->Count(); ++i)
        Grid->QuorColumn(i)->SetSortable(true);
    Activated = true;
    Grid->OnDeleteSelected = [this] { GridDeleteCurrentRecord(); };
    // A top-level form that runs past the right of the available area is narrowed to end there,
    // never below a width of 0.
    if (const QScreen *screen = QGuiApplication::primaryScreen(); screen && isWindow()) {
        const QRect area = screen->availableGeometry();
        if (geometry().right() > area.right())
            resize(std::max(0, area.right() - x()), height());
    }
    FitColumns();
    // Focus goes to the grid when there are rows to browse, otherwise to the filter row so a
    // condition can be typed.
    if (FormIsEnabled()) {
        TDataSet *view = _View();
        if (view && view->Active() && !view->IsEmpty())
            Grid->setFocus();
        else
            GFilter->setFocus();
    }
    GFilter->SetEditorMode(true);
    if (AutoDisconnected)
        BlockControls();
    // A forced add is queued, so the click comes after the show has finished.
    if (info && info->ForceAddRecord)
        QTimer::singleShot(0, this, [this] { BAdaug->click(); });
    FHasFocus = true;
    EnableButtons();
    BTestViews->setVisible(SearchFormSwitches().DeveloperMode);
    PTester->setVisible(SearchFormSwitches().DeveloperMode && ProgramSwitches().PostgreSQLMode);
    // With the QA strip shown, the check box starts checked and PGTester takes the tester default;
    // BQAClick flips it afterwards.
    if (PTester->isVisibleTo(this)) {
        BQA->SetChecked(true);
        PGTester = QuorQASettings().TesterDefault;
    }
    BTouchScreen->setVisible(ProgramSwitches().TouchScreenMode);
    ArrangeToolbar();
    // ShownOnce lets moveEvent move the focus only after the first show.
    ShownOnce = true;
}

// Enabled both as a widget and by the base form's own flag.
bool TQuorSFormExt::FormIsEnabled() const { return isEnabled() && FormEnabled(); }

// BeginUpdate and EndUpdate bracket the width changes, so the columns settle once before
// ExpandToGridWidth spreads them; an empty column list leaves the grid alone.
void TQuorSFormExt::FitColumns() {
    // Every column, codes, amounts and dates as much as texts, takes its share of the grid.
    TMyDBGridColumns *columns = Grid->QuorColumns();
    if (columns->Count() == 0)
        return;
    columns->BeginUpdate();
    for (int i = 0; i < columns->Count(); ++i)
        columns->QuorItems(i)->SetDynamicWidth(true);
    columns->EndUpdate();
    Grid->ExpandToGridWidth();
}

// Each button keeps its y. Example with BNav hidden: BAdaug at 4, BEdit at 84, BLog at 164,
// BDelete at 218.
void TQuorSFormExt::ArrangeToolbar() {
    // The shown buttons side by side from the left: a hidden one leaves no gap.
    int left = 4;
    for (QWidget *button : std::initializer_list<QWidget *>{BAdaug, BEdit, BNav, BLog, BDelete, BSpecial3, BSpecial2,
                                                             BSpecial1, BTestViews, PTester, btnColoaneSuplimentareView}) {
        if (button->isHidden())
            continue;
        button->move(left, button->y());
        left += button->width() + 4;
    }
}

void TQuorSFormExt::moveEvent(QMoveEvent *event) {
    TQuorDBSearchBaseForm::moveEvent(event);
    // Moved while its window is the active one: the user works in the list again.
    if (ShownOnce && isVisible() && isActiveWindow() && !AutoDisconnected && FormIsEnabled() && Grid->isVisible())
        Grid->setFocus(Qt::OtherFocusReason);
}

// The columns are refit on each resize of a shown form; Grid is checked because the constructor
// resizes before the grid exists.
void TQuorSFormExt::resizeEvent(QResizeEvent *event) {
    TQuorDBSearchBaseForm::resizeEvent(event);
    if (isVisible() && Grid)
        FitColumns();
}


// ---- buttons ----

void TQuorSFormExt::EnableButtons() {
    // A disconnected form stays blocked: nothing is enabled again.
    if (AutoDisconnected)
        return;
    if (TitleBar())
        TitleBar()->setEnabled(true);
    // Every button of the form as it was when the form first showed, then the record's own.
    if (Botoane && !SkipBotoane)
        for (int i = 0; i < Botoane->Count(); ++i)
            if (QWidget *button = Botoane->GetButton(i))
                button->setEnabled(Botoane->GetEnabled(i));
    ApplyCustomizers();
    // The four record commands start disabled and are enabled only below, when there is view info
    // and its view is open; a closed view leaves them, Log and their menu items all off.
    for (QWidget *button : {static_cast<QWidget *>(BDelete), static_cast<QWidget *>(BAdaug),
                            static_cast<QWidget *>(BEdit), static_cast<QWidget *>(BNav)})
        button->setEnabled(false);
    FldZero.clear();
    TQuorDBDataViewInfo *info = GetViewInfo();
    btnColoaneSuplimentareView->setVisible(info && info->AreColoaneSuplimentare &&
                                           HasOptionAccess(QStringLiteral("COLSUPLIMVIEW"), QStringLiteral("@")));
    TDataSet *view = _View();
    if (info && view && view->Active()) {
        const bool records = !view->IsEmpty();
        const TQuorDBEditMode mode = info->EditMode;
        // Delete needs the delete right and a deletable first code, add needs editing allowed and
        // eoAdd, and details need editing allowed, eoView and at least one row.
        BDelete->setEnabled(DeleteAllowed() && CodeMayBeDeleted());
        BAdaug->setEnabled(SearchFormSwitches().DataEditingAllowed && (mode & eoAdd));
        BEdit->setEnabled(SearchFormSwitches().DataEditingAllowed && (mode & eoView) && records);
        if (view->FieldCount() > 0) {
            FldZero = view->Fields(0)->FieldName().toUpper();
            // BNav is only ever made visible here, when the first field's name is one of the
            // navigator fields.
            if (NavigatorFields().contains(FldZero))
                BNav->setVisible(true);
        }
        // The navigator follows the details button.
        BNav->setEnabled(BEdit->isEnabled());
    }
    // Log follows the details button, even when the view is closed.
    BLog->setEnabled(BEdit->isEnabled());
    MAdaug->setEnabled(BAdaug->isEnabled());
    MDetalii->setEnabled(BEdit->isEnabled());
    MSterg->setEnabled(BDelete->isEnabled());
    MNavigator->setEnabled(BNav->isEnabled());
    MNavigator->setVisible(!BNav->isHidden());
    // The form records these itself, with the row they act on.
    for (TQuorTouchButton *button : {BDelete, BAdaug, BEdit, BNav, BLog, BSpecial1, BSpecial2, BSpecial3})
        button->FaraAddWiz = true;
    ArrangeToolbar();
}

// Deletable when the view's first code is above SystemCodesLimit or the view's package,
// upper-cased, equals SystemCodesPackage; without view info nothing is deletable.
bool TQuorSFormExt::CodeMayBeDeleted() const {
    TQuorDBDataViewInfo *info = GetViewInfo();
    return info && (FirstCode(_View()) > SystemCodesLimit ||
                    info->Package.toUpper() == QLatin1String(SystemCodesPackage));
}

bool TQuorSFormExt::DeleteButtonEnabled() const { return BDelete->isEnabled(); }

// Adds the per-row check to the button's rule: a row whose CannotBeDeleted field holds 1 is
// refused, and a view without that field allows every row that passes the rest.
bool TQuorSFormExt::RowMayBeDeleted() const {
    // The same rule as the button update: no delete where editing is not allowed.
    TDataSet *view = _View();
    if (!GetViewInfo() || !view || !view->Active() || !DeleteAllowed() || !CodeMayBeDeleted())
        return false;
    const TField *field = view->FindField(QStringLiteral("CannotBeDeleted"));
    return !(field && field->AsInteger() == 1);
}

// All refused codes go into one error box, joined with commas after the fixed message.
void TQuorSFormExt::ShowRefusedCodes(const QStringList &codes) {
    ShowErrorBox(TextOf(MLCtrl32, &TMLCtrl32::mlInregistrareaNuPoateFiStearsa) + QStringLiteral("##") +
                 codes.join(QStringLiteral(", ")));
}

// Runs on each record change of the base data source, so the delete command and its menu item
// follow the current row.
void TQuorSFormExt::RecordChanged() {
    BDelete->setEnabled(RowMayBeDeleted());
    MSterg->setEnabled(BDelete->isEnabled());
}

// A modal form is left as it is; otherwise the title bar and the form's buttons are turned off
// through EnableBotoane until EnableButtons turns them on again.
void TQuorSFormExt::DisableButtons() {
    if (FModalShow)
        return;
    if (TitleBar())
        TitleBar()->setEnabled(false);
    EnableBotoane(false);
}

void TQuorSFormExt::SetEditPos() {
    // The edit form is made here on first use, so that it is placed before it shows.
    IQuorDBRecordEditForm *edit = ObtainEditForm();
    QWidget *form = edit ? edit->Form() : nullptr;
    const QScreen *screen = QGuiApplication::primaryScreen();
    if (!form || !screen)
        return;
    const QRect area = screen->geometry();
    // Screens under 1000 wide get the form at the top-left corner. Up to 1024 wide it is centred
    // with 12 pixels added to its height: a 600x400 form on a 1024x768 screen goes to (212, 178).
    // Wider screens use the rule below.
    if (area.width() < 1000) {
        form->move(area.topLeft());
    } else if (area.width() <= 1024) {
        form->move(area.x() + (area.width() - form->width()) / 2,
                   area.y() + (area.height() - (form->height() + 12)) / 2);
    } else {
        // Right of the left band (its width, shown or not), its bottom above the task bar.
        QPoint at = mapToGlobal(QPoint(PLeft->width(), 0));
        // Clamped so that the form ends inside the screen on the right and above the available
        // area's bottom, and never starts left of or above the screen.
        at.setX(std::min(at.x(), area.right() - form->width()));
        at.setY(std::min(at.y(), screen->availableGeometry().bottom() - form->height()));
        form->move(std::max(area.x(), at.x()), std::max(area.y(), at.y()));
        if (TitleBar())
            TitleBar()->setEnabled(false);
    }
}

bool TQuorSFormExt::GridDeleteCurrentRecord() {
    // Every row to delete passes the rule, the marked ones as much as the current one.
    if (!RowMayBeDeleted()) {
        TDataSet *view = _View();
        const QString code = view && view->Active() && !view->IsEmpty() && view->FieldCount() > 0
            ? view->Fields(0)->AsString() : QString();
        // While BDeleteClick runs, the code is collected for one message at the end; outside it,
        // each refusal shows at once. The code is empty when the view has no row to read.
        if (refusedCodes_)
            refusedCodes_->append(code);
        else
            ShowRefusedCodes({code});
        return false;
    }
    return DeleteCurrentRecord();
}

// Focus goes back to the grid only while nothing is being recorded and the form is connected and
// enabled.
void TQuorSFormExt::FocusGrid() {
    if (!RecorderOn && !AutoDisconnected && FormIsEnabled())
        Grid->setFocus();
}

// Keeps the typed search text and, for a local filter, runs BSearchClick before the add. The guard
// makes this form the current one again, restores its focus flag and focuses the grid on every way
// out, an exception from AddNewRecord included.
void TQuorSFormExt::BAdaugClick() {
    if (!HasFocus() || !BAdaug->isEnabled())
        return;
    Grid->LastSearchText = Grid->SearchText();
    if (Grid->UseFilter)
        BSearchClick();
    DropFilterRowMenu();
    SetHasFocus(false);
    RecordStep(BAdaug);
    const TScopeExit back([this] {
        CurrentSearchFormExt = this;
        SetHasFocus(true);
        FocusGrid();
    });
    AddNewRecord(HelpContext());
}

void TQuorSFormExt::BEditClick() {
    if (!HasFocus() || !BEdit->isEnabled())
        return;
    // The current first field, as name:value, goes to the trace; a read that throws leaves "?".
    TDataSet *view = _View();
    QString current = QStringLiteral("?");
    try {
        if (view && view->FieldCount() > 0)
            current = view->Fields(0)->FieldName() + u':' + view->Fields(0)->AsString();
    } catch (const std::exception &) {
    }
    TraceMsg(QStringLiteral("==edit:"), current);
    DropFilterRowMenu();
    RecordStep(BEdit);
    const TScopeExit back([this] {
        CurrentSearchFormExt = this;
        FocusGrid();
    });
    EditCurrentRecord(HelpContext());
}

// refusedCodes_ points at the local list only while DeleteSelectedRecords runs, and the guard
// resets it even on an exception, so GridDeleteCurrentRecord calls made meanwhile collect codes
// instead of showing boxes.
void TQuorSFormExt::BDeleteClick() {
    if (!HasFocus() || !BDelete->isEnabled())
        return;
    RecordStep(BDelete);
    QStringList refused;
    refusedCodes_ = &refused;
    {
        const TScopeExit done([this] { refusedCodes_ = nullptr; });
        Grid->DeleteSelectedRecords();
    }
    if (!refused.isEmpty())
        ShowRefusedCodes(refused);
    AutomationDone();
}

// Records the step and hands the view to NavigatorHook, when one is set; the enabled state is not
// checked here.
void TQuorSFormExt::BNavClick() {
    RecordStep(BNav);
    if (NavigatorHook)
        NavigatorHook(_View());
}

void TQuorSFormExt::BLogClick() {
    RecordStep(BLog);
    // The index of the field whose value is logged, 0 by default; BeforeLog may change it, and an
    // index outside the field range skips the log call.
    int index = 0;
    if (BeforeLog)
        BeforeLog(this, index);
    TQuorDBDataViewInfo *info = GetViewInfo();
    TDataSet *data = Grid->DataSource() ? Grid->DataSource()->DataSet() : nullptr;
    if (ChangeLogHook && info && data && data->Active() && index >= 0 && index < data->FieldCount())
        ChangeLogHook(info->Module(), info->Table() ? info->Table()->TableName() : QString(), 0, 0,
                      data->Fields(index)->AsLargeInt());
    // In a modal show the form then closes with mrRetry.
    if (FModalShow && IsModal())
        SetModalResult(mrRetry);
}

// Both hand the filter colour and whether the form may take focus to the base form: BSearch goes
// to SwitchLocalFiltering and BFilter to FilterRowToServer.
void TQuorSFormExt::BSearchClick() {
    SwitchLocalFiltering(FilterColor, FormIsEnabled());
}

void TQuorSFormExt::BFilterClick() {
    FilterRowToServer(FilterColor, FormIsEnabled());
}

// A modal show ends with mrCancel; a docked form closes as a widget.
void TQuorSFormExt::BCloseClick() {
    if (FModalShow && IsModal())
        SetModalResult(mrCancel);
    else
        close();
}

// Saves size and position in the Buf fields for BMinClick, then fills the host's working area, the
// parent's rectangle or the screen's available area, in that order of preference.
void TQuorSFormExt::BMaxClick() {
    if (FMaximized)
        return;
    SetAlign(this, alNone);
    BufMaxWidth = width();
    BufMaxHeight = height();
    BufTop = y();
    BufLeft = x();
    QRect area;
    if (IQuorMainWindow *host = ChildFormHost()) {
        // The host's working rectangle, which is the screen's, in the parent's coordinates.
        area = host->WorkArea();
        area.moveTopLeft(parentWidget()->mapFromGlobal(area.topLeft()));
    } else if (parentWidget())
        area = parentWidget()->rect();
    else if (const QScreen *screen = QGuiApplication::primaryScreen())
        area = screen->availableGeometry();
    setGeometry(area);
    FMaximized = true;
    SwapSizeButtons(BMAx, BMin);
}

// Goes back to the saved size. A saved dimension equal to the current one shrinks by 100: saved at
// 1280x1024 while the form is 1280x1024 gives 1180x924, so the restore visibly shrinks the form.
void TQuorSFormExt::BMinClick() {
    if (!FMaximized)
        return;
    SetAlign(this, alNone);
    if (BufMaxWidth == width())
        BufMaxWidth -= 100;
    if (BufMaxHeight == height())
        BufMaxHeight -= 100;
    setGeometry(BufLeft, BufTop, BufMaxWidth, BufMaxHeight);
    FMaximized = false;
    SwapSizeButtons(BMin, BMAx);
}

// The base makes the button; a mkCustom one shows its hint as caption, and the toolbar is
// repacked. With Menu, an item named after the hint without spaces goes first in the popup menu,
// unless an item of that name already exists.
void TQuorSFormExt::MakeSpecialBtn(int Ind, const QString &aHint, const TClickProc &aClickProcedure, bool Menu,
                                   TQuorButtonKind BtnKind, int Glyphs) {
    TQuorDBSearchBaseForm::MakeSpecialBtn(Ind, aHint, aClickProcedure, Menu, BtnKind, Glyphs);
    // A button of no kind has no picture: its hint names it.
    if (auto *button = findChild<TQuorTouchButton *>(QStringLiteral("BSpecial") + QString::number(Ind));
        button && BtnKind == mkCustom)
        button->SetCaption(aHint);
    ArrangeToolbar();
    if (!Menu)
        return;
    const QString name = DeleteAllChars(u' ', aHint);
    for (QAction *action : PopupMenu1->actions())
        if (action->objectName() == name)
            return;
    auto *action = new QAction(aHint, PopupMenu1);
    action->setObjectName(name);
    if (aClickProcedure)
        connect(action, &QAction::triggered, this, aClickProcedure);
    PopupMenu1->insertAction(PopupMenu1->actions().value(0), action);
}

// The close is timed in the trace between steps 0 and 1.
void TQuorSFormExt::CloseSearch() {
    TraceCronoStep(QStringLiteral("0 "), QStringLiteral("Close"));
    BCloseClick();
    TraceCronoStep(QStringLiteral("1 "), QStringLiteral("Close"));
}

// Opens the master table for append, appends a record, places and builds the edit form and dumps
// its controls, then cancels the append; EndRecordWork runs on every way out of the method.
void TQuorSFormExt::DumpEditFormControls() {
    TQuorDBDataViewInfo *info = GetViewInfo();
    Grid->SetSearchText(QString());
    if (info && info->Module() && _View())
        SetComponentTag(info->Module(), _View()->Tag());
    if (!FTable)
        DatabaseError(QString::fromLatin1(MasterTableNotSetText));
    const TScopeExit done([this] { EndRecordWork(); });
    HourglassCursor();
    FTable->SetCurrentView(FViewProps);
    FTable->OpenForAppend();
    FTable->NetAppend();
    DisableButtons();
    SetEditPos();
    if (IQuorDBRecordEditForm *form = ObtainEditForm()) {
        SetComponentTag(form->Form(), _View() ? _View()->Tag() : 0);
        if (form->EventProxy() && info)
            form->EventProxy()->SetStub(info->EventStub());
        VomitaControale(form->Form());
    }
    FTable->NetCancel();
}

// ---- QA marks ----

void TQuorSFormExt::BQAClick() { PGTester = !PGTester; }

// The supplementary columns are added and the columns refit only when the designer returns true.
void TQuorSFormExt::ColoaneSuplimentareClick() {
    if (!OpenViewColsDesigner())
        return;
    AddSuplimColumns(false);
    FitColumns();
}

namespace {
// The application's main window that hosts the form, when there is one.
IQuorMainWindow *HostMainWindow(QWidget *form) {
    // Walks up the parent chain to the first widget that implements IQuorMainWindow.
    for (QWidget *w = form->parentWidget(); w; w = w->parentWidget())
        if (auto *main = dynamic_cast<IQuorMainWindow *>(w))
            return main;
    return nullptr;
}
}  // namespace

// Applies MarkOptionStatus to the form's action for the host window's kind, with PGTester, then
// refreshes the action captions; only in PostgreSQL mode and when a main window hosts the form.
// BUnmarkClick does the same with UnmarkOptionStatus.
void TQuorSFormExt::BMarkClick() {
    IQuorMainWindow *main = HostMainWindow(this);
    if (!ProgramSwitches().PostgreSQLMode || !main)
        return;
    MarkOptionStatus(main->Kind(), Action, PGTester);
    PrefixActionCaptions(*main);
}

void TQuorSFormExt::BUnmarkClick() {
    IQuorMainWindow *main = HostMainWindow(this);
    if (!ProgramSwitches().PostgreSQLMode || !main)
        return;
    UnmarkOptionStatus(main->Kind(), Action, PGTester);
    PrefixActionCaptions(*main);
}

// Hides the filter strip, the toolbar and the grid; OnShowForm calls this for a disconnected
// program.
void TQuorSFormExt::BlockControls() {
    PFilter->hide();
    Toolbar->hide();
    PGrid->hide();
}

// ---- filtering ----

void TQuorSFormExt::GridDoFiltrare(bool &SQLFiltering) {
    // SQLFiltering stays false unless a server condition is set, and nothing happens without view
    // info or props.
    SQLFiltering = false;
    TQuorDBDataViewInfo *info = GetViewInfo();
    if (!info || !FViewProps)
        return;
    if (Grid->UseFilter) {
        // The rows read again where they stand; the grid filters them afterwards.
        ReopenDataSet(Grid->DataSource() ? Grid->DataSource()->DataSet() : nullptr);
        return;
    }
    if (info->Module() && _View())
        SetComponentTag(info->Module(), _View()->Tag());
    // The view may rewrite its SQL text before the condition is composed.
    if (info->OnCustomizeSqlText)
        info->OnCustomizeSqlText(info);
    if (info->SQLFiltered()) {
        SQLFiltering = true;
        const TFilterWhere where = Grid->ComposeFilter(false);
        // The typed values go to the server bound, as parameters of the view's query.
        QString text = BindFilterParams(_View(), where.text, where.params);
        // An empty condition on a view that does not accept an empty filter becomes 1=0, which
        // matches no row, and the focus goes to the filter row so a condition can be typed.
        if (text.isEmpty() && !info->FiltruVid) {
            text = QStringLiteral("1=0");
            if (FormIsEnabled())
                GFilter->setFocus();
        }
        FViewProps->SetSQLFilterText(text);
        FViewProps->SetSQLFilteringEnabled(true);
    }
    TDataSet *view = _View();
    const int rows = view && view->Active() ? view->RecordCount() : 0;
    // The caption counts the rows after filtering: 1 gives "Filtru : o linie", 5 gives "Filtru : 5
    // linii", each followed by the grid's FilterCaption; a closed view counts 0.
    LAll->SetCaption(QStringLiteral("Filtru : %1").arg(
        (rows == 1 ? QStringLiteral("o linie") : QStringLiteral("%1 linii").arg(rows)) + Grid->FilterCaption));
    EnableButtons();
    TraceMsg(QStringLiteral("##"), LAll->Caption());
    // After each filter the rows are sorted on the first column and the view goes to its first
    // row.
    SortOnFirstColumn();
    if (view && view->Active())
        view->First();
}

// ---- keys ----

void TQuorSFormExt::HandleGridKey(QChar &Key) {
    // Only Enter (13) is handled, and it is consumed by clearing Key: with rows it opens the
    // current one, on an empty or closed view it adds.
    if (Key != QChar(13))
        return;
    Key = QChar();
    TDataSet *view = _View();
    if (view && view->Active() && !view->IsEmpty()) {
        if (BEdit->isEnabled())
            BEdit->click();
    } else if (BAdaug->isEnabled()) {
        BAdaug->click();
    }
}

// The touch commands go through the same buttons and checks as keys and clicks.
bool TQuorSFormExt::TouchAddEnabled() const { return BAdaug->isEnabled(); }
bool TQuorSFormExt::TouchEditEnabled() const { return BEdit->isEnabled(); }
void TQuorSFormExt::TouchChoose() {
    QChar enter(13);
    HandleGridKey(enter);
}
void TQuorSFormExt::TouchAdd() { BAdaug->click(); }
void TQuorSFormExt::TouchEdit() { BEdit->click(); }
void TQuorSFormExt::TouchClose() { BCloseClick(); }

void TQuorSFormExt::keyPressEvent(QKeyEvent *event) {
    // F3 switches the column groups and does not reach the base form; every other key does.
    if (event->key() == Qt::Key_F3) {
        SwitchColumnGroups();
        return;
    }
    TQuorDBSearchBaseForm::keyPressEvent(event);
}

bool TQuorSFormExt::eventFilter(QObject *watched, QEvent *event) {
    if (watched == Grid && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        // Only Return or keypad Enter with no modifier; with a modifier the key goes on to the
        // grid.
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && key->modifiers() == Qt::NoModifier) {
            QChar enter(13);
            HandleGridKey(enter);
            return true;
        }
    }
    // A double click on the title bar switches between maximised and initial size.
    if (watched == TitleBar() && event->type() == QEvent::MouseButtonDblClick) {
        if (FMaximized)
            BMinClick();
        else
            BMaxClick();
        return true;
    }
    // The filter row has no menu of its own here: a right click only beeps.
    if (watched == GFilter->viewport() && event->type() == QEvent::MouseButtonPress &&
        static_cast<QMouseEvent *>(event)->button() == Qt::RightButton) {
        QApplication::beep();
        return true;
    }
    // Any width other than 22 becomes 22, and 22 becomes 2.
    if (watched == QuorPaperPanel1 && event->type() == QEvent::MouseButtonDblClick) {
        QuorPaperPanel1->resize(QuorPaperPanel1->width() == 22 ? 2 : 22, QuorPaperPanel1->height());
        return true;
    }
    if (event->type() == QEvent::MouseButtonDblClick && (watched == PSpeedBtn || watched == PAll || watched == LAll)) {
        Grid->DoFiltrate();
        return true;
    }
    // PopupMenu1 replaces the grid's own context menu, at the pointer.
    if (watched == Grid && event->type() == QEvent::ContextMenu) {
        PopupMenu1->popup(static_cast<QContextMenuEvent *>(event)->globalPos());
        return true;
    }
    return TQuorDBSearchBaseForm::eventFilter(watched, event);
}

// ---- persistence and translation ----

void TQuorSFormExt::WriteChild() {
    // In automation the layout is neither written nor read, so each run starts from the design.
    if (SearchFormSwitches().AutomationMode)
        return;
    TQuorDBSearchBaseForm::WriteChild();
    GridLayout(Grid)->WriteChildObj(QStringLiteral("View"), CurrentWriter);
}

void TQuorSFormExt::ReadChild() {
    if (SearchFormSwitches().AutomationMode)
        return;
    TQuorDBSearchBaseForm::ReadChild();
    // A stored width below MinimumWidth is widened.
    if (width() < MinimumWidth)
        resize(MinimumWidth, height());
    if (LexiconOn) {
        Retranslate();
        GetTrad();
    }
    // The columns are added before the stored layout is read, so the layout also places the
    // configured and supplementary columns.
    if (TQuorDBDataViewInfo *info = GetViewInfo(); info && info->OnAddConfigColumns)
        info->OnAddConfigColumns(Grid);
    AddSuplimColumns(false);
    try {
        GridLayout(Grid)->ReadChildObj(QStringLiteral("View"), CurrentReader);
    } catch (const std::exception &error) {
        // A damaged layout keeps the columns of the view's description.
        TraceMsg(QStringLiteral("Configurare invalida ") + KeySaveName + QStringLiteral(": "),
                 QString::fromUtf8(error.what()));
    }
}

// ---- closing ----

void TQuorSFormExt::DoClose() {
    // closing_ keeps a nested DoClose from running the steps twice; the guard clears it on exit.
    if (closing_)
        return;
    closing_ = true;
    const TScopeExit done([this] { closing_ = false; });
    TQuorDBSearchBaseForm::DoClose();
    RemoveFormCustomizers();
    SaveConfigAtClose(QStringLiteral("SaveConfig "));
    // After saving, a reset chosen from the menu removes the stored file, so the next show uses
    // the design; a name that is not a plain path component is left alone.
    if (DropConfig && !SaveName.isEmpty() && IsSafePathComponent(SaveName))
        QFile::remove(ConfigDir + SaveName);
    DefaultCursor();
    // A docked form goes with its view: the view's data set frees its props and they this form,
    // later, outside the close.
    if (FIsRuntime && !FModalShow) {
        // When the view's info is already being destroyed, the form deletes itself instead of
        // going with the view.
        TDataSet *view = _View();
        TQuorDBDataViewInfo *info = GetViewInfo();
        if (view && info && !info->Destroying())
            view->deleteLater();
        else
            deleteLater();
    }
}
