/*
 * Builds and runs the designer's object inspector, a tool window with three parts: a list of the
 * mirrored controls bound to the designer's ControlsTbl, a property grid for the current control
 * or for the multi-selection, and a tab of associated actions kept in the designer's DesignTblACT.
 * SetDesignFrm binds the window to a TDesignForm, and the designer then calls InspectObj on each
 * selection, which refills the grid. Edits go straight onto the mirror widgets, except the align,
 * colour and Boolean rows: those put the new value in the control's HelpContext and call the
 * OnXxxSelector callbacks. Step buttons and keys move, size, align and space the targets, and Save
 * and Close go back to the designer. One static pointer holds the open inspector, and a global
 * switch mirrors the single or multi selection mode.
 */
#include "designer/object_inspector.h"

#include "controls/buttons/button_catalogue.h"
#include "controls/buttons/buttons.h"
#include "controls/buttons/older_buttons.h"
#include "controls/dialogs/input_boxes.h"
#include "controls/dialogs/pick_list.h"
#include "controls/edits/active_edits.h"
#include "controls/edits/choice_controls.h"
#include "controls/forms/base_form.h"
#include "controls/forms/control_helpers.h"
#include "controls/forms/panels.h"
#include "controls/forms/tab_control.h"
#include "controls/forms/title_bar.h"
#include "core/message_call.h"
#include "designer/design_dialogs.h"
#include "designer/design_documents.h"
#include "designer/design_layer.h"
#include "designer/design_record.h"
#include "designer/design_tool.h"
#include "designer/form_designer.h"
#include "editforms/db_controls.h"
#include "data/connections.h"
#include "data/user_rights.h"
#include "editforms/lookup_button.h"
#include "grids/db_grid.h"
#include "grids/string_grid.h"
#include "platform/ui/seams.h"
#include "platform/data/database_error.h"
#include "platform/data/memtable.h"
#include "platform/data/value_convert.h"
#include "platform/widgets/align_layout.h"
#include "platform/widgets/program_switches.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QStyledItemDelegate>
#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// A function-local static, so every caller shares one pointer. QPointer turns it to null once the
// inspector is destroyed, and the constructor sets it.
QPointer<TFrmObjInspector> &TheInspector() {
    static QPointer<TFrmObjInspector> inspector;
    return inspector;
}

// The index into this list is the alignment's integer value: FillInspector shows
// AlignNames.value(AlignOf(R)) and EditRow passes the chosen index on in HelpContext, so the order
// must follow the alignment values.
const QStringList AlignNames = {QStringLiteral("None"), QStringLiteral("Top"), QStringLiteral("Bottom"),
                                QStringLiteral("Left"), QStringLiteral("Right"), QStringLiteral("Client")};

// The rows of the property grid with their design-record field, in order.
struct TPropertyRow {
    // The row's label in the grid, also the key that EditRow, RowValue and SetRowValue use to tell
    // rows apart.
    const char *Name;
    // The design-record field whose presence in a kind (KindHasField) decides whether the row is
    // shown for a control.
    int Field;
    // Shown only for controls added in the designer (IsAdded), never for the form's own controls.
    bool AddedOnly;
};
// The grid shows its rows in this order. "IsBold" stands for the dfTranslateValue field, so its
// row appears only for kinds whose design carries that flag.
const TPropertyRow Rows[] = {
    {"Caption", dfCaption, false},        {"Left", dfLeft, false},
    {"Top", dfTop, false},                {"Width", dfWidth, false},
    {"Height", dfHeight, false},          {"Visible", dfVisible, false},
    {"Color", dfColor, false},            {"ParentColor", dfParentColor, false},
    {"Align", dfAlign, false},            {"MiddleColor", dfColorSec, false},
    {"CaptionVisible", dfCaptionVisible, false}, {"Centered", dfCentered, false},
    {"IsBold", dfTranslateValue, false},  {"Kind", dfKind, false},
    {"TipBulina", dfTipBulina, false},    {"InvertDSState", dfInvertDSState, true},
    {"DataSource", dfDataSource, true},   {"DataField", dfDataField, true},
    {"LookupSource", dfLookupSource, true}, {"LookupField", dfLookupField, true},
    {"LookupDisplay", dfLookupDisplay, true},
    {"Items", dfItems, true},             {"Values", dfValues, true},
};

// Marks the value cell of a Boolean row, and of a row edited through its small button.
constexpr int BooleanRole = Qt::UserRole + 1;
// Set on value cells edited through the "..." button. The paint delegate draws the button and
// eventFilter acts on a release over it.
constexpr int ButtonRole = Qt::UserRole + 2;
// The small button at the left of a button row's value cell.
constexpr int RowButtonWidth = 15;

// Draws the small button of a button row before its value.
class TRowButtonDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // Cells without ButtonRole paint as usual. Button cells shift their text RowButtonWidth + 2
    // pixels right and draw a grey box with "..." in the freed space.
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override {
        if (!index.data(ButtonRole).toBool()) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        QStyleOptionViewItem text = option;
        text.rect.setLeft(option.rect.left() + RowButtonWidth + 2);
        QStyledItemDelegate::paint(painter, text, index);
        // The box stands 1 pixel in from the left and 2 from top and bottom, 2 pixels narrower
        // than the click zone that eventFilter tests (RowButtonWidth from the cell's left).
        const QRect box(option.rect.left() + 1, option.rect.top() + 2, RowButtonWidth - 2, option.rect.height() - 4);
        painter->save();
        painter->setPen(QColor(128, 128, 128));
        painter->setBrush(QColor(224, 224, 224));
        painter->drawRect(box.adjusted(0, 0, -1, -1));
        painter->setPen(Qt::black);
        painter->drawText(box, Qt::AlignCenter, QStringLiteral("..."));
        painter->restore();
    }
};

// Lookup buttons keep their data field in their own member; any other control answers its
// "DataField" property, which is empty for a control without one.
QString DataFieldOf(const QWidget *C) {
    if (auto *l = qobject_cast<const TQuorDBLookup *>(C))
        return l->DataField();
    return C->property("DataField").toString();
}

// Kinds 3, 5, 15, 17, 19 and 21 take a data field; a grid (24) has none.
void SetDataFieldOf(QWidget *C, const QString &field) {
    // A control with neither a lookup's setter nor a "DataField" property is left untouched, so
    // setting a field on a mixed selection changes only the controls that take one.
    if (auto *l = qobject_cast<TQuorDBLookup *>(C))
        l->SetDataField(field);
    else if (C->metaObject()->indexOfProperty("DataField") >= 0)
        C->setProperty("DataField", field);
}

// Only these four types count as numbers; a null field or any other type answers false.
bool IsNumericField(const TField *f) {
    return f && (f->DataType() == TFieldType::ftSmallint || f->DataType() == TFieldType::ftInteger ||
                 f->DataType() == TFieldType::ftFloat || f->DataType() == TFieldType::ftFMTBcd);
}

// The field chosen for a control that needs a number: empty (after the message) when the
// source holds it with another type, empty when the source lacks it.
QString NumericFieldOrEmpty(TDataSource *source, const QString &field) {
    // A null source, a source without a dataset or an empty field name answers an empty name with
    // no message. Only a field found with a non-numeric type shows the error.
    TField *f = source && source->DataSet() && !field.isEmpty() ? source->DataSet()->FindField(field) : nullptr;
    if (IsNumericField(f))
        return field;
    if (f)
        QuorMessageDlgCall(QStringLiteral("Numeric field requested!"), QString(), mtError, mbOK);
    return QString();
}

// The names of the button kinds (mkFirst ... ) in kind order.
QStringList ButtonKindValueNames() {
    // Stops at the first kind that KindName answers empty, so the list can be shorter than
    // ButtonKindNames. Its indexes are the values ApplyKind writes to "Kind".
    QStringList names;
    for (int k = 0; k < ButtonKindNames().size(); ++k) {
        const QString name = KindName(k);
        if (name.isEmpty())
            break;
        names << name;
    }
    return names;
}

// Field names of the associated actions table (DesignTblACT): the action's name and its document
// number.
constexpr const char *ActionName = "NAME";
constexpr const char *ActionDocument = "TIPDOC";
// The two fixed action names. They are coloured in the list, they show the message panel, and
// choosing either one clears the action's document.
const QString Validare = QStringLiteral(".Validare");
const QString Notificare = QStringLiteral(".Notificare");

// HelpKeyword "New" marks a control added in the designer. Only such controls can be deleted or
// moved to another parent, and only they show the AddedOnly rows.
bool IsAdded(const QWidget *C) { return C && C->property("HelpKeyword").toString() == QLatin1String("New"); }

// The first matching kind answers, and windows go first so that the form gives its title. Kinds
// not listed, and a null control, answer an empty caption.
QString CaptionOf(const QWidget *C) {
    if (!C)
        return QString();
    if (C->isWindow())
        return C->windowTitle();
    if (auto *panel = qobject_cast<const TPanel *>(C))
        return panel->Caption();
    if (auto *memo = qobject_cast<const QPlainTextEdit *>(C))
        return memo->toPlainText();
    if (auto *button = qobject_cast<const QAbstractButton *>(C))
        return button->text();
    if (auto *tabs = qobject_cast<const TQuorTabCtrl32 *>(C))
        return tabs->property("Caption").toString();
    return QString();
}

// The first matching class in this order takes the text. A title form updates both its window
// title and its painted bar. Any control is repainted, even one that matched no class.
void SetCaptionOf(QWidget *C, const QString &text) {
    if (auto *form = qobject_cast<TQuorTitleForm *>(C)) {
        form->setWindowTitle(text);
        if (form->TitleBar())
            form->TitleBar()->SetCaption(text);
    } else if (auto *panel = qobject_cast<TPanel *>(C)) {
        panel->SetCaption(text);
    } else if (auto *memo = qobject_cast<TQuorActiveMemo *>(C)) {
        memo->SetText(text);
    } else if (auto *nice = qobject_cast<TQuorNiceButton *>(C)) {
        nice->SetCaption(text);
    } else if (auto *button = qobject_cast<TQuorButton *>(C)) {
        button->SetCaption(text);
    } else if (auto *check = qobject_cast<TQuorCustomCheckBox *>(C)) {
        check->SetCaption(text);
    } else if (auto *tabs = qobject_cast<TQuorTabCtrl32 *>(C)) {
        tabs->setProperty("Caption", text);
    }
    C->update();
}

// Radio groups answer their own item list and combos their entries; any other control answers an
// empty list.
QStringList ItemsOf(const QWidget *C) {
    if (auto *group = qobject_cast<const TQuorCustomRadioGroup *>(C))
        return group->Items();
    QStringList items;
    if (auto *combo = qobject_cast<const QComboBox *>(C))
        for (int i = 0; i < combo->count(); ++i)
            items << combo->itemText(i);
    return items;
}

// Direct children only. Windows, marker panels (such as selection marks) and widgets whose
// component tag is 0 are left out, so the list holds only designed controls.
QList<QWidget *> ChildControls(QWidget *W) {
    QList<QWidget *> list;
    for (QObject *child : W->children())
        if (auto *w = qobject_cast<QWidget *>(child); w && !w->isWindow() && !IsMarkerPanel(w) && ComponentTag(w) != 0)
            list << w;
    return list;
}

// A small captioned tool button at the end of a button row.
QToolButton *AddToolButton(QWidget *parent, QHBoxLayout *row, const char *name, const QString &text,
                           const QString &hint) {
    // Parented to `parent` and laid out in `row`, so its lifetime follows the parent widget.
    auto *button = new QToolButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setText(text);
    button->setToolTip(hint);
    row->addWidget(button);
    return button;
}

}  // namespace

// --- Arithmetic ------------------------------------------------------------------------------

int StepFromText(const QString &text) {
    // Surrounding spaces are ignored: " 10 " gives 10, while "abc", "0" and "-5" give 0. Every
    // caller treats 0 as "no valid step" and shows an error.
    bool ok = false;
    const int step = text.trimmed().toInt(&ok);
    return ok && step > 0 ? step : 0;
}

// Integer division truncates toward zero. For value 23 a step of 10 gives 2*10+10 = 30 and a step
// of -10 gives (-2)*(-10)-10 = 10; for value 20 a step of -10 also gives 10.
int SteppedValue(int value, int step) { return (value / step) * step + step; }

// Takes (start, size) pairs and answers new starts in the same order. Lists of fewer than three
// come back unchanged.
QList<int> EqualSpacing(const QList<QPair<int, int>> &controls) {
    QList<int> result;
    if (controls.size() < 3) {
        for (const auto &c : controls)
            result << c.first;
        return result;
    }
    // `first` is the first index with the smallest start and `last` the first with the largest
    // start; ties keep the earlier index.
    int first = 0, last = 0, sum = 0;
    for (int i = 0; i < controls.size(); ++i) {
        if (controls[i].first < controls[first].first)
            first = i;
        if (controls[i].first > controls[last].first)
            last = i;
        sum += controls[i].second;
    }
    const int L = controls[first].first;
    // The free space spread over n-1 gaps. For (0,10), (50,10) and (100,20): end 120, sizes 40,
    // gap (120-0-40)/2 = 40, giving starts 0, 50 and 100.
    const int gap = (controls[last].first + controls[last].second - L - sum) / (int(controls.size()) - 1);
    result.resize(controls.size());
    result[first] = L;
    // Controls other than `first` are laid out in list order, not by their old starts, so a list
    // that is not ordered by start changes their sequence.
    int next = L + controls[first].second + gap;
    for (int i = 0; i < controls.size(); ++i) {
        if (i == first)
            continue;
        result[i] = next;
        next += controls[i].second + gap;
    }
    return result;
}

// Drops the leading run of lowercase letters, then puts a space before each later character that
// is not lowercase, the first and last excepted. "xyOneTwo" gives "One Two" and "xyOneTwoX" gives
// "One TwoX"; an all-lowercase name comes back as it is.
QString PrettyKindName(const QString &valueName) {
    int at = 0;
    while (at < valueName.size() && valueName[at] >= u'a' && valueName[at] <= u'z')
        ++at;
    const QString rest = valueName.mid(at);
    if (rest.isEmpty())
        return valueName;
    QString result;
    for (int i = 0; i < rest.size(); ++i) {
        const QChar c = rest[i];
        if (i >= 1 && i < rest.size() - 1 && !(c >= u'a' && c <= u'z'))
            result += u' ';
        result += c;
    }
    return result;
}

// True when any moving control is newParent or one of its ancestors. A null newParent answers
// false.
bool MakesParentCycle(const QWidget *newParent, const QList<QWidget *> &moving) {
    for (const QWidget *control : moving)
        for (const QWidget *w = newParent; w; w = w->parentWidget())
            if (w == control)
                return true;
    return false;
}

// --- The window ------------------------------------------------------------------------------

TFrmObjInspector *OpenObjInspector() { return TheInspector().data(); }

// The title bar's colours and icon style are set only when the base form made a bar.
TFrmObjInspector::TFrmObjInspector() : TQuorDBEditForm(nullptr) {
    setObjectName(QStringLiteral("FrmObjInspector"));
    setWindowTitle(QStringLiteral("Object Inspector"));
    if (TQuorTitleBar *bar = TitleBar()) {
        bar->SetCaption(QStringLiteral("Object Inspector"));
        // A tool window: a plain dark bar keeps the white caption readable on any theme.
        bar->SetIconStyle(isVert);
        bar->SetStartColor(0x707070);
        bar->SetEndColor(0x505050);
    }
    SetComponentTag(this, NoStoredValuesFormTag);
    // Registers this window as the one open inspector; OpenObjInspector answers it from now on.
    TheInspector() = this;
    resize(330, 720);

    auto *root = new QWidget(this);
    root->setObjectName(QStringLiteral("PClient"));
    SetAlign(root, alClient);
    auto *layout = new QVBoxLayout(root);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->setSpacing(3);

    auto *bar = new QHBoxLayout;
    auto tool = [&](QToolButton *&button, const char *name, const QString &text, const QString &hint) {
        button = AddToolButton(root, bar, name, text, hint);
    };
    tool(Badd, "Badd", QStringLiteral("+"), QStringLiteral("Add new object"));
    tool(BMulti, "BMulti", QStringLiteral("Multi"), QStringLiteral("Multi select"));
    tool(BSingle, "BSingle", QStringLiteral("Single"), QStringLiteral("Single select"));
    tool(BSave, "BSave", QStringLiteral("Save"), QStringLiteral("Save design"));
    tool(BClose, "BClose", QStringLiteral("Close"), QString());
    tool(ToLeft, "ToLeft", QStringLiteral("<"), QStringLiteral("Snap inspector to the left"));
    tool(ToRight, "ToRight", QStringLiteral(">"), QStringLiteral("Snap inspector to the right"));
    tool(BDesign, "QuorGlassButton1", QStringLiteral("Design"), QStringLiteral("Manage design"));
    tool(BInvisible, "BInvisible", QStringLiteral("!"), QStringLiteral("Show/Hide invisible"));
    // BMulti and BSingle work as a pair that BSingleClick keeps opposite, and single selection is
    // the starting mode. BInvisible's toggled signal drives BInvisibleClick.
    BMulti->setCheckable(true);
    BSingle->setCheckable(true);
    BSingle->setChecked(true);
    BInvisible->setCheckable(true);
    // Enabled at show for a user with the right; no main window of this program offers design
    // management, so a press changes nothing.
    BDesign->setEnabled(false);
    bar->addStretch();
    layout->addLayout(bar);

    Tab = new QTabWidget(root);
    Tab->setObjectName(QStringLiteral("Tab"));
    layout->addWidget(Tab, 1);

    auto *pObj = new QWidget;
    pObj->setObjectName(QStringLiteral("PObj"));
    auto *objLayout = new QVBoxLayout(pObj);
    objLayout->setContentsMargins(2, 2, 2, 2);
    // The controls list and its filter row; both are bound when the designer is given.
    GFilter = new TQuorStringGrid(pObj);
    GFilter->setObjectName(QStringLiteral("GFilter"));
    // A one-row, unscrolled strip under which the grid's filter works; it is tied to the grid
    // below by SetFilterGrid.
    GFilter->SetFixedRows(0);
    GFilter->SetRowCount(1);
    GFilter->SetScrollBars(TScrollStyle::ssNone);
    GFilter->setFixedHeight(22);
    objLayout->addWidget(GFilter);
    Grid = new TQuorDBGrid(pObj);
    Grid->setObjectName(QStringLiteral("Grid"));
    Grid->SetReadOnly(true);
    // The indicator column stands over the filter row's fixed cell.
    Grid->SetOptions(dgTitles | dgIndicator | dgColLines | dgRowLines | dgRowSelect | dgAlwaysShowSelection);
    const struct {
        const char *field;
        const char *title;
        int width;
    } columns[] = {{"ControlName", "Control", 130}, {"ParentName", "Parent", 110}, {"Visible", "Visible", 40},
                   {"Custom", "Custom", 40}};
    for (const auto &c : columns) {
        TColumn *column = Grid->Columns()->Add();
        column->SetFieldName(QString::fromLatin1(c.field));
        column->Title()->SetCaption(QString::fromLatin1(c.title));
        column->SetWidth(c.width);
        column->SetReadOnly(true);
    }
    Grid->UseFilter = true;
    Grid->SetFilterGrid(GFilter);
    // The row's fixed cell as wide as the indicator, so that each cell stands over its column
    // (its one pixel of grid line included).
    GFilter->SetColWidths(0, IndicatorWidth + 1);
    // A cell click is routed by its column's field name; OnGridClicked acts only on the name,
    // parent and visible columns.
    Grid->OnCellClick = [this](TColumn *column) {
        if (column)
            OnGridClicked(column->FieldName());
    };
    objLayout->addWidget(Grid, 2);

    auto *classRow = new QHBoxLayout;
    classRow->addWidget(new QLabel(QStringLiteral("ClassName:")));
    Clasa = new TQuorActiveEdit(pObj);
    Clasa->setObjectName(QStringLiteral("Clasa"));
    Clasa->setReadOnly(true);
    classRow->addWidget(Clasa, 1);
    objLayout->addLayout(classRow);

    ObjectInspector = new QTableWidget(0, 2, pObj);
    ObjectInspector->setObjectName(QStringLiteral("ObjectInspector"));
    ObjectInspector->horizontalHeader()->hide();
    ObjectInspector->verticalHeader()->hide();
    ObjectInspector->verticalHeader()->setDefaultSectionSize(18);
    ObjectInspector->setColumnWidth(0, 150);
    ObjectInspector->horizontalHeader()->setStretchLastSection(true);
    // No cell is edited in place: values change through the row button, a Boolean check box, or
    // the Kind and TipBulina cell widgets.
    ObjectInspector->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ObjectInspector->setSelectionMode(QAbstractItemView::SingleSelection);
    ObjectInspector->setItemDelegateForColumn(1, new TRowButtonDelegate(ObjectInspector));
    ObjectInspector->setShowGrid(true);
    // The filter on the viewport sees mouse releases over the small row buttons; see eventFilter.
    ObjectInspector->viewport()->installEventFilter(this);
    objLayout->addWidget(ObjectInspector, 3);
    // Hidden until a row button is pressed. eventFilter then places it under the cell so that
    // pickers and dialogs open there, and EditLookupRow uses its "Tag" property to receive the
    // chosen connection number.
    BRiveda = new QToolButton(pObj);
    BRiveda->setObjectName(QStringLiteral("BRiveda"));
    BRiveda->setText(QStringLiteral("?"));
    BRiveda->hide();

    // The memo editor's buffer: as wide as the design record's Items and Values, so that no
    // line list is cut.
    BufferTbl = std::make_unique<TFDMemTable>();
    BufferTbl->FieldDefs().Add(QStringLiteral("Buf"), TFieldType::ftString,
                               std::max(300, DesignFields()[dfItems].Size));
    BufferTbl->CreateDataSet();
    // The buffer holds a single record, edited in place each time the Items or Values memo is
    // opened.
    BufferTbl->AppendRecord({QString()});

    auto *edit = new QGridLayout;
    edit->setSpacing(2);
    edit->addWidget(new QLabel(QStringLiteral("Increment")), 0, 0);
    eWidth = new TQuorActiveEdit(pObj);
    eWidth->setObjectName(QStringLiteral("eWidth"));
    eWidth->setText(QStringLiteral("10"));
    edit->addWidget(eWidth, 0, 1);
    // The step's up-down: 0 to 30 by 5, from whatever whole number the box holds.
    auto *upDown = new QWidget(pObj);
    upDown->setObjectName(QStringLiteral("UpDown1"));
    auto *upDownLayout = new QVBoxLayout(upDown);
    upDownLayout->setContentsMargins(0, 0, 0, 0);
    upDownLayout->setSpacing(0);
    auto arrow = [&](QToolButton *&b, const char *name, Qt::ArrowType type, int delta) {
        b = new QToolButton(upDown);
        b->setObjectName(QLatin1String(name));
        b->setArrowType(type);
        b->setFixedSize(18, 10);
        b->setFocusPolicy(Qt::NoFocus);
        upDownLayout->addWidget(b);
        connect(b, &QToolButton::clicked, this, [this, delta] {
            // Text that is not a whole number counts as 0, and the sum is held to 0 to 30. From
            // "12" the up arrow gives 17, not a multiple of 5; from 28 it gives 30.
            eWidth->setText(QString::number(qBound(0, eWidth->text().trimmed().toInt() + delta, 30)));
        });
    };
    arrow(StepUp, "StepUp", Qt::UpArrow, 5);
    arrow(StepDown, "StepDown", Qt::DownArrow, -5);
    edit->addWidget(upDown, 0, 2);
    // Each button has no focus policy, so pressing it leaves keyboard focus where it was and the
    // arrow keys keep working.
    auto button = [&](const char *name, const QString &text, int r, int c, auto action) {
        auto *b = new QPushButton(text, pObj);
        b->setObjectName(QLatin1String(name));
        b->setFocusPolicy(Qt::NoFocus);
        edit->addWidget(b, r, c);
        connect(b, &QPushButton::clicked, this, action);
    };
    edit->addWidget(new QLabel(QStringLiteral("Move")), 1, 0);
    button("MoveUp", QStringLiteral("Up"), 1, 1, [this] { MoveByStep(0, -1); });
    button("MoveDown", QStringLiteral("Down"), 1, 2, [this] { MoveByStep(0, 1); });
    button("MoveLeft", QStringLiteral("Left"), 1, 3, [this] { MoveByStep(-1, 0); });
    button("MoveRight", QStringLiteral("Right"), 1, 4, [this] { MoveByStep(1, 0); });
    edit->addWidget(new QLabel(QStringLiteral("Size")), 2, 0);
    button("Height1", QStringLiteral("H-"), 2, 1, [this] { SizeByStep(0, -1); });
    button("Height2", QStringLiteral("H+"), 2, 2, [this] { SizeByStep(0, 1); });
    button("Width1", QStringLiteral("W-"), 2, 3, [this] { SizeByStep(-1, 0); });
    button("Width2", QStringLiteral("W+"), 2, 4, [this] { SizeByStep(1, 0); });
    edit->addWidget(new QLabel(QStringLiteral("Horizontal")), 3, 0);
    // Tags 1 to 4 act on the horizontal axis (left, right, centre, equal spacing) and 11 to 14 on
    // the vertical one; AlignClick switches on these numbers.
    button("BSt", QStringLiteral("|<"), 3, 1, [this] { AlignClick(1); });
    button("BDr", QStringLiteral(">|"), 3, 2, [this] { AlignClick(2); });
    button("BCo", QStringLiteral("|"), 3, 3, [this] { AlignClick(3); });
    button("beo", QStringLiteral("<=>"), 3, 4, [this] { AlignClick(4); });
    edit->addWidget(new QLabel(QStringLiteral("Vertical")), 4, 0);
    button("bsus", QStringLiteral("Tops"), 4, 1, [this] { AlignClick(11); });
    button("QuorTouchButton12", QStringLiteral("Bottoms"), 4, 2, [this] { AlignClick(12); });
    button("QuorTouchButton13", QStringLiteral("Centers"), 4, 3, [this] { AlignClick(13); });
    button("bev", QStringLiteral("Space"), 4, 4, [this] { AlignClick(14); });
    objLayout->addLayout(edit);
    Tab->addTab(pObj, QStringLiteral("Controale"));

    auto *pAction = new QWidget;
    pAction->setObjectName(QStringLiteral("PAction"));
    auto *actLayout = new QVBoxLayout(pAction);
    actLayout->setContentsMargins(2, 2, 2, 2);
    auto *actBar = new QHBoxLayout;
    auto *work = new QLabel(QStringLiteral("....Optiune in lucru...."), pAction);
    actBar->addWidget(work, 1);
    btAddA = AddToolButton(pAction, actBar, "btAddA", QStringLiteral("+"), QStringLiteral("Adauga actiune"));
    BDelA = AddToolButton(pAction, actBar, "BDelA", QStringLiteral("-"), QStringLiteral("Sterge actiunea"));
    actLayout->addLayout(actBar);
    GAct = new QTableWidget(0, 3, pAction);
    GAct->setObjectName(QStringLiteral("GAct"));
    GAct->setHorizontalHeaderLabels({QStringLiteral("#"), QStringLiteral("Actiune"), QStringLiteral("IDDocument")});
    GAct->setEditTriggers(QAbstractItemView::NoEditTriggers);
    GAct->setSelectionBehavior(QAbstractItemView::SelectRows);
    GAct->setSelectionMode(QAbstractItemView::SingleSelection);
    GAct->verticalHeader()->hide();
    GAct->verticalHeader()->setDefaultSectionSize(18);
    GAct->horizontalHeader()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    GAct->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    GAct->setColumnWidth(2, 90);
    GAct->setItemDelegateForColumn(1, new TRowButtonDelegate(GAct));
    GAct->setItemDelegateForColumn(2, new TRowButtonDelegate(GAct));
    actLayout->addWidget(GAct, 2);
    LSQL = new QLabel(QStringLiteral("SQL de validare sau corespondenta campuri de import"), pAction);
    LSQL->setObjectName(QStringLiteral("LSQL"));
    actLayout->addWidget(LSQL);
    MemoSQL = new QPlainTextEdit(pAction);
    MemoSQL->setObjectName(QStringLiteral("MemoSQL"));
    actLayout->addWidget(MemoSQL, 2);
    PMesaj = new QWidget(pAction);
    PMesaj->setObjectName(QStringLiteral("PMesaj"));
    auto *mesajLayout = new QVBoxLayout(PMesaj);
    mesajLayout->setContentsMargins(0, 0, 0, 0);
    LMesaj = new QLabel(QStringLiteral("Mesaj atentionare validare"), PMesaj);
    LMesaj->setObjectName(QStringLiteral("LMesaj"));
    mesajLayout->addWidget(LMesaj);
    MemoMesaj = new QPlainTextEdit(PMesaj);
    MemoMesaj->setObjectName(QStringLiteral("MemoMesaj"));
    mesajLayout->addWidget(MemoMesaj);
    actLayout->addWidget(PMesaj, 1);
    Tab->addTab(pAction, QStringLiteral("Actiuni asociate"));

    // actionsFilling_ is set while the grid is rebuilt, so that the rebuild's own cell changes do
    // not reload the memos halfway through.
    connect(GAct, &QTableWidget::currentCellChanged, this, [this] {
        if (!actionsFilling_)
            ActionRecordChanged();
    });
    connect(GAct, &QTableWidget::cellClicked, this, [this](int, int column) {
        if (column == 1)
            EditActionName();
        else if (column == 2)
            EditActionDocument();
    });
    connect(btAddA, &QToolButton::clicked, this, [this] { AddAction(); });
    connect(BDelA, &QToolButton::clicked, this, [this] { DeleteAction(); });
    // Each change of the memos' text is written into the current action record at once, while a
    // refill sets the text under the actionsFilling_ guard and writes nothing.
    connect(MemoSQL, &QPlainTextEdit::textChanged, this, [this] {
        if (!actionsFilling_)
            WriteActionText("SQL", MemoSQL->toPlainText());
    });
    connect(MemoMesaj, &QPlainTextEdit::textChanged, this, [this] {
        if (!actionsFilling_)
            WriteActionText("Mesaj", MemoMesaj->toPlainText());
    });

    connect(Badd, &QToolButton::clicked, this, [this] { BaddClick(); });
    connect(BMulti, &QToolButton::clicked, this, [this] { BSingleClick(true); });
    connect(BSingle, &QToolButton::clicked, this, [this] { BSingleClick(false); });
    connect(BSave, &QToolButton::clicked, this, [this] { BSaveClick(); });
    connect(BClose, &QToolButton::clicked, this, [this] { BCloseClick(); });
    connect(BInvisible, &QToolButton::toggled, this, [this](bool down) { BInvisibleClick(down); });
    // The window snaps to the left or right edge of the primary screen's available area and keeps
    // its vertical place.
    connect(ToLeft, &QToolButton::clicked, this, [this] {
        if (QScreen *screen = QApplication::primaryScreen())
            move(screen->availableGeometry().left(), y());
    });
    connect(ToRight, &QToolButton::clicked, this, [this] {
        if (QScreen *screen = QApplication::primaryScreen())
            move(screen->availableGeometry().left() + screen->availableGeometry().width() - width(), y());
    });
}

// The filter list and the data source are released first, while the controls table still exists.
TFrmObjInspector::~TFrmObjInspector() {
    // The list lets go of the table (and of the filter it put on it) before its source goes.
    Grid->ClearFilterList();
    Grid->SetDataSource(nullptr);
    // Leaves the global switch in single-selection mode and takes the marks off any control still
    // in the multi-selection.
    ProgramSwitches().DesignerSingleSelection = true;
    for (const QPointer<QWidget> &w : SelectedList)
        if (w)
            SwitchSelected(false, w);
}

// Binds the window to a designer and resets the saved flag. The height fills the space from the
// window's top to 100 pixels above the available bottom: with bottom 1079 and top 50 it is
// 1080-50-100 = 930, and never less than the minimum height.
void TFrmObjInspector::SetDesignFrm(TDesignForm *designer) {
    DesignForm = designer;
    Salvat = false;
    try {
        // The Design button is enabled only for a user with that option right, and a failure while
        // reading rights leaves it disabled.
        BDesign->setEnabled(HasOptionAccess(QStringLiteral("EXPORTCFGMACH"), QStringLiteral("@")));
    } catch (const std::exception &) {
        // Rights that cannot be read grant nothing.
        BDesign->setEnabled(false);
    }
    ProgramSwitches().DesignerSingleSelection = BSingle->isChecked();
    // Clear of the task bar at the bottom of the screen.
    if (QScreen *screen = QApplication::primaryScreen())
        resize(width(), qMax(minimumHeight(), screen->availableGeometry().bottom() + 1 - y() - 100));
    FillActions();
    if (!controlsSource_)
        controlsSource_ = std::make_unique<TDataSource>();
    // One data source is kept across designers and rebound each time, here to the new designer's
    // controls table, or to none for a null designer.
    controlsSource_->SetDataSet(designer ? designer->ControlsTbl.get() : nullptr);
    Grid->SetDataSource(controlsSource_.get());
    RefreshControlList();
}

// Multi-selection is read from the button state, not from the global switch.
bool TFrmObjInspector::MultiSelect() const { return BMulti->isChecked(); }

int TFrmObjInspector::Step() const { return StepFromText(eWidth->text()); }

// In multi mode the first selected control is the reference whose values the grid shows. A
// destroyed first entry, an empty list or single mode falls back to CurrentControl, which may be
// null.
QWidget *TFrmObjInspector::Reference() const {
    if (MultiSelect() && !SelectedList.isEmpty() && SelectedList.first())
        return SelectedList.first();
    return CurrentControl;
}

// Answers the controls an edit acts on: every live selected control in multi mode, otherwise the
// current control alone. An empty answer means nothing to do.
QList<QWidget *> TFrmObjInspector::Targets() const {
    QList<QWidget *> list;
    if (MultiSelect()) {
        for (const QPointer<QWidget> &w : SelectedList)
            if (w)
                list << w;
    } else if (CurrentControl) {
        list << CurrentControl;
    }
    return list;
}

// --- Controls list ---------------------------------------------------------------------------

bool TFrmObjInspector::RefreshControlList() {
    // Moves the controls table's cursor to the current control's row so that the bound grid
    // highlights it. Answers false when nothing is bound or the name has no row.
    if (!DesignForm || !DesignForm->ControlsTbl || !CurrentControl)
        return false;
    return DesignForm->ControlsTbl->Locate(QStringLiteral("ControlName"), TValue(CurrentControl->objectName()),
                                           loCaseInsensitive);
}

// CalcelAllFilters is reached only while a data source is bound to the grid.
void TFrmObjInspector::ClearControlFilters() {
    if (Grid->DataSource())
        Grid->CalcelAllFilters();
}

namespace {

// The list's filter row narrows what the list shows, never which controls a step reaches: for
// the life of this guard the controls table shows every row; the filter comes back after.
class TEveryControlRow {
public:
    // Remembers whether the table was filtered, and only then unfilters it with its bound controls
    // disabled, so the grid does not redraw row by row. The destructor restores the filter and
    // re-enables the controls in the reverse order.
    explicit TEveryControlRow(TFDMemTable &controls) : controls_(controls), filtered_(controls.Filtered()) {
        if (!filtered_)
            return;
        controls_.DisableControls();
        controls_.SetFiltered(false);
    }
    ~TEveryControlRow() {
        if (!filtered_)
            return;
        controls_.SetFiltered(true);
        controls_.EnableControls();
    }
    TEveryControlRow(const TEveryControlRow &) = delete;
    TEveryControlRow &operator=(const TEveryControlRow &) = delete;

private:
    TFDMemTable &controls_;
    const bool filtered_;
};

// The designer's own name answers the designer without a lookup. Otherwise Locate moves the table
// cursor to the row as a side effect, and the stored handle is turned back into the widget.
QWidget *ControlOfRow(TDesignForm *designer, const QString &name) {
    if (!designer || !designer->ControlsTbl)
        return nullptr;
    if (name.compare(designer->objectName(), Qt::CaseInsensitive) == 0)
        return designer;
    if (!designer->ControlsTbl->Locate(QStringLiteral("ControlName"), TValue(name), loCaseInsensitive))
        return nullptr;
    return qobject_cast<QWidget *>(
        ControlFromHandle(designer->ControlsTbl->FieldByName(QStringLiteral("Control"))->AsInteger()));
}

}  // namespace

void TFrmObjInspector::OnGridClicked(const QString &fieldName) {
    TFDMemTable *controls = DesignForm ? DesignForm->ControlsTbl.get() : nullptr;
    if (!controls || controls->IsEmpty())
        return;
    // The controls table's cursor stands on the clicked row, so its ControlName names the control
    // that was clicked.
    QWidget *C = ControlOfRow(DesignForm, controls->FieldByName(QStringLiteral("ControlName"))->AsString());
    if (!C)
        return;
    // Name is column 0, Parent 1 and Visible 2. Any other field, "Custom" included, gives -1 and
    // does nothing.
    const int column = QStringList{QStringLiteral("ControlName"), QStringLiteral("ParentName"),
                                   QStringLiteral("Visible")}
                           .indexOf(fieldName);
    if (column == 0) {
        // Every page on the way up is brought to the front.
        for (QWidget *w = C->parentWidget(); w && w != DesignForm; w = w->parentWidget())
            if (auto *sheet = qobject_cast<TQuorTabSheet *>(w); sheet && sheet->PageControl())
                sheet->PageControl()->SetActivePage(sheet);
        DesignForm->SetObjSelected(C);
    } else if (column == 1 && C != DesignForm) {
        // The new parent is picked from painted panels only, and only those whose component tag
        // marks them as painted-panel controls.
        TQuorListDlg list;
        list.SetCaption(QStringLiteral("Change PARENT"));
        list.SetVisibleItems(15);
        // The list sorts its entries: each carries its panel.
        for (TQuorPaintedPanel *panel : DesignForm->findChildren<TQuorPaintedPanel *>())
            if (ComponentTag(panel) == dkPaintedPanel)
                list.Add(panel->objectName(), panel);
        const int chosen = list.Execute(Badd, 200, 0);
        // A cancel answers no item; otherwise the panel that the chosen entry carries becomes the
        // new parent.
        if (const TQuorListDlgItem *item = list.Items(chosen))
            if (auto *panel = qobject_cast<QWidget *>(item->Obj()))
                ChangeParent(C, panel);
    } else if (column == 2 && C != DesignForm && KindHasField(ComponentTag(C), dfVisible)) {
        ToggleVisibleRow(C);
    }
}

// Flips the row's Visible value between 0 and 1, then shows or hides the widget.
void TFrmObjInspector::ToggleVisibleRow(QWidget *C) {
    if (!DesignForm || !DesignForm->ControlsTbl || C == DesignForm)
        return;
    // Clearing the filters first lets Locate find the row even when the filter row hid it.
    ClearControlFilters();
    TFDMemTable &controls = *DesignForm->ControlsTbl;
    if (!controls.Locate(QStringLiteral("ControlName"), TValue(C->objectName()), loCaseInsensitive))
        return;
    const int visible = controls.FieldByName(QStringLiteral("Visible"))->AsInteger() == 0 ? 1 : 0;
    controls.Edit();
    controls.FieldByName(QStringLiteral("Visible"))->SetAsInteger(visible);
    controls.Post();
    // When showing, the control is made visible before it is selected so its marks land on a shown
    // widget. When hiding, it is selected first, so SelectParent can move the selection to its
    // parent unless invisible controls are being shown, and is hidden last.
    if (visible) {
        ResolveInvisible(C, true);
        DesignForm->SetObjSelected(C);
    } else {
        DesignForm->SetObjSelected(C);
        if (!BInvisible->isChecked())
            SelectParent();
        ResolveInvisible(C, false);
    }
    RefreshControlList();
    DesignForm->raise();
}

// Moves every added, selection-marked sibling in rowControl's parent, not rowControl alone;
// rowControl itself moves only if it is one of them. The same parent, a null parent or a move that
// would make a cycle moves nothing, shows the "Zero CustomControls" error and answers false.
bool TFrmObjInspector::ChangeParent(QWidget *rowControl, QWidget *newParent) {
    QWidget *oldParent = rowControl ? rowControl->parentWidget() : nullptr;
    QList<QWidget *> moving;
    if (oldParent && newParent && newParent != oldParent)
        for (QWidget *child : ChildControls(oldParent))
            if (IsAdded(child) && IsSelectedMark(child))
                moving << child;
    // A control cannot go inside itself or one of its own children.
    if (MakesParentCycle(newParent, moving))
        moving.clear();
    // Each tab page between the new parent and the form is brought to the front, so the moved
    // controls end up visible.
    for (QWidget *w = newParent ? newParent->parentWidget() : nullptr; w && w != DesignForm; w = w->parentWidget())
        if (auto *sheet = qobject_cast<TQuorTabSheet *>(w); sheet && sheet->PageControl())
            sheet->PageControl()->SetActivePage(sheet);
    for (QWidget *child : moving) {
        SwitchSelected(false, child);
        child->setParent(newParent);
        // Keeps each control's top-left at least 5 pixels inside the new parent: a child at x=300
        // moved into a panel 200 wide lands at x=195.
        child->move(qMin(child->x(), newParent->width() - 5), qMin(child->y(), newParent->height() - 5));
        child->show();
        SwitchSelected(true, child);
        if (!DesignForm || !DesignForm->ControlsTbl)
            continue;
        // One guard per child, so Locate also finds rows that the list's filter hides.
        TEveryControlRow everyRow(*DesignForm->ControlsTbl);
        if (DesignForm->ControlsTbl->Locate(QStringLiteral("ControlName"), TValue(child->objectName()),
                                            loCaseInsensitive)) {
            DesignForm->ControlsTbl->Edit();
            DesignForm->ControlsTbl->FieldByName(QStringLiteral("Parent"))->SetAsInteger(ControlHandle(newParent));
            DesignForm->ControlsTbl->FieldByName(QStringLiteral("ParentName"))->SetAsString(newParent->objectName());
            DesignForm->ControlsTbl->Post();
        }
    }
    if (moving.isEmpty()) {
        QuorMessageDlgCall(QStringLiteral("Zero CustomControls detected!"), QStringLiteral("ChangeParent"), mtError,
                           mbOK);
        return false;
    }
    RefreshControlList();
    return true;
}

// --- Inspecting ------------------------------------------------------------------------------

void TFrmObjInspector::InspectObj(QWidget *C) {
    // The class line shows the design kind's class name when the kind is in range, otherwise the
    // widget's own class. It beeps when the control has no row in the list, and inspects it
    // anyway.
    CurrentControl = C;
    const int kind = C == DesignForm ? dkForm : ComponentTag(C);
    Clasa->setText(kind >= 0 && kind < DesignKindCount ? DesignClassNames().value(kind)
                                                       : QString::fromLatin1(C->metaObject()->className()));
    ClearControlFilters();
    if (!RefreshControlList())
        Beep();
    FillInspector();
}

// Every control the edit would act on must have the field, so in multi mode the grid shows only
// the rows that all selected kinds share. With no control at all, no row is allowed.
bool TFrmObjInspector::RowAllows(int field) const {
    QList<QWidget *> controls;
    if (MultiSelect() && !SelectedList.isEmpty())
        controls = Targets();
    else if (CurrentControl)
        controls << CurrentControl;
    if (controls.isEmpty())
        return false;
    for (QWidget *c : controls) {
        const int kind = c == DesignForm ? dkForm : ComponentTag(c);
        if (!KindHasField(kind, field))
            return false;
    }
    return true;
}

// Boolean cells show no text, only a check state. Qt::UserRole keeps the "True"/"False" text,
// which the itemChanged handler compares against to skip repeats.
void TFrmObjInspector::AddRow(const QString &name, const QString &value, TRowStyle style) {
    const int row = ObjectInspector->rowCount();
    ObjectInspector->insertRow(row);
    ObjectInspector->setItem(row, 0, new QTableWidgetItem(name));
    const bool boolean = style == rsBoolean;
    auto *item = new QTableWidgetItem(boolean ? QString() : value);
    if (boolean) {
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        item->setData(BooleanRole, true);
        item->setCheckState(value == QLatin1String("True") ? Qt::Checked : Qt::Unchecked);
        item->setData(Qt::UserRole, value);
    }
    item->setData(ButtonRole, style == rsButton);
    ObjectInspector->setItem(row, 1, item);
    // The Kind row gets a combo of every button kind and the TipBulina row a spin box from -1 to
    // 99. Both edit the cell in place, unlike the other rows.
    if (style == rsSelection) {
        // Every value name of the button kinds, prettified; the cell shows the current name.
        auto *combo = new QComboBox(ObjectInspector);
        combo->setObjectName(QStringLiteral("KindEditor"));
        for (const QString &kindName : ButtonKindValueNames())
            combo->addItem(PrettyKindName(kindName), kindName);
        combo->setMaxVisibleItems(15);
        // With the index at -1 the placeholder shows the current name in normal text colour, and
        // activating any entry, even the one already shown, fires ApplyKind.
        combo->setPlaceholderText(value);
        QPalette palette = combo->palette();
        palette.setColor(QPalette::PlaceholderText, palette.color(QPalette::Text));
        combo->setPalette(palette);
        combo->setCurrentIndex(-1);
        connect(combo, &QComboBox::activated, this, [this](int index) { ApplyKind(index); });
        ObjectInspector->setCellWidget(row, 1, combo);
    } else if (style == rsInteger) {
        auto *spin = new QSpinBox(ObjectInspector);
        spin->setObjectName(QStringLiteral("TipBulinaEditor"));
        spin->setRange(-1, 99);
        spin->setFrame(false);
        spin->setValue(value.toInt());
        connect(spin, &QSpinBox::editingFinished, this, [this, spin] { ApplyTipBulina(spin->value()); });
        ObjectInspector->setCellWidget(row, 1, spin);
    }
}

// Answers -1 when the row is not shown for the current selection; the value-cell rect and the
// cell-widget getters then answer an empty rect or nullptr.
int TFrmObjInspector::RowIndex(const QString &row) const {
    for (int i = 0; i < ObjectInspector->rowCount(); ++i)
        if (ObjectInspector->item(i, 0)->text() == row)
            return i;
    return -1;
}

QRect TFrmObjInspector::ValueCellRect(const QString &row) const {
    const int at = RowIndex(row);
    if (at < 0)
        return QRect();
    return ObjectInspector->visualItemRect(ObjectInspector->item(at, 1));
}

QComboBox *TFrmObjInspector::KindEditor() const {
    const int at = RowIndex(QStringLiteral("Kind"));
    return at < 0 ? nullptr : qobject_cast<QComboBox *>(ObjectInspector->cellWidget(at, 1));
}

QSpinBox *TFrmObjInspector::TipBulinaEditor() const {
    const int at = RowIndex(QStringLiteral("TipBulina"));
    return at < 0 ? nullptr : qobject_cast<QSpinBox *>(ObjectInspector->cellWidget(at, 1));
}

// Only the reference control takes the new kind, even in multi-selection. The index is the
// position in ButtonKindValueNames, and the combo is reset to index -1 so that the next activation
// fires again.
void TFrmObjInspector::ApplyKind(int index) {
    QWidget *R = Reference();
    const QStringList names = ButtonKindValueNames();
    if (!R || index < 0 || index >= names.size())
        return;
    // Written through the property system, as the stored design reads it back.
    R->setProperty("Kind", index);
    R->update();
    SetRowValue(QStringLiteral("Kind"), names[index]);
    if (QComboBox *combo = KindEditor()) {
        combo->setPlaceholderText(names[index]);
        combo->setCurrentIndex(-1);
    }
}

// editingFinished also fires on focus loss with no change, so the same value as the row's returns
// at once. Only touch buttons take the value, and glass buttons are forced to redraw their face.
void TFrmObjInspector::ApplyTipBulina(int value) {
    if (RowValue(QStringLiteral("TipBulina")) == QString::number(value))
        return;
    for (QWidget *c : Targets()) {
        auto *touch = qobject_cast<TQuorTouchButton *>(c);
        if (!touch)
            continue;
        touch->SetTipBulina(value);
        // The face is drawn again from the new selector.
        if (auto *glass = qobject_cast<TQuorGlassButton *>(touch))
            glass->ForceRedraw = true;
        touch->update();
    }
    SetRowValue(QStringLiteral("TipBulina"), QString::number(value));
}

// filling_ stays true while rows are built, so the check states set here do not trigger
// ApplyBooleanRow. With no reference control the grid is left empty.
void TFrmObjInspector::FillInspector() {
    filling_ = true;
    ObjectInspector->setRowCount(0);
    QWidget *R = Reference();
    if (!R) {
        filling_ = false;
        return;
    }
    const int kind = R == DesignForm ? dkForm : ComponentTag(R);
    for (const TPropertyRow &row : Rows) {
        const QString name = QLatin1String(row.Name);
        // A row is skipped when any target lacks its field, when it is for added controls only and
        // the reference is not added, or, for Visible, while invisible controls are being shown.
        if (!RowAllows(row.Field))
            continue;
        if (row.AddedOnly && !IsAdded(R))
            continue;
        if (row.Field == dfVisible && BInvisible->isChecked())
            continue;
        QString value;
        bool boolean = false;
        // Rows are button rows unless the switch below makes them Boolean, a selection or an
        // integer row.
        TRowStyle style = rsButton;
        switch (row.Field) {
        case dfCaption: value = CaptionOf(R); break;
        case dfLeft: value = QString::number(R->x()); break;
        case dfTop: value = QString::number(R->y()); break;
        case dfWidth: value = QString::number(R->width()); break;
        case dfHeight: value = QString::number(R->height()); break;
        // A window counts as visible. A control counts as visible when it would show with its
        // parent, so a control on a hidden tab page still reads "True".
        case dfVisible: boolean = true; value = R->isVisibleTo(R->parentWidget() ? R->parentWidget() : R) || R->isWindow() ? "True" : "False"; break;
        case dfColor: value = QString::number(ControlColor(R)); break;
        case dfParentColor:
            boolean = true;
            value = (qobject_cast<TPanel *>(R) ? static_cast<TPanel *>(R)->ParentColor()
                                               : R->property("ParentColor").toBool())
                        ? "True"
                        : "False";
            break;
        case dfAlign: value = AlignNames.value(static_cast<int>(AlignOf(R))); break;
        case dfColorSec: value = QString::number(R->property("MiddleColor").toInt()); break;
        case dfCaptionVisible: boolean = true; value = R->property("CaptionVisible").toBool() ? "True" : "False"; break;
        case dfCentered: boolean = true; value = R->property("Centered").toBool() ? "True" : "False"; break;
        case dfTranslateValue: value = R->font().bold() ? QStringLiteral("Yes") : QStringLiteral("No"); break;
        case dfKind: {
            const int k = R->property("Kind").toInt();
            // Nice buttons show the upper-case kind names and data-aware nice buttons show none;
            // others show the plain name of their "Kind" index, empty when the index is out of
            // range.
            const QStringList &names = kind == dkNiceButton ? ButtonKindNamesUpper() : ButtonKindNames();
            value = kind == dkDBNiceButton ? QString() : names.value(k);
            style = rsSelection;
            break;
        }
        case dfTipBulina:
            value = QString::number(R->property("TipBulina").toInt());
            style = rsInteger;
            break;
        case dfInvertDSState: boolean = true; value = R->property("InvertDSState").toBool() ? "True" : "False"; break;
        case dfDataSource: {
            TDataSource *source = DataSourceOf(R);
            value = source ? source->objectName() : QString();
            break;
        }
        case dfDataField: value = DataFieldOf(R); break;
        case dfLookupSource:
            if (auto *l = qobject_cast<TQuorDBLookup *>(R))
                value = l->LookupSource() ? l->LookupSource()->objectName() : QString();
            break;
        case dfLookupField:
            if (auto *l = qobject_cast<TQuorDBLookup *>(R))
                value = l->LookupField();
            break;
        case dfLookupDisplay:
            if (auto *l = qobject_cast<TQuorDBLookup *>(R))
                value = l->LookupDisplay();
            break;
        case dfItems: value = ItemsOf(R).join(u'@'); break;
        case dfValues:
            if (auto *g = qobject_cast<TQuorDBActiveRadioGroup *>(R))
                value = g->Values().join(u'@');
            break;
        default: break;
        }
        AddRow(name, value, boolean ? rsBoolean : style);
    }
    filling_ = false;
    // All earlier itemChanged connections are dropped first, so each fill leaves exactly one
    // handler and a Boolean change is applied once.
    disconnect(ObjectInspector, &QTableWidget::itemChanged, nullptr, nullptr);
    connect(ObjectInspector, &QTableWidget::itemChanged, this, [this](QTableWidgetItem *item) {
        if (filling_ || item->column() != 1 || !item->data(BooleanRole).toBool())
            return;
        const bool value = item->checkState() == Qt::Checked;
        // A check state equal to the stored text is ignored, so setting the state from code
        // applies nothing again.
        if (item->data(Qt::UserRole).toString() == (value ? "True" : "False"))
            return;
        item->setData(Qt::UserRole, value ? "True" : "False");
        ApplyBooleanRow(ObjectInspector->item(item->row(), 0)->text(), value);
    });
}

QStringList TFrmObjInspector::RowNames() const {
    QStringList names;
    for (int i = 0; i < ObjectInspector->rowCount(); ++i)
        names << ObjectInspector->item(i, 0)->text();
    return names;
}

QString TFrmObjInspector::RowValue(const QString &row) const {
    for (int i = 0; i < ObjectInspector->rowCount(); ++i) {
        if (ObjectInspector->item(i, 0)->text() != row)
            continue;
        QTableWidgetItem *item = ObjectInspector->item(i, 1);
        // Boolean rows answer their "True"/"False" text from UserRole, since the cell's own text
        // is empty. A row not shown answers an empty string.
        return item->data(BooleanRole).toBool() ? item->data(Qt::UserRole).toString() : item->text();
    }
    return QString();
}

// filling_ is set while writing, so a Boolean row's new check state is not taken as a user change.
void TFrmObjInspector::SetRowValue(const QString &row, const QString &value) {
    filling_ = true;
    for (int i = 0; i < ObjectInspector->rowCount(); ++i)
        if (ObjectInspector->item(i, 0)->text() == row) {
            QTableWidgetItem *item = ObjectInspector->item(i, 1);
            if (item->data(BooleanRole).toBool()) {
                item->setData(Qt::UserRole, value);
                item->setCheckState(value == QLatin1String("True") ? Qt::Checked : Qt::Unchecked);
            } else {
                item->setText(value);
            }
        }
    filling_ = false;
}

// Only the control the grid shows is followed; moves of other selected controls leave the rows as
// they are.
void TFrmObjInspector::SincronInspect(QWidget *C) {
    if (!C || C != CurrentControl)
        return;
    SetRowValue(QStringLiteral("Left"), QString::number(C->x()));
    SetRowValue(QStringLiteral("Top"), QString::number(C->y()));
    SetRowValue(QStringLiteral("Width"), QString::number(C->width()));
    SetRowValue(QStringLiteral("Height"), QString::number(C->height()));
}

// The parent of a control on a tab sheet is taken as the sheet's tab control. In multi mode every
// mark is cleared and the list emptied first, and with no parent other than the form, the form
// itself is selected.
void TFrmObjInspector::SelectParent() {
    if (!DesignForm || !CurrentControl || CurrentControl == DesignForm)
        return;
    QWidget *parent = CurrentControl->parentWidget();
    if (auto *sheet = qobject_cast<TQuorTabSheet *>(parent); sheet && sheet->PageControl())
        parent = sheet->PageControl();
    if (MultiSelect()) {
        for (const QPointer<QWidget> &w : SelectedList)
            if (w)
                SwitchSelected(false, w);
        SelectedList.clear();
    }
    DesignForm->SetObjSelected(parent && parent != DesignForm ? parent : static_cast<QWidget *>(DesignForm));
}

// Visible shows the control with no mark. Invisible while invisibles are shown keeps it visible
// with the "!" mark. Invisible otherwise hides it.
void TFrmObjInspector::ResolveInvisible(QWidget *C, bool visible) {
    const bool showInvisible = BInvisible->isChecked();
    C->setVisible(visible || showInvisible);
    SetInvisibleMark(C, !visible && showInvisible);
}

// On release the parent is selected first, so the current control is not left selected while it is
// hidden. Every row with Visible 0 is then resolved under the guard, filtered or not, and the grid
// is refilled to show or drop its Visible row.
void TFrmObjInspector::BInvisibleClick(bool down) {
    if (!down)
        SelectParent();
    if (!DesignForm || !DesignForm->ControlsTbl)
        return;
    TFDMemTable &controls = *DesignForm->ControlsTbl;
    const TEveryControlRow everyRow(controls);
    for (controls.Last(); !controls.Bof(); controls.Prior()) {
        if (controls.FieldByName(QStringLiteral("Visible"))->AsInteger() != 0)
            continue;
        if (auto *c = qobject_cast<QWidget *>(
                ControlFromHandle(controls.FieldByName(QStringLiteral("Control"))->AsInteger()));
            c && c != DesignForm)
            ResolveInvisible(c, false);
    }
    FillInspector();
}

// --- Selection mode --------------------------------------------------------------------------

void TFrmObjInspector::BSingleClick(bool multi) {
    // The global switch follows the mode at once, and so does the designer's selection behaviour.
    BMulti->setChecked(multi);
    BSingle->setChecked(!multi);
    ProgramSwitches().DesignerSingleSelection = !multi;
    if (!multi) {
        // Going to single mode, the first live selected control becomes current and every mark is
        // cleared. The current control, or the form when there is none, is then marked alone.
        // Going to multi mode, the current control seeds the list.
        QWidget *first = nullptr;
        for (const QPointer<QWidget> &w : SelectedList) {
            if (!w)
                continue;
            SwitchSelected(false, w);
            if (!first)
                first = w;
        }
        SelectedList.clear();
        if (first)
            CurrentControl = first;
        if (!CurrentControl)
            CurrentControl = DesignForm;
        if (CurrentControl && CurrentControl != DesignForm)
            SwitchSelected(true, CurrentControl);
    } else if (CurrentControl && CurrentControl != DesignForm && !SelectedList.contains(CurrentControl)) {
        SelectedList << CurrentControl;
    }
    FillInspector();
}

// --- Moving, sizing, aligning ----------------------------------------------------------------

void TFrmObjInspector::MoveByStep(int dx, int dy) {
    // A step that is not a positive whole number shows the error and moves nothing.
    const int step = Step();
    if (step == 0) {
        QuorMessageDlgCall(QStringLiteral("Pasul trebuie sa fie un numar intreg mai mare decat 0!"),
                           QStringLiteral("Interface design"), mtError, mbOK);
        return;
    }
    // The form itself never moves. Marks are switched off before and on after each move, so they
    // follow the control. Each press snaps with SteppedValue: a control at x=23 with step 10 moves
    // right to 30.
    for (QWidget *c : Targets()) {
        if (c == DesignForm)
            continue;
        SwitchSelected(false, c);
        if (dx)
            c->move(SteppedValue(c->x(), dx * step), c->y());
        if (dy)
            c->move(c->x(), SteppedValue(c->y(), dy * step));
        SwitchSelected(true, c);
    }
    SincronInspect(CurrentControl);
}

void TFrmObjInspector::SizeByStep(int dw, int dh) {
    // Unlike moving, sizing includes the form itself; its marks are not turned back on. Sizes
    // never go below 1 pixel.
    const int step = Step();
    if (step == 0) {
        QuorMessageDlgCall(QStringLiteral("Pasul trebuie sa fie un numar intreg mai mare decat 0!"),
                           QStringLiteral("Interface design"), mtError, mbOK);
        return;
    }
    for (QWidget *c : Targets()) {
        SwitchSelected(false, c);
        if (dw)
            c->resize(qMax(1, SteppedValue(c->width(), dw * step)), c->height());
        if (dh)
            c->resize(c->width(), qMax(1, SteppedValue(c->height(), dh * step)));
        if (c != DesignForm)
            SwitchSelected(true, c);
    }
    SincronInspect(CurrentControl);
}

// Acts only in multi mode. Spacing needs at least three controls and edge or centre alignment at
// least two.
void TFrmObjInspector::AlignClick(int tag) {
    if (!MultiSelect())
        return;
    QList<QWidget *> selected = Targets();
    if (tag == 4 || tag == 14) {
        if (selected.size() < 3)
            return;
        QList<QPair<int, int>> spans;
        for (QWidget *c : selected)
            spans << (tag == 4 ? qMakePair(c->x(), c->width()) : qMakePair(c->y(), c->height()));
        // Starts come back in selection order, and the control with the smallest start keeps its
        // place.
        const QList<int> starts = EqualSpacing(spans);
        // The one that keeps its place (the first with the smallest start) comes to the front.
        int leftmost = 0;
        for (int i = 1; i < spans.size(); ++i)
            if (spans[i].first < spans[leftmost].first)
                leftmost = i;
        for (int i = 0; i < selected.size(); ++i) {
            QWidget *c = selected[i];
            SwitchSelected(false, c);
            if (tag == 4)
                c->move(starts[i], c->y());
            else
                c->move(c->x(), starts[i]);
            if (i == leftmost)
                c->raise();
            SwitchSelected(true, c);
        }
        SincronInspect(CurrentControl);
        return;
    }
    if (selected.size() < 2)
        return;
    // The first selected control gives the line. For right edges, a first control at x=10 and 100
    // wide gives 110, so one 40 wide moves to x=70; for centres the line is 60 and it moves to
    // x=40.
    QWidget *first = selected.first();
    int line = 0;
    switch (tag) {
    case 1: line = first->x(); break;
    case 2: line = first->x() + first->width(); break;
    case 3: line = first->x() + first->width() / 2; break;
    case 11: line = first->y(); break;
    case 12: line = first->y() + first->height(); break;
    case 13: line = first->y() + first->height() / 2; break;
    default: return;
    }
    for (QWidget *c : selected) {
        SwitchSelected(false, c);
        switch (tag) {
        case 1: c->move(line, c->y()); break;
        case 2: c->move(line - c->width(), c->y()); break;
        case 3: c->move(line - c->width() / 2, c->y()); break;
        case 11: c->move(c->x(), line); break;
        case 12: c->move(c->x(), line - c->height()); break;
        case 13: c->move(c->x(), line - c->height() / 2); break;
        default: break;
        }
        SwitchSelected(true, c);
    }
    SincronInspect(CurrentControl);
}

// --- Keys ------------------------------------------------------------------------------------

bool TFrmObjInspector::HandleKey(QKeyEvent *event) {
    const int key = event->key();
    // Only Ctrl and Shift count, so Alt does not change a key's meaning, while Ctrl and Shift
    // together match neither branch.
    const Qt::KeyboardModifiers mods = event->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier);
    // F3 is consumed and does nothing.
    if (key == Qt::Key_F3)
        return true;
    const bool arrow = key == Qt::Key_Left || key == Qt::Key_Right || key == Qt::Key_Up || key == Qt::Key_Down;
    if (arrow && mods == Qt::ControlModifier) {
        MoveByStep(key == Qt::Key_Left ? -1 : key == Qt::Key_Right ? 1 : 0,
                   key == Qt::Key_Up ? -1 : key == Qt::Key_Down ? 1 : 0);
        return true;
    }
    if (arrow && mods == Qt::ShiftModifier) {
        SizeByStep(key == Qt::Key_Left ? -1 : key == Qt::Key_Right ? 1 : 0,
                   key == Qt::Key_Up ? -1 : key == Qt::Key_Down ? 1 : 0);
        return true;
    }
    if (key == Qt::Key_Escape) {
        SelectParent();
        return true;
    }
    if (key == Qt::Key_Delete) {
        // Delete removes a control only while neither the property grid nor the step box has
        // focus, and is consumed either way.
        if (!ObjectInspector->hasFocus() && !eWidth->hasFocus())
            DeleteCurrent();
        return true;
    }
    return false;
}

// Keys HandleKey does not consume go to the base form.
void TFrmObjInspector::keyPressEvent(QKeyEvent *event) {
    if (HandleKey(event))
        return;
    TQuorDBEditForm::keyPressEvent(event);
}

// Closing the inspector closes its designer too. The close is queued to run after this event
// returns, and it is skipped if the designer is gone by then.
void TFrmObjInspector::closeEvent(QCloseEvent *event) {
    TQuorDBEditForm::closeEvent(event);
    if (DesignForm && event->isAccepted())
        QMetaObject::invokeMethod(DesignForm, [d = QPointer<TDesignForm>(DesignForm)] {
            if (d)
                d->close();
        }, Qt::QueuedConnection);
}

// --- Adding and deleting ---------------------------------------------------------------------

void TFrmObjInspector::BaddClick() {
    // New controls are refused in multi-selection mode.
    if (!DesignForm)
        return;
    if (MultiSelect()) {
        TimedMessageDlg(QStringLiteral("Mod de lucru:##[ MultiSelect ]##Nu poti adauga controale noi !"),
                        QStringLiteral("Interface design"), mtError, 0, mbOK, mbOK);
        return;
    }
    struct TEntry {
        QString Name;
        int Kind;
    };
    QList<TEntry> entries = {{"Label", dkActiveLabel},       {"Panel", dkPaintedPanel},
                             {"Edit", dkDBActiveEdit},       {"RadioGroup", dkDBActiveRadioGroup},
                             {"CheckBox", dkDBActiveCheckBox}, {"ComboBox", dkDBActiveCombo},
                             {"Memo", dkDBActiveMemo},       {"Grid", dkDBGrid},
                             {"Tab", dkTabCtrl32},           {"Button", dkDBGlassButton},
                             {"LookupButton", dkDBLookup}};
    // The TabSheet entry is offered only while a tab control is current.
    auto *currentTabs = qobject_cast<TQuorTabCtrl32 *>(CurrentControl.data());
    if (currentTabs)
        entries.append({"TabSheet", dkTabSheet});
    TQuorListDlg list;
    list.SetCaption(QStringLiteral("New object"));
    list.SetVisibleItems(15);
    list.SetSorted(true);
    list.SetUseColors(true);
    for (const TEntry &entry : entries) {
        auto *item = new TQuorDBListDlgItem(entry.Name);
        item->FntStyle = fsBold;
        item->BkColor = clSilver;
        item->Cod = entry.Kind;
        list.Add(item);
    }
    const int chosen = list.Execute(Badd, 200, 0);
    const auto *picked = dynamic_cast<const TQuorDBListDlgItem *>(list.Items(chosen));
    if (chosen < 0 || !picked)
        return;
    const int kind = static_cast<int>(picked->Cod);
    // The new control goes into the current control, or into the form when there is none. With a
    // tab control current, any kind other than a sheet goes onto its active page.
    QWidget *R = CurrentControl ? CurrentControl.data() : static_cast<QWidget *>(DesignForm);
    if (currentTabs && currentTabs->ActivePage() && kind != dkTabSheet)
        R = currentTabs->ActivePage();
    TDesignTool tool(DesignForm, false, nullptr, nullptr, nullptr);
    // The tool calls back with each control it creates, and AddNewControl gives it the mouse, a
    // row and the selection.
    tool.DesignFrmAddNewControl = [this](QWidget *c) { AddNewControl(c); };
    if (kind == dkActiveLabel) {
        tool.NewLabel(R);
    } else if (kind == dkTabCtrl32) {
        // For a tab control the callback is dropped: its first sheet is made and given the mouse
        // before the tab control itself is registered and selected.
        tool.DesignFrmAddNewControl = nullptr;
        QWidget *tabs = tool.NewControl(kind, R);
        if (auto *t = qobject_cast<TQuorTabCtrl32 *>(tabs)) {
            DesignForm->AttachDesignMouse(tool.NewTQuorTabSheet(t));
            AddNewControl(t);
        }
    } else if (kind == dkTabSheet) {
        if (TQuorTabSheet *sheet = tool.NewTQuorTabSheet(currentTabs))
            DesignForm->AttachDesignMouse(sheet);
    } else {
        tool.NewControl(kind, R);
    }
}

// A row is appended only when no row has the control's name, so a name already listed is not added
// twice. New rows are marked Custom and Visible, with their parent's handle and name.
void TFrmObjInspector::AddNewControl(QWidget *control) {
    if (!DesignForm || !control)
        return;
    DesignForm->AttachDesignMouse(control);
    TFDMemTable &controls = *DesignForm->ControlsTbl;
    const TEveryControlRow everyRow(controls);
    if (!controls.Locate(QStringLiteral("ControlName"), TValue(control->objectName()), loCaseInsensitive)) {
        QWidget *parent = control->parentWidget();
        controls.Append();
        controls.FieldByName(QStringLiteral("Control"))->SetAsInteger(ControlHandle(control));
        controls.FieldByName(QStringLiteral("ControlName"))->SetAsString(control->objectName());
        controls.FieldByName(QStringLiteral("Custom"))->SetAsInteger(1);
        controls.FieldByName(QStringLiteral("Visible"))->SetAsInteger(1);
        controls.FieldByName(QStringLiteral("Parent"))->SetAsInteger(ControlHandle(parent));
        controls.FieldByName(QStringLiteral("ParentName"))->SetAsString(parent ? parent->objectName() : QString());
        controls.Post();
    }
    DesignForm->SetObjSelected(control);
}

void TFrmObjInspector::DeleteCurrent() {
    // The form itself is never deleted.
    if (!DesignForm || !CurrentControl || CurrentControl == DesignForm)
        return;
    QWidget *target = CurrentControl;
    // The form's own tab controls delete only their active page. An added tab control with pages
    // asks whether the whole control or only its active sheet goes, preselecting the sheet; a
    // cancel deletes nothing.
    if (auto *tabs = qobject_cast<TQuorTabCtrl32 *>(target)) {
        if (!IsAdded(tabs)) {
            target = tabs->ActivePage();
        } else if (tabs->PageCount() > 0) {
            TQuorListDlg list;
            list.SetCaption(QStringLiteral("Delete"));
            list.Add(QStringLiteral("Delete entire TAB"));
            list.Add(QStringLiteral("Only active TabSheet"));
            list.SetSelectedIndex(1);
            const int chosen = list.Execute(Badd, 200, 0);
            if (chosen < 0)
                return;
            if (chosen == 1)
                target = tabs->ActivePage();
        }
    }
    // Only controls added in the designer are deleted.
    if (!target || !IsAdded(target))
        return;
    const QString name = target->objectName();
    // A control with designed children only gets a warning; radio groups are exempt, as their
    // buttons are children. The children that are not added stay, and DropControl then keeps their
    // parent.
    if (!qobject_cast<TQuorCustomRadioGroup *>(target) && !ChildControls(target).isEmpty())
        QuorMessageDlgCall(u'[' + name + QStringLiteral("]##Not empty!"), QStringLiteral("Warning!"), mtWarning, mbOK);
    ClearControlFilters();
    // Tab sheets have no row, so they are not looked up; any other target without a row is left
    // alone.
    if (!qobject_cast<TQuorTabSheet *>(target) &&
        !DesignForm->ControlsTbl->Locate(QStringLiteral("ControlName"), TValue(name), loCaseInsensitive))
        return;
    if (QuorMessageDlgCall(u'[' + name + QStringLiteral("]##Delete control?"), QString(), mtConfirmation,
                           mbYes | mbNo, mbYes) != mrYes)
        return;
    QList<QPointer<QWidget>> doomed;
    if (MultiSelect()) {
        // Every selected control goes, added or not: only the target was checked.
        for (const QPointer<QWidget> &w : SelectedList)
            if (w)
                doomed << w;
        if (!doomed.contains(target))
            doomed << target;
    } else {
        doomed << target;
    }
    for (const QPointer<QWidget> &w : doomed)
        if (w)
            SwitchSelected(false, w);
    SelectedList.clear();
    // The selection moves to the parent before any widget is dropped, so that no deleted widget
    // stays current. Deleting a tab sheet selects its tab control.
    QWidget *parent = CurrentControl->parentWidget();
    if (auto *sheet = qobject_cast<TQuorTabSheet *>(parent); sheet && sheet->PageControl())
        parent = sheet->PageControl();
    if (qobject_cast<TQuorTabSheet *>(target))
        parent = CurrentControl;
    CurrentControl = nullptr;
    DesignForm->SetObjSelected(parent && parent != DesignForm ? parent : static_cast<QWidget *>(DesignForm));
    for (const QPointer<QWidget> &w : doomed)
        if (w)
            DropControl(w);
    RefreshControlList();
}

// Removes the control's row and deletes the widget, children first.
void TFrmObjInspector::DropControl(QWidget *W) {
    auto removeRow = [this](QWidget *c) {
        TFDMemTable &controls = *DesignForm->ControlsTbl;
        if (controls.Locate(QStringLiteral("ControlName"), TValue(c->objectName()), loCaseInsensitive)) {
            controls.Delete();
            return true;
        }
        return false;
    };
    // A radio group goes with its buttons, but only when it has a row.
    if (qobject_cast<TQuorCustomRadioGroup *>(W)) {
        if (removeRow(W))
            delete W;
        return;
    }
    // A tab control drops its added pages from the last one back, and stops at the first page that
    // is not added. The control itself is deleted only when no page is left and its row is found.
    if (auto *tabs = qobject_cast<TQuorTabCtrl32 *>(W)) {
        while (tabs->PageCount() > 0 && IsAdded(tabs->Pages(tabs->PageCount() - 1)))
            DropControl(tabs->Pages(tabs->PageCount() - 1));
        if (tabs->PageCount() == 0 && removeRow(tabs))
            delete tabs;
        return;
    }
    // Added children are dropped first. A child that is not added, or one that could not be
    // dropped, keeps this control alive.
    for (QWidget *child : ChildControls(W))
        if (IsAdded(child))
            DropControl(child);
    if (!ChildControls(W).isEmpty())
        return;
    if (auto *sheet = qobject_cast<TQuorTabSheet *>(W)) {
        // Tab sheets have no row.
        delete sheet;
        return;
    }
    if (removeRow(W))
        delete W;
}

// --- Editing the rows ------------------------------------------------------------------------

void TFrmObjInspector::SetGeometryValue(const QString &row, int value) {
    // Every target takes the same absolute value, so in multi mode the row sets one common left,
    // top, width or height.
    for (QWidget *c : Targets()) {
        SwitchSelected(false, c);
        if (row == QLatin1String("Left"))
            c->move(value, c->y());
        else if (row == QLatin1String("Top"))
            c->move(c->x(), value);
        else if (row == QLatin1String("Width"))
            c->resize(value, c->height());
        else
            c->resize(c->width(), value);
        if (c != DesignForm)
            SwitchSelected(true, c);
    }
    SetRowValue(row, QString::number(value));
}

void TFrmObjInspector::ApplyBooleanRow(const QString &row, bool value) {
    // Row names outside the first four fall to InvertDSState, the only other Boolean row.
    const int field = row == QLatin1String("Visible")          ? dfVisible
                      : row == QLatin1String("ParentColor")    ? dfParentColor
                      : row == QLatin1String("CaptionVisible") ? dfCaptionVisible
                      : row == QLatin1String("Centered")       ? dfCentered
                                                               : dfInvertDSState;
    for (QWidget *c : Targets()) {
        // The sign carries the value: +field for true, -field for false. The callback reads it
        // back from HelpContext.
        c->setProperty("HelpContext", value ? field : -field);
        if (OnBooleanSelector)
            OnBooleanSelector(c);
    }
    SetRowValue(row, value ? QStringLiteral("True") : QStringLiteral("False"));
    // A Visible change refreshes the list's cursor, since the row's Visible value was changed
    // through the callback.
    if (field == dfVisible)
        RefreshControlList();
}

void TFrmObjInspector::EditRow(const QString &row) {
    QWidget *R = Reference();
    if (!R)
        return;
    const QList<QWidget *> targets = Targets();
    if (row == QLatin1String("IsBold")) {
        // The row toggles: "Yes" turns bold off and anything else turns it on.
        const bool bold = RowValue(row) != QLatin1String("Yes");
        for (QWidget *c : targets) {
            // Only kinds whose design carries the flag (plain and nice buttons act too, so that
            // the row they show is never without effect).
            if (c == DesignForm || !KindHasField(ComponentTag(c), dfTranslateValue))
                continue;
            QFont font = c->font();
            font.setBold(bold);
            c->setFont(font);
        }
        SetRowValue(row, bold ? QStringLiteral("Yes") : QStringLiteral("No"));
    } else if (row == QLatin1String("Visible")) {
        // The button of the Visible row only moves the selection to the parent; its check box does
        // the toggling.
        SelectParent();
    } else if (row == QLatin1String("Caption")) {
        QString text = RowValue(row);
        if (MessageInputText(QStringLiteral("Caption"), QStringLiteral("Caption"), text, false, false)) {
            for (QWidget *c : targets)
                SetCaptionOf(c, text);
            SetRowValue(row, text);
        }
    } else if (row == QLatin1String("Left") || row == QLatin1String("Top") || row == QLatin1String("Width") ||
               row == QLatin1String("Height")) {
        int value = RowValue(row).toInt();
        // Geometry is typed in from 0 to 10000 and set the same on every target.
        if (MessageInputInteger(row, row, value, 0, 10000))
            SetGeometryValue(row, value);
    } else if (row == QLatin1String("Align")) {
        // A name not in the list gives -1, and std::max turns it into 0, "None".
        int chosen = std::max(0, static_cast<int>(AlignNames.indexOf(RowValue(row))));
        // Only the current control takes the alignment, not the multi-selection. After the align
        // callback, the move callback runs on the same control.
        if (ExecuteInputAlign(BRiveda->isVisible() ? BRiveda : nullptr, chosen) && CurrentControl) {
            SetRowValue(row, AlignNames.value(chosen));
            CurrentControl->setProperty("HelpContext", chosen);
            if (OnAlignSelector)
                OnAlignSelector(CurrentControl);
            if (OnMoveSelector)
                OnMoveSelector(CurrentControl);
        }
    } else if (row == QLatin1String("Color") || row == QLatin1String("MiddleColor")) {
        const auto old = static_cast<TColor>(RowValue(row).toInt());
        const TColor colour = SelectControlColor(old, QStringLiteral("Alege culoare din paleta cu dublu click de mouse:"));
        SetRowValue(row, QString::number(colour));
        for (QWidget *c : targets) {
            c->setProperty("HelpContext", static_cast<int>(colour));
            if (OnColorSelector)
                OnColorSelector(c);
        }
        // A chosen colour turns ParentColor off in the grid, as the control now has its own
        // colour.
        SetRowValue(QStringLiteral("ParentColor"), QStringLiteral("False"));
    } else if (row == QLatin1String("Items") || row == QLatin1String("Values")) {
        // The lines travel joined with "@", as the design record keeps them.
        TField *buffer = BufferTbl->FieldByName(QStringLiteral("Buf"));
        // A pending edit is cancelled, so the buffer is loaded fresh from the row and not from an
        // earlier memo that was left open.
        if (BufferTbl->State() != TDataSetState::dsBrowse)
            BufferTbl->Cancel();
        BufferTbl->Edit();
        buffer->SetAsString(QString(RowValue(row)).replace(u'@', u'\n'));
        BufferTbl->Post();
        // A result of 0 means the memo was cancelled, and nothing changes.
        if (ExecuteEditMemo(BRiveda->isVisible() ? BRiveda : nullptr, font(), buffer, false, row, true) == 0)
            return;
        BufferTbl->Post();
        QString text = buffer->AsString();
        // CRLF becomes LF, trailing empty lines go, and lines are joined with "@". "a\nb\n\n"
        // becomes "a@b", so two items; an empty text gives no items.
        text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        while (text.endsWith(u'\n'))
            text.chop(1);
        text.replace(u'\n', u'@');
        const QStringList lines = text.isEmpty() ? QStringList() : text.split(u'@');
        for (QWidget *c : targets) {
            if (row == QLatin1String("Items")) {
                if (auto *g = qobject_cast<TQuorDBActiveRadioGroup *>(c)) {
                    g->SetItems(lines);
                    // A data-aware group without values gets 1 to n: three items give "1@2@3", and
                    // the Values row shows them when the group is the reference.
                    if (g->Values().isEmpty()) {
                        QStringList values;
                        for (int i = 1; i <= lines.size(); ++i)
                            values << QString::number(i);
                        g->SetValues(values);
                        if (c == R)
                            SetRowValue(QStringLiteral("Values"), values.join(u'@'));
                    }
                } else if (auto *r = qobject_cast<TQuorCustomRadioGroup *>(c)) {
                    r->SetItems(lines);
                } else if (auto *dc = qobject_cast<TQuorDBActiveCombo *>(c)) {
                    dc->SetItems(lines);
                } else if (auto *combo = qobject_cast<QComboBox *>(c)) {
                    combo->clear();
                    combo->addItems(lines);
                }
                // A radio group's buttons are disabled after each change of items, which keeps the
                // mirror's buttons from being clicked.
                if (qobject_cast<TQuorCustomRadioGroup *>(c))
                    for (QObject *child : c->children())
                        if (auto *w = qobject_cast<QAbstractButton *>(child))
                            w->setEnabled(false);
            } else if (auto *g = qobject_cast<TQuorDBActiveRadioGroup *>(c)) {
                g->SetValues(lines);
            }
        }
        SetRowValue(row, text);
    } else if (row == QLatin1String("DataSource") && DesignForm) {
        TDataSource *source = DesignForm->SetDatasource(
            RowValue(row), BRiveda->isVisible() ? BRiveda : static_cast<QWidget *>(ObjectInspector));
        if (!source)
            return;
        for (QWidget *c : targets) {
            // The field is cleared before the new source is set, so an old field is never left
            // bound to a source that may lack it.
            SetDataFieldOf(c, QString());
            SetDataSourceOf(c, source);
        }
        SetRowValue(row, source->objectName());
        SetRowValue(QStringLiteral("DataField"), QString());
    } else if (row == QLatin1String("DataField") && DesignForm) {
        const QString field = DesignForm->SetField(RowValue(QStringLiteral("DataSource")), RowValue(row),
                                                   BRiveda->isVisible() ? BRiveda : static_cast<QWidget *>(ObjectInspector));
        QString result = field;
        const int kind = ComponentTag(R);
        // Lookup buttons, data-aware check boxes and combos need a numeric field: any other type
        // is refused with a message and the field left empty.
        if (kind == dkDBLookup || kind == dkDBActiveCheckBox || kind == dkDBActiveCombo)
            result = NumericFieldOrEmpty(DataSourceOf(R), field);
        for (QWidget *c : targets)
            SetDataFieldOf(c, result);
        SetRowValue(row, result);
    } else if (row.startsWith(QLatin1String("Lookup")) && DesignForm) {
        EditLookupRow(row, targets);
    }
}

// Works on the lookup buttons among the targets; other selected kinds are not changed.
void TFrmObjInspector::EditLookupRow(const QString &row, const QList<QWidget *> &targets) {
    QWidget *anchor = BRiveda->isVisible() ? BRiveda : static_cast<QWidget *>(ObjectInspector);
    QList<TQuorDBLookup *> lookups;
    for (QWidget *c : targets)
        if (auto *l = qobject_cast<TQuorDBLookup *>(c))
            lookups << l;
    if (row == QLatin1String("LookupSource")) {
        // The Tag is reset so that a cancelled pick leaves no number behind.
        BRiveda->setProperty("Tag", 0);
        QObject *connection = DesignForm->SetLookupSource(RowValue(row), BRiveda);
        if (!connection)
            return;
        SetRowValue(row, connection->objectName());
        QString field, display;
        const int number = BRiveda->property("Tag").toInt();
        // Numbers 1 to 15 are standard lookups, which give both their code field and their
        // display. Numbers of 1000 or more are documents, which get "Cod" followed by their master
        // table, found by the number in the first field of the document definitions; their display
        // stays empty.
        if (number >= 1 && number <= 15) {
            field = StandardLookups()[static_cast<std::size_t>(number - 1)].CodeField;
            display = StandardLookups()[static_cast<std::size_t>(number - 1)].Display;
        } else if (number >= 1000 && DesignHooks().DocumentDefs) {
            // The document's code field is "Cod" + its master table.
            if (TDataSet *defs = DesignHooks().DocumentDefs(); defs && defs->FieldCount() > 0 &&
                                                              defs->FindField(QStringLiteral("TBLMASTER"))) {
                if (!defs->Active())
                    defs->Open();
                if (defs->Locate(defs->Fields(0)->FieldName(), TValue(static_cast<long long>(number))))
                    field = QStringLiteral("Cod") + defs->FieldByName(QStringLiteral("TBLMASTER"))->AsString();
            }
        }
        SetRowValue(QStringLiteral("LookupField"), field);
        SetRowValue(QStringLiteral("LookupDisplay"), display);
        auto *source = qobject_cast<TDataSource *>(connection);
        for (TQuorDBLookup *l : lookups) {
            // Field and display are emptied before the new source is set, so the old ones are
            // never applied to it, then set to the new values.
            l->SetLookupField(QString());
            l->SetLookupDisplay(QString());
            l->SetLookupSource(source);
            l->SetLookupField(field);
            l->SetLookupDisplay(display);
        }
    } else if (row == QLatin1String("LookupField")) {
        QString field = DesignForm->SetLookupField(RowValue(QStringLiteral("LookupSource")), RowValue(row), anchor);
        // A cancel answers the current value, as does choosing the same field, and nothing is
        // written.
        if (field == RowValue(row))
            return;
        // The numeric check uses the first lookup's source for every target.
        if (!lookups.isEmpty())
            field = NumericFieldOrEmpty(lookups.first()->LookupSource(), field);
        for (TQuorDBLookup *l : lookups)
            l->SetLookupField(field);
        SetRowValue(row, field);
    } else if (row == QLatin1String("LookupDisplay")) {
        const QString display =
            DesignForm->SetLookupField(RowValue(QStringLiteral("LookupSource")), RowValue(row), anchor);
        for (TQuorDBLookup *l : lookups)
            l->SetLookupDisplay(display);
        SetRowValue(row, display);
    }
}

// Acts only on a mouse release over a button row's value cell, within its first RowButtonWidth
// pixels, and only when no fill is running.
bool TFrmObjInspector::eventFilter(QObject *watched, QEvent *event) {
    if (watched != ObjectInspector->viewport() || event->type() != QEvent::MouseButtonRelease || filling_)
        return TQuorDBEditForm::eventFilter(watched, event);
    auto *mouse = static_cast<QMouseEvent *>(event);
    const QModelIndex index = ObjectInspector->indexAt(mouse->position().toPoint());
    if (!index.isValid() || index.column() != 1 || !index.data(ButtonRole).toBool())
        return TQuorDBEditForm::eventFilter(watched, event);
    const QRect cell = ObjectInspector->visualRect(index);
    // Only the small button at the left of the value acts.
    if (mouse->position().toPoint().x() - cell.left() >= RowButtonWidth)
        return TQuorDBEditForm::eventFilter(watched, event);
    const QString row = ObjectInspector->item(index.row(), 0)->text();
    // The anchor of the dialogs and lists sits just below the cell while the row is handled.
    QWidget *host = BRiveda->parentWidget();
    const QPoint below = ObjectInspector->viewport()->mapTo(host, cell.bottomLeft() + QPoint(0, 1));
    BRiveda->setGeometry(below.x(), below.y(), RowButtonWidth, 16);
    BRiveda->show();
    BRiveda->raise();
    // An exception from a row edit is shown as an error instead of leaving the event. BRiveda is
    // hidden again, and the release is consumed whatever happened.
    try {
        EditRow(row);
    } catch (const std::exception &error) {
        QuorMessageDlgCall(QString::fromUtf8(error.what()), QString(), mtError, mbOK);
    }
    BRiveda->hide();
    return true;
}

// --- Save and close --------------------------------------------------------------------------

void TFrmObjInspector::BSaveClick() {
    // Salvat records that a save happened; BCloseClick hands it on to the designer as Modificat.
    if (!DesignForm)
        return;
    Salvat = true;
    // A pending action edit is posted, so the save captures the memos' last text.
    if (TFDMemTable *actions = Actions(); actions && actions->State() != TDataSetState::dsBrowse)
        actions->Post();
    const bool invisibleShown = BInvisible->isChecked();
    // Invisible controls are hidden again for the capture, so they are saved as hidden and not as
    // shown with a mark, then shown again afterwards.
    if (invisibleShown)
        BInvisible->setChecked(false);
    DesignForm->BSaveClick();
    if (invisibleShown)
        BInvisible->setChecked(true);
}

void TFrmObjInspector::BCloseClick() {
    if (!DesignForm)
        return;
    // The designer reports whether the design was saved through Modificat, and a reload message is
    // shown only after a save.
    DesignForm->Modificat = Salvat;
    if (Salvat)
        MesajReload();
    // The mirror's data-aware texts are emptied; each lets go of its link first, so that an
    // emptied text never reaches the live record.
    try {
        // Each data-aware edit and memo is unlinked from its data source before it is emptied.
        for (TQuorDBActiveEdit *edit : DesignForm->findChildren<TQuorDBActiveEdit *>()) {
            edit->SetDataSource(nullptr);
            edit->clear();
        }
        for (TQuorDBActiveMemo *memo : DesignForm->findChildren<TQuorDBActiveMemo *>()) {
            memo->SetDataSource(nullptr);
            memo->clear();
        }
    } catch (...) {
        // Any failure while emptying only beeps, and the designer is closed anyway.
        QApplication::beep();
    }
    DesignForm->close();
}

// --- Associated actions ----------------------------------------------------------------------

TFDMemTable *TFrmObjInspector::Actions() const {
    // Null when there is no designer, no actions table or the table is closed; every action method
    // then does nothing.
    if (!DesignForm || !DesignForm->DesignTblACT || !DesignForm->DesignTblACT->Active())
        return nullptr;
    return DesignForm->DesignTblACT.get();
}

// Refills the grid and keeps the action whose record the table cursor is on current.
void TFrmObjInspector::FillActions() {
    TFDMemTable *table = Actions();
    FillActionsKeeping(table && !table->IsEmpty() ? table->FieldByName(QLatin1String(ActionName))->AsString()
                                                  : QString());
}

// A pending edit is posted, then one grid row is built per record in table order, so grid row r
// stands for record r+1. A document number of 0 shows blank.
void TFrmObjInspector::FillActionsKeeping(const QString &name) {
    actionsFilling_ = true;
    GAct->setRowCount(0);
    TFDMemTable *table = Actions();
    int current = -1;
    if (table) {
        if (table->State() != TDataSetState::dsBrowse)
            table->Post();
        for (table->First(); !table->Eof(); table->Next()) {
            const int row = GAct->rowCount();
            const QString action = table->FieldByName(QLatin1String(ActionName))->AsString();
            const int document = table->FieldByName(QLatin1String(ActionDocument))->AsInteger();
            GAct->insertRow(row);
            GAct->setItem(row, 0, new QTableWidgetItem(QString::number(row + 1)));
            GAct->setItem(row, 1, new QTableWidgetItem(action));
            GAct->setItem(row, 2, new QTableWidgetItem(document ? QString::number(document) : QString()));
            GAct->item(row, 1)->setData(ButtonRole, true);
            GAct->item(row, 2)->setData(ButtonRole, true);
            const QColor colour = action == Validare ? QColor(Qt::red) : action == Notificare ? QColor(0, 128, 0) : QColor();
            if (colour.isValid())
                for (int c = 0; c < 3; ++c)
                    GAct->item(row, c)->setForeground(colour);
            // The first row with the given name becomes current; with no match, the first row
            // does.
            if (current < 0 && action == name)
                current = row;
        }
    }
    if (current < 0 && GAct->rowCount() > 0)
        current = 0;
    if (current >= 0)
        GAct->setCurrentCell(current, 1);
    actionsFilling_ = false;
    // Called once at the end, outside the guard, so the memos load the chosen row.
    ActionRecordChanged();
}

void TFrmObjInspector::ActionRecordChanged() {
    TFDMemTable *table = Actions();
    const int row = GAct->currentRow();
    actionsFilling_ = true;
    // With no table, no records or no current row, the memos are emptied and the message panel
    // hidden.
    if (!table || table->IsEmpty() || row < 0) {
        PMesaj->hide();
        LSQL->clear();
        MemoSQL->clear();
        MemoMesaj->clear();
        actionsFilling_ = false;
        return;
    }
    if (table->State() != TDataSetState::dsBrowse)
        table->Post();
    // Grid row r is record r+1, as the grid is built in table order.
    table->SetRecNo(row + 1);
    const QString action = table->FieldByName(QLatin1String(ActionName))->AsString();
    // Only the two fixed actions show the message panel and the SQL hint; any other action is an
    // import mapping of source to destination fields.
    if (action == Validare || action == Notificare) {
        PMesaj->show();
        LMesaj->setText(action == Validare ? QStringLiteral("Mesaj validare pentru OK=0")
                                           : QStringLiteral("Mesaj atentionare pentru OK=0"));
        LSQL->setText(QStringLiteral("SQL (Camp1: OK = 0/1; Camp2: Item = Descriere)"));
    } else {
        PMesaj->hide();
        LSQL->setText(QStringLiteral("Corespondenta import CampSursa=CampDestinatie"));
    }
    MemoSQL->setPlainText(table->FieldByName(QStringLiteral("SQL"))->AsString());
    MemoMesaj->setPlainText(table->FieldByName(QStringLiteral("Mesaj"))->AsString());
    actionsFilling_ = false;
}

// Moves to the row's record, posting any edit pending on another record first, and leaves this
// record in edit state. The next move, refill or save posts it.
void TFrmObjInspector::WriteActionText(const char *field, const QString &text) {
    TFDMemTable *table = Actions();
    const int row = GAct->currentRow();
    if (!table || table->IsEmpty() || row < 0)
        return;
    if (table->RecNo() != row + 1) {
        if (table->State() != TDataSetState::dsBrowse)
            table->Post();
        table->SetRecNo(row + 1);
    }
    if (table->State() == TDataSetState::dsBrowse)
        table->Edit();
    table->FieldByName(QLatin1String(field))->SetAsString(text);
}

// The choices are the two fixed actions and the names of the glass buttons added in the designer.
// The list opens under the cell with the current name preselected.
void TFrmObjInspector::EditActionName() {
    TFDMemTable *table = Actions();
    const int row = GAct->currentRow();
    if (!table || table->IsEmpty() || row < 0)
        return;
    TQuorListDlg list;
    list.SetCaption(QStringLiteral("ACTIONS"));
    list.SetVisibleItems(10);
    list.SetSorted(true);
    auto add = [&list](const QString &name, TColor colour) {
        auto *item = new TQuorListDlgItem(name);
        item->FntColor = colour;
        list.Add(item);
    };
    add(Validare, clRed);
    add(Notificare, clGreen);
    for (QWidget *w : DesignForm->findChildren<QWidget *>())
        if (ComponentTag(w) == dkDBGlassButton && IsAdded(w))
            add(w->objectName(), clBlack);
    list.SetUseColors(true);
    const QString old = table->FieldByName(QLatin1String(ActionName))->AsString();
    for (int i = 0; i < list.Count(); ++i)
        if (list.Items(i)->Display == old)
            list.SetSelectedIndex(i);
    const QRect cell = GAct->visualItemRect(GAct->item(row, 1));
    const QPoint under = GAct->viewport()->mapToGlobal(cell.bottomLeft());
    const int chosen = list.ExecutePoint(under);
    if (chosen < 0 || !list.Items(chosen))
        return;
    const QString name = list.Items(chosen)->Display;
    table->SetRecNo(row + 1);
    table->Edit();
    table->FieldByName(QLatin1String(ActionName))->SetAsString(name);
    // A fixed action takes no document, so its number is cleared.
    if (name == Validare || name == Notificare)
        table->FieldByName(QLatin1String(ActionDocument))->Clear();
    table->Post();
    FillActionsKeeping(name);
}

// Entry 0, "... nedefinit", clears the document. The others show "number=name" from the company's
// action documents, and a failing query is reported and aborts the edit.
void TFrmObjInspector::EditActionDocument() {
    TFDMemTable *table = Actions();
    const int row = GAct->currentRow();
    if (!table || table->IsEmpty() || row < 0)
        return;
    table->SetRecNo(row + 1);
    const int old = table->FieldByName(QLatin1String(ActionDocument))->AsInteger();
    TQuorListDlg list;
    list.SetCaption(QStringLiteral("DOCUMENTS"));
    list.SetSorted(true);
    auto add = [&list](const QString &display, qint64 number) {
        auto *item = new TQuorDBListDlgItem(display);
        item->Cod = number;
        list.Add(item);
    };
    add(QStringLiteral("... nedefinit"), 0);
    TQuorSQLConnection *connection = CurrentConnection();
    if (connection && connection->Connected()) {
        try {
            const TTableData documents = CompanyActionDocuments(*connection, GetFirmaCurenta(connection));
            for (const TRow &r : documents.rows)
                if (r.size() >= 2 && !r[0].IsNull())
                    add(ValueToString(r[0]) + u'=' + (r[1].IsNull() ? QString() : ValueToString(r[1])),
                        ValueToString(r[0]).toLongLong());
        } catch (const std::exception &error) {
            QuorMessageDlgCall(QString::fromUtf8(error.what()), QString(), mtError, mbOK);
            return;
        }
    }
    for (int i = 0; i < list.Count(); ++i)
        if (static_cast<const TQuorDBListDlgItem *>(list.Items(i))->Cod == old)
            list.SetSelectedIndex(i);
    const QRect cell = GAct->visualItemRect(GAct->item(row, 2));
    const int chosen = list.ExecutePoint(GAct->viewport()->mapToGlobal(cell.bottomLeft()));
    if (chosen < 0 || !list.Items(chosen))
        return;
    const qint64 number = static_cast<const TQuorDBListDlgItem *>(list.Items(chosen))->Cod;
    const QString name = table->FieldByName(QLatin1String(ActionName))->AsString();
    table->Edit();
    // A chosen 0 clears the field instead of storing 0, so the grid shows it blank.
    if (number == 0)
        table->FieldByName(QLatin1String(ActionDocument))->Clear();
    else
        table->FieldByName(QLatin1String(ActionDocument))->SetAsInteger(static_cast<int>(number));
    table->Post();
    FillActionsKeeping(name);
}

// When the current record, or the first when no row is current, has no name yet, it is named
// instead of adding another record.
void TFrmObjInspector::AddAction() {
    TFDMemTable *table = Actions();
    if (!table)
        return;
    if (table->State() != TDataSetState::dsBrowse)
        table->Post();
    const int row = GAct->currentRow();
    if (!table->IsEmpty()) {
        // A row still without a name is named first.
        table->SetRecNo(std::max(0, row) + 1);
        if (table->FieldByName(QLatin1String(ActionName))->AsString().isEmpty()) {
            EditActionName();
            return;
        }
    }
    table->Append();
    table->Post();
    // A refill with an empty name makes the first unnamed row current, the new one when every
    // other row is named, and EditActionName then names it.
    FillActionsKeeping(QString());
    EditActionName();
}

// Deletes the current row's record. The refill then keeps current whichever record the table
// cursor lands on.
void TFrmObjInspector::DeleteAction() {
    TFDMemTable *table = Actions();
    if (!table)
        return;
    if (table->State() != TDataSetState::dsBrowse)
        table->Post();
    const int row = GAct->currentRow();
    if (table->IsEmpty() || row < 0)
        return;
    table->SetRecNo(row + 1);
    table->Delete();
    FillActions();
}
