// What the SAF-T kind checks in its tables before the audit file is written, and the columns
// and rows it keeps out of the file because the D406 schema has no place for them there.

#include "saft/saft_filing_object.h"

#include "platform/data/value_convert.h"

#include <algorithm>
#include <limits>
#include <map>
#include <set>

namespace {

// Lines of one kind of problem beyond this are summed up in one more line.
constexpr int kMaxLinesPerCheck = 20;

constexpr QLatin1StringView kMaster("CODSAF_MASTER");

// Columns the schema refuses at their place, whatever their value.
struct TUnwritable {
    const char16_t *Table;
    const char16_t *Column;
};
constexpr TUnwritable kUnwritable[] = {
    // The header takes no postal address of its own; the company's address is in Company.
    {u"SAF_HEADER", u"CODPOSTALADDRESSSAF_ADDRESS"},
    // A bank account is an IBAN or a national account number with its sort code; the IBAN
    // is the one written, so a sort code has no place beside it.
    {u"SAF_BANKACCOUNT", u"SORTCODE"},
    // Its dictionary name makes neither a child link nor an element the schema knows; the
    // totals' tax information has no table of its own to be written from.
    {u"SAF_INVOICEDOCUMENTTOTALS", u"DETTAXINFORMATIONTOTALSSAF_TAXINFORMATION"},
    {u"SAF_PAYMENTDOCUMENTTOTALS", u"DETTAXINFORMATIONTOTALSSAF_TAXINFORMATION"},
};

// Customer and supplier info carry the partner's id or, without one, its name: D406 takes
// one of them, and the id is the one it asks for.
struct TChoice {
    const char16_t *Table;
    const char16_t *Column;
    const char16_t *TakenInstead;
};
constexpr TChoice kChoices[] = {
    {u"SAF_CUSTOMERINFO", u"NAME", u"CUSTOMERID"},
    {u"SAF_SUPPLIERINFO", u"NAME", u"SUPPLIERID"},
};

// Child tables of which D406 takes one row under each parent row, with that parent.
struct TSingleChild {
    TSaftTable Child;
    TSaftTable Parent;
    const char *Element;
};
constexpr TSingleChild kSingleChildren[] = {
    {saft_DOCUMENTREFERENCE, saft_STOCKMOVEMENT, "DocumentReference"},
};

// Columns of one row of which the schema takes one element only (a choice).
struct TExclusive {
    TSaftTable Table;
    std::vector<const char16_t *> Columns;
};
const std::vector<TExclusive> &ExclusiveColumns() {
    static const std::vector<TExclusive> groups = {
        {saft_ACCOUNT, {u"OPENINGDEBITBALANCE", u"OPENINGCREDITBALANCE"}},
        {saft_ACCOUNT, {u"CLOSINGDEBITBALANCE", u"CLOSINGCREDITBALANCE"}},
        {saft_CUSTOMER, {u"OPENINGDEBITBALANCE", u"OPENINGCREDITBALANCE"}},
        {saft_CUSTOMER, {u"CLOSINGDEBITBALANCE", u"CLOSINGCREDITBALANCE"}},
        {saft_SUPPLIER, {u"OPENINGDEBITBALANCE", u"OPENINGCREDITBALANCE"}},
        {saft_SUPPLIER, {u"CLOSINGDEBITBALANCE", u"CLOSINGCREDITBALANCE"}},
        {saft_TAXCODEDETAILS, {u"TAXPERCENTAGE", u"CODFLATTAXRATESAF_AMOUNT"}},
        {saft_VALUATION, {u"ASSETLIFEYEAR", u"ASSETLIFEMONTH"}},
        {saft_TRANSACTIONLINE, {u"CODDEBITAMOUNTSAF_AMOUNT", u"CODCREDITAMOUNTSAF_AMOUNT"}},
        {saft_INVOICE, {u"CODSAF_CUSTOMERINFO", u"CODSAF_SUPPLIERINFO"}},
        {saft_DELIVERY, {u"MOVEMENTREFERENCE", u"DELIVERYDATE", u"CODSAF_DELIVERYPERIOD"}},
    };
    return groups;
}

long long WholeNumber(const TValue &value) {
    // Keys and links are integers or whole decimals: read as they are, with no conversion
    // (the checks read every line of the ledger).
    if (const long long *whole = std::get_if<long long>(&value.Raw()))
        return *whole;
    if (const TBcd *decimal = std::get_if<TBcd>(&value.Raw()); decimal && decimal->Scale() == 0) {
        const TBcdInt128 coefficient = decimal->Coefficient();
        if (coefficient >= std::numeric_limits<long long>::min() && coefficient <= std::numeric_limits<long long>::max())
            return static_cast<long long>(coefficient);
    }
    TValue number;
    if (value.IsNull() || !TryConvertToKind(value, TValueKind::Integer, number))
        return 0;
    return number.Get<long long>();
}

bool IsLinkColumn(const QString &column) { return column.startsWith(u"COD") || column.startsWith(u"DET"); }

// A value the writer writes: a link that is not 0, any other value that is not empty.
bool Filled(bool linkColumn, const TValue &value) {
    if (linkColumn)
        return WholeNumber(value) != 0;
    if (value.IsNull())
        return false;
    return !value.Is<QString>() || !value.Get<QString>().isEmpty();
}

int ColumnIndex(const TTableData &data, const QString &column) {
    for (std::size_t i = 0; i < data.fields.size(); ++i)
        if (data.fields[i].name.compare(column, Qt::CaseInsensitive) == 0)
            return static_cast<int>(i);
    return -1;
}

bool IsDetailTable(const TTableData &data) {
    return data.fields.size() > 1 && data.fields[1].name.compare(kMaster, Qt::CaseInsensitive) == 0;
}

// Collects the lines of one check, at most kMaxLinesPerCheck of them.
class TCheckLines {
public:
    explicit TCheckLines(QStringList &out) : out_(out) {}
    ~TCheckLines() {
        if (extra_ > 0)
            out_ << QStringLiteral("... si inca %1 probleme de acelasi fel").arg(extra_);
    }
    TCheckLines(const TCheckLines &) = delete;
    TCheckLines &operator=(const TCheckLines &) = delete;

    void Add(const QString &line) {
        if (count_++ < kMaxLinesPerCheck)
            out_ << line;
        else
            ++extra_;
    }

private:
    QStringList &out_;
    int count_ = 0;
    int extra_ = 0;
};

// The table a writer's path ends with: "SAF_INVOICE.SAF_CUSTOMERINFO." gives SAF_CUSTOMERINFO.
QStringView LastTable(const QString &path) {
    if (!path.endsWith(u'.'))
        return {};
    return QStringView(path).chopped(1).mid(path.lastIndexOf(u'.', -2) + 1);
}

QString Keys(const std::vector<long long> &keys) {
    QStringList texts;
    for (const long long key : keys)
        texts << QString::number(key);
    return texts.join(QStringLiteral(", "));
}

}  // namespace

bool TSAFTFDSObj::ColumnWritableAt(const QString &Path, const QString &ColumnName) const {
    const QStringView table = LastTable(Path);
    return std::none_of(std::begin(kUnwritable), std::end(kUnwritable), [&](const TUnwritable &u) {
        return table == QStringView(u.Table) && ColumnName.compare(QStringView(u.Column), Qt::CaseInsensitive) == 0;
    });
}

QString TSAFTFDSObj::ChoiceColumnAt(const QString &Path, const QString &ColumnName) const {
    const QStringView table = LastTable(Path);
    for (const TChoice &c : kChoices)
        if (table == QStringView(c.Table) && ColumnName.compare(QStringView(c.Column), Qt::CaseInsensitive) == 0)
            return QString::fromUtf16(c.TakenInstead);
    return {};
}

int TSAFTFDSObj::ChildRowsAt(const QString &Path) const {
    const QStringView table = LastTable(Path);
    for (const TSingleChild &c : kSingleChildren)
        if (table == SaftTables()[static_cast<std::size_t>(c.Child)].Name)
            return 1;
    return 0;
}

QStringList TSAFTFDSObj::CheckBeforeGeneration() {
    QStringList lines;
    std::vector<const TTableData *> data(SaftTableCount);
    for (int t = 0; t < SaftTableCount; ++t)
        data[static_cast<std::size_t>(t)] = &tables_[static_cast<std::size_t>(t)]->TableData();
    auto nameOf = [](int t) { return SaftTables()[static_cast<std::size_t>(t)].Name.toString(); };

    // Child rows are found by their master key alone, whichever parent table it is a key of.
    {
        TCheckLines out(lines);
        for (int child = 0; child < SaftTableCount; ++child) {
            const TTableData &rows = *data[static_cast<std::size_t>(child)];
            if (!IsDetailTable(rows))
                continue;
            const QString link = QStringLiteral("DET") + nameOf(child);
            std::vector<std::pair<int, int>> parentColumns;  // (parent table, its link column)
            for (int parent = 0; parent < SaftTableCount; ++parent)
                if (const int det = ColumnIndex(*data[static_cast<std::size_t>(parent)], link); det >= 0)
                    parentColumns.emplace_back(parent, det);
            // A key shared by two parent tables needs two of them; most children have one.
            if (parentColumns.size() < 2)
                continue;
            // (key, parent table) of every parent row that has children, once each.
            std::vector<std::pair<long long, int>> keyed;
            for (const auto &[parent, det] : parentColumns)
                for (const TRow &row : data[static_cast<std::size_t>(parent)]->rows)
                    if (WholeNumber(row[static_cast<std::size_t>(det)]) != 0)
                        keyed.emplace_back(WholeNumber(row[0]), parent);
            std::sort(keyed.begin(), keyed.end());
            keyed.erase(std::unique(keyed.begin(), keyed.end()), keyed.end());
            std::map<long long, QStringList> shared;
            for (std::size_t i = 0; i < keyed.size();) {
                std::size_t end = i;
                while (end < keyed.size() && keyed[end].first == keyed[i].first)
                    ++end;
                if (end - i > 1)
                    for (std::size_t k = i; k < end; ++k)
                        shared[keyed[i].first] << nameOf(keyed[k].second);
                i = end;
            }
            if (shared.empty())
                continue;
            std::set<long long> masters;
            for (const TRow &row : rows.rows)
                if (const long long master = WholeNumber(row[1]); shared.count(master))
                    masters.insert(master);
            for (const auto &[key, tables] : shared)
                if (masters.count(key))
                    out.Add(QStringLiteral("Cheia %1 este in %2: randurile %3 cu CODSAF_MASTER %1 s-ar scrie sub fiecare")
                                .arg(key)
                                .arg(tables.join(QStringLiteral(" si ")), nameOf(child)));
        }
    }

    // A reference into a detail table finds the first row with that master key; the others
    // with the same key are never written.
    {
        TCheckLines out(lines);
        for (int target = 0; target < SaftTableCount; ++target) {
            const TTableData &rows = *data[static_cast<std::size_t>(target)];
            if (!IsDetailTable(rows))
                continue;
            const QString reference = QStringLiteral("COD") + nameOf(target);
            std::vector<long long> referred;
            for (int t = 0; t < SaftTableCount; ++t) {
                const TTableData &from = *data[static_cast<std::size_t>(t)];
                const int column = t == target ? -1 : ColumnIndex(from, reference);
                if (column < 0)
                    continue;
                for (const TRow &row : from.rows)
                    if (const long long value = WholeNumber(row[static_cast<std::size_t>(column)]); value != 0)
                        referred.push_back(value);
            }
            // Nothing refers to most detail tables: their rows need no look.
            if (referred.empty())
                continue;
            std::sort(referred.begin(), referred.end());
            referred.erase(std::unique(referred.begin(), referred.end()), referred.end());
            std::map<long long, std::vector<long long>> byMaster;
            for (const TRow &row : rows.rows) {
                const long long master = WholeNumber(row[1]);
                if (std::binary_search(referred.begin(), referred.end(), master))
                    byMaster[master].push_back(WholeNumber(row[0]));
            }
            for (auto &[master, keys] : byMaster) {
                if (keys.size() < 2)
                    continue;
                // Equal master keys keep the rows' order, so the first row is the one found.
                keys.erase(keys.begin());
                out.Add(QStringLiteral("%1: randurile %2 (CODSAF_MASTER %3) nu se scriu; o linie primeste numai primul rand cu acest cod")
                            .arg(nameOf(target), Keys(keys))
                            .arg(master));
            }
        }
    }

    // Child tables of which D406 takes one row under a parent row: the writer writes the
    // first and leaves the others out.
    {
        TCheckLines out(lines);
        for (const TSingleChild &single : kSingleChildren) {
            const TTableData &parent = *data[static_cast<std::size_t>(single.Parent)];
            const TTableData &rows = *data[static_cast<std::size_t>(single.Child)];
            const int link = ColumnIndex(parent, QStringLiteral("DET") + nameOf(single.Child));
            if (link < 0 || !IsDetailTable(rows))
                continue;
            std::set<long long> linked;
            for (const TRow &row : parent.rows)
                if (WholeNumber(row[static_cast<std::size_t>(link)]) != 0)
                    linked.insert(WholeNumber(row[0]));
            std::map<long long, std::vector<long long>> byMaster;
            for (const TRow &row : rows.rows)
                if (const long long master = WholeNumber(row[1]); linked.count(master))
                    byMaster[master].push_back(WholeNumber(row[0]));
            for (auto &[master, keys] : byMaster) {
                if (keys.size() < 2)
                    continue;
                keys.erase(keys.begin());
                out.Add(QStringLiteral("%1: randurile %2 (CODSAF_MASTER %3) nu se scriu; D406 primeste un singur %4 "
                                       "la un rand din %5")
                            .arg(nameOf(single.Child), Keys(keys))
                            .arg(master)
                            .arg(QLatin1String(single.Element), nameOf(single.Parent)));
            }
        }
    }

    // Columns of which the schema takes one per row.
    {
        TCheckLines out(lines);
        for (const TExclusive &group : ExclusiveColumns()) {
            const TTableData &rows = *data[static_cast<std::size_t>(group.Table)];
            std::vector<int> columns;
            QStringList names;
            std::vector<bool> links;
            for (const char16_t *name : group.Columns) {
                names << QString::fromUtf16(name);
                columns.push_back(ColumnIndex(rows, names.back()));
                links.push_back(IsLinkColumn(names.back()));
            }
            const auto filledAt = [&](const TRow &row, std::size_t i) {
                return columns[i] >= 0 && Filled(links[i], row[static_cast<std::size_t>(columns[i])]);
            };
            for (const TRow &row : rows.rows) {
                // Counted first: the names are listed only for the rare row that has two.
                int count = 0;
                for (std::size_t i = 0; i < columns.size(); ++i)
                    count += filledAt(row, i) ? 1 : 0;
                if (count < 2)
                    continue;
                QStringList filled;
                for (std::size_t i = 0; i < columns.size(); ++i)
                    if (filledAt(row, i))
                        filled << names[static_cast<qsizetype>(i)];
                if (filled.size() > 1)
                    out.Add(QStringLiteral("%1, randul %2: coloanele %3 sunt completate impreuna; D406 primeste numai una dintre ele")
                                .arg(nameOf(group.Table))
                                .arg(WholeNumber(row[0]))
                                .arg(filled.join(QStringLiteral(", "))));
            }
        }
    }
    return lines;
}
