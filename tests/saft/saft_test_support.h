#pragma once
// Helpers of the SAF-T tests: a scratch data folder with the sample filing, the steps the
// main window takes around a generation, and the independent XSD check of the result.

#include "platform/xml/xml_writer.h"
#include "saft/saft_filing_object.h"

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

// A data folder in a temporary folder (ProgramDir points beside it while the object lives),
// for the company schema FIRMA, March 2024.
class TSaftScratch {
public:
    TSaftScratch();
    ~TSaftScratch();
    TSaftScratch(const TSaftScratch &) = delete;
    TSaftScratch &operator=(const TSaftScratch &) = delete;

    bool IsValid() const { return dir_.isValid(); }
    QString DataDir() const { return dir_.path() + QStringLiteral("/data"); }
    QString PeriodDir() const { return DataDir() + QStringLiteral("/FIRMA/2024_03/"); }

    // Builds the table files of the sample "saft-monthly" from its SQL scripts into the
    // period folder, as the build does for the demo.
    void LoadSample() const;
    // The filing object of the period, fully constructed.
    std::unique_ptr<TSAFTFDSObj> Open() const;

private:
    QTemporaryDir dir_;
};

// As the main window before a generation: the index "CODSAF_MASTER" becomes the current one
// of every detail table that has it.
void UseMasterIndexes(TSAFTFDSObj &filing);

// One generation with one engine in one segment layout (0 to 3), as the main window starts
// it; answers the writer's error text.
QString Generate(TSAFTFDSObj &filing, TXmlEngine engine, int layout);

// The files a layout writes, in the period folder.
QStringList OutputFiles(const TSAFTFDSObj &filing, int layout);

// Joins the segment files of a layout into one audit file as the main window does after a
// segmented generation (the first segment's header, each section once, one segment count);
// answers the joined text.
QString JoinSegments(const TSAFTFDSObj &filing, int layout);

// Validates a D406 file against the tax authority's XSD with xmllint, on a copy whose
// namespace is the schema's. Empty when valid, else xmllint's messages.
QString XsdErrors(const QString &xmlFile);

// The file's text.
QString ReadText(const QString &fileName);

// A row of `table` whose key column holds `key`, made current for editing; false when none.
bool EditRow(TFDMemTable &table, long long key);
