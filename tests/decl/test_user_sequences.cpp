// Seeded random sessions of what a user does to a filing's tables: e-Factura's VAT totals, their
// subtotals in a drill-down and an invoice line's item in a reference drill-down. "+", typing
// with and without leaving the cell, a value that is no number, the filter row applied and
// cleared, the column chooser, the drill-downs opened, added to and closed, "Alege
// inregistrare", "-", "Salveaza" and the exit answered either way all go through the windows'
// own buttons, keys and mouse. After every step the tables (unfiltered, with what the grid's
// editor holds) are held against a plain model of the rows the user meant (a total's counter
// moving with the subtotals added and deleted), the tables' modified marks and the save
// questions against what the user changed, and the table files, once saved, against the model.
//
// A failure names the seed and the numbered steps so far. QRDECL_SEQUENCE_SEED=<seed> runs that
// seed alone, QRDECL_SEQUENCE_STEPS=<count> sets how many steps a seed runs.

#include "controls/dialogs/pick_list.h"
#include "controls/modal_answer.h"
#include "data/database_errors.h"
#include "decl/filing_window_test.h"
#include "grids/grid_layout.h"
#include "grids/string_grid.h"
#include "platform/data/memtable.h"
#include "platform/data/value_convert.h"
#include "platform/ui/application.h"
#include "platform/ui/seams.h"
#include "platform/widgets/inplace_edit.h"
#include "search/sel_col.h"
#include "support/patience.h"

#include <QListWidget>
#include <QPushButton>
#include <QMenu>
#include <QRegularExpression>

#include <map>
#include <random>
#include <set>

namespace {

// ---------------------------------------------------------------- faults left out for now

// Each entry leaves out the step (or check) that trips on a fault not yet mended, so that the
// sequences look for other faults meanwhile. Remove an entry once its fault is mended.
enum class TKnown {
    // -- faults whose mends are under way
    // "+" on a new row nobody typed into stores that row, blank, before it begins the next
    // one (the main window's and the drill-down's). Left out: "+" while on such a row.
    AddOnANewRow,
    // "-" on a new row nobody typed into stores it before deleting it: the tables end marked
    // modified, the master's too, with nothing changed. Left out: "-" while on such a row.
    DeleteOnANewRow,
    // A new total whose drill-down began a subtotal and dropped it untouched stays modified:
    // "Salveaza" and the exit store it blank. Left out: the subtotals of a total nobody typed
    // into.
    DrillDownOnANewRow,
    // After "+" the keyboard stays on the button (the main window's and the drill-down's): what
    // is typed at once reaches no cell. Left out: typing right after "+".
    TypeRightAfterAdd,
    // After "Alege inregistrare" the end of the click puts back the buttons its handler set:
    // "+" stays enabled and "-" grey although an item is shown. Left out: the buttons' check
    // and "+" and "-" once an item was chosen in the window.
    ButtonsAfterAChoice,
    // A filter applied while a row of the drill-down is being typed (a cell or a new row still
    // in the editor, the keys in the filter row after Up) throws the typing away. Left out: the
    // filter while a row is in edit.
    FilterWhileTyping,
    // The column chooser hiding or showing a column left of a filtered one slides the filter
    // texts onto the next column. Left out: the chooser while a filter is set.
    FilterCellsAfterChooser,
    // A value that is no number, refused when its cell is left, is replaced in the cell by the
    // value stored before, on every road that leaves the cell (Tab, Down, a click, "+",
    // "Salveaza", the drill-down's close, the exit). Taken as it is: the cell then shows the
    // stored value, and the user types the number over it.
    RefusedTextReplaced,
};
const std::set<TKnown> kKnownFaults = {};
bool Known(TKnown fault) { return kKnownFaults.count(fault) > 0; }

// ---------------------------------------------------------------- the tables and their cells

const QString Totals = QStringLiteral("EF_TAXTOTAL");
const QString Subtotals = QStringLiteral("EF_TAXSUBTOTAL");
const QString Lines = QStringLiteral("EF_INVOICELINE");
const QString Items = QStringLiteral("EF_ITEM");
const QStringList kTables{Totals, Subtotals, Lines, Items};
const QString Counter = QStringLiteral("DETEF_TAXSUBTOTAL");
const QString MasterLink = QStringLiteral("CODEF_MASTER");
const QString ItemLink = QStringLiteral("CODEF_ITEM");

// The cells a user types into: a currency code or an amount.
struct TCell {
    QString table;
    QString field;
    bool number;
};
const TCell kCells[] = {
    {Totals, QStringLiteral("A_CURRENCYID_TAXAMOUNT"), false},
    {Totals, QStringLiteral("0_TAXAMOUNT"), true},
    {Subtotals, QStringLiteral("A_CURRENCYID_TAXABLEAMOUNT"), false},
    {Subtotals, QStringLiteral("0_TAXABLEAMOUNT"), true},
    {Subtotals, QStringLiteral("A_CURRENCYID_TAXAMOUNT"), false},
    {Subtotals, QStringLiteral("0_TAXAMOUNT"), true},
    {Items, QStringLiteral("NAME"), false},
};
const QStringList kCodes{QStringLiteral("RON"), QStringLiteral("EUR"), QStringLiteral("USD")};
// Characters of a number that make none (an expression such as "4-2" is worked out instead).
const QStringList kNotNumbers{QStringLiteral("1,2,3"), QStringLiteral("7,,5"), QStringLiteral("3,1,4")};

const TCell *CellOf(const QString &table, const QString &field) {
    for (const TCell &cell : kCells)
        if (cell.table == table && cell.field == field)
            return &cell;
    return nullptr;
}

QString Number(double value) { return QString::number(value, 'g', 15); }

// A number as typed or shown in a cell: the run's decimal separator, thousands grouped or not;
// what reads as no number stays the text it is.
QString TextValue(const QString &text, bool number) {
    if (!number || text.isEmpty())
        return text;
    QString plain = text;
    plain.remove(FormatSettings().ThousandSeparator);
    plain.replace(FormatSettings().DecimalSeparator, u'.');
    bool ok = false;
    const double value = plain.toDouble(&ok);
    return ok ? Number(value) : text;
}

// A stored value as the model holds it: numbers as numbers, text as it is, none as "". A
// counter with no value counts none.
QString StoredValue(const TValue &value, const TField &field) {
    const bool counter = field.FieldName().startsWith(QLatin1String("DET"));
    if (value.IsNull())
        return counter ? QStringLiteral("0") : QString();
    const TValueKind kind = ValueKindOf(field.DataType());
    TValue converted;
    if (kind == TValueKind::Integer || kind == TValueKind::Float || kind == TValueKind::Bcd) {
        if (TryConvertValue(value, TFieldType::ftFloat, converted) && converted.Is<double>())
            return Number(converted.Get<double>());
    } else if (TryConvertValue(value, TFieldType::ftString, converted) && converted.Is<QString>()) {
        return converted.Get<QString>();
    }
    return QStringLiteral("<?>");
}

using TRow = std::map<QString, QString>;  // field -> value
using TRows = std::map<long long, TRow>;  // by key

TRow RowOf(const TDataSet &set) {
    TRow row;
    for (int i = 0; i < set.FieldCount(); ++i)
        row[set.Fields(i)->FieldName()] = StoredValue(set.Fields(i)->Value(), *set.Fields(i));
    return row;
}

long long KeyOf(const TDataSet &set) { return set.Fields(0)->IsNull() ? 0 : set.Fields(0)->AsLargeInt(); }

// Every row a table holds, read through a cursor of its own: the table's cursor, filter and edit
// stay as they are. A row being edited or added is taken from the table's record as it stands.
TRows HeldRows(TFDMemTable &table) {
    TRows rows;
    TFDMemTable reader;
    reader.CloneCursor(&table, true, false);
    for (reader.First(); !reader.Eof(); reader.Next())
        rows[KeyOf(reader)] = RowOf(reader);
    if (table.State() == TDataSetState::dsEdit || table.State() == TDataSetState::dsInsert)
        rows[KeyOf(table)] = RowOf(table);
    return rows;
}

TRows FileRows(const QString &file) {
    TRows rows;
    TFDMemTable table;
    table.LoadFromFile(file);
    for (table.First(); !table.Eof(); table.Next())
        rows[KeyOf(table)] = RowOf(table);
    return rows;
}

QString Show(const TRow &row) {
    QStringList parts;
    for (const auto &[field, value] : row)
        if (!value.isEmpty())
            parts << field + u'=' + value;
    return parts.join(u' ');
}

// The first difference of two row sets, told; empty when they agree.
QString Difference(const TRows &window, const TRows &model) {
    for (const auto &[key, row] : model) {
        const auto found = window.find(key);
        if (found == window.end())
            return QStringLiteral("row %1 is missing (meant: %2)").arg(key).arg(Show(row));
        for (const auto &[field, value] : row) {
            const auto held = found->second.find(field);
            const QString shown = held == found->second.end() ? QStringLiteral("<no field>") : held->second;
            if (shown != value)
                return QStringLiteral("row %1 holds %2=\"%3\", meant \"%4\"").arg(key).arg(field, shown, value);
        }
    }
    for (const auto &[key, row] : window)
        if (!model.count(key))
            return QStringLiteral("row %1 is not meant: %2").arg(key).arg(Show(row));
    return {};
}

// ---------------------------------------------------------------- the model

// What the user meant: plain lists of rows, changed only by what the user does.
struct TModel {
    std::map<QString, QStringList> fields;  // each table's fields, in order
    std::map<QString, TRows> meant;         // the rows the user meant
    std::map<QString, TRows> saved;         // what the table files hold
    std::set<QString> changed;              // tables changed since they were saved
    // The row "+" began in a table and nobody typed into: shown while the user stays on it,
    // never meant. Its master's key, for a detail.
    struct TBlank {
        long long key = 0;
        long long master = 0;
    };
    std::map<QString, TBlank> blanks;
    // A value that is no number, refused: its cell keeps the text until the user corrects it.
    struct {
        QString table;
        long long key = 0;
        QString field;
        QString text;
    } bad;

    // A new row: its key, its master's key for a detail, nothing else.
    TRow NewRow(const QString &table, long long key, long long master) const {
        TRow row;
        for (const QString &field : fields.at(table))
            row[field] = field.startsWith(QLatin1String("DET")) ? QStringLiteral("0") : QString();
        row[fields.at(table).first()] = Number(double(key));
        if (table == Subtotals)
            row[MasterLink] = Number(double(master));
        return row;
    }
    static void Count(TRow &total, int step) { total[Counter] = Number(total[Counter].toDouble() + step); }
    // A subtotal meant or gone moves its total's counter.
    void CountSubtotal(long long master, int step) {
        if (meant[Totals].count(master))
            Count(meant[Totals][master], step);
        changed.insert(Totals);
    }
    void Change(const QString &table) { changed.insert(table); }
    // The user leaves the row of a table: a row nobody typed into is no row.
    void Leave(const QString &table) { blanks.erase(table); }
    bool IsBlank(const QString &table, long long key) const {
        const auto found = blanks.find(table);
        return found != blanks.end() && found->second.key == key;
    }
    // Something typed into a row: a new one becomes meant, and so does its new master.
    TRow &Typed(const QString &table, long long key) {
        if (IsBlank(table, key)) {
            const long long master = blanks[table].master;
            meant[table][key] = NewRow(table, key, master);
            blanks.erase(table);
            // A new total with a subtotal typed under it is a row the user meant.
            if (table == Subtotals && IsBlank(Totals, master)) {
                meant[Totals][master] = NewRow(Totals, master, 0);
                blanks.erase(Totals);
            }
            if (table == Subtotals)
                CountSubtotal(master, +1);
        }
        Change(table);
        return meant[table][key];
    }
    // The rows of a table as the window should show them: the meant ones, the new row the user
    // is on, a refused text in its cell, and the counters of the details.
    TRows Shown(const QString &table) const {
        TRows rows = meant.at(table);
        if (const auto found = blanks.find(table); found != blanks.end())
            rows[found->second.key] = NewRow(table, found->second.key, found->second.master);
        // A new subtotal counts for its total from "+" on.
        if (const auto found = blanks.find(Subtotals); table == Totals && found != blanks.end() && rows.count(found->second.master))
            Count(rows[found->second.master], +1);
        if (bad.table == table && rows.count(bad.key))
            rows[bad.key][bad.field] = bad.text;
        return rows;
    }
    // Saved: the files hold what was meant.
    void Saved(const QString &table) {
        const auto keep = std::exchange(blanks, {});
        saved[table] = Shown(table);
        blanks = keep;
        changed.erase(table);
    }
};

// ---------------------------------------------------------------- the user's answers

// Message boxes answered as the step plans: a question whose text starts with a planned
// fragment gets the planned answer; a message with OK alone is read and closed; any other
// question is answered No (Cancel where offered) and counts against the step.
class TAnswers {
public:
    TAnswers() : previous_(SetMessageDlgHook([this](const TMessageDlgCall &call) { return Answer(call); })) {}
    ~TAnswers() { SetMessageDlgHook(previous_); }
    TAnswers(const TAnswers &) = delete;
    TAnswers &operator=(const TAnswers &) = delete;

    void Plan(const QString &fragment, TModalResult answer) { plan_.append({fragment, answer}); }
    // The calls since the last look; the plan is dropped with them.
    QList<TMessageDlgCall> Take() {
        plan_.clear();
        return std::exchange(calls_, {});
    }
    static bool IsQuestion(const TMessageDlgCall &call) { return call.buttons & (mbYes | mbNo | mbCancel); }

private:
    TModalResult Answer(const TMessageDlgCall &call) {
        calls_.append(call);
        if (!IsQuestion(call))
            return mrOk;
        for (qsizetype i = 0; i < plan_.size(); ++i)
            if (call.text.startsWith(plan_[i].first))
                return plan_.takeAt(i).second;
        return call.buttons & mbCancel ? mrCancel : mrNo;
    }

    QList<std::pair<QString, TModalResult>> plan_;
    QList<TMessageDlgCall> calls_;
    TMessageDlgHook previous_;
};

// ---------------------------------------------------------------- seeds

int StepsPerSeed() {
    const int steps = qEnvironmentVariableIntValue("QRDECL_SEQUENCE_STEPS");
    return steps > 0 ? steps : 80;
}

std::vector<unsigned> Seeds() {
    bool ok = false;
    const unsigned seed = qEnvironmentVariable("QRDECL_SEQUENCE_SEED").toUInt(&ok);
    if (ok)
        return {seed};
    return {1, 2, 3, 4, 5, 6, 7, 8};
}

void Click(QWidget *button) { QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center()); }

// A click where the user points: on whatever shows there, a cell's editor over its cell included.
void ClickAt(QWidget *widget, QPoint at) {
    QWidget *window = widget->window();
    const QPoint inWindow = widget->mapTo(window, at);
    QWidget *target = window->childAt(inWindow);
    if (!target)
        target = window;
    QTest::mouseClick(target, Qt::LeftButton, {}, target->mapFrom(window, inWindow));
}

// A click on the cell of a grid's field in a shown row, the grid scrolled to it when it is out
// of sight.
void ClickGridCell(TQuorDBGrid *grid, const QString &field, int row) {
    const int col = grid->GetColumnByFieldName(field)->Index() + 1;  // after the indicator
    const QRect cell = grid->CellRect(col, row).ToQRect();
    if (cell.isEmpty() || !grid->viewport()->rect().contains(cell)) {
        grid->SetLeftCol(col);
        QApplication::processEvents();
    }
    ClickAt(grid->viewport(), grid->CellRect(col, row).ToQRect().center());
}

// ---------------------------------------------------------------- the sessions

class UserSequences : public FilingWindowTest, public ::testing::WithParamInterface<unsigned> {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(FilingWindowTest::SetUp());
        ShowDetailWindows();
        // The program's start-up shows a failing handler's error as a message.
        previousErrors_ = ApplicationOnException();
        InstallDatabaseErrorHandler();
        previousChooser_ = TQuorGridLayout::ShowSelCol();
        TQuorGridLayout::ShowSelCol() = &ShowSelCol;
        ASSERT_NO_FATAL_FAILURE(CopySample(EFactura));
        for (const QString &table : kTables) {
            TFDMemTable file;
            file.LoadFromFile(Period() + table + QStringLiteral(".FDS"));
            for (int i = 0; i < file.FieldCount(); ++i)
                model_.fields[table] << file.Fields(i)->FieldName();
            model_.saved[table] = FileRows(Period() + table + QStringLiteral(".FDS"));
        }
        model_.meant = model_.saved;
        rng_.seed(GetParam());
    }
    void TearDown() override {
        delete polls_;
        if (window_ && !window_->ShutDown())
            window_->Shutdown();
        TQuorGridLayout::ShowSelCol() = previousChooser_;
        SetApplicationOnException(previousErrors_);
        FilingWindowTest::TearDown();
    }

    // ---- randomness and the record of steps
    int Pick(int count) { return count <= 1 ? 0 : int(rng_() % unsigned(count)); }
    bool Chance(int percent) { return Pick(100) < percent; }
    template <class T>
    const T &PickOf(const QList<T> &list) {
        return list[Pick(int(list.size()))];
    }
    void Step(const QString &what) {
        steps_ << QStringLiteral("%1. %2").arg(steps_.size() + 1).arg(what);
    }
    void Fail(const QString &why) {
        if (failed_)
            return;
        failed_ = true;
        ADD_FAILURE() << "seed " << GetParam() << ", after step " << steps_.size() << ": " << why.toStdString()
                      << "\nreplay: QRDECL_SEQUENCE_SEED=" << GetParam() << "\n"
                      << steps_.join(u'\n').toStdString();
    }
    bool Going() const { return !failed_ && steps_.size() < StepsPerSeed(); }

    // Runs `act` on the modal window of class T that `open` shows, from the window's own event
    // loop; false when `open` showed none (it has returned by then: a modal window holds it).
    template <class T>
    bool WhileShown(const std::function<void()> &open, const std::function<void(T *)> &act) {
        bool ran = false;
        auto *poll = new QTimer(polls_);
        QObject::connect(poll, &QTimer::timeout, poll, [&, poll] {
            if (T *window = VisibleWindowOf<T>()) {
                poll->stop();
                ran = true;
                act(window);
            }
        });
        poll->start(5);
        open();
        delete poll;
        return ran;
    }

    // The window has the keyboard again, as the platform gives it back when a modal window on
    // top of it closes.
    void Activate(QWidget *window) {
        window->activateWindow();
        if (!QTest::qWaitForWindowActive(window, 5000 * Patience()))
            Fail(QStringLiteral("the window never became active"));
    }

    // ---- what the windows hold

    TQuorDBGrid *MainGrid(const QString &table) const {
        TDECLObj *page = PageObject(table.mid(3));
        return page ? page->Grid.data() : nullptr;
    }
    // The grids on the tables now: the main window's pages and the drill-down open.
    std::vector<TQuorDBGrid *> Grids() const {
        std::vector<TQuorDBGrid *> grids;
        for (const QString &table : {Totals, Lines})
            if (TQuorDBGrid *grid = MainGrid(table))
                grids.push_back(grid);
        if (detail_ && detail_->Grid)
            grids.push_back(detail_->Grid);
        return grids;
    }
    // The rows a table holds with what a grid's editor holds for its current row.
    TRows WindowRows(const QString &name) {
        TFDMemTable *table = Table(name.toLatin1().constData());
        TRows rows = HeldRows(*table);
        for (TQuorDBGrid *grid : Grids()) {
            TInplaceEdit *editor = grid->InplaceEditor();
            TField *field = grid->SelectedField();
            if (!grid->DataSource() || grid->DataSource()->DataSet() != table || !grid->EditorMode() || !editor ||
                editor->isHidden() || !field || (table->IsEmpty() && table->State() != TDataSetState::dsInsert))
                continue;
            if (const TCell *cell = CellOf(name, field->FieldName()); cell && rows.count(KeyOf(*table)))
                rows[KeyOf(*table)][cell->field] = TextValue(editor->text(), cell->number);
        }
        return rows;
    }

    // Everything the user can see or the files hold, against the model.
    void Check(const QList<TMessageDlgCall> &calls, const QStringList &questions, bool refusal = false) {
        if (failed_)
            return;
        QStringList asked, told;
        for (const TMessageDlgCall &call : calls)
            (TAnswers::IsQuestion(call) ? asked : told) << call.text;
        if (asked.size() != questions.size()) {
            Fail(QStringLiteral("asked [%1], expected [%2]").arg(asked.join(u'|'), questions.join(u'|')));
            return;
        }
        for (qsizetype i = 0; i < asked.size(); ++i)
            if (!asked[i].startsWith(questions[i])) {
                Fail(QStringLiteral("asked \"%1\", expected \"%2\"").arg(asked[i], questions[i]));
                return;
            }
        const QStringList errors = told.filter(QRegularExpression(QStringLiteral("^(?!TABLE Done)")));
        if (refusal && errors.isEmpty()) {
            Fail(QStringLiteral("no message refused the value that is no number"));
            return;
        }
        if (!refusal && !errors.isEmpty()) {
            Fail(QStringLiteral("told: ") + errors.join(u'|'));
            return;
        }
        for (const QString &table : kTables)
            if (const QString difference = Difference(WindowRows(table), model_.Shown(table)); !difference.isEmpty()) {
                Fail(table + QStringLiteral(": ") + difference);
                return;
            }
        if (detail_ && detail_->TblName == Subtotals)
            CheckFilters();
        // A table at rest is marked modified exactly when the user changed it.
        for (const auto &[name, table] : filing_->TableVars) {
            if (table->State() != TDataSetState::dsBrowse)
                continue;
            const bool marked = table->Tag() < 0;
            if (marked != (model_.changed.count(name) > 0)) {
                Fail(QStringLiteral("%1 is %2").arg(name, marked ? QStringLiteral("marked modified") : QStringLiteral("not marked modified")));
                return;
            }
        }
    }
    // The table files hold what the model says was saved.
    void CheckFiles() {
        if (failed_)
            return;
        for (const QString &table : kTables)
            if (const QString difference = Difference(FileRows(Period() + table + QStringLiteral(".FDS")), model_.saved[table]);
                !difference.isEmpty()) {
                Fail(table + QStringLiteral(".FDS: ") + difference);
                return;
            }
    }
    // The tables a save question names.
    static std::set<QString> Named(const QString &question) {
        std::set<QString> names;
        for (const QString &part : question.split(QRegularExpression(QStringLiteral("[#\\s]+")), Qt::SkipEmptyParts))
            if (part.startsWith(QLatin1String("EF_")))
                names.insert(part);
        return names;
    }
    QString ChangedList() const {
        QStringList names;
        for (const QString &name : model_.changed)
            names << name;
        return names.join(u',');
    }

    // ---- driving a grid

    // The rows a grid shows.
    static int ShownRows(TQuorDBGrid *grid) {
        if (!OnARow(grid))
            return 0;
        return std::max(0, std::min(grid->RowCount() - 1, grid->VisibleRowCount()));
    }
    static TQuorDBColumn *Column(TQuorDBGrid *grid, const QString &field) { return grid->GetColumnByFieldName(field); }
    static TDataSet *DataOf(TQuorDBGrid *grid) { return grid->DataSource()->DataSet(); }
    static bool OnARow(TQuorDBGrid *grid) {
        return !DataOf(grid)->IsEmpty() || DataOf(grid)->State() == TDataSetState::dsInsert;
    }
    static long long CurrentKey(TQuorDBGrid *grid) { return OnARow(grid) ? KeyOf(*DataOf(grid)) : 0; }
    // A click on the cell of the field in a shown row: the row the user is then on.
    long long ClickRow(TQuorDBGrid *grid, const QString &table, const QString &field, int row) {
        const long long before = CurrentKey(grid);
        ClickGridCell(grid, field, row);
        const long long after = CurrentKey(grid);
        if (after != before)
            model_.Leave(table);
        return after;
    }
    // Types into the cell the grid is on, over what it holds.
    void TypeText(TQuorDBGrid *grid, const QString &text) {
        QWidget *keys = Keys(grid);
        QTest::keyClick(keys, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(Keys(grid), text);
    }
    // A value for a cell other than the one it holds.
    QString NewValue(const TCell &cell, const QString &now) {
        for (;;) {
            const QString value = cell.number ? QStringLiteral("%1,%2").arg(1 + Pick(9999)).arg(Pick(100), 2, 10, QChar(u'0'))
                                  : cell.field == QLatin1String("NAME") ? QStringLiteral("Marfa %1").arg(Pick(1000))
                                                                        : PickOf(kCodes);
            if (TextValue(value, cell.number) != now)
                return value;
        }
    }
    // The cells of a table the grid shows.
    QList<const TCell *> ShownCells(TQuorDBGrid *grid, const QString &table) {
        QList<const TCell *> cells;
        for (const TCell &cell : kCells)
            if (cell.table == table)
                if (TQuorDBColumn *column = Column(grid, cell.field); column && column->Visible())
                    cells << &cell;
        return cells;
    }

    // Types a value into a cell of a shown row, then leaves the cell or not.
    void TypeStep(TQuorDBGrid *grid, const QString &table, const QString &where, bool bad) {
        const QList<const TCell *> cells = ShownCells(grid, table);
        QList<const TCell *> numbers;
        for (const TCell *cell : cells)
            if (cell->number)
                numbers << cell;
        if ((bad ? numbers : cells).isEmpty() || ShownRows(grid) == 0)
            return;
        const TCell &cell = *PickOf(bad ? numbers : cells);
        const int row = 1 + Pick(ShownRows(grid));
        const long long key = ClickRow(grid, table, cell.field, row);
        if (!OnARow(grid) || grid->SelectedField() == nullptr || grid->SelectedField()->FieldName() != cell.field) {
            Step(QStringLiteral("%1: click on %2 of row %3").arg(where, cell.field).arg(row));
            Fail(QStringLiteral("the click did not reach the cell"));
            return;
        }
        const QString now = model_.Shown(table).count(key) ? model_.Shown(table).at(key).at(cell.field) : QString();
        const QString value = bad ? PickOf(kNotNumbers) : NewValue(cell, now);
        static const QStringList leaves{QString(), QStringLiteral("Enter"), QStringLiteral("Tab"), QStringLiteral("Down"),
                                        QStringLiteral("Up")};
        const QString leave = bad ? QString() : PickOf(leaves);
        Step(QStringLiteral("%1: type \"%2\" into %3 of row %4 (key %5)%6")
                 .arg(where, value, cell.field)
                 .arg(row)
                 .arg(key)
                 .arg(leave.isEmpty() ? QStringLiteral(", stay in the cell") : QStringLiteral(", then ") + leave));
        answers_.Take();
        TypeText(grid, value);
        if (bad) {
            model_.Typed(table, key);
            model_.bad = {table, key, cell.field, value};
        } else {
            model_.Typed(table, key)[cell.field] = TextValue(value, cell.number);
        }
        if (!leave.isEmpty()) {
            const Qt::Key k = leave == QLatin1String("Enter") ? Qt::Key_Return
                              : leave == QLatin1String("Tab") ? Qt::Key_Tab
                              : leave == QLatin1String("Down") ? Qt::Key_Down
                                                               : Qt::Key_Up;
            QTest::keyClick(Keys(grid), k);
            if (CurrentKey(grid) != key)
                model_.Leave(table);
            NoteNewRow(grid, table);
        }
        Check(answers_.Take(), {});
    }
    // Down or Tab past the last row begins a new one.
    void NoteNewRow(TQuorDBGrid *grid, const QString &table) {
        TDataSet *data = DataOf(grid);
        if (data->State() == TDataSetState::dsInsert && !model_.meant[table].count(KeyOf(*data)))
            model_.blanks[table] = {KeyOf(*data), table == Subtotals ? master_ : 0};
    }

    // The user corrects a refused value: the same cell, a number.
    void CorrectStep(TQuorDBGrid *grid, const QString &where) {
        const auto bad = model_.bad;
        TQuorDBColumn *column = Column(grid, bad.field);
        const QString value = NewValue(*CellOf(bad.table, bad.field), QString());
        Step(QStringLiteral("%1: correct %2 of row %3 to \"%4\"").arg(where, bad.field).arg(bad.key).arg(value));
        answers_.Take();
        if (!column || grid->SelectedField() != column->Field() || CurrentKey(grid) != bad.key) {
            Fail(QStringLiteral("the refused cell is no longer the grid's current cell"));
            return;
        }
        ClickAt(grid->viewport(), grid->CellRect(grid->Col(), grid->Row()).ToQRect().center());
        TypeText(grid, value);
        model_.bad = {};
        model_.Typed(bad.table, bad.key)[bad.field] = TextValue(value, true);
        Check(answers_.Take(), {});
    }

    // ---- the main window

    void MainSteps() {
        while (Going()) {
            if (!window_)
                Reopen();
            if (failed_)
                return;
            if (!model_.bad.table.isEmpty()) {
                if (Chance(50))
                    LeaveAttempt(MainGrid(page_), QStringLiteral("main"));
                else
                    CorrectStep(MainGrid(page_), QStringLiteral("main"));
                continue;
            }
            switch (Pick(14)) {
            case 0: case 1:
                MainAdd();
                break;
            case 2: case 3: case 4:
                if (OnPage(Totals))
                    TypeStep(MainGrid(Totals), Totals, QStringLiteral("main"), false);
                break;
            case 5:
                if (OnPage(Totals))
                    TypeStep(MainGrid(Totals), Totals, QStringLiteral("main"), true);
                break;
            case 6:
                MainDelete();
                break;
            case 7:
                MainSave();
                break;
            case 8:
                MainExit();
                break;
            case 9: case 10: case 11:
                OpenSubtotals();
                break;
            case 12: case 13:
                OpenItem();
                break;
            }
        }
    }

    bool OnPage(const QString &table) {
        if (page_ == table)
            return true;
        Step(QStringLiteral("main: choose the page of %1 in the tree").arg(table));
        answers_.Take();
        TDECLObj *page = PageObject(table.mid(3));
        if (!page || !ChooseInTree(*page)) {
            Fail(QStringLiteral("no page"));
            return false;
        }
        QApplication::processEvents();
        page_ = table;
        // Showing a page again may drop its new row nobody typed into: nothing meant goes.
        if (Table("EF_TAXTOTAL")->State() != TDataSetState::dsInsert)
            model_.Leave(Totals);
        Check(answers_.Take(), {});
        return !failed_;
    }

    void MainAdd() {
        if (!OnPage(Totals))
            return;
        if (Known(TKnown::AddOnANewRow) && model_.IsBlank(Totals, CurrentKey(MainGrid(Totals))))
            return;
        const bool yes = Chance(85);
        Step(QStringLiteral("main: \"+\", answered %1").arg(yes ? "Da" : "Nu"));
        answers_.Take();
        answers_.Plan(QStringLiteral("Adaug inregistrare noua?"), yes ? mrYes : mrNo);
        Click(window_->bAdd);
        TFDMemTable *table = Table("EF_TAXTOTAL");
        if (yes) {
            model_.Leave(Totals);
            if (table->State() != TDataSetState::dsInsert) {
                Fail(QStringLiteral("no new row"));
                return;
            }
            model_.blanks[Totals] = {KeyOf(*table), 0};
        }
        Check(answers_.Take(), {QStringLiteral("Adaug inregistrare noua?")});
        if (yes)
            TypeAtOnce(MainGrid(Totals), Totals, QStringLiteral("main"));
    }
    // Typing right after "+" goes into the new row's current cell, without a click.
    void TypeAtOnce(TQuorDBGrid *grid, const QString &table, const QString &where) {
        TField *field = grid->SelectedField();
        const TCell *cell = field ? CellOf(table, field->FieldName()) : nullptr;
        if (failed_ || !cell || Known(TKnown::TypeRightAfterAdd) || !Chance(40))
            return;
        const QString value = NewValue(*cell, QString());
        Step(QStringLiteral("%1: type \"%2\" at once, the new row's current cell being %3").arg(where, value, cell->field));
        answers_.Take();
        QTest::keyClicks(QApplication::focusWidget(), value);
        model_.Typed(table, KeyOf(*DataOf(grid)))[cell->field] = TextValue(value, cell->number);
        Check(answers_.Take(), {});
    }

    void MainDelete() {
        if (!OnPage(Totals))
            return;
        TQuorDBGrid *grid = MainGrid(Totals);
        if (Known(TKnown::DeleteOnANewRow) && model_.IsBlank(Totals, CurrentKey(grid)))
            return;
        const bool yes = Chance(60);
        const long long key = CurrentKey(grid);
        Step(QStringLiteral("main: \"-\" on row %1, answered %2").arg(key).arg(yes ? "Da" : "Nu"));
        answers_.Take();
        answers_.Plan(QStringLiteral("Sterg inregistrarea?"), yes ? mrYes : mrNo);
        Click(window_->bDel);
        if (yes && key != 0) {
            if (model_.IsBlank(Totals, key)) {
                model_.Leave(Totals);
            } else {
                model_.meant[Totals].erase(key);
                model_.Change(Totals);
            }
        }
        Check(answers_.Take(), {QStringLiteral("Sterg inregistrarea?")});
    }

    void MainSave() {
        const bool yes = Chance(70);
        Step(QStringLiteral("main: \"Salveaza\", answered %1").arg(yes ? "Da" : "Nu"));
        answers_.Take();
        const QString question = QStringLiteral("Tabele modificate");
        answers_.Plan(question, yes ? mrYes : mrNo);
        Click(window_->BSave);
        model_.Leave(Totals);
        const QList<TMessageDlgCall> calls = answers_.Take();
        if (!CheckSaveQuestion(calls))
            return;
        const bool asked = !model_.changed.empty();
        if (asked && yes)
            for (const QString &table : std::set<QString>(model_.changed))
                model_.Saved(table);
        Check(calls, asked ? QStringList{question} : QStringList{});
        CheckFiles();
    }
    // The save question names the tables the user changed, and comes only then.
    bool CheckSaveQuestion(const QList<TMessageDlgCall> &calls) {
        for (const TMessageDlgCall &call : calls)
            if (TAnswers::IsQuestion(call) && Named(call.text) != model_.changed) {
                Fail(QStringLiteral("the save question names [%1], changed: %2").arg(call.text, ChangedList()));
                return false;
            }
        return true;
    }

    void MainExit() {
        const int answer = Pick(10);
        const TModalResult result = answer < 4 ? mrYes : answer < 8 ? mrNo : mrCancel;
        Step(QStringLiteral("main: exit \"Esc\", answered %1")
                 .arg(result == mrYes ? "Da" : result == mrNo ? "Nu" : "Renunt"));
        answers_.Take();
        const QString question = QStringLiteral("Tabele modificate");
        answers_.Plan(question, result);
        Click(window_->BClose);
        model_.Leave(Totals);
        const QList<TMessageDlgCall> calls = answers_.Take();
        if (!CheckSaveQuestion(calls))
            return;
        const bool asked = !model_.changed.empty();
        const bool closes = !asked || result != mrCancel;
        if (window_->isVisible() == closes) {
            Fail(closes ? QStringLiteral("the window stayed open") : QStringLiteral("the window closed"));
            return;
        }
        if (!closes) {
            Check(calls, {question});
            return;
        }
        if (asked && result == mrYes)
            for (const QString &table : std::set<QString>(model_.changed))
                model_.Saved(table);
        // Closed: what was not saved is gone; the files hold what was.
        model_.meant = model_.saved;
        model_.changed.clear();
        QStringList asks;
        for (const TMessageDlgCall &call : calls)
            if (TAnswers::IsQuestion(call))
                asks << call.text;
        if (asks.size() != (asked ? 1 : 0))
            Fail(QStringLiteral("asked [%1]").arg(asks.join(u'|')));
        CheckFiles();
        CloseFiling();
    }

    // The filing again, as the next run opens it.
    void Reopen() {
        Step(QStringLiteral("start again"));
        answers_.Take();
        Load(EFactura);
        page_.clear();
        Check(answers_.Take(), {});
    }

    // The roads a user tries to leave a refused value by: each must tell why and change nothing,
    // the typed text staying in its cell.
    void LeaveAttempt(TQuorDBGrid *grid, const QString &where) {
        QStringList roads{QStringLiteral("Tab"), QStringLiteral("\"+\""),
                          QStringLiteral("\"Salveaza\"")};
        if (grid->Row() < ShownRows(grid))
            roads << QStringLiteral("Down");
        if (ShownRows(grid) > 1)
            roads << QStringLiteral("a click on another row");
        if (detail_)
            roads << QStringLiteral("close \"Esc\"");
        else
            roads << QStringLiteral("exit \"Esc\"") << QStringLiteral("the drill-down");
        if (detail_ && !Known(TKnown::FilterWhileTyping))
            roads << QStringLiteral("a filter");
        const QString road = PickOf(roads);
        Step(QStringLiteral("%1: leave the refused cell by %2").arg(where, road));
        answers_.Take();
        QStringList questions;
        if (road == QLatin1String("Tab") || road == QLatin1String("Down")) {
            QTest::keyClick(Keys(grid), road == QLatin1String("Tab") ? Qt::Key_Tab : Qt::Key_Down);
        } else if (road == QLatin1String("a click on another row")) {
            int row = grid->Row();
            while (row == grid->Row())
                row = 1 + Pick(ShownRows(grid));
            const TQuorDBColumn *column = Column(grid, model_.bad.field);
            ClickAt(grid->viewport(), grid->CellRect(column->Index() + 1, row).ToQRect().center());
        } else if (road == QLatin1String("\"+\"")) {
            if (detail_) {
                Click(detail_->bAdd);
            } else {
                questions << QStringLiteral("Adaug inregistrare noua?");
                answers_.Plan(questions.last(), mrYes);
                Click(window_->bAdd);
            }
        } else if (road == QLatin1String("\"Salveaza\"")) {
            Click(detail_ ? detail_->BSave : window_->BSave);
        } else if (road == QLatin1String("close \"Esc\"")) {
            Click(detail_->BClose);
            if (!detail_->isVisible()) {
                Fail(QStringLiteral("the drill-down closed"));
                return;
            }
        } else if (road == QLatin1String("exit \"Esc\"")) {
            Click(window_->BClose);
            if (!window_->isVisible()) {
                Fail(QStringLiteral("the window closed"));
                return;
            }
        } else if (road == QLatin1String("the drill-down")) {
            // The lookup of the same row: the window must not open over the refused cell.
            const bool opened = WhileShown<TDECLDetFrm>([&] { PressLookup(grid, Counter, grid->Row()); },
                                                        [&](TDECLDetFrm *window) { window->hide(); });
            if (opened) {
                Fail(QStringLiteral("the drill-down opened"));
                return;
            }
        } else if (road == QLatin1String("a filter")) {
            // The condition is taken back at once: the filter stays as it was.
            const QString field = ApplyFilter(false);
            QTest::keyClick(KeysOf(detail_->GFilter), Qt::Key_A, Qt::ControlModifier);
            QTest::keyClick(KeysOf(detail_->GFilter), Qt::Key_Backspace);
            steps_.last() += QStringLiteral(" over %1, its text then deleted").arg(field);
        }
        // The cell shows the value its row holds again, which the next leave commits.
        if (Known(TKnown::RefusedTextReplaced)) {
            TDataSet *data = DataOf(grid);
            TField *field = data->FindField(model_.bad.field);
            model_.bad.text = field && KeyOf(*data) == model_.bad.key ? StoredValue(field->Value(), *field) : QString();
        }
        Check(answers_.Take(), questions, true);
        if (Known(TKnown::RefusedTextReplaced)) {
            model_.meant[model_.bad.table][model_.bad.key][model_.bad.field] = model_.bad.text;
            model_.bad = {};
        }
    }

    // ---- the subtotals drill-down

    // A subtotal is being typed: a row in edit, or a new one something was typed into.
    bool TypingInSubtotals() const {
        TDataSet *table = detail_->TBL;
        return table->State() == TDataSetState::dsEdit ||
               (table->State() == TDataSetState::dsInsert && !model_.IsBlank(Subtotals, KeyOf(*table)));
    }

    void OpenSubtotals() {
        if (!OnPage(Totals))
            return;
        TQuorDBGrid *grid = MainGrid(Totals);
        if (ShownRows(grid) == 0 || !OnARow(grid))
            return;
        if (Known(TKnown::DrillDownOnANewRow) && model_.blanks.count(Totals))
            return;
        const int row = 1 + Pick(ShownRows(grid));
        const long long before = CurrentKey(grid);
        const bool shown = WhileShown<TDECLDetFrm>(
            [&] { OpenByClickOrKey(grid, Counter, row, QStringLiteral("main: open the subtotals of row %1").arg(row)); },
            [&](TDECLDetFrm *window) {
                master_ = KeyOf(*window->MasterTBL);
                steps_.last() += QStringLiteral(" (key %1)").arg(master_);
                if (master_ != before)
                    model_.Leave(Totals);
                SubtotalSteps(window);
            });
        if (!shown) {
            Fail(QStringLiteral("no drill-down opened"));
            return;
        }
        // Closed: its new row nobody typed into is gone, and its filters.
        detail_ = nullptr;
        if (forced_)
            return;
        Activate(window_.get());
        model_.Leave(Subtotals);
        filters_.clear();
        applied_.clear();
        Check(answers_.Take(), {});
    }

    // A drill-down is opened by a click on its cell (on the cell's button once its editor shows)
    // or, when the click opened nothing, by Ctrl+Enter in the cell.
    void OpenByClickOrKey(TQuorDBGrid *grid, const QString &field, int row, const QString &step) {
        Step(step);
        answers_.Take();
        sessions_ = 0;
        ClickGridCell(grid, field, row);
        if (sessions_ > 0 || failed_)
            return;
        steps_.last() += QStringLiteral(", Ctrl+Enter");
        QTest::keyClick(Keys(grid), Qt::Key_Return, Qt::ControlModifier);
    }

    void SubtotalSteps(TDECLDetFrm *window) {
        ++sessions_;
        detail_ = window;
        Activate(window);
        Check(answers_.Take(), {});
        int left = 3 + Pick(10);
        while (Going() && window->isVisible()) {
            if (!model_.bad.table.isEmpty()) {
                if (Chance(50)) {
                    LeaveAttempt(window->Grid, QStringLiteral("subtotals"));
                } else {
                    CorrectStep(window->Grid, QStringLiteral("subtotals"));
                }
                continue;
            }
            if (--left <= 0) {
                Step(QStringLiteral("subtotals: close \"Esc\""));
                answers_.Take();
                Click(window->BClose);
                if (window->isVisible())
                    Fail(QStringLiteral("the drill-down stayed open"));
                break;
            }
            switch (Pick(14)) {
            case 0: case 1:
                DetailAdd();
                break;
            case 2: case 3: case 4:
                TypeStep(window->Grid, Subtotals, QStringLiteral("subtotals"), false);
                break;
            case 5:
                TypeStep(window->Grid, Subtotals, QStringLiteral("subtotals"), true);
                break;
            case 6:
                DetailDelete(Subtotals);
                break;
            case 7:
                DetailSave(Subtotals);
                break;
            case 8: case 9:
                if (TypingInSubtotals() && Known(TKnown::FilterWhileTyping))
                    break;
                if (!filters_.empty() && Chance(40))
                    ClearFilter();
                else
                    ApplyFilter(true);
                break;
            case 10: case 11:
                if (!TypingInSubtotals() || !Known(TKnown::FilterWhileTyping))
                    ClearFilter();
                break;
            case 12: case 13:
                if (filters_.empty() || !Known(TKnown::FilterCellsAfterChooser))
                    ChooseColumns();
                break;
            }
        }
        // A failure or the last step ends the session: the window goes whatever it holds.
        if (window->isVisible()) {
            forced_ = true;
            window->hide();
        }
    }

    void DetailAdd() {
        if (Known(TKnown::AddOnANewRow) && model_.IsBlank(Subtotals, CurrentKey(detail_->Grid)))
            return;
        Step(QStringLiteral("subtotals: \"+\""));
        answers_.Take();
        Click(detail_->bAdd);
        model_.Leave(Subtotals);
        if (detail_->TBL->State() != TDataSetState::dsInsert) {
            Fail(QStringLiteral("no new row"));
            return;
        }
        model_.blanks[Subtotals] = {KeyOf(*detail_->TBL), master_};
        Check(answers_.Take(), {});
        TypeAtOnce(detail_->Grid, Subtotals, QStringLiteral("subtotals"));
    }

    void DetailDelete(const QString &table) {
        if (Known(TKnown::DeleteOnANewRow) && model_.IsBlank(table, CurrentKey(detail_->Grid)))
            return;
        const bool yes = Chance(60);
        const long long key = CurrentKey(detail_->Grid);
        Step(QStringLiteral("%1: \"-\" on row %2, answered %3").arg(Where(table)).arg(key).arg(yes ? "Da" : "Nu"));
        answers_.Take();
        answers_.Plan(QStringLiteral("Sterg inregistrarea?"), yes ? mrYes : mrNo);
        Click(detail_->bDel);
        if (yes && key != 0) {
            if (model_.IsBlank(table, key)) {
                model_.Leave(table);
            } else {
                if (table == Subtotals)
                    model_.CountSubtotal(master_, -1);
                model_.meant[table].erase(key);
                model_.Change(table);
                if (table == Items) {
                    model_.meant[Lines][line_][ItemLink] = QString();
                    model_.Change(Lines);
                }
            }
        }
        Check(answers_.Take(), {QStringLiteral("Sterg inregistrarea?")});
    }

    void DetailSave(const QString &table) {
        const bool yes = Chance(70);
        Step(QStringLiteral("%1: \"Salveaza\", answered %2").arg(Where(table)).arg(yes ? "Da" : "Nu"));
        answers_.Take();
        answers_.Plan(QStringLiteral("Salvez modificarile?"), yes ? mrYes : mrNo);
        Click(detail_->BSave);
        model_.Leave(table);
        const bool asked = model_.changed.count(table) > 0;
        if (asked && yes)
            model_.Saved(table);
        Check(answers_.Take(), asked ? QStringList{QStringLiteral("Salvez modificarile?")} : QStringList{});
        CheckFiles();
    }
    static QString Where(const QString &table) { return table == Items ? QStringLiteral("item") : QStringLiteral("subtotals"); }

    // The filter cell standing over a column: the one whose middle is over the column's middle.
    int FilterCellOver(TQuorDBColumn *column) {
        TQuorDBGrid *grid = detail_->Grid;
        const QRect cell = grid->CellRect(column->Index() + 1, 0).ToQRect();
        const QPoint at = detail_->GFilter->viewport()->mapFromGlobal(grid->viewport()->mapToGlobal(cell.center()));
        return detail_->GFilter->MouseCoord(at.x(), detail_->GFilter->viewport()->height() / 2).X;
    }
    void ClickFilterOver(TQuorDBColumn *column) {
        TQuorDBGrid *grid = detail_->Grid;
        const QRect cell = grid->CellRect(column->Index() + 1, 0).ToQRect();
        const QPoint at = detail_->GFilter->viewport()->mapFromGlobal(grid->viewport()->mapToGlobal(cell.center()));
        ClickAt(detail_->GFilter->viewport(), QPoint(at.x(), detail_->GFilter->viewport()->height() / 2));
    }

    // A condition typed into the filter cell over a column, then Enter.
    QString ApplyFilter(bool step) {
        QList<const TCell *> cells;
        for (const TCell *cell : ShownCells(detail_->Grid, Subtotals))
            if (step || !filters_.count(cell->field))
                cells << cell;
        if (cells.isEmpty())
            return {};
        const TCell &cell = *PickOf(cells);
        const QString condition = cell.number ? QStringLiteral(">%1").arg(Pick(5000)) : u'=' + PickOf(kCodes);
        if (step)
            Step(QStringLiteral("subtotals: filter %1 by \"%2\", Enter").arg(cell.field, condition));
        if (step)
            answers_.Take();
        TQuorDBColumn *column = Column(detail_->Grid, cell.field);
        ClickFilterOver(column);
        QTest::keyClick(KeysOf(detail_->GFilter), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(KeysOf(detail_->GFilter), condition);
        QTest::keyClick(KeysOf(detail_->GFilter), Qt::Key_Return);
        if (!step)
            return cell.field;
        filters_[cell.field] = condition;
        Filtered();
        Check(answers_.Take(), {});
        return cell.field;
    }
    // Enter in the filter row: the rows of the master meet every condition typed (with no row,
    // there is nothing to filter and no condition stays applied). A new row nobody typed into
    // may go or stay.
    void Filtered() {
        int rows = 0;
        for (const auto &[key, row] : model_.meant[Subtotals])
            rows += row.at(MasterLink) == Number(double(master_));
        applied_ = rows > 0 ? filters_ : std::map<QString, QString>{};
        if (detail_->TBL->State() != TDataSetState::dsInsert)
            model_.Leave(Subtotals);
    }
    void ClearFilter() {
        if (filters_.empty())
            return;
        auto it = filters_.begin();
        std::advance(it, Pick(int(filters_.size())));
        const QString field = it->first;
        Step(QStringLiteral("subtotals: clear the filter of %1, Enter").arg(field));
        answers_.Take();
        ClickFilterOver(Column(detail_->Grid, field));
        QTest::keyClick(KeysOf(detail_->GFilter), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(KeysOf(detail_->GFilter), Qt::Key_Backspace);
        QTest::keyClick(KeysOf(detail_->GFilter), Qt::Key_Return);
        filters_.erase(field);
        Filtered();
        Check(answers_.Take(), {});
    }
    // Where a widget's keys go: the child that has the keyboard, else the widget.
    static QWidget *KeysOf(QWidget *widget) {
        QWidget *focus = QApplication::focusWidget();
        return focus && widget->isAncestorOf(focus) ? focus : widget;
    }

    // Each condition stands over its column, and the grid shows the meant rows of the master that
    // meet every condition.
    void CheckFilters() {
        if (failed_)
            return;
        for (const auto &[field, condition] : filters_) {
            const int cell = FilterCellOver(Column(detail_->Grid, field));
            if (detail_->GFilter->Cells(cell, 0) != condition) {
                Fail(QStringLiteral("the filter cell over %1 holds \"%2\", typed \"%3\"")
                         .arg(field, detail_->GFilter->Cells(cell, 0), condition));
                return;
            }
        }
        if (detail_->TBL->State() != TDataSetState::dsBrowse)
            return;
        int meets = 0;
        for (const auto &[key, row] : model_.Shown(Subtotals)) {
            bool ok = row.at(MasterLink) == Number(double(master_));
            for (const auto &[field, condition] : applied_) {
                const QString value = row.at(field);
                if (condition.startsWith(u'='))
                    ok = ok && value == condition.mid(1);
                else
                    ok = ok && !value.isEmpty() && value.toDouble() > condition.mid(1).toDouble();
            }
            meets += ok;
        }
        if (detail_->TBL->RecordCount() != meets)
            Fail(QStringLiteral("the grid shows %1 rows, %2 meet the filters").arg(detail_->TBL->RecordCount()).arg(meets));
    }

    // "Configurare coloane" from the grid's menu in its configuration mode: one column shown or
    // hidden in the chooser, OK, and the configuration mode ended.
    void ChooseColumns() {
        TQuorDBGrid *grid = detail_->Grid;
        QList<const TCell *> candidates, hidden;
        int shown = 0;
        for (const TCell &cell : kCells)
            if (cell.table == Subtotals && !filters_.count(cell.field)) {
                candidates << &cell;
                shown += Column(grid, cell.field)->Visible();
                if (!Column(grid, cell.field)->Visible())
                    hidden << &cell;
            }
        if (candidates.isEmpty())
            return;
        // A hidden column is mostly shown again.
        const TCell &cell = !hidden.isEmpty() && Chance(70) ? *PickOf(hidden) : *PickOf(candidates);
        TQuorDBColumn *column = Column(grid, cell.field);
        const bool hide = column->Visible();
        if (hide && shown <= 2)
            return;
        const QString title = column->Title()->Caption();
        Step(QStringLiteral("subtotals: the column chooser %1 %2").arg(hide ? "hides" : "shows", cell.field));
        answers_.Take();
        const int rowsBefore = detail_->TBL->State() == TDataSetState::dsBrowse ? detail_->TBL->RecordCount() : -1;
        TQuorGridLayout *layout = GridLayout(grid);
        if (!layout->BConfig) {
            Fail(QStringLiteral("the grid has no configuration button"));
            return;
        }
        Click(layout->BConfig);
        bool chosen = false;
        const bool opened = WhileShown<TFrmSelCol>(
            [&] {
                const QPoint at = grid->CellRect(1, 0).ToQRect().center();
                QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, at, grid->viewport()->mapToGlobal(at));
                QApplication::sendEvent(grid->viewport(), &menuEvent);
                auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
                QAction *action = nullptr;
                for (QAction *a : menu ? menu->actions() : QList<QAction *>())
                    if (a->text() == TextOf(MLCtrl32, &TMLCtrl32::mlConfigurareColoane))
                        action = a;
                if (!action) {
                    if (menu)
                        menu->close();
                    return;
                }
                QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
            },
            [&](TFrmSelCol *chooser) {
                for (QListWidget *list : {chooser->Baza, chooser->Principale, chooser->Secundare, chooser->Tertiare})
                    for (int i = 0; list && i < list->count(); ++i)
                        if (list->item(i)->text() == title && !chosen) {
                            chosen = true;
                            const QRect rect = list->visualItemRect(list->item(i));
                            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rect.center() + QPoint(rect.width() / 4, 0));
                            QTest::keyClick(list, Qt::Key_Space);
                        }
                Click(chooser->btOK);
            });
        Click(layout->BConfig);
        Activate(detail_);
        if (!opened || !chosen) {
            Fail(opened ? QStringLiteral("the chooser does not list the column") : QStringLiteral("no chooser opened"));
            return;
        }
        if (column->Visible() == hide) {
            Fail(QStringLiteral("the column is still %1").arg(hide ? "shown" : "hidden"));
            return;
        }
        // Choosing columns leaves no row; a new row nobody typed into may go or stay.
        if (detail_->TBL->State() != TDataSetState::dsInsert)
            model_.Leave(Subtotals);
        Check(answers_.Take(), {});
        if (!failed_ && rowsBefore >= 0 && detail_->TBL->State() == TDataSetState::dsBrowse &&
            detail_->TBL->RecordCount() != rowsBefore)
            Fail(QStringLiteral("the chooser changed the rows shown"));
    }

    // ---- the item drill-down

    void OpenItem() {
        if (!OnPage(Lines))
            return;
        TQuorDBGrid *grid = MainGrid(Lines);
        const int rows = ShownRows(grid);
        if (rows == 0)
            return;
        const int row = 1 + Pick(rows);
        const bool shown = WhileShown<TDECLDetFrm>(
            [&] { OpenByClickOrKey(grid, ItemLink, row, QStringLiteral("main: open the item of invoice line %1").arg(row)); },
            [&](TDECLDetFrm *window) {
                line_ = KeyOf(*window->MasterTBL);
                steps_.last() += QStringLiteral(" (key %1)").arg(line_);
                // A reference to a row that is gone makes the row again, under that key.
                const QString item = model_.meant[Lines][line_][ItemLink];
                if (!item.isEmpty() && !model_.meant[Items].count(item.toLongLong())) {
                    model_.meant[Items][item.toLongLong()] = model_.NewRow(Items, item.toLongLong(), 0);
                    model_.Change(Items);
                }
                ItemSteps(window);
            });
        if (!shown) {
            Fail(QStringLiteral("no drill-down opened"));
            return;
        }
        detail_ = nullptr;
        if (forced_)
            return;
        Activate(window_.get());
        Check(answers_.Take(), {});
    }

    QString ItemShown() { return model_.meant[Lines][line_][ItemLink]; }

    // The reference window shows the item the line leads to, and offers "+" only without one.
    void CheckItemWindow() {
        if (failed_)
            return;
        const bool held = !ItemShown().isEmpty();
        const int rows = detail_->TBL->State() == TDataSetState::dsBrowse ? detail_->TBL->RecordCount() : -1;
        if (rows >= 0 && rows != (held ? 1 : 0))
            Fail(QStringLiteral("the item window shows %1 rows").arg(rows));
        else if (held && rows == 1 && QString::number(KeyOf(*detail_->TBL)) != ItemShown())
            Fail(QStringLiteral("the item window shows item %1, the line leads to %2").arg(KeyOf(*detail_->TBL)).arg(ItemShown()));
        else if (!(chose_ && Known(TKnown::ButtonsAfterAChoice)) &&
                 (detail_->bAdd->isEnabled() == held || detail_->bDel->isEnabled() != held))
            Fail(QStringLiteral("\"+\" is %1 and \"-\" %2 with %3 item shown")
                     .arg(detail_->bAdd->isEnabled() ? "enabled" : "disabled", detail_->bDel->isEnabled() ? "enabled" : "disabled",
                          held ? "an" : "no"));
    }

    void ItemSteps(TDECLDetFrm *window) {
        ++sessions_;
        detail_ = window;
        Activate(window);
        chose_ = false;
        Check(answers_.Take(), {});
        CheckItemWindow();
        int left = 2 + Pick(6);
        while (Going() && window->isVisible()) {
            if (--left <= 0) {
                Step(QStringLiteral("item: close \"Esc\""));
                answers_.Take();
                Click(window->BClose);
                if (window->isVisible())
                    Fail(QStringLiteral("the drill-down stayed open"));
                break;
            }
            const bool held = !ItemShown().isEmpty();
            switch (Pick(6)) {
            case 0: case 1:
                ChooseItem();
                break;
            case 2:
                if (held)
                    TypeStep(window->Grid, Items, QStringLiteral("item"), false);
                break;
            case 3:
                if (chose_ && Known(TKnown::ButtonsAfterAChoice))
                    break;
                if (held)
                    DetailDelete(Items);
                else
                    ItemAdd();
                break;
            case 4:
                DetailSave(Items);
                break;
            case 5:
                if (!held && !(chose_ && Known(TKnown::ButtonsAfterAChoice)))
                    ItemAdd();
                break;
            }
            CheckItemWindow();
        }
        if (window->isVisible()) {
            forced_ = true;
            window->hide();
        }
    }

    // "Alege inregistrare": every item listed, one chosen by the keys (or Esc, no choice).
    void ChooseItem() {
        const bool choose = Chance(85);
        QStringList listed;
        long long chosen = 0;
        Step(QStringLiteral("item: \"Alege inregistrare\""));
        answers_.Take();
        const bool opened = WhileShown<TQuorListDialogFrm>([&] { Click(detail_->BChoose); },
                                                           [&](TQuorListDialogFrm *list) {
                                                               for (int i = 0; i < list->Dlg->Count(); ++i)
                                                                   listed << list->Dlg->Items(i)->Display;
                                                               if (!choose || listed.isEmpty()) {
                                                                   QTest::keyClick(list->Grid, Qt::Key_Escape);
                                                                   return;
                                                               }
                                                               const int target = Pick(int(listed.size()));
                                                               chosen = listed[target].section(u'/', 0, 0).toLongLong();
                                                               for (int i = 0; i < int(listed.size()); ++i)
                                                                   QTest::keyClick(list->Grid, Qt::Key_Up);
                                                               for (int i = 0; i < target; ++i)
                                                                   QTest::keyClick(list->Grid, Qt::Key_Down);
                                                               QTest::keyClick(list->Grid, Qt::Key_Return);
                                                           });
        steps_.last() += choose && chosen ? QStringLiteral(", item %1 chosen").arg(chosen) : QStringLiteral(", Esc");
        Activate(detail_);
        if (!opened) {
            Fail(QStringLiteral("no list opened"));
            return;
        }
        std::set<long long> keys;
        for (const QString &entry : listed)
            keys.insert(entry.section(u'/', 0, 0).toLongLong());
        std::set<long long> meant;
        for (const auto &[key, row] : model_.meant[Items])
            meant.insert(key);
        if (keys != meant) {
            Fail(QStringLiteral("the list holds %1 items, %2 are meant").arg(keys.size()).arg(meant.size()));
            return;
        }
        chose_ = chose_ || chosen != 0;
        if (chosen != 0 && QString::number(chosen) != ItemShown()) {
            model_.meant[Lines][line_][ItemLink] = QString::number(chosen);
            model_.Change(Lines);
        }
        Check(answers_.Take(), {});
    }

    void ItemAdd() {
        Step(QStringLiteral("item: \"+\""));
        answers_.Take();
        Click(detail_->bAdd);
        if (detail_->TBL->IsEmpty()) {
            Fail(QStringLiteral("no item made"));
            return;
        }
        const long long key = KeyOf(*detail_->TBL);
        model_.meant[Items][key] = model_.NewRow(Items, key, 0);
        model_.meant[Lines][line_][ItemLink] = QString::number(key);
        model_.Change(Items);
        model_.Change(Lines);
        Check(answers_.Take(), {});
    }

    TModel model_;
    TAnswers answers_;
    std::mt19937 rng_;
    QStringList steps_;
    bool failed_ = false;
    QString page_;                          // the main window's page shown, by table
    QPointer<TDECLDetFrm> detail_;          // the drill-down open
    long long master_ = 0;                  // the total whose subtotals it shows
    long long line_ = 0;                    // the invoice line whose item it shows
    bool chose_ = false;                    // an item was chosen in the window
    int sessions_ = 0;                      // the drill-downs opened by the step
    bool forced_ = false;                   // a drill-down was hidden, not closed
    std::map<QString, QString> filters_;    // the drill-down's filter conditions, by field
    std::map<QString, QString> applied_;    // the conditions the grid applies
    QObject *polls_ = new QObject;
    TQuorGridLayout::TShowSelCol previousChooser_;
    TApplicationExceptionEvent previousErrors_;
};

TEST_P(UserSequences, EveryStepKeepsWhatTheUserMeant) {
    Load(EFactura);
    MainSteps();
}

INSTANTIATE_TEST_SUITE_P(Seeds, UserSequences, ::testing::ValuesIn(Seeds()),
                         [](const ::testing::TestParamInfo<unsigned> &info) { return "Seed" + std::to_string(info.param); });

}  // namespace

