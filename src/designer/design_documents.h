#pragma once
// The designer's documents on the server (QUORADMIN.MaketeProprii): a company's lookup and
// action documents, and the fields of the table a lookup document reads. The company code
// and the document number are bound; the document's table name is looked up in the
// catalogue and only the catalogue's own spelling, quoted, reaches SQL.

#include "platform/data/table_data.h"

#include <QString>
#include <QStringList>

class TQuorSQLConnection;

// Every document row of the company of that kind (1 lookup, 2 action), in the table's column
// order (caption third, document number eighth, table ninth).
TTableData CompanyDesignDocuments(TQuorSQLConnection &connection, qint64 companyCode, int isDocument);
// The company's action documents: (document number, caption) pairs, distinct.
TTableData CompanyActionDocuments(TQuorSQLConnection &connection, qint64 companyCode);
// The rows of one document.
TTableData DesignDocument(TQuorSQLConnection &connection, qint64 idDocument);
// "schema"."table" of a table the catalogue knows (name alone or schema.name, without regard
// to case); raises EDatabaseError naming it when the catalogue has no such table.
QString CatalogueTable(TQuorSQLConnection &connection, const QString &tableName);
// The field names of the table of a lookup document; empty when the document names none.
QStringList LookupDocumentFields(TQuorSQLConnection &connection, qint64 idDocument);
