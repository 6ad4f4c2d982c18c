#include "efactura_validators.h"

#include "platform/os/process.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QXmlStreamReader>

#include <libxml/parser.h>
#include <libxml/xmlschemas.h>

#include <map>
#include <memory>

namespace {

const QString kSaxonJar = QStringLiteral("/usr/share/java/Saxon-HE.jar");

struct TSchema {
    xmlSchemaParserCtxtPtr parser = nullptr;
    xmlSchemaPtr schema = nullptr;
    ~TSchema() {
        if (schema)
            xmlSchemaFree(schema);
        if (parser)
            xmlSchemaFreeParserCtxt(parser);
    }
};

// Parsing the UBL schemas takes a while: once per root name and test program.
xmlSchemaPtr UblSchema(const QString &rootName) {
    static std::map<QString, std::unique_ptr<TSchema>> schemas;
    std::unique_ptr<TSchema> &entry = schemas[rootName];
    if (!entry) {
        entry = std::make_unique<TSchema>();
        const QString path =
            ReferenceDir() + QStringLiteral("/ubl-2.1/maindoc/UBL-") + rootName + QStringLiteral("-2.1.xsd");
        entry->parser = xmlSchemaNewParserCtxt(QFile::encodeName(path).constData());
        if (entry->parser)
            entry->schema = xmlSchemaParse(entry->parser);
    }
    return entry->schema;
}

void CollectError(void *userData, xmlErrorPtr error) {
    auto *errors = static_cast<QStringList *>(userData);
    if (error && error->message)
        *errors << QStringLiteral("line %1: %2").arg(error->line).arg(QString::fromUtf8(error->message).trimmed());
}

TRuleReport ReadReport(const QString &svrlFile) {
    TRuleReport report;
    report.file = QFileInfo(svrlFile).fileName();
    QFile file(svrlFile);
    if (!file.open(QIODevice::ReadOnly)) {
        report.fatal << QStringLiteral("no report");
        return report;
    }
    QXmlStreamReader reader(&file);
    while (!reader.atEnd()) {
        reader.readNext();
        if (!reader.isStartElement() || reader.name() != u"failed-assert")
            continue;
        const QXmlStreamAttributes attributes = reader.attributes();
        const QString id = attributes.value(QStringLiteral("id")).toString();
        (attributes.value(QStringLiteral("flag")) == u"fatal" ? report.fatal : report.warnings) << id;
    }
    if (reader.hasError())
        report.fatal << QStringLiteral("unreadable report: ") + reader.errorString();
    return report;
}

}  // namespace

QString ReferenceDir() { return QDir::cleanPath(QStringLiteral(QRX_SOURCE_DIR "/tests/reference")); }

QStringList UblSchemaErrors(const QByteArray &xml, const QString &rootName) {
    xmlSchemaPtr schema = UblSchema(rootName);
    if (!schema)
        return {QStringLiteral("the UBL schema of %1 did not load from %2").arg(rootName, ReferenceDir())};
    QStringList errors;
    xmlDocPtr doc = xmlReadMemory(xml.constData(), static_cast<int>(xml.size()), "document.xml", nullptr, XML_PARSE_NONET);
    if (!doc)
        return {QStringLiteral("not well-formed XML")};
    xmlSchemaValidCtxtPtr context = xmlSchemaNewValidCtxt(schema);
    xmlSchemaSetValidStructuredErrors(context, CollectError, &errors);
    if (xmlSchemaValidateDoc(context, doc) != 0 && errors.isEmpty())
        errors << QStringLiteral("invalid");
    xmlSchemaFreeValidCtxt(context);
    xmlFreeDoc(doc);
    return errors;
}

bool SaxonAvailable() { return QFile::exists(kSaxonJar) && !FindExecutableOnPath(QStringLiteral("java")).isEmpty(); }

std::vector<TRuleReport> CiusRoReports(const QString &folder, QString &error) {
    const QString out = folder + QStringLiteral("-svrl");
    QDir().mkpath(out);
    TProcessOptions options;
    options.timeoutMs = 300000;
    const TProcessResult run = RunProcess(
        QStringLiteral("java"),
        {QStringLiteral("-cp"), kSaxonJar, QStringLiteral("net.sf.saxon.Transform"), QStringLiteral("-s:") + folder,
         QStringLiteral("-xsl:") + ReferenceDir() + QStringLiteral("/cius-ro/EN16931-CIUS_RO-UBL-validation-1.0.9.xslt"),
         QStringLiteral("-o:") + out},
        options);
    if (!run.started || run.exitCode != 0) {
        error = QStringLiteral("Saxon failed (%1): %2%3")
                    .arg(run.exitCode)
                    .arg(run.errorText, QString::fromUtf8(run.standardError));
        return {};
    }
    std::vector<TRuleReport> reports;
    for (const QString &name : QDir(folder).entryList({QStringLiteral("*.xml")}, QDir::Files, QDir::Name))
        reports.push_back(ReadReport(out + u'/' + name));
    return reports;
}
