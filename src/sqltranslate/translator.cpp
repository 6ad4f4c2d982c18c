/*
 * Sets up the Oracle-to-PostgreSQL translator and the steps that feed it. Construction builds two
 * catalogue tables, loaded from one file beside the program, and an empty table of package
 * globals. OracleToXmlByClipBoard sends the source lines to the parser exchange and keeps its
 * answer as text. XmlToPostgres then parses that text into document_ and hands the document
 * element to the statement walk, so it has something to parse only after an exchange has
 * succeeded. The static readers wrap pugixml lookups so that a null node gives an empty result,
 * and OracleSqlToPostgres chains the steps for one text, falling back to the input.
 */
#include "sqltranslate/translator.h"

#include "sqltranslate/package_conversion.h"

#include "platform/data/memtable.h"
#include "platform/os/paths.h"
#include "platform/widgets/message_box.h"

#include <QFile>

namespace {

using enum TFieldType;

// The ten fields of both catalogue tables.
void DefineCatalogFields(TFDMemTable &table) {
    auto &defs = table.FieldDefs();
    defs.Clear();
    defs.Add(QStringLiteral("NumeSkema"), ftString, 100);
    defs.Add(QStringLiteral("NumePacket"), ftString, 100);
    defs.Add(QStringLiteral("NumeFunctie"), ftString, 100);
    defs.Add(QStringLiteral("NumeOriginal"), ftString, 100);
    defs.Add(QStringLiteral("OraParams"), ftInteger);
    defs.Add(QStringLiteral("PGParams"), ftInteger);
    defs.Add(QStringLiteral("TipObiect"), ftString, 10);
    defs.Add(QStringLiteral("ExistaInOracle"), ftInteger);
    defs.Add(QStringLiteral("NumeVarGlobala"), ftString, 100);
    defs.Add(QStringLiteral("TipData"), ftString, 50);
}

// Loads the table from fileName when the file exists. A missing file, or one that fails to load
// after showing an error message, gives an empty table with the ten catalogue fields instead.
// Either way the returned table is ordered by the index "Unic".
std::unique_ptr<TFDMemTable> NewCatalogTable(const QString &indexFields, const QString &fileName) {
    auto table = std::make_unique<TFDMemTable>();
    bool loaded = false;
    if (QFile::exists(fileName)) {
        try {
            table->LoadFromFile(fileName);
            loaded = true;
        } catch (const std::exception &error) {
            MessageDlg(QStringLiteral("Catalogul de funcții %1 nu poate fi citit: %2")
                           .arg(fileName, QString::fromUtf8(error.what())),
                       mtError, mbOK);
        }
    }
    if (!loaded) {
        DefineCatalogFields(*table);
        table->CreateDataSet();
    }
    // A loaded file that already defines "Unic" keeps its own fields for it, and indexFields is
    // not applied; only a table without that index gets indexFields.
    if (table->IndexDefs().IndexOf(QStringLiteral("Unic")) < 0)
        table->AddIndex(QStringLiteral("Unic"), indexFields);
    table->SetIndexName(QStringLiteral("Unic"));
    return table;
}

// Levels of elements below the document element; found without recursion, so a tree of any
// depth is measured safely. Stops counting once `limit` is passed.
int TreeDepth(const pugi::xml_node &root, int limit) {
    // depth is the level of the current node and deepest the largest level met so far; a root
    // without children gives 0.
    int depth = 0, deepest = 0;
    pugi::xml_node node = root.first_child();
    if (node)
        depth = deepest = 1;
    // Example: root → a → b with no siblings. a gives 1 and b gives 2, then the climb from b
    // passes a and root with depth back to 0, the walk ends at root and 2 is returned. Because
    // deepest grows by at most one per step, the result is never above limit + 1.
    while (node && deepest <= limit) {
        if (pugi::xml_node child = node.first_child()) {
            node = child;
            deepest = std::max(deepest, ++depth);
            continue;
        }
        // Climbs while the current node is the last of its siblings, stopping at root so the walk
        // never leaves the subtree.
        while (node && node != root && !node.next_sibling()) {
            node = node.parent();
            --depth;
        }
        // The next sibling continues the walk; reaching root, or a null node, ends it.
        node = node && node != root ? node.next_sibling() : pugi::xml_node();
    }
    return deepest;
}

}  // namespace

// Both catalogue tables and the package-globals table exist before any translation; the exchange
// can be replaced later through SetParserExchange.
TOracleToPostGre::TOracleToPostGre(QObject *)
    : exchange_(std::make_unique<TSocketParserExchange>()) {
    CreazaTabelaFunctii();
    CreazaTabelaVarGlobale();
}

TOracleToPostGre::~TOracleToPostGre() { FreeTabeleAnaliza(); }

QString TOracleToPostGre::CatalogFileName() { return ProgramDir() + QStringLiteral("/QRX_Functions.fds"); }

// Both tables read the same catalogue file but are keyed differently. FFunctii finds routines by
// schema, package and routine name, while FFunctiiSet finds package variables by schema, package
// and variable name.
void TOracleToPostGre::CreazaTabelaFunctii() {
    const QString file = CatalogFileName();
    FFunctii = NewCatalogTable(QStringLiteral("NumeSkema;NumePacket;NumeFunctie"), file);
    FFunctiiSet = NewCatalogTable(QStringLiteral("NumeSkema;NumePacket;NumeVarGlobala"), file);
}

// Starts empty: package globals are collected during translation, not loaded. It is ordered by
// Nume so that FindKey looks variables up by name.
void TOracleToPostGre::CreazaTabelaVarGlobale() {
    FVarGlobale = std::make_unique<TFDMemTable>();
    auto &defs = FVarGlobale->FieldDefs();
    defs.Add(QStringLiteral("Nume"), ftString, 100);
    defs.Add(QStringLiteral("NumeOriginal"), ftString, 100);
    defs.Add(QStringLiteral("TipData"), ftString, 50);
    defs.Add(QStringLiteral("ValIni"), ftString, 3000);
    FVarGlobale->CreateDataSet();
    FVarGlobale->AddIndex(QStringLiteral("Nume"), QStringLiteral("Nume"));
    FVarGlobale->SetIndexName(QStringLiteral("Nume"));
}

// All three pointers are null afterwards; FindGlobalVariable checks FVarGlobale and FFunctiiSet
// for that before using them.
void TOracleToPostGre::FreeTabeleAnaliza() {
    FFunctii.reset();
    FFunctiiSet.reset();
    FVarGlobale.reset();
}

void TOracleToPostGre::SetParserExchange(std::unique_ptr<TParserExchange> exchange) {
    exchange_ = std::move(exchange);
}

// When the exchange fails, the previous xmlText_ is kept and false is returned; on success the
// answer lines become one text joined by newlines.
bool TOracleToPostGre::OracleToXmlByClipBoard(const QStringList &OraSql, bool isPGSyntax) {
    QStringList answer;
    if (!exchange_->Exchange(OraSql, isPGSyntax, answer))
        return false;
    xmlText_ = answer.join(QLatin1Char('\n'));
    return true;
}

bool TOracleToPostGre::XmlToPostgres() {
    const QByteArray bytes = xmlText_.toUtf8();
    // The tree lives in document_ because the TXmlNode handles given to the renderers point into
    // it; the next call replaces it.
    const pugi::xml_parse_result parsed = document_.load_buffer(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    if (!parsed)
        throw ETranslateError(QStringLiteral("Răspunsul serverului TO_XML nu este un document XML: %1")
                                  .arg(QString::fromUtf8(parsed.description())));
    const TXmlNode root = document_.document_element();
    // The walk recurses with the tree: a tree deeper than any statement gets is refused before
    // it could exhaust the stack.
    if (root && TreeDepth(root, MaxParseTreeDepth) > MaxParseTreeDepth) {
        // Reset so that no part of the refused tree stays reachable through document_.
        document_.reset();
        throw ETranslateError(QStringLiteral("Răspunsul serverului TO_XML nu poate fi citit: arborele are mai mult de %1 niveluri")
                                  .arg(MaxParseTreeDepth));
    }
    // An answer without a document element produces no output and still returns true.
    if (root)
        ParcurgeStatements(root);
    return true;
}

int TOracleToPostGre::GetIndexOf(const QString &Cuvant) const {
    const QString wanted = Cuvant.toUpper();
    // Searches from the end, comparing whole entries without case, so the last match wins: for
    // BEGIN, x, begin and "Begin" the result is 2. When no entry matches the result is -1.
    for (qsizetype i = FPGOutput.size() - 1; i >= 0; --i) {
        if (FPGOutput.at(i).toUpper() == wanted)
            return static_cast<int>(i);
    }
    return -1;
}

// ---- parse tree reading ----

QString TOracleToPostGre::GetAttributeText(TXmlNode node, const QString &name) {
    if (!node)
        return QString();
    // A missing attribute reads as pugixml's empty value, so absent and empty look the same to
    // callers.
    return QString::fromUtf8(node.attribute(name.toUtf8().constData()).value());
}

bool TOracleToPostGre::AttributeIsTrue(TXmlNode node, const QString &name) {
    // "true", "True" and "TRUE" all count as true; any other text, absence included, is false.
    return GetAttributeText(node, name).toUpper() == QStringLiteral("TRUE");
}

int TOracleToPostGre::CountChildNodes(TXmlNode node, const QString &name) {
    return static_cast<int>(ChildrenNamed(node, name).size());
}

TXmlNode TOracleToPostGre::Child(TXmlNode node, const QString &name) {
    return node ? node.child(name.toUtf8().constData()) : TXmlNode();
}

QList<TXmlNode> TOracleToPostGre::ListFrom(TXmlNode node, const QString &name) {
    QList<TXmlNode> list;
    // Siblings are taken whatever their names; only text and other non-element nodes are skipped.
    for (TXmlNode item = Child(node, name); item; item = item.next_sibling()) {
        if (item.type() == pugi::node_element)
            list << item;
    }
    return list;
}

QList<TXmlNode> TOracleToPostGre::ChildrenNamed(TXmlNode node, const QString &name) {
    QList<TXmlNode> list;
    if (!node)
        return list;
    const QByteArray wanted = name.toUtf8();
    // Only direct children with exactly this name are taken, in document order.
    for (TXmlNode item : node.children(wanted.constData()))
        list << item;
    return list;
}

QString TOracleToPostGre::NodeText(TXmlNode node) { return QString::fromUtf8(node.text().get()); }

QString TOracleToPostGre::FullName(TXmlNode node) { return NodeText(Child(node, QStringLiteral("full_name"))); }

void TOracleToPostGre::SplitByChar(const QString &text, QChar ch, QStringList &list) {
    qsizetype start = 0;
    // Appends to list without clearing it. Example: "A..B." gives A, empty, B, because an empty
    // piece between separators is kept but the one after a trailing separator is not. An empty
    // text adds nothing.
    for (qsizetype at = text.indexOf(ch); at >= 0; at = text.indexOf(ch, start)) {
        list << text.mid(start, at - start);
        start = at + 1;
    }
    if (start < text.size())
        list << text.mid(start);
}

QString TOracleToPostGre::RemoveTrailingChar(const QString &text, QChar ch) {
    // Removes at most one occurrence: "x;;" gives "x;".
    return text.endsWith(ch) ? text.left(text.size() - 1) : text;
}

// ---- one-shot conversion ----

QString OracleSqlToPostgres(const QString &SQL) {
    TOracleToPostGre translator;
    translator.SkemaOraRiveda = QStringLiteral("RIVEDA");
    // Splitting on '\n' and then chopping a trailing '\r' accepts both LF and CRLF line ends.
    QStringList lines = SQL.split(QLatin1Char('\n'));
    for (QString &line : lines) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
    }
    // When the exchange fails, the input comes back unchanged.
    if (!translator.OracleToXmlByClipBoard(lines, false))
        return SQL;
    // ETranslateError also covers a tree refused as too deep, which likewise returns the input.
    try {
        translator.XmlToPostgres();
    } catch (const ETranslateError &) {
        return SQL;  // the parser answered something that is not XML: nothing to translate
    }
    // Lines are joined with CRLF whatever line ends the input used.
    return translator.FPGOutput.join(CRLF);
}
