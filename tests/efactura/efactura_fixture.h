#pragma once
// Scratch folders and table files for the e-Factura tests: a data folder laid out as the
// start-up expects (FIRMA/2024_03/), the sample filings built from their SQL scripts, and
// small tables written with the catalogue's layout.

#include "efactura/efactura_filing.h"

#include <QMap>
#include <QString>
#include <QTemporaryDir>
#include <QVariant>

#include <memory>
#include <ostream>
#include <vector>

// One row of a table file: column name to value (QString, int, double or QDate; absent is
// empty).
using TEFRow = QMap<QString, QVariant>;

class TEFScratch {
public:
    TEFScratch();
    ~TEFScratch();
    TEFScratch(const TEFScratch &) = delete;
    TEFScratch &operator=(const TEFScratch &) = delete;

    QString Root() const { return dir_.path(); }
    QString DataDir() const { return dir_.path() + QStringLiteral("/data"); }
    // The period folder of schema FIRMA, March 2024, without a filing name.
    QString PeriodDir() const { return DataDir() + QStringLiteral("/FIRMA/2024_03/"); }

    // Builds examples/samples/<sample>/ into the data folder (each "<T>.sql" becomes "<T>.FDS").
    void BuildSample(const QString &sample) const;
    // Writes "<table>.FDS" in the period folder with the catalogue's columns and these rows;
    // a text column is declared wider when a value needs it (the suite's files may be).
    void WriteTable(const QString &table, const std::vector<TEFRow> &rows) const;
    // Writes "<table>.FDS" with the given columns (typed as the catalogue's of the same name in
    // that table, else decimal) and rows.
    void WriteTableWithColumns(const QString &table, const QStringList &columns,
                               const std::vector<TEFRow> &rows) const;
    // A status file in the period folder; an upload id makes the program keep new tables in
    // memory only.
    void WriteStatus(const QString &idIncarcare = {}) const;

    // The filing of FIRMA, March 2024, fully constructed.
    std::unique_ptr<TEFactFDSObj> Open() const;

private:
    QTemporaryDir dir_;
};

// Sets one cell from a QVariant in the field's own type.
void SetCell(TFDMemTable &table, const QString &column, const QVariant &value);

// Generates the filing's XML with one engine and returns its plain text.
QString GenerateXml(TEFactFDSObj &filing, TXmlEngine engine, QString &errMess);

constexpr TXmlEngine kEngines[] = {TXmlEngine::NativeXml, TXmlEngine::VerySimpleXml, TXmlEngine::MsXml};
const char *EngineName(TXmlEngine engine);

// Test failures show texts as text.
inline void PrintTo(const QString &text, std::ostream *os) { *os << '"' << text.toStdString() << '"'; }
