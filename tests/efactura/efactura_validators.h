#pragma once
// The authority's own checks, run on generated documents: the OASIS UBL 2.1 schemas (libxml2,
// in process) and the EN 16931 + CIUS-RO 1.0.9 rules (Saxon-HE running the compiled
// schematron, one Java start for a whole folder of documents).

#include <QString>
#include <QStringList>

// The reference artefacts: QRX_SOURCE_DIR/tests/reference.
QString ReferenceDir();

// The schema errors of a document against the UBL 2.1 main-document schema of its root
// ("Invoice" or "CreditNote"); empty when it is valid.
QStringList UblSchemaErrors(const QByteArray &xml, const QString &rootName);

struct TRuleReport {
    QString file;            // the document's file name
    QStringList fatal;       // ids of the failed asserts flagged fatal
    QStringList warnings;    // ids of the others
};

// Runs the CIUS-RO rules on every ".xml" of `folder` in one Saxon run. `error` is set, and
// nothing is returned, when Java or Saxon is missing or the run fails.
std::vector<TRuleReport> CiusRoReports(const QString &folder, QString &error);

// Whether Java and the Saxon-HE jar are there to run the rules.
bool SaxonAvailable();
