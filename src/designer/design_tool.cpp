/*
 * Records one control's design into a design table and, when loading from disk, applies a stored
 * record back onto the control. TDesignTool::Init walks the fields the control's kind carries, in
 * field-number order. For each field, ApplyField reads the live value through the per-family
 * helpers and writes it to DestTbl through an XAs* accessor; when loading, it takes the SursaTbl
 * value instead and sets it on the control. For added controls, ExtraSteps then marks the bound
 * fields in the extension definitions, and RePositionAlignedControl restores the recorded
 * position. Data sources come from the form's DSDesignList, and lookup connections and extension
 * definitions come from DesignHooks. SursaTbl must sit on the control's stored row before Init,
 * and each successful Init posts one DestTbl row.
 */
#include "designer/design_tool.h"

#include "controls/buttons/buttons.h"
#include "controls/buttons/older_buttons.h"
#include "controls/buttons/touch_buttons.h"
#include "controls/edits/active_edits.h"
#include "controls/edits/choice_controls.h"
#include "controls/edits/fmt_labels.h"
#include "controls/edits/label.h"
#include "controls/forms/control_helpers.h"
#include "controls/forms/panel.h"
#include "controls/forms/panels.h"
#include "controls/forms/tab_control.h"
#include "data/data_connection.h"
#include "data/data_modules.h"
#include "data/data_views.h"
#include "data/extension_defs.h"
#include "data/server_tables.h"
#include "editforms/db_buttons.h"
#include "editforms/db_controls.h"
#include "editforms/edit_form.h"
#include "editforms/lookup_button.h"
#include "grids/db_grid.h"
#include "platform/data/memtable.h"
#include "platform/widgets/align_layout.h"

namespace {

using enum TFieldType;

// --- How a control of each family shows the recorded properties.

QString CaptionOf(const QWidget *X) {
    // The branch order picks the most specific reader: a TLabel's or TPanel's caption, a memo's
    // whole text, a button's text, and otherwise the dynamic "Caption" property, which is empty
    // when unset.
    if (auto *label = qobject_cast<const TLabel *>(X))
        return label->Caption();
    if (auto *panel = qobject_cast<const TPanel *>(X))
        return panel->Caption();
    if (auto *memo = qobject_cast<const QPlainTextEdit *>(X))
        return memo->toPlainText();
    if (auto *button = qobject_cast<const QAbstractButton *>(X))
        return button->text();
    return X->property("Caption").toString();
}

// TQuorNiceButton and TQuorButton are tested before QAbstractButton, so their own SetCaption runs
// if they also derive from it. The fallback creates a dynamic "Caption" property on classes that
// have none.
void SetCaptionOf(QWidget *X, const QString &caption) {
    if (auto *label = qobject_cast<TLabel *>(X))
        return label->SetCaption(caption);
    if (auto *panel = qobject_cast<TPanel *>(X))
        return panel->SetCaption(caption);
    if (auto *memo = qobject_cast<TQuorActiveMemo *>(X))
        return memo->SetText(caption);
    if (auto *nice = qobject_cast<TQuorNiceButton *>(X))
        return nice->SetCaption(caption);
    if (auto *button = qobject_cast<TQuorButton *>(X))
        return button->SetCaption(caption);
    if (auto *button = qobject_cast<QAbstractButton *>(X))
        return button->setText(caption);
    X->setProperty("Caption", caption);
}

// The record's TranslateValue field is read and written through this pair (see ApplyField).
// TQuorActiveLabel keeps its own bold flag; every other control uses its font's bold.
bool IsBoldOf(const QWidget *X) {
    if (auto *label = qobject_cast<const TQuorActiveLabel *>(X))
        return label->IsBold();
    return X->font().bold();
}

void SetIsBoldOf(QWidget *X, bool bold) {
    if (auto *label = qobject_cast<TQuorActiveLabel *>(X))
        return label->SetIsBold(bold);
    QFont font = X->font();
    font.setBold(bold);
    X->setFont(font);
}

bool ParentColorOf(const QWidget *X) {
    if (auto *panel = qobject_cast<const TPanel *>(X))
        return panel->ParentColor();
    return X->property("ParentColor").toBool();
}

// For controls that are not panels, setting true also copies the parent's current colour at once.
// Setting false leaves the colour as it is.
void SetParentColorOf(QWidget *X, bool value) {
    if (auto *panel = qobject_cast<TPanel *>(X))
        return panel->SetParentColor(value);
    X->setProperty("ParentColor", value);
    if (value && X->parentWidget())
        SetControlColor(X, ControlColor(X->parentWidget()));
}

// Controls of any other class give an empty list, so their Items field records "".
QStringList ItemsOf(const QWidget *X) {
    if (auto *group = qobject_cast<const TQuorCustomRadioGroup *>(X))
        return group->Items();
    if (auto *combo = qobject_cast<const TQuorDBActiveCombo *>(X))
        return combo->Items();
    QStringList items;
    if (auto *combo = qobject_cast<const QComboBox *>(X))
        for (int i = 0; i < combo->count(); ++i)
            items << combo->itemText(i);
    return items;
}

// The data-aware radio group is tested before the custom one so its own SetItems runs. A plain
// QComboBox is cleared and refilled, and other classes ignore the call.
void SetItemsOf(QWidget *X, const QStringList &items) {
    if (auto *group = qobject_cast<TQuorDBActiveRadioGroup *>(X))
        return group->SetItems(items);
    if (auto *group = qobject_cast<TQuorCustomRadioGroup *>(X))
        return group->SetItems(items);
    if (auto *combo = qobject_cast<TQuorDBActiveCombo *>(X))
        return combo->SetItems(items);
    if (auto *combo = qobject_cast<QComboBox *>(X)) {
        combo->clear();
        combo->addItems(items);
    }
}

// A data-state button's InvertDSState and its data source.
template <class F>
bool WithStateButton(QWidget *X, F f) {
    // f receives the concrete button type, so a generic lambda is instantiated once for each of
    // the four classes. The result tells whether X was one of them; for any other control f is
    // never called.
    if (auto *b = qobject_cast<TQuorDBGlassButton *>(X))
        return f(b), true;
    if (auto *b = qobject_cast<TQuorDBTouchButton *>(X))
        return f(b), true;
    if (auto *b = qobject_cast<TQuorDBNiceButton *>(X))
        return f(b), true;
    if (auto *b = qobject_cast<TQuorDBButton *>(X))
        return f(b), true;
    return false;
}

int IntProperty(const QWidget *X, const char *name) { return X->property(name).toInt(); }

// A null source records as the empty string, which ExtDatasource turns back into no source.
QString DataSourceName(const TDataSource *source) { return source ? source->objectName() : QString(); }

}  // namespace

// Only these seven data-aware classes report a source. Any other control, including the data-state
// buttons, gives nullptr.
TDataSource *DataSourceOf(const QWidget *X) {
    if (auto *c = qobject_cast<const TQuorDBLookup *>(X))
        return c->DataSource();
    if (auto *c = qobject_cast<const TQuorDBActiveEdit *>(X))
        return c->DataSource();
    if (auto *c = qobject_cast<const TQuorDBActiveMemo *>(X))
        return c->DataSource();
    if (auto *c = qobject_cast<const TQuorDBActiveCombo *>(X))
        return c->DataSource();
    if (auto *c = qobject_cast<const TQuorDBActiveRadioGroup *>(X))
        return c->DataSource();
    if (auto *c = qobject_cast<const TQuorDBActiveCheckBox *>(X))
        return c->DataSource();
    if (auto *c = qobject_cast<const TQuorDBCustomGrid *>(X))
        return c->DataSource();
    return nullptr;
}

// Controls of any other class ignore the call.
void SetDataSourceOf(QWidget *X, TDataSource *source) {
    if (auto *c = qobject_cast<TQuorDBLookup *>(X))
        return c->SetDataSource(source);
    if (auto *c = qobject_cast<TQuorDBActiveEdit *>(X))
        return c->SetDataSource(source);
    if (auto *c = qobject_cast<TQuorDBActiveMemo *>(X))
        return c->SetDataSource(source);
    if (auto *c = qobject_cast<TQuorDBActiveCombo *>(X))
        return c->SetDataSource(source);
    if (auto *c = qobject_cast<TQuorDBActiveRadioGroup *>(X))
        return c->SetDataSource(source);
    if (auto *c = qobject_cast<TQuorDBActiveCheckBox *>(X))
        return c->SetDataSource(source);
    if (auto *c = qobject_cast<TQuorDBCustomGrid *>(X))
        return c->SetDataSource(source);
}

TDesignHooks &DesignHooks() {
    // Built once, on first use; the default lambdas forward to the data layer. LookupClick and
    // LookupComeback are not set here, so AdjustLookupTag skips them unless someone assigns them
    // through this reference.
    static TDesignHooks hooks = [] {
        TDesignHooks defaults;
        defaults.ExtensionDefs = [](int reload) { return GetExtensionDefs(reload); };
        // The design environment's hooks of the data layer, when one installed them.
        defaults.LookupConnection = [](int number) -> QObject * { return GetDesignDataConnection(number); };
        defaults.NewGrid = [](QWidget *grid) { NotifyDesignGrid(grid); };
        defaults.NewGridColumn = [](TQuorDBColumn *column, TDataSource *source) {
            NotifyDesignDataSource(source, column);
        };
        return defaults;
    }();
    return hooks;
}

// The tool stores pointers only: the caller owns the form and the three tables, and CTbl may be
// null. SursaTbl is read only when loading.
TDesignTool::TDesignTool(TQuorDBEditForm *aFrm, bool loading, TFDMemTable *destination, TFDMemTable *source,
                         TFDMemTable *controls)
    : isLoadingFromDisk(loading), SourceFrm(aFrm), CTbl(controls), SursaTbl(source), DestTbl(destination) {}

// --- Accessors -------------------------------------------------------------------------------

bool TDesignTool::NotNullFlag(int field) const {
    // When loading, bit field-5 of the stored NULL mask says whether the record holds that field;
    // Width (19), for example, is bit 14. Outside loading every field counts as present.
    if (!isLoadingFromDisk)
        return true;
    return (SursaTbl->Fields(dfNull)->AsInteger() >> (field - 5)) & 1;
}

// Sets the same bit in DestTbl's mask, marking that this field's previous value was written before
// it was replaced.
void TDesignTool::DestMakeNull(int field) {
    if (!isLoadingFromDisk)
        return;
    TField *mask = DestTbl->Fields(dfNull);
    mask->SetAsInteger(mask->AsInteger() | (1 << (field - 5)));
}

// Each XAs* accessor first writes the control's current value to DestTbl, so DestTbl ends up
// holding the values as they were before the design ran. Outside loading, XAsInteger and
// XAsBoolean return a dummy 0 or false that callers ignore because apply is false; XAsString and
// XAsText return the current value.
int TDesignTool::XAsInteger(int current, int field) {
    DestTbl->Fields(field)->SetAsInteger(current);
    if (!isLoadingFromDisk)
        return 0;
    DestMakeNull(field);
    return SursaTbl->Fields(field)->AsInteger();
}

bool TDesignTool::XAsBoolean(bool current, int field) {
    DestTbl->Fields(field)->SetAsBoolean(current);
    if (!isLoadingFromDisk)
        return false;
    DestMakeNull(field);
    return SursaTbl->Fields(field)->AsBoolean();
}

QString TDesignTool::XAsString(const QString &current, int field) {
    DestTbl->Fields(field)->SetAsString(current);
    if (!isLoadingFromDisk)
        return current;
    DestMakeNull(field);
    return SursaTbl->Fields(field)->AsString();
}

// A multi-line value is stored on one line with '@' for each break, so "A\r\nB\nC" is written as
// "A@B@C". A stored "A@B" comes back as "A\nB".
QString TDesignTool::XAsText(const QString &current, int field) {
    QString joined = current;
    joined.replace(QStringLiteral("\r\n"), QStringLiteral("@")).replace(u'\n', u'@');
    DestTbl->Fields(field)->SetAsString(joined);
    if (!isLoadingFromDisk)
        return current;
    DestMakeNull(field);
    return SursaTbl->Fields(field)->AsString().replace(u'@', u'\n');
}

// --- One record ------------------------------------------------------------------------------

bool TDesignTool::PrepareDOrig(QWidget *X, int kind) {
    // When loading, CTbl gets one row per control: its handle, its stored name, its Custom flag
    // and its stored Visible as 0 or 1. This row is posted even if Init fails later.
    if (isLoadingFromDisk && CTbl) {
        CTbl->Append();
        CTbl->FieldByName(QStringLiteral("Control"))->SetAsInteger(ControlHandle(X));
        CTbl->FieldByName(QStringLiteral("ControlName"))->SetAsString(SursaTbl->Fields(dfName)->AsString());
        CTbl->FieldByName(QStringLiteral("Custom"))->SetAsInteger(SursaTbl->Fields(dfCustom)->AsInteger());
        CTbl->FieldByName(QStringLiteral("Visible"))->SetAsInteger(SursaTbl->Fields(dfVisible)->AsBoolean() ? 1 : 0);
        CTbl->Post();
    }
    // When loading, the identity fields are copied from the stored record. Otherwise they are
    // taken from the control, and a HelpKeyword of "New" marks it as an added control. The form
    // itself records no parent name.
    DestTbl->Append();
    int custom = 0;
    if (isLoadingFromDisk) {
        for (int field : {dfCustom, dfTip, dfTree, dfName, dfParentName})
            DestTbl->Fields(field)->SetAsString(SursaTbl->Fields(field)->AsString());
        custom = SursaTbl->Fields(dfCustom)->AsInteger();
    } else {
        custom = X->property("HelpKeyword").toString() == QLatin1String("New") ? 1 : 0;
        DestTbl->Fields(dfCustom)->SetAsInteger(custom);
        DestTbl->Fields(dfTip)->SetAsInteger(kind);
        DestTbl->Fields(dfTree)->SetAsString(ParentTree);
        DestTbl->Fields(dfName)->SetAsString(X->objectName());
        if (kind != dkForm && X->parentWidget())
            DestTbl->Fields(dfParentName)->SetAsString(X->parentWidget()->objectName());
    }
    // An added control's row marks every field as held. A standard control starts at 0 and gains a
    // bit for each field applied while loading.
    DestTbl->Fields(dfNull)->SetAsInteger(custom == 1 ? AllFieldsMask : 0);
    return custom == 1;
}

bool TDesignTool::Init(QWidget *X, int kind) {
    // A null control, an out-of-range kind and dkNetscapeToolbar (26) add no record and return
    // false.
    if (!X || kind < 0 || kind >= DesignKindCount || kind == dkNetscapeToolbar)
        return false;
    IsCustom = PrepareDOrig(X, kind);
    try {
        for (int field = dfCaption; field < DesignFieldCount; ++field) {
            // Fields run from 7 to 29 in number order, so Align is set before Left/Top and before
            // Width/Height. A field is skipped when the kind lacks it or when, while loading, the
            // stored mask lacks its bit.
            if (!KindHasField(kind, field) || !NotNullFlag(field))
                continue;
            // The binding fields DataSource to LookupDisplay (21 to 25) are handled only for added
            // controls; standard controls keep their current bindings and record nothing for them.
            if (field >= dfDataSource && field <= dfLookupDisplay && !IsCustom)
                continue;
            ApplyField(X, kind, field);
        }
        ExtraSteps(X, kind);
        // The form, the data-aware nice button and tab sheets are not repositioned.
        if (kind != dkForm && kind != dkDBNiceButton && kind != dkTabSheet)
            RePositionAlignedControl(X, kind, IsCustom);
    } catch (...) {
        // On any exception the half-filled DestTbl row is dropped and the error passes on. The
        // CTbl row already posted stays.
        DestTbl->Cancel();
        throw;
    }
    DestTbl->Post();
    return true;
}

void TDesignTool::ApplyField(QWidget *X, int kind, int field) {
    // When recording, apply is false, so each case below only writes the current value. When
    // loading, each case sets the stored value on the control.
    const bool apply = isLoadingFromDisk;
    switch (field) {
    case dfCaption:
        // The tab control's caption is offered but has no setter.
        if (kind == dkTabCtrl32)
            return;
        if (const QString value = XAsString(CaptionOf(X), field); apply)
            SetCaptionOf(X, value);
        return;
    case dfCaptionVisible:
        if (const bool value = XAsBoolean(X->property("CaptionVisible").toBool(), field); apply)
            X->setProperty("CaptionVisible", value);
        return;
    case dfCentered:
        if (const bool value = XAsBoolean(X->property("Centered").toBool(), field); apply)
            X->setProperty("Centered", value);
        return;
    case dfKind:
        if (const int value = XAsInteger(IntProperty(X, "Kind"), field); apply)
            X->setProperty("Kind", value);
        return;
    case dfTipBulina:
        if (const int value = XAsInteger(IntProperty(X, "TipBulina"), field); apply)
            X->setProperty("TipBulina", value);
        return;
    case dfColor:
        // The colour is stored as its integer value and cast back to TColor when it is applied.
        if (const int value = XAsInteger(static_cast<int>(ControlColor(X)), field); apply)
            SetControlColor(X, static_cast<TColor>(value));
        return;
    case dfColorSec:
        if (const int value = XAsInteger(IntProperty(X, "MiddleColor"), field); apply)
            X->setProperty("MiddleColor", value);
        return;
    case dfParentColor:
        // The button and DB button kinds skip ParentColor even though the kind matrix offers it to
        // them.
        if (kind == dkButton || kind == dkDBButton)
            return;
        if (const bool value = XAsBoolean(ParentColorOf(X), field); apply)
            SetParentColorOf(X, value);
        return;
    case dfVisible:
        // Grids keep their visibility: the field is neither recorded nor applied for them.
        if (kind == dkDBGrid)
            return;
        if (const bool value = XAsBoolean(ControlVisible(X), field); apply)
            X->setVisible(value);
        return;
    case dfAlign:
        if (kind == dkDBNiceButton)
            return;
        // The stored Align is clamped to 0..5 before the cast, so 9 becomes 5 and -1 becomes 0.
        if (const int value = XAsInteger(static_cast<int>(AlignOf(X)), field); apply)
            SetAlign(X, static_cast<TAlign>(qBound(0, value, 5)));
        return;
    case dfLeft:
        // XLeft ends up as the stored Left when loading and as the current x otherwise.
        // RePositionAlignedControl moves the control back to it after the later fields have run;
        // XTop works the same way.
        XLeft = XAsInteger(X->x(), field);
        if (apply)
            X->move(XLeft, X->y());
        else
            XLeft = X->x();
        return;
    case dfTop:
        XTop = XAsInteger(X->y(), field);
        if (apply)
            X->move(X->x(), XTop);
        else
            XTop = X->y();
        return;
    case dfWidth:
        if (const int value = XAsInteger(X->width(), field); apply)
            X->resize(value, X->height());
        return;
    case dfHeight:
        if (const int value = XAsInteger(X->height(), field); apply)
            X->resize(X->width(), value);
        return;
    case dfDataSource:
        // Kinds 11 to 13 (DB touch, DB nice and DB plain buttons) take no DataSource or DataField
        // here, while DB glass buttons do. Those three get the form's main source under
        // InvertDSState instead.
        if (kind >= dkDBTouchButton && kind <= dkDBButton)
            return;
        {
            // The name is resolved against the form's DSDesignList. An unknown or empty name
            // leaves the control without a source.
            const QString name = XAsString(DataSourceName(DataSourceOf(X)), field);
            if (apply)
                SetDataSourceOf(X, ExtDatasource(field, name));
        }
        return;
    case dfDataField:
        if (kind >= dkDBTouchButton && kind <= dkDBButton)
            return;
        // Lookups have typed DataField accessors; other controls go through the dynamic
        // "DataField" property.
        if (auto *lookup = qobject_cast<TQuorDBLookup *>(X)) {
            if (const QString value = XAsString(lookup->DataField(), field); apply)
                lookup->SetDataField(value);
            return;
        }
        if (const QString value = XAsString(X->property("DataField").toString(), field); apply)
            X->setProperty("DataField", value);
        return;
    case dfLookupSource:
        if (auto *lookup = qobject_cast<TQuorDBLookup *>(X)) {
            const QString current = lookup->LookupSource() ? lookup->LookupSource()->objectName() : QString();
            // The name becomes a connection number through LookukupDatasource. A result that is
            // not a TDataSource sets a null lookup source.
            if (const QString name = XAsString(current, field); apply)
                lookup->SetLookupSource(qobject_cast<TDataSource *>(LookukupDatasource(field, name)));
        }
        return;
    case dfLookupField:
        if (auto *lookup = qobject_cast<TQuorDBLookup *>(X)) {
            if (const QString value = XAsString(lookup->LookupField(), field); apply)
                lookup->SetLookupField(value);
        }
        return;
    case dfLookupDisplay:
        if (auto *lookup = qobject_cast<TQuorDBLookup *>(X)) {
            // Before it is set, the display list is rewritten for the CODAGENDA and CODOBIECT
            // lookup fields, while DestTbl keeps the control's previous display.
            if (const QString value = XAsString(lookup->LookupDisplay(), field); apply)
                lookup->SetLookupDisplay(AdjustLookupDisplay(lookup->LookupField(), value));
        }
        return;
    case dfTranslateValue:
        if (const bool value = XAsBoolean(IsBoldOf(X), field); apply)
            SetIsBoldOf(X, value);
        return;
    case dfItems:
        // Items are joined with '\n' and pass through XAsText. An empty stored value gives no
        // items, rather than one empty item.
        if (const QString value = XAsText(ItemsOf(X).join(u'\n'), field); apply)
            SetItemsOf(X, value.isEmpty() ? QStringList() : value.split(u'\n'));
        return;
    case dfValues:
        // Only data-aware radio groups have Values.
        if (auto *group = qobject_cast<TQuorDBActiveRadioGroup *>(X)) {
            if (const QString value = XAsText(group->Values().join(u'\n'), field); apply)
                group->SetValues(value.isEmpty() ? QStringList() : value.split(u'\n'));
        }
        return;
    case dfInvertDSState:
        // Applies only to added controls. When loading, the button is first bound to the form's
        // MainSource (null when there is no form), and then its flag is set.
        if (!IsCustom)
            return;
        WithStateButton(X, [&](auto *button) {
            if (apply)
                button->SetDataSource(SourceFrm ? SourceFrm->MainSource() : nullptr);
            if (const bool value = XAsBoolean(button->InvertDSState(), field); apply)
                button->SetInvertDSState(value);
        });
        return;
    default:
        return;
    }
}

void TDesignTool::ExtraSteps(QWidget *X, int kind) {
    // Runs only for added controls. The static_casts below rely on X's class matching the kind
    // passed to Init.
    if (!IsCustom)
        return;
    const bool apply = isLoadingFromDisk;
    switch (kind) {
    case dkDBLookup:
        if (auto *lookup = qobject_cast<TQuorDBLookup *>(X); lookup && apply) {
            // Marks the bound field as used in the extension definitions, then tags the lookup
            // according to its lookup field.
            SetUsedField(lookup->DataSource(), lookup->DataField());
            AdjustLookupTag(lookup);
        }
        return;
    case dkDBActiveEdit: {
        auto *edit = static_cast<TQuorDBActiveEdit *>(X);
        if (apply) {
            // A calculated extension field makes the edit read-only. SetUsedField also sets
            // Decimals for the display format; when the field is not found, Decimals keeps
            // whatever value it had.
            edit->SetReadOnly(SetUsedField(edit->DataSource(), edit->DataField()));
            SetDisplayFormat(edit->DataSource(), edit->DataField(), Decimals);
        } else {
            // When recording, the field's display format and edit mask are cleared.
            ClearEditMask(edit->DataSource(), edit->DataField());
        }
        return;
    }
    case dkDBGlassButton:
        // Only dkDBGlassButton (10) reaches this case. When loading, the button is enabled while
        // its dataset is in Edit, Insert or SetKey, and the other way round when InvertDSState is
        // set; a browsing dataset with InvertDSState true leaves it enabled.
        WithStateButton(X, [&](auto *button) {
            TDataSource *source = button->DataSource();
            if (!apply || !source || !source->DataSet())
                return;
            const TDataSetState state = source->DataSet()->State();
            const bool editing = state == TDataSetState::dsEdit || state == TDataSetState::dsInsert ||
                                 state == TDataSetState::dsSetKey;
            button->setEnabled(button->InvertDSState() ? !editing : editing);
        });
        return;
    case dkDBActiveRadioGroup: {
        auto *group = static_cast<TQuorDBActiveRadioGroup *>(X);
        // A group with no Values gets "1".."n" from its items, so three items give "1", "2" and
        // "3". This runs when recording too.
        if (group->Values().isEmpty()) {
            QStringList values;
            for (int i = 1; i <= group->Items().size(); ++i)
                values << QString::number(i);
            group->SetValues(values);
        }
        TDataSource *source = group->DataSource();
        // The source is cleared and restored, then the group is repainted, so the binding is set
        // up again with the current items and values.
        group->SetDataSource(nullptr);
        group->SetDataSource(source);
        group->update();
        if (apply)
            SetUsedField(source, group->DataField());
        return;
    }
    case dkDBActiveCheckBox:
        if (apply)
            SetUsedField(DataSourceOf(X), X->property("DataField").toString());
        return;
    case dkDBActiveMemo:
        if (apply)
            SetUsedField(DataSourceOf(X), X->property("DataField").toString());
        return;
    case dkDBActiveCombo: {
        auto *combo = static_cast<TQuorDBActiveCombo *>(X);
        TDataSource *source = combo->DataSource();
        // Uses the same clear-and-restore rebinding as the radio group, also when recording.
        combo->SetDataSource(nullptr);
        combo->SetDataSource(source);
        combo->update();
        if (apply)
            SetUsedField(source, combo->DataField());
        return;
    }
    case dkDBGrid:
        // Marks every extension field that the grid's dataset has a definition for.
        if (apply)
            SetUsedGridFields(DataSourceOf(X));
        return;
    default:
        return;
    }
}

void TDesignTool::RePositionAlignedControl(QWidget *X, int kind, bool custom) {
    // Acts only when loading an added control that carries Align, is visible and has Align in its
    // stored mask. It is hidden around the move and then placed at the XLeft/XTop gathered in
    // ApplyField.
    if (!isLoadingFromDisk || !custom || !KindHasField(kind, dfAlign) || !ControlVisible(X) ||
        !NotNullFlag(dfAlign))
        return;
    X->hide();
    X->move(XLeft, XTop);
    X->show();
}

// --- Bindings --------------------------------------------------------------------------------

TDataSource *TDesignTool::ExtDatasource(int field, const QString &name) {
    // Matching ignores case and skips null entries. The match's own spelling is written over
    // DestTbl's field, replacing the current value that XAsString had just written there.
    if (!SourceFrm || name.isEmpty())
        return nullptr;
    for (const QPointer<TDataSource> &source : SourceFrm->DSDesignList) {
        if (source && source->objectName().compare(name, Qt::CaseInsensitive) == 0) {
            DestTbl->Fields(field)->SetAsString(source->objectName());
            return source.data();
        }
    }
    return nullptr;
}

// A standard name gives its position plus one, so "DcPart" gives 2. Otherwise the number is the
// digits after the first underscore, or the whole name when it has none: "Doc_12" gives 12, "7"
// gives 7, and "Doc_x" or "Foo" give 0.
int TDesignTool::LookupConnectionNumber(const QString &name) {
    if (const int index = StandardLookupIndex(name); index >= 0)
        return index + 1;
    const qsizetype underscore = name.indexOf(u'_');
    bool ok = false;
    const int number = (underscore < 0 ? name : name.mid(underscore + 1)).toInt(&ok);
    return ok ? number : 0;
}

QObject *TDesignTool::LookukupDatasource(int field, const QString &name) {
    const int number = LookupConnectionNumber(name);
    // Only a standard name is written back, spelt as the list spells it; a document's name
    // (or a bare number) stays as the record holds it.
    if (DestTbl && StandardLookupIndex(name) >= 0)
        DestTbl->Fields(field)->SetAsString(StandardLookups()[static_cast<std::size_t>(number - 1)].Connection);
    // Number 0, or no installed hook, gives nullptr. Otherwise the hook's object for that number
    // is returned.
    if (number == 0 || !DesignHooks().LookupConnection)
        return nullptr;
    return DesignHooks().LookupConnection(number);
}

QString TDesignTool::AdjustLookupDisplay(const QString &lookupField, const QString &display) {
    // For CODAGENDA the display is upper-cased and its names are swapped, so "DenSediu;Localitate"
    // becomes "OBS;IDSEDIU". For CODOBIECT, "Denumire" becomes "DENOBIECT". Any other lookup field
    // returns the display unchanged, in its original case.
    const QString field = lookupField.toUpper();
    QString result = display.toUpper();
    if (field == QLatin1String("CODAGENDA")) {
        result.replace(QStringLiteral("LOCALITATE"), QStringLiteral("IDSEDIU"));
        result.replace(QStringLiteral("ADRESA"), QStringLiteral("OBS"));
        result.replace(QStringLiteral("DENSEDIU"), QStringLiteral("OBS"));
        return result;
    }
    if (field == QLatin1String("CODOBIECT"))
        return result.replace(QStringLiteral("DENUMIRE"), QStringLiteral("DENOBIECT"));
    return display;
}

void TDesignTool::AdjustLookupTag(TQuorDBLookup *lookup) {
    // The tag depends on the lookup field and the data field: CODPERS gives 13 for AGENT and 3
    // otherwise, CODAGENDA gives 14 for SEDIU and 5 otherwise, and CODPART gives 2. Other lookups
    // get no tag and no handlers, and only tag 2 gets the comeback handler.
    const QString field = lookup->LookupField().toUpper();
    const QString dataField = lookup->DataField().toUpper();
    int tag = 0;
    if (field == QLatin1String("CODPERS"))
        tag = dataField == QLatin1String("AGENT") ? 13 : 3;
    else if (field == QLatin1String("CODAGENDA"))
        tag = dataField == QLatin1String("SEDIU") ? 14 : 5;
    else if (field == QLatin1String("CODPART"))
        tag = 2;
    else
        return;
    SetComponentTag(lookup, tag);
    if (const auto click = DesignHooks().LookupClick)
        QObject::connect(lookup, &TButtonControl::OnClick, lookup, [lookup, click] { click(lookup); });
    if (tag == 2) {
        if (const auto comeback = DesignHooks().LookupComeback)
            lookup->OnComeback = [comeback](TQuorDBLookup *sender) { comeback(sender); };
    }
}

namespace {

// The table part of the extension-field key: the name after "TMP_", upper case.
QString ExtensionTableKey(TDataSource *source) {
    // Example: a table named "TMP_ORDERS" or "x.tmp_orders" gives "ORDERS". A dataset that is not
    // a TQuorDBTable, or a name without "TMP_", gives the empty key.
    auto *table = source && source->DataSet() ? qobject_cast<TQuorDBTable *>(source->DataSet()) : nullptr;
    if (!table)
        return QString();
    const QString name = table->TableName().toUpper();
    const qsizetype at = name.indexOf(QLatin1String("TMP_"));
    return at < 0 ? QString() : name.mid(at + 4);
}

// Passes 0 as the reload argument; without an installed hook there are no definitions.
TDataSet *ExtensionDefs() { return DesignHooks().ExtensionDefs ? DesignHooks().ExtensionDefs(0) : nullptr; }

}  // namespace

bool TDesignTool::SetUsedField(TDataSource *source, const QString &fieldName) {
    // Definitions are found by (table key, upper-cased field name). A found field is marked Used =
    // 1, its ZECIMALE becomes Decimals, and the result says whether IsCalc is 1. Without a source,
    // a field name, a definitions table or a match, the result is false and Decimals is untouched.
    TDataSet *defs = source && !fieldName.isEmpty() ? ExtensionDefs() : nullptr;
    auto *table = qobject_cast<TFDMemTable *>(defs);
    if (!table)
        return false;
    if (!table->FindKey({TValue(ExtensionTableKey(source)), TValue(fieldName.toUpper())}))
        return false;
    table->Edit();
    table->FieldByName(QStringLiteral("Used"))->SetAsInteger(1);
    table->Post();
    Decimals = table->FieldByName(QStringLiteral("ZECIMALE"))->AsInteger();
    return table->FieldByName(QStringLiteral("IsCalc"))->AsInteger() == 1;
}

void TDesignTool::SetUsedGridFields(TDataSource *source) {
    auto *table = qobject_cast<TFDMemTable *>(source ? ExtensionDefs() : nullptr);
    if (!table || !source->DataSet())
        return;
    const QString key = ExtensionTableKey(source);
    TDataSet *data = source->DataSet();
    // Fields from index 2 of the grid's dataset are matched against the definitions, so fields 0
    // and 1 are never marked. Fields without a definition are skipped.
    for (int i = 2; i < data->FieldCount(); ++i) {
        if (!table->FindKey({TValue(key), TValue(data->Fields(i)->FieldName().toUpper())}))
            continue;
        table->Edit();
        table->FieldByName(QStringLiteral("Used"))->SetAsInteger(1);
        table->Post();
    }
}

// Integers show as "###0". Floats and BCD show as "#,##0" plus one '#' per decimal, so 2 decimals
// give "#,##0.##" and 0 give "#,##0". Date and time fields get the edit mask "99.99.9999" instead.
// Any exception is swallowed, leaving the field as it stood at that point.
void TDesignTool::SetDisplayFormat(TDataSource *source, const QString &fieldName, int decimals) {
    try {
        TField *field = source && source->DataSet() ? source->DataSet()->FindField(fieldName) : nullptr;
        if (!field)
            return;
        switch (field->DataType()) {
        case ftSmallint:
        case ftInteger: field->SetDisplayFormat(QStringLiteral("###0")); break;
        case ftFloat:
        case ftFMTBcd: {
            QString format = QStringLiteral("#,##0");
            if (decimals > 0)
                format += u'.' + QString(decimals, u'#');
            field->SetDisplayFormat(format);
            break;
        }
        case ftDate:
        case ftTime:
        case ftDateTime: field->SetEditMask(QStringLiteral("99.99.9999")); break;
        default: break;
        }
    } catch (...) {
    }
}

// A missing field is skipped, and any exception is swallowed, as in SetDisplayFormat.
void TDesignTool::ClearEditMask(TDataSource *source, const QString &fieldName) {
    try {
        TField *field = source && source->DataSet() ? source->DataSet()->FindField(fieldName) : nullptr;
        if (!field)
            return;
        field->SetDisplayFormat(QString());
        field->SetEditMask(QString());
    } catch (...) {
    }
}
