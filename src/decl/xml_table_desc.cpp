// The XML writer's column descriptors: what each column of a working table becomes, read
// once per table name from the field dictionary, the types table and the naming conventions
// of the dictionary's element names; and the paths, each settled once with its rules and
// where its references and child links lead.

#include "decl/xml_generator.h"

#include "platform/data/field.h"
#include "platform/data/value_convert.h"
#include "platform/xml/xml_text.h"

namespace {

// The dictionary row of `key`; false when there is none.
bool FindDictionaryRow(TFDMemTable &fields, const QString &key) {
    return fields.Active() && fields.FindKey({TValue(key)});
}

}  // namespace

TXmlName XmlName(const QString &name) {
    const QByteArray utf8 = name.toUtf8();
    std::string scratch;
    return std::string(CleanXmlText(std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size())), true, scratch));
}

// The path of `table` reached from `parentPath`, with its table's descriptors and its rules,
// made on first use. `parentRef` serves the descriptors when the table has none yet.
TPathOut *TXmlGenerator::ResolvePath(const QString &parentPath, const QString &table, const QString &parentRef) {
    QString path = parentPath + table + u'.';
    const auto found = paths_.find(path);
    if (found != paths_.end())
        return &found->second;
    TPathOut &out = paths_[path];
    out.Path = std::move(path);
    out.TableName = table;
    if (TFDMemTable *T = obj_.TableByName(table)) {
        out.Table = &InitTableVars(*T, table, out.Path, parentRef);
        InitPathOut(out, *T);
    }
    return &out;
}

// Where the reference or child link of a column leads from this path; settled the first time
// a row fills it, with that row's value as the parent reference.
TPathOut *TXmlGenerator::NestedPath(TTableWrite &w, int column, const TRow &row) {
    TPathOut *&nested = w.Path.Nested[static_cast<std::size_t>(column)];
    if (nested)
        return nested;
    const TMasterRec &m = w.Out.Desc->MasterRecs[static_cast<std::size_t>(column)];
    const auto text = [&row](int slot) {
        if (slot < 0)
            return QString();
        const TValue &v = row[static_cast<std::size_t>(slot)];
        return v.Is<QString>() ? v.Get<QString>() : ValueToString(v);
    };
    const QString parentRef = m.IsCod ? text(w.Out.Columns[static_cast<std::size_t>(column)].Slot)
                                      : QStringLiteral("Cod") + obj_.PrefixNumeNod + QStringLiteral("Master=") +
                                            text(w.Out.KeySlot);
    nested = ResolvePath(w.Path.Path, m.NumeTabela, parentRef);
    return nested;
}

TTableOut &TXmlGenerator::InitTableVars(TFDMemTable &T, const QString &table, const QString &path,
                                        const QString &parentRef) {
    const auto known = tables_.find(table);
    if (known != tables_.end())
        return known->second;

    // Descriptors outlive the generation; a table whose columns changed since gets new ones.
    std::unique_ptr<TMasterRecObj> &desc = obj_.TableDesc[table];
    if (!desc || static_cast<int>(desc->MasterRecs.size()) != std::max(0, T.FieldCount() - 1))
        desc = BuildDescriptor(T, table, path, parentRef);

    TTableOut &out = tables_[table];
    out.Name = table;
    out.T = &T;
    out.Desc = desc.get();
    out.Progress = InProgressTables(table);
    const auto slot = [](const TField *field) { return field ? field->FieldNo() - 1 : -1; };
    out.KeySlot = T.FieldCount() > 0 ? slot(T.Fields(0)) : -1;
    out.EntriesSlot = slot(T.FindField(QStringLiteral("NUMBEROFENTRIES")));
    out.HasMasterColumn = T.FieldCount() > 1 &&
                          T.Fields(1)->FieldName() == QStringLiteral("COD") + obj_.PrefixNumeNod.toUpper() + QStringLiteral("MASTER");
    out.AllowanceCharge = T.FieldCount() > 0 && T.Fields(0)->FieldName() == u"CODEF_ALLOWANCECHARGE";
    if (out.AllowanceCharge) {
        // The indicator by name; a file that renamed it still has it third.
        const TField *indicator = T.FindField(QStringLiteral("CHARGEINDICATOR"));
        if (!indicator && T.FieldCount() > 2)
            indicator = T.Fields(2);
        out.IndicatorSlot = slot(indicator);
    }
    const std::size_t columns = std::min(desc->MasterRecs.size(), static_cast<std::size_t>(std::max(0, T.FieldCount() - 1)));
    out.Columns.reserve(columns);
    for (std::size_t i = 0; i < columns; ++i) {
        const TMasterRec &m = desc->MasterRecs[i];
        TColumnOut &c = out.Columns.emplace_back(m);
        c.Slot = slot(T.Fields(static_cast<int>(i) + 1));
        const QString &prefix = m.IsCod || m.IsDet ? obj_.PrefixNodMaster : obj_.PrefixNodDetail;
        c.Element = XmlName(prefix + m.NumeNod);
        c.Attr = XmlName(m.NumeAttr);
        c.Group = static_cast<int>(i);
        for (std::size_t j = 0; j < i; ++j) {
            if (desc->MasterRecs[j].NumeNod.compare(m.NumeNod, Qt::CaseInsensitive) == 0) {
                c.Group = out.Columns[j].Group;
                break;
            }
        }
        c.AttributesOnly = m.Is0 && rules_ && rules_->ElementHasOnlyAttributes(table, m.NumeNod);
        c.ByValue = m.IsCod && rules_ && rules_->ReferencesByValue(m.NumeTabela);
        if (m.IsParamParinte)
            c.Role = TColumnRole::ParentAttribute;
        else if (m.IsCod)
            c.Role = TColumnRole::Reference;
        else if (m.IsDet)
            c.Role = TColumnRole::ChildLink;
        else if (m.IsParam)
            c.Role = TColumnRole::Attribute;
        else if (m.Is0)
            c.Role = TColumnRole::GroupEnd;
        else if (table == u"EF_HEADER" && m.UpperNumeNod == u"NOTE")
            c.Role = TColumnRole::Note;
        if (m.Vizibil)
            out.VisibleColumns.push_back(static_cast<int>(i));
    }
    return out;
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

void TXmlGenerator::InitPathOut(TPathOut &out, TFDMemTable &T) {
    out.UnderAllowanceCharge = out.Path.contains(QStringLiteral("EF_ALLOWANCECHARGE."));
    const std::size_t columns = static_cast<std::size_t>(std::max(0, T.FieldCount() - 1));
    out.Comments.resize(columns);
    out.Nested.resize(columns);
    if (rules_) {
        out.Writable.resize(columns);
        out.Cuts.resize(columns);
        out.Choice.resize(columns, -1);
        out.ChildRows = rules_->ChildRowsAt(out.Path);
        for (std::size_t i = 0; i < columns; ++i) {
            const QString column = T.Fields(static_cast<int>(i) + 1)->FieldName();
            out.Writable[i] = rules_->ColumnWritableAt(out.Path, column) ? 1 : 0;
            out.Cuts[i] = rules_->TextCutAt(out.Path, column);
            if (const TField *other = T.FindField(rules_->ChoiceColumnAt(out.Path, column)))
                out.Choice[i] = other->FieldNo() - 1;
        }
    }
}
