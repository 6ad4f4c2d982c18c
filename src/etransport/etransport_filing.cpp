#include "etransport/etransport_filing.h"
#include "etransport/service_client.h"

#include "decl/filing_kinds.h"
#include "etransport/catalogue.h"
#include "platform/data/field.h"
#include "platform/os/paths.h"

#include <algorithm>

namespace {

constexpr char kNamespace[] = "mfp:anaf:dgti:eTransport:declaratie:v";
constexpr char kSchemaFolder[] = " file:/D:/formInteractive/_inLucru/_proiecte/eTransport/final/";
constexpr char kXsiNamespace[] = "http://www.w3.org/2001/XMLSchema-instance";

// The route and location tables: a row in any of them makes the notice a version-2 one.
constexpr const char *kRouteTables[] = {"TR_LOCSTARTTRASEURUTIER", "TR_LOCFINALTRASEURUTIER", "TR_LOCATIE"};

// Attributes the schema keeps narrower than their column's type.
struct TSchemaWidth {
    const char *table;
    const char *column;
    int width;
};
constexpr TSchemaWidth kSchemaWidths[] = {{"TR_NOTIFICARE", "C_DENUMIRE_PARTENERCOMERCIAL", 200}};

// The goods' ordinal number: required by the version-1 schema, unknown to the version-2 one.
constexpr char kOrdinalColumn[] = "A_NRCRT_TR_BUNURITRANSPORTATE";

// Keys a report line names; the others are counted.
constexpr int kKeysListed = 10;

QString KeyList(const QStringList &keys) {
    if (keys.size() <= kKeysListed)
        return keys.join(QStringLiteral(", "));
    return keys.first(kKeysListed).join(QStringLiteral(", ")) +
           QStringLiteral(" si inca %1").arg(keys.size() - kKeysListed);
}

// A value the writer would write: a reference that is not 0, any other value not empty.
bool Filled(const TField &field) {
    if (field.IsNull())
        return false;
    if (!field.FieldName().startsWith(u"COD"))
        return !field.AsString().isEmpty();
    try {
        return field.AsLargeInt() != 0;
    } catch (const std::exception &) {
        return false;
    }
}

bool IsRouteTable(const QString &name) {
    for (const char *route : kRouteTables)
        if (name == QLatin1String(route))
            return true;
    return false;
}

const TTRType *TypeOf(const char *typeKey) {
    for (const TTRType &t : TRTypes())
        if (QString::fromLatin1(t.TipDECL).compare(QLatin1String(typeKey), Qt::CaseInsensitive) == 0)
            return &t;
    return nullptr;
}

// The longest text the column may hold for a valid notice; 0 for columns that are not text.
int TextWidth(const TTRColumn &c) {
    const TTRType *type = TypeOf(c.TypeKey);
    if (!type || QLatin1String(type->TipFD) != QLatin1String("ftString"))
        return 0;
    int width = type->Size;
    for (const TSchemaWidth &s : kSchemaWidths)
        if (QLatin1String(c.Table) == QLatin1String(s.table) && QLatin1String(c.Column) == QLatin1String(s.column))
            width = std::min(width, s.width);
    return width;
}

using TTableMember = TFDMemTable *TETranspFDSObj::*;

TTableMember MemberOf(const QString &name) {
    static constexpr std::pair<const char *, TTableMember> kMembers[] = {
        {"TR_HEADER", &TETranspFDSObj::TR_HEADER},
        {"TR_NOTIFICARE", &TETranspFDSObj::TR_NOTIFICARE},
        {"TR_BUNURITRANSPORTATE", &TETranspFDSObj::TR_BUNURITRANSPORTATE},
        {"TR_DOCUMENTETRANSPORT", &TETranspFDSObj::TR_DOCUMENTETRANSPORT},
        {"TR_LOCFINALTRASEURUTIER", &TETranspFDSObj::TR_LOCFINALTRASEURUTIER},
        {"TR_LOCSTARTTRASEURUTIER", &TETranspFDSObj::TR_LOCSTARTTRASEURUTIER},
        {"TR_LOCATIE", &TETranspFDSObj::TR_LOCATIE},
        {"TR_NOTIFICAREANTERIOARA", &TETranspFDSObj::TR_NOTIFICAREANTERIOARA},
    };
    for (const auto &[tableName, member] : kMembers)
        if (name == QLatin1String(tableName))
            return member;
    throw std::logic_error("e-Transport table without a member: " + name.toStdString());
}

const char *SchemaFile(int version) {
    return version == 2 ? "schema_ETR_v2_20221215.xsd" : "SchemaSimtic_model_2022_03_15.xsd";
}

}  // namespace

QString TETranspFDSObj::TypesString() { return TRTypesString(); }

std::unique_ptr<TFDMemTable> TETranspFDSObj::LoadTree() {
    CateDECL = 1;
    PrefixNumeNod = QStringLiteral("TR_");
    lenPrefixNumeNod = 3;
    PrefixNodDetail.clear();
    PrefixNodMaster.clear();
    XMLDECL_Number = QStringLiteral("ETransport");
    DECL_Number = QStringLiteral("ETRANSPORT");
    // The header row has no element of its own: its groups go straight under the root.
    DECLNivel[1] = TDECLRec{1, 0, QStringLiteral("Header"), QStringLiteral("Header"), QStringLiteral("HEADER"),
                            QString(), 0, false};
    return TDECL_FDSObj::LoadTree();
}

TTableList TETranspFDSObj::DoLoadTables() {
    TTableList tables = TDECL_FDSObj::DoLoadTables();
    for (const TTRTable &t : TRTables()) {
        const QString name = QString::fromLatin1(t.Name);
        tables.Add(name, this->*MemberOf(name));
    }
    return tables;
}

void TETranspFDSObj::CreateFDMemTables() {
    for (const TTRTable &t : TRTables()) {
        const QString name = QString::fromLatin1(t.Name);
        this->*MemberOf(name) = LoadWorkingTable(name, IsRouteTable(name));
    }
    // Shown when the main window opens, before anybody tries to send the notice.
    StructErr << NoticeProblems() << LeftOutValues();
}

TFDMemTable *TETranspFDSObj::LoadWorkingTable(const QString &name, bool settlesVersion) {
    const TTRTable &catalogue = *TRTable(name);
    TFDMemTable *table = NewWorkingTable();
    const QString file = FindFileNoCase(DECL_Cale, name + QStringLiteral(".FDS"));
    if (!file.isEmpty()) {
        table->LoadFromFile(file);
    } else {
        DefineTRTable(*table, catalogue, Versiune);
        if (CreareTabeleGoale)
            table->SaveToFile(DECL_Cale + name + QStringLiteral(".FDS"));
    }
    // Only ever raised: the version decides the layouts created after this table.
    if (settlesVersion && !table->IsEmpty())
        Versiune = 2;
    const QString index = QString::fromLatin1(catalogue.Index);
    table->IndexDefs().Clear();
    table->AddIndex(index, index);
    table->SetIndexName(index);
    return table;
}

void TETranspFDSObj::AppendFieldsRecords(TFDMemTable *T) { AppendTRFieldsRecords(*T, Versiune); }

TXmlNode TETranspFDSObj::SetRoot(TXmlWriterDocument &XML) {
    const QString ns = QString::fromLatin1(kNamespace) + QString::number(Versiune == 2 ? 2 : 1);
    TXmlNode root = XML.CreateRoot("eTransport");
    XML.SetAttribute(root, "xmlns", ns);
    XML.SetAttribute(root, "xmlns:xsi", kXsiNamespace);
    XML.SetAttribute(root, "xsi:schemaLocation",
                     ns + QLatin1String(kSchemaFolder) + QLatin1String(SchemaFile(Versiune)));
    // Bare digits in every engine: the schema's pattern refuses the code in quotes.
    XML.SetAttribute(root, "codDeclarant", CodDeclarant);
    return root;
}

TXmlNode TETranspFDSObj::SetRoot_VS(TXmlWriterDocument &XML) { return SetRoot(XML); }
TXmlNode TETranspFDSObj::SetRoot_N(TXmlWriterDocument &XML) { return SetRoot(XML); }
TXmlNode TETranspFDSObj::SetRoot_MS(TXmlWriterDocument &XML) { return SetRoot(XML); }

bool TETranspFDSObj::ElementHasOnlyAttributes(const QString &, const QString &) const { return true; }

QStringList TETranspFDSObj::NoticeProblems() const {
    return VersionMixProblems() + TextLengthProblems() + VehicleChangeRows(true);
}

QStringList TETranspFDSObj::LeftOutValues() const { return OrdinalRows() + VehicleChangeRows(false); }

bool TETranspFDSObj::ColumnWritableAt(const QString &, const QString &ColumnName) const {
    return Versiune != 2 || ColumnName != QLatin1String(kOrdinalColumn);
}

// Header rows that fill the vehicle-change group while the notice is of version 1, which has
// no such group (a header file in the version-2 layout, no route rows): those that hold
// nothing else a version-1 notice takes (the document would be empty) with `emptyNotice`,
// else the others, which are written without it.
QStringList TETranspFDSObj::VehicleChangeRows(bool emptyNotice) const {
    if (Versiune == 2 || !TR_HEADER || TR_HEADER->IsEmpty())
        return {};
    TFDMemTable rows;
    rows.CloneCursor(TR_HEADER, true);
    std::vector<const TField *> change;
    std::vector<const TField *> rest;
    const std::vector<TTRColumn> &columns = TRTable(QStringLiteral("TR_HEADER"))->Columns;
    // The key and the "0_" columns write nothing by themselves.
    for (std::size_t i = 1; i < columns.size(); ++i) {
        const TField *field = rows.FindField(QString::fromLatin1(columns[i].Column));
        if (!field || field->FieldName().startsWith(u"0_"))
            continue;
        (columns[i].InV1 ? rest : change).push_back(field);
    }
    if (change.empty())
        return {};
    QStringList lines;
    for (rows.First(); !rows.Eof(); rows.Next()) {
        QStringList filled;
        for (const TField *field : change)
            if (Filled(*field))
                filled << field->FieldName();
        if (filled.isEmpty())
            continue;
        const bool alone = std::none_of(rest.begin(), rest.end(), [](const TField *f) { return Filled(*f); });
        if (alone != emptyNotice)
            continue;
        lines << QStringLiteral("TR_HEADER (cod %1): %2 (modificarea vehiculului) exista numai in versiunea 2, dar "
                                "TR_LOCSTARTTRASEURUTIER, TR_LOCFINALTRASEURUTIER si TR_LOCATIE nu au randuri "
                                "(versiunea 1): %3")
                     .arg(rows.Fields(0)->AsString(), filled.join(QStringLiteral(", ")),
                          alone ? QStringLiteral("notificarea ar fi goala si nu se scrie")
                                : QStringLiteral("notificarea se scrie fara aceste valori"));
    }
    return lines;
}

QStringList TETranspFDSObj::OrdinalRows() const {
    if (Versiune != 2 || !TR_BUNURITRANSPORTATE || TR_BUNURITRANSPORTATE->IsEmpty())
        return {};
    TFDMemTable rows;
    rows.CloneCursor(TR_BUNURITRANSPORTATE, true);
    const TField *ordinal = rows.FindField(QLatin1String(kOrdinalColumn));
    if (!ordinal)
        return {};
    QStringList keys;
    for (rows.First(); !rows.Eof(); rows.Next())
        if (Filled(*ordinal))
            keys << rows.Fields(0)->AsString();
    if (keys.isEmpty())
        return {};
    return {QStringLiteral("TR_BUNURITRANSPORTATE.%1 (cod %2): versiunea 2 a notificarii nu are atributul nrCrt; "
                           "valoarea nu se scrie")
                .arg(QLatin1String(kOrdinalColumn), KeyList(keys))};
}

QStringList TETranspFDSObj::VersionMixProblems() const {
    if (Versiune != 2 || !TR_NOTIFICARE || TR_NOTIFICARE->IsEmpty())
        return {};
    QStringList missing;
    for (const TTRColumn &c : TRTable(QStringLiteral("TR_NOTIFICARE"))->Columns)
        if (c.InV2 && !c.InV1 && !TR_NOTIFICARE->FindField(QString::fromLatin1(c.Column)))
            missing << QString::fromLatin1(c.Column);
    if (missing.isEmpty())
        return {};
    return {QStringLiteral("TR_NOTIFICARE are structura versiunii 1 (lipsesc ") + missing.join(QStringLiteral(", ")) +
            QStringLiteral("), dar TR_LOCSTARTTRASEURUTIER, TR_LOCFINALTRASEURUTIER sau TR_LOCATIE au randuri "
                           "(versiunea 2): notificarea nu poate fi scrisa in niciuna din versiuni")};
}

QStringList TETranspFDSObj::TextLengthProblems() const {
    QStringList problems;
    for (const TTRTable &t : TRTables()) {
        TFDMemTable *table = this->*MemberOf(QString::fromLatin1(t.Name));
        if (!table || table->IsEmpty())
            continue;
        // A cursor of its own, so the pages keep their record and range.
        TFDMemTable rows;
        rows.CloneCursor(table, true);
        for (const TTRColumn *c : t.ColumnsOf(Versiune)) {
            const int width = TextWidth(*c);
            TField *field = width > 0 && c->Vizibil == 1 ? rows.FindField(QString::fromLatin1(c->Column)) : nullptr;
            if (!field)
                continue;
            for (rows.First(); !rows.Eof(); rows.Next()) {
                const int length = static_cast<int>(field->AsString().size());
                if (length > width)
                    problems << QStringLiteral("%1.%2 (cod %3): %4 caractere, maxim %5")
                                    .arg(QLatin1String(t.Name), QLatin1String(c->Column), rows.Fields(0)->AsString())
                                    .arg(length)
                                    .arg(width);
            }
        }
    }
    return problems;
}

void RegisterETransportKind() {
    RegisterFilingKind(QStringLiteral("TR"), FilingFactoryOf<TETranspFDSObj>());
    RegisterETransportTransmissionClient();
}
