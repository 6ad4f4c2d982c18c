/*
 * Builds and runs the modal search form that lists a data view in a grid. Around the grid sit a
 * filter row, a command strip, an optional info panel at the bottom and, for views that are not
 * single-document, a bar of document buttons. InstallSearchForms registers the factory that
 * creates these forms. ShowForm sizes one and runs it modally; the first non-spontaneous show
 * calls FormShow to fit the controls to the view's TQuorDBDataViewInfo, and FormClose saves the
 * layout and detaches handlers once the modal run ends. Choosing, adding and editing go through
 * ChooseCurrent, BAdaugClick and BEditClick, or through MultiFormsObj in multi-document mode,
 * while the CurrentSearchForm and CurrentSearchGrid globals and the AutoDisconnected and
 * ForcedClosing flags are shared with the rest of the program.
 */
#include "search/search_form.h"

#include "platform/data/scope_exit.h"

#include "controls/buttons/older_buttons.h"
#include "controls/buttons/touch_buttons.h"
#include "controls/dialogs/message_dlg.h"
#include "controls/edits/fmt_labels.h"
#include "controls/forms/control_helpers.h"
#include "controls/forms/panel.h"
#include "controls/themes/image_source.h"
#include "controls/themes/themes.h"
#include "core/colors.h"
#include "core/lexicon.h"
#include "core/utilities.h"
#include "core/trace.h"
#include "data/connections.h"
#include "data/data_modules.h"
#include "data/queries.h"
#include "data/server_tables.h"
#include "data/sql_markers.h"
#include "data/user_rights.h"
#include "platform/widgets/program_switches.h"
#include "grids/filter_sql.h"
#include "grids/grid_layout.h"
#include "grids/string_grid.h"
#include "platform/data/database_error.h"
#include "platform/widgets/align_layout.h"
#include "controls/dialogs/alpha_keys.h"
#include "controls/dialogs/input_boxes.h"
#include "controls/edits/choice_controls.h"
#include "editforms/edit_form.h"
#include "editforms/multi_forms.h"
#include "platform/ui/framework_events.h"
#include "platform/widgets/timer.h"
#include "search/search_globals.h"
#include "search/search_form_ext.h"
#include "search/search_grid.h"
#include "search/view_cols.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QTextEdit>
#include <algorithm>
#include <QFile>
#include <QKeyEvent>
#include <QMenu>
#include <QRegularExpression>
#include <QScreen>
#include <QShowEvent>

namespace {

// Colour handed to FilterRowToServer and SwitchLocalFiltering by the filter and search buttons.
constexpr TColor FilterOnColor = 0x00D0CDB3;

// Coloured by ApplyDesign.
TPanel *MakePanel(QWidget *parent, const char *name) {
    // The panel comes back with no geometry or alignment; each caller sets both itself.
    auto *panel = new TPanel(parent);
    panel->setObjectName(QString::fromLatin1(name));
    return panel;
}

// The bar above the info panel: dragging it gives the panel the height below the pointer.
class TInfoSplitter : public QWidget {
public:
    // Takes the panel it resizes and a step to run when the drag ends; the bar is 4 pixels high
    // and shows the vertical resize cursor.
    TInfoSplitter(QWidget *parent, QWidget *panel, std::function<void()> moved)
        : QWidget(parent), panel_(panel), moved_(std::move(moved)) {
        setCursor(Qt::SizeVerCursor);
        setFixedHeight(4);
    }

protected:
    // The press only records the pointer's global y; each move then measures from the last
    // recorded y.
    void mousePressEvent(QMouseEvent *event) override { startY_ = event->globalPosition().toPoint().y(); }
    void mouseMoveEvent(QMouseEvent *event) override {
        if (!(event->buttons() & Qt::LeftButton))
            return;
        const int y = event->globalPosition().toPoint().y();
        // The height grows by how far the pointer moved up, never below the panel's minimum:
        // height 100, press at y 500 and a move to 480 give 120.
        const int height = std::max(panel_->minimumHeight(), panel_->height() + startY_ - y);
        startY_ = y;
        // The panel's bottom edge stays put and only its top moves: with the bottom at 599 and a
        // new height of 120, the top becomes 480.
        panel_->setGeometry(panel_->x(), panel_->geometry().bottom() + 1 - height, panel_->width(), height);
        // The bar follows so that it sits right above the panel's new top.
        move(x(), panel_->y() - this->height());
        // The parent's aligned children are laid out again, so the grid above gives up or takes
        // back the room.
        RealignChildren(parentWidget());
    }
    // The step runs once per release, not on every move, so its handler sees the final height.
    void mouseReleaseEvent(QMouseEvent *) override {
        if (moved_)
            moved_();
    }

private:
    QWidget *panel_;
    std::function<void()> moved_;
    // Global y of the last press or move.
    int startY_ = 0;
};

// The program's logo as the title bars draw it; a double click runs the given step.
class TLogoImage : public QWidget {
public:
    // Sized to the logo's picture and at least 1 by 1; when there is no image source or no logo it
    // stays 1 by 1.
    TLogoImage(QWidget *parent, std::function<void()> dblClick) : QWidget(parent), dblClick_(std::move(dblClick)) {
        const QImage *logo = Logo();
        resize(logo ? PictureSize(*logo).expandedTo(QSize(1, 1)) : QSize(1, 1));
    }
    static const QImage *Logo() {
        // Null when ImageSource() returns null; otherwise whatever FacesGetImage returns for this
        // face.
        return ImageSource() ? ImageSource()->FacesImg()->FacesGetImage(faceSiglaQuorvane) : nullptr;
    }

protected:
    void paintEvent(QPaintEvent *) override {
        if (const QImage *logo = Logo()) {
            QPainter painter(this);
            // Drawn at the left edge, centred vertically in the widget's height.
            DrawTransparent(painter, QPoint(0, (height() - PictureSize(*logo).height()) / 2), *logo);
        }
    }
    void mouseDoubleClickEvent(QMouseEvent *event) override {
        // Only a left-button double click runs the step.
        if (event->button() == Qt::LeftButton && dblClick_)
            dblClick_();
    }

private:
    std::function<void()> dblClick_;
};

}  // namespace

// Binds a composed filter to the view when the view is a TQuorDBSQLTable and returns the WHERE
// text with its placeholders renamed, the values going into query parameters. Example: whereText
// "A=$1 AND B=$2" with two values returns "A=:QRXF1 AND B=:QRXF2" and sets QRXF1 and QRXF2.
QString BindFilterParams(TDataSet *view, const QString &whereText, const QStringList &values) {
    auto *query = dynamic_cast<TQuorDBSQLTable *>(view);
    // Parameters whose names start with QRXF are dropped first, also when the new filter is empty,
    // so no value from an earlier filter stays bound.
    if (query) {
        TSqlParams &params = query->Params();
        params.erase(std::remove_if(params.begin(), params.end(),
                                    [](const auto &p) { return p.first.startsWith(QStringLiteral("QRXF")); }),
                     params.end());
    }
    // An empty filter yields an empty string, which GridDoFiltrare reads as no condition at all.
    if (whereText.isEmpty())
        return {};
    // A view that is not a query can only take a filter that carries no values.
    if (!query && !values.isEmpty())
        throw EDatabaseError(QStringLiteral("Filtrul nu poate fi aplicat pe aceasta lista."));
    // "$n" (":n" on Oracle) placeholders become ":QRXFn"; the values stay values. Only the
    // code counts: the "00:00:00" inside a day's to_timestamp text is no placeholder.
    static const QRegularExpression placeholder(QStringLiteral("(?<![A-Za-z0-9_$:])[$:](\\d+)"));
    // Match positions found in the code-only text are used to cut whereText, so SQLCodeOnly must
    // keep every character at its place.
    const QString code = SQLCodeOnly(whereText);
    QString text;
    qsizetype last = 0;
    auto it = placeholder.globalMatch(code);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        const int index = m.captured(1).toInt();
        // Placeholder numbers are 1-based and must name one of the values: with two values, "$0"
        // or "$3" throws.
        if (index < 1 || index > values.size())
            throw EDatabaseError(QStringLiteral("Filtru invalid."));
        // The text between matches is copied unchanged and the parameter name replaces the
        // placeholder; one number may appear several times.
        text += whereText.mid(last, m.capturedStart() - last) + QStringLiteral(":QRXF") + m.captured(1);
        last = m.capturedEnd();
    }
    text += whereText.mid(last);
    // Every value is bound, including one that no placeholder names.
    for (int i = 0; i < values.size(); ++i)
        query->SetParam(QStringLiteral("QRXF") + QString::number(i + 1), TValue(values.at(i)));
    return text;
}

// Registers the reload hook and the form factory and returns what SetSearchFormFactory returns.
TQuorDBSearchFormFactory InstallSearchForms() {
    // The last document of a multi-document view closed: the list's connection and module
    // are current again.
    SetSearchFormReloadHook([](QWidget *searchForm) {
        // Only forms derived from TQuorDBSearchBaseForm are reloaded; any other widget passed to
        // the hook is ignored.
        if (auto *form = qobject_cast<TQuorDBSearchBaseForm *>(searchForm))
            form->ReloadMulti();
    });
    return SetSearchFormFactory([](TQuorDBSearchFormKind kind, TQuorDBDataViewProps &) -> IQuorDBSearchForm * {
        // Detailed views get the extended form and every other kind the plain one; the props
        // argument is not consulted.
        if (kind == TQuorDBSearchFormKind::Detailed)
            return new TQuorSFormExt();
        return new TQuorSForm();
    });
}

// The glass button takes no focus, so clicking it leaves the grid or the filter row focused.
TQuorGlassButton *TQuorSForm::MakeButton(QWidget *parent, const char *name, const QString &caption,
                                         const QString &hint, int tag) {
    auto *button = new TQuorGlassButton(parent, mkCustom);
    button->setObjectName(QString::fromLatin1(name));
    button->SetCaption(caption);
    // A '#' in the hint starts a new tooltip line, so "Istoric preturi#<Alt U>" shows on two
    // lines.
    button->setToolTip(QString(hint).replace(u'#', u'\n'));
    button->setFocusPolicy(Qt::NoFocus);
    // For the system buttons the tag is their slot in Btn (1 to 8); the others get 0.
    SetComponentTag(button, tag);
    // The width is the caption's width without its '&' accelerator marker, plus 24 pixels; the
    // height is 24.
    button->resize(QFontMetrics(font()).horizontalAdvance(QString(caption).remove(u'&')) + 24, 24);
    return button;
}

// Builds every control in code with provisional geometry taken from a 560 by 400 client area,
// connects the handlers, then loads the stored form and applies the theme colours.
TQuorSForm::TQuorSForm(QWidget *owner) : TQuorDBSearchBaseForm(owner) {
    setObjectName(QStringLiteral("QuorSForm"));
    FBaseDS->setObjectName(objectName() + QStringLiteral("_BaseDS"));
    SetCaption(QStringLiteral("     "));
    setMinimumSize(244, 163);
    resize(560, 400);
    // The client rectangle leaves out the frame and, when there is one, the title bar.
    const QMargins frame = contentsMargins();
    const int titleHeight = TitleBar() ? TitleBar()->height() : 0;
    const QRect client(frame.left(), frame.top() + titleHeight, width() - frame.left() - frame.right(),
                       height() - frame.top() - frame.bottom() - titleHeight);

    PTot = MakePanel(this, "PTot");
    PTot->setGeometry(client);
    SetAlign(PTot, alClient);

    // The command strip: the system buttons at the right, laid out by EnableButtons.
    PCmd = MakePanel(PTot, "PCmd");
    PCmd->setGeometry(0, 0, client.width(), 30);
    SetAlign(PCmd, alTop);
    PSys = MakePanel(PCmd, "PSys");
    PSys->setGeometry(client.width() - 300, 0, 300, 30);
    SetAlign(PSys, alRight);
    // Tags 1 to 8 set the order in which EnableButtons lays these buttons out from the left.
    BarhivaDoc = MakeButton(PSys, "BarhivaDoc", QStringLiteral("&Urmarire"), QStringLiteral("ARHIVA#Documente#atasate"), 1);
    BPU = MakeButton(PSys, "BPU", QStringLiteral("&Urmarire"), QStringLiteral("Istoric preturi#<Alt U>"), 2);
    BObj = MakeButton(PSys, "BObj", QStringLiteral("&Obiecte"), QStringLiteral("Obiecte#<Alt O>"), 3);
    EkivB = MakeButton(PSys, "EkivB", QStringLiteral("&Ekiv"), QStringLiteral("Echivalente#<Alt E>"), 4);
    SpeedB = MakeButton(PSys, "SpeedB", QStringLiteral("&Info"), QStringLiteral("Informatii#<Alt i>"), 5);
    BAdaug = MakeButton(PSys, "BAdaug", QStringLiteral("&Adaug"), QStringLiteral("Adauga#<Alt A>"), 6);
    BEdit = MakeButton(PSys, "BEdit", QStringLiteral("&Detalii"), QStringLiteral("Detalii#<Alt D>"), 7);
    BClose = MakeButton(PSys, "BClose", QStringLiteral("Esc"), QStringLiteral("Iesire#<Esc>"), 8);
    // The close buttons end the show themselves, once the close query agrees.
    BClose->SetCancel(true);
    // Btn is filled from the tags here, before EnableButtons reuses the tags of BAdaug and BEdit
    // as 0/1 flags; filled later, those two buttons would land in slots 0 and 1.
    for (TQuorGlassButton *b : {BarhivaDoc, BPU, BObj, EkivB, SpeedB, BAdaug, BEdit, BClose})
        Btn[static_cast<std::size_t>(ComponentTag(b))] = b;
    // Optional buttons at the left of the strip, each 4 pixels right of the one before, hidden
    // until FormShow or EnableButtons shows them.
    BTestViews = MakeButton(PCmd, "BTestViews", QStringLiteral("AutoTest Views"), QString(), 0);
    BTestViews->move(4, 3);
    BTestViews->hide();
    btnColoaneSuplimentareView =
        MakeButton(PCmd, "btnColoaneSuplimentareView", QStringLiteral("Coloane suplimentare"), QString(), 0);
    btnColoaneSuplimentareView->move(BTestViews->geometry().right() + 4, 3);
    btnColoaneSuplimentareView->hide();
    BSpecial1 = MakeButton(PCmd, "BSpecial1", QString(), QStringLiteral("Specific"), 0);
    BSpecial1->move(btnColoaneSuplimentareView->geometry().right() + 4, 3);
    BSpecial1->hide();

    // The strip with the two filter buttons, the count label and "Toate", then the filter row
    // right above the grid, as wide as the grid, so that every cell sits over its column.
    PFilter = MakePanel(PTot, "PFilter");
    PFilter->setGeometry(0, 30, client.width(), 44);
    SetAlign(PFilter, alTop);
    PSpeedBtn = MakePanel(PFilter, "PSpeedBtn");
    PSpeedBtn->setGeometry(0, 0, client.width(), 24);
    SetAlign(PSpeedBtn, alTop);
    BSearch = MakeButton(PSpeedBtn, "BSearch", QStringLiteral("&C"), QStringLiteral("Cautare#complexa#<Alt C>"), 0);
    BSearch->setGeometry(2, 1, 26, 22);
    SetAlign(BSearch, alLeft);
    BFilter = MakeButton(PSpeedBtn, "BFilter", QStringLiteral("&F"), QStringLiteral("Filtrare#inregistrari#<Alt F>"), 0);
    BFilter->setGeometry(30, 1, 26, 22);
    SetAlign(BFilter, alLeft);
    // The row height given here is replaced in FormShow, which derives it from the filter panel's
    // height.
    GFilter = MakeFilterRow(PFilter, 19);
    GFilter->setGeometry(0, 24, client.width(), 20);
    SetAlign(GFilter, alClient);
    LAll = MakeFilterCaption(PSpeedBtn);
    LAll->setGeometry(62, 4, client.width() - 300, 16);
    LAll->SetCaption(QStringLiteral("Introdu conditia FILTRU pentru inregistrarile dorite !"));
    BSelectAll = MakeButton(PSpeedBtn, "BSelectAll", QStringLiteral("&Toate"), QStringLiteral("TOATE#<Alt T>"), 0);
    BSelectAll->setGeometry(client.width() - 80, 1, 76, 22);
    SetAlign(BSelectAll, alRight);
    PFindText = MakePanel(PSpeedBtn, "PFindText");
    PFindText->setGeometry(client.width() - 140, 0, 56, 24);
    SetAlign(PFindText, alRight);
    BFindText = MakeButton(PFindText, "BFindText", QStringLiteral("?"), QStringLiteral("Cauta text#<F4>"), 0);
    BFindText->setGeometry(2, 1, 26, 22);
    BFindTextNext = MakeButton(PFindText, "BFindTextNext", QStringLiteral(">"), QStringLiteral("Repeta cautarea#<F5>"), 0);
    BFindTextNext->setGeometry(29, 1, 26, 22);
    PScanare = MakePanel(PSpeedBtn, "PScanare");
    PScanare->setGeometry(client.width() - 236, 0, 96, 24);
    SetAlign(PScanare, alRight);
    CScanare = new TQuorActiveCheckBox(PScanare);
    CScanare->setObjectName(QStringLiteral("CScanare"));
    CScanare->SetCaption(QStringLiteral("cod de bare"));
    CScanare->setGeometry(4, 3, 90, 18);
    PScanare->hide();
    BTouchScreen = MakeButton(PSpeedBtn, "BTouchScreen", QStringLiteral("..."), QString(), 0);
    BTouchScreen->setGeometry(client.width() - 266, 1, 28, 22);
    SetAlign(BTouchScreen, alRight);
    // The count label takes what the buttons leave.
    LAll->setGeometry(62, 4, std::max(40, PFindText->x() - 64), 16);
    SetAnchors(LAll, TAnchors(akLeft | akTop | akRight));

    PGrid = MakePanel(PTot, "PGrid");
    PGrid->setGeometry(0, 80, client.width(), client.height() - 80);
    SetAlign(PGrid, alClient);
    Grid = new TQuorDBSearchGrid(PGrid);
    Grid->setGeometry(0, 0, PGrid->width(), PGrid->height());
    SetAlign(Grid, alClient);
    // The grid reads its filter conditions from this row.
    Grid->SetFilterGrid(GFilter);

    // BuildMultiDocumentBar creates BDelete, BClose1, BEdit1 and BAdaug1, so it has to run before
    // the connects below use them.
    BuildInfoPanel();
    BuildMultiDocumentBar();

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    connect(PopupMenu1->addAction(QStringLiteral("&Adaug")), &QAction::triggered, this, [this] { BAdaugClick(); });
    connect(PopupMenu1->addAction(QStringLiteral("&Detalii")), &QAction::triggered, this, [this] { BEditClick(); });
    PopupMenu1->addSeparator();
    connect(PopupMenu1->addAction(QStringLiteral("&Cautare")), &QAction::triggered, this, [this] { BSearchClick(); });
    PopupMenu1->addSeparator();
    connect(PopupMenu1->addAction(QStringLiteral("Vizibilitate coloane")), &QAction::triggered, this,
            [this] { ColumnsVisibilityClick(); });
    connect(PopupMenu1->addAction(QStringLiteral("Import configurari")), &QAction::triggered, this,
            [this] { GridLayout(Grid)->ImportconfigurariClick(); });
    // Closes the form with mrCancel; because DropConfig is set, FormClose then deletes the stored
    // configuration file.
    connect(PopupMenu1->addAction(QStringLiteral("Reset configurari")), &QAction::triggered, this, [this] {
        DropConfig = true;
        SetModalResult(mrCancel);
    });
    // FormShow hides this separator together with the select-all item that follows it.
    PopupMenu1->addSeparator()->setObjectName(QStringLiteral("N2"));
    MSelectAll = PopupMenu1->addAction(QStringLiteral("Selecteaza toate"));
    connect(MSelectAll, &QAction::triggered, this, [this] { SelectAll(); });
    setContextMenuPolicy(Qt::CustomContextMenu);
    // The menu opens at the click point, mapped to screen coordinates.
    connect(this, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { PopupMenu1->popup(mapToGlobal(at)); });

    connect(BEdit, &TButtonControl::OnClick, this, [this] { BEditClick(); });
    connect(BAdaug, &TButtonControl::OnClick, this, [this] { BAdaugClick(); });
    connect(BFilter, &TButtonControl::OnClick, this, [this] { BFilterClick(); });
    connect(BSearch, &TButtonControl::OnClick, this, [this] { BSearchClick(); });
    connect(BDelete, &TButtonControl::OnClick, this, [this] { BDeleteClick(); });
    connect(BClose, &TButtonControl::OnClick, this, [this] { BCloseClick(); });
    connect(BClose1, &TButtonControl::OnClick, this, [this] { BCloseClick(); });
    connect(BEdit1, &TButtonControl::OnClick, this, [this] { BEditClick(); });
    connect(BAdaug1, &TButtonControl::OnClick, this, [this] { BAdaugClick(); });
    connect(SpeedB, &TButtonControl::OnClick, this, [this] { SpeedBClick(); });
    connect(BSelectAll, &TButtonControl::OnClick, this, [this] { SelectAll(); });
    connect(BFindText, &TButtonControl::OnClick, this, [this] { Grid->FindText(); });
    connect(BFindTextNext, &TButtonControl::OnClick, this, [this] { Grid->FindNext(); });
    connect(BTouchScreen, &TButtonControl::OnClick, this, [this] { TouchKeys(FocusIndex); });
    connect(BTestViews, &TButtonControl::OnClick, this, [this] { AutoTestViews(BTestViews); });
    connect(CScanare, &TQuorCustomCheckBox::AfterChange, this, [this] { CScanareClick(); });
    connect(btnColoaneSuplimentareView, &TButtonControl::OnClick, this, [this] { ColoaneSuplimentareClick(); });
    // Runs only when the view supplies OnEkiv, with the hourglass shown until the handler returns.
    connect(EkivB, &TButtonControl::OnClick, this, [this] {
        TQuorDBDataViewInfo *info = GetViewInfo();
        if (!info || !info->OnEkiv)
            return;
        RecordStep(EkivB);
        HourglassCursor();
        const TScopeExit done([] { DefaultCursor(); });
        Grid->setFocus(Qt::OtherFocusReason);
        // Marks the list as showing equivalents; GridDoFiltrare and DoFiltru clear the mark again.
        IsEkivView = true;
        info->OnEkiv(_View());
    });
    connect(BObj, &TButtonControl::OnClick, this, [this] {
        TQuorDBDataViewInfo *info = GetViewInfo();
        if (!info || !info->OnObj)
            return;
        HourglassCursor();
        RecordStep(BObj);
        const TScopeExit done([] { DefaultCursor(); });
        Grid->setFocus(Qt::OtherFocusReason);
        info->OnObj(_View());
    });
    connect(BPU, &TButtonControl::OnClick, this, [this] {
        TQuorDBDataViewInfo *info = GetViewInfo();
        // Also returns when CheckOptionAccess for "ISTORICPRETURI" reports true; otherwise the
        // handler gets an invalid QDateTime and false.
        if (!info || !info->OnShowPretIntrare || CheckOptionAccess(QStringLiteral("ISTORICPRETURI"), QStringLiteral("@")))
            return;
        RecordStep(BPU);
        info->OnShowPretIntrare(_View(), QDateTime(), false);
    });
    connect(BarhivaDoc, &TButtonControl::OnClick, this, [this] {
        RecordStep(BarhivaDoc);
        if (TQuorDBDataViewInfo *info = GetViewInfo(); info && info->OnShowArhivaDoc)
            info->OnShowArhivaDoc(_View());
    });
    // Runs the add requested through ForceAddRecord 200 ms after FormShow enables it; the timer
    // switches itself off before the add, so it fires only once.
    ForceAddRec = new TTimer(this);
    ForceAddRec->setObjectName(QStringLiteral("ForceAddRec"));
    ForceAddRec->SetEnabled(false);
    ForceAddRec->SetInterval(200);
    connect(ForceAddRec, &TTimer::OnTimer, this, [this] {
        ForceAddRecord = false;
        ForceAddRec->SetEnabled(false);
        BAdaugClick();
    });
    // Clicks in the filter row or the grid block the controls once disconnected.
    GFilter->viewport()->installEventFilter(this);
    Grid->viewport()->installEventFilter(this);
    PSpeedBtn->installEventFilter(this);
    LAll->installEventFilter(this);

    // Only Enter chooses; every other key stays with the grid.
    Grid->OnKeyPress = [this](TCustomGrid *, QChar &key) {
        if (key == QChar(13))
            HandleGridKey(key);
    };
    // A double click on a data cell acts the same as Enter.
    Grid->OnDataDblClick = [this](TQuorDBCustomGrid *, int, int) {
        QChar key(13);
        HandleGridKey(key);
    };
    Grid->OnDoFiltrare = [this](TQuorDBCustomGrid *, bool &sqlFiltering) { GridDoFiltrare(sqlFiltering); };
    // The "all" request goes the same way as filtering; its third argument is not used.
    Grid->OnDoToate = [this](TQuorDBCustomGrid *, bool &sqlFiltering, bool) { GridDoFiltrare(sqlFiltering); };
    // A delete started from the grid passes the same permission check as the button.
    Grid->OnDeleteSelected = [this] {
        bool deleted = false;
        GridDeleteCurrentRecord(deleted);
    };
    // A double click on the filter row runs the filter and hides the info panel unless it is
    // pinned on.
    GFilter->OnDblClick = [this](TCustomGrid *) {
        Grid->DoFiltrate();
        if (!SearchFormSwitches().InfoPanelAlwaysOn)
            ShowInfoPanel(false);
    };

    // The edit and add commands open a modal form of their own: the form stays enabled.
    BAdaug->SkipAutoDisableParent();
    BEdit->SkipAutoDisableParent();
    BindBaseGrid();
    // Loaded first, as after a stored description: the design then holds.
    LoadForm();
    ApplyDesign();
}

// Removes the application-wide filter that EnterMultiDocumentMode may have installed, and clears
// the global pointer when it still names this form.
TQuorSForm::~TQuorSForm() {
    qApp->removeEventFilter(this);
    if (CurrentSearchForm == this)
        CurrentSearchForm = nullptr;
}


// Builds the hidden info panel at the bottom with its drag bar, a top strip holding the date,
// check boxes, choice lists and stock buttons, the read-only text that the view's OnInfo fills,
// and the timer that refreshes it after scrolling.
void TQuorSForm::BuildInfoPanel() {
    PInfo = MakePanel(PTot, "PInfo");
    // 28 pixels is the top strip's height, so dragging can never hide the strip.
    PInfo->setMinimumHeight(28);
    PInfo->setGeometry(0, PTot->height() - 100, PTot->width(), 100);
    SetAlign(PInfo, alBottom);
    PInfo->hide();
    // When a drag ends, the view's OnResizeInfo gets the panel so it can fit its contents.
    Splitter = new TInfoSplitter(PTot, PInfo, [this] {
        if (TQuorDBDataViewInfo *info = GetViewInfo(); info && info->OnResizeInfo)
            info->OnResizeInfo(PInfo);
    });
    Splitter->setObjectName(QStringLiteral("Splitter"));
    Splitter->setGeometry(0, PInfo->y() - 4, PTot->width(), 4);
    SetAlign(Splitter, alBottom);
    Splitter->hide();

    PTopInfo = MakePanel(PInfo, "PTopInfo");
    PTopInfo->setGeometry(0, 0, PInfo->width(), 28);
    SetAlign(PTopInfo, alTop);
    PDate = MakePanel(PTopInfo, "PDate");
    PDate->setGeometry(0, 0, 104, 28);
    SetAlign(PDate, alLeft);
    XD = new QDateEdit(PDate);
    XD->setObjectName(QStringLiteral("XD"));
    XD->setCalendarPopup(true);
    XD->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    XD->setGeometry(2, 3, 100, 22);
    // Any change of the date reruns OnInfo through InfoFlagsChanged.
    connect(XD, &QDateEdit::dateChanged, this, [this] { InfoFlagsChanged(XD); });

    // Each check box is sized to its caption plus 24 pixels for the box, and any change reruns the
    // info.
    const auto check = [this](const char *name, const QString &caption) {
        auto *box = new TQuorActiveCheckBox(PTopInfo);
        box->setObjectName(QString::fromLatin1(name));
        box->SetCaption(caption);
        box->resize(QFontMetrics(box->font()).horizontalAdvance(caption) + 24, 18);
        connect(box, &TQuorCustomCheckBox::AfterChange, this, [this, box] { InfoFlagsChanged(box); });
        return box;
    };
    // The lists start hidden; InfoFlagsChanged and ReadChild show one only while its check box is
    // ticked.
    const auto combo = [this](const char *name) {
        auto *box = new QComboBox(PTopInfo);
        box->setObjectName(QString::fromLatin1(name));
        box->resize(110, 22);
        box->hide();
        // A choice comes from the list only: typed keys would pick items by their first letter.
        box->installEventFilter(this);
        // activated is emitted for a choice made by the user, not when code sets the current
        // index.
        connect(box, &QComboBox::activated, this, [this, box] { InfoFlagsChanged(box); });
        return box;
    };
    CDoarGestiunea = check("CDoarGestiunea", QStringLiteral(" Doar gestiunea"));
    CmbDoarGestiunea = combo("CmbDoarGestiunea");
    CDoarContul = check("CDoarContul", QStringLiteral(" Doar contul"));
    CmbDoarContul = combo("CmbDoarContul");
    DetaliatStoc = check("DetaliatStoc", QStringLiteral("Stoc"));
    DetaliatRezervari = check("DetaliatRezervari", QStringLiteral("Rezervari"));
    AlteSubunitati = check("AlteSubunitati", QStringLiteral("Alte subunitati"));
    DetaliuPrevizionat = check("DetaliuPrevizionat", QStringLiteral("Previzionat la data"));
    BPromise = MakeButton(PTopInfo, "BPromise", QStringLiteral("Promise"), QStringLiteral("Stocuri promise"), 0);
    BNesosite = MakeButton(PTopInfo, "BNesosite", QStringLiteral("Nesosite"), QStringLiteral("Stocuri nesosite"), 0);
    bInfoProd = MakeButton(PTopInfo, "bInfoProd", QStringLiteral("i"), QStringLiteral("Info stocuri materiale"), 0);
    // Shared by Promise and Nesosite: the date is passed only while "Previzionat la data" is
    // ticked (otherwise an invalid QDateTime), and the subunits flag is passed as ticked.
    const auto comenzi = [this](const TOnInfoComenzi TQuorDBDataViewInfo::*event) {
        TQuorDBDataViewInfo *info = GetViewInfo();
        if (info && info->*event)
            (info->*event)(_View(), DetaliuPrevizionat->Checked() ? XD->date().startOfDay() : QDateTime(),
                           AlteSubunitati->Checked());
    };
    connect(BNesosite, &TButtonControl::OnClick, this,
            [comenzi] { comenzi(&TQuorDBDataViewInfo::OnShowInfoNesosite); });
    connect(BPromise, &TButtonControl::OnClick, this,
            [comenzi] { comenzi(&TQuorDBDataViewInfo::OnShowInfoPromise); });
    connect(bInfoProd, &TButtonControl::OnClick, this, [this] {
        if (TQuorDBDataViewInfo *info = GetViewInfo(); info && info->OnShowInfoProd)
            info->OnShowInfoProd(_View());
    });

    InfoText = new QTextEdit(PInfo);
    InfoText->setObjectName(QStringLiteral("InfoText"));
    InfoText->setReadOnly(true);
    InfoText->setGeometry(0, 28, PInfo->width(), PInfo->height() - 28);
    SetAlign(InfoText, alClient);

    // Ticks every 500 ms; ShowInfoTick decides whether a refresh is due.
    ShowInfoTimer = new TTimer(this);
    ShowInfoTimer->setObjectName(QStringLiteral("ShowInfoTimer"));
    ShowInfoTimer->SetInterval(500);
    connect(ShowInfoTimer, &TTimer::OnTimer, this, [this] { ShowInfoTick(); });
    LayoutInfoPanel();
}

void TQuorSForm::LayoutInfoPanel() {
    // The controls of the top strip left to right after the date, the hidden ones taking no room.
    int x = PDate->isVisibleTo(PTopInfo) ? PDate->width() + 4 : 4;
    for (QWidget *w : std::initializer_list<QWidget *>{CDoarGestiunea, CmbDoarGestiunea, CDoarContul, CmbDoarContul,
                                                       DetaliatStoc, DetaliatRezervari, AlteSubunitati,
                                                       DetaliuPrevizionat, BPromise, BNesosite, bInfoProd}) {
        if (!w->isVisibleTo(PTopInfo))
            continue;
        w->move(x, (PTopInfo->height() - w->height()) / 2);
        x += w->width() + 3;
    }
}

// Builds the multi-document bar: add and edit at the left, the logo, close and delete at the
// right, and the strip of document buttons in the room between.
void TQuorSForm::BuildMultiDocumentBar() {
    // Shown only for a view that is not single-document; its delete button follows the same rule
    // as elsewhere.
    Toolbar = MakePanel(PTot, "Toolbar");
    Toolbar->SetCaption(QStringLiteral("Ai fost deconectat automat..."));
    Toolbar->setGeometry(0, 30, PTot->width(), 30);
    SetAlign(Toolbar, alTop);
    Toolbar->hide();
    BAdaug1 = MakeButton(Toolbar, "BAdaug1", QStringLiteral("&Adaug"), QStringLiteral("Adaugare#<Alt A>"), 0);
    BEdit1 = MakeButton(Toolbar, "BEdit1", QStringLiteral("&Detalii"), QStringLiteral("Detalii#<Alt D>"), 0);
    BDelete = MakeButton(Toolbar, "BDelete", QStringLiteral("&Sterg"), QStringLiteral("Stergere#<Alt S>"), 0);
    BClose1 = MakeButton(Toolbar, "BClose1", QStringLiteral("Esc"), QString(), 0);
    // The commands at the ends, the document buttons share the room between them.
    int x = 2;
    for (TQuorGlassButton *b : {BAdaug1, BEdit1}) {
        b->move(x, 3);
        SetAlign(b, alLeft);
        x += b->width() + 2;
    }
    // Placed from right to left: the logo at the far right, then BClose1, then BDelete, 2 pixels
    // apart.
    int right = Toolbar->width() - 2;
    SiglaBlack100L = new TLogoImage(Toolbar, [this] { SiglaDblClick(); });
    SiglaBlack100L->setObjectName(QStringLiteral("SiglaBlack100L"));
    for (QWidget *b : std::initializer_list<QWidget *>{SiglaBlack100L, BClose1, BDelete}) {
        right -= b->width();
        b->move(right, std::max(0, (Toolbar->height() - b->height()) / 2));
        SetAlign(b, alRight);
        right -= 2;
    }
    PDocs = MakeDocumentButtonStrip(Toolbar);
    PDocs->setObjectName(QStringLiteral("PDocs"));
    // The strip gets whatever is left between the two groups, at least 8 pixels.
    PDocs->setGeometry(x, 0, std::max(right - x, 8), 30);
    SetAlign(PDocs, alClient);
    // Each slot panel and its buttons are named after the slot's tag, e.g. "P3" and "B3", and a
    // click on such a button selects that slot's document.
    for (TPanel *panel : PDocs->findChildren<TPanel *>(QString(), Qt::FindDirectChildrenOnly)) {
        const int slot = ComponentTag(panel);
        panel->setObjectName(QStringLiteral("P%1").arg(slot));
        for (auto *button : panel->findChildren<TQuorNiceSpeedButton *>(QString(), Qt::FindDirectChildrenOnly)) {
            button->setObjectName(QStringLiteral("B%1").arg(slot));
            SetComponentTag(button, slot);
            button->setMinimumWidth(16);
            connect(button, &QAbstractButton::clicked, this, [this, slot] { DocumentButtonClick(slot); });
        }
    }
}

// Colours come from the current theme: the outer panels take its view colour, the button strips a
// lighter tone, the filter and date panels FilterColor, and the grid panel the theme's grid
// colour.
void TQuorSForm::ApplyDesign() {
    const TDesignObj &theme = ApplyDesignTheme();
    for (TPanel *panel : {PTot, PCmd, PSys, PInfo, PTopInfo, Toolbar})
        panel->SetColor(theme.ViewColor);
    for (TPanel *panel : {PSpeedBtn, PFindText, PScanare})
        panel->SetColor(LightenColor(theme.ViewColor, 40));
    for (TPanel *panel : {PFilter, PDate})
        panel->SetColor(FilterColor);
    PGrid->SetColor(theme.ViewGColor);
}

TModalResult TQuorSForm::ShowForm(QWidget *Control, int NewWidth, int NewHeight) {
    // Sizes are given at 96 dpi and scaled, so 560 by 400 at 120 dpi becomes 700 by 500; a zero or
    // negative size keeps the current one.
    const double scale = logicalDpiX() / 96.0;
    if (NewWidth > 0 && NewHeight > 0)
        resize(qRound(NewWidth * scale), qRound(NewHeight * scale));
    AddCustomizersOf(QStringLiteral("TQuorSForm"));
    // For the modal run the globals point at this form and grid; the previous grid is kept in
    // PrevSearchGrid.
    CurrentSearchForm = this;
    AlignControl = Control;
    PrevSearchGrid = CurrentSearchGrid;
    CurrentSearchGrid = Grid;
    // ShowModal is entered with the form hidden.
    if (isVisible())
        hide();
    const TModalResult result = ShowModal();
    // FormClose runs after the modal loop ends, whatever the result.
    FormClose();
    return result;
}

void TQuorSForm::showEvent(QShowEvent *event) {
    TQuorDBSearchBaseForm::showEvent(event);
    // Spontaneous show events come from the window system, for example when a minimised window is
    // restored; only a show requested by the program configures the form.
    if (!event->spontaneous())
        FormShow();
}

// Fits the form to the view on every show: which buttons and panels appear, filter mode and
// colours, the stored configuration, focus, position and multi-document mode. Without view info
// nothing changes.
void TQuorSForm::FormShow() {
    TQuorDBDataViewInfo *info = GetViewInfo();
    if (!info)
        return;
    const double scale = logicalDpiX() / 96.0;
    PDate->setVisible(info->UseDate);
    // Dates before today cannot be picked.
    XD->setMinimumDate(Now().date());
    XD->setDate(Now().date());
    // The top strip is 28 pixels with a date and 7 without, scaled; at 144 dpi these become 42 and
    // 11.
    PTopInfo->setFixedHeight(qRound((info->UseDate ? 28 : 7) * scale));
    // The stock buttons only for a view that answers them.
    BPromise->setVisible(static_cast<bool>(info->OnShowInfoPromise));
    BNesosite->setVisible(static_cast<bool>(info->OnShowInfoNesosite));
    bInfoProd->setVisible(static_cast<bool>(info->OnShowInfoProd));
    LayoutInfoPanel();
    SpeedB->setVisible(info->UseInfo);
    EkivB->setVisible(info->UseEkiv);
    BObj->setVisible(info->UseObj);
    BPU->setVisible(static_cast<bool>(info->OnShowPretIntrare));
    BarhivaDoc->setVisible(static_cast<bool>(info->OnShowArhivaDoc));
    // The filter panel is the button strip plus 18 pixels at 96 dpi or 20 otherwise, which leaves
    // a filter row of 17 or 19 pixels.
    PFilter->resize(PFilter->width(), PSpeedBtn->height() + (logicalDpiY() == 96 ? 18 : 20));
    GFilter->SetDefaultRowHeight(PFilter->height() - PSpeedBtn->height() - 1);
    BFilter->resize(BSearch->width(), BFilter->height());
    // A view that is not filtered on the server filters locally in the grid; the filter button
    // only serves server filtering.
    Grid->UseFilter = !info->SQLFiltered();
    BFilter->setVisible(info->SQLFiltered());
    GFilter->setEnabled(true);
    if (Grid->UseFilter) {
        GFilter->SetColor(ToQColor(LocalFilterColor));
        LAll->SetCaption(QStringLiteral("Toate inregistrarile disponibile pe SERVER"));
    } else {
        GFilter->SetColor(ToQColor(FilterColor));
    }
    // The fixed cell takes the same colour as the rest of the row.
    GFilter->SetFixedColor(GFilter->Color());
    SetVisibleTitleBar(!info->NoTitle);
    // The stored configuration is neither read nor written while the designer is open or
    // automation runs.
    info->PersistanceEnabled = !ProgramSwitches().DesignerOpen && !SearchFormSwitches().AutomationMode;
    if (info->BeforeRefreshView) {
        const TNotifyEvent before = info->BeforeRefreshView;
        // The handler is copied into a closure that matches the grid's signature.
        Grid->BeforeRefreshView = [before](TDataSet *dataSet) { before(dataSet); };
    }
    if (info->PersistanceEnabled)
        ReadViewConfig();
    TDataSet *view = _View();
    if (view)
        view->AfterScroll = [this](TDataSet *) { ViewAfterScroll(); };
    Grid->InitFilter();
    // The filter row takes conditions for both kinds of view (the local filter or the server's),
    // its cell always an edit box: the grid's own rule enables it for local filtering only.
    GFilter->setEnabled(true);
    GFilter->SetColWidths(0, 12);
    Grid->ClearFilterCells(-1);
    Grid->SortOnSearchColumn();
    if (!info->ForteazaToate)
        info->ForteazaToate = info->SingleDocument && SearchFormSwitches().ForceAllOnEmptyFilter ? info->FiltruVid : false;
    // An open but empty list with that flag is filtered at once.
    if (info->ForteazaToate && view && view->Active() && view->IsEmpty())
        Grid->DoFiltrate();
    // A pinned info panel opens at show and is filled at once when there are rows.
    if (SearchFormSwitches().InfoPanelAlwaysOn && !SpeedB->isHidden()) {
        ShowInfoPanel(true);
        if (view && view->Active() && !view->IsEmpty() && info->OnInfo)
            RunInfoEvent(DetaliatStoc->Checked(), DetaliatRezervari->Checked(), DetaliuPrevizionat->Checked(),
                         AlteSubunitati->Checked());
    }
    // The second-to-last action is the separator "N2" placed just before the select-all item.
    PopupMenu1->actions().at(PopupMenu1->actions().size() - 2)->setVisible(info->UseSelectAll);
    MSelectAll->setVisible(info->UseSelectAll);
    BSelectAll->setVisible(info->UseSelectAll);
    PrepareShownColumns();
    Grid->ExpandToGridWidth();
    // Column widths come first; then the filter row's fixed cell is matched to the grid's left
    // edge.
    AlignFilterRow();
    if (view && view->Active() && !view->IsEmpty())
        Grid->setFocus(Qt::OtherFocusReason);
    else
        GFilter->setFocus(Qt::OtherFocusReason);
    // The saved position holds only when PlaceNear leaves it alone, that is with no control and
    // FixedPosition set.
    if (SaveTop != -1 && SaveLeft != -1)
        move(SaveLeft, SaveTop);
    PlaceNear(AlignControl);
    // Recorded so that FormClose can tell whether the user moved the form.
    OldTop = y();
    OldLeft = x();
    ResortSortedColumn();
    Activated = true;
    if (ProgramSwitches().TouchScreenMode) {
        FocusIndex = focusWidget() == Grid ? 0 : 1;
        // The on-screen keys open after the show has finished, for the grid (0) or for the filter
        // row (1).
        QMetaObject::invokeMethod(this, [this] { TouchKeys(FocusIndex); }, Qt::QueuedConnection);
    }
    // Single-document views drop any document manager; the others enter multi-document mode, which
    // installs the application-wide filter.
    if (info->SingleDocument)
        MultiFormsObj.reset();
    else
        EnterMultiDocumentMode();
    EnableButtons();
    // Each denied right is traced on a line of its own.
    if (!(info->EditMode & eoAdd))
        TraceDenied(QStringLiteral("Add:"), QStringLiteral("denied"));
    if (!(info->EditMode & eoView))
        TraceDenied(QStringLiteral("View:"), QStringLiteral("denied"));
    if (!(info->EditMode & eoEdit))
        TraceDenied(QStringLiteral("Edit:"), QStringLiteral("denied"));
    GFilter->SetEditorMode(true);
    BTestViews->setVisible(SearchFormSwitches().DeveloperMode);
    PScanare->setVisible(info->ScanareCodBare);
    CScanareClick();
    BTouchScreen->setVisible(ProgramSwitches().TouchScreenMode);
    // A form shown after an automatic disconnect hides its working controls.
    if (AutoDisconnected)
        BlockControls();
    ShownOnce = true;
    // The forced add starts through the 200 ms timer instead of inside the show.
    if (ForceAddRecord)
        ForceAddRec->SetEnabled(true);
}

// With no control, the form is centred on the screen unless FixedPosition is set. Otherwise it
// goes below or above the control and left- or right-aligned with it, shrunk to the larger side
// when neither side has room.
void TQuorSForm::PlaceNear(QWidget *control) {
    const QRect screen = this->screen() ? this->screen()->availableGeometry() : QRect(0, 0, 1024, 768);
    if (!control) {
        if (!FixedPosition)
            move(screen.left() + (screen.width() - width()) / 2, screen.top() + (screen.height() - height()) / 2);
        return;
    }
    const double scale = logicalDpiX() / 96.0;
    // 28 pixels at the bottom and 5 at the right, scaled, are left out of the usable area.
    const int usableH = screen.height() - qRound(28 * scale);
    const int usableW = screen.width() - qRound(5 * scale);
    const QPoint origin = control->mapToGlobal(QPoint(0, 0));
    int top = 0, left = 0, w = width(), h = height();
    // Example on a 1024 by 768 screen at 96 dpi (usable height 740): for a control at y 600, 20
    // high, and a 400-high form, below ends at 1020 and does not fit, so above gives top 200.
    if (origin.y() + control->height() + h <= usableH) {
        top = origin.y() + control->height();
    } else if (origin.y() - h > 0) {
        top = origin.y() - h;
    } else if (usableH - origin.y() - control->height() > origin.y()) {
        top = origin.y() + control->height();
        h = usableH - top;
    } else {
        top = 0;
        h = origin.y();
    }
    // The same choice across: left edges aligned, else right edges aligned, else the wider side
    // with the width cut.
    if (origin.x() + w <= usableW) {
        left = origin.x();
    } else if (origin.x() + control->width() - w > 0) {
        left = origin.x() + control->width() - w;
    } else if (usableW - origin.x() > origin.x() + control->width()) {
        left = origin.x();
        w = usableW - left;
    } else {
        left = 0;
        w = origin.x() + control->width();
    }
    setGeometry(left, top, w, h);
}

// Recomputes the command state from the view's rights, the editing switch and whether there are
// rows, then lays out the visible system buttons.
void TQuorSForm::EnableButtons() {
    TQuorDBDataViewInfo *info = GetViewInfo();
    if (!info)
        return;
    // Customizers are not reapplied while disconnected.
    if (!AutoDisconnected)
        ApplyCustomizers();
    TDataSet *view = _View();
    const bool hasRows = view && view->Active() && !view->IsEmpty();
    const bool editing = SearchFormSwitches().DataEditingAllowed;
    BDelete->setEnabled(DeleteAllowed());
    const bool canAdd = editing && (info->EditMode & eoAdd);
    BAdaug->setVisible(canAdd);
    // The tags of BAdaug and BEdit become flags, 0 for allowed and 1 for not; the click handlers
    // and the touch helpers read them.
    SetComponentTag(BAdaug, canAdd ? 0 : 1);
    // Menu actions 0 and 1 are Adaug and Detalii.
    PopupMenu1->actions().at(0)->setEnabled(canAdd);
    const bool canView = editing && (info->EditMode & eoView) && hasRows;
    BEdit->setVisible(canView);
    SetComponentTag(BEdit, canView ? 0 : 1);
    PopupMenu1->actions().at(1)->setEnabled(canView);
    // In multi-document mode the toolbar buttons take over, enabled by the rule just computed, and
    // their copies in the strip are hidden.
    if (info->SingleDocument) {
        Toolbar->hide();
    } else {
        Toolbar->show();
        BEdit1->setEnabled(!BEdit->isHidden());
        BAdaug1->setEnabled(!BAdaug->isHidden());
        BEdit->hide();
        BAdaug->hide();
    }
    // The form records these itself, with the row they act on.
    for (TQuorGlassButton *b : {BEdit, BAdaug, SpeedB, EkivB, BObj, BPU, BarhivaDoc})
        b->FaraAddWiz = true;
    btnColoaneSuplimentareView->setVisible(info->AreColoaneSuplimentare &&
                                           HasOptionAccess(QStringLiteral("COLSUPLIMVIEW"), QStringLiteral("@")));
    // Visible buttons in Btn are placed left to right from x 2, 2 pixels apart and 4 pixels
    // shorter than the strip; three 60-pixel buttons give a strip width of 188.
    int x = 2;
    for (std::size_t i = 1; i < Btn.size(); ++i) {
        TQuorGlassButton *button = Btn[i];
        if (!button || button->isHidden())
            continue;
        button->setGeometry(x, 2, button->width(), PSys->height() - 4);
        x += button->width() + 2;
    }
    PSys->setFixedWidth(x);
}

void TQuorSForm::SetEditPos() {
    if (QWidget *form = EditForm()) {
        const QRect screen = this->screen() ? this->screen()->availableGeometry() : QRect(0, 0, 1024, 768);
        // Centred by the available area's width and height, with 12 extra pixels counted into the
        // form's height.
        form->move((screen.width() - form->width()) / 2, (screen.height() - (form->height() + 12)) / 2);
    }
}

void TQuorSForm::MultiCaption() { LAll->SetCaption(GetCaption()); }

void TQuorSForm::BlockControls() {
    // Hides the filter panel, the grid panel, the document strip and the edit, add, delete and
    // info commands; the close buttons stay.
    for (QWidget *w : std::initializer_list<QWidget *>{PFilter, BEdit, BAdaug, SpeedB, EkivB, BObj, BPU, BarhivaDoc,
                                                       PGrid, PDocs, BEdit1, BAdaug1, BDelete, SiglaBlack100L})
        w->hide();
}

bool TQuorSForm::DeleteButtonEnabled() const { return BDelete->isEnabled(); }

void TQuorSForm::ViewAfterScroll() {
    // The row changed: the buttons follow the same rule as at show.
    if (ShownOnce)
        BDelete->setEnabled(DeleteAllowed());
    // The info panel is refreshed a while after the row stops changing.
    NeedShowInfo = PInfo->isVisible();
    if (NeedShowInfo)
        LastAfterScroll = Now();
}

// ---- choosing ----

void TQuorSForm::HandleGridKey(QChar &Key) {
    // Only Enter is handled; the key is cleared afterwards so the grid does nothing more with it.
    if (Key != QChar(13))
        return;
    // Tells the choosing code whether the info panel was open, and is reset right after.
    SearchFormSwitches().ChoosingWithInfo = PInfo->isVisible();
    ChooseCurrent();
    SearchFormSwitches().ChoosingWithInfo = false;
    Key = QChar();
}

// Runs the view's OnChoose veto, then, depending on the view, closes the form on the row, opens it
// in a new document or edits it; a vetoed choice in touch mode reopens the on-screen keys.
void TQuorSForm::ChooseCurrent() {
    if (ProgramSwitches().DesignerOpen || !View())
        return;
    RecordStep(nullptr, true);
    TDataSet *view = _View();
    bool canChoose = true;
    if (View()->OnChoose) {
        QChar key(13);
        View()->OnChoose(key, view, canChoose);
    }
    Grid->SetSearchText(QString());
    if (canChoose) {
        if (View()->AfterChoose)
            View()->AfterChoose(View());
        // Multi-select views choose without closing or editing.
        if (!View()->MultiSelect) {
            TQuorDBDataViewInfo *info = GetViewInfo();
            if (info && !info->EditOnDblClick && info->SingleDocument) {
                // The grid's first column names the choice (fields carry no component name here).
                QString value = QStringLiteral("?");
                // Example: a first column on field COD holding 15 traces "@ales:COD:15"; with no
                // columns or a closed view it traces "@ales:?".
                if (const TField *field = Grid->QuorColumns()->Count() > 0 ? Grid->QuorColumn(0)->Field() : nullptr;
                    field && view && view->Active())
                    value = field->FieldName() + u':' + field->AsString();
                TraceCronoStart(QStringLiteral("@ales:") + value);
                SetModalResult(mrOk);
            } else if (info && !info->SingleDocument) {
                EditInNewDocument();
            } else {
                EditCurrentRecord(HelpContext());
            }
        }
    } else if (ProgramSwitches().TouchScreenMode) {
        TouchKeys(0);
    }
    // With local filtering the search text and filter cells are cleared after each choice.
    if (Grid->UseFilter) {
        Grid->SetSearchText(QString());
        Grid->ClearFilterCells(-1);
    }
}

// ---- commands ----

void TQuorSForm::BEditClick() {
    // Tag 1 means the command is not allowed (set by EnableButtons).
    if (ComponentTag(BEdit) == 1)
        return;
    DropFilterRowMenu();
    RecordStep(BEdit);
    TQuorDBDataViewInfo *info = GetViewInfo();
    if (info && !info->SingleDocument) {
        EditInNewDocument();
        return;
    }
    {
        // The form's menu stays out of reach while the edit runs.
        PopupMenu1->setEnabled(false);
        const TScopeExit putBack([this] { PopupMenu1->setEnabled(true); });
        EditCurrentRecord(HelpContext());
    }
    // Focus goes back to the grid unless it is hidden or the form was disconnected meanwhile.
    if (Grid->isVisible() && !AutoDisconnected)
        Grid->setFocus(Qt::OtherFocusReason);
    AutomationDone();
}

void TQuorSForm::BAdaugClick() {
    // Saved before the permission check, so the text is kept even when the add is refused.
    Grid->LastSearchText = Grid->SearchText();
    if (ComponentTag(BAdaug) == 1)
        return;
    DropFilterRowMenu();
    RecordStep(BAdaug);
    if (TQuorDBDataViewInfo *info = GetViewInfo(); info && !info->SingleDocument) {
        AddInNewDocument();
        return;
    }
    qint64 code = 0;
    {
        // The form's menu stays out of reach while the add runs.
        PopupMenu1->setEnabled(false);
        const TScopeExit putBack([this] { PopupMenu1->setEnabled(true); });
        code = AddNewRecord(HelpContext());
        // Rights and rows may change with the new record, so the buttons are refreshed before the
        // menu is enabled again.
        EnableButtons();
    }
    if (Grid->isVisible() && !AutoDisconnected)
        Grid->setFocus(Qt::OtherFocusReason);
    // The new record is chosen only when the list stands on it (never a neighbour).
    TDataSet *view = _View();
    // Example: AddNewRecord returns 42; if the first field already holds 42, or Locate finds 42 in
    // it, that row is chosen. A code of 0 or a failed Locate chooses nothing.
    if (code > 0 && view && view->Active() && view->FieldCount() > 0 &&
        (view->Fields(0)->AsLargeInt() == code ||
         view->Locate(view->Fields(0)->FieldName(), TValue(static_cast<long long>(code)))))
        ChooseCurrent();
    AutomationDone();
}

void TQuorSForm::BFilterClick() { FilterRowToServer(FilterOnColor, true); }

void TQuorSForm::BSearchClick() {
    if (ProgramSwitches().DesignerOpen)
        return;
    // Switches to local filtering before the view's OnSearch gets the grid.
    SwitchLocalFiltering(FilterOnColor, true);
    if (OnSearch)
        OnSearch(Grid);
    EnableButtons();
}

void TQuorSForm::BDeleteClick() {
    // A disabled button also blocks calls from the keyboard or from code.
    if (!BDelete->isEnabled())
        return;
    // Deleting is refused while any document is open.
    if (MultiFormsObj && MultiFormsObj->ItemsCount() > 0) {
        ShowErrorBox(QStringLiteral("Inchide documentele..."));
        return;
    }
    RecordStep(BDelete);
    Grid->DeleteSelectedRecords();
    AutomationDone();
}

void TQuorSForm::BCloseClick() {
    // Reloads module and documents and runs the close hook before asking; if CloseQuery refuses,
    // the form stays open but is no longer the current search form.
    ReloadModule();
    ReloadMulti();
    CloseHook();
    if (CurrentSearchForm == this)
        CurrentSearchForm = nullptr;
    if (CloseQuery())
        SetModalResult(mrCancel);
}

void TQuorSForm::CloseClick() { BCloseClick(); }

bool TQuorSForm::CloseQuery() {
    // Open documents block closing unless the close is forced.
    if (MultiFormsObj && MultiFormsObj->ItemsCount() > 0 && !ForcedClosing) {
        ShowErrorBox(QStringLiteral("Inchide documentele..."));
        return false;
    }
    return true;
}

void TQuorSForm::closeEvent(QCloseEvent *event) {
    // Closing the window obeys the same rule as the close button.
    if (!CloseQuery()) {
        event->ignore();
        return;
    }
    TQuorDBSearchBaseForm::closeEvent(event);
}

bool TQuorSForm::GridDeleteCurrentRecord() {
    // Wrapper that returns whether the current record was deleted.
    bool deleted = false;
    GridDeleteCurrentRecord(deleted);
    return deleted;
}

void TQuorSForm::GridDeleteCurrentRecord(bool &Deleted) {
    // The button rule holds for every way in (keys, menus, the props' DeleteCode).
    Deleted = DeleteAllowed() && DeleteCurrentRecord();
}

// ---- filtering ----

void TQuorSForm::GridDoFiltrare(bool &SQLFiltering) {
    // With server filtering, builds the WHERE text from the filter row, binds its values and sets
    // it on the view; with local filtering the grid does the work. Either way the count, buttons
    // and sort are refreshed.
    if (ProgramSwitches().DesignerOpen)
        return;
    IsEkivView = false;
    // Reset before any check, so callers see false for local filtering or a missing view.
    SQLFiltering = false;
    TQuorDBDataViewInfo *info = GetViewInfo();
    if (!Grid->UseFilter && info && View()) {
        if (info->OnCustomizeSqlText)
            info->OnCustomizeSqlText(info);
        if (!SearchFormSwitches().InfoPanelAlwaysOn)
            ShowInfoPanel(false);
        if (info->SQLFiltered()) {
            SQLFiltering = true;
            const TFilterWhere where = Grid->ComposeFilter(false);
            QString text = BindFilterParams(_View(), where.text, where.params);
            // An empty condition on a view that does not allow empty filters becomes "1=0", so the
            // server returns no rows instead of all of them.
            if (text.isEmpty() && !info->FiltruVid) {
                text = QStringLiteral("1=0");
                // The pointer flashes at the filter button: a condition is wanted first.
                ShowTimeMessage(2, nullptr, BFilter->mapToGlobal(BFilter->rect().bottomRight() + QPoint(1, 1)), 30, 140,
                                static_cast<TQuorFacesKindType>(25));
                GFilter->setFocus(Qt::OtherFocusReason);
            }
            // The last text sent to the server is kept.
            lastServerFilter_ = text;
            View()->SetSQLFilterText(text);
            View()->SetSQLFilteringEnabled(true);
        }
    }
    ShowFilterCount();
    EnableButtons();
    SortOnFirstColumn();
    Grid->viewport()->update();
}

void TQuorSForm::ShowFilterCount() { LAll->SetCaption(FilterCountCaption()); }

void TQuorSForm::DoFiltru(const QString &F, const QString &Col, const QString &Cond) {
    // Puts a ready filter text on the view after clearing the filter row, and shows the row count,
    // the column and the condition in the count label; an empty condition shows "Inregistrarea
    // curenta.".
    Grid->ClearFilterCells(-1);
    IsEkivView = false;
    if (View())
        View()->SetSQLFilterText(F);
    TDataSet *view = _View();
    // The count is 0 when the list is missing or closed.
    const int count = view && view->Active() ? view->RecordCount() : 0;
    LAll->SetCaption(QStringLiteral("Filtru : %1").arg(FilterLinesText(count)) + QStringLiteral(" $5@9 ") + Col +
                     QStringLiteral("~=~@11 $1") + (Cond.isEmpty() ? QStringLiteral("Inregistrarea curenta.") : Cond));
}

// ---- persistence ----

void TQuorSForm::WriteChild() {
    // Nothing is written in automation mode.
    if (SearchFormSwitches().AutomationMode)
        return;
    TQuorDBSearchBaseForm::WriteChild();
    // The grid layout is written as child "View", the same name ReadChild reads.
    GridLayout(Grid)->WriteChildObj(QStringLiteral("View"), CurrentWriter);
    SaveInteger(QStringLiteral("InfoHeight"), PInfo->height());
    SaveBoolean(QStringLiteral("DetaliatStoc"), DetaliatStoc->Checked());
    SaveBoolean(QStringLiteral("DetaliatRezervari"), DetaliatRezervari->Checked());
    SaveBoolean(QStringLiteral("DetaliuPrevizionat"), DetaliuPrevizionat->Checked());
    SaveBoolean(QStringLiteral("AlteSubunitati"), AlteSubunitati->Checked());
    SaveBoolean(QStringLiteral("DoarGestiunea"), CDoarGestiunea->Checked());
    SaveBoolean(QStringLiteral("DoarContul"), CDoarContul->Checked());
}

void TQuorSForm::ReadChild() {
    // In automation mode only the buttons are refreshed; otherwise the stored layout and info
    // settings are read first.
    if (!SearchFormSwitches().AutomationMode) {
        TQuorDBSearchBaseForm::ReadChild();
        // Translation runs before the columns are added.
        if (LexiconOn) {
            Retranslate();
            GetTrad();
        }
        // Configured and extra columns are added before the stored layout is read, so the layout
        // can place them too.
        if (TQuorDBDataViewInfo *info = GetViewInfo(); info && info->OnAddConfigColumns)
            info->OnAddConfigColumns(Grid);
        AddSuplimColumns(true);
        try {
            GridLayout(Grid)->ReadChildObj(QStringLiteral("View"), CurrentReader);
        } catch (const std::exception &error) {
            // A damaged layout keeps the columns of the view's description.
            TraceMsg(QStringLiteral("Configurare invalida ") + KeySaveName + QStringLiteral(": "),
                     QString::fromUtf8(error.what()));
        }
        // Defaults to 100. Example: with PTot 600 and PFilter 44 high the cap is max(28, 456) =
        // 456, so a stored 500 becomes 456; zero or a negative value keeps the current height.
        const qint64 infoHeight = LoadInteger(QStringLiteral("InfoHeight"), 100);
        if (infoHeight > 0)
            PInfo->resize(PInfo->width(), static_cast<int>(std::min<qint64>(infoHeight, std::max(
                                                                                 28, PTot->height() - PFilter->height() - 100))));
        const struct {
            const char *key;
            TQuorActiveCheckBox *box;
        } boxes[] = {{"DetaliatStoc", DetaliatStoc},       {"DetaliatRezervari", DetaliatRezervari},
                     {"DetaliuPrevizionat", DetaliuPrevizionat}, {"AlteSubunitati", AlteSubunitati},
                     {"DoarGestiunea", CDoarGestiunea},    {"DoarContul", CDoarContul}};
        // A missing key keeps the box's current state.
        for (const auto &b : boxes)
            b.box->SetChecked(LoadBoolean(QString::fromLatin1(b.key), b.box->Checked()));
        // The lists follow their boxes, then the strip is laid out again.
        CmbDoarGestiunea->setVisible(CDoarGestiunea->Checked());
        CmbDoarContul->setVisible(CDoarContul->Checked());
        LayoutInfoPanel();
    }
    EnableButtons();
}

// ---- window events ----

void TQuorSForm::FormClose() {
    // A form the user moved opens there again while it lives.
    if (x() != OldLeft || y() != OldTop) {
        SaveLeft = x();
        SaveTop = y();
    }
    // The info panel is hidden at close unless it is pinned on.
    if (!SearchFormSwitches().InfoPanelAlwaysOn)
        ShowInfoPanel(false);
    // Dropping the document manager and removing the application filter end multi-document mode.
    MultiFormsObj.reset();
    qApp->removeEventFilter(this);
    // The scroll handler set in FormShow captures this form and is removed here.
    if (TDataSet *view = _View())
        view->AfterScroll = nullptr;
    // The keys typed in the grid and not yet recorded.
    Grid->AddWiz();
    RemoveFormCustomizers();
    if (CurrentSearchForm == this)
        CurrentSearchForm = nullptr;
    FormCloseHook();
    // A forced close (the program disconnected) leaves the stored configuration as it was.
    if (!ForcedClosing) {
        SaveConfigAtClose(QStringLiteral("Configurarea nu a putut fi salvata: "));
        // Reset deletes the file right after it was written.
        if (DropConfig && !SaveName.isEmpty())
            QFile::remove(ConfigDir + SaveName);
    }
    // The flag lasts for one run only.
    DropConfig = false;
    DoClose();
}

void TQuorSForm::resizeEvent(QResizeEvent *event) {
    TQuorDBSearchBaseForm::resizeEvent(event);
    // Only a visible form realigns; during construction the first resize happens before Grid
    // exists.
    if (isVisible() && Grid) {
        Grid->ExpandToGridWidth();
        AlignFilterRow();
    }
}

void TQuorSForm::keyPressEvent(QKeyEvent *event) {
    // F3 first tries to switch column groups; only when that returns false and the info button
    // shows does it toggle the info panel. F3 never reaches the base form.
    if (event->key() == Qt::Key_F3) {
        if (!SwitchColumnGroups() && !SpeedB->isHidden())
            SpeedBClick();
        return;
    }
    TQuorDBSearchBaseForm::keyPressEvent(event);
}

bool TQuorSForm::eventFilter(QObject *watched, QEvent *event) {
    // Edit-form close messages go to EditDocumentClosed; the ones it handles stop here.
    if (event->type() == FrameworkEventType(TFrameworkMessage::EditFormClosed)) {
        auto *message = static_cast<TFrameworkEvent *>(event);
        if (EditDocumentClosed(watched, message->WParam()))
            return true;
    }
    if ((watched == CmbDoarGestiunea || watched == CmbDoarContul) && event->type() == QEvent::KeyPress) {
        // Returning true swallows the key; Escape, Return, Enter and Tab always pass on.
        const int key = static_cast<QKeyEvent *>(event)->key();
        // The arrows and F4 still open and move the list; typed characters choose nothing.
        return !static_cast<QKeyEvent *>(event)->text().isEmpty() && key != Qt::Key_Escape && key != Qt::Key_Return &&
               key != Qt::Key_Enter && key != Qt::Key_Tab;
    }
    // A double click on the button strip or the count label runs the filter, as on the filter row.
    if (event->type() == QEvent::MouseButtonDblClick && (watched == PSpeedBtn || watched == LAll)) {
        Grid->DoFiltrate();
        if (!SearchFormSwitches().InfoPanelAlwaysOn)
            ShowInfoPanel(false);
        return true;
    }
    // While disconnected, a click in the grid or the filter row hides the controls; the click
    // itself still goes on to the base filter.
    if (event->type() == QEvent::MouseButtonPress && AutoDisconnected &&
        (watched == GFilter->viewport() || watched == Grid->viewport()))
        BlockControls();
    return TQuorDBSearchBaseForm::eventFilter(watched, event);
}

// ---- multi-document mode ----

int TQuorSForm::DocumentKind() const {
    // 0 without view info or module, 64 for the modules named EmulareDB and VPosDB, otherwise the
    // module's Tag.
    TQuorDBDataViewInfo *info = GetViewInfo();
    TQuorDBModule *module = info ? info->Module() : nullptr;
    if (!module)
        return 0;
    const QString name = module->objectName();
    if (name == QLatin1String("EmulareDB") || name == QLatin1String("VPosDB"))
        return 64;
    return module->Tag;
}

// Switches to multi-document looks. The document manager, created once per run, drives the strip
// PDocs; the command strip is hidden, the count label turns bold and the form covers the main
// window.
void TQuorSForm::EnterMultiDocumentMode() {
    TQuorDBDataViewInfo *info = GetViewInfo();
    if (!MultiFormsObj) {
        MultiFormsObj = std::make_unique<TMultiFormsObj>(info->Module(), this);
        MultiFormsObj->PBtn = PDocs;
    }
    // The document windows report their close to their slot: the form listens to every slot.
    qApp->installEventFilter(this);
    // A borderless dark frame over the main window.
    const TDesignObj *theme = DesignTheme(static_cast<TQuorModuleKind>(ProgramModuleKind));
    // Fallback colours apply when there is no theme for the program's module kind.
    const TColor bara = theme ? theme->BaraColor : 0x00404040;
    SetVisibleTitleBar(false);
    PCmd->hide();
    QFont bold = LAll->font();
    bold.setBold(true);
    LAll->setFont(bold);
    PFindText->hide();
    PSpeedBtn->SetColor(theme ? theme->StartTabInactivColor : 0x00808080);
    PFilter->SetColor(bara);
    GFilter->SetColor(ToQColor(bara));
    GFilter->SetFixedColor(ToQColor(bara));
    Grid->SetColor(ToQColor(theme ? theme->StartBkColor : 0x00202020));
    // 3 pixels wider on each side and 3 higher than the main window, with its bottom edge level
    // with the main window's.
    if (QWidget *main = MainForm(); main && main != this)
        setGeometry(main->x() - 3, main->y() - 3, main->width() + 6, main->height() + 3);
}

void TQuorSForm::EditInNewDocument() {
    // Reads the current row's code through FTable and hands it to On_EDIT_MULTI with the document
    // kind; nothing opens without a handler or a manager, with too many forms, or when the code is
    // 0.
    if (!On_EDIT_MULTI || !MultiFormsObj || MultiFormsObj->TooManyForms())
        return;
    Grid->SetSearchText(QString());
    BEdit1->setEnabled(false);
    qint64 code = 0;
    {
        HourglassCursor();
        // BEdit1 stays disabled while the code is read and is enabled again on any exit.
        const TScopeExit done([this] {
            DefaultCursor();
            BEdit1->setEnabled(true);
        });
        if (FTable) {
            FTable->SetCurrentView(View());
            // The open and close events are cleared so that this short read does not run the
            // table's handlers.
            FTable->BeforeOpen = nullptr;
            FTable->AfterOpen = nullptr;
            FTable->BeforeClose = nullptr;
            FTable->AfterClose = nullptr;
            if (!FTable->Active())
                FTable->Open();
            if (FTable->FieldCount() > 0)
                code = FTable->Fields(0)->AsLargeInt();
            FTable->Close();
        }
    }
    if (code != 0)
        On_EDIT_MULTI(MultiFormsObj.get(), code, DocumentKind());
}

qint64 TQuorSForm::AddInNewDocument() {
    // Opens an empty document; On_EDIT_MULTI may set the code, which is returned, and 0 when
    // nothing opened.
    if (!On_EDIT_MULTI || !MultiFormsObj || MultiFormsObj->TooManyForms())
        return 0;
    Grid->SetSearchText(QString());
    BAdaug1->setEnabled(false);
    const TScopeExit done([this] { BAdaug1->setEnabled(true); });
    qint64 code = 0;
    On_EDIT_MULTI(MultiFormsObj.get(), code, DocumentKind());
    return code;
}

void TQuorSForm::DocumentButtonClick(int slot) {
    // Ignored while the manager is setting its buttons itself (SkipDownEvent); a slot beyond Cate
    // or MaxSlots only releases the current document.
    if (!MultiFormsObj || MultiFormsObj->SkipDownEvent)
        return;
    MultiFormsObj->ReleaseCurrent();
    if (slot < MultiFormsObj->Cate && slot < TMultiFormsObj::MaxSlots)
        MultiFormsObj->SelectItem(MultiFormsObj->Items[static_cast<std::size_t>(slot)], true);
}

// ---- the info panel ----

void TQuorSForm::SpeedBClick() {
    // Toggles the info panel and fills it at once when it ends up open.
    RecordStep(SpeedB);
    HourglassCursor();
    const TScopeExit done([] { DefaultCursor(); });
    Grid->setFocus(Qt::OtherFocusReason);
    ShowInfoPanel(PInfo->isHidden());
    TQuorDBDataViewInfo *info = GetViewInfo();
    if (PInfo->isVisible() && info && info->OnInfo)
        RunInfoEvent(DetaliatStoc->Checked(), DetaliatRezervari->Checked(), DetaliuPrevizionat->Checked(),
                     AlteSubunitati->Checked());
}

void TQuorSForm::ShowInfoPanel(bool show) {
    // Nothing happens when the panel is already in the wanted state.
    if (show == !PInfo->isHidden())
        return;
    TDataSet *view = _View();
    if (view)
        view->DisableControls();
    // The view's controls are disabled for the change and enabled again on every exit.
    const TScopeExit enable([view] {
        if (view)
            view->EnableControls();
    });
    if (show) {
        // The panel at the bottom, the bar just above it.
        PInfo->setGeometry(0, PTot->height() - PInfo->height(), PTot->width(), PInfo->height());
        PInfo->show();
        Splitter->setGeometry(0, PInfo->y() - Splitter->height(), PTot->width(), Splitter->height());
        Splitter->show();
        if (TQuorDBDataViewInfo *info = GetViewInfo(); info && info->BeforeShowInfo)
            info->BeforeShowInfo(this);
    } else {
        PInfo->hide();
        Splitter->hide();
        // A pending delayed refresh is dropped together with the panel.
        NeedShowInfo = false;
    }
    // The relayout lets the grid give or take back the panel's room.
    RealignChildren(PTot);
    LayoutInfoPanel();
    if (Grid->isVisible())
        Grid->setFocus(Qt::OtherFocusReason);
}

void TQuorSForm::RunInfoEvent(bool detaliatStoc, bool detaliatRezervari, bool detaliuPrevizionat,
                              bool alteSubunitati) {
    // Passes the view, the text box, the start of the chosen day, the four flags and the codes
    // from GetGestInfoStoc and GetContInfoStoc to OnInfo.
    TQuorDBDataViewInfo *info = GetViewInfo();
    if (!info || !info->OnInfo)
        return;
    info->OnInfo(_View(), InfoText, XD->date().startOfDay(), detaliatStoc, detaliatRezervari, detaliuPrevizionat,
                 alteSubunitati, GetGestInfoStoc(), GetContInfoStoc());
}

void TQuorSForm::DoOnInfo(bool detaliatStoc, bool detaliatRezervari, bool detaliuPrevizionat, bool alteSubunitati) {
    TQuorDBDataViewInfo *info = GetViewInfo();
    // Refreshes only for a visible panel outside the designer, showing the hourglass meanwhile.
    if (ProgramSwitches().DesignerOpen || !PInfo->isVisible() || !info || !info->OnInfo)
        return;
    HourglassCursor();
    const TScopeExit done([] { DefaultCursor(); });
    Grid->setFocus(Qt::OtherFocusReason);
    RunInfoEvent(detaliatStoc, detaliatRezervari, detaliuPrevizionat, alteSubunitati);
}

void TQuorSForm::InfoFlagsChanged(QObject *sender) {
    // Ticking a restriction box shows or hides its list and lays the strip out again before the
    // refresh.
    if (sender == CDoarGestiunea || sender == CDoarContul) {
        CmbDoarGestiunea->setVisible(CDoarGestiunea->Checked());
        CmbDoarContul->setVisible(CDoarContul->Checked());
        LayoutInfoPanel();
    }
    DoOnInfo(DetaliatStoc->Checked(), DetaliatRezervari->Checked(), DetaliuPrevizionat->Checked(),
             AlteSubunitati->Checked());
}

namespace {
int ChosenCode(const TQuorActiveCheckBox *box, const QComboBox *combo) {
    // 0 when the box is unticked or nothing is chosen; otherwise the item's data as an int, which
    // QVariant gives as 0 when it is not a number.
    if (!box->Checked() || combo->currentIndex() < 0)
        return 0;
    return combo->currentData().toInt();
}
}  // namespace

int TQuorSForm::GetGestInfoStoc() const { return ChosenCode(CDoarGestiunea, CmbDoarGestiunea); }
int TQuorSForm::GetContInfoStoc() const { return ChosenCode(CDoarContul, CmbDoarContul); }

void TQuorSForm::ShowInfoTick() {
    // One refresh per pause of at least 250 ms after the last row change.
    if (!NeedShowInfo || LastAfterScroll.msecsTo(Now()) < 250)
        return;
    NeedShowInfo = false;
    RunInfoEvent(DetaliatStoc->Checked(), DetaliatRezervari->Checked(), DetaliuPrevizionat->Checked(),
                 AlteSubunitati->Checked());
}

// ---- select all ----

void TQuorSForm::SelectAll() {
    // After confirmation, chooses every marked row, or every row when none is marked, then closes
    // with mrCancel unless SelectAllStop was set.
    TQuorDBDataViewInfo *info = GetViewInfo();
    TDataSet *view = _View();
    if (!info || !view || !view->Active())
        return;
    // The count shown is the marked rows, or all rows when none is marked; above 100 a second
    // confirmation is asked.
    int count = Grid->MultiSelectCount();
    if (count == 0)
        count = view->RecordCount();
    if (QuorMessageDlg(QStringLiteral("Alegi automat toate inregistrarile ?"),
                       QStringLiteral("Inregistrari: ") + QString::number(count), mtWarning, 0, mbYes,
                       mbYes | mbNo) != mrYes)
        return;
    if (count > 100 &&
        QuorMessageDlg(QStringLiteral("Sunt %1 inregistrari. Sigur ai nevoie de toate ?").arg(view->RecordCount()),
                       QString(), mtWarning, 0, mbYes, mbYes | mbNo) != mrYes)
        return;
    info->InSelectAll = true;
    SelectAllStop = false;
    HourglassCursor();
    // Runs on every exit after the confirmations: clears the marks, ends the select-all state and
    // closes unless SelectAllStop was set.
    const TScopeExit done([this, info] {
        Grid->ClearSelection();
        info->InSelectAll = false;
        DefaultCursor();
        if (!SelectAllStop)
            SetModalResult(mrCancel);
    });
    const int markField = Grid->MultiSelectField();
    // Without a mark field or marks, walks the whole list with its controls disabled, choosing
    // each row whose first field is positive.
    if (markField < 0 || Grid->MultiSelectCount() == 0) {
        view->DisableControls();
        const TScopeExit enable([view] { view->EnableControls(); });
        for (view->First(); !view->Eof() && !SelectAllStop; view->Next())
            if (view->Fields(0)->AsLargeInt() > 0)
                ChooseCurrent();
        return;
    }
    const QString keyField = view->Fields(markField)->FieldName();
    // Each marked key is looked up in the mark field; a key that is not found is skipped.
    const std::vector<qint64> keys = Grid->MultiSelectColl()->Keys();
    for (qint64 key : keys) {
        if (SelectAllStop)
            break;
        if (view->Locate(keyField, TValue(static_cast<long long>(key))))
            ChooseCurrent();
    }
}

// ---- on-screen keys ----

bool TQuorSForm::TouchAddEnabled() const { return ComponentTag(BAdaug) == 0; }
// Tag 0 means allowed, as set by EnableButtons.
bool TQuorSForm::TouchEditEnabled() const { return ComponentTag(BEdit) == 0; }
void TQuorSForm::TouchChoose() {
    // A touch choice goes through the same Enter path as the keyboard.
    QChar key(13);
    HandleGridKey(key);
}
void TQuorSForm::TouchAdd() { BAdaugClick(); }
void TQuorSForm::TouchEdit() { BEditClick(); }

// ---- extra columns ----

void TQuorSForm::ColoaneSuplimentareClick() {
    // Columns are rebuilt only when the designer returns true.
    if (!OpenViewColsDesigner())
        return;
    AddSuplimColumns(true);
    Grid->ExpandToGridWidth();
    AlignFilterRow();
}

void TQuorSForm::CScanareClick() {
    TQuorDBDataViewInfo *info = GetViewInfo();
    // With scanning ticked and a scan handler in the view, the filter row passes scanned input to
    // it; otherwise the row's handler is cleared.
    if (CScanare->Checked() && info && info->OnProcessCodBare) {
        const TNotifyEvent scan = info->OnProcessCodBare;
        GFilter->OnProcessCodBare = [scan](TQuorStringGrid *row) { scan(row); };
    } else {
        GFilter->OnProcessCodBare = nullptr;
    }
}

void TQuorSForm::SiglaDblClick() {
    // The run goes on restricted: no messages, no data-source events, a limited navigator.
    ProgramSwitches().RestrictedMode = true;
    // From here the form hides its controls on the next click in the grid or filter row, and
    // closes without the open-documents check or the configuration save.
    AutoDisconnected = true;
    ForcedClosing = true;
    AutoDisconnectTime = Now();
    AutoDisconnectNoticeMain = true;
    AutoDisconnectNoticeForms = true;
}

void TQuorSForm::GridColumnMoved() {
    // After a column move the filter cells no longer sit over their columns, so they are cleared.
    AlignFilterRow();
    Grid->ClearFilterCells(-1);
}

void TQuorSForm::AlignFilterRow() {
    Grid->ResizeFilterColumns();
    // The fixed cell takes the room left of the grid's first shown column.
    const int gridLeft = Grid->mapTo(this, Grid->CellRect(Grid->LeftCol(), 0).ToQRect().topLeft()).x();
    const int filterLeft = GFilter->mapTo(this, GFilter->CellRect(GFilter->LeftCol(), 0).ToQRect().topLeft()).x();
    // Example: a 12-pixel fixed cell, the grid's first shown cell at x 30 and the filter row's at
    // 20 in form coordinates give 22, moving the filter cells right onto the grid's.
    const int fixed = GFilter->ColWidths(0) + gridLeft - filterLeft;
    if (fixed > 0 && fixed != GFilter->ColWidths(0))
        GFilter->SetColWidths(0, fixed);
}
