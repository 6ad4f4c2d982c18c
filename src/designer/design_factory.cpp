// The factory half of TDesignTool: the controls a design adds, with their default looks.
#include "designer/design_tool.h"

#include "controls/buttons/buttons.h"
#include "controls/buttons/older_buttons.h"
#include "controls/buttons/touch_buttons.h"
#include "controls/edits/active_edits.h"
#include "controls/edits/choice_controls.h"
#include "controls/edits/fmt_labels.h"
#include "controls/forms/control_helpers.h"
#include "controls/forms/panels.h"
#include "controls/forms/tab_control.h"
#include "editforms/db_buttons.h"
#include "editforms/db_controls.h"
#include "editforms/edit_form.h"
#include "editforms/lookup_button.h"
#include "grids/db_column.h"
#include "grids/db_grid.h"
#include "grids/grid_layout.h"
#include "platform/data/dataset.h"
#include "platform/data/field.h"
#include "platform/rtl/format_settings.h"
#include "platform/widgets/align_layout.h"
#include "platform/widgets/components.h"

#include <QEvent>
#include <QMouseEvent>

namespace {

using enum TFieldType;

// Hands the presses of a created control to the designer's handler.
class TPressRelay : public QObject {
public:
    // The relay is parented to the control, so it is destroyed with it. It filters the control's
    // events and calls the handler only for the one event type it was given.
    TPressRelay(QWidget *control, std::function<void(QWidget *, QMouseEvent *)> handler, QEvent::Type type)
        : QObject(control), handler_(std::move(handler)), type_(type) {
        control->installEventFilter(this);
    }
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (event->type() == type_)
            handler_(static_cast<QWidget *>(watched), static_cast<QMouseEvent *>(event));
        // Returning false lets the control still receive the event; the relay only observes it.
        return false;
    }

private:
    std::function<void(QWidget *, QMouseEvent *)> handler_;
    QEvent::Type type_;
};

// A control's default name prefix ("QRX_Edit"...), or the fallback.
template <class T>
QString PrefixOf(const T *control) {
    // Each control type passed here must expose a Prefix member, which UniqueName then numbers.
    return control->Prefix;
}

}  // namespace

// Chooses the container a new control goes into, given the control R under the click. With no R,
// that is the design form itself.
QWidget *TDesignTool::GetParentCtrl(QWidget *R) const {
    if (!R)
        return SourceFrm;
    // A tab control hands children to its active page, or keeps them itself when it has no page.
    if (auto *tabs = qobject_cast<TQuorTabCtrl32 *>(R))
        return tabs->ActivePage() ? static_cast<QWidget *>(tabs->ActivePage()) : R;
    if (qobject_cast<TPanel *>(R)) {
        // A panel takes children itself unless it is tagged as a navigator or Netscape toolbar, or
        // is a Netscape toolbar; those pass the child to their parent widget.
        const int tag = ComponentTag(R);
        if (tag != dkDBDefNavigatorToolbar && tag != dkNetscapeToolbar && !qobject_cast<TQuorNetscapeToolbar *>(R))
            return R;
        return R->parentWidget();
    }
    // Windows and tab sheets take children; any other control passes the new child to its parent.
    if (R->isWindow() || qobject_cast<TQuorTabSheet *>(R))
        return R;
    return R->parentWidget();
}

QString TDesignTool::UniqueName(const QString &prefix) const {
    // Wide enough that the largest suffix a design file may carry still has a next one.
    qint64 largest = 0;
    // The prefix match ignores case, and the rest of the name must parse as a whole number. With
    // QRX_Edit1 and qrx_edit7 present the answer is QRX_Edit8. QRX_EditA, QRX_Edit3b and a bare
    // QRX_Edit are not counted.
    const QString upper = prefix.toUpper();
    for (QObject *component : OwnedComponents(SourceFrm)) {
        const QString name = component->objectName();
        if (!name.toUpper().startsWith(upper))
            continue;
        bool ok = false;
        const qint64 number = name.mid(prefix.size(), 255).toInt(&ok);
        if (ok)
            largest = qMax(largest, number);
    }
    // When no name matches, the first name is the prefix followed by 1.
    return prefix + QString::number(largest + 1);
}

// Gives a created control its parent, press relay, unique name, bounds, no alignment, help keyword
// and design tag. The callers then set the looks of their own kind.
void TDesignTool::CommonSetUp(QWidget *X, int kind, QWidget *R, const QString &prefix, const QRect &bounds) {
    X->setParent(GetParentCtrl(R));
    // A tab control relays the button release; every other kind relays the press.
    if (DesignFormOnMouseDown)
        new TPressRelay(X, DesignFormOnMouseDown,
                        kind == dkTabCtrl32 ? QEvent::MouseButtonRelease : QEvent::MouseButtonPress);
    // UniqueName counts over all components owned by the design form, so the number is unique
    // across the whole form, not only within the parent.
    X->setObjectName(UniqueName(prefix));
    X->setGeometry(bounds);
    SetAlign(X, alNone);
    SetAlignWithMargins(X, false);
    X->setProperty("HelpKeyword", QStringLiteral("New"));
    SetComponentTag(X, kind);
    X->setToolTip(QString());
    // A child given to a shown container stays hidden until it is shown itself.
    X->setVisible(true);
}

namespace {

// The inherited colour and font of most added controls.
void TakeParentLook(QWidget *w) {
    // Panels have their own ParentColor setter; other controls carry ParentColor as a dynamic
    // property.
    if (auto *panel = qobject_cast<TPanel *>(w))
        panel->SetParentColor(true);
    else
        w->setProperty("ParentColor", true);
    SetParentFont(w, true);
}

// The touch family's face: glyph left, no border colour, badge 1, a down arrow, no result.
void TouchButtonLook(TQuorTouchButton *touch) {
    touch->SetMargin(-1);
    touch->SetSpacing(-1);
    touch->SetButtonLayout(blGlyphLeft);
    touch->SetCaptionVisible(true);
    touch->SetUseBorderColor(false);
    touch->SetUsedBorderColor(clBlack);
    touch->SetTipBulina(1);
    touch->SetCaptionOver(false);
    touch->SetCentered(false);
    touch->SetModalResult(mrNone);
    touch->SetKind(mkSagDown);
    touch->FaceStatus = 0;
}

}  // namespace

// Builds a control of design kind `kind` in the container picked from R, with that kind's default
// size and look, and hands it to DesignFrmAddNewControl. For a kind it does not make, it creates
// nothing and answers nullptr.
QWidget *TDesignTool::NewControl(int kind, QWidget *R) {
    QWidget *X = nullptr;
    const QRect small(10, 10, 100, 17), button(10, 10, 100, 35), box(10, 10, 100, 50), wide(10, 10, 400, 100);
    switch (kind) {
    case dkPaintedPanel: {
        auto *panel = new TQuorPaintedPanel;
        CommonSetUp(panel, kind, R, PrefixOf(panel), QRect(10, 10, 100, 50));
        // Captions and texts start as the control's unique name, so a fresh control shows what it
        // is called.
        panel->SetCaption(panel->objectName());
        panel->SetParentBackground(false);
        SetCtl3D(panel, false);
        SetControlBevels(panel, bvNone, bvNone, bkNone);
        panel->SetBorderWidth(1);
        panel->SetParentColor(false);
        X = panel;
        break;
    }
    case dkActiveLabel: {
        auto *label = new TQuorActiveLabel;
        CommonSetUp(label, kind, R, PrefixOf(label), small);
        label->SetCaption(label->objectName());
        label->SetAlignment(Qt::AlignLeft);
        TakeParentLook(label);
        X = label;
        break;
    }
    case dkActiveEdit:
    case dkDBActiveEdit: {
        // The two edits share their setup. Only the plain edit shows its name as text; the
        // data-aware one gets SetDefaultMonthYear instead.
        auto *edit = kind == dkActiveEdit ? new TQuorActiveEdit : new TQuorDBActiveEdit;
        CommonSetUp(edit, kind, R, PrefixOf(edit), small);
        if (kind == dkActiveEdit)
            edit->setText(edit->objectName());
        else
            static_cast<TQuorDBActiveEdit *>(edit)->SetDefaultMonthYear(true);
        SetControlBevels(edit, bvNone, bvNone, bkNone);
        edit->SetBorderStyle(TBorderStyle::bsSingle);
        TakeParentLook(edit);
        X = edit;
        break;
    }
    case dkGlassButton:
    case dkTouchButton:
    case dkDBGlassButton:
    case dkDBTouchButton: {
        // The nested conditional picks one of four types through their common TQuorTouchButton
        // base. The data-aware glass button is cast explicitly so that all branches have the same
        // type.
        TQuorTouchButton *touch = kind == dkGlassButton     ? new TQuorGlassButton
                                  : kind == dkTouchButton   ? new TQuorTouchButton
                                  : kind == dkDBGlassButton ? static_cast<TQuorTouchButton *>(new TQuorDBGlassButton)
                                                            : new TQuorDBTouchButton;
        CommonSetUp(touch, kind, R, PrefixOf(touch), button);
        SetParentFont(touch, true);
        TouchButtonLook(touch);
        // Only the data-aware kinds get the InvertDSState property, set to false.
        if (kind == dkDBGlassButton || kind == dkDBTouchButton)
            touch->setProperty("InvertDSState", false);
        touch->SetCaption(touch->objectName());
        X = touch;
        break;
    }
    case dkNiceButton: {
        auto *nice = new TQuorNiceButton;
        CommonSetUp(nice, kind, R, PrefixOf(nice), button);
        SetParentFont(nice, true);
        nice->SetCaption(nice->objectName());
        nice->SetCaptionVisible(true);
        nice->SetKind(mkCustom);
        X = nice;
        break;
    }
    case dkButton:
    case dkDBButton: {
        auto *plain = kind == dkButton ? new TQuorButton : new TQuorDBButton;
        CommonSetUp(plain, kind, R, PrefixOf(plain), button);
        SetParentFont(plain, true);
        plain->SetCaption(plain->objectName());
        plain->SetMargin(-1);
        plain->SetSpacing(-1);
        plain->SetButtonLayout(blGlyphLeft);
        plain->SetCaptionVisible(true);
        if (kind == dkDBButton)
            plain->setProperty("InvertDSState", false);
        X = plain;
        break;
    }
    case dkRadioGroup:
    case dkDBActiveRadioGroup: {
        auto *group = kind == dkRadioGroup ? static_cast<TQuorCustomRadioGroup *>(new TQuorRadioGroup)
                                           : new TQuorDBActiveRadioGroup;
        // The radio group must not get the usual press relay. DesignFormOnMouseDown is cleared
        // during CommonSetUp and put back afterwards; a release relay then calls
        // DesignFormSetObjSelected with the group. Both callbacks are copied first, so the tool is
        // left as it was.
        const auto select = DesignFormSetObjSelected;
        const auto mouse = std::exchange(DesignFormOnMouseDown, nullptr);
        CommonSetUp(group, kind, R, PrefixOf(group), box);
        DesignFormOnMouseDown = mouse;
        if (select)
            new TPressRelay(group, [select](QWidget *w, QMouseEvent *) { select(w); }, QEvent::MouseButtonRelease);
        TakeParentLook(group);
        group->SetColumns(1);
        X = group;
        break;
    }
    case dkActiveCheckBox:
    case dkDBActiveCheckBox: {
        // No caption: the designer's "Caption" row names it when the user wants one.
        auto *check = kind == dkActiveCheckBox ? static_cast<TQuorCustomCheckBox *>(new TQuorActiveCheckBox)
                                               : new TQuorDBActiveCheckBox;
        CommonSetUp(check, kind, R, PrefixOf(check), QRect(10, 10, 100, 18));
        TakeParentLook(check);
        if (auto *db = qobject_cast<TQuorDBActiveCheckBox *>(check)) {
            db->SetValueUnchecked(QStringLiteral("0"));
            db->SetValueChecked(QStringLiteral("1"));
        }
        X = check;
        break;
    }
    case dkActiveCombo:
    case dkDBActiveCombo: {
        auto *combo = kind == dkActiveCombo ? new TQuorActiveCombo : new TQuorDBActiveCombo;
        // The same swap applies to the plain combo only. For the data-aware combo `mouse` is a
        // plain copy, so the restore changes nothing and CommonSetUp's press relay stays.
        const auto mouse = kind == dkActiveCombo ? std::exchange(DesignFormOnMouseDown, nullptr) : DesignFormOnMouseDown;
        CommonSetUp(combo, kind, R, PrefixOf(combo), QRect(10, 10, 100, 21));
        DesignFormOnMouseDown = mouse;
        if (kind == dkActiveCombo && DesignFormSetObjSelected) {
            const auto select = DesignFormSetObjSelected;
            new TPressRelay(combo, [select](QWidget *w, QMouseEvent *) { select(w); }, QEvent::MouseButtonRelease);
        }
        combo->SkipDrop = true;
        SetControlBevels(combo, bvNone, bvNone, bkNone);
        TakeParentLook(combo);
        // The combo starts with no items.
        combo->clear();
        if (auto *db = qobject_cast<TQuorDBActiveCombo *>(combo)) {
            // The data-aware combo becomes a fixed pick list that translates its values.
            db->setEditable(false);
            db->SetTranslateValue(true);
        }
        X = combo;
        break;
    }
    case dkActiveMemo:
    case dkDBActiveMemo: {
        auto *memo = kind == dkActiveMemo ? new TQuorActiveMemo : new TQuorDBActiveMemo;
        CommonSetUp(memo, kind, R, PrefixOf(memo), QRect(10, 10, 100, 100));
        memo->SetText(memo->objectName());
        SetControlBevels(memo, bvNone, bvNone, bkFlat);
        memo->SetBorderStyle(TBorderStyle::bsSingle);
        TakeParentLook(memo);
        X = memo;
        break;
    }
    case dkTabCtrl32: {
        auto *tabs = new TQuorTabCtrl32;
        CommonSetUp(tabs, kind, R, PrefixOf(tabs), wide);
        tabs->SetMiddleColor(clSilver);
        tabs->setProperty("CustomAdded", true);
        X = tabs;
        break;
    }
    case dkDBGrid: {
        auto *grid = new TQuorDBGrid;
        CommonSetUp(grid, kind, R, PrefixOf(grid), wide);
        TakeParentLook(grid);
        grid->UseFilter = false;
        grid->SetHasRefreshButton(false);
        grid->GridWorkingMods = {};
        grid->SetReadOnly(true);
        X = grid;
        break;
    }
    case dkDBLookup: {
        auto *lookup = new TQuorDBLookup;
        CommonSetUp(lookup, kind, R, PrefixOf(lookup), QRect(10, 10, 100, 42));
        lookup->SetCaption(lookup->objectName());
        lookup->SetEditMode(0);
        SetAlignWithMargins(lookup, true);
        lookup->SetLookupShowOptions(lsoShowCaption | lsoShowText | lsoUsePicture | lsoTextOnButton);
        lookup->SetSeparator(QStringLiteral(";"));
        lookup->SetText(QStringLiteral("?"));
        lookup->SetTextToRightWidth(50);
        // The button opens its lookup on a click and follows its form's data events.
        if (SourceFrm)
            lookup->SetEventProxy(SourceFrm->EventProxy());
        X = lookup;
        break;
    }
    default:
        // 12, 23 and 26 are never created.
        return nullptr;
    }
    // This is reached only for a control that was created, so the callback is never given nullptr.
    if (DesignFrmAddNewControl)
        DesignFrmAddNewControl(X);
    return X;
}

// A label is built as a read-only, borderless memo tagged dkActiveLabel with the QRX_Label prefix.
// It does not go through NewControl, whose dkActiveLabel case makes a TQuorActiveLabel instead.
QWidget *TDesignTool::NewLabel(QWidget *R) {
    auto *memo = new TQuorActiveMemo;
    CommonSetUp(memo, dkActiveLabel, R, QStringLiteral("QRX_Label"), QRect(10, 10, 100, 17));
    SetCtl3D(memo, false);
    SetControlBevels(memo, bvNone, bvNone, bkNone);
    memo->SetBorderStyle(TBorderStyle::bsNone);
    memo->setReadOnly(true);
    memo->SetText(memo->objectName());
    memo->setProperty("ParentColor", true);
    // When R is itself a panel, window or tab sheet, the memo also takes R's colour explicitly;
    // for any other R it relies only on ParentColor.
    if (R && (qobject_cast<TPanel *>(R) || R->isWindow() || qobject_cast<TQuorTabSheet *>(R)))
        memo->SetColor(ControlColor(R));
    SetParentFont(memo, true);
    if (DesignFrmAddNewControl)
        DesignFrmAddNewControl(memo);
    return memo;
}

// Adds a tab sheet to C after the visible tabs and makes it active. It answers nullptr when no tab
// control is given.
TQuorTabSheet *TDesignTool::NewTQuorTabSheet(TQuorTabCtrl32 *C) {
    if (!C)
        return nullptr;
    // Pages whose tab is hidden go last; the new sheet follows the visible ones.
    QList<TQuorTabSheet *> hidden;
    int visible = 0;
    // Counts the visible tabs and collects the hidden pages. Pages [A visible, H hidden, B
    // visible] give visible 2 and hidden [H].
    for (int i = 0; i < C->PageCount(); ++i) {
        TQuorTabSheet *page = C->Pages(i);
        if (page->TabVisible())
            ++visible;
        else
            hidden << page;
    }
    // Each hidden page is moved to the last index in turn, so the hidden pages end up after the
    // visible ones in their first order. With [A, H, B], H moves to index 2, giving [A, B, H].
    for (TQuorTabSheet *page : hidden)
        page->SetPageIndex(C->PageCount() - 1);
    // The new sheet is added last and then moved to index `visible`. From [A, B, H] it becomes [A,
    // B, H, new], index 3 is not 2, so it moves to give [A, B, new, H].
    auto *sheet = new TQuorTabSheet(C);
    if (DesignFormOnMouseDown)
        new TPressRelay(sheet, DesignFormOnMouseDown, QEvent::MouseButtonPress);
    sheet->SetTabVisible(true);
    sheet->setEnabled(true);
    if (sheet->PageIndex() != visible)
        sheet->SetPageIndex(visible);
    C->SetActivePage(sheet);
    sheet->setProperty("HelpKeyword", QStringLiteral("New"));
    // Sheets skip CommonSetUp, so they have no reparenting, bounds or alignment step; the name is
    // given after the sheet is placed.
    sheet->setObjectName(UniqueName(QStringLiteral("QRX_TabSheet")));
    sheet->SetCaption(sheet->objectName());
    SetComponentTag(sheet, dkTabSheet);
    return sheet;
}

// Fills a newly added grid with columns: an autonumber column, one column per data field from the
// third field on, and a selector column last. Only a TQuorDBGrid is handled, and the hooks run
// first and again for each field column.
void TDesignTool::CreateGridColums(QWidget *control) {
    auto *grid = qobject_cast<TQuorDBGrid *>(control);
    if (!grid)
        return;
    if (DesignHooks().NewGrid)
        DesignHooks().NewGrid(grid);
    // NewControl made the grid read-only; setting up the columns turns editing back on.
    grid->SetReadOnly(false);
    grid->SetOptions(dgTitles | dgIndicator | dgColLines | dgRowLines | dgTabs | dgRowSelect | dgAlwaysShowSelection |
                     dgConfirmDelete);
    TDBGridColumns *columns = grid->Columns();
    // The numbering column is 14 pixels wide, centred, read-only and of data type 0.
    auto *numbering = static_cast<TQuorDBColumn *>(columns->Add());
    numbering->SetAlignment(TAlignment::taCenter);
    numbering->SetFieldName(QStringLiteral("Autonumbering"));
    numbering->SetIsAutonumbering(true);
    numbering->SetReadOnly(true);
    numbering->Title()->SetCaption(QStringLiteral("#"));
    numbering->Title()->SetAlignment(TAlignment::taCenter);
    numbering->SetWidth(14);
    numbering->SetVisible(true);
    numbering->OldVisible = true;
    numbering->SetDynamicWidth(false);
    numbering->InvisibleWidth = 14;
    numbering->SetDataType(0);
    TDataSource *source = grid->DataSource();
    TDataSet *data = source ? source->DataSet() : nullptr;
    // With no data source or data set, only the numbering column exists. The selector, the
    // separator and the layout setup below are then skipped.
    if (!data)
        return;
    // Fields 0 and 1 (the record's code and state) are not shown.
    for (int i = 2; i < data->FieldCount(); ++i) {
        TField *field = data->Fields(i);
        auto *column = static_cast<TQuorDBColumn *>(columns->Add());
        column->SetReadOnly(false);
        column->Title()->SetCaption(field->FieldName());
        column->Title()->SetAlignment(TAlignment::taCenter);
        column->SetFieldName(field->FieldName());
        column->SetWidth(50);
        column->InvisibleWidth = 50;
        column->OldVisible = true;
        // Numbers are right-aligned with data type 1, and dates and times are centred with data
        // type 2 and edit mask 99.99.9999. Other types are left-aligned, and their data type is
        // not set here.
        switch (field->DataType()) {
        case ftSmallint:
        case ftInteger:
            column->SetAlignment(TAlignment::taRightJustify);
            column->SetDataType(1);
            field->SetDisplayFormat(QStringLiteral("###0"));
            break;
        case ftFloat:
        case ftFMTBcd:
            column->SetAlignment(TAlignment::taRightJustify);
            column->SetDataType(1);
            // The format shows up to three decimals with digit grouping, so 1234.5 shows in the
            // 1,234.5 shape under the run-time separators.
            field->SetDisplayFormat(QStringLiteral("#,##0.###"));
            // The valid characters follow the run-time decimal separator: with a comma they are
            // +-0123456789, and nothing else.
            field->SetValidChars(QStringLiteral("+-0123456789") + TFormatSettings::Run().DecimalSeparator);
            break;
        case ftDate:
        case ftTime:
        case ftDateTime:
            column->SetAlignment(TAlignment::taCenter);
            column->SetDataType(2);
            field->SetEditMask(QStringLiteral("99.99.9999"));
            break;
        default: column->SetAlignment(TAlignment::taLeftJustify); break;
        }
        if (DesignHooks().NewGridColumn)
            DesignHooks().NewGridColumn(column, source);
    }
    // The selector column is added last, after every field column.
    auto *selector = static_cast<TQuorDBColumn *>(columns->Add());
    selector->SetAlignment(TAlignment::taCenter);
    selector->SetExpanded(false);
    selector->SetFieldName(QStringLiteral("Selectie"));
    selector->SetReadOnly(true);
    auto *title = static_cast<TQuorDBColumnTitle *>(selector->Title());
    title->SetAlignment(TAlignment::taCenter);
    TQuorDBColumnTitleCtrlProps &button = title->ButtonProps();
    MakeSelectorTitleButton(button);
    button.SetHint(QStringLiteral("Coloane#SECUNDARE#<F3>"));
    button.SetEnabled(true);
    selector->SetWidth(14);
    selector->SetVisible(true);
    selector->SetColBold(0);
    selector->SetTitluBold(0);
    selector->SetTranslateValue(false);
    selector->SetHidden(false);
    selector->SetUseZebraColor(false);
    selector->SetIsSecondary(false);
    selector->SetIsTertiary(false);
    selector->SetDynamicWidth(false);
    selector->SetIsSelector(true);
    selector->InvisibleWidth = 14;
    selector->LookupStyle = TQuorDBLookupColumnStyle::lcsView;
    selector->Separator = QStringLiteral(";");
    selector->SetDataType(0);
    selector->Lockable = false;
    selector->LockableCheck = false;
    selector->OldVisible = true;
    selector->SetCanSelect(true);
    // The first selector column parts the principal columns from the others.
    for (int i = 0; i < columns->Count(); ++i)
        if (auto *column = static_cast<TQuorDBColumn *>(columns->Items(i)); column->IsSelector()) {
            grid->SeparatorMode = smsPrincipale;
            grid->SetSeparatorColumn(i);
            break;
        }
    // The layout and the state source need the design form's save name and main source; without a
    // design form they stay unset.
    if (SourceFrm) {
        GridLayout(grid)->InitRunTimeConfig(SourceFrm->SaveName, QString(), QStringLiteral("?"));
        grid->SetStateDataSource(SourceFrm->MainSource());
    }
}
