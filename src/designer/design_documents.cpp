/*
 * Runs the designer's document queries against QUORADMIN.MaketeProprii with the company code and
 * document number passed as bound parameters. CatalogueTable turns a free-text table name into the
 * catalogue's own schema and table spelling, each part quoted. LookupDocumentFields joins the two:
 * it reads one document, takes the table named in the ninth column of its first row, resolves that
 * name through CatalogueTable and runs a query that returns no rows, so only the column
 * definitions are read.
 */
#include "designer/design_documents.h"

#include "data/connections.h"
#include "data/sql_executor.h"
#include "platform/data/database_error.h"
#include "platform/data/value_convert.h"

namespace {

// The ninth column of a document row: the table it reads.
constexpr std::size_t DocumentTableColumn = 8;

// A null becomes an empty string, so a null table name counts as no table in the emptiness checks
// below.
QString Text(const TValue &value) { return value.IsNull() ? QString() : ValueToString(value); }

}  // namespace

TTableData CompanyDesignDocuments(TQuorSQLConnection &connection, qint64 companyCode, int isDocument) {
    return connection.Query(
        QStringLiteral("SELECT * FROM QUORADMIN.MaketeProprii WHERE CodFirma = :CODFIRMA AND ISDocument = :ISDOC"),
        {{QStringLiteral("CODFIRMA"), static_cast<long long>(companyCode)},
         {QStringLiteral("ISDOC"), static_cast<long long>(isDocument)}});
}

TTableData CompanyActionDocuments(TQuorSQLConnection &connection, qint64 companyCode) {
    return connection.Query(QStringLiteral("SELECT DISTINCT IDDOCUMENT, Caption FROM QUORADMIN.MaketeProprii\r"
                                           "WHERE ISDOCUMENT = 2 AND CodFirma = :CODFIRMA"),
                            {{QStringLiteral("CODFIRMA"), static_cast<long long>(companyCode)}});
}

TTableData DesignDocument(TQuorSQLConnection &connection, qint64 idDocument) {
    return connection.Query(QStringLiteral("SELECT * FROM QUORADMIN.MaketeProprii WHERE IDDocument = :IDDOC"),
                            {{QStringLiteral("IDDOC"), static_cast<long long>(idDocument)}});
}

QString CatalogueTable(TQuorSQLConnection &connection, const QString &tableName) {
    // Splits at the first dot only: "s.t" gives schema "s" and table "t", "a.b.c" gives schema "a"
    // and table "b.c", and a name with no dot leaves the schema empty.
    const QString name = tableName.trimmed();
    const qsizetype dot = name.indexOf(u'.');
    const QString schema = dot < 0 ? QString() : name.left(dot);
    const QString table = dot < 0 ? name : name.mid(dot + 1);
    // An empty name or one ending in a dot, such as "s.", leaves no table part and is refused
    // before any query runs.
    if (table.isEmpty())
        throw EDatabaseError(QStringLiteral("Tabela nu exista: ") + tableName);
    QString sql = QStringLiteral("SELECT table_schema, table_name FROM information_schema.tables "
                                 "WHERE upper(table_name) = upper(:TABELA)");
    TSqlParams params{{QStringLiteral("TABELA"), table}};
    // With a schema, both parts are matched without regard to case; without one, only schemas on
    // the connection's search path are searched, and current_schemas(false) leaves out the
    // implicitly searched ones.
    if (dot >= 0) {
        sql += QStringLiteral(" AND upper(table_schema) = upper(:SCHEMA)");
        params.push_back({QStringLiteral("SCHEMA"), schema});
    } else {
        sql += QStringLiteral(" AND table_schema = ANY (current_schemas(false))");
    }
    // When several schemas or case variants match, the ORDER BY makes the first by schema, then by
    // table name, the one used.
    const TTableData found = connection.Query(sql + QStringLiteral(" ORDER BY 1, 2"), params);
    if (found.rows.empty())
        throw EDatabaseError(QStringLiteral("Tabela nu exista: ") + tableName);
    const TRow &row = found.rows.front();
    // Quotes one part as an SQL identifier by doubling any inner double quote: my"t becomes
    // "my""t".
    auto quoted = [](const QString &part) { return u'"' + QString(part).replace(u'"', QStringLiteral("\"\"")) + u'"'; };
    return quoted(Text(row[0])) + u'.' + quoted(Text(row[1]));
}

QStringList LookupDocumentFields(TQuorSQLConnection &connection, qint64 idDocument) {
    const TTableData document = DesignDocument(connection, idDocument);
    // With no row, or fewer than nine columns, there is no table column to read, so the answer is
    // empty.
    if (document.rows.empty() || document.fields.size() <= DocumentTableColumn)
        return {};
    const QString table = Text(document.rows.front()[DocumentTableColumn]).trimmed();
    if (table.isEmpty())
        return {};
    // WHERE 1=0 returns no rows, so only the result's field definitions are used. An unknown table
    // makes CatalogueTable throw EDatabaseError, and that reaches the caller.
    const TTableData empty =
        connection.Query(QStringLiteral("SELECT * FROM ") + CatalogueTable(connection, table) + QStringLiteral(" WHERE 1=0"));
    QStringList fields;
    for (const TFieldDefData &field : empty.fields)
        fields << field.name;
    return fields;
}
