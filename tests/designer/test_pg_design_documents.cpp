// The designer's documents on the throw-away server: the company code and document number
// are bound, and a document's table reaches SQL only as the catalogue spells it.
#include "data/connections.h"
#include "data/pg_connection.h"
#include "designer/design_documents.h"
#include "platform/data/database_error.h"
#include "platform/data/value_convert.h"
#include "platform/widgets/program_switches.h"
#include "support/postgres_server.h"

#include <gtest/gtest.h>

namespace {

// Each test starts from a fresh throw-away server in PostgreSQL mode, rebuilds both tables and
// connects through TQuorSQLConnection, so rows from one test never reach the next.
class PgDesignDocumentsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ProgramSwitches().Reset();
        ProgramSwitches().PostgreSQLMode = true;
        QString error;
        server_ = TestPostgresServer(error);
        ASSERT_TRUE(server_) << error.toStdString();
        TPgConnection db(server_->ConnectionInfo());
        // The seed rows cover each case the tests check: company 7 has a kind-1 document whose
        // table name differs from the catalogue only in case, and a kind-2 document with no table;
        // company 8 has one table name carrying a second statement and one naming no table at all.
        ASSERT_TRUE(db.Exec(QStringLiteral(
            "CREATE SCHEMA IF NOT EXISTS quoradmin;"
            "DROP TABLE IF EXISTS quoradmin.maketeproprii;"
            "CREATE TABLE quoradmin.maketeproprii (codfirma integer, isdocument integer, caption text,"
            " c4 text, c5 text, c6 text, c7 text, iddocument integer, tabela text);"
            "DROP TABLE IF EXISTS public.design_parteneri;"
            "CREATE TABLE public.design_parteneri (codpart integer, den_part text, cui text);"
            "INSERT INTO quoradmin.maketeproprii VALUES"
            " (7, 1, 'Parteneri', '', '', '', '', 1042, 'Design_Parteneri'),"
            " (7, 2, 'Import', '', '', '', '', 1043, ''),"
            " (8, 1, 'Alta firma', '', '', '', '', 1044, 'design_parteneri; DROP TABLE public.design_parteneri'),"
            " (8, 1, 'Lipsa', '', '', '', '', 1045, 'nu_exista')")))
            << db.LastError().toStdString();
        connection_ = std::make_unique<TQuorSQLConnection>();
        // The host is the server's socket folder, and libpq uses port 5432 to name the socket
        // inside it.
        connection_->Params().Host = server_->SocketFolder();
        connection_->Params().Port = 5432;
        connection_->Params().Database = server_->DatabaseName();
        connection_->Params().UserName = QStringLiteral("postgres");
        connection_->SetConnected(true);
        ASSERT_TRUE(connection_->Connected());
    }
    // The switches are reset again so PostgreSQL mode does not carry into later tests.
    void TearDown() override { ProgramSwitches().Reset(); }

    TPostgresServer *server_ = nullptr;
    std::unique_ptr<TQuorSQLConnection> connection_;
};

TEST_F(PgDesignDocumentsTest, PgCompanyDocumentsAndLookupFieldsAreReadWithBoundValues) {
    // Company 7 with kind 1 matches only the Parteneri row; column 2 holds its caption, following
    // the table's column order codfirma, isdocument, caption.
    const TTableData lookups = CompanyDesignDocuments(*connection_, 7, 1);
    ASSERT_EQ(lookups.rows.size(), 1u);
    EXPECT_EQ(ValueToString(lookups.rows[0][2]), QStringLiteral("Parteneri"));
    // A company with no rows gives an empty table, not an error.
    EXPECT_TRUE(CompanyDesignDocuments(*connection_, 9, 1).rows.empty());
    // The document's table is stored as Design_Parteneri, yet its fields still come back, in
    // column order, from design_parteneri.
    EXPECT_EQ(LookupDocumentFields(*connection_, 1042), QStringList({"codpart", "den_part", "cui"}));
    EXPECT_TRUE(LookupDocumentFields(*connection_, 1043).isEmpty()) << "a document without a table";
    // An unknown document number gives an empty list rather than an exception.
    EXPECT_TRUE(LookupDocumentFields(*connection_, 999).isEmpty());
    // The action documents: number and caption, of that company only.
    const TTableData actions = CompanyActionDocuments(*connection_, 7);
    ASSERT_EQ(actions.rows.size(), 1u);
    EXPECT_EQ(ValueToString(actions.rows[0][0]), QStringLiteral("1043"));
    EXPECT_EQ(ValueToString(actions.rows[0][1]), QStringLiteral("Import"));
    // Company 8 has only kind-1 rows, so it has no action documents.
    EXPECT_TRUE(CompanyActionDocuments(*connection_, 8).rows.empty());
}

TEST_F(PgDesignDocumentsTest, PgATableNameTheCatalogueDoesNotKnowNeverReachesSql) {
    // Neither name is found in the catalogue, so each throws EDatabaseError, and the second
    // statement in the first name never runs.
    EXPECT_THROW(LookupDocumentFields(*connection_, 1044), EDatabaseError);
    EXPECT_THROW(LookupDocumentFields(*connection_, 1045), EDatabaseError);
    // The hostile name changed nothing.
    EXPECT_EQ(LookupDocumentFields(*connection_, 1042).size(), 3);
    // Case is folded, and schema and table both come back quoted as the catalogue spells them.
    EXPECT_EQ(CatalogueTable(*connection_, QStringLiteral("PUBLIC.Design_Parteneri")),
              QStringLiteral("\"public\".\"design_parteneri\""));
}

}  // namespace
