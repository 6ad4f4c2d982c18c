#include "decl/detail_window.h"
#include "decl/window_layout.h"

#include "controls/buttons/buttons.h"
#include "controls/dialogs/pick_list.h"
#include "controls/forms/panel.h"
#include "controls/forms/tab_control.h"
#include "controls/themes/themes.h"
#include "core/colors.h"
#include "core/message_call.h"
#include "core/text_modules.h"
#include "data/data_helpers.h"
#include "data/data_sources.h"
#include "decl/filing_object.h"
#include "decl/table_pages.h"
#include "grids/db_column.h"
#include "grids/db_grid.h"
#include "grids/string_grid.h"
#include "platform/data/field.h"
#include "platform/data/memtable.h"
#include "platform/data/value_convert.h"
#include "platform/ui/application.h"
#include "platform/rtl/format_float.h"
#include "platform/rtl/format_settings.h"
#include "platform/widgets/align_layout.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QMenu>
#include <QResizeEvent>
#include <QScreen>

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

void ShowError(const QString &text) { QuorMessageDlgCall(text, QString(), mtError, mbOK, mbOK); }

void MasterError() { ShowError(TextOf(Ml6, &TMl6::mlNuPotActualizaInregistrareaMaster)); }

// The data set stands on a row: a row being added counts, the only one of its table too.
bool OnARow(TDataSet *dataSet) {
    return dataSet && (!dataSet->IsEmpty() || dataSet->State() == TDataSetState::dsInsert);
}

long long KeyOf(TDataSet *dataSet) {
    if (!OnARow(dataSet) || dataSet->FieldCount() == 0 || dataSet->Fields(0)->IsNull())
        return 0;
    return dataSet->Fields(0)->AsLargeInt();
}

long long FieldCode(TField *field) {
    if (!field || field->IsNull())
        return 0;
    TValue number;
    if (!TryConvertValue(field->Value(), TFieldType::ftFloat, number) || !number.Is<double>())
        return 0;
    return static_cast<long long>(number.Get<double>());
}

// Relative luminance of a colour (sRGB), as contrast of text on a background is measured.
double Luminance(TColor color) {
    const QColor rgb = ToQColor(ColorToRGB(color));
    auto channel = [](int value) {
        const double c = value / 255.0;
        return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(rgb.red()) + 0.7152 * channel(rgb.green()) + 0.0722 * channel(rgb.blue());
}

}  // namespace

double ContrastRatio(TColor a, TColor b) {
    const double la = Luminance(a);
    const double lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

TColor ReadableCaptionColor(TColor background) {
    // The ratio asked of large or bold text; the captions of the strip are bold.
    constexpr double Readable = 3.0;
    for (const TColor candidate : {TColor(clRed), TColor(clMaroon)})
        if (ContrastRatio(candidate, background) >= Readable)
            return candidate;
    return ContrastTextColorHSL(background);
}

// ---------------------------------------------------------------- the window

TDECLDetFrm::TDECLDetFrm(QWidget *owner) : TQuorDBEditForm(owner) {
    setObjectName(QStringLiteral("DECLDetFrm"));
    setWindowTitle(QStringLiteral("Detaliu"));
    SetCaption(QStringLiteral("Detaliu"));
    QFont font(QStringLiteral("Tahoma"));
    font.setPointSize(8);
    setFont(font);
    resize(1000, 420);

    Panel21 = MakeAlignedPanel(this, "Panel21", alTop, 0);
    Panel21->hide();
    PGrid = MakeAlignedPanel(this, "PGrid", alClient, 0);
    PTitlu = MakeAlignedPanel(PGrid, "PTitlu", alTop, 50);
    PTitlu->SetBevelOuter(bvRaised);
    PTitlu->SetFontColor(clRed);
    BChoose = MakeAlignedButton<TQuorGlassButton>(PTitlu, "BChoose", QStringLiteral("Alege inregistrare"), alLeft, 140);
    // Right-aligned strips line up left to right in the order they are made.
    Panel15 = MakeAlignedPanel(PTitlu, "Panel15", alRight, 100);
    bAdd = MakeAlignedButton<TQuorGlassButton>(Panel15, "bAdd", QString(), alLeft, 50);
    bAdd->SetKind(mkPlusAdd);
    bDel = MakeAlignedButton<TQuorGlassButton>(Panel15, "bDel", QString(), alLeft, 50);
    bDel->SetKind(mkMinusDel);
    BSave = MakeAlignedButton<TQuorGlassButton>(PTitlu, "BSave", QStringLiteral("Salveaza modificari#tabela curenta"), alRight, 130);
    BClose = MakeAlignedButton<TQuorGlassButton>(PTitlu, "BClose", QStringLiteral("Esc"), alRight, 60, QStringLiteral("Iesire#<Esc>"));
    // The Esc key presses it, as its hint says.
    BClose->SetCancel(true);
    BMAx = MakeAlignedButton<TQuorGlassButton>(PTitlu, "BMAx", QString(), alRight, 36, QStringLiteral("Maximizare"));
    BMin = MakeAlignedButton<TQuorGlassButton>(PTitlu, "BMin", QString(), alRight, 36, QStringLiteral("Dimensiunea initiala"));
    BMin->hide();
    SetWindowSizeGlyphs(BMAx, BMin);
    SetSizeButtons(BMAx, BMin, [this] { BMaxClick(); }, [this] { BMinClick(); });
    GFilter = new TQuorStringGrid(PGrid);
    GFilter->setObjectName(QStringLiteral("GFilter"));
    // One row of cells under the grid's columns, with no frame or scroll bars of its own:
    // it scrolls with the grid, so its cells stay over the grid's columns.
    GFilter->SetRowCount(1);
    GFilter->SetFixedRows(0);
    GFilter->SetColCount(2);
    GFilter->SetFixedCols(1);
    GFilter->SetDefaultRowHeight(18);
    // As wide as the grid's indicator column, which it stands over.
    GFilter->SetColWidths(0, 11);
    GFilter->SetScrollBars(TScrollStyle::ssNone);
    GFilter->setFrameShape(QFrame::NoFrame);
    GFilter->resize(PGrid->width(), 20);
    PlaceAligned(GFilter, alTop);
    PDebug = MakeAlignedPanel(PGrid, "PDebug", alBottom, 24);
    MakeAlignedPanel(PDebug, "PTotal", alRight, 140, QStringLiteral("Total coloana curenta :  "));
    BTotal = MakeAlignedButton<TQuorGlassButton>(PDebug, "BTotal", QStringLiteral("?"), alRight, 120);
    PopupNull = new QMenu(this);
    PopupNull->setObjectName(QStringLiteral("PopupNull"));

    connect(bAdd, &TButtonControl::OnClick, this, [this] { bAddClick(); });
    connect(bDel, &TButtonControl::OnClick, this, [this] { bDelClick(); });
    connect(BSave, &TButtonControl::OnClick, this, [this] { BSaveClick(); });
    connect(BChoose, &TButtonControl::OnClick, this, [this] { BChooseClick(); });
    connect(BClose, &TButtonControl::OnClick, this, [this] { BCloseClick(); });
    connect(BMAx, &TButtonControl::OnClick, this, [this] { BMaxClick(); });
    connect(BMin, &TButtonControl::OnClick, this, [this] { BMinClick(); });
    connect(BTotal, &TButtonControl::OnClick, this, [this] { BTotalClick(); });
}

TDECLDetFrm::~TDECLDetFrm() {
    Detach();
    MasterTBL = nullptr;
    FRM = nullptr;
    Pag = nullptr;
    delete Grid.data();
    delete DS;
    DS = nullptr;
}

void TDECLDetFrm::Detach() {
    if (!attached_ || !TBL)
        return;
    attached_ = false;
    // The main window's numbering and marks come back: its pages keep adding rows.
    TBL->BeforeInsert = previousKeys_.BeforeInsert;
    TBL->OnNewRecord = previousKeys_.OnNewRecord;
    TBL->BeforePost = previousBeforePost_;
    TBL->AfterPost = previousAfterPost_;
    TBL->AfterDelete = previousAfterDelete_;
    TBL->BeforeCancel = previousBeforeCancel_;
}

bool TDECLDetFrm::Init(int aNivel, TDECLFrm *aFRM, TQuorTabSheet *aPag, const QString &aCale,
                       const QString &aFldName, const QString &aVal, long long aCod, TFDMemTable *aMasterTBL) {
    Nivel = aNivel;
    if (Nivel >= 1 && Nivel <= 9)
        SetColor(FormsPalette()[Nivel - 1]);
    // The strip's red captions turn darker, or black or white, where the level's colour
    // would swallow them.
    PTitlu->SetFontColor(ReadableCaptionColor(Color()));
    DS = new TQuorDBDataSource();
    DS->SetAutoEdit(true);
    FRM = aFRM;
    Pag = aPag;
    Cale = aCale;
    FldName = aFldName.toUpper();
    MasterTBL = aMasterTBL;
    Val = aVal;
    code_ = aCod;

    const QString alias = CurrentDECL ? CurrentDECL->DECL_Alias : QString();
    const qsizetype at = alias.isEmpty() ? -1 : FldName.indexOf(alias + u'_');
    TblName = at < 0 ? FldName : FldName.mid(at);
    Fisier = Cale + TblName + QStringLiteral(".FDS");
    SaveName = TblName;
    TBL = CurrentDECL ? CurrentDECL->TableVars.Find(TblName) : nullptr;

    IsDetaliu = FldName.startsWith(QStringLiteral("DET") + alias);
    QString masterKeyField;
    if (IsDetaliu) {
        masterKeyField = MasterTBL && MasterTBL->FieldCount() > 0 ? MasterTBL->Fields(0)->FieldName() : QString();
        filter_ = QStringLiteral("COD") + alias + QStringLiteral("_MASTER=") + QString::number(KeyOf(MasterTBL));
    }
    if (!TBL || !TBL->Active() || TBL->FieldCount() == 0) {
        ShowError(FormatPlaceholders(TextOf(Ml6, &TMl6::mlNuGasescFisierulS), {TblName}));
        TBL = nullptr;
        return false;
    }
    // A reference by value holds a value of another field than the key, as the writer finds
    // the row: a tax category by its rate (a held 0 is a rate too), a detail table's row by its
    // master code.
    bool held = aCod != 0;
    if (!IsDetaliu) {
        const QString referenceField = FRM ? FRM->ReferenceField(TblName, TBL) : QString();
        if (!referenceField.isEmpty() && referenceField != TBL->Fields(0)->FieldName()) {
            byValueField_ = referenceField;
            zeroIsValue_ = FRM->ReferenceZeroIsValue(TblName);
            TField *masterField = MasterTBL ? MasterTBL->FindField(FldName) : nullptr;
            if (zeroIsValue_)
                held = masterField && OnARow(MasterTBL) && !masterField->IsNull();
        }
        filter_ = ReferenceFilter(aCod);
    }

    // The keys in use are read at the first insert (BindNewKeys).
    NewCod = static_cast<long long>(Nivel) * -1000;
    // A row of this table left in edit on another page or window is left here.
    PostTypedRow(nullptr, TBL);
    TBL->SetFilter(filter_);
    TBL->SetFiltered(true);
    previousKeys_ = BindNewKeys(
        TBL, [this] { return &NewCod; }, [this](TDataSet *dataSet, long long key) { NewRow(dataSet, key); });
    previousBeforePost_ = TBL->BeforePost;
    previousAfterPost_ = TBL->AfterPost;
    previousAfterDelete_ = TBL->AfterDelete;
    previousBeforeCancel_ = TBL->BeforeCancel;
    // A lookup button puts the row in edit; posting it unchanged is no change to the table.
    TBL->BeforePost = [this](TDataSet *dataSet) {
        postChanges_ = dataSet->State() == TDataSetState::dsInsert || dataSet->Modified();
        if (previousBeforePost_)
            previousBeforePost_(dataSet);
    };
    TBL->AfterPost = [this](TDataSet *dataSet) {
        if (postChanges_)
            TBL->SetTag(-1);
        postChanges_ = false;
        newRowUndo_.pending = false;
        if (previousAfterPost_)
            previousAfterPost_(dataSet);
    };
    TBL->AfterDelete = [this](TDataSet *dataSet) {
        TBL->SetTag(-1);
        if (previousAfterDelete_)
            previousAfterDelete_(dataSet);
    };
    // Every road that drops the new row (Esc, Up, the save, the close) gives the master back.
    TBL->BeforeCancel = [this](TDataSet *dataSet) {
        if (previousBeforeCancel_)
            previousBeforeCancel_(dataSet);
        if (dataSet->State() == TDataSetState::dsInsert)
            UndoNewRow();
    };
    attached_ = true;

    // A reference to a row that is missing: the row is made again under the master's code.
    if (!IsDetaliu && held && TBL->IsEmpty()) {
        restoringReference_ = true;
        try {
            TBL->Append();
            TBL->Post();
        } catch (...) {
            restoringReference_ = false;
            TBL->Cancel();
            throw;
        }
        restoringReference_ = false;
    }

    GFilter->setVisible(IsDetaliu);
    DS->SetDataSet(TBL);
    DS->SetOnDataChange([this](TDataSource *, TField *field) {
        if (field && TBL)
            TBL->SetTag(-1);
    });
    Grid = FRM ? FRM->CreateGrid(PopupNull, TblName, FRM, PGrid, DS,
                                 [this](TQuorDBGrid *grid) { DeeperDrillDown(grid); }, masterKeyField)
               : nullptr;
    if (Grid) {
        Grid->setObjectName(QStringLiteral("Grid"));
        // The factory's popup reaches the main window's handler: this window answers its own.
        Grid->disconnect(FRM);
        Grid->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(Grid.data(), &QWidget::customContextMenuRequested, this, [this] { PopupNullPopup(); });
        Grid->OnDataDblClick = [this](TQuorDBCustomGrid *, int, int) {
            if (TBL && TBL->IsEmpty() && (Grid->Options() & dgRowSelect))
                bAddClick();
        };
    }

    BChoose->setVisible(!IsDetaliu);
    if (!IsDetaliu) {
        if (!held) {
            ShowNoReference();
        } else {
            bAdd->setEnabled(false);
            bDel->setEnabled(true);
        }
    }
    if (Grid)
        Grid->setFocus();
    return true;
}

void TDECLDetFrm::SetRowSelect(bool rowSelect) {
    if (!Grid)
        return;
    TDBGridOptions options = Grid->Options();
    if (rowSelect) {
        options &= ~TDBGridOptions(dgEditing);
        options &= ~TDBGridOptions(dgAlwaysShowEditor);
        options |= dgRowSelect;
    } else {
        options |= dgEditing;
        options |= dgAlwaysShowEditor;
        options &= ~TDBGridOptions(dgRowSelect);
    }
    Grid->SetOptions(options);
}

void TDECLDetFrm::ShowNoReference() {
    SetRowSelect(true);
    bAdd->setEnabled(true);
    bDel->setEnabled(false);
    PTitlu->SetCaption(NoDetailCaption);
}

QString TDECLDetFrm::ReferenceFilter(long long value) const {
    const QString field = byValueField_.isEmpty() ? QStringLiteral("COD") + TblName : byValueField_;
    return field + u'=' + QString::number(value);
}

void TDECLDetFrm::ShowReference(long long value) {
    bAdd->setEnabled(false);
    bDel->setEnabled(true);
    filter_ = ReferenceFilter(value);
    TBL->SetFilter(filter_);
    SetRowSelect(false);
    PTitlu->SetCaption(QString());
}

void TDECLDetFrm::MarkMaster() {
    if (MasterTBL)
        MasterTBL->SetTag(-1);
}

// The new row: its key, and the master row that now leads to it.
void TDECLDetFrm::NewRow(TDataSet *dataSet, long long key) {
    if (restoringReference_) {
        // A row found by value keeps a key of its own; the master's value goes to its field.
        if (byValueField_.isEmpty()) {
            dataSet->Fields(0)->SetAsLargeInt(code_);
        } else {
            dataSet->Fields(0)->SetAsLargeInt(key);
            dataSet->FieldByName(byValueField_)->SetAsLargeInt(code_);
        }
        return;
    }
    TNewRowUndo undo;
    undo.tableTag = TBL->Tag();
    dataSet->Fields(0)->SetAsLargeInt(key);
    if (addingReference_) {
        addedReference_ = NewReferenceValue(dataSet, key);
        return;
    }
    TBL->SetTag(-1);
    try {
        if (!OnARow(MasterTBL))
            throw std::runtime_error("no master row");
        TField *masterField = MasterTBL->FieldByName(FldName);
        undo.pending = true;
        undo.masterTag = MasterTBL->Tag();
        undo.masterWasEditing = MasterTBL->State() == TDataSetState::dsEdit && !MasterTBL->Modified();
        undo.masterNewUntouched = MasterTBL->State() == TDataSetState::dsInsert && !MasterTBL->Modified();
        undo.masterHeld = !masterField->IsNull();
        undo.masterValue = FieldCode(masterField);
        newRowUndo_ = undo;
        if (IsDetaliu) {
            if (dataSet->FieldCount() > 1)
                dataSet->Fields(1)->SetAsLargeInt(KeyOf(MasterTBL));
            EnsureDataSetEdit(MasterTBL);
            masterField->SetAsLargeInt(FieldCode(masterField) + 1);
        } else {
            const long long value = NewReferenceValue(dataSet, key);
            EnsureDataSetEdit(MasterTBL);
            masterField->SetAsLargeInt(value);
            code_ = value;
        }
        MarkMaster();
    } catch (const std::exception &) {
        MasterError();
    }
}

void TDECLDetFrm::UndoNewRow() {
    const TNewRowUndo undo = std::exchange(newRowUndo_, TNewRowUndo{});
    if (!undo.pending)
        return;
    TBL->SetTag(undo.tableTag);
    if (!OnARow(MasterTBL) ||
        (MasterTBL->State() != TDataSetState::dsEdit && MasterTBL->State() != TDataSetState::dsInsert))
        return;
    TField *masterField = MasterTBL->FindField(FldName);
    if (!masterField)
        return;
    if (undo.masterWasEditing && MasterTBL->State() == TDataSetState::dsEdit) {
        MasterTBL->Cancel();
    } else if (undo.masterHeld) {
        masterField->SetAsLargeInt(undo.masterValue);
    } else {
        masterField->Clear();
    }
    // A new master row nobody typed into stays untouched: the save and the close drop it.
    if (undo.masterNewUntouched && MasterTBL->State() == TDataSetState::dsInsert)
        MasterTBL->SetModified(false);
    MasterTBL->SetTag(undo.masterTag);
    if (!IsDetaliu)
        code_ = undo.masterHeld ? undo.masterValue : 0;
}

// A reference where 0 is a value: the new row takes the value the master holds (0 when none),
// so both agree. Otherwise the new key; a detail row found by its master code takes it as
// that code.
long long TDECLDetFrm::NewReferenceValue(TDataSet *dataSet, long long key) {
    const long long value = zeroIsValue_ ? code_ : key;
    if (!byValueField_.isEmpty())
        dataSet->FieldByName(byValueField_)->SetAsLargeInt(value);
    return value;
}

// ---------------------------------------------------------------- buttons

void TDECLDetFrm::bAddClick() {
    if (!TBL)
        return;
    if (IsDetaliu) {
        try {
            PostTypedRow(Grid, TBL);
            TBL->Append();
        } catch (const std::exception &) {
            MasterError();
            return;
        }
        EditFirstTypedCell(Grid);
        return;
    }
    // The master leads to the new row only once the row is posted: a row that cannot be
    // posted leaves the master and the table as they were.
    const bool masterBrowsing = MasterTBL && MasterTBL->State() == TDataSetState::dsBrowse;
    try {
        if (!OnARow(MasterTBL))
            throw std::runtime_error("no master row");
        TField *masterField = MasterTBL->FieldByName(FldName);
        EnsureDataSetEdit(MasterTBL);
        addingReference_ = true;
        try {
            TBL->Append();
            TBL->Post();
        } catch (...) {
            addingReference_ = false;
            if (TBL->State() == TDataSetState::dsInsert)
                TBL->Cancel();
            if (masterBrowsing && MasterTBL->State() == TDataSetState::dsEdit)
                MasterTBL->Cancel();
            throw;
        }
        addingReference_ = false;
        masterField->SetAsLargeInt(addedReference_);
        MarkMaster();
        code_ = addedReference_;
        ShowReference(code_);
    } catch (const std::exception &) {
        MasterError();
        return;
    }
    EditFirstTypedCell(Grid);
}

void TDECLDetFrm::bDelClick() {
    if (!TBL)
        return;
    if (QuorMessageDlgCall(TextOf(Ml6, &TMl6::mlStergInregistrarea), QString(), mtConfirmation, mbYes | mbNo, mbYes) != mrYes)
        return;
    try {
        // A new row nothing was typed into goes as it came, its master's count with it.
        DeleteCurrentRow(Grid, TBL, [this] {
            if (!OnARow(MasterTBL))
                throw std::runtime_error("no master row");
            TField *masterField = MasterTBL->FieldByName(FldName);
            EnsureDataSetEdit(MasterTBL);
            if (IsDetaliu) {
                masterField->SetAsLargeInt(FieldCode(masterField) - 1);
            } else {
                masterField->Clear();
                code_ = 0;
                ShowNoReference();
            }
            MarkMaster();
            TBL->Delete();
        });
    } catch (const std::exception &) {
        MasterError();
    }
}

void TDECLDetFrm::BChooseClick() {
    if (!TBL || IsDetaliu)
        return;
    try {
        PostTypedRow(Grid, TBL);
        const long long shown = KeyOf(TBL);
        TQuorListDlg list;
        list.SetSorted(false);
        QFont bold = list.GridFont();
        bold.setBold(true);
        list.SetGridFont(bold);
        int selected = -1;
        QList<long long> keys;
        QList<long long> values;
        TBL->SetFiltered(false);
        TBL->DisableControls();
        try {
            for (TBL->First(); !TBL->Eof(); TBL->Next()) {
                QStringList parts;
                for (int i = 0; i < 3; ++i)
                    parts << (i < TBL->FieldCount() ? TBL->Fields(i)->AsString() : QString());
                const long long key = KeyOf(TBL);
                auto *item = new TQuorDBListDlgItem(parts.join(u'/'));
                item->Cod = key;
                list.Add(item);
                if (key == shown && selected < 0)
                    selected = keys.size();
                keys.append(key);
                values.append(byValueField_.isEmpty() ? key : FieldCode(TBL->FieldByName(byValueField_)));
            }
        } catch (...) {
            TBL->SetFiltered(true);
            TBL->EnableControls();
            throw;
        }
        TBL->SetFiltered(true);
        TBL->EnableControls();
        list.SetSelectedIndex(selected);
        const int chosen = list.Execute(BChoose);
        const long long key = chosen >= 0 && chosen < keys.size() ? keys.at(chosen) : shown;
        if (key == 0)
            return;
        // The master holds what the writer finds the row by: its key, or its value.
        const qsizetype at = keys.indexOf(key);
        const long long value = at >= 0 ? values.at(at) : key;
        if (!OnARow(MasterTBL))
            throw std::runtime_error("no master row");
        bAdd->setEnabled(false);
        // The row the master already leads to, chosen again, changes nothing: no edit, no mark.
        TField *masterField = MasterTBL->FieldByName(FldName);
        if (masterField->IsNull() || FieldCode(masterField) != value) {
            EnsureDataSetEdit(MasterTBL);
            masterField->SetAsLargeInt(value);
            MarkMaster();
        }
        code_ = value;
        ShowReference(value);
    } catch (const std::exception &) {
        MasterError();
    }
}

void TDECLDetFrm::BSaveClick() {
    if (!TBL)
        return;
    // A new row nothing was typed into is no change to save.
    try {
        PostTypedRow(Grid, TBL);
    } catch (...) {
        if (Grid)
            Grid->ReturnToRefusedCell();
        throw;
    }
    if (TBL->Tag() >= 0)
        return;
    if (QuorMessageDlgCall(TextOf(Ml6, &TMl6::mlSalvezModificarile), QString(), mtConfirmation, mbYes | mbNo, mbYes) != mrYes)
        return;
    TBL->SaveToFile(Fisier);
    TBL->SetTag(0);
}

void TDECLDetFrm::BCloseClick() { close(); }

void TDECLDetFrm::BMaxClick() {
    if (FMaximized)
        return;
    const QScreen *screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    RememberAndCover(screen ? QRect(QPoint(0, 0), screen->size()) : geometry());
    FMaximized = true;
    SwapSizeButtons(BMAx, BMin);
}

void TDECLDetFrm::BMinClick() {
    if (!FMaximized)
        return;
    RestoreRemembered();
    FMaximized = false;
    SwapSizeButtons(BMin, BMAx);
}

void TDECLDetFrm::PopupNullPopup() {
    try {
        TField *field = Grid ? Grid->SelectedField() : nullptr;
        if (!field || field->AsString() != QLatin1String("0"))
            return;
        field->DataSet()->Edit();
        field->Clear();
    } catch (...) {
    }
}

void TDECLDetFrm::BTotalClick() { BTotal->SetCaption(ColumnTotalText(Grid)); }

// ---------------------------------------------------------------- window events

void TDECLDetFrm::DoShow() {
    TQuorDBEditForm::DoShow();
    RealignChildren(this);
    if (Grid) {
        SpreadGridColumns(Grid);
        // The first cell a user types into, so that what is typed on opening goes into a cell;
        // chosen once the grid has its width, so that the columns before it stay in view.
        SelectFirstTypedColumn(Grid);
    }
}

void TDECLDetFrm::resizeEvent(QResizeEvent *event) {
    TQuorDBEditForm::resizeEvent(event);
    if (Grid && isVisible())
        SpreadGridColumns(Grid);
}

bool TDECLDetFrm::CloseQuery() {
    if (TBL) {
        try {
            PostTypedRow(Grid, TBL);
        } catch (std::exception &error) {
            ApplicationHandleException(this, error);
            // The refused cell stays in front of the user, as typed, to be corrected.
            if (Grid)
                Grid->ReturnToRefusedCell();
            return false;
        }
        TBL->SetFiltered(false);
        TBL->SetFilter(QString());
    }
    if (Grid)
        Grid->CalcelAllFilters();
    return true;
}

void TDECLDetFrm::closeEvent(QCloseEvent *event) {
    if (!CloseQuery()) {
        event->ignore();
        return;
    }
    TQuorDBEditForm::closeEvent(event);
}

void TDECLDetFrm::DeeperDrillDown(TQuorDBGrid *grid) {
    RunDrillDown(Nivel + 1, FRM, nullptr, Cale, grid, TBL, QStringLiteral(" - "));
}

// ---------------------------------------------------------------- opening

namespace {

void RunDetail(int level, TDECLFrm *frm, TQuorTabSheet *pag, const QString &cale, const QString &fldName,
               const QString &val, long long code, const QString &title, TFDMemTable *master, const QString &joiner,
               TQuorDBGrid *grid) {
    // A new master row something was typed into is posted first, as every road off a row posts
    // it, and the window works on it as on any row; a value that cannot be stored is refused
    // with its error and nothing opens. One nobody typed into stays as it is: the window's new
    // row makes it a row, and dropping that row leaves it untouched.
    if (master && master->State() == TDataSetState::dsInsert) {
        const long long key = KeyOf(master);
        try {
            master->UpdateRecord();
            const bool shown = grid && grid->DataSource() && grid->DataSource()->DataSet() == master;
            if (master->Modified() || (shown && !grid->UntouchedNewRecord()))
                master->Post();
        } catch (...) {
            if (grid)
                grid->ReturnToRefusedCell();
            throw;
        }
        // Posted, a row the filter row's conditions do not take has left the view.
        if (KeyOf(master) != key)
            return;
    }
    auto window = std::make_unique<TDECLDetFrm>();
    if (!window->Init(level, frm, pag, cale, fldName, val, code, master))
        return;
    window->SetCaption(window->GetCaption() + joiner + title + QStringLiteral(" = ") + val + u';');
    window->ShowModal();
    if (TFDMemTable *table = window->TBL) {
        // The window closes only once its row is posted; should it still be editing, a value
        // that cannot be stored is reported and dropped, and the tables are put right all the same.
        try {
            PostTypedRow(window->Grid, table);
        } catch (std::exception &error) {
            ApplicationHandleException(window.get(), error);
            table->Cancel();
        }
        table->SetFiltered(false);
    }
    window.reset();
    // The lookup button put the master row in edit. Left so, the grid would take the next Esc
    // to drop that edit: unchanged, it is dropped here; changed by the window (a counter, a
    // reference), it is posted, so that no Esc undoes what the detail tables now rely on.
    if (master && master->State() == TDataSetState::dsEdit) {
        if (master->Modified())
            master->Post();
        else
            master->Cancel();
    }
    if (grid) {
        if (TQuorDBColumn *column = grid->QuorColumn(grid->SelectedIndex()))
            column->ClearLookupCache();
        grid->InvalidateGrid();
    }
}

}  // namespace

void RunDrillDown(int level, TDECLFrm *frm, TQuorTabSheet *pag, const QString &cale, TQuorDBGrid *grid,
                  TFDMemTable *master, const QString &joiner) {
    TField *field = grid ? grid->SelectedField() : nullptr;
    if (!field)
        return;
    const QString fldName = field->FieldName().toUpper();
    const QString val = field->AsString().isEmpty() ? QStringLiteral("?") : field->AsString();
    TQuorDBColumn *column = grid->QuorColumn(grid->SelectedIndex());
    const QString title = column ? column->Title()->Caption() : fldName;
    RunDetail(level, frm, pag, cale, fldName, val, FieldCode(field), title, master, joiner, grid);
}

void ShowDetailWindow(TDECLFrm &window, const TDetailRequest &request) {
    TDECLObj *page = request.Page;
    RunDetail(2, &window, page ? page->Pag : nullptr, page ? page->Cale : window.Cale, request.FldName, request.Val,
              request.Code, request.ColumnTitle, page ? page->TBL : nullptr, QStringLiteral(" "),
              page ? page->Grid.data() : nullptr);
}

void InstallDetailWindow() { SetDetailWindowHook(ShowDetailWindow); }
