/*
 * Keeps one data grid's column layout in a file named per form, grid and document under ConfigDir,
 * and runs the grid's configuration mode. Setup goes NameLayout, then ReadLayout, then FinishInit,
 * since reading needs the name and the filter row is sized to the columns read. A config button
 * toggles configuration mode, which allows column resizing, swaps in a title-styling menu and
 * writes the layout on leaving. Visibility, width and group flags (principal, secondary, tertiary
 * around a selector column) are kept in OldVisible, InvisibleWidth and InternalIndex, which
 * ResetVisibleColls turns into what is shown.
 */
#include "grids/grid_layout.h"

#include "controls/buttons/touch_buttons.h"
#include "controls/dialogs/input_boxes.h"
#include "controls/forms/control_helpers.h"
#include "core/ini_helpers.h"
#include "core/message_call.h"
#include "core/options.h"
#include "core/text_modules.h"
#include "core/trace.h"
#include "data/user_rights.h"
#include "grids/db_grid.h"
#include "grids/string_grid.h"
#include "platform/widgets/message_box.h"

#include <QFile>
#include <QMenu>
#include <stdexcept>

namespace {

QString ConfigCaption() {
    return TextOf(MLCtrl32, &TMLCtrl32::mlConfigurareGrila);
}

// A layout value that must convert; anything else ends the read.
bool ToBool(const QString &text) {
    // Only "True" or "False" pass, in any letter case. Anything else throws, which ReadObj
    // swallows, so columns after the bad value keep their design values and the ordering and sort
    // pass of ReadChildObj does not run.
    if (text.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
        return true;
    if (text.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
        return false;
    throw std::runtime_error("'" + text.toStdString() + "' is not a valid boolean value");
}

int ToInt(const QString &text) {
    bool ok = false;
    // The text is trimmed first, so " 12 " gives 12, while an empty or non-numeric text throws.
    const int value = text.trimmed().toInt(&ok);
    if (!ok)
        throw std::runtime_error("'" + text.toStdString() + "' is not a valid integer value");
    return value;
}

// Writes exactly the two spellings ToBool accepts.
QString BoolText(bool value) { return value ? QStringLiteral("True") : QStringLiteral("False"); }
// A negative choice (unset, -1) is written as empty text, which ReadColumn reads back as unset.
// For example, -1 gives "" and 1 gives "1".
QString ChoiceText(int value) { return value < 0 ? QString() : QString::number(value); }

bool IsPlainGrid(TQuorDBCustomGrid *grid) { return qobject_cast<TQuorDBGrid *>(grid) != nullptr; }

// Any column narrower than this after a read is widened to it.
constexpr int MinColumnWidth = 10;
// The selector column is forced to this width after every read, whatever was stored.
constexpr int SelectorWidth = 14;

} // namespace

QString GridLayoutSaveName(const QString &FrmName, const QString &GridName, const QString &DocName,
                           const QString &MasterName) {
    // MasterName "?" means no master name, so the name is composed: form "F", grid "G" and
    // document "D" give "F_G_D".
    const QString name = MasterName != QLatin1String("?")
                             ? MasterName
                             : FrmName + QLatin1Char('_') + GridName + QLatin1Char('_') + DocName;
    // The name becomes a file name inside ConfigDir: it must not lead out of it.
    if (name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')) || name.contains(QLatin1String(".."))) {
        // The empty answer leaves SaveName empty, which makes ReadLayout, WriteLayout, the import
        // and the delete do nothing.
        TraceAlways(QStringLiteral("Grila"), QStringLiteral("Nume de configurare refuzat: %1").arg(name));
        return {};
    }
    return name;
}

TQuorGridLayout *GridLayout(TQuorDBCustomGrid *grid) {
    // Only a direct child is looked up, so each grid gets at most one layout object. It is created
    // as the grid's QObject child and therefore dies with it.
    if (auto *layout = grid->findChild<TQuorGridLayout *>(QString(), Qt::FindDirectChildrenOnly))
        return layout;
    return new TQuorGridLayout(grid);
}

TQuorGridLayout::TQuorGridLayout(TQuorDBCustomGrid *grid) : QObject(grid), grid_(grid) {}

std::function<void(TQuorDBCustomGrid *)> &TQuorGridLayout::SaveSearchFormConfig() {
    // Program-wide hook, empty until set elsewhere. AratacoloaneClick calls it only when senderTag
    // is 999.
    static std::function<void(TQuorDBCustomGrid *)> save;
    return save;
}

TQuorGridLayout::TShowSelCol &TQuorGridLayout::ShowSelCol() {
    // Program-wide column chooser; when it is empty, AratacoloaneClick skips the choosing step.
    static TShowSelCol chooser;
    return chooser;
}

// ---------------------------------------------------------------- start

void TQuorGridLayout::NameLayout(const QString &FrmName, const QString &DocName, const QString &MasterName) {
    SaveName = GridLayoutSaveName(FrmName, grid_->objectName(), DocName, MasterName);
    // Grids with a refresh button get no config button.
    if (!grid_->HasRefreshButton())
        MakeConfigButton();
    grid_->OnColumnMoved = [this](TCustomDBGrid *, int from, int to) { CfgColumnMoved(from, to); };
    grid_->setContextMenuPolicy(Qt::CustomContextMenu);
    // The menu shown is whatever PopupMenu points at when the click happens. Configuration mode
    // swaps it, and a null pointer shows nothing.
    connect(grid_, &QWidget::customContextMenuRequested, this, [this](const QPoint &at) {
        if (PopupMenu)
            PopupMenu->popup(grid_->mapToGlobal(at));
    });
}

void TQuorGridLayout::MakeConfigButton() {
    // Made once, and only when the grid has a parent. The button is a sibling of the grid, placed
    // over its corner.
    if (BConfig || !grid_->parentWidget())
        return;
    auto *button = new TQuorTouchButton(grid_->parentWidget(), mkSagRight);
    const int titleHeight = grid_->RowHeights(0);
    // Height follows the title row less 2, at least 1: a title row of 20 gives 18.
    button->resize(10, qMax(1, titleHeight - 2));
    button->SetModalResult(mrNone);
    button->setFocusPolicy(Qt::NoFocus);
    button->SetColor(clWhite);
    button->SetCaptionVisible(false);
    button->SetCaption(ConfigCaption());
    // The START#/STOP# prefix tracks the mode; BConfigClick switches it.
    button->setToolTip(QStringLiteral("START#") + button->Caption());
    button->SetNumGlyphs(3);
    connect(button, &QAbstractButton::clicked, this, [this] { BConfigClick(); });
    button->show();
    button->raise();
    BConfig = button;
    PlaceConfigButton();
}

void TQuorGridLayout::PlaceConfigButton() {
    // Nothing moves unless the button is still the grid's sibling. It goes one pixel inside the
    // grid's top-left corner, and only when it is not already there.
    if (!BConfig || BConfig->parentWidget() != grid_->parentWidget())
        return;
    const QPoint corner = grid_->pos() + QPoint(1, 1);
    if (BConfig->pos() != corner)
        BConfig->move(corner);
}

void TQuorGridLayout::FinishInit() {
    grid_->ExpandToGridWidth();
    TQuorStringGrid *filter = grid_->FilterGrid();
    if (!filter)
        return;
    // The filter's fixed column is set to 11 wide, and the current cell moves to the first
    // editable filter column.
    if (filter->FixedCols() > 0)
        filter->SetColWidths(0, 11);
    if (filter->ColCount() > filter->FixedCols())
        filter->SetCol(filter->FixedCols());
    grid_->InitFilter();
    // A grid with a managed layout always takes conditions, whatever UseFilter says.
    grid_->OpenFilterRow();
}

void TQuorGridLayout::InitConfig(const QString &FrmName, const QString &DocName, const QString &MasterName) {
    // The name must exist before ReadLayout, and FinishInit must follow it so the filter row
    // matches the columns read.
    NameLayout(FrmName, DocName, MasterName);
    ReadLayout();
    FinishInit();
}

void TQuorGridLayout::InitRunTimeConfig(const QString &FrmName, const QString &DocName, const QString &MasterName) {
    NameLayout(FrmName, DocName, MasterName);
    // Design colours are captured before ReadLayout can overwrite them. AllColorsClick restores
    // them, and WriteColumn writes a colour only when it differs from them.
    grid_->OldGridColor = FromQColor(grid_->Color());
    grid_->OldFixedColor = FromQColor(grid_->FixedColor());
    TMyDBGridColumns *columns = grid_->QuorColumns();
    for (int i = 0; i < columns->Count(); ++i) {
        TQuorDBColumn *column = columns->QuorItems(i);
        const TColor color = FromQColor(column->Color());
        // A column colour of 0 is recorded as the grid's own colour.
        column->OldColColor = color == 0 ? grid_->OldGridColor : color;
        column->OldTitleColor = FromQColor(column->Title()->Color());
    }
    ReadLayout();
    // The group pass; the columns after the selector may grow.
    grid_->ResetColumnGroups();
    // Runs after the read, so the groups counted are the stored ones.
    for (int i = 0; i < columns->Count(); ++i)
        grid_->CountColumnGroup(columns->QuorItems(i), i, true);
    FinishInit();
}

// ---------------------------------------------------------------- store

bool TQuorGridLayout::ReadLayout() {
    // The answer only says a name was set: a read that threw still answers true.
    if (SaveName.isEmpty())
        return false;
    try {
        TQuorPersistenceConfig::SetPersistencePath(ConfigDir + SaveName);
        ReadObj(TQuorPersistenceConfig::GetReader());
    } catch (const std::exception &) {
    }
    // Released outside the try, so the reader is freed after a failure too.
    TQuorPersistenceConfig::ReleaseReader();
    return true;
}

// Answers true only when the properties were written and flushed without throwing; BConfigClick
// reads back only then.
bool TQuorGridLayout::WriteLayout() {
    if (SaveName.isEmpty())
        return false;
    bool written = false;
    try {
        TQuorPersistenceConfig::SetPersistencePath(ConfigDir + SaveName);
        IQuorWriter *writer = TQuorPersistenceConfig::GetWriter();
        WriteChildObj(QStringLiteral("Grid"), writer);
        writer->Flush();
        written = true;
    } catch (const std::exception &error) {
        // The user arranged the columns for nothing unless told.
        QuorMessageDlgCall(FormatPlaceholders(TextOf(MLCtrl32, &TMLCtrl32::mlConfigurareaGrileiNuAPututFiSalvatas),
                                              {QString::fromUtf8(error.what())}),
                           ConfigCaption(), mtWarning, mbOK, mbOK);
    }
    TQuorPersistenceConfig::ReleaseWriter();
    return written;
}

void TQuorGridLayout::ReadObj(IQuorReader *Reader) {
    try {
        // A throwing value stops the read at that point; the rest of the layout keeps its current
        // values.
        ReadChildObj(QStringLiteral("Grid"), Reader);
    } catch (const std::exception &) {
    }
}

void TQuorGridLayout::WriteObj(IQuorWriter *Writer) {
    try {
        WriteChildObj(QStringLiteral("Grid"), Writer);
        Writer->Flush();
    } catch (const std::exception &) {
    }
}

void TQuorGridLayout::ReadChildObj(const QString &ParentKey, IQuorReader *Reader) {
    TMyDBGridColumns *columns = grid_->QuorColumns();
    const int count = columns->Count();
    // A "View" key first makes every column sortable. ReadColumn also skips colours for keys
    // starting with "View@".
    if (ParentKey == QLatin1String("View"))
        for (int i = 0; i < count; ++i)
            columns->QuorItems(i)->SetSortable(true);
    // Keys nest as parent@grid@field: grid "G1" under "Grid" gives "Grid@G1" and, for field
    // "PRET", "Grid@G1@PRET".
    const QString key = ParentKey + QLatin1Char('@') + grid_->objectName();
    for (int i = 0; i < count; ++i)
        ReadColumn(columns->QuorItems(i), key, Reader);

    // For each position p, the column whose stored index is p is moved to p, so the columns end up
    // in stored order. The column then at p has its saved way taken and cleared; when several have
    // one, the last wins.
    TQuorDBColumn *sorted = nullptr;
    int way = 0;
    for (int p = 0; p < count; ++p) {
        for (int i = 0; i < count; ++i) {
            if (columns->QuorItems(i)->InternalIndex == p) {
                columns->QuorItems(i)->SetIndex(p);
                break;
            }
        }
        TQuorDBColumn *column = columns->QuorItems(p);
        column->SetDynamicWidth(true);
        TColumnDesign &design = Design(column);
        if (design.SavedWay > 0) {
            sorted = column;
            way = design.SavedWay;
            design.SavedWay = 0;
            // Every sort way is zeroed first, so only the chosen column keeps one after the loop.
            column->SetSortedWay(0);
        }
    }
    if (sorted) {
        if (grid_->SortedColumn() != sorted)
            grid_->SetSortedColumn(sorted);
        sorted->SetSortedWay(way);
    }
    // Turns OldVisible and the group flags into the shown columns and the filter cells.
    ResetVisibleColls();
}

void TQuorGridLayout::ReadColumn(TQuorDBColumn *column, const QString &ParentKey, IQuorReader *Reader) {
    // All values are fetched as text first; empty means not stored.
    const QString k = ParentKey + QLatin1Char('@') + column->FieldName();
    column->SetLookupField(column->LookupField().toUpper());
    column->SetLookupDisplay(column->LookupDisplay().toUpper());
    auto read = [&](const char *prop) {
        QString value;
        Reader->ReadProperty(k, QString::fromLatin1(prop), value);
        return value;
    };
    const QString visible = read("Visible"), index = read("Index"), width = read("Width"),
                  sortedWay = read("SortedWay"), oldVisible = read("OldVisible"), observatii = read("Observatii"),
                  titlu = read("Titlu"), displayFormat = read("DisplayFormat"), titluBold = read("TitluBold"),
                  titluLeft = read("TitluLeft"), colBold = read("ColBold"), color = read("Color");
    const bool view = ParentKey.startsWith(QLatin1String("View@"));
    // The colour is a number; a non-numeric one throws out of the whole read.
    if (!view && !color.isEmpty())
        column->SetColor(ToQColor(ToInt(color)));
    const QString titleColor = read("TitleColor");
    if (!view && !titleColor.isEmpty())
        column->Title()->SetColor(ToQColor(ToInt(titleColor)));

    TColumnDesign &design = Design(column);
    // The design state is taken before any stored value is applied. OldTitlu is set only on the
    // first read, so later reads keep the design caption.
    design.OldColBold = column->Font().Font.bold() ? 1 : 0;
    design.OldTitluBold = column->Title()->Font().Font.bold() ? 1 : 0;
    design.OldTitluLeft = column->Title()->Alignment() == TAlignment::taLeftJustify ? 1 : 0;
    if (column->OldTitlu.isEmpty())
        column->OldTitlu = column->Title()->Caption();
    design.OldObservatii = column->Observatii();

    column->LayoutRead();
    // Each choice resets to -1 (unset). Only a stored value of 0 or more replaces it, and a
    // non-numeric one throws.
    column->SetTitluBold(-1);
    if (!titluBold.isEmpty() && ToInt(titluBold) >= 0)
        column->SetTitluBold(ToInt(titluBold));
    column->SetTitluLeft(-1);
    if (!titluLeft.isEmpty() && ToInt(titluLeft) >= 0)
        column->SetTitluLeft(ToInt(titluLeft));
    column->SetColBold(-1);
    if (!colBold.isEmpty() && ToInt(colBold) >= 0)
        column->SetColBold(ToInt(colBold));

    // A stored empty text never clears a design text. For example, Titlu "Pret" with stored ""
    // stays "Pret", while stored "Cost" replaces it.
    if (column->Observatii().isEmpty() || !observatii.isEmpty())
        column->SetObservatii(observatii);
    if (column->Titlu().isEmpty() || !titlu.isEmpty())
        column->SetTitlu(titlu);
    if (column->DisplayFormat().isEmpty() || !displayFormat.isEmpty())
        column->SetDisplayFormat(displayFormat);

    bool hasOldVisible = false;
    if (!oldVisible.isEmpty()) {
        // Unlike the other flags, a bad OldVisible is ignored rather than ending the read.
        try {
            column->OldVisible = ToBool(oldVisible);
            hasOldVisible = true;
        } catch (const std::exception &) {
        }
    }
    // Grids other than TQuorDBGrid take Visible as stored. A plain grid in separator mode takes
    // the group flags and leaves visibility to ResetVisibleColls. A plain grid without a separator
    // restores OldVisible, or records the current visibility when none was stored.
    if (!IsPlainGrid(grid_)) {
        if (!visible.isEmpty())
            column->SetVisible(ToBool(visible));
    } else if (grid_->SeparatorMode != smsNone) {
        const QString secondary = read("IsSecondary"), tertiary = read("IsTertiary");
        if (!secondary.isEmpty())
            column->SetIsSecondary(ToBool(secondary));
        if (!tertiary.isEmpty())
            column->SetIsTertiary(ToBool(tertiary));
    } else if (hasOldVisible) {
        column->SetVisible(column->OldVisible);
    } else {
        column->OldVisible = column->Visible();
    }

    try {
        if (!width.isEmpty()) {
            const int w = ToInt(width);
            // InvisibleWidth keeps the stored width for hidden columns, so ResetVisibleColls can
            // give it back when they show.
            column->InvisibleWidth = w;
            if (column->Visible())
                column->SetWidth(w);
        }
        if (column->Width() < MinColumnWidth)
            column->SetWidth(MinColumnWidth);
    } catch (const std::exception &) {
    }
    bool ok = false;
    // A non-numeric index leaves InternalIndex as it was.
    const int stored = index.toInt(&ok);
    if (ok)
        column->InternalIndex = stored;
    design.SavedWay = 0;
    // Only a sortable column restores a way, and only a first character of "1" or "2" counts: "2"
    // gives 2, "0" or "x" gives 0.
    if (column->Sortable() && !sortedWay.isEmpty()) {
        const QChar first = sortedWay.at(0);
        design.SavedWay = first == QLatin1Char('1') ? 1 : first == QLatin1Char('2') ? 2 : 0;
    }
    if (column->IsSelector()) {
        column->InvisibleWidth = SelectorWidth;
        column->SetWidth(SelectorWidth);
    }
}

void TQuorGridLayout::WriteChildObj(const QString &ParentKey, IQuorWriter *Writer) {
    TMyDBGridColumns *columns = grid_->QuorColumns();
    // Uses the same key nesting as ReadChildObj, so a written file reads back under the same keys.
    const QString key = ParentKey + QLatin1Char('@') + grid_->objectName();
    for (int i = 0; i < columns->Count(); ++i)
        WriteColumn(columns->QuorItems(i), key, Writer);
}

void TQuorGridLayout::WriteColumn(TQuorDBColumn *column, const QString &ParentKey, IQuorWriter *Writer) {
    const QString k = ParentKey + QLatin1Char('@') + column->FieldName();
    auto write = [&](const char *prop, const QString &value) {
        Writer->WriteProperty(k, QString::fromLatin1(prop), value);
    };
    const bool force = Design(column).ForceColor;
    const TColor color = FromQColor(column->Color());
    const TColor titleColor = FromQColor(column->Title()->Color());
    write("Index", QString::number(column->Index()));
    // A hidden column, or one of width 0, writes InvisibleWidth, so its last width survives the
    // round trip.
    write("Width", QString::number(column->Visible() && column->Width() > 0 ? column->Width() : column->InvisibleWidth));
    write("SortedWay", QString::number(column->SortedWay()));
    write("Visible", BoolText(column->Visible()));
    write("OldVisible", BoolText(column->OldVisible));
    write("IsSecondary", BoolText(column->IsSecondary()));
    write("IsTertiary", BoolText(column->IsTertiary()));
    write("Observatii", column->Observatii());
    write("TitluBold", ChoiceText(column->TitluBold()));
    write("TitluLeft", ChoiceText(column->TitluLeft()));
    write("ColBold", ChoiceText(column->ColBold()));
    write("Titlu", column->Titlu());
    write("DisplayFormat", column->DisplayFormat());
    // Colours equal to the design ones are written empty, so the next read keeps the design
    // colour; ForceColor writes them anyway. For example, a column colour equal to OldColColor
    // writes "".
    write("Color", !force && color == column->OldColColor ? QString() : QString::number(color));
    write("TitleColor", !force && titleColor == column->OldTitleColor ? QString() : QString::number(titleColor));
}

// ---------------------------------------------------------------- configuration mode

void TQuorGridLayout::MakePopupConfig() {
    // Built once, as the grid's child, and kept across configuration sessions.
    if (PopupConfig)
        return;
    auto *menu = new QMenu(grid_);
    // An error of a choice (a typed cell the chooser cannot take in) is told here: it must not
    // leave through the menu's own event handling.
    menu->addAction(TextOf(MLCtrl32, &TMLCtrl32::mlConfigurareColoane), this,
                    [this] { GuardEvent(grid_, [this] { AratacoloaneClick(); }); });
    menu->addSeparator();
    menu->addAction(QStringLiteral("Bold title"), this, [this] { GuardEvent(grid_, [this] { BoldTileClick(); }); });
    menu->addAction(QStringLiteral("Unbold title"), this, [this] { GuardEvent(grid_, [this] { UnboldTileClick(); }); });
    menu->addAction(QStringLiteral("Left title"), this, [this] { GuardEvent(grid_, [this] { LeftTileClick(); }); });
    menu->addAction(QStringLiteral("Center title"), this, [this] { GuardEvent(grid_, [this] { CenterTileClick(); }); });
    PopupConfig = menu;
}

void TQuorGridLayout::BConfigClick() {
    // Laying the columns out again reads every cell back: what is typed goes into the row first.
    grid_->TakeTypedCell();
    ConfigState = !ConfigState;
    if (ConfigState) {
        if (BConfig) {
            BConfig->setToolTip(QStringLiteral("STOP#") + BConfig->Caption());
            BConfig->SetColor(ConfigOnColor);
        }
        MakePopupConfig();
        OldPopup = PopupMenu;
        bool allowed = false;
        try {
            // The right is checked on every start. Without it, PopupMenu is null and no context
            // menu appears during configuration.
            allowed = HasOptionAccess(QString::fromLatin1(ConfigGridRight), QStringLiteral("@"));
        } catch (const std::exception &) {
            // Rights that cannot be loaded grant nothing.
        }
        PopupMenu = allowed ? PopupConfig.data() : nullptr;
        // Columns can be resized only while configuring; leaving removes the option again.
        grid_->SetOptions(grid_->Options() | dgColumnResize);
        SetTitleControlsActive(true);
        if (OnStartConfig)
            OnStartConfig(grid_);
        return;
    }
    if (OnStopConfig)
        OnStopConfig(grid_);
    if (BConfig) {
        BConfig->setToolTip(QStringLiteral("START#") + BConfig->Caption());
        BConfig->SetColor(clWhite);
    }
    // The menu the grid had before configuration comes back.
    PopupMenu = OldPopup;
    grid_->SetOptions(grid_->Options() & ~TDBGridOptions(dgColumnResize));
    SetTitleControlsActive(false);
    // Read back only what was written: after a failed write the old file would undo the
    // arrangement on screen.
    if (WriteLayout())
        ReadLayout();
    if (grid_->isEnabled() && !grid_->SkipFocus)
        grid_->setFocus();
    grid_->ExpandToGridWidth();
}

// Title controls are out of the way while the columns are being arranged. When configuration
// ends, a control comes back when it has a caption, and so does one that was shown when it
// started (the auto-complete button and the group switch have no caption of their own).
void TQuorGridLayout::SetTitleControlsActive(bool starting) {
    TMyDBGridColumns *columns = grid_->QuorColumns();
    // Columns left of the separator column are not touched; a separator of -1 starts at column 0.
    const int first = qMax(0, grid_->SeparatorColumn());
    if (starting)
        activeBeforeConfig_.clear();
    for (int i = first; i < columns->Count(); ++i) {
        TQuorDBColumn *column = columns->QuorItems(i);
        TQuorDBColumnTitleCtrlProps &props = column->QuorTitle()->ButtonProps();
        if (starting) {
            if (props.Active())
                activeBeforeConfig_.insert(column);
            props.SetActive(false);
        } else {
            // A control comes back when it has a caption or when it was active at the start.
            // Controls shown only after the start stay hidden.
            props.SetActive(!props.Caption().isEmpty() || activeBeforeConfig_.contains(column));
        }
    }
    if (!starting)
        activeBeforeConfig_.clear();
}

void TQuorGridLayout::StopConfig() {
    // Fires OnStopConfig and writes the layout, but leaves ConfigState, the button, the menu and
    // the resize option as they are. A failed write still warns through WriteLayout.
    if (!ConfigState)
        return;
    if (OnStopConfig)
        OnStopConfig(grid_);
    WriteLayout();
}

void TQuorGridLayout::AratacoloaneClick(int senderTag) {
    grid_->TakeTypedCell();
    // Shadows are switched off while the chooser runs. TRestore puts the old value back when the
    // function leaves, even through an exception.
    const bool shadows = OptObj ? OptObj->Shadows : false;
    if (OptObj)
        OptObj->Shadows = false;
    struct TRestore {
        bool value;
        ~TRestore() {
            if (OptObj)
                OptObj->Shadows = value;
        }
    } restore{shadows};
    // With senderTag 999 the chooser is called with true and the search-form hook runs after it.
    if (ShowSelCol())
        ShowSelCol()(grid_, senderTag == 999);
    if (senderTag == 999 && SaveSearchFormConfig())
        SaveSearchFormConfig()(grid_);
    grid_->ShowHideSeparatorCol();
    // The chooser's visibility and group changes are turned into shown columns and filter cells
    // before repainting.
    ResetVisibleColls();
    grid_->InvalidateGrid();
}

void TQuorGridLayout::SetAllTitles(bool bold, int value) {
    TMyDBGridColumns *columns = grid_->QuorColumns();
    // bold picks TitluBold, otherwise TitluLeft, and every column gets the same value.
    for (int i = 0; i < columns->Count(); ++i) {
        if (bold)
            columns->QuorItems(i)->SetTitluBold(value);
        else
            columns->QuorItems(i)->SetTitluLeft(value);
    }
    grid_->InvalidateGrid();
}

void TQuorGridLayout::ImportconfigurariClick() {
    if (SaveName.isEmpty())
        return;
    grid_->TakeTypedCell();
    // The folder comes from the Upgrade/Path entry of the executable's ini file, falling back to
    // ConfigDir, with a separator added when missing.
    QString folder = ReadExeIniString(QStringLiteral("Upgrade"), QStringLiteral("Path"), QStringLiteral("Brasko.ini"));
    if (folder.isEmpty())
        folder = ConfigDir;
    if (!folder.endsWith(QLatin1Char('/')) && !folder.endsWith(QLatin1Char('\\')))
        folder += QLatin1Char('/');
    QString path = folder + SaveName;
    if (!OpenExistingFileDlg(QStringLiteral("View (") + SaveName + QStringLiteral(")|") + SaveName, path))
        return;
    try {
        TQuorPersistenceConfig::SetPersistencePath(path);
        // The imported file is only read. It reaches SaveName's own file at the next successful
        // WriteLayout.
        ReadObj(TQuorPersistenceConfig::GetReader());
    } catch (const std::exception &) {
    }
    TQuorPersistenceConfig::ReleaseReader();
}

void TQuorGridLayout::DelconfigurariClick() {
    if (SaveName.isEmpty())
        return;
    // Toggles the mode as the config button does, so leaving configuration writes the layout
    // before the file is removed.
    BConfigClick();
    const QString path = ConfigDir + SaveName;
    // The persistence path is emptied before the file is removed.
    TQuorPersistenceConfig::SetPersistencePath(QString());
    QFile::remove(path);
}

// ---------------------------------------------------------------- colours

void TQuorGridLayout::FixedColorClick() {
    const TColor old = FromQColor(grid_->FixedColor());
    const TColor chosen = ChooseControlColor(old);
    // Choosing the same colour changes nothing.
    if (chosen == old)
        return;
    TMyDBGridColumns *columns = grid_->QuorColumns();
    // Titles that showed the old fixed colour follow the new one; titles with a colour of their
    // own keep it.
    for (int i = 0; i < columns->Count(); ++i)
        if (FromQColor(columns->QuorItems(i)->Title()->Color()) == old)
            columns->QuorItems(i)->Title()->SetColor(ToQColor(chosen));
    grid_->SetFixedColor(ToQColor(chosen));
    grid_->InvalidateGrid();
}

void TQuorGridLayout::ColorClick() {
    const TColor old = FromQColor(grid_->Color());
    const TColor chosen = ChooseControlColor(old);
    // The grid colour changes only when a different colour is chosen.
    if (chosen != old)
        grid_->SetColor(ToQColor(chosen));
}

void TQuorGridLayout::AllColorsClick() {
    TMyDBGridColumns *columns = grid_->QuorColumns();
    for (int i = 0; i < columns->Count(); ++i) {
        TQuorDBColumn *column = columns->QuorItems(i);
        // Colours go back to those captured in InitRunTimeConfig, and the zebra colour is cleared.
        column->SetColor(ToQColor(column->OldColColor));
        column->ZebraColor = 0;
        column->Title()->SetColor(ToQColor(column->OldTitleColor));
        // The design colours are written explicitly from now on, over any stored choice.
        Design(column).ForceColor = true;
    }
    grid_->SetColor(ToQColor(grid_->OldGridColor));
    grid_->SetFixedColor(ToQColor(grid_->OldFixedColor));
    grid_->InvalidateGrid();
}

// ---------------------------------------------------------------- columns

void TQuorGridLayout::CfgColumnMoved(int FromIndex, int ToIndex) {
    // Only separator mode moves group membership and the selector.
    if (grid_->SeparatorMode != smsNone)
        MoveAcrossSelector(FromIndex, ToIndex);
    // The filter cells are positional: after a move they would stand under other columns.
    if (grid_->FilterGrid()) {
        grid_->ClearFilterCells(0);
        grid_->ResizeFilterColumns();
    }
}

void TQuorGridLayout::MoveAcrossSelector(int FromIndex, int ToIndex) {
    TMyDBGridColumns *columns = grid_->QuorColumns();
    // c is the selector's position before the move. A column crossing it to the right joins the
    // current group: with c=3, moving from 1 to 5 puts the selector at 2. A column crossing it to
    // the left leaves every group: with c=3, moving from 5 to 2 puts it at 4.
    const int c = grid_->SeparatorColumn();
    int selector = c;
    if (FromIndex < c) {
        if (ToIndex >= c) {
            TQuorDBColumn *moved = columns->QuorItems(ToIndex);
            moved->SetIsSecondary(grid_->SeparatorMode == smsSecundare);
            moved->SetIsTertiary(grid_->SeparatorMode == smsTertiare);
            moved->SetDynamicWidth(true);
            selector = c - 1;
        }
    } else if (FromIndex > c) {
        if (ToIndex <= c) {
            TQuorDBColumn *moved = columns->QuorItems(ToIndex);
            moved->SetIsSecondary(false);
            moved->SetIsTertiary(false);
            moved->SetDynamicWidth(false);
            selector = c + 1;
        }
    } else {
        // The moved column was the selector itself, so its new position is the selector.
        selector = ToIndex;
    }
    grid_->SetSeparatorColumn(selector);
    // The selector always keeps a fixed width.
    if (selector >= 0 && selector < columns->Count())
        columns->QuorItems(selector)->SetDynamicWidth(false);
}

void TQuorGridLayout::AscundeColoana(const QString &Nume) {
    // An unknown field name does nothing.
    if (TQuorDBColumn *column = grid_->GetColumnByFieldName(Nume))
        AscundeColoanaIdx(column->Index());
}

void TQuorGridLayout::AscundeColoanaIdx(int index) {
    if (index < 0 || index >= grid_->QuorColumns()->Count())
        return;
    TQuorDBColumn *column = grid_->QuorColumn(index);
    column->SetVisible(false);
    // OldVisible is set too, so ResetVisibleColls and the stored layout keep the column hidden. It
    // also can no longer be selected.
    column->OldVisible = false;
    column->SetCanSelect(false);
}

void TQuorGridLayout::ArataColoana(const QString &Nume) {
    if (TQuorDBColumn *column = grid_->GetColumnByFieldName(Nume))
        ArataColoanaIdx(column->Index());
}

void TQuorGridLayout::ArataColoanaIdx(int index) {
    if (index < 0 || index >= grid_->QuorColumns()->Count())
        return;
    TQuorDBColumn *column = grid_->QuorColumn(index);
    column->SetVisible(true);
    // OldVisible is set too, so the column stays shown through ResetVisibleColls and the next
    // write.
    column->OldVisible = true;
    column->SetCanSelect(true);
}

void TQuorGridLayout::ShowHideColoana(const QString &Nume, bool Vizibila) {
    if (Vizibila)
        ArataColoana(Nume);
    else
        AscundeColoana(Nume);
}

void TQuorGridLayout::ReorderColumns() {
    TMyDBGridColumns *columns = grid_->QuorColumns();
    // The same stored-order pass as in ReadChildObj, without touching the sort.
    for (int p = 0; p < columns->Count(); ++p)
        for (int i = 0; i < columns->Count(); ++i)
            if (columns->QuorItems(i)->InternalIndex == p) {
                columns->QuorItems(i)->SetIndex(p);
                break;
            }
    if (ConfigState)
        grid_->ShowHideSeparatorCol();
}

void TQuorGridLayout::ResetVisibleColls() {
    TQuorDBCustomGrid &g = *grid_;
    // Without separator mode, only the counts, the separator, the row heights and the filter cells
    // are reset.
    g.PrincipalCount = g.SecondaryCount = g.TertiaryCount = 0;
    g.SetSeparatorColumn(-1);
    TMyDBGridColumns *columns = g.QuorColumns();
    const int count = columns->Count();
    if (g.SeparatorMode != smsNone) {
        for (int i = 0; i < count; ++i) {
            TQuorDBColumn *column = columns->QuorItems(i);
            // Counts use OldVisible, the user's wish, not what is currently shown.
            if (!column->OldVisible)
                continue;
            if (column->IsSecondary())
                ++g.SecondaryCount;
            else if (column->IsTertiary())
                ++g.TertiaryCount;
            else
                ++g.PrincipalCount;
        }
        int selector = -1;
        // Up to and including the selector, visibility and width are restored. Each shown
        // principal column is subtracted, so PrincipalCount ends as the principal columns after
        // the selector. With no selector, every column is treated here and selector stays -1.
        for (int i = 0; i < count; ++i) {
            TQuorDBColumn *column = columns->QuorItems(i);
            column->SetDynamicWidth(false);
            column->SetVisible(column->OldVisible);
            if (column->Visible()) {
                column->SetWidth(column->InvisibleWidth);
                if (!column->IsSecondary() && !column->IsTertiary())
                    --g.PrincipalCount;
            }
            if (column->IsSelector()) {
                selector = i;
                break;
            }
        }
        g.SetSeparatorColumn(selector);
        g.InitSelector();
        g.ShowSecundary = g.ShowTertiary = false;
        // Principal columns after the selector win. Otherwise secondary, then tertiary. With no
        // columns in any group, principal mode is kept. The Show flags tell which other group has
        // columns.
        if (g.PrincipalCount > 0) {
            g.SeparatorMode = smsPrincipale;
            g.ShowSecundary = g.SecondaryCount > 0;
            g.ShowTertiary = g.SecondaryCount == 0 && g.TertiaryCount > 0;
        } else if (g.SecondaryCount > 0) {
            g.SeparatorMode = smsSecundare;
            if (g.TertiaryCount > 0)
                g.ShowTertiary = true;
            else
                g.ShowSecundary = true;
        } else if (g.TertiaryCount > 0) {
            g.SeparatorMode = smsTertiare;
            g.ShowTertiary = true;
        } else {
            g.SeparatorMode = smsPrincipale;
        }
        // After the selector, only the columns of the chosen group show, at their kept width. The
        // others are hidden while their OldVisible keeps the wish.
        for (int i = selector + 1; i < count; ++i) {
            TQuorDBColumn *column = columns->QuorItems(i);
            const bool inGroup = g.SeparatorMode == smsSecundare   ? column->IsSecondary()
                                 : g.SeparatorMode == smsTertiare ? column->IsTertiary()
                                                                  : !column->IsSecondary() && !column->IsTertiary();
            if (inGroup) {
                column->SetVisible(column->OldVisible);
                column->SetWidth(column->InvisibleWidth);
            } else {
                column->SetVisible(false);
            }
        }
    }
    // Row heights are recomputed after visibility changes.
    g.SetRowHeights();
    // Each condition stays over its column; a column now hidden takes its condition away.
    g.ResizeFilterColumns();
}
