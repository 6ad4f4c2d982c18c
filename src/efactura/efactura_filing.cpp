#include "efactura/efactura_filing.h"
#include "efactura/service_client.h"
#include "efactura/ubl_names.h"

#include "controls/dialogs/message_dlg.h"
#include "core/message_call.h"
#include "decl/config_tables.h"
#include "decl/filing_kinds.h"
#include "efactura/efactura_catalogue.h"
#include "platform/data/field.h"
#include "platform/os/paths.h"

#include <algorithm>
#include <cstdlib>

namespace {

const QString kMaster = QStringLiteral("CODEF_MASTER");
constexpr int kAllowanceChargeNode = 18;
constexpr int kOriginatorDocumentNode = 7;
constexpr int kAdditionalDocumentNode = 9;

// The header's elements in the CreditNote schema's order (TaxPointDate before the type code).
const char *const kCreditNoteHeaderOrder[] = {
    "UBLVERSIONID", "CUSTOMIZATIONID", "PROFILEID",       "ID",
    "ISSUEDATE",    "TAXPOINTDATE",    "CREDITNOTETYPECODE", "NOTE",
    "DOCUMENTCURRENCYCODE", "TAXCURRENCYCODE", "ACCOUNTINGCOST", "BUYERREFERENCE",
};

// Top-level tables the document cannot carry, by its kind.
bool IsForeignNodeTable(const QString &table, bool creditNote) {
    if (creditNote)
        return table == u"EF_PROJECTREFERENCE" || table == u"EF_INVOICELINE";
    return table == u"EF_CREDITNOTELINE";
}

// The column of that name, else the one at `position`: the suite's files may name a column
// otherwise while keeping its place. None when the table has neither.
TField *ColumnOf(const TDataSet &table, const QString &name, int position) {
    if (TField *field = table.FindField(name))
        return field;
    return position < table.FieldCount() ? table.Fields(position) : nullptr;
}

int IntegerOf(const TField *field) { return field && !field->IsNull() ? field->AsInteger() : 0; }

// The whole-number value of the current row's column, or 0 when the column is missing or its
// value is not a whole number.
int GuardedInteger(const TDataSet &table, const QString &name) {
    try {
        return IntegerOf(table.FindField(name));
    } catch (const std::exception &) {
        return 0;
    }
}

// Replaces the table's indexes with the catalogue's and makes the active one current.
void IndexTable(TFDMemTable &table, const TEFTableDef &def) {
    table.IndexDefs().Clear();
    for (const TEFIndexDef &index : def.Indexes) {
        QString name = index.Name;
        QString fields = index.Fields;
        if (index.ColumnPosition >= 0 && index.ColumnPosition < table.FieldCount())
            name = fields = table.Fields(index.ColumnPosition)->FieldName();
        table.AddIndex(name, fields);
        if (index.Active)
            table.SetIndexName(name);
    }
}

[[noreturn]] void StopOnOldData() {
    ShowPlainMessage(EFactOldDataMessage());
    throw EFilingStop(EFactOldDataMessage());
}

bool IsOldLayout(const QString &name, const TFDMemTable &table) {
    return (name == u"EF_ALLOWANCECHARGE" || name == u"EF_ADDITIONALITEMPROPERTY") && !table.FindField(kMaster);
}

}  // namespace

QString EFactOldDataMessage() {
    return QStringLiteral("ATENTIE!\rGenerarea datelor a fost facuta cu o versiune veche de BRASKO...\r"
                          "Generati XML din nou!");
}

QString TEFactFDSObj::TypesString() { return EFactTypesText(); }

// ---- tables and facts ----

void TEFactFDSObj::CreateFDMemTables() {
    tables_.clear();
    for (const TEFTableDef &def : EFactCatalogue().Tables) {
        TFDMemTable *table = LoadWorkingTable(def.Name);
        tables_.push_back(table);
        if (IsOldLayout(def.Name, *table))
            StopOnOldData();
        IndexTable(*table, def);
        DeriveFacts(def.Name, *table);
    }
}

TFDMemTable *TEFactFDSObj::LoadWorkingTable(const QString &name) {
    TFDMemTable *table = NewWorkingTable();
    const QString fileName = name + QStringLiteral(".FDS");
    const QString existing = FindFileNoCase(DECL_Cale, fileName);
    if (!existing.isEmpty()) {
        table->LoadFromFile(existing);
        return table;
    }
    DefineCatalogueColumns(*table, *EFactCatalogue().Table(name));
    if (CreareTabeleGoale)
        table->SaveToFile(DECL_Cale + fileName);
    return table;
}

void TEFactFDSObj::DeriveFacts(const QString &name, TFDMemTable &table) {
    if (name == u"EF_HEADER") {
        DeriveDocumentKind(table);
        if (CreditNote)
            OrderHeaderColumns(table);
    } else if (name == u"EF_ALLOWANCECHARGE") {
        DeriveSkippedNode(table);
    } else {
        DeriveCustomerCountry(name, table);
    }
}

void TEFactFDSObj::DeriveDocumentKind(TFDMemTable &header) {
    CreditNote = false;
    AutoFactura = false;
    if (!header.IsEmpty()) {
        header.First();
        CreditNote = GuardedInteger(header, QStringLiteral("CREDITNOTETYPECODE")) == 381;
        AutoFactura = GuardedInteger(header, QStringLiteral("INVOICETYPECODE")) == 389;
    }
    FactName = CreditNote ? QStringLiteral("CreditNote") : QStringLiteral("Invoice");
    SetDocumentCodes();
}

// The writer follows the column order: the listed header columns take, in the schema's order,
// the places they hold between them; any other column keeps its place.
void TEFactFDSObj::OrderHeaderColumns(TFDMemTable &header) const {
    std::vector<TField *> listed;
    std::vector<int> places;
    for (const char *name : kCreditNoteHeaderOrder) {
        if (TField *field = header.FindField(QLatin1String(name))) {
            listed.push_back(field);
            places.push_back(field->Index());
        }
    }
    std::sort(places.begin(), places.end());
    std::vector<TField *> order;
    std::size_t next = 0;
    for (int i = 0; i < header.FieldCount(); ++i) {
        const bool place = next < places.size() && places[next] == i;
        order.push_back(place ? listed[next++] : header.Fields(i));
    }
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i]->SetIndex(static_cast<int>(i));
}

void TEFactFDSObj::SetDocumentCodes() {
    XMLDECL_Number = CreditNote ? QStringLiteral("FCN") : QStringLiteral("fact1");
    DECL_Number = XMLDECL_Number.toUpper();
}

// Customer, party, address, country: each step finds the row the previous one named.
void TEFactFDSObj::DeriveCustomerCountry(const QString &name, TFDMemTable &table) {
    if (name == u"EF_ACCOUNTINGCUSTOMERPARTY") {
        CODEF_PARTY = 0;
        if (!table.IsEmpty()) {
            table.First();
            CODEF_PARTY = IntegerOf(ColumnOf(table, QStringLiteral("CODEF_PARTY"), 1));
        }
    } else if (name == u"EF_PARTY") {
        CODEF_POSTALADDRESS =
            table.FindKey({CODEF_PARTY}) ? IntegerOf(table.FindField(QStringLiteral("CODEF_POSTALADDRESS"))) : 0;
    } else if (name == u"EF_POSTALADDRESS") {
        CODEF_COUNTRY =
            table.FindKey({CODEF_POSTALADDRESS}) ? IntegerOf(table.FindField(QStringLiteral("CODEF_COUNTRY"))) : 0;
    } else if (name == u"EF_COUNTRY") {
        FExtern = false;
        if (table.FindKey({CODEF_COUNTRY})) {
            const TField *code = table.FindField(QStringLiteral("IDENTIFICATIONCODE"));
            // The suite writes the code as the user typed it: " ro" is still Romania.
            FExtern = !code || code->AsString().trimmed().compare(u"RO", Qt::CaseInsensitive) != 0;
        }
    }
}

// The document-level allowances and charges are written only when the suite marked them:
// their rows hang under no master and carry negative keys, so they come first.
void TEFactFDSObj::DeriveSkippedNode(TFDMemTable &allowances) {
    SkippedNode = kAllowanceChargeNode;
    if (allowances.IsEmpty())
        return;
    allowances.First();
    if (IntegerOf(ColumnOf(allowances, QStringLiteral("CODEF_ALLOWANCECHARGE"), 0)) < 0)
        SkippedNode = 0;
}

// The authority's rules check the totals against the allowances and charges written: an
// invoice whose totals count rows that are left out is refused.
void TEFactFDSObj::TestFields() {
    TFDMemTable *allowances =
        SkippedNode == kAllowanceChargeNode ? TableByName(QStringLiteral("EF_ALLOWANCECHARGE")) : nullptr;
    if (!allowances || allowances->IsEmpty() || !allowances->FindField(kMaster))
        return;
    // A cursor of its own: the first row of the table's order is the one that decided.
    TFDMemTable rows;
    rows.CloneCursor(allowances, true);
    const TField *master = rows.FindField(kMaster);
    const TField *key = ColumnOf(rows, QStringLiteral("CODEF_ALLOWANCECHARGE"), 0);
    QStringList keys;
    for (rows.First(); !rows.Eof(); rows.Next()) {
        try {
            if (!master->IsNull() && master->AsLargeInt() == 0)
                keys << key->AsString();
        } catch (const std::exception &) {
            // not a whole number: no master the writer would look for
        }
    }
    if (keys.isEmpty())
        return;
    allowances->First();
    StructErr << QStringLiteral("EF_ALLOWANCECHARGE, randurile %1 (CODEF_MASTER 0): reducerile si taxele la nivel de "
                                "document nu se scriu, primul rand avand CODEF_ALLOWANCECHARGE %2, nu negativ; "
                                "totalurile care le cuprind nu se potrivesc cu factura scrisa (BR-CO-12, BR-S-08)")
                     .arg(keys.join(QStringLiteral(", ")),
                          ColumnOf(*allowances, QStringLiteral("CODEF_ALLOWANCECHARGE"), 0)->AsString());
}

TTableList TEFactFDSObj::DoLoadTables() {
    TTableList list = TDECL_FDSObj::DoLoadTables();
    const std::vector<TEFTableDef> &defs = EFactCatalogue().Tables;
    for (std::size_t i = 0; i < defs.size() && i < tables_.size(); ++i)
        list.Add(defs[i].Name, tables_[i]);
    return list;
}

// ---- document description ----

std::unique_ptr<TFDMemTable> TEFactFDSObj::LoadTree() {
    const std::vector<TEFTreeNode> &tree = EFactCatalogue().Tree;
    CateDECL = static_cast<int>(tree.size());
    lenPrefixNumeNod = 3;
    PrefixNumeNod = QStringLiteral("EF_");
    PrefixNodDetail = QStringLiteral("cbc:");
    PrefixNodMaster = QStringLiteral("cac:");
    SetDocumentCodes();
    std::vector<TEFTreeNode> nodes = tree;
    if (CreditNote) {
        // The CreditNote schema wants the originator's document after the additional ones.
        const auto at = [&nodes](int tag) {
            return std::find_if(nodes.begin(), nodes.end(), [tag](const TEFTreeNode &n) { return n.Tag == tag; });
        };
        const TEFTreeNode originator = *at(kOriginatorDocumentNode);
        nodes.erase(at(kOriginatorDocumentNode));
        nodes.insert(at(kAdditionalDocumentNode) + 1, originator);
    }
    for (int i = 1; i <= CateDECL; ++i) {
        const TEFTreeNode &node = nodes[static_cast<std::size_t>(i - 1)];
        // A node the document cannot carry gets no row element; its values are reported.
        const QString nod = IsForeignNodeTable(PrefixNumeNod + node.Element, CreditNote) ? QString() : node.Nod;
        DECLNivel[i] = TDECLRec{node.Tag, node.TagParinte, node.Nume, node.Alias, node.Element, nod, 0, false};
    }
    return TDECL_FDSObj::LoadTree();
}

void TEFactFDSObj::AppendFieldsRecords(TFDMemTable *T) {
    for (const TEFFieldRow &row : EFactCatalogue().Fields)
        AppendFieldRecord(*T, row.Fld, row.Tip, row.Nume, row.Oblig, row.Vizibil);
}

void TEFactFDSObj::AppendBTRecords(TFDMemTable *T) {
    for (const TEFTermRow &row : EFactCatalogue().Terms)
        AppendCommentRecord(*T, row.Tbl, row.Fld, row.Activ, row.Coment, row.Special, row.Linii);
}

// ---- root element ----

TXmlNode TEFactFDSObj::MakeRoot(TXmlWriterDocument &XML) {
    const QString ubl = QStringLiteral(UBL_XSD_NS);
    const QString document = ubl + FactName + QStringLiteral("-2");
    const TXmlNode root = XML.CreateRoot(FactName);
    XML.SetAttribute(root, "xmlns:cac", ubl + QStringLiteral("CommonAggregateComponents-2"));
    XML.SetAttribute(root, "xmlns:cbc", ubl + QStringLiteral("CommonBasicComponents-2"));
    XML.SetAttribute(root, "xmlns:qdt", ubl + QStringLiteral("QualifiedDataTypes-2"));
    XML.SetAttribute(root, "xmlns:udt", ubl + QStringLiteral("UnqualifiedDataTypes-2"));
    XML.SetAttribute(root, "xmlns:ccts", "urn:un:unece:uncefact:documentation:2");
    XML.SetAttribute(root, "xmlns", document);
    XML.SetAttribute(root, "xmlns:xsi", "http://www.w3.org/2001/XMLSchema-instance");
    XML.SetAttribute(root, "xsi:schemaLocation",
                     document + QStringLiteral(" http://docs.oasis-open.org/ubl/os-UBL-2.1/xsd/maindoc/UBL-") +
                         FactName + QStringLiteral("-2.1.xsd"));
    return root;
}

TXmlNode TEFactFDSObj::SetRoot_VS(TXmlWriterDocument &XML) { return MakeRoot(XML); }
TXmlNode TEFactFDSObj::SetRoot_N(TXmlWriterDocument &XML) { return MakeRoot(XML); }
TXmlNode TEFactFDSObj::SetRoot_MS(TXmlWriterDocument &XML) { return MakeRoot(XML); }

// ---- writer rules ----

bool TEFactFDSObj::ColumnWritableAt(const QString &Path, const QString &ColumnName) const {
    if (Path == u"EF_HEADER.") {
        if (CreditNote)
            return ColumnName != u"DUEDATE" && ColumnName != u"INVOICETYPECODE";
        return ColumnName != u"CREDITNOTETYPECODE";
    }
    return Path.isEmpty() || !IsForeignNodeTable(Path.chopped(1), CreditNote);
}

// The attachment is the whole file in base64: cut, it would be a broken file.
TXmlWriterRules::TTextCut TEFactFDSObj::TextCutAt(const QString &, const QString &ColumnName) const {
    return ColumnName == u"0_EMBEDDEDDOCUMENTBINARYOBJECT" ? TTextCut::Whole : TTextCut::CutAndReport;
}

// The suite refers to a tax category by its rate; 0 is the rate of an exempt, reverse-charge,
// export or intra-EU line, not an empty reference.
bool TEFactFDSObj::ReferencesByValue(const QString &ReferredTable) const {
    return ReferredTable == u"EF_TAXCATEGORY";
}

void RegisterEFacturaKind() {
    RegisterFilingKind(QStringLiteral("EF"), FilingFactoryOf<TEFactFDSObj>());
    RegisterEFacturaTransmissionClient();
}
