/*
 * Builds a synthetic filing by writing rows straight into each working table of a TSAFTFDSObj.
 * TRows wraps one table: it holds its own TTableData started from the table's, with the rows
 * cleared, collects rows set by column name, and hands them to the table in Load, which also picks
 * the current index. FillFiling first fills the one-row header and master tables, then the
 * amounts, then journals, transactions, lines and tax rows in one nested loop that links each
 * child to its parent through CODSAF_MASTER, and last the totals. ShapeForLines picks the journal
 * count for a wanted number of lines.
 */
#pragma once
// A synthetic SAF-T (D406) filing for the benchmarks: the filing's working tables filled with
// N general-ledger lines (journals of 25 transactions of 2 lines, each line with its amount and
// its tax information) and the master files they refer to.

#include "platform/data/field.h"
#include "saft/saft_filing_object.h"

#include <QDateTime>
#include <QString>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <utility>

namespace saft_bench {

// Midnight UTC on a day of March 2024; the callers pass 1 to 28 (and 22 before adding a month), so
// every date is valid.
inline QDateTime Day(int day) { return QDateTime(QDate(2024, 3, day), QTime(0, 0), Qt::UTC); }

// Rows of one working table, set by column name.
class TRows {
public:
    // Clearing only the rows keeps the field list, so Add makes rows of the right width; the table
    // itself is untouched until Load.
    explicit TRows(TFDMemTable &table) : table_(table), data_(table.TableData()) { data_.rows.clear(); }

    // The row gets one default value per field, so columns never set stay at that default. The
    // reference holds only until the next Add on the same TRows, since the vector may reallocate;
    // the ledger loop uses each row before adding to that same object again.
    TRow &Add() {
        data_.rows.emplace_back(data_.fields.size());
        return data_.rows.back();
    }
    // A linear search over the fields on every Set. An unknown name throws logic_error, so a
    // column missing from the table stops the whole fill instead of being skipped.
    int Column(const char *name) const {
        for (std::size_t i = 0; i < data_.fields.size(); ++i)
            if (data_.fields[i].name == QLatin1String(name))
                return static_cast<int>(i);
        throw std::logic_error(std::string("no column ") + name);
    }
    // Throws through Column for an unknown name; the value is moved into its slot.
    void Set(TRow &row, const char *name, TValue value) const {
        row[static_cast<std::size_t>(Column(name))] = std::move(value);
    }
    // Loads the rows into the table; a detail table gets the index its children are found by,
    // as the suite's files carry it, and it becomes the current one, as before a generation.
    void Load() {
        // A table counts as a detail table when its second field is CODSAF_MASTER, the column that
        // holds the key of the parent row.
        const bool detail = data_.fields.size() > 1 && data_.fields[1].name == u"CODSAF_MASTER";
        if (detail) {
            TIndexDefData master;
            master.name = master.fields = QStringLiteral("CODSAF_MASTER");
            data_.indexes.push_back(master);
        }
        table_.LoadFromTableData(std::move(data_));
        // Selects the index named after the chosen field: for a detail table the CODSAF_MASTER
        // index added above, otherwise the one named after the first field.
        table_.SetIndexName(table_.Fields(detail ? 1 : 0)->FieldName());
    }

private:
    TFDMemTable &table_;
    TTableData data_;
};

// Keys are stored as BCD values; Money turns cents into a double of currency units, e.g. 12345
// becomes 123.45.
inline TValue Key(long long key) { return TValue(TBcd(key)); }
inline TValue Money(long long cents) { return TValue(static_cast<double>(cents) / 100.0); }

// With the defaults a journal holds 25 transactions of 2 lines, 50 lines; journals is 0, so a
// default shape fills no ledger until a count is set.
struct TShape {
    int journals = 0;
    int transactionsPerJournal = 25;
    int linesPerTransaction = 2;
    // Line lk refers to amount row lk % amounts + 1, so the lines cycle through these rows.
    int amounts = 10000;  // distinct amounts the lines refer to
    int accounts = 50;
    int partners = 100;   // customers, and as many suppliers
};

// SAF_ACCOUNT cycles through these ten codes, one per account index modulo 10.
inline const char *const kAccounts[] = {"1012", "371", "401", "4111", "4426", "4427", "5121", "607", "628", "707"};

// Multiplication and % bind before +, so the result is 1000 plus (a * 7919) % 1000000, between
// 1000 and 1000999 cents; e.g. a = 2 gives 1000 + 15838 = 16838. The cast to long long keeps a *
// 7919 from overflowing int.
inline long long AmountCents(int a) { return 1000 + static_cast<long long>(a) * 7919 % 1000000; }

// Fills the tables of a filing; answers the number of ledger lines.
inline long long FillFiling(TSAFTFDSObj &f, const TShape &s) {
    {
        TRows t(*f.SAF_HEADER());
        TRow &r = t.Add();
        t.Set(r, "CODSAF_HEADER", Key(1));
        t.Set(r, "AUDITFILEVERSION", "2.0");
        t.Set(r, "AUDITFILECOUNTRY", "RO");
        t.Set(r, "AUDITFILEDATECREATED", Day(22).addMonths(1));
        t.Set(r, "SOFTWARECOMPANYNAME", "Exemplu Software SRL");
        t.Set(r, "SOFTWAREID", "Contabilitate");
        t.Set(r, "SOFTWAREVERSION", "24.072");
        t.Set(r, "CODCOMPANYSAF_COMPANYSTRUCTURE", Key(1));
        t.Set(r, "DEFAULTCURRENCYCODE", "RON");
        t.Set(r, "CODSAF_SELECTIONCRITERIA", Key(1));
        t.Set(r, "HEADERCOMMENT", "L");
        t.Set(r, "SEGMENTINDEX", "1");
        t.Set(r, "TOTALSEGMENTSINSEQUENCE", "1");
        t.Set(r, "TAXACCOUNTINGBASIS", "A");
        t.Load();
    }
    {
        TRows t(*f.SAF_SELECTIONCRITERIA());
        TRow &r = t.Add();
        t.Set(r, "CODSAF_SELECTIONCRITERIA", Key(1));
        t.Set(r, "PERIODSTART", Key(3));
        t.Set(r, "PERIODSTARTYEAR", Key(2024));
        t.Set(r, "PERIODEND", Key(3));
        t.Set(r, "PERIODENDYEAR", Key(2024));
        t.Load();
    }
    {
        TRows t(*f.SAF_COMPANYSTRUCTURE());
        TRow &r = t.Add();
        t.Set(r, "CODSAF_COMPANYSTRUCTURE", Key(1));
        t.Set(r, "REGISTRATIONNUMBER", "14345670");
        t.Set(r, "NAME", "Exemplu Distributie SRL");
        for (const char *link : {"CODSAF_ADDRESS", "CODSAF_CONTACT", "CODSAF_TAXREGISTRATION", "CODSAF_BANKACCOUNT"})
            t.Set(r, link, Key(1));
        t.Load();
    }
    {
        TRows t(*f.SAF_ADDRESS());
        TRow &r = t.Add();
        t.Set(r, "CODSAF_ADDRESS", Key(1));
        t.Set(r, "STREETNAME", "Str. Academiei");
        t.Set(r, "NUMBERX", "14");
        t.Set(r, "CITY", "Bucuresti");
        t.Set(r, "POSTALCODE", "010014");
        t.Set(r, "COUNTRY", "RO");
        t.Load();
    }
    {
        TRows t(*f.SAF_CONTACT());
        TRow &r = t.Add();
        t.Set(r, "CODSAF_CONTACT", Key(1));
        t.Set(r, "CODSAF_CONTACTPERSON", Key(1));
        t.Set(r, "TELEPHONE", "0213101520");
        t.Load();
    }
    {
        TRows t(*f.SAF_CONTACTPERSON());
        TRow &r = t.Add();
        t.Set(r, "CODSAF_CONTACTPERSON", Key(1));
        t.Set(r, "FIRSTNAME", "Ioana");
        t.Set(r, "LASTNAME", "Popescu");
        t.Load();
    }
    {
        TRows t(*f.SAF_TAXREGISTRATION());
        TRow &r = t.Add();
        t.Set(r, "CODSAF_TAXREGISTRATION", Key(1));
        t.Set(r, "TAXREGISTRATIONNUMBER", "RO14345670");
        t.Load();
    }
    {
        TRows t(*f.SAF_BANKACCOUNT());
        TRow &r = t.Add();
        t.Set(r, "CODSAF_BANKACCOUNT", Key(1));
        t.Set(r, "IBANNUMBER", "RO49AAAA1B31007593840000");
        t.Load();
    }
    {
        TRows t(*f.SAF_ACCOUNT());
        for (int a = 0; a < s.accounts; ++a) {
            TRow &r = t.Add();
            // Account ids take the code and a suffix from a / 10 + 1, e.g. a = 13 gives "4111.2";
            // 50 accounts give each code the suffixes 1 to 5.
            const QString id = QString::fromLatin1(kAccounts[a % 10]) + u'.' + QString::number(a / 10 + 1);
            t.Set(r, "CODSAF_ACCOUNT", Key(a + 1));
            t.Set(r, "ACCOUNTID", id);
            t.Set(r, "ACCOUNTDESCRIPTION", QStringLiteral("Cont analitic ") + id);
            t.Set(r, "ACCOUNTTYPE", "Bifunctional");
            t.Set(r, "OPENINGDEBITBALANCE", Money(0));
            t.Set(r, "CLOSINGDEBITBALANCE", Money(123456 + a));
        }
        t.Load();
    }
    // One loop builds both partner tables with mirrored columns: customers get debit balances,
    // suppliers credit balances.
    for (const bool customers : {true, false}) {
        TRows t(customers ? *f.SAF_CUSTOMER() : *f.SAF_SUPPLIER());
        for (int p = 0; p < s.partners; ++p) {
            TRow &r = t.Add();
            t.Set(r, customers ? "CODSAF_CUSTOMER" : "CODSAF_SUPPLIER", Key(p + 1));
            t.Set(r, customers ? "CUSTOMERID" : "SUPPLIERID",
                  QString::asprintf(customers ? "C%05d" : "S%05d", p + 1));
            t.Set(r, "ACCOUNTID", customers ? "4111" : "401");
            t.Set(r, customers ? "OPENINGDEBITBALANCE" : "OPENINGCREDITBALANCE", Money(0));
            t.Set(r, customers ? "CLOSINGDEBITBALANCE" : "CLOSINGCREDITBALANCE", Money(10050 + p));
        }
        t.Load();
    }
    {
        TRows t(*f.SAF_TAXTABLEENTRY());
        TRow &r = t.Add();
        t.Set(r, "CODSAF_TAXTABLEENTRY", Key(1));
        t.Set(r, "TAXTYPE", "300");
        t.Set(r, "DESCRIPTION", "Taxa pe valoarea adaugata");
        t.Set(r, "DETSAF_TAXCODEDETAILS", Key(1));
        t.Load();
    }
    {
        TRows t(*f.SAF_TAXCODEDETAILS());
        TRow &r = t.Add();
        t.Set(r, "CODSAF_TAXCODEDETAILS", Key(1));
        t.Set(r, "CODSAF_MASTER", Key(1));
        t.Set(r, "TAXCODE", "301101");
        t.Set(r, "DESCRIPTION", "Achizitii, cota 19%");
        t.Set(r, "TAXPERCENTAGE", 19.0);
        t.Set(r, "BASERATE", 100.0);
        t.Set(r, "COUNTRY", "RO");
        t.Load();
    }
    {
        TRows t(*f.SAF_UOMTABLEENTRY());
        TRow &r = t.Add();
        t.Set(r, "CODSAF_UOMTABLEENTRY", Key(1));
        t.Set(r, "UNITOFMEASURE", "BUC");
        t.Set(r, "DESCRIPTION", "Bucata");
        t.Load();
    }

    // The ledger. Texts repeated on many rows share one string, as a loaded table would not,
    // but the writer converts each value anyway.
    const QString journalDescription = QStringLiteral("Jurnal de cumparari");
    const QString transactionDescription = QStringLiteral("Factura furnizor marfa");
    const QString lineDescription = QStringLiteral("Achizitie marfa conform factura");
    const QString zero = QStringLiteral("0"), ron = QStringLiteral("RON"), source = QStringLiteral("ana");
    const QString recordIds[] = {QStringLiteral("1"), QStringLiteral("2")};
    const QString lineAccounts[] = {QStringLiteral("371"), QStringLiteral("401")};
    const QString taxType = QStringLiteral("300"), taxCode = QStringLiteral("301101");
    {
        // The amounts are filled before the lines, which refer to their keys 1 to s.amounts.
        TRows t(*f.SAF_AMOUNT());
        for (int a = 0; a < s.amounts; ++a) {
            TRow &r = t.Add();
            t.Set(r, "CODSAF_AMOUNT", Key(a + 1));
            t.Set(r, "AMOUNT", Money(AmountCents(a)));
            t.Set(r, "CURRENCYCODE", ron);
            t.Set(r, "CURRENCYAMOUNT", Money(AmountCents(a)));
        }
        t.Load();
    }
    // The four ledger tables are filled together in the nested loop below and loaded only after it
    // ends.
    TRows journals(*f.SAF_JOURNAL()), transactions(*f.SAF_TRANSACTION()), lines(*f.SAF_TRANSACTIONLINE()),
        taxes(*f.SAF_TAXINFORMATION());
    // The keys run on across journals, so each transaction and line key is unique in the whole
    // filing and counts from 1.
    long long transactionKey = 0, lineKey = 0, debit = 0;
    for (int j = 1; j <= s.journals; ++j) {
        TRow &jr = journals.Add();
        journals.Set(jr, "CODSAF_JOURNAL", Key(j));
        journals.Set(jr, "CODSAF_MASTER", Key(1));
        journals.Set(jr, "JOURNALID", QString::asprintf("J%06d", j));
        journals.Set(jr, "DESCRIPTION", journalDescription);
        journals.Set(jr, "TYPE", "CP");
        journals.Set(jr, "DETSAF_TRANSACTION", Key(1));
        for (int k = 0; k < s.transactionsPerJournal; ++k) {
            const long long tk = ++transactionKey;
            // The day cycles with the transaction key: tk = 27 gives the 28th, tk = 28 gives the
            // 1st.
            const QDateTime day = Day(static_cast<int>(tk % 28) + 1);
            // The supplier id uses the same S%05d format as the supplier table, so it names an
            // existing supplier; with 100 partners, tk = 100 gives S00001.
            const QString supplier = QString::asprintf("S%05d", static_cast<int>(tk % s.partners) + 1);
            TRow &tr = transactions.Add();
            transactions.Set(tr, "CODSAF_TRANSACTION", Key(tk));
            transactions.Set(tr, "CODSAF_MASTER", Key(j));
            transactions.Set(tr, "TRANSACTIONID", QString::asprintf("CP-%07lld", tk));
            transactions.Set(tr, "PERIOD", Key(3));
            transactions.Set(tr, "PERIODYEAR", Key(2024));
            transactions.Set(tr, "TRANSACTIONDATE", day);
            transactions.Set(tr, "SOURCEID", source);
            transactions.Set(tr, "DESCRIPTION", transactionDescription);
            transactions.Set(tr, "SYSTEMENTRYDATE", day);
            transactions.Set(tr, "GLPOSTINGDATE", day);
            transactions.Set(tr, "CUSTOMERID", zero);
            transactions.Set(tr, "SUPPLIERID", supplier);
            transactions.Set(tr, "DETSAF_TRANSACTIONLINE", Key(1));
            for (int n = 0; n < s.linesPerTransaction; ++n) {
                const long long lk = ++lineKey;
                const int amount = static_cast<int>(lk % s.amounts);
                TRow &lr = lines.Add();
                lines.Set(lr, "CODSAF_TRANSACTIONLINE", Key(lk));
                lines.Set(lr, "CODSAF_MASTER", Key(tk));
                lines.Set(lr, "RECORDID", recordIds[n % 2]);
                lines.Set(lr, "ACCOUNTID", lineAccounts[n % 2]);
                lines.Set(lr, "VALUEDATE", day);
                lines.Set(lr, "CUSTOMERID", zero);
                lines.Set(lr, "SUPPLIERID", supplier);
                lines.Set(lr, "DESCRIPTION", lineDescription);
                // Even positions in a transaction are debit lines, odd ones credit lines, each
                // storing only the key of its amount row.
                lines.Set(lr, n % 2 == 0 ? "CODDEBITAMOUNTSAF_AMOUNT" : "CODCREDITAMOUNTSAF_AMOUNT", Key(amount + 1));
                lines.Set(lr, "DETSAF_TAXINFORMATION", Key(1));
                // Only debit lines are summed here; the sum in cents becomes both totals of the
                // general ledger.
                if (n % 2 == 0)
                    debit += AmountCents(amount);
                // One tax row per line, keyed by the line key and with that same key as its
                // CODSAF_MASTER, so each tax row hangs under its line.
                TRow &xr = taxes.Add();
                taxes.Set(xr, "CODSAF_TAXINFORMATION", Key(lk));
                taxes.Set(xr, "CODSAF_MASTER", Key(lk));
                taxes.Set(xr, "TAXTYPE", taxType);
                taxes.Set(xr, "TAXCODE", taxCode);
                taxes.Set(xr, "TAXPERCENTAGE", 19.0);
                taxes.Set(xr, "TAXBASE", Money(AmountCents(amount)));
                taxes.Set(xr, "CODTAXAMOUNTSAF_AMOUNT", Key(amount + 1));
            }
        }
    }
    // Each Load hands the collected rows to the table and selects its index.
    journals.Load();
    transactions.Load();
    lines.Load();
    taxes.Load();
    {
        TRows t(*f.SAF_GENERALLEDGERENTRIES());
        TRow &r = t.Add();
        t.Set(r, "CODSAF_GENERALLEDGERENTRIES", Key(1));
        // NUMBEROFENTRIES counts transactions, not lines.
        t.Set(r, "NUMBEROFENTRIES", Key(transactionKey));
        t.Set(r, "TOTALDEBIT", Money(debit));
        t.Set(r, "TOTALCREDIT", Money(debit));
        t.Set(r, "DETSAF_JOURNAL", Key(1));
        t.Load();
    }
    // Source documents without entries: an empty element each.
    for (TFDMemTable *table : {f.SAF_SALESINVOICES(), f.SAF_PURCHASEINVOICES(), f.SAF_PAYMENTS()}) {
        TRows t(*table);
        TRow &r = t.Add();
        // The first column, whatever its name, takes the key: 2 for purchase invoices, 1 for the
        // other two tables.
        r[0] = Key(table == f.SAF_PURCHASEINVOICES() ? 2 : 1);
        t.Set(r, "NUMBEROFENTRIES", Key(0));
        t.Set(r, "TOTALDEBIT", Money(0));
        t.Set(r, "TOTALCREDIT", Money(0));
        t.Load();
    }
    {
        TRows t(*f.SAF_MOVEMENTOFGOODS());
        TRow &r = t.Add();
        t.Set(r, "CODSAF_MOVEMENTOFGOODS", Key(1));
        t.Set(r, "NUMBEROFMOVEMENTLINES", Key(0));
        t.Set(r, "TOTALQUANTITYRECEIVED", 0.0);
        t.Set(r, "TOTALQUANTITYISSUED", 0.0);
        t.Load();
    }
    // Equals the number of ledger lines written.
    return lineKey;
}

// The shape of a filing of about `lineCount` ledger lines.
inline TShape ShapeForLines(int lineCount) {
    TShape shape;
    // Integer division sizes the journals, at least one: 1,000,000 lines give 20,000 journals, 120
    // give 2 journals of 100 lines, and anything under 50 gives one journal of 50 lines.
    shape.journals = std::max(1, lineCount / (shape.transactionsPerJournal * shape.linesPerTransaction));
    return shape;
}

}  // namespace saft_bench
