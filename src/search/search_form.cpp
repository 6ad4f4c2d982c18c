#include "search/search_form.h"

#include "platform/data/scope_exit.h"

#include "controls/buttons/touch_buttons.h"
#include "controls/dialogs/message_dlg.h"
#include "controls/edits/fmt_labels.h"
#include "controls/forms/control_helpers.h"
#include "controls/forms/panel.h"
#include "core/colors.h"
#include "core/trace.h"
#include "data/data_modules.h"
#include "data/queries.h"
#include "data/server_tables.h"
#include "data/user_rights.h"
#include "platform/widgets/program_switches.h"
#include "grids/filter_sql.h"
#include "grids/grid_layout.h"
#include "grids/string_grid.h"
#include "platform/data/database_error.h"
#include "platform/widgets/align_layout.h"
#include "search/search_grid.h"

#include <QApplication>
#include <algorithm>
#include <QFile>
#include <QKeyEvent>
#include <QMenu>
#include <QRegularExpression>
#include <QScreen>
#include <QShowEvent>

namespace {

constexpr TColor FilterOnColor = 0x00D0CDB3;
constexpr TColor LocalFilterColor = 0x00DEF2F8;
constexpr TColor ViewColor = 0x00B59E7A;
constexpr TColor ViewGColor = 0x00F4EEE8;
constexpr TColor ViewSelColor = 0x009FD258;

TPanel *MakePanel(QWidget *parent, const char *name, TColor color) {
    auto *panel = new TPanel(parent);
    panel->setObjectName(QString::fromLatin1(name));
    panel->SetColor(color);
    return panel;
}

QString LinesText(int count) {
    return count == 1 ? QStringLiteral("o linie") : QStringLiteral("%1 linii").arg(count);
}

}  // namespace

QString BindFilterParams(TDataSet *view, const QString &whereText, const QStringList &values) {
    auto *query = dynamic_cast<TQuorDBSQLTable *>(view);
    if (query) {
        TSqlParams &params = query->Params();
        params.erase(std::remove_if(params.begin(), params.end(),
                                    [](const auto &p) { return p.first.startsWith(QStringLiteral("QRXF")); }),
                     params.end());
    }
    if (whereText.isEmpty())
        return {};
    if (!query && !values.isEmpty())
        throw EDatabaseError(QStringLiteral("Filtrul nu poate fi aplicat pe aceasta lista."));
    // "$n" placeholders become ":QRXFn"; the values stay values.
    static const QRegularExpression placeholder(QStringLiteral("(?<![A-Za-z0-9_$])\\$(\\d+)"));
    QString text;
    qsizetype last = 0;
    auto it = placeholder.globalMatch(whereText);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        const int index = m.captured(1).toInt();
        if (index < 1 || index > values.size())
            throw EDatabaseError(QStringLiteral("Filtru invalid."));
        text += whereText.mid(last, m.capturedStart() - last) + QStringLiteral(":QRXF") + m.captured(1);
        last = m.capturedEnd();
    }
    text += whereText.mid(last);
    for (int i = 0; i < values.size(); ++i)
        query->SetParam(QStringLiteral("QRXF") + QString::number(i + 1), TValue(values.at(i)));
    return text;
}

TQuorDBSearchFormFactory InstallSearchForms() {
    return SetSearchFormFactory([](TQuorDBSearchFormKind kind, TQuorDBDataViewProps &) -> IQuorDBSearchForm * {
        if (kind != TQuorDBSearchFormKind::Standard)
            return nullptr;
        return new TQuorSForm();
    });
}

TQuorGlassButton *TQuorSForm::MakeButton(QWidget *parent, const char *name, const QString &caption,
                                         const QString &hint, int tag) {
    auto *button = new TQuorGlassButton(parent, mkCustom);
    button->setObjectName(QString::fromLatin1(name));
    button->SetCaption(caption);
    button->setToolTip(QString(hint).replace(u'#', u'\n'));
    button->setFocusPolicy(Qt::NoFocus);
    SetComponentTag(button, tag);
    button->resize(QFontMetrics(font()).horizontalAdvance(QString(caption).remove(u'&')) + 24, 24);
    return button;
}

TQuorSForm::TQuorSForm(QWidget *owner) : TQuorDBSearchBaseForm(owner) {
    setObjectName(QStringLiteral("QuorSForm"));
    SetCaption(QStringLiteral("     "));
    setMinimumSize(244, 163);
    resize(560, 400);
    const QMargins frame = contentsMargins();
    const int titleHeight = TitleBar() ? TitleBar()->height() : 0;
    const QRect client(frame.left(), frame.top() + titleHeight, width() - frame.left() - frame.right(),
                       height() - frame.top() - frame.bottom() - titleHeight);

    PTot = MakePanel(this, "PTot", ViewColor);
    PTot->setGeometry(client);
    SetAlign(PTot, alClient);

    // The command strip: the system buttons at the right, laid out by EnableButtons.
    auto *PCmd = MakePanel(PTot, "PCmd", ViewColor);
    PCmd->setGeometry(0, 0, client.width(), 30);
    SetAlign(PCmd, alTop);
    PSys = MakePanel(PCmd, "PSys", ViewColor);
    PSys->setGeometry(client.width() - 300, 0, 300, 30);
    SetAlign(PSys, alRight);
    BarhivaDoc = MakeButton(PSys, "BarhivaDoc", QStringLiteral("&Urmarire"), QStringLiteral("ARHIVA#Documente#atasate"), 1);
    BPU = MakeButton(PSys, "BPU", QStringLiteral("&Urmarire"), QStringLiteral("Istoric preturi#<Alt U>"), 2);
    BObj = MakeButton(PSys, "BObj", QStringLiteral("&Obiecte"), QStringLiteral("Obiecte#<Alt O>"), 3);
    EkivB = MakeButton(PSys, "EkivB", QStringLiteral("&Ekiv"), QStringLiteral("Echivalente#<Alt E>"), 4);
    SpeedB = MakeButton(PSys, "SpeedB", QStringLiteral("&Info"), QStringLiteral("Informatii#<Alt i>"), 5);
    BAdaug = MakeButton(PSys, "BAdaug", QStringLiteral("&Adaug"), QStringLiteral("Adauga#<Alt A>"), 6);
    BEdit = MakeButton(PSys, "BEdit", QStringLiteral("&Detalii"), QStringLiteral("Detalii#<Alt D>"), 7);
    BClose = MakeButton(PSys, "BClose", QStringLiteral("Esc"), QStringLiteral("Iesire#<Esc>"), 8);
    BClose->SetModalResult(mrCancel);
    BClose->SetCancel(true);
    for (TQuorGlassButton *b : {BarhivaDoc, BPU, BObj, EkivB, SpeedB, BAdaug, BEdit, BClose})
        Btn[static_cast<std::size_t>(ComponentTag(b))] = b;
    BTestViews = MakeButton(PCmd, "BTestViews", QStringLiteral("AutoTest Views"), QString(), 0);
    BTestViews->move(4, 3);
    BTestViews->hide();

    // The filter row with its two buttons, then the count label and "Toate".
    PFilter = MakePanel(PTot, "PFilter", ViewColor);
    PFilter->setGeometry(0, 30, client.width(), 50);
    SetAlign(PFilter, alTop);
    BSearch = MakeButton(PFilter, "BSearch", QStringLiteral("&C"), QStringLiteral("Cautare#complexa#<Alt C>"), 0);
    BSearch->setGeometry(2, 2, 26, 22);
    BFilter = MakeButton(PFilter, "BFilter", QStringLiteral("&F"), QStringLiteral("Filtrare#inregistrari#<Alt F>"), 0);
    BFilter->setGeometry(30, 2, 26, 22);
    GFilter = new TQuorStringGrid(PFilter);
    GFilter->setObjectName(QStringLiteral("GFilter"));
    GFilter->SetRowCount(1);
    GFilter->SetFixedRows(0);
    GFilter->SetColCount(2);
    GFilter->SetFixedCols(1);
    GFilter->SetDefaultRowHeight(20);
    GFilter->SetScrollBars(TScrollStyle::ssNone);
    GFilter->setGeometry(58, 2, client.width() - 60, 22);
    SetAlign(GFilter, alNone);
    PSpeedBtn = MakePanel(PFilter, "PSpeedBtn", LightenColor(ViewColor, 40));
    PSpeedBtn->setGeometry(0, 26, client.width(), 24);
    SetAlign(PSpeedBtn, alBottom);
    LAll = new TQuorFmtLabel(PSpeedBtn);
    LAll->setObjectName(QStringLiteral("LAll"));
    LAll->setGeometry(4, 4, client.width() - 90, 16);
    LAll->SetCaption(QStringLiteral("Introdu conditia FILTRU pentru inregistrarile dorite !"));
    BSelectAll = MakeButton(PSpeedBtn, "BSelectAll", QStringLiteral("&Toate"), QStringLiteral("TOATE#<Alt T>"), 0);
    BSelectAll->setGeometry(client.width() - 80, 1, 76, 22);
    SetAlign(BSelectAll, alRight);

    PGrid = MakePanel(PTot, "PGrid", ViewGColor);
    PGrid->setGeometry(0, 80, client.width(), client.height() - 80);
    SetAlign(PGrid, alClient);
    Grid = new TQuorDBSearchGrid(PGrid);
    Grid->setGeometry(0, 0, PGrid->width(), PGrid->height());
    SetAlign(Grid, alClient);
    Grid->SetFilterGrid(GFilter);

    PInfo = MakePanel(PTot, "PInfo", ViewColor);
    PInfo->setMinimumHeight(28);
    PInfo->hide();
    // Multi-document bar: this system opens every view single-document, so it stays hidden;
    // its delete button follows the same rule as elsewhere.
    Toolbar = MakePanel(PTot, "Toolbar", ViewColor);
    Toolbar->SetCaption(QStringLiteral("Ai fost deconectat automat..."));
    Toolbar->hide();
    BDelete = MakeButton(Toolbar, "BDelete", QStringLiteral("&Sterg"), QStringLiteral("Stergere#<Alt S>"), 0);

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    connect(PopupMenu1->addAction(QStringLiteral("&Adaug")), &QAction::triggered, this, [this] { BAdaugClick(); });
    connect(PopupMenu1->addAction(QStringLiteral("&Detalii")), &QAction::triggered, this, [this] { BEditClick(); });
    PopupMenu1->addSeparator();
    connect(PopupMenu1->addAction(QStringLiteral("&Cautare")), &QAction::triggered, this, [this] { BSearchClick(); });
    PopupMenu1->addSeparator();
    connect(PopupMenu1->addAction(QStringLiteral("Vizibilitate coloane")), &QAction::triggered, this, [this] {
        if (HasOptionAccess(QStringLiteral("CONFIGVIEW"), QStringLiteral("@")))
            GridLayout(Grid)->AratacoloaneClick();
    });
    connect(PopupMenu1->addAction(QStringLiteral("Import configurari")), &QAction::triggered, this,
            [this] { GridLayout(Grid)->ImportconfigurariClick(); });
    connect(PopupMenu1->addAction(QStringLiteral("Reset configurari")), &QAction::triggered, this, [this] {
        DropConfig = true;
        SetModalResult(mrCancel);
    });
    PopupMenu1->addSeparator()->setObjectName(QStringLiteral("N2"));
    PopupMenu1->addAction(QStringLiteral("Selecteaza toate"));

    connect(BEdit, &TButtonControl::OnClick, this, [this] { BEditClick(); });
    connect(BAdaug, &TButtonControl::OnClick, this, [this] { BAdaugClick(); });
    connect(BFilter, &TButtonControl::OnClick, this, [this] { BFilterClick(); });
    connect(BSearch, &TButtonControl::OnClick, this, [this] { BSearchClick(); });
    connect(BDelete, &TButtonControl::OnClick, this, [this] { BDeleteClick(); });
    connect(BClose, &TButtonControl::OnClick, this, [this] { BCloseClick(); });

    Grid->OnKeyPress = [this](TCustomGrid *, QChar &key) {
        if (key == QChar(13))
            HandleGridKey(key);
    };
    Grid->OnDataDblClick = [this](TQuorDBCustomGrid *, int, int) {
        QChar key(13);
        HandleGridKey(key);
    };
    Grid->OnDoFiltrare = [this](TQuorDBCustomGrid *, bool &sqlFiltering) { GridDoFiltrare(sqlFiltering); };
    Grid->OnDeleteSelected = [this] {
        bool deleted = false;
        GridDeleteCurrentRecord(deleted);
    };
    GFilter->OnDblClick = [this](TCustomGrid *) { Grid->DoFiltrate(); };

    BindBaseGrid();
    ApplyDesign();
}

TQuorSForm::~TQuorSForm() = default;

void TQuorSForm::ApplyDesign() {
    SetColor(ViewColor);
    PSys->SetColor(ViewColor);
    PSpeedBtn->SetColor(LightenColor(ViewColor, 40));
    FilterColor = LightenColor(LightenColor(ViewColor, 40), 20);
    PFilter->SetColor(FilterColor);
    Grid->SetFixedColor(ToQColor(LightenColor(ViewGColor, 40)));
    Grid->SetColor(ToQColor(ViewGColor));
    Grid->SelColor = ViewSelColor;
    if (TQuorTitleBar *bar = TitleBar()) {
        bar->SetStartColor(ViewColor);
        bar->SetEndColor(ViewColor);
    }
}

TModalResult TQuorSForm::ShowForm(QWidget *Control, int NewWidth, int NewHeight) {
    const double scale = logicalDpiX() / 96.0;
    if (NewWidth > 0 && NewHeight > 0)
        resize(qRound(NewWidth * scale), qRound(NewHeight * scale));
    AlignControl = Control;
    if (isVisible())
        hide();
    const TModalResult result = ShowModal();
    FormClose();
    return result;
}

void TQuorSForm::showEvent(QShowEvent *event) {
    TQuorDBSearchBaseForm::showEvent(event);
    if (!event->spontaneous())
        FormShow();
}

void TQuorSForm::FormShow() {
    TQuorDBDataViewInfo *info = GetViewInfo();
    if (!info)
        return;
    SpeedB->setVisible(info->UseInfo);
    EkivB->setVisible(info->UseEkiv);
    BObj->setVisible(info->UseObj);
    BPU->setVisible(static_cast<bool>(info->OnShowPretIntrare));
    BarhivaDoc->setVisible(static_cast<bool>(info->OnShowArhivaDoc));
    Grid->UseFilter = !info->SQLFiltered();
    BFilter->setVisible(info->SQLFiltered());
    GFilter->setEnabled(true);
    if (Grid->UseFilter) {
        GFilter->SetColor(ToQColor(LocalFilterColor));
        LAll->SetCaption(QStringLiteral("Toate inregistrarile disponibile pe SERVER"));
    } else {
        GFilter->SetColor(ToQColor(FilterColor));
    }
    SetVisibleTitleBar(!info->NoTitle);
    info->PersistanceEnabled = !ProgramSwitches().DesignerOpen && !SearchFormSwitches().AutomationMode;
    if (info->BeforeRefreshView) {
        const TNotifyEvent before = info->BeforeRefreshView;
        Grid->BeforeRefreshView = [before](TDataSet *dataSet) { before(dataSet); };
    }
    if (info->PersistanceEnabled) {
        SaveName = ViewSaveName();
        Grid->setProperty("SaveName", SaveName);
        info->SaveName = SaveName;
        info->LoadSQLConfig();
        TQuorPersistenceConfig::SetPersistencePath(ConfigDir + SaveName);
        ReadObj(TQuorPersistenceConfig::GetReader());
        TQuorPersistenceConfig::ReleaseReader();
    }
    TDataSet *view = _View();
    if (view)
        view->AfterScroll = [this](TDataSet *) { ViewAfterScroll(); };
    Grid->InitFilter();
    GFilter->SetColWidths(0, 12);
    Grid->ClearFilterCells(-1);
    Grid->SortOnSearchColumn();
    if (!info->ForteazaToate)
        info->ForteazaToate = info->SingleDocument && SearchFormSwitches().ForceAllOnEmptyFilter ? info->FiltruVid : false;
    if (info->ForteazaToate && view && view->Active() && view->IsEmpty())
        Grid->DoFiltrate();
    for (int i = 0; i < Grid->QuorColumns()->Count(); ++i) {
        TQuorDBColumn *column = Grid->QuorColumn(i);
        column->SetDynamicWidth(true);
        column->SetAlignment(column->DataType() == 1   ? TAlignment::taRightJustify
                             : column->DataType() == 3 ? TAlignment::taCenter
                                                       : TAlignment::taLeftJustify);
    }
    Grid->ExpandToGridWidth();
    if (view && view->Active() && !view->IsEmpty())
        Grid->setFocus(Qt::OtherFocusReason);
    else
        GFilter->setFocus(Qt::OtherFocusReason);
    if (SaveTop != -1 && SaveLeft != -1)
        move(SaveLeft, SaveTop);
    PlaceNear(AlignControl);
    OldTop = y();
    OldLeft = x();
    Activated = true;
    EnableButtons();
    if (!(info->EditMode & eoAdd))
        TraceDenied(QStringLiteral("Add:"), QStringLiteral("denied"));
    if (!(info->EditMode & eoView))
        TraceDenied(QStringLiteral("View:"), QStringLiteral("denied"));
    if (!(info->EditMode & eoEdit))
        TraceDenied(QStringLiteral("Edit:"), QStringLiteral("denied"));
    BTestViews->setVisible(SearchFormSwitches().DeveloperMode);
    shownOnce_ = true;
}

void TQuorSForm::PlaceNear(QWidget *control) {
    const QRect screen = this->screen() ? this->screen()->availableGeometry() : QRect(0, 0, 1024, 768);
    if (!control) {
        move(screen.left() + (screen.width() - width()) / 2, screen.top() + (screen.height() - height()) / 2);
        return;
    }
    const double scale = logicalDpiX() / 96.0;
    const int usableH = screen.height() - qRound(28 * scale);
    const int usableW = screen.width() - qRound(5 * scale);
    const QPoint origin = control->mapToGlobal(QPoint(0, 0));
    int top = 0, left = 0, w = width(), h = height();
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

void TQuorSForm::EnableButtons() {
    TQuorDBDataViewInfo *info = GetViewInfo();
    if (!info)
        return;
    ApplyCustomizers();
    TDataSet *view = _View();
    const bool hasRows = view && view->Active() && !view->IsEmpty();
    const bool editing = SearchFormSwitches().DataEditingAllowed;
    BDelete->setEnabled(DeleteAllowed());
    const bool canAdd = editing && (info->EditMode & eoAdd);
    BAdaug->setVisible(canAdd);
    SetComponentTag(BAdaug, canAdd ? 0 : 1);
    PopupMenu1->actions().at(0)->setEnabled(canAdd);
    const bool canView = editing && (info->EditMode & eoView) && hasRows;
    BEdit->setVisible(canView);
    SetComponentTag(BEdit, canView ? 0 : 1);
    PopupMenu1->actions().at(1)->setEnabled(canView);
    Toolbar->setVisible(!info->SingleDocument);
    int x = 2;
    for (std::size_t i = 1; i < Btn.size(); ++i) {
        TQuorGlassButton *button = Btn[i];
        if (!button || button->isHidden())
            continue;
        button->setGeometry(x, 3, button->width(), 24);
        x += button->width() + 2;
    }
    PSys->setFixedWidth(x);
}

void TQuorSForm::SetEditPos() {
    if (QWidget *form = EditForm()) {
        const QRect screen = this->screen() ? this->screen()->availableGeometry() : QRect(0, 0, 1024, 768);
        form->move((screen.width() - form->width()) / 2, (screen.height() - (form->height() + 12)) / 2);
    }
}

void TQuorSForm::MultiCaption() { LAll->SetCaption(GetCaption()); }

void TQuorSForm::BlockControls() {
    for (QWidget *w : std::initializer_list<QWidget *>{PFilter, BEdit, BAdaug, SpeedB, EkivB, BObj, BPU, BarhivaDoc,
                                                       PGrid, BDelete})
        w->hide();
}

bool TQuorSForm::DeleteButtonEnabled() const { return BDelete->isEnabled(); }

void TQuorSForm::ViewAfterScroll() {
    // The row changed: the buttons follow the same rule as at show.
    if (shownOnce_)
        BDelete->setEnabled(DeleteAllowed());
}

// ---- choosing ----

void TQuorSForm::HandleGridKey(QChar &Key) {
    if (Key != QChar(13))
        return;
    SearchFormSwitches().ChoosingWithInfo = PInfo->isVisible();
    ChooseCurrent();
    SearchFormSwitches().ChoosingWithInfo = false;
    Key = QChar();
}

void TQuorSForm::ChooseCurrent() {
    if (ProgramSwitches().DesignerOpen || !View())
        return;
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
        if (!View()->MultiSelect) {
            TQuorDBDataViewInfo *info = GetViewInfo();
            if (info && !info->EditOnDblClick && info->SingleDocument) {
                QString value = QStringLiteral("?");
                if (view && view->Active() && view->FieldCount() > 0)
                    value = view->Fields(0)->FieldName() + u':' + view->Fields(0)->AsString();
                TraceMsg(QStringLiteral("@ales:"), value);
                SetModalResult(mrOk);
            } else {
                EditCurrentRecord(HelpContext());
            }
        }
    }
    if (Grid->UseFilter) {
        Grid->SetSearchText(QString());
        Grid->ClearFilterCells(-1);
    }
}

// ---- commands ----

void TQuorSForm::BEditClick() {
    if (ComponentTag(BEdit) == 1)
        return;
    // The form's menu stays out of reach while the edit runs.
    PopupMenu1->setEnabled(false);
    struct TPutBack {
        QMenu *menu;
        ~TPutBack() { menu->setEnabled(true); }
    } putBack{PopupMenu1};
    EditCurrentRecord(HelpContext());
    if (Grid->isVisible())
        Grid->setFocus(Qt::OtherFocusReason);
}

void TQuorSForm::BAdaugClick() {
    Grid->LastSearchText = Grid->SearchText();
    if (ComponentTag(BAdaug) == 1)
        return;
    const qint64 code = AddNewRecord(HelpContext());
    EnableButtons();
    if (Grid->isVisible())
        Grid->setFocus(Qt::OtherFocusReason);
    // The new record is chosen only when the list stands on it (never a neighbour).
    TDataSet *view = _View();
    if (code > 0 && view && view->Active() && view->FieldCount() > 0 &&
        (view->Fields(0)->AsLargeInt() == code ||
         view->Locate(view->Fields(0)->FieldName(), TValue(static_cast<long long>(code)))))
        ChooseCurrent();
}

void TQuorSForm::BFilterClick() {
    TQuorDBDataViewInfo *info = GetViewInfo();
    Grid->SetSearchText(QString());
    if (!Grid->UseFilter)
        Grid->ClearFilterCells(-1);
    Grid->UseFilter = false;
    GFilter->setEnabled(info && info->SQLFiltered());
    if (GFilter->isEnabled()) {
        GFilter->SetColor(ToQColor(FilterOnColor));
        if (GFilter->Col() < 1 || GFilter->Col() >= GFilter->ColCount())
            GFilter->SetCol(1);
        GFilter->setFocus(Qt::OtherFocusReason);
        GFilter->SetEditorMode(true);
    } else {
        Grid->setFocus(Qt::OtherFocusReason);
    }
}

void TQuorSForm::BSearchClick() {
    if (ProgramSwitches().DesignerOpen)
        return;
    TQuorDBDataViewInfo *info = GetViewInfo();
    Grid->SetSearchText(QString());
    Grid->ClearFilterCells(-1);
    if (info && info->SQLFiltered() && Grid->UseFilter) {
        Grid->UseFilter = false;
        Grid->setFocus(Qt::OtherFocusReason);
    } else {
        Grid->UseFilter = true;
        GFilter->setEnabled(true);
        GFilter->SetColor(ToQColor(LocalFilterColor));
        if (GFilter->Col() < 1 || GFilter->Col() >= GFilter->ColCount())
            GFilter->SetCol(1);
        GFilter->setFocus(Qt::OtherFocusReason);
        GFilter->SetEditorMode(true);
    }
    EnableButtons();
}

void TQuorSForm::BDeleteClick() {
    if (!BDelete->isEnabled())
        return;
    Grid->DeleteSelectedRecords();
}

void TQuorSForm::BCloseClick() {
    ReloadModule();
    CloseHook();
}

bool TQuorSForm::GridDeleteCurrentRecord() {
    bool deleted = false;
    GridDeleteCurrentRecord(deleted);
    return deleted;
}

void TQuorSForm::GridDeleteCurrentRecord(bool &Deleted) {
    Deleted = false;
    TQuorDBDataViewInfo *info = GetViewInfo();
    // The button rule holds for every way in (keys, menus, the props' DeleteCode).
    if (!DeleteAllowed() || !FTable)
        return;
    if (!AskYesNo(QStringLiteral("<UNIC") + (info ? info->Caption() : QString()) +
                  QStringLiteral("UNIC>Stergi inregistrarea curenta.##SIGUR ?")))
        return;
    const TScopeExit done([this] { EndRecordWork(); });
    try {
        if (info && info->Module() && _View())
            SetComponentTag(info->Module(), _View()->Tag());
        HourglassCursor();
        FTable->SetCurrentView(View());
        FTable->Open();
        FTable->NetDelete();
        Deleted = true;
    } catch (const EAbort &) {
        throw;
    } catch (...) {
        ShowErrorBox(QStringLiteral("Inregistrarea nu poate fi stearsa !"));
        throw;
    }
}

// ---- filtering ----

void TQuorSForm::GridDoFiltrare(bool &SQLFiltering) {
    if (ProgramSwitches().DesignerOpen)
        return;
    IsEkivView = false;
    SQLFiltering = false;
    TQuorDBDataViewInfo *info = GetViewInfo();
    if (!Grid->UseFilter && info && View()) {
        if (info->OnCustomizeSqlText)
            info->OnCustomizeSqlText(info);
        if (!SearchFormSwitches().InfoPanelAlwaysOn)
            PInfo->hide();
        if (info->SQLFiltered()) {
            SQLFiltering = true;
            const TFilterWhere where = Grid->ComposeFilter(false);
            QString text = BindFilterParams(_View(), where.text, where.params);
            if (text.isEmpty() && !info->FiltruVid) {
                text = QStringLiteral("1=0");
                GFilter->setFocus(Qt::OtherFocusReason);
            }
            lastServerFilter_ = text;
            View()->SetSQLFilterText(text);
            View()->SetSQLFilteringEnabled(true);
        }
    }
    ShowFilterCount();
    EnableButtons();
    Grid->viewport()->update();
}

void TQuorSForm::ShowFilterCount() {
    TDataSet *view = _View();
    const int count = view && view->Active() ? view->RecordCount() : 0;
    LAll->SetCaption(QStringLiteral("Filtru : %1").arg(LinesText(count)) + Grid->FilterCaption);
}

void TQuorSForm::DoFiltru(const QString &F, const QString &Col, const QString &Cond) {
    Grid->ClearFilterCells(-1);
    IsEkivView = false;
    if (View())
        View()->SetSQLFilterText(F);
    TDataSet *view = _View();
    const int count = view && view->Active() ? view->RecordCount() : 0;
    LAll->SetCaption(QStringLiteral("Filtru : %1").arg(LinesText(count)) + QStringLiteral(" $5@9 ") + Col +
                     QStringLiteral("~=~@11 $1") + (Cond.isEmpty() ? QStringLiteral("Inregistrarea curenta.") : Cond));
}

// ---- persistence ----

void TQuorSForm::WriteChild() {
    if (SearchFormSwitches().AutomationMode)
        return;
    TQuorDBSearchBaseForm::WriteChild();
    GridLayout(Grid)->WriteChildObj(QStringLiteral("View"), CurrentWriter);
    SaveInteger(QStringLiteral("InfoHeight"), PInfo->height());
}

void TQuorSForm::ReadChild() {
    if (!SearchFormSwitches().AutomationMode) {
        TQuorDBSearchBaseForm::ReadChild();
        if (TQuorDBDataViewInfo *info = GetViewInfo(); info && info->OnAddConfigColumns)
            info->OnAddConfigColumns(Grid);
        try {
            GridLayout(Grid)->ReadChildObj(QStringLiteral("View"), CurrentReader);
        } catch (const std::exception &error) {
            // A damaged layout keeps the columns of the view's description.
            TraceMsg(QStringLiteral("Configurare invalida ") + KeySaveName + QStringLiteral(": "),
                     QString::fromUtf8(error.what()));
        }
        const qint64 infoHeight = LoadInteger(QStringLiteral("InfoHeight"), 100);
        if (infoHeight > 0)
            PInfo->resize(PInfo->width(), static_cast<int>(std::min<qint64>(infoHeight, std::max(
                                                                                 28, PTot->height() - PFilter->height() - 100))));
    }
    EnableButtons();
}

// ---- window events ----

void TQuorSForm::FormClose() {
    if (!SearchFormSwitches().InfoPanelAlwaysOn)
        PInfo->hide();
    if (TDataSet *view = _View())
        view->AfterScroll = nullptr;
    RemoveAll(true);
    FormCloseHook();
    try {
        SaveConfig();
    } catch (const std::exception &error) {
        TraceMsg(QStringLiteral("Configurarea nu a putut fi salvata: "), QString::fromUtf8(error.what()));
    }
    if (DropConfig && !SaveName.isEmpty()) {
        QFile::remove(ConfigDir + SaveName);
        DropConfig = false;
    }
    DoClose();
}

void TQuorSForm::resizeEvent(QResizeEvent *event) {
    TQuorDBSearchBaseForm::resizeEvent(event);
    if (isVisible() && Grid)
        Grid->ExpandToGridWidth();
}

void TQuorSForm::keyPressEvent(QKeyEvent *event) {
    if (event->key() == Qt::Key_F3 && Grid->SeparatorColumn() > 0) {
        Grid->ShowHideSecundaryColls();
        Grid->setFocus(Qt::OtherFocusReason);
        return;
    }
    TQuorDBSearchBaseForm::keyPressEvent(event);
}
