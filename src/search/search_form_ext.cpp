#include "search/search_form_ext.h"

#include "search/search_base_form.h"
#include "search/search_globals.h"

#include "controls/buttons/touch_buttons.h"
#include "controls/edits/label.h"
#include "controls/forms/control_helpers.h"
#include "controls/forms/form_helpers.h"
#include "controls/forms/panel.h"
#include "controls/themes/themes.h"
#include "core/colors.h"
#include "core/lexicon.h"
#include "core/module_kind.h"
#include "core/persistence.h"
#include "core/program_folders.h"
#include "core/trace.h"
#include "data/connections.h"
#include "data/data_modules.h"
#include "data/data_sources.h"
#include "data/queries.h"
#include "data/server_tables.h"
#include "data/user_rights.h"
#include "grids/db_column.h"
#include "grids/db_grid.h"
#include "grids/filter_sql.h"
#include "grids/grid_layout.h"
#include "grids/string_grid.h"
#include "core/message_call.h"
#include "platform/data/database_error.h"
#include "platform/data/scope_exit.h"
#include "platform/os/paths.h"
#include "platform/widgets/align_layout.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QRegularExpression>
#include <QScreen>
#include <QTimer>

namespace {

constexpr TColor LocalFilterColor = 0x00DEF2F8;
constexpr int MinimumWidth = 450;

// The first fields that show the navigator button.
const QStringList &NavigatorFields() {
    static const QStringList fields = {
        "CODNCREDIT", "CODCOMANDA", "CODIES",        "CODINTR",    "CODTRANSF",       "CODCOMPENS",  "CODTREZOR",
        "CODRECLAMATIE", "CODTASK", "CODRAPORTP",    "CODEMULARE", "CODBCAR",         "CODCANTAR",   "CODPLATA",
        "CODLANSARE", "CODOPORTUNITATE", "CODCONTRACT", "CODOFERTA", "CODSERTAR",       "CODPACHETE"};
    return fields;
}

TQuorTouchButton *MakeButton(QWidget *parent, const QString &name, const QString &caption, const QString &hint,
                             const QRect &bounds, TAlign align) {
    auto *button = new TQuorTouchButton(parent);
    button->setObjectName(name);
    button->SetCaption(caption);
    button->setToolTip(hint);
    button->setGeometry(bounds);
    SetAlign(button, align);
    return button;
}

TPanel *MakePanel(QWidget *parent, const QString &name, const QRect &bounds, TAlign align) {
    auto *panel = new TPanel(parent);
    panel->setObjectName(name);
    panel->SetBevelOuter(bvNone);
    panel->setGeometry(bounds);
    SetAlign(panel, align);
    return panel;
}

qint64 FirstCode(TDataSet *dataSet) {
    if (!dataSet || !dataSet->Active() || dataSet->IsEmpty() || dataSet->FieldCount() == 0)
        return 0;
    return dataSet->Fields(0)->AsLargeInt();
}

// The placeholders of a composed filter ($n on PostgreSQL, :n on Oracle) as named parameters
// of the view's query, so that the typed values travel bound and never as SQL text.
QString NameFilterParams(const QString &where) {
    static const QRegularExpression placeholder(QStringLiteral("(?:\\$|:)(\\d+)\\b"));
    QString out;
    qsizetype last = 0;
    auto it = placeholder.globalMatch(where);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        out += QStringView(where).mid(last, m.capturedStart() - last);
        out += QStringLiteral(":QF") + m.captured(1);
        last = m.capturedEnd();
    }
    out += QStringView(where).mid(last);
    return out;
}

}  // namespace

TQuorSFormExt::TQuorSFormExt(QWidget *owner) : TQuorTitleForm(owner) {
    setObjectName(QStringLiteral("QuorSFormExt"));
    resize(700, 420);
    BuildControls();
    baseDS_ = new TQuorDBNotPersistentDataSource(this);
    baseDS_->setObjectName(objectName() + QStringLiteral("_BaseDS"));
    baseDS_->SetAutoEdit(false);
    layout_ = std::make_unique<TQuorGridLayout>(Grid);
    BMin->hide();
    BNav->hide();
    PLeft->hide();
    for (TQuorTouchButton *button : {BSpecial1, BSpecial2, BSpecial3, BTestViews})
        button->hide();
    ApplyDesign();
}

TQuorSFormExt::~TQuorSFormExt() {
    BeforeLog = nullptr;
    if (editForm_)
        delete editForm_->Form();
    if (CurrentSearchFormExt == this)
        CurrentSearchFormExt = nullptr;
    // The view's data set is not freed here: the view owns its props, which own this form.
    if (props_ && props_->SearchForm() == this)
        props_->SetSearchForm(nullptr);
}

void TQuorSFormExt::BuildControls() {
    Toolbar = MakePanel(this, QStringLiteral("Toolbar"), QRect(0, 0, 700, 40), alTop);
    int left = 4;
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
    BLog->SetModalResult(mrRetry);
    BDelete = toolButton("BDelete", QStringLiteral("&Sterg"), QStringLiteral("Stergere#<Alt S>"), 70);
    BSpecial3 = toolButton("BSpecial3", QString(), QStringLiteral("Specific"), 60);
    BSpecial2 = toolButton("BSpecial2", QString(), QStringLiteral("Special"), 60);
    BSpecial1 = toolButton("BSpecial1", QString(), QStringLiteral("Specific"), 60);
    BTestViews = toolButton("BTestViews", QStringLiteral("AutoTest Views"), QString(), 100);
    btnColoaneSuplimentareView =
        toolButton("btnColoaneSuplimentareView", QStringLiteral("Coloane suplimentare"), QString(), 140);
    BClose = MakeButton(Toolbar, QStringLiteral("BClose"), QStringLiteral("Esc"), QStringLiteral("Iesire#<Esc>"),
                        QRect(660, 4, 36, 32), alRight);
    BClose->SetModalResult(mrCancel);
    BMin = MakeButton(Toolbar, QStringLiteral("BMin"), QStringLiteral("-"), QStringLiteral("Dimensiunea initiala"),
                      QRect(620, 4, 36, 32), alRight);
    BMAx = MakeButton(Toolbar, QStringLiteral("BMAx"), QStringLiteral("+"), QStringLiteral("Maximizare"),
                      QRect(580, 4, 36, 32), alRight);

    PFilter = MakePanel(this, QStringLiteral("PFilter"), QRect(0, 40, 700, 30), alTop);
    PSpeedBtn = MakePanel(PFilter, QStringLiteral("PSpeedBtn"), QRect(0, 0, 700, 30), alClient);
    BSearch = MakeButton(PSpeedBtn, QStringLiteral("BSearch"), QStringLiteral("&C"), QStringLiteral("Cautare"),
                         QRect(0, 3, 28, 24), alLeft);
    BFilter = MakeButton(PSpeedBtn, QStringLiteral("BFilter"), QStringLiteral("&F"), QStringLiteral("Filtrare"),
                         QRect(30, 3, 28, 24), alLeft);
    GFilter = new TQuorStringGrid(PSpeedBtn);
    GFilter->setObjectName(QStringLiteral("GFilter"));
    GFilter->SetRowCount(1);
    GFilter->SetFixedRows(0);
    GFilter->SetColCount(2);
    GFilter->SetFixedCols(1);
    GFilter->SetDefaultRowHeight(22);
    GFilter->SetScrollBars(TScrollStyle::ssNone);
    GFilter->setGeometry(60, 3, 440, 24);
    SetAlign(GFilter, alClient);
    PAll = MakePanel(PSpeedBtn, QStringLiteral("PAll"), QRect(500, 0, 200, 30), alRight);
    LAll = new TLabel(PAll);
    LAll->setObjectName(QStringLiteral("LAll"));
    LAll->setGeometry(4, 6, 192, 20);
    SetAlign(LAll, alClient);

    PLeft = MakePanel(this, QStringLiteral("PLeft"), QRect(0, 70, 22, 300), alLeft);
    PGrid = MakePanel(this, QStringLiteral("PGrid"), QRect(22, 70, 678, 300), alClient);
    Grid = new TQuorDBGrid(PGrid);
    Grid->setObjectName(QStringLiteral("Grid"));
    SetComponentTag(Grid, SearchGridTag);
    Grid->setGeometry(0, 0, 678, 300);
    SetAlign(Grid, alClient);
    Grid->SetFilterGrid(GFilter);
    Grid->installEventFilter(this);

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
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
    MVizibilitate = item("MVizibilitate", QStringLiteral("Vizibilitate coloane"), [this] {
        if (CheckOptionAccess(QStringLiteral("CONFIGVIEW"), QStringLiteral("@")) && TQuorGridLayout::ShowSelCol())
            TQuorGridLayout::ShowSelCol()(Grid, true);
    });
    MImport = item("MImport", QStringLiteral("Import configurari"), [this] { layout_->ImportconfigurariClick(); });
    MReset = item("MReset", QStringLiteral("Reset configurari"), [this] {
        DropConfig = true;
        BClose->click();
    });
    PopupMenu1->addSeparator();
    MIesire = item("MIesire", QStringLiteral("I&esire"), [this] { BCloseClick(); });

    connect(BAdaug, &QAbstractButton::clicked, this, [this] { BAdaugClick(); });
    connect(BEdit, &QAbstractButton::clicked, this, [this] { BEditClick(); });
    connect(BDelete, &QAbstractButton::clicked, this, [this] { BDeleteClick(); });
    connect(BNav, &QAbstractButton::clicked, this, [this] { BNavClick(); });
    connect(BLog, &QAbstractButton::clicked, this, [this] { BLogClick(); });
    connect(BSearch, &QAbstractButton::clicked, this, [this] { BSearchClick(); });
    connect(BFilter, &QAbstractButton::clicked, this, [this] { BFilterClick(); });
    connect(BClose, &QAbstractButton::clicked, this, [this] { BCloseClick(); });
    connect(BMAx, &QAbstractButton::clicked, this, [this] { BMaxClick(); });
    connect(BMin, &QAbstractButton::clicked, this, [this] { BMinClick(); });

    Grid->OnDoFiltrare = [this](TQuorDBCustomGrid *, bool &sqlFiltering) { GridDoFiltrare(sqlFiltering); };
    // Only a local filter; a server filter has its caption from GridDoFiltrare.
    Grid->OnCreateFiltered = [this](TQuorDBCustomGrid *, const QString &, const QStringList &) {
        if (!localFiltering_)
            return;
        LAll->SetCaption(QStringLiteral("Filtru : %1").arg(Grid->FilterCaption));
        EnableButtons();
    };
    // Outside the cells (below the last row) adds; on a row opens it.
    Grid->OnDataDblClick = [this](TQuorDBCustomGrid *, int dataCol, int) {
        if (dataCol < 0) {
            if (BAdaug->isEnabled())
                BAdaug->click();
        } else if (BEdit->isEnabled()) {
            BEdit->click();
        }
    };
}

void TQuorSFormExt::ApplyDesign() {
    const TDesignObj *theme = DesignTheme(static_cast<TQuorModuleKind>(ProgramModuleKind));
    const TColor view = theme ? theme->ViewColor : 0x00C5C2BC;
    BDelete->SetColor(view);
    Toolbar->SetColor(view);
    const TColor light = LightenColor(view, 40);
    PAll->SetColor(light);
    FilterColor = LightenColor(light, 20);
    PFilter->SetColor(FilterColor);
    GFilter->SetColor(ToQColor(FilterColor));
    if (theme) {
        Grid->SetFixedColor(ToQColor(LightenColor(theme->ViewGColor, 40)));
        Grid->SetColor(ToQColor(theme->ViewGColor));
        Grid->SelColor = theme->ViewSelColor;
    }
}

// ---- view ----

TQuorDBDataViewInfo *TQuorSFormExt::Info() const { return props_ ? props_->Info() : nullptr; }

TDataSet *TQuorSFormExt::ViewDataSet() const { return props_ ? props_->View() : nullptr; }

QWidget *TQuorSFormExt::SearchGrid() const { return Grid; }

QWidget *TQuorSFormExt::EditForm() const { return editForm_ ? editForm_->Form() : nullptr; }

void TQuorSFormExt::SetView(TQuorDBDataViewProps *props) {
    props_ = props;
    if (!props)
        return;
    table_ = props->Table();
    TQuorDBDataViewInfo *info = props->Info();
    if (!info || info->Columns().Count() == 0)
        return;
    Grid->Columns()->Clear();
    for (int i = 0; i < info->Columns().Count(); ++i)
        Grid->Columns()->Add()->Assign(*info->Columns().Items(i));
    for (int i = 0; i < Grid->Columns()->Count(); ++i) {
        TQuorDBColumn *column = Grid->QuorColumn(i);
        if (column->IsSecondary())
            column->SetVisible(false);
    }
}

void TQuorSFormExt::SetCaption(const QString &caption) {
    setWindowTitle(caption);
    TQuorTitleForm::SetCaption(caption);
}

QString TQuorSFormExt::TranslationFileName() const {
    TQuorDBDataViewInfo *info = Info();
    return info && info->Module() ? info->Module()->objectName() : QString();
}

QString TQuorSFormExt::TranslationGridName() const {
    TQuorDBDataViewInfo *info = Info();
    return info ? info->objectName() : QString();
}

// ---- showing ----

TModalResult TQuorSFormExt::ShowForm(QWidget *control, int newWidth, int newHeight) {
    resize(std::max(MinimumWidth, newWidth), newHeight > 0 ? newHeight : height());
    BufTop = y();
    BufLeft = x();
    CurrentSearchFormExt = this;
    FModalShow = false;
    SetVisibleTitleBar(true);
    TQuorDBDataViewInfo *info = Info();
    if (info) {
        info->PersistanceEnabled = !SearchFormSwitches().AutomationMode;
        TraceMsg(QStringLiteral("View name: "),
                 (info->Module() ? info->Module()->objectName() : QString()) + u'.' + info->objectName());
        if (info->PersistanceEnabled) {
            try {
                const QString module = info->Module() ? info->Module()->objectName() : QString();
                SaveName = module + u'_' + info->objectName();
                if (info->IsCustomForm())
                    SaveName += u'_' + GetDenFirmaPresc(CurrentConnection());
                info->SaveName = SaveName;
                layout_->SaveName = SaveName;
                info->LoadSQLConfig();
                ReadConfig();
            } catch (const std::exception &) {
                // A bad configuration opens the form as designed.
            }
        }
        if (!(info->EditMode & eoDelete))
            TraceDenied(QStringLiteral("Delete:"), QStringLiteral("denied"));
        if (!(info->EditMode & eoAdd))
            TraceDenied(QStringLiteral("Add:"), QStringLiteral("denied"));
        if (!(info->EditMode & eoView))
            TraceDenied(QStringLiteral("View:"), QStringLiteral("denied"));
        if (!(info->EditMode & eoEdit))
            TraceDenied(QStringLiteral("Edit:"), QStringLiteral("denied"));
    }
    AlignControl = control;
    if (control) {
        setParent(control, Qt::Widget);
        move(0, 0);
        show();
        EnableButtons();
        return 0;
    }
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
    EnableButtons();
    return result;
}

void TQuorSFormExt::DoShow() {
    TDataSet *view = ViewDataSet();
    baseDS_->SetDataSet(view);
    if (Info() && Grid->DataSource() != baseDS_)
        Grid->SetDataSource(baseDS_);
    if (view) {
        view->Open();
        if (view->Active()) {
            view->First();
            if (searchInitCode_ > 0 && !(view->RecordCount() > 0 && view->FieldCount() > 0 &&
                                         view->Locate(view->Fields(0)->FieldName(),
                                                      TValue(static_cast<long long>(searchInitCode_)))))
                props_->SetSQLFilterText(view->Fields(0)->FieldName() + u'=' + QString::number(searchInitCode_));
            if (searchInitCode_ >= 0)
                props_->SetToPos(searchStart_, searchInitCode_);
        }
        for (int i = 0; view->Active() && i < Grid->Columns()->Count(); ++i) {
            TQuorDBColumn *column = Grid->QuorColumn(i);
            TField *field = view->FindField(column->FieldName());
            if (!field)
                continue;
            FormatSearchColumn(column, field);
        }
    }
    TQuorTitleForm::DoShow();
    OnShowForm();
}

void TQuorSFormExt::OnShowForm() {
    move(BufLeft, BufTop);
    TQuorDBDataViewInfo *info = Info();
    const bool sqlFiltered = info && info->SQLFiltered();
    Grid->InitFilter();
    GFilter->SetColWidths(0, 12);
    BFilter->setVisible(sqlFiltered);
    GFilter->setEnabled(true);
    Grid->UseFilter = !sqlFiltered;
    localFiltering_ = !sqlFiltered;
    if (localFiltering_) {
        GFilter->SetColor(ToQColor(LocalFilterColor));
        LAll->SetCaption(QStringLiteral("Toate inregistrarile disponibile pe SERVER"));
    } else {
        GFilter->SetColor(ToQColor(FilterColor));
        GFilter->SetCol(1);
    }
    GFilter->SetFixedColor(GFilter->Color());
    baseDS_->SetOnRecordChanged([this](TDataSource *) { RecordChanged(); });
    Activated = true;
    Grid->OnDeleteSelected = [this] { GridDeleteCurrentRecord(); };
    if (const QScreen *screen = QGuiApplication::primaryScreen(); screen && isWindow()) {
        const QRect area = screen->availableGeometry();
        if (geometry().right() > area.right())
            resize(std::max(0, area.right() - x()), height());
    }
    StretchColumns();
    for (int i = 0; i < Grid->Columns()->Count(); ++i)
        Grid->QuorColumn(i)->SetSortable(true);
    if (FormIsEnabled()) {
        TDataSet *view = ViewDataSet();
        if (view && view->Active() && !view->IsEmpty())
            Grid->setFocus();
        else
            GFilter->setFocus();
    }
    if (AutoDisconnected)
        BlockControls();
    if (info && info->ForceAddRecord)
        QTimer::singleShot(0, this, [this] { BAdaug->click(); });
    hasFocus_ = true;
    EnableButtons();
}

bool TQuorSFormExt::FormIsEnabled() const { return isEnabled() && FormEnabled(); }

void TQuorSFormExt::StretchColumns() {
    const int count = Grid->Columns()->Count();
    if (count == 0)
        return;
    int total = 0;
    for (int i = 0; i < count; ++i)
        if (Grid->Columns()->Items(i)->Visible())
            total += Grid->Columns()->Items(i)->Width();
    const int room = Grid->viewport()->width() - 14;
    if (total <= 0 || room <= total)
        return;
    for (int i = 0; i < count; ++i) {
        TColumn *column = Grid->Columns()->Items(i);
        if (column->Visible())
            column->SetWidth(column->Width() * room / total);
    }
}

void TQuorSFormExt::resizeEvent(QResizeEvent *event) {
    TQuorTitleForm::resizeEvent(event);
    if (isVisible() && Grid)
        StretchColumns();
}

void TQuorSFormExt::SetHasFocus(bool value) {
    hasFocus_ = value;
    if (TitleBar())
        TitleBar()->setEnabled(value);
}

// ---- buttons ----

void TQuorSFormExt::EnableButtons() {
    if (AutoDisconnected)
        return;
    if (TitleBar())
        TitleBar()->setEnabled(true);
    ApplyCustomizers();
    for (QWidget *button : {static_cast<QWidget *>(BDelete), static_cast<QWidget *>(BAdaug),
                            static_cast<QWidget *>(BEdit), static_cast<QWidget *>(BNav)})
        button->setEnabled(false);
    FldZero.clear();
    TQuorDBDataViewInfo *info = Info();
    btnColoaneSuplimentareView->setVisible(info && info->AreColoaneSuplimentare &&
                                           HasOptionAccess(QStringLiteral("COLSUPLIMVIEW"), QStringLiteral("@")));
    TDataSet *view = ViewDataSet();
    if (info && view && view->Active()) {
        const bool records = !view->IsEmpty();
        const TQuorDBEditMode mode = info->EditMode;
        const bool systemCodes = info->Package.toUpper() == QLatin1String(SystemCodesPackage);
        BDelete->setEnabled(SearchFormSwitches().DataEditingAllowed && (mode & eoDelete) && records &&
                            (FirstCode(view) > SystemCodesLimit || systemCodes));
        BAdaug->setEnabled(SearchFormSwitches().DataEditingAllowed && (mode & eoAdd));
        BEdit->setEnabled(SearchFormSwitches().DataEditingAllowed && (mode & eoView) && records);
        if (view->FieldCount() > 0) {
            FldZero = view->Fields(0)->FieldName().toUpper();
            if (NavigatorFields().contains(FldZero))
                BNav->setVisible(true);
        }
        BNav->setEnabled(BEdit->isEnabled());
    }
    BLog->setEnabled(BEdit->isEnabled());
    MAdaug->setEnabled(BAdaug->isEnabled());
    MDetalii->setEnabled(BEdit->isEnabled());
    MSterg->setEnabled(BDelete->isEnabled());
    MNavigator->setEnabled(BNav->isEnabled());
    MNavigator->setVisible(BNav->isVisible());
}

bool TQuorSFormExt::DeleteButtonEnabled() const { return BDelete->isEnabled(); }

void TQuorSFormExt::RecordChanged() {
    BDelete->setEnabled(false);
    TDataSet *view = ViewDataSet();
    TQuorDBDataViewInfo *info = Info();
    if (info && view && view->Active()) {
        const bool systemCodes = info->Package.toUpper() == QLatin1String(SystemCodesPackage);
        // The same editing rule as the button update: no delete where editing is not allowed.
        bool enabled = SearchFormSwitches().DataEditingAllowed && (info->EditMode & eoDelete) && !view->IsEmpty() &&
                       (FirstCode(view) > SystemCodesLimit || systemCodes);
        if (enabled) {
            if (TField *field = view->FindField(QStringLiteral("CannotBeDeleted")); field && field->AsInteger() == 1)
                enabled = false;
        }
        BDelete->setEnabled(enabled);
    }
    MSterg->setEnabled(BDelete->isEnabled());
}

void TQuorSFormExt::DisableButtons() {
    if (FModalShow)
        return;
    if (TitleBar())
        TitleBar()->setEnabled(false);
    for (QWidget *button : {static_cast<QWidget *>(BAdaug), static_cast<QWidget *>(BEdit),
                            static_cast<QWidget *>(BDelete), static_cast<QWidget *>(BNav),
                            static_cast<QWidget *>(BLog)})
        button->setEnabled(false);
}

void TQuorSFormExt::SetEditPos() {
    QWidget *form = EditForm();
    const QScreen *screen = QGuiApplication::primaryScreen();
    if (!form || !screen)
        return;
    const QRect area = screen->geometry();
    if (area.width() < 1000) {
        form->move(area.topLeft());
    } else if (area.width() <= 1024) {
        form->move(area.x() + (area.width() - form->width()) / 2,
                   area.y() + (area.height() - (form->height() + 12)) / 2);
    } else {
        QPoint at = mapToGlobal(QPoint(PLeft->isVisible() ? PLeft->width() : 0, 0));
        at.setX(std::min(at.x(), area.right() - form->width()));
        at.setY(std::min(at.y(), area.bottom() - form->height()));
        form->move(std::max(area.x(), at.x()), std::max(area.y(), at.y()));
        if (TitleBar())
            TitleBar()->setEnabled(false);
    }
}

void TQuorSFormExt::PrepareEditForm(IQuorDBRecordEditForm &form) {
    TQuorDBDataViewInfo *info = Info();
    TQuorForm *window = form.Form();
    SetComponentTag(window, ViewDataSet() ? ViewDataSet()->Tag() : 0);
    if (form.EventProxy() && info)
        form.EventProxy()->SetStub(info->EventStub());
    form.SetSearchForm(this);
    form.SetMainDataSet(table_);
    if (QWidget *first = window->FirstControl(false))
        first->setFocus();
}

void TQuorSFormExt::FinishEdit() {
    if (table_)
        table_->Close();
    EnableButtons();
    if (editForm_) {
        IQuorDBRecordEditForm *form = editForm_;
        editForm_ = nullptr;
        delete form->Form();
    }
    DefaultCursor();
}

void TQuorSFormExt::EditCurrentRecord(int helpContext) {
    TQuorDBDataViewInfo *info = Info();
    if (!info || !table_)
        return;
    Grid->SetSearchText(QString());
    if (info->Module() && ViewDataSet())
        SetComponentTag(info->Module(), ViewDataSet()->Tag());
    try {
        HourglassCursor();
        table_->SetCurrentView(props_);
        table_->Open();
        DisableButtons();
        if (!info->EditClass) {
            FinishEdit();
            ShowMessageAndAbort(QStringLiteral("Nu pot crea editorul !"));
        }
        editForm_ = info->EditClass();
        PrepareEditForm(*editForm_);
        SetEditPos();
        if (editForm_->Form()->property("HelpContext").toInt() == 0)
            editForm_->Form()->setProperty("HelpContext", helpContext);
        editForm_->Form()->ShowModal();
        FinishEdit();
        if (AutoDisconnected)
            close();
    } catch (const EAbort &) {
        FinishEdit();
        throw;
    } catch (const std::exception &) {
        FinishEdit();
        QuorMessageDlgCall(QStringLiteral("Nu pot afisa forma de editare!"), QString(), mtInformation, mbOK, mbOK);
        throw;
    }
}

qint64 TQuorSFormExt::AddNewRecord(int helpContext) {
    TQuorDBDataViewInfo *info = Info();
    if (!info || !table_)
        return 0;
    Grid->SetSearchText(QString());
    if (info->Module() && ViewDataSet())
        SetComponentTag(info->Module(), ViewDataSet()->Tag());
    qint64 code = 0;
    bool started = false;
    try {
        HourglassCursor();
        table_->SetCurrentView(props_);
        started = true;
        table_->NetAppend();
        DisableButtons();
        if (!info->EditClass) {
            table_->NetCancel();
            FinishEdit();
            ShowMessageAndAbort(QStringLiteral("Nu pot crea editorul !"));
        }
        editForm_ = info->EditClass();
        PrepareEditForm(*editForm_);
        SetEditPos();
        if (editForm_->Form()->property("HelpContext").toInt() == 0)
            editForm_->Form()->setProperty("HelpContext", helpContext);
        editForm_->Form()->ShowModal();
        // Codes are 64-bit.
        if (table_->Active() && table_->FieldCount() > 0)
            code = table_->Fields(0)->AsLargeInt();
        if (info->AfterRecordAdded)
            info->AfterRecordAdded(info);
        FinishEdit();
        if (AutoDisconnected)
            close();
        setFocus();
    } catch (const EAbort &) {
        FinishEdit();
        throw;
    } catch (const std::exception &error) {
        QuorMessageDlgCall(QStringLiteral("Cannot edit record!\r\r") + QString::fromUtf8(error.what()), QString(),
                           mtInformation, mbOK, mbOK);
        if (started && table_ && table_->NetState() == TQuorDBNetState::dsNetInsert)
            table_->NetCancel();
        FinishEdit();
        throw;
    }
    return code;
}

bool TQuorSFormExt::GridDeleteCurrentRecord() {
    TQuorDBDataViewInfo *info = Info();
    if (!info || !table_)
        return false;
    bool deleted = false;
    try {
        if (AskYesNo(QStringLiteral("<UNIC") + info->Caption() + QStringLiteral("UNIC>") +
                     QStringLiteral("Stergi inregistrarea curenta.##SIGUR ?"))) {
            if (info->Module() && ViewDataSet())
                SetComponentTag(info->Module(), ViewDataSet()->Tag());
            HourglassCursor();
            table_->SetCurrentView(props_);
            table_->NetDelete();
            deleted = true;
        }
    } catch (const EAbort &) {
        FinishEdit();
        throw;
    } catch (const std::exception &) {
        FinishEdit();
        QuorMessageDlgCall(QStringLiteral("Inregistrarea nu poate fi stearsa !"), QString(), mtError, mbOK, mbOK);
        throw;
    }
    FinishEdit();
    return deleted;
}

void TQuorSFormExt::FocusGrid() {
    if (!RecorderOn && !AutoDisconnected && FormIsEnabled())
        Grid->setFocus();
}

void TQuorSFormExt::BAdaugClick() {
    if (!hasFocus_ || !BAdaug->isEnabled())
        return;
    if (localFiltering_ && !Grid->SearchText().isEmpty())
        Grid->DoFiltrate();
    SetHasFocus(false);
    const TScopeExit back([this] {
        CurrentSearchFormExt = this;
        SetHasFocus(true);
        FocusGrid();
    });
    AddNewRecord(helpContext_);
}

void TQuorSFormExt::BEditClick() {
    if (!hasFocus_ || !BEdit->isEnabled())
        return;
    TDataSet *view = ViewDataSet();
    QString current = QStringLiteral("?");
    try {
        if (view && view->FieldCount() > 0)
            current = view->Fields(0)->FieldName() + u':' + view->Fields(0)->AsString();
    } catch (const std::exception &) {
    }
    TraceMsg(QStringLiteral("==edit:"), current);
    const TScopeExit back([this] {
        CurrentSearchFormExt = this;
        FocusGrid();
    });
    EditCurrentRecord(helpContext_);
}

void TQuorSFormExt::BDeleteClick() {
    if (!hasFocus_ || !BDelete->isEnabled())
        return;
    Grid->DeleteSelectedRecords();
    if (SearchFormSwitches().AutomationMode)
        TraceMsg(QStringLiteral("Gata!"), QString());
}

void TQuorSFormExt::BNavClick() {
    if (NavigatorHook)
        NavigatorHook(ViewDataSet());
}

void TQuorSFormExt::BLogClick() {
    int index = 0;
    if (BeforeLog)
        BeforeLog(this, index);
    TQuorDBDataViewInfo *info = Info();
    TDataSet *data = Grid->DataSource() ? Grid->DataSource()->DataSet() : nullptr;
    if (ChangeLogHook && info && data && data->Active() && index >= 0 && index < data->FieldCount())
        ChangeLogHook(info->Module(), info->Table() ? info->Table()->TableName() : QString(), 0, 0,
                      data->Fields(index)->AsLargeInt());
    if (FModalShow && IsModal())
        SetModalResult(mrRetry);
}

void TQuorSFormExt::BSearchClick() {
    Grid->SetSearchText(QString());
    Grid->ClearFilterCells(-1);
    TQuorDBDataViewInfo *info = Info();
    const bool sqlFiltered = info && info->SQLFiltered();
    if (sqlFiltered && localFiltering_) {
        localFiltering_ = false;
        Grid->UseFilter = false;
        Grid->ClearFilterList();
        GFilter->setEnabled(true);
        GFilter->SetColor(ToQColor(FilterColor));
        if (FormIsEnabled())
            Grid->setFocus();
    } else {
        localFiltering_ = true;
        Grid->UseFilter = true;
        GFilter->SetColor(ToQColor(LocalFilterColor));
        GFilter->setEnabled(true);
        if (FormIsEnabled())
            GFilter->setFocus();
        if (GFilter->Col() >= GFilter->ColCount())
            GFilter->SetCol(1);
    }
    GFilter->SetFixedColor(GFilter->Color());
}

void TQuorSFormExt::BFilterClick() {
    Grid->DoFiltrate();
    if (FormIsEnabled())
        Grid->setFocus();
}

void TQuorSFormExt::BCloseClick() {
    if (FModalShow && IsModal())
        SetModalResult(mrCancel);
    else
        close();
}

void TQuorSFormExt::BMaxClick() {
    if (FMaximized)
        return;
    SetAlign(this, alNone);
    BufMaxWidth = width();
    BufMaxHeight = height();
    BufTop = y();
    BufLeft = x();
    QRect area;
    if (parentWidget())
        area = parentWidget()->rect();
    else if (const QScreen *screen = QGuiApplication::primaryScreen())
        area = screen->availableGeometry();
    setGeometry(area);
    FMaximized = true;
    BMAx->hide();
    BMin->show();
}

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
    BMAx->show();
    BMin->hide();
}

void TQuorSFormExt::MakeSpecialBtn(int ind, const QString &hint, const std::function<void()> &click, bool menu) {
    TQuorTouchButton *buttons[] = {BSpecial1, BSpecial2, BSpecial3};
    if (ind < 1 || ind > 3)
        return;
    TQuorTouchButton *button = buttons[ind - 1];
    button->setVisible(true);
    button->setToolTip(hint);
    button->SetCaption(hint);
    disconnect(button, &QAbstractButton::clicked, nullptr, nullptr);
    connect(button, &QAbstractButton::clicked, this, click);
    if (!menu)
        return;
    const QString name = QString(hint).remove(u' ');
    for (QAction *action : PopupMenu1->actions())
        if (action->objectName() == name)
            return;
    auto *action = new QAction(hint, PopupMenu1);
    action->setObjectName(name);
    connect(action, &QAction::triggered, this, click);
    PopupMenu1->insertAction(PopupMenu1->actions().value(0), action);
}

void TQuorSFormExt::BlockControls() {
    PFilter->hide();
    Toolbar->hide();
    PGrid->hide();
}

// ---- filtering ----

void TQuorSFormExt::GridDoFiltrare(bool &SQLFiltering) {
    SQLFiltering = false;
    TQuorDBDataViewInfo *info = Info();
    if (!info || !props_)
        return;
    if (localFiltering_)
        return;
    if (info->Module() && ViewDataSet())
        SetComponentTag(info->Module(), ViewDataSet()->Tag());
    if (info->OnCustomizeSqlText)
        info->OnCustomizeSqlText(info);
    if (info->SQLFiltered()) {
        SQLFiltering = true;
        const TFilterWhere where = Grid->ComposeFilter(false);
        // The typed values go to the server bound, as parameters of the view's query.
        if (auto *query = dynamic_cast<TQuorDBSQLTable *>(ViewDataSet())) {
            TSqlParams &params = query->Params();
            params.erase(std::remove_if(params.begin(), params.end(),
                                        [](const auto &p) { return p.first.startsWith(QLatin1String("QF")); }),
                         params.end());
            for (int i = 0; i < where.params.size(); ++i)
                query->SetParam(QStringLiteral("QF") + QString::number(i + 1), TValue(where.params.at(i)));
        }
        QString text = NameFilterParams(where.text);
        if (text.isEmpty() && !info->FiltruVid) {
            text = QStringLiteral("1=0");
            if (FormIsEnabled())
                GFilter->setFocus();
        }
        props_->SetSQLFilterText(text);
        props_->SetSQLFilteringEnabled(true);
    }
    TDataSet *view = ViewDataSet();
    const int rows = view && view->Active() ? view->RecordCount() : 0;
    LAll->SetCaption(QStringLiteral("Filtru : %1").arg(
        (rows == 1 ? QStringLiteral("o linie") : QStringLiteral("%1 linii").arg(rows)) + Grid->FilterCaption));
    EnableButtons();
    TraceMsg(QStringLiteral("##"), LAll->Caption());
    if (view && view->Active())
        view->First();
}

// ---- keys ----

bool TQuorSFormExt::eventFilter(QObject *watched, QEvent *event) {
    if (watched == Grid && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && key->modifiers() == Qt::NoModifier) {
            TDataSet *view = ViewDataSet();
            if (view && view->Active() && !view->IsEmpty()) {
                if (BEdit->isEnabled())
                    BEdit->click();
            } else if (BAdaug->isEnabled()) {
                BAdaug->click();
            }
            return true;
        }
    }
    if (watched == Grid && event->type() == QEvent::ContextMenu) {
        PopupMenu1->popup(static_cast<QContextMenuEvent *>(event)->globalPos());
        return true;
    }
    return TQuorTitleForm::eventFilter(watched, event);
}

// ---- persistence and translation ----

void TQuorSFormExt::ReadConfig() {
    if (SearchFormSwitches().AutomationMode || SaveName.isEmpty() || !IsSafePathComponent(SaveName))
        return;
    TQuorPersistenceConfig::SetPersistencePath(ConfigDir + SaveName);
    const TScopeExit release([] { TQuorPersistenceConfig::ReleaseReader(); });
    IQuorReader *reader = TQuorPersistenceConfig::GetReader();
    const QString key = QStringLiteral("Form@") + SaveName;
    // A malformed number keeps the size the form has.
    bool ok = false;
    QString text;
    reader->ReadProperty(key, QStringLiteral("Width"), text);
    const int w = text.toInt(&ok);
    if (ok && w > 0)
        resize(std::max(MinimumWidth, w), height());
    text.clear();
    reader->ReadProperty(key, QStringLiteral("Height"), text);
    const int h = text.toInt(&ok);
    if (ok && h > 0)
        resize(width(), h);
    if (LexiconOn)
        GetTrad();
    if (TQuorDBDataViewInfo *info = Info(); info && info->OnAddConfigColumns)
        info->OnAddConfigColumns(Grid);
    layout_->ReadChildObj(QStringLiteral("View"), reader);
}

void TQuorSFormExt::SaveConfig() {
    TQuorDBDataViewInfo *info = Info();
    if (SearchFormSwitches().AutomationMode || !info || !info->PersistanceEnabled || !info->Module() || SaveName.isEmpty() ||
        !IsSafePathComponent(SaveName))
        return;
    const QString path = ConfigDir + SaveName;
    const auto write = [&] {
        TQuorPersistenceConfig::SetPersistencePath(path);
        const TScopeExit release([] { TQuorPersistenceConfig::ReleaseWriter(); });
        IQuorWriter *writer = TQuorPersistenceConfig::GetWriter();
        const QString key = QStringLiteral("Form@") + SaveName;
        writer->WriteProperty(key, QStringLiteral("Width"), QString::number(width()));
        writer->WriteProperty(key, QStringLiteral("Height"), QString::number(height()));
        layout_->WriteChildObj(QStringLiteral("View"), writer);
        writer->Flush();
    };
    try {
        write();
    } catch (const std::exception &) {
        QFile::remove(path);
        write();
    }
}

void TQuorSFormExt::GetTrad() {
    if (!LexiconOn || CurrentLang == QLatin1String("RO"))
        return;
    const QString file = TranslationFileName();
    std::unique_ptr<TTranslationReader> reader = OpenFormTranslationReader(file);
    if (!reader)
        return;
    const QString view = TranslationGridName();
    TQuorTitleForm::SetCaption(reader->ReadText(view, TradCaption, GetCaption()));
    setWindowTitle(GetCaption());
    for (QObject *component : findChildren<QObject *>()) {
        const QString name = component->objectName();
        if (name.isEmpty())
            continue;
        if (auto *label = qobject_cast<TLabel *>(component)) {
            label->SetCaption(reader->ReadText(name, TradCaption, label->Caption()));
            label->setToolTip(reader->ReadText(name, TradHint, label->toolTip()));
        } else if (auto *action = qobject_cast<QAction *>(component)) {
            action->setText(reader->ReadText(name, TradCaption, action->text()));
        } else if (auto *grid = qobject_cast<TQuorDBGrid *>(component)) {
            for (int i = 0; i < grid->Columns()->Count(); ++i) {
                TQuorDBColumn *column = grid->QuorColumn(i);
                const QString field = column->FieldName();
                if (field.isEmpty())
                    continue;
                column->Title()->SetCaption(reader->ReadText(view + QStringLiteral(".Title.") + field, TradCaption,
                                                             column->Title()->Caption()));
                if (!column->PickList().isEmpty())
                    column->SetPickList(TextLines(reader->ReadText(grid->objectName() + QStringLiteral(".PickList.") +
                                                                      field,
                                                                  TradLines, column->PickList().join(u'\n'))));
            }
        } else if (auto *button = qobject_cast<TQuorTouchButton *>(component)) {
            button->SetCaption(reader->ReadText(name, TradCaption, button->Caption()));
            button->setToolTip(reader->ReadText(name, TradHint, button->toolTip()));
        }
    }
}

// ---- closing ----

void TQuorSFormExt::DoClose() {
    if (closing_)
        return;
    closing_ = true;
    const TScopeExit done([this] { closing_ = false; });
    baseDS_->SetDataSet(nullptr);
    RemoveAll(false);
    try {
        SaveConfig();
    } catch (const std::exception &error) {
        TraceMsg(QStringLiteral("SaveConfig "), QString::fromUtf8(error.what()));
    }
    if (DropConfig && !SaveName.isEmpty() && IsSafePathComponent(SaveName))
        QFile::remove(ConfigDir + SaveName);
    DefaultCursor();
    // A docked form goes with its view: the view's data set frees its props and they this form,
    // later, outside the close.
    if (FIsRuntime && !FModalShow) {
        TDataSet *view = ViewDataSet();
        TQuorDBDataViewInfo *info = Info();
        if (view && info && !info->Destroying())
            view->deleteLater();
        else
            deleteLater();
    }
}
