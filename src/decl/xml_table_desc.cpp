// The XML writer's column descriptors: what each column of a working table becomes, read
// once per table name from the field dictionary, the types table and the naming conventions
// of the dictionary's element names.

#include "decl/xml_generator.h"

#include "platform/data/field.h"

namespace {

// The dictionary row of `key`; false when there is none.
bool FindDictionaryRow(TFDMemTable &fields, const QString &key) {
    return fields.Active() && fields.FindKey({TValue(key)});
}

}  // namespace

TTableOut &TXmlGenerator::InitTableVars(TFDMemTable &T, const QString &table, const QString &path,
                                        const QString &parentRef) {
    const auto known = tables_.find(table);
    if (known != tables_.end())
        return known->second;

    // Descriptors outlive the generation; a table whose columns changed since gets new ones.
    std::unique_ptr<TMasterRecObj> &desc = obj_.TableDesc[table];
    if (!desc || static_cast<int>(desc->MasterRecs.size()) != std::max(0, T.FieldCount() - 1))
        desc = BuildDescriptor(T, table, path, parentRef);

    TTableOut out;
    out.Desc = desc.get();
    out.Progress = InProgressTables(table);
    out.HasMasterColumn = T.FieldCount() > 1 &&
                          T.Fields(1)->FieldName() == QStringLiteral("COD") + obj_.PrefixNumeNod.toUpper() + QStringLiteral("MASTER");
    out.Columns.resize(desc->MasterRecs.size());
    for (std::size_t i = 0; i < desc->MasterRecs.size(); ++i) {
        const TMasterRec &m = desc->MasterRecs[i];
        TColumnOut &c = out.Columns[i];
        const QString &prefix = m.IsCod || m.IsDet ? obj_.PrefixNodMaster : obj_.PrefixNodDetail;
        c.Element = (prefix + m.NumeNod).toUtf8();
        c.Attr = m.NumeAttr.toUtf8();
        c.AttributesOnly = m.Is0 && rules_ && rules_->ElementHasOnlyAttributes(table, m.NumeNod);
        c.ByValue = m.IsCod && rules_ && rules_->ReferencesByValue(m.NumeTabela);
        c.Note = table == u"EF_HEADER" && m.UpperNumeNod == u"NOTE" && !m.IsCod && !m.IsDet && !m.Is0 &&
                 !m.IsParam && !m.IsParamParinte;
    }
    return tables_.emplace(table, std::move(out)).first->second;
}

std::unique_ptr<TMasterRecObj> TXmlGenerator::BuildDescriptor(TFDMemTable &T, const QString &table,
                                                              const QString &path, const QString &parentRef) {
    auto desc = std::make_unique<TMasterRecObj>();
    // Every column after the key, however many the table has.
    desc->MasterRecs.resize(static_cast<std::size_t>(std::max(0, T.FieldCount() - 1)));
    TFDMemTable *fields = obj_.TblFields.get();
    for (int i = 1; i < T.FieldCount(); ++i) {
        TMasterRec &m = desc->MasterRecs[static_cast<std::size_t>(i - 1)];
        const QString column = T.Fields(i)->FieldName();
        // A column without a dictionary row keeps an empty descriptor and is never written.
        if (!fields || (!FindDictionaryRow(*fields, path + column) &&
                        !FindDictionaryRow(*fields, table + u'.' + column)))
            continue;
        m.Oblig = false;
        m.Vizibil = fields->FieldByName(QStringLiteral("Vizibil"))->AsInteger() == 1;
        m.NumeNod = fields->FieldByName(QStringLiteral("Nume"))->AsString();
        m.NumeTabela = table;
        m.UpperNumeNod = m.NumeNod.toUpper();
        obj_.FieldAsStringX(m, fields->FieldByName(QStringLiteral("Tip"))->AsString());
        Classify(m, column, table, parentRef);
    }
    return desc;
}

void TXmlGenerator::Classify(TMasterRec &m, const QString &column, const QString &table,
                             const QString &parentRef) const {
    const QString &prefix = obj_.PrefixNumeNod;
    const QString &U = m.UpperNumeNod;

    // Reference: "Cod" + prefix + table ("CodSAF_Address", element Address) or "Cod" + element
    // + prefix + table ("CodCompanySAF_CompanyStructure", element Company). A child table's
    // master column is none when the table is reached through its master.
    if (U.startsWith(u"COD") && !parentRef.startsWith(U, Qt::CaseInsensitive)) {
        const int p = prefix.isEmpty() ? -1 : static_cast<int>(m.NumeNod.indexOf(prefix));
        // A name that names no table stays a plain value.
        if (p < 3)
            return;
        m.NumeNod = p == 3 ? m.NumeNod.mid(3 + prefix.size()) : m.NumeNod.mid(3, p - 3);
        m.NumeTabela = column.mid(p);
        m.IsCod = true;
        return;
    }
    // Child link: "Det" + prefix + table.
    if (!prefix.isEmpty() && U.startsWith(QStringLiteral("DET") + prefix.toUpper())) {
        m.NumeNod = m.NumeNod.mid(3 + prefix.size());
        m.NumeTabela = column.mid(3);
        m.IsDet = true;
        return;
    }
    // Attribute forms: "0_" + element (the element's value), letter + "_" + attribute + "_" +
    // element (an attribute of that element, or of the row's element when it names the table).
    if (U.size() > 2 && U.at(1) == u'_') {
        m.Is0 = U.at(0) == u'0';
        m.NumeNod = m.NumeNod.mid(2);
        if (m.Is0)
            return;
        const int split = static_cast<int>(m.NumeNod.indexOf(u'_'));
        if (split < 0) {
            // No element named: the attribute goes to the row's element.
            m.NumeAttr = m.NumeNod;
            m.NumeNod.clear();
            m.IsParamParinte = true;
            return;
        }
        m.NumeAttr = m.NumeNod.left(split);
        m.NumeNod = m.NumeNod.mid(split + 1);
        if (m.NumeNod.toUpper() == table)
            m.IsParamParinte = true;
        else
            m.IsParam = true;
    }
}

TPathOut &TXmlGenerator::PathOut(TFDMemTable &T, const QString &path) {
    auto found = paths_.find(path);
    if (found != paths_.end())
        return found->second;
    TPathOut out;
    out.Path = path;
    out.UnderAllowanceCharge = path.contains(QStringLiteral("EF_ALLOWANCECHARGE."));
    const std::size_t columns = static_cast<std::size_t>(std::max(0, T.FieldCount() - 1));
    out.Comments.resize(columns);
    if (rules_) {
        out.Writable.resize(columns);
        out.Cuts.resize(columns);
        out.Choice.resize(columns, -1);
        out.ChildRows = rules_->ChildRowsAt(path);
        for (std::size_t i = 0; i < columns; ++i) {
            const QString column = T.Fields(static_cast<int>(i) + 1)->FieldName();
            out.Writable[i] = rules_->ColumnWritableAt(path, column) ? 1 : 0;
            out.Cuts[i] = rules_->TextCutAt(path, column);
            if (const TField *other = T.FindField(rules_->ChoiceColumnAt(path, column)))
                out.Choice[i] = other->Index();
        }
    }
    return paths_.emplace(path, std::move(out)).first->second;
}
