#include "saft/saft_catalogue.h"

#include "decl/config_tables.h"

#include <algorithm>

namespace {

std::vector<TSaftTableDef> BuildTables() {
    std::vector<TSaftTableDef> tables;
#define SAFT_TABLE(property, name, partnerIndex) tables.push_back({QStringView(u"" name), QStringView(u"" partnerIndex), {}});
#include "saft/catalogue/tables.inc"
#undef SAFT_TABLE
#define SAFT_COLUMN(property, column, type, name, oblig, vizibil) \
    tables[saft_##property].Columns.push_back({QStringView(u"" column), QStringView(u"" type), QStringView(u"" name), oblig, vizibil});
#include "saft/catalogue/columns.inc"
#undef SAFT_COLUMN
    return tables;
}

}  // namespace

const std::vector<TSaftTableDef> &SaftTables() {
    static const std::vector<TSaftTableDef> tables = BuildTables();
    return tables;
}

const TSaftTableDef &SaftTableDef(TSaftTable table) { return SaftTables().at(static_cast<std::size_t>(table)); }

const TSaftTableDef *FindSaftTable(QStringView name) {
    for (const TSaftTableDef &table : SaftTables())
        if (table.Name == name)
            return &table;
    return nullptr;
}

int SaftColumnCount() {
    int count = 0;
    for (const TSaftTableDef &table : SaftTables())
        count += static_cast<int>(table.Columns.size());
    return count;
}

const std::vector<TSaftType> &SaftTypes() {
    static const std::vector<TSaftType> types = {
#define SAFT_TYPE(name, size, tipFD, tipORA, format) \
    {QStringView(u"" name), size, QStringView(u"" tipFD), QStringView(u"" tipORA), QStringView(u"" format)},
#include "saft/catalogue/types.inc"
#undef SAFT_TYPE
    };
    return types;
}

QString SaftTypesText() {
    // Each field padded to a column, as the lines are meant to be read by people too.
    auto field = [](QStringView text, int width) { return text.toString().leftJustified(width, u' '); };
    QStringList lines;
    for (const TSaftType &type : SaftTypes()) {
        lines << u'/' + field(type.Name, 20) + QStringLiteral("//") + QString::number(type.Size).rightJustified(5) +
                     QStringLiteral("   //  ") + field(type.TipFD, 11) + QStringLiteral("// ") + field(type.TipORA, 14) +
                     QStringLiteral("//  ") + field(type.Format, 14) + u'/';
    }
    return lines.join(u'\r');
}

const std::vector<TDECLRec> &SaftTree() {
    static const std::vector<TDECLRec> tree = {
#define SAFT_NODE(tag, parent, name, caption, element, row) \
    {tag, parent, QStringLiteral(name), QStringLiteral(caption), QStringLiteral(element), QStringLiteral(row), 0, false},
#include "saft/catalogue/tree.inc"
#undef SAFT_NODE
    };
    return tree;
}

QStringList SaftProgressTables() {
    return {
#define SAFT_PROGRESS(name) QStringLiteral(name),
#include "saft/catalogue/progress.inc"
#undef SAFT_PROGRESS
    };
}

TSaftColumnType SaftColumnTypeOf(QStringView typeName) {
    const auto &types = SaftTypes();
    const auto type = std::find_if(types.begin(), types.end(), [typeName](const TSaftType &t) {
        return t.Name.compare(typeName, Qt::CaseInsensitive) == 0;
    });
    if (type == types.end())
        return {TFieldType::ftString, 255};
    const TFieldType ft = FtTipOf(type->TipFD.toString());
    if (ft == TFieldType::ftString)
        return {ft, type->Size};
    return {ft, 0};
}
