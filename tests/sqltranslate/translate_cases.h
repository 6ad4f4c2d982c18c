#pragma once
// Tables of translation cases and their run on the real PostgreSQL server: a case's
// PostgreSQL text is put where it belongs (a value in a select list, a condition in a WHERE,
// a statement in a DO block) and must be accepted and run.

#include "sqltranslate/tree_builder.h"

#include "platform/data/memtable.h"
#include "support/postgres_server.h"

#include <QStringList>
#include <gtest/gtest.h>

enum class TRunAs {
    Value,      // SELECT <pg> FROM qrx_t
    Condition,  // SELECT 1 FROM qrx_t WHERE <pg>
    Plpgsql,    // DO $$ BEGIN <pg> END $$
    PlpgsqlIf,  // DO $$ BEGIN IF <pg> THEN ... END $$
    Statement,  // the text itself
    NotRun      // a fragment that needs the clause around it
};

struct TTranslateCase {
    const char *name;
    tree::E expr;
    QString ora;
    QString pg;
    TRunAs runAs = TRunAs::Value;
};

// A catalogue row.
inline void AddCatalogRoutine(TOracleToPostGre &translator, const QString &package, const QString &routine,
                              int pgParams, const QString &kind, const QString &variable = QString(),
                              const QString &type = QString()) {
    translator.FFunctii->AppendRecord({TValue(QStringLiteral("RIVEDA")), TValue(package), TValue(routine), TValue(routine),
                                       TValue(pgParams - 1), TValue(pgParams), TValue(kind), TValue(1), TValue(variable),
                                       TValue(type)});
}

// The catalogue and the package variables the case tables use, in a translator and in the
// database (the PostgreSQL functions a translated call reaches).
inline void AddTestCatalog(TOracleToPostGre &translator) {
    translator.SkemaOraRiveda = QStringLiteral("riveda");
    AddCatalogRoutine(translator, QStringLiteral("PKG_X"), QStringLiteral("F"), 4, QStringLiteral("FUNCTION"));
    AddCatalogRoutine(translator, QStringLiteral("PKG_X"), QStringLiteral("P"), 3, QStringLiteral("PROCEDURE"));
    AddCatalogRoutine(translator, QString(), QStringLiteral("TAXA"), 2, QStringLiteral("FUNCTION"));
    AddCatalogRoutine(translator, QStringLiteral("PKG_X"), QStringLiteral("GETRATA"), 2, QStringLiteral("FUNCTION"),
                      QStringLiteral("RATA"), QStringLiteral("NUMBER(5,2)"));
    translator.FFunctiiSet->AppendRecord({TValue(QStringLiteral("RIVEDA")), TValue(QStringLiteral("PKG_Y")), TValue(QStringLiteral("V")),
                                          TValue(QStringLiteral("v")), TValue(0), TValue(0), TValue(QStringLiteral("FUNCTION")),
                                          TValue(0), TValue(QStringLiteral("COTA")), TValue(QStringLiteral("NUMBER"))});
    AddCatalogRoutine(translator, QStringLiteral("PKG_CATEGCONST"), QStringLiteral("GETVALCONSTANTA"), 3,
                      QStringLiteral("FUNCTION"));
}

inline const char *kTestSchema = R"sql(
CREATE TABLE qrx_t (a varchar, b varchar, data_doc date, cod numeric, nr_doc numeric, x numeric, y numeric,
                    den varchar);
INSERT INTO qrx_t VALUES ('a', NULL, DATE '2026-01-31', 7, 12, 1, 2, 'd'), (NULL, 'b', NULL, 8, 13, 2, 3, 'e');
CREATE TABLE qrx_u (x numeric, z varchar);
INSERT INTO qrx_u VALUES (1, 'u1'), (3, 'u3');
CREATE SEQUENCE seq_doc;
CREATE FUNCTION pkg_x_f(INOUT QRX_Result numeric, INOUT a numeric, INOUT b numeric, INOUT FakeParam numeric)
  LANGUAGE plpgsql AS $$ BEGIN QRX_Result := coalesce(a, 0) + coalesce(b, 0); END $$;
CREATE FUNCTION pkg_x_p(INOUT a numeric, INOUT b numeric, INOUT c numeric)
  LANGUAGE plpgsql AS $$ BEGIN a := 1; END $$;
CREATE FUNCTION pkg_categconst_getvalconstanta(INOUT QRX_Result varchar, INOUT cod varchar, INOUT FakeParam numeric)
  LANGUAGE plpgsql AS $$ BEGIN QRX_Result := '19'; END $$;
CREATE FUNCTION taxa(INOUT QRX_Result numeric, INOUT FakeParam numeric)
  LANGUAGE plpgsql AS $$ BEGIN QRX_Result := 19; END $$;
SELECT set_config('PKG_X.RATA', '2.5', false), set_config('PKG_Y.COTA', '4', false),
       set_config('PKG_GLOBALS.ANLUCRU', '2026', false);
)sql";

// Where a case's PostgreSQL text runs.
inline QString RunnableText(const TTranslateCase &c) {
    switch (c.runAs) {
    case TRunAs::Value:
        return QStringLiteral("SELECT ") + c.pg + QStringLiteral(" FROM qrx_t");
    case TRunAs::Condition:
        return QStringLiteral("SELECT 1 FROM qrx_t WHERE ") + c.pg;
    case TRunAs::Plpgsql:
        return QStringLiteral("DO $$ BEGIN PERFORM 1; ") + c.pg + QStringLiteral(" END $$");
    case TRunAs::PlpgsqlIf:
        return QStringLiteral("DO $$ BEGIN PERFORM 1; IF ") + c.pg + QStringLiteral(" THEN NULL; END IF; END $$");
    case TRunAs::Statement:
        return c.pg;
    case TRunAs::NotRun:
        break;
    }
    return QString();
}

// A connection to the run's server with the schema of the cases, in a transaction that the
// fixture rolls back, so the tables come back clean for the next case table.
class PgTranslateFixture : public ::testing::Test {
protected:
    void SetUp() override {
        QString error;
        TPostgresServer *server = TestPostgresServer(error);
        ASSERT_TRUE(server) << error.toStdString();
        db_ = std::make_unique<TPgConnection>(server->ConnectionInfo());
        ASSERT_TRUE(db_->Connected()) << db_->LastError().toStdString();
        ASSERT_TRUE(db_->Exec(QStringLiteral("BEGIN")));
        ASSERT_TRUE(db_->Exec(QString::fromUtf8(kTestSchema))) << db_->LastError().toStdString();
    }
    void TearDown() override {
        if (db_)
            db_->Exec(QStringLiteral("ROLLBACK"));
    }
    // Runs every case's text; each refusal is a failure naming the case.
    void RunAll(const std::vector<TTranslateCase> &cases) {
        for (const TTranslateCase &c : cases) {
            const QString sql = RunnableText(c);
            if (sql.isEmpty())
                continue;
            ASSERT_TRUE(db_->Exec(QStringLiteral("SAVEPOINT c")));
            std::vector<QStringList> rows;
            const bool select = c.runAs == TRunAs::Value || c.runAs == TRunAs::Condition;
            EXPECT_TRUE(select ? db_->Query(sql, {}, rows) : db_->Exec(sql)) << c.name << ": " << sql.toStdString() << "\n"
                                                   << db_->LastError().toStdString();
            ASSERT_TRUE(db_->Exec(QStringLiteral("ROLLBACK TO SAVEPOINT c")));
        }
    }
    std::unique_ptr<TPgConnection> db_;
};
