#include "etransport/catalogue.h"

#include "decl/config_tables.h"

#include <QRegularExpression>

namespace {

using enum TTRCreatedAs;

std::vector<TTRTable> BuildTables() {
    std::vector<TTRTable> tables;
#define QRX_TR_TABLE(table, index) tables.push_back({table, index, {}});
#define QRX_TR_COLUMN(table, column, v1, v2, created, size, fldColumn, typeKey, element, oblig, vizibil) \
    tables.back().Columns.push_back({table, column, v1 == 1, v2 == 1, created, size, fldColumn, typeKey, element, oblig, vizibil});
#include "etransport/catalogue/working_tables.inc"
#undef QRX_TR_COLUMN
#undef QRX_TR_TABLE
    return tables;
}

// Digits of a decimal type key: NUMBER(20) gives 20, NUMBER(20,2) gives 20 with scale 2.
void DecimalShape(const char *typeKey, int &precision, int &scale) {
    static const QRegularExpression kShape(QStringLiteral("\\((\\d+)(?:,(\\d+))?\\)"));
    const QRegularExpressionMatch m = kShape.match(QString::fromLatin1(typeKey));
    precision = m.hasMatch() ? m.captured(1).toInt() : 20;
    scale = m.hasMatch() && m.hasCaptured(2) ? m.captured(2).toInt() : 0;
}

void AddColumnDef(TFieldDefs &defs, const TTRColumn &c) {
    const QString name = QString::fromLatin1(c.Column);
    switch (c.Created) {
    case String:
        defs.Add(name, TFieldType::ftString, c.Size);
        return;
    case Float:
        defs.Add(name, TFieldType::ftFloat);
        return;
    case DateTime:
        defs.Add(name, TFieldType::ftDateTime);
        return;
    case TimeStamp:
        defs.Add(name, TFieldType::ftTimeStamp);
        return;
    case FMTBcd: {
        int precision = 0;
        int scale = 0;
        DecimalShape(c.TypeKey, precision, scale);
        TFieldDefData &def = defs.Add(name, TFieldType::ftFMTBcd, scale);
        def.precision = precision;
        return;
    }
    }
}

QString Padded(const char *text, int width) { return QString::fromLatin1(text).leftJustified(width); }

}  // namespace

QString TTRColumn::FldKey() const { return QString::fromLatin1(Table) + u'.' + QString::fromLatin1(FldColumn); }

std::vector<const TTRColumn *> TTRTable::ColumnsOf(int version) const {
    std::vector<const TTRColumn *> columns;
    for (const TTRColumn &c : Columns)
        if (c.InVersion(version))
            columns.push_back(&c);
    return columns;
}

const std::vector<TTRTable> &TRTables() {
    static const std::vector<TTRTable> tables = BuildTables();
    return tables;
}

const TTRTable *TRTable(const QString &name) {
    for (const TTRTable &t : TRTables())
        if (name == QLatin1String(t.Name))
            return &t;
    return nullptr;
}

const std::vector<TTRType> &TRTypes() {
    static const std::vector<TTRType> types = {
#define QRX_TR_TYPE(key, size, fieldType, databaseType, format) {key, size, fieldType, databaseType, format},
#include "etransport/catalogue/types.inc"
#undef QRX_TR_TYPE
    };
    return types;
}

QString TRTypesString() {
    QString text;
    for (const TTRType &t : TRTypes()) {
        text += u'/' + Padded(t.TipDECL, 16) + QStringLiteral("//") +
                QString::number(t.Size).rightJustified(6) + QStringLiteral("    //  ") + Padded(t.TipFD, 12) +
                QStringLiteral("// ") + Padded(t.TipORA, 15) + QStringLiteral("//  ") + Padded(t.Format, 22) +
                QStringLiteral("/\r");
    }
    return text;
}

void DefineTRTable(TFDMemTable &table, const TTRTable &catalogue, int version) {
    table.Close();
    table.IndexDefs().Clear();
    table.FieldDefs().Clear();
    for (const TTRColumn *c : catalogue.ColumnsOf(version))
        AddColumnDef(table.FieldDefs(), *c);
    table.CreateDataSet();
}

void AppendTRFieldsRecords(TFDMemTable &fields, int version) {
    for (const TTRTable &t : TRTables())
        for (const TTRColumn *c : t.ColumnsOf(version))
            AppendFieldRecord(fields, c->FldKey(), QString::fromLatin1(c->TypeKey), QString::fromLatin1(c->Element),
                              c->Oblig, c->Vizibil);
}
