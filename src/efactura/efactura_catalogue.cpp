#include "efactura/efactura_catalogue.h"

#include <QFile>
#include <QStringList>

#include <stdexcept>

namespace {

using enum TFieldType;

// The rows of a tab-separated catalogue file, its header line left out.
std::vector<QStringList> ReadRows(const char *name, int columns) {
    const QString path = QStringLiteral(":/efactura/catalogue/") + QLatin1String(name);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("e-Factura catalogue missing: " + path.toStdString());
    const QStringList lines = QString::fromUtf8(file.readAll()).split(u'\n');
    std::vector<QStringList> rows;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        QString line = lines[i];
        if (line.endsWith(u'\r'))
            line.chop(1);
        if (line.isEmpty())
            continue;
        QStringList cells = line.split(u'\t');
        if (cells.size() != columns)
            throw std::runtime_error("e-Factura catalogue " + path.toStdString() + ": line " +
                                     std::to_string(i + 1) + " has " + std::to_string(cells.size()) +
                                     " cells, not " + std::to_string(columns));
        rows.push_back(std::move(cells));
    }
    return rows;
}

int Number(const QString &text, const char *file) {
    bool ok = false;
    const int value = text.toInt(&ok);
    if (!ok)
        throw std::runtime_error(std::string("e-Factura catalogue ") + file + ": not a number: " +
                                 text.toStdString());
    return value;
}

TFieldType CreatedAs(const QString &name) {
    if (name == u"FMTBcd")
        return ftFMTBcd;
    if (name == u"String")
        return ftString;
    if (name == u"Memo")
        return ftMemo;
    if (name == u"DateTime")
        return ftDateTime;
    throw std::runtime_error("e-Factura catalogue tables.tsv: unknown column type " + name.toStdString());
}

TEFTableDef &TableNamed(std::vector<TEFTableDef> &tables, const QString &name) {
    for (TEFTableDef &table : tables)
        if (table.Name == name)
            return table;
    tables.push_back(TEFTableDef{name, {}, {}});
    return tables.back();
}

void ReadTables(TEFactCatalogue &c) {
    for (const QStringList &r : ReadRows("tables.tsv", 8)) {
        TEFColumnDef column{r[1], CreatedAs(r[2]), Number(r[3], "tables.tsv"), r[4], r[5],
                            Number(r[6], "tables.tsv"), Number(r[7], "tables.tsv")};
        TableNamed(c.Tables, r[0]).Columns.push_back(column);
        c.Fields.push_back({r[0] + u'.' + r[1], r[4], r[5], column.Oblig, column.Vizibil});
    }
    for (const QStringList &r : ReadRows("dictionary_paths.tsv", 5))
        c.Fields.push_back({r[0], r[1], r[2], Number(r[3], "dictionary_paths.tsv"),
                            Number(r[4], "dictionary_paths.tsv")});
    for (const QStringList &r : ReadRows("indexes.tsv", 5)) {
        TEFTableDef *table = nullptr;
        for (TEFTableDef &t : c.Tables)
            if (t.Name == r[0])
                table = &t;
        if (!table)
            throw std::runtime_error("e-Factura catalogue indexes.tsv: unknown table " + r[0].toStdString());
        table->Indexes.push_back({r[1], r[2], r[3] == u"1", r[4].isEmpty() ? -1 : Number(r[4], "indexes.tsv")});
    }
}

TEFactCatalogue Load() {
    TEFactCatalogue c;
    ReadTables(c);
    for (const QStringList &r : ReadRows("types.tsv", 5))
        c.Types.push_back({r[0], Number(r[1], "types.tsv"), r[2], r[3], r[4]});
    for (const QStringList &r : ReadRows("business_terms.tsv", 6))
        c.Terms.push_back({r[0], r[1], Number(r[2], "business_terms.tsv"), r[3],
                           Number(r[4], "business_terms.tsv"), Number(r[5], "business_terms.tsv")});
    for (const QStringList &r : ReadRows("tree.tsv", 6))
        c.Tree.push_back({Number(r[0], "tree.tsv"), Number(r[1], "tree.tsv"), r[2], r[3], r[4], r[5]});
    return c;
}

}  // namespace

const TEFTableDef *TEFactCatalogue::Table(const QString &name) const {
    for (const TEFTableDef &table : Tables)
        if (table.Name == name)
            return &table;
    return nullptr;
}

const TEFactCatalogue &EFactCatalogue() {
    static const TEFactCatalogue catalogue = Load();
    return catalogue;
}

QString EFactTypesText() {
    QStringList lines;
    for (const TEFTypeRow &t : EFactCatalogue().Types)
        lines << QStringLiteral("/%1 // %2 // %3 // %4 // %5 /")
                     .arg(t.TipDECL.leftJustified(14), QString::number(t.Size).rightJustified(4),
                          t.TipFD.leftJustified(10), t.TipORA.leftJustified(14), t.Format.leftJustified(12));
    return lines.join(u'\r');
}

void DefineCatalogueColumns(TFDMemTable &table, const TEFTableDef &def) {
    table.Close();
    table.IndexDefs().Clear();
    table.FieldDefs().Clear();
    for (const TEFColumnDef &column : def.Columns)
        table.FieldDefs().Add(column.Column, column.Type, column.Size);
    table.CreateDataSet();
}
