#include "decl/table_pages.h"

#include "controls/forms/tab_control.h"
#include "data/data_helpers.h"
#include "data/data_sources.h"
#include "decl/main_window.h"
#include "grids/db_grid.h"
#include "grids/grid_layout.h"
#include "grids/string_grid.h"
#include "platform/data/field.h"
#include "platform/data/value_convert.h"
#include "platform/rtl/format_float.h"
#include "platform/rtl/format_settings.h"
#include "platform/widgets/align_layout.h"

#include <QApplication>
#include <QEvent>
#include <QFontMetrics>
#include <QMenu>
#include <QSet>

#include <algorithm>

namespace {

constexpr TColor NullCellColor = 0xBEC3BE;
constexpr TColor SelectorColor = 0xEEEEEE;
constexpr TColor MandatoryLookupColor = 0xD9E0C5;
constexpr TColor MandatoryColor = 0xD4D4D4;
constexpr TColor OptionalColor = 0xC3C3C3;
constexpr TColor GridFixedColor = 0xDBDBDB;

QFont TahomaFont(bool bold = false) {
    QFont font(QStringLiteral("Tahoma"));
    font.setPixelSize(11);
    font.setBold(bold);
    return font;
}

bool IsFractionField(TFieldType type) {
    return type == TFieldType::ftFloat || type == TFieldType::ftBCD || type == TFieldType::ftFMTBcd ||
           type == TFieldType::ftCurrency;
}

bool IsWholeNumberField(TFieldType type) {
    return type == TFieldType::ftSmallint || type == TFieldType::ftInteger || type == TFieldType::ftLargeint;
}

// An exact number column without decimals holds codes, counts and years (a period's year,
// an invoice type code): written as they are, never grouped by thousands.
bool IsWholeExactField(const TField &field) {
    return (field.DataType() == TFieldType::ftBCD || field.DataType() == TFieldType::ftFMTBcd) && field.Size() == 0;
}

bool IsDateField(TFieldType type) {
    return type == TFieldType::ftDate || type == TFieldType::ftTime || type == TFieldType::ftDateTime ||
           type == TFieldType::ftTimeStamp;
}

// The three columns the factory makes itself keep none of the layout's choices.
void PlainFrameColumn(TQuorDBColumn *column) {
    column->SetTranslateValue(false);
    column->SetHidden(false);
    column->SetUseZebraColor(false);
    column->SetColBold(0);
    column->SetTitluBold(0);
    column->SetIsSecondary(false);
    column->SetIsTertiary(false);
    column->SetDynamicWidth(false);
    column->Lockable = false;
    column->SetCanSelect(true);
    column->OldVisible = column->Visible();
}

void SetBoldFonts(TQuorDBColumn *column) {
    TFont font = column->Font();
    font.Font.setBold(true);
    column->SetFont(font);
    TFont title = column->Title()->Font();
    title.Font.setBold(true);
    column->Title()->SetFont(title);
}

// The lookup of a column that refers to a registered table: display its second field (and
// third) unless they are references themselves; a second field that refers one level further
// becomes the detail lookup. The code is looked for in the field the reference holds (the rate
// of a tax category), as the writer finds the row.
void SetLookup(const TDECLFrm &frm, TQuorDBColumn *column, const QString &fieldName, const QString &alias) {
    const QString tableName = LookupTableName(fieldName, alias);
    TFDMemTable *table = CurrentDECL ? CurrentDECL->TableVars.Find(tableName) : nullptr;
    if (!table || table->FieldCount() == 0) {
        column->SetLookupField(fieldName);
        column->SetLookupDisplay(fieldName);
        return;
    }
    column->ExternalMemTable = table;
    QStringList display;
    if (table->FieldCount() > 1 && !table->Fields(1)->FieldName().startsWith(QLatin1String("COD")))
        display << table->Fields(1)->FieldName();
    if (table->FieldCount() > 2 && !table->Fields(2)->FieldName().startsWith(QLatin1String("COD")))
        display << table->Fields(2)->FieldName();
    column->SetLookupDisplay(display.join(u';'));
    column->SetLookupField(frm.ReferenceField(tableName, table));
    if (table->FieldCount() > 1 && table->Fields(1)->FieldName().startsWith(QLatin1String("COD"))) {
        TFDMemTable *detail = CurrentDECL->TableVars.Find(LookupTableName(table->Fields(1)->FieldName(), alias));
        if (detail && detail->FieldCount() > 1) {
            column->ExternalMemDetail = detail;
            QString shown = detail->Fields(1)->FieldName();
            if (detail->FieldCount() > 2)
                shown += u';' + detail->Fields(2)->FieldName();
            column->LookupDisplayDetail = shown;
            column->LookupFieldDetail = detail->Fields(0)->FieldName();
        }
    }
}

// Colours and bold fonts from the field dictionary; answers nothing when the field has no row.
void ColourFromDictionary(TQuorDBColumn *column, const QString &itemName, bool lookup) {
    if (!CurrentDECL || !CurrentDECL->TblFields || !CurrentDECL->TblFields->Active())
        return;
    const QString &alias = CurrentDECL->DECL_Alias;
    const QString table = itemName.startsWith(alias) ? itemName : alias + u'_' + itemName;
    TFDMemTable &fields = *CurrentDECL->TblFields;
    if (!fields.FindKey({TValue(table + u'.' + column->FieldName())}))
        return;
    if (fields.Fields(3)->AsInteger() != 0) {
        SetBoldFonts(column);
        const QColor colour = ToQColor(lookup ? MandatoryLookupColor : MandatoryColor);
        column->SetColor(colour);
        if (lookup)
            column->Title()->SetColor(colour);
    } else {
        column->SetColor(ToQColor(OptionalColor));
    }
}

// A column is never fitted narrower than its title (bold, as the dictionary may make it) with
// the sort mark beside it.
void FitToTitle(TQuorDBColumn *column) {
    constexpr int SortMarkAndMargins = 26;
    const int title = QFontMetrics(TahomaFont(true)).horizontalAdvance(column->Title()->Caption()) + SortMarkAndMargins;
    column->FitFloor = title;
    if (column->Width() < title)
        column->SetWidth(title);
}

// The grid spreads its columns over its width whenever that width changes, so a page shown
// for the first time or a resized window never leaves the columns at their last share.
class TFitOnResize : public QObject {
public:
    TFitOnResize(TQuorDBGrid *grid, QList<TQuorDBColumn *> dataColumns)
        : QObject(grid), grid_(grid), dataColumns_(std::move(dataColumns)) {
        grid->installEventFilter(this);
    }

    // The data columns share the free width. A restored layout or the column chooser sets
    // the widths of the columns left of the selector, which stands last here, and takes their
    // share away: it is given back at every spreading.
    void Spread() {
        for (TQuorDBColumn *column : dataColumns_)
            column->SetDynamicWidth(true);
        grid_->ExpandToGridWidth();
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (watched == grid_ && event->type() == QEvent::Resize && grid_->width() != lastWidth_) {
            lastWidth_ = grid_->width();
            Spread();
        }
        return false;
    }

private:
    TQuorDBGrid *grid_;
    QList<TQuorDBColumn *> dataColumns_;  // owned by the grid, as this object is
    int lastWidth_ = -1;
};

}  // namespace

void SpreadGridColumns(TQuorDBGrid *grid) {
    if (!grid)
        return;
    for (QObject *child : grid->children())
        if (auto *fit = dynamic_cast<TFitOnResize *>(child)) {
            fit->Spread();
            return;
        }
    grid->ExpandToGridWidth();
}

QString GridColumnTitle(const QString &fieldName, const QString &alias) {
    QString title = fieldName;
    if (title.startsWith(QLatin1String("COD"))) {
        title.remove(0, 3);
        if (!alias.isEmpty() && title.startsWith(alias)) {
            title.remove(0, alias.size() + 1);
        } else if (!alias.isEmpty()) {
            const qsizetype at = title.indexOf(alias);
            if (at >= 0)
                title.truncate(at);
        }
    } else if (!alias.isEmpty() && title.startsWith(alias)) {
        title.remove(0, alias.size() + 1);
    }
    title = title.toLower();
    if (!title.isEmpty())
        title[0] = title[0].toUpper();
    return title;
}

namespace {

// The total keeps the decimals the column's cells show (a quantity's third decimal too): those
// of the column's format, or for a lookup column those of the number it shows; grouped by
// thousands.
QString ColumnTotalFormat(const TQuorDBColumn &column, const TField &shown, bool lookup) {
    const QString format = lookup ? QString() : column.DisplayFormat();
    QString decimals;
    if (!format.isEmpty()) {
        const qsizetype point = format.indexOf(u'.');
        if (point >= 0)
            decimals = format.mid(point);
    } else if (IsFractionField(shown.DataType())) {
        decimals = QStringLiteral(".#######");
    }
    return QStringLiteral("#,##0") + decimals;
}

}  // namespace

QString ColumnTotalText(TQuorDBGrid *grid) {
    const QString unknown = QStringLiteral("?");
    TDataSet *dataSet = grid && grid->DataSource() ? grid->DataSource()->DataSet() : nullptr;
    TQuorDBColumn *column = dataSet ? grid->QuorColumn(grid->SelectedIndex()) : nullptr;
    TField *field = column ? column->Field() : nullptr;
    if (!field)
        return unknown;
    // What is typed goes into the row first, whatever the column: a value that cannot be
    // stored is said, and its cell comes back as typed.
    if (dataSet->State() == TDataSetState::dsEdit || dataSet->State() == TDataSetState::dsInsert) {
        try {
            dataSet->UpdateRecord();
        } catch (...) {
            grid->ReturnToRefusedCell();
            throw;
        }
    }
    // A lookup cell shows the row it finds, not the code the table holds.
    const bool lookup = column->IsLookupBtn();
    TField *shown = lookup ? column->LookupShownField() : field;
    if (!shown)
        return unknown;
    const TValueKind kind = ValueKindOf(shown->DataType());
    if (kind != TValueKind::Integer && kind != TValueKind::Float && kind != TValueKind::Bcd)
        return unknown;
    // The walked table and the tables a lookup moves through keep their controls still.
    QList<TDataSet *> walked{dataSet};
    if (lookup) {
        walked << column->ExternalMemTable;
        if (shown->DataSet() != column->ExternalMemTable)
            walked << shown->DataSet();
    }
    // Quieting a table takes in what is typed into it, and the walk posts it, as any move off
    // the row does: a value that cannot be stored stops here, with its error, and no total.
    qsizetype quiet = 0;
    const auto enable = [&] {
        for (qsizetype i = 0; i < quiet; ++i)
            walked[i]->EnableControls();
    };
    double sum = 0;
    try {
        for (TDataSet *table : walked) {
            table->DisableControls();
            ++quiet;
        }
        // A value that cannot be read as a number (a code or an amount stored as some text) is
        // left out.
        const auto number = [](const TField *of, double &value) {
            TValue converted;
            if (of->IsNull() || !TryConvertValue(of->Value(), TFieldType::ftFloat, converted) || !converted.Is<double>())
                return false;
            value = converted.Get<double>();
            return true;
        };
        for (dataSet->First(); !dataSet->Eof(); dataSet->Next()) {
            double value = 0;
            if (lookup && (!number(field, value) || !column->PositionOnLookupRow(static_cast<qint64>(value))))
                continue;
            if (number(shown, value))
                sum += value;
        }
        dataSet->First();
    } catch (...) {
        enable();
        grid->ReturnToRefusedCell();
        throw;
    }
    enable();
    return FormatFloat(ColumnTotalFormat(*column, *shown, lookup), sum, FormatSettings());
}

bool PostTypedRow(TQuorDBGrid *grid, TDataSet *table) {
    if (!table || !table->Active())
        return false;
    if (table->State() == TDataSetState::dsInsert) {
        // The editors hand over what they hold first: typed only there, the row is typed.
        table->UpdateRecord();
        const bool shown = grid && grid->DataSource() && grid->DataSource()->DataSet() == table;
        if (!table->Modified() && (!shown || grid->UntouchedNewRecord())) {
            table->Cancel();
            return true;
        }
    }
    PostIfEditing(table);
    return false;
}

bool DeleteCurrentRow(TQuorDBGrid *grid, TDataSet *table, const std::function<void()> &remove) {
    if (!table || !table->Active() || table->FieldCount() == 0 ||
        (table->IsEmpty() && table->State() != TDataSetState::dsInsert))
        return false;
    TField *keyField = table->Fields(0);
    const TValue key = keyField->Value();
    if (PostTypedRow(grid, table))
        return false;
    if (!table->IsEmpty() && (key.IsNull() || keyField->Value() == key)) {
        remove();
        return true;
    }
    if (key.IsNull())
        return false;
    // The posted row left the view: found with the filters off, deleted, and the view back.
    const bool filtered = table->Filtered();
    const QString keyName = keyField->FieldName();
    table->DisableControls();
    bool found = false;
    try {
        table->SetFiltered(false);
        found = table->Locate(keyName, key);
        if (found)
            remove();
    } catch (...) {
        table->SetFiltered(filtered);
        table->EnableControls();
        throw;
    }
    table->SetFiltered(filtered);
    table->EnableControls();
    return found;
}

bool SelectFirstTypedColumn(TQuorDBGrid *grid) {
    TDataSet *table = grid && grid->DataSource() ? grid->DataSource()->DataSet() : nullptr;
    if (!table || table->FieldCount() == 0)
        return false;
    const QString masterLink =
        QStringLiteral("COD") + (CurrentDECL ? CurrentDECL->DECL_Alias : QString()) + QStringLiteral("_MASTER");
    for (int i = 0; i < grid->QuorColumns()->Count(); ++i) {
        TQuorDBColumn *column = grid->QuorColumn(i);
        TField *field = column->Field();
        if (!column->Visible() || column->ReadOnly() || column->IsSelector() || column->IsAutonumbering() ||
            column->QuorButtonStyle() == TQuorDBColumnButtonStyle::cbsLookupOnly || !field || field->ReadOnly() ||
            field == table->Fields(0) || field->FieldName().compare(masterLink, Qt::CaseInsensitive) == 0)
            continue;
        grid->SetSelectedIndex(i);
        return true;
    }
    return false;
}

void EditFirstTypedCell(TQuorDBGrid *grid) {
    if (!grid || !grid->isEnabled())
        return;
    SelectFirstTypedColumn(grid);
    grid->setFocus(Qt::OtherFocusReason);
    grid->ShowEditor();
}

QString LookupTableName(const QString &fieldName, const QString &alias) {
    const qsizetype at = alias.isEmpty() ? -1 : fieldName.indexOf(alias);
    return at < 0 ? QString() : fieldName.mid(at);
}

TQuorDBGrid *TDECLFrm::CreateGrid(QMenu *aPopupMenu, const QString &ItemName, QObject *, QWidget *Parinte,
                                  TQuorDBDataSource *DS, std::function<void(TQuorDBGrid *)> aProcedure,
                                  const QString &) {
    auto *grid = new TQuorDBGrid(Parinte);
    grid->setObjectName(QStringLiteral("Grid_") + ItemName);
    grid->OnDrawACell = [](TQuorDBCustomGrid *, TCanvas *Canvas, const TRect &Rect, int, TColumn *Column,
                           TGridDrawState, bool &Painted) {
        TField *field = Column ? Column->Field() : nullptr;
        if (!field || !field->IsNull())
            return;
        Canvas->Brush.Color = ToQColor(NullCellColor);
        Canvas->Brush.Style = TBrushStyle::bsSolid;
        Canvas->FillRect(Rect);
        Painted = true;
    };
    if (aPopupMenu) {
        grid->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(grid, &QWidget::customContextMenuRequested, this, [this] { PopupNullPopup(); });
    }
    grid->UseFilter = false;
    grid->SetHasRefreshButton(false);
    grid->AutoAppendOnMove = false;
    grid->AllowedOps = TQuorDBAllowedOps(aoSearch);
    grid->GridWorkingMods = {};
    SetAlign(grid, alClient);
    grid->setFrameShape(QFrame::NoFrame);
    grid->SetFixedColor(ToQColor(GridFixedColor));
    grid->SetFont(TFont{TahomaFont(), Qt::black});
    grid->SetTitleFont(TFont{TahomaFont(), ToQColor(clWindowText)});
    grid->SetOptions(TDBGridOptions(dgEditing) | dgAlwaysShowEditor | dgTitles | dgIndicator | dgColLines |
                     dgRowLines | dgTabs | dgAlwaysShowSelection | dgConfirmDelete);
    grid->SetReadOnly(false);

    TDataSet *dataSet = DS ? DS->DataSet() : nullptr;
    const QString alias = CurrentDECL ? CurrentDECL->DECL_Alias : QString();
    const QString detailPrefix = QStringLiteral("DET") + (CurrentDECL ? CurrentDECL->PrefixNumeNod : QString());
    const QString masterField = QStringLiteral("COD") + alias + QStringLiteral("_MASTER");
    TMyDBGridColumns *columns = grid->QuorColumns();

    TQuorDBColumn *number = columns->Add();
    number->SetIsAutonumbering(true);
    number->SetFieldName(QStringLiteral("Autonumbering"));
    number->SetReadOnly(true);
    number->Title()->SetCaption(QStringLiteral("#"));
    number->Title()->SetAlignment(TAlignment::taCenter);
    number->SetWidth(14);
    number->InvisibleWidth = 14;
    number->Separator = QStringLiteral(";");
    number->LookupStyle = TQuorDBLookupColumnStyle::lcsView;
    number->SetSortable(false);
    number->SetDataType(0);
    PlainFrameColumn(number);

    const bool lookupButtons = static_cast<bool>(aProcedure);
    QSet<TQuorDBColumn *> lookupColumns;
    QList<TQuorDBColumn *> dataColumns;
    if (dataSet && dataSet->FieldCount() > 0) {
        TQuorDBColumn *key = columns->Add();
        key->SetFieldName(dataSet->Fields(0)->FieldName());
        key->SetReadOnly(true);
        key->Title()->SetCaption(QStringLiteral("Code"));
        key->Title()->SetAlignment(TAlignment::taCenter);
        key->SetWidth(50);
        key->SetSortable(true);
        key->SetAlignment(TAlignment::taRightJustify);
        key->SetDataType(1);
        PlainFrameColumn(key);
        FitToTitle(key);
    }
    const QString numberChars = QStringLiteral("+-0123456789") + FormatSettings().DecimalSeparator;
    for (int i = 1; dataSet && i < dataSet->FieldCount(); ++i) {
        TField *field = dataSet->Fields(i);
        const QString name = field->FieldName();
        TQuorDBColumn *column = columns->Add();
        column->SetFieldName(name);
        column->Title()->SetAlignment(TAlignment::taCenter);
        column->SetWidth(50);
        column->SetSortable(true);
        column->SetReadOnly(false);
        // The data columns share the page's free width.
        column->SetDynamicWidth(true);
        dataColumns << column;
        column->Title()->SetCaption(GridColumnTitle(name, alias));
        bool lookup = false;
        if (name.startsWith(detailPrefix) && detailPrefix.size() > 3) {
            column->Title()->SetCaption(QStringLiteral("det_") + name.mid(detailPrefix.size()).toLower());
            column->SetQuorButtonStyle(TQuorDBColumnButtonStyle::cbsLookupOnly);
            lookup = true;
        } else if (name.startsWith(QLatin1String("COD")) && name != masterField) {
            column->SetQuorButtonStyle(TQuorDBColumnButtonStyle::cbsLookupOnly);
            SetLookup(*this, column, name, alias);
            lookup = true;
        } else if (IsWholeNumberField(field->DataType())) {
            column->SetAlignment(TAlignment::taRightJustify);
            column->SetDataType(1);
            column->SetDisplayFormat(QStringLiteral("###0"));
        } else if (IsFractionField(field->DataType())) {
            column->SetAlignment(TAlignment::taRightJustify);
            column->SetDataType(1);
            // A fraction that reached a whole-number column still shows.
            column->SetDisplayFormat(IsWholeExactField(*field) ? QStringLiteral("###0.#######")
                                                                : QStringLiteral("#,##0.#######"));
            field->SetValidChars(numberChars);
        } else if (IsDateField(field->DataType())) {
            column->SetAlignment(TAlignment::taCenter);
            column->SetDataType(2);
            field->SetEditMask(QStringLiteral("99.99.9999"));
        } else {
            column->SetAlignment(TAlignment::taLeftJustify);
        }
        if (lookup)
            lookupColumns.insert(column);
        FitToTitle(column);
    }
    if (lookupButtons && !lookupColumns.isEmpty())
        grid->OnEditButtonClick = [aProcedure](TCustomDBGrid *sender) {
            aProcedure(static_cast<TQuorDBGrid *>(sender));
        };

    TQuorDBColumn *selector = columns->Add();
    selector->SetFieldName(QStringLiteral("Selectie"));
    selector->SetReadOnly(true);
    selector->Title()->SetAlignment(TAlignment::taCenter);
    selector->Title()->SetCaption(QString());
    selector->SetWidth(14);
    selector->InvisibleWidth = 14;
    selector->Separator = QStringLiteral(";");
    selector->SetIsSelector(true);
    PlainFrameColumn(selector);
    // Its title button switches the column groups, as F3 does.
    TQuorDBColumnTitleCtrlProps &button = selector->QuorTitle()->ButtonProps();
    button.SetFont(TahomaFont(true));
    button.SetChecked(false);
    button.SetHint(QStringLiteral("Coloane#SECUNDARE#<F3>"));
    MakeSelectorTitleButton(button);

    grid->SetDataSource(DS);
    grid->InitForLoaded();
    for (int i = 0; i < columns->Count(); ++i) {
        if (columns->QuorItems(i)->IsSelector()) {
            grid->SetSeparatorColumn(i);
            grid->SeparatorMode = smsPrincipale;
            break;
        }
    }
    GridLayout(grid)->InitRunTimeConfig(QString(), QString(), QStringLiteral("G_") + ItemName);

    for (int i = 0; i < columns->Count(); ++i) {
        TQuorDBColumn *column = columns->QuorItems(i);
        if (column->IsSelector())
            column->SetColor(ToQColor(SelectorColor));
        else if (!column->IsAutonumbering())
            ColourFromDictionary(column, ItemName, lookupColumns.contains(column));
    }
    // The filter row: the string grid the page holds at its top.
    try {
        for (QObject *child : Parinte->children())
            if (auto *filter = qobject_cast<TQuorStringGrid *>(child))
                grid->SetFilterGrid(filter);
    } catch (...) {
    }
    grid->SkipFocus = true;
    new TFitOnResize(grid, dataColumns);
    return grid;
}

QString TDECLFrm::GetDisplayField(const QString &FieldName) const {
    if (!CurrentDECL)
        return FieldName;
    TFDMemTable *table = CurrentDECL->TableVars.Find(LookupTableName(FieldName, CurrentDECL->DECL_Alias));
    if (table && table->FieldCount() > 1)
        return table->Fields(1)->FieldName();
    return FieldName;
}

// ---------------------------------------------------------------- the page object

TDECLObj::TDECLObj(TDECLFrm *aFRM, TQuorTabSheet *aPag, TFDMemTable *aTbl, const QString &aCale)
    : TBL(aTbl), Pag(aPag), Cale(aCale), FRM(aFRM) {
    SAFTIndex = aPag ? aPag->property("Tag").toInt() : 0;
    if (CurrentDECL) {
        for (int i = 1; i <= CurrentDECL->CateDECL; ++i) {
            if (CurrentDECL->DECLNivel[i].Tag == SAFTIndex) {
                Rec = CurrentDECL->DECLNivel[i];
                break;
            }
        }
        Fisier = Cale + CurrentDECL->DECL_Alias + u'_' + Rec.Element + QStringLiteral(".FDS");
    }
    DS = std::make_unique<TQuorDBDataSource>();
    DS->SetAutoEdit(true);
    DS->SetTag(SAFTIndex);
    DS->SetDataSet(TBL);
    DS->SetOnDataChange([this](TDataSource *, TField *field) {
        if (field && TBL)
            TBL->SetTag(-1);
    });
    // A state change sounds the system's beep. The new-row handler's own values mark the
    // table too, so a new row remembers the mark it found: dropped, it puts that back.
    DS->SetOnStateChange([this](TDataSource *source) {
        QApplication::beep();
        if (TBL && source->State() == TDataSetState::dsInsert)
            markBeforeNewRow_ = TBL->Tag();
    });
    if (TBL)
        TBL->BeforeCancel = [this](TDataSet *) {
            if (TBL->State() == TDataSetState::dsInsert)
                TBL->SetTag(markBeforeNewRow_);
        };
    if (FRM && Pag)
        Grid = FRM->CreateGrid(FRM->PopupNull, Rec.Element, FRM, Pag, DS.get(),
                               [this](TQuorDBGrid *grid) { MyEditButtonClick(grid); }, QString());
}

TDECLObj::~TDECLObj() {
    if (TBL)
        TBL->BeforeCancel = nullptr;
    delete Grid.data();
    DS.reset();
}

void TDECLObj::MyEditButtonClick(TQuorDBGrid *Sender) {
    TField *field = Sender ? Sender->SelectedField() : nullptr;
    if (!field || !FRM)
        return;
    TDetailRequest request;
    request.Page = this;
    request.FldName = field->FieldName().toUpper();
    request.Val = field->AsString().isEmpty() ? QStringLiteral("?") : field->AsString();
    request.Code = field->IsNull() ? 0 : static_cast<long long>(field->AsFloat());
    TQuorDBColumn *column = Sender->QuorColumn(Sender->SelectedIndex());
    request.ColumnTitle = column ? column->Title()->Caption() : request.FldName;
    OpenDetailWindow(*FRM, request);
}
