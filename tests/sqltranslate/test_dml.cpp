// INSERT, UPDATE, DELETE and MERGE through the whole walk: each case's Oracle and PostgreSQL
// entries, then the PostgreSQL text run on the real server's small tables and its effect
// checked.

#include "sqltranslate/statement_tree.h"
#include "sqltranslate/translate_cases.h"

#include <gtest/gtest.h>

namespace {

using namespace tree;

// S turns UTF-8 text into a QString, C builds a column expression and K builds a constant.
QString S(const char *text) { return QString::fromUtf8(text); }
E C(const char *name) { return Col(QString::fromUtf8(name)); }
E K(const char *value) { return Const(QString::fromUtf8(value)); }
// Lines are joined with CRLF, the break the expected translator output uses inside one entry.
QString Lines(const QStringList &lines) { return lines.join(S("\r\n")); }

struct TDmlCase {
    const char *name;
    QString statement;
    QStringList ora;
    QStringList pg;
    QString check;          // a query answering true when the statement did its work
    QString record {};      // MERGE: the loop record the routine declares
};

// This is the base MERGE from which DmlCases derives its variants: target qrx_t a, source qrx_u b,
// a matched update of den and an unmatched insert of x and den.
Merge BothActions() {
    return {.target = S("qrx_t"),
            .targetAlias = S("a"),
            .source = S("qrx_u"),
            .sourceAlias = S("b"),
            .on = Cmp(S("="), C("a.x"), C("b.x")),
            .set = {SetClause(S("a.den"), C("b.z"), S("den"))},
            .insertColumns = {S("a.x"), S("a.den")},
            .insertValues = {C("b.x"), C("b.z")}};
}

std::vector<TDmlCase> DmlCases() {
    // Each variant copies the base and changes only the fields it tests. Clearing `set` or
    // insertColumns removes that action from the tree.
    Merge insertOnly = BothActions();
    insertOnly.set.clear();
    Merge updateOnly = BothActions();
    updateOnly.insertColumns.clear();
    updateOnly.set = {SetClause(S("a.den"), K("'Mixed=Case'"), S("den"))};
    // Clearing `source` makes Statement() use the query, and the expected PostgreSQL loop then
    // runs over that query under the alias s.
    Merge fromQuery = BothActions();
    fromQuery.source.clear();
    fromQuery.sourceAlias = S("s");
    fromQuery.sourceQuery = SelectFrom(S("qrx_u"), {ResultColumn(C("x")), ResultColumn(C("z"))});
    fromQuery.on = Cmp(S("="), C("a.x"), C("s.x"));
    fromQuery.set = {SetClause(S("a.den"), C("s.z"), S("den"))};
    fromQuery.insertColumns.clear();
    Merge unaliasedSource = BothActions();
    unaliasedSource.sourceAlias.clear();
    unaliasedSource.on = Cmp(S("="), C("a.x"), C("qrx_u.x"));
    unaliasedSource.set = {SetClause(S("a.den"), C("qrx_u.z"), S("den"))};
    unaliasedSource.insertColumns.clear();
    Merge unaliasedTarget = BothActions();
    unaliasedTarget.targetAlias.clear();
    unaliasedTarget.on = Cmp(S("="), C("qrx_t.x"), C("b.x"));
    unaliasedTarget.set = {SetClause(S("qrx_t.den"), C("b.z"), S("den"))};
    // One insert column is qualified and one is bare, and the expected PostgreSQL insert lists
    // both unqualified.
    unaliasedTarget.insertColumns = {S("qrx_t.x"), S("den")};

    const QString insertValues = Lines({S("INSERT INTO qrx_u"), S("("), S("x, z"), S(")"), S("VALUES"), S("("), S("5, 'u5'"), S(")")});
    const QString insertQuery = Lines({S("INSERT INTO qrx_u"), S("("), S("x"), S(")"), S("SELECT cod\r\nFROM qrx_t")});
    // Oracle keeps the alias on the SET columns while PostgreSQL drops it, which is the only
    // difference between these two texts.
    const QString updateOra = Lines({S("UPDATE qrx_t t"), S("SET"), S("t.x = 9,\r\nt.den = 'a=b'"), S("WHERE"), S(" t.cod = 7"), S("")});
    const QString updatePg = Lines({S("UPDATE qrx_t t"), S("SET"), S("x = 9,\r\nden = 'a=b'"), S("WHERE"), S(" t.cod = 7"), S("")});
    const QString deleteWhere = Lines({S("DELETE FROM qrx_u u"), S("WHERE"), S(" u.x = 1")});
    const QStringList mergeOra {S("MERGE INTO qrx_t a"), S("USING qrx_u b"), S("ON (  a.x = b.x )"),
                                S("WHEN NOT MATCHED THEN INSERT (a.x, a.den) VALUES (b.x, b.z) "),
                                S("WHEN MATCHED THEN UPDATE SET a.den = b.z"), S(";")};
    QStringList insertOnlyOra = mergeOra;
    // Entry 4 is the WHEN MATCHED line. The insert-only case keeps that entry but empties it, so
    // the entry count stays 6.
    insertOnlyOra[4].clear();

    // Every check query reads the fixture tables after its own statement alone, because the server
    // test rolls each case back before the next.
    return {
        {"INSERT VALUES with columns", InsertValues(S("qrx_u"), {}, {S("x"), S("z")}, {K("5"), K("'u5'")}), {insertValues + S(";")},
         {insertValues + S(";")}, S("SELECT count(*) = 1 FROM qrx_u WHERE x = 5 AND z = 'u5'")},
        {"INSERT VALUES without columns", InsertValues(S("qrx_u"), {}, {}, {K("6"), K("'u6'")}),
         {S("INSERT INTO qrx_u\r\nVALUES\r\n(\r\n6, 'u6'\r\n);")}, {S("INSERT INTO qrx_u\r\nVALUES\r\n(\r\n6, 'u6'\r\n);")},
         S("SELECT count(*) = 1 FROM qrx_u WHERE x = 6")},
        {"INSERT with the FIELDS alias", InsertValues(S("qrx_u"), S("FIELDS"), {S("x")}, {K("7")}),
         {S("INSERT INTO qrx_u FIELDS\r\n(\r\nx\r\n)\r\nVALUES\r\n(\r\n7\r\n);")},
         {S("INSERT INTO qrx_u \r\n(\r\nx\r\n)\r\nVALUES\r\n(\r\n7\r\n);")}, S("SELECT count(*) = 1 FROM qrx_u WHERE x = 7")},
        {"INSERT SELECT", InsertQuery(S("qrx_u"), {S("x")}, SelectFrom(S("qrx_t"), {ResultColumn(C("cod"))})), {insertQuery + S(";")},
         {insertQuery + S(";")}, S("SELECT count(*) = 4 FROM qrx_u")},
        {"UPDATE with an alias", Update(S("qrx_t"), S("t"), {SetClause(S("t.x"), K("9"), S("x")), SetClause(S("t.den"), K("'a=b'"), S("den"))},
                                         Cmp(S("="), C("t.cod"), K("7"))),
         {updateOra + S(";")}, {updatePg + S(";")}, S("SELECT x = 9 AND den = 'a=b' FROM qrx_t WHERE cod = 7")},
        {"UPDATE of every row", Update(S("qrx_u"), {}, {SetClause(S("z"), K("'all'"))}),
         {S("UPDATE qrx_u\r\nSET\r\nz = 'all'\r\n;")}, {S("UPDATE qrx_u\r\nSET\r\nz = 'all'\r\n;")},
         S("SELECT bool_and(z = 'all') FROM qrx_u")},
        {"DELETE with WHERE", Delete(S("qrx_u"), S("u"), Cmp(S("="), C("u.x"), K("1"))), {deleteWhere + S(";")}, {deleteWhere + S(";")},
         S("SELECT count(*) = 1 FROM qrx_u")},
        {"DELETE of every row", Delete(S("qrx_u"), {}), {S("DELETE FROM qrx_u;")}, {S("DELETE FROM qrx_u;")},
         S("SELECT count(*) = 0 FROM qrx_u")},
        {"MERGE with both actions", BothActions().Statement(), mergeOra,
         {S("FOR b IN ( SELECT * FROM qrx_u b) LOOP"), S("UPDATE  qrx_t a"), S(" SET den = b.z"), S("WHERE"), S(" a.x = b.x;"),
          S("IF NOT FOUND THEN  "), S("  INSERT INTO QRX_T AS A"), S(" (x, den) VALUES (b.x, b.z) ;"), S("END IF;  "), S("END LOOP;")},
         S("SELECT count(*) = 3 AND count(*) FILTER (WHERE x = 1 AND den = 'u1') = 1 AND count(*) FILTER (WHERE x = 3 AND den = 'u3') = 1 "
           "FROM qrx_t"),
         S("b")},
        {"MERGE inserting only the unmatched rows", insertOnly.Statement(), insertOnlyOra,
         {S("FOR b IN ( SELECT * FROM qrx_u b) LOOP"), S("IF NOT EXISTS (SELECT 1 FROM qrx_t a WHERE  a.x = b.x) THEN  "),
          S("  INSERT INTO QRX_T AS A"), S(" (x, den) VALUES (b.x, b.z) ;"), S("END IF;  "), S("END LOOP;")},
         S("SELECT count(*) = 3 AND count(*) FILTER (WHERE x = 1 AND den = 'd') = 1 FROM qrx_t"), S("b")},
        {"MERGE keeps the text of the SET values", updateOnly.Statement(),
         {S("MERGE INTO qrx_t a"), S("USING qrx_u b"), S("ON (  a.x = b.x )"), S(""), S("WHEN MATCHED THEN UPDATE SET a.den = 'Mixed=Case'"),
          S(";")},
         {S("FOR b IN ( SELECT * FROM qrx_u b) LOOP"), S("UPDATE  qrx_t a"), S(" SET den = 'Mixed=Case'"), S("WHERE"), S(" a.x = b.x;"),
          S("END LOOP;")},
         S("SELECT count(*) = 2 AND count(*) FILTER (WHERE den = 'Mixed=Case') = 1 FROM qrx_t"), S("b")},
        {"MERGE from a query", fromQuery.Statement(),
         {S("MERGE INTO qrx_t a"), S("USING (\r\nSELECT x, z\r\nFROM qrx_u\r\n) s"), S("ON (  a.x = s.x )"), S(""),
          S("WHEN MATCHED THEN UPDATE SET a.den = s.z"), S(";")},
         {S("FOR s IN (\r\nSELECT x, z\r\nFROM qrx_u\r\n) LOOP"), S("UPDATE  qrx_t a"), S(" SET den = s.z"), S("WHERE"), S(" a.x = s.x;"),
          S("END LOOP;")},
         S("SELECT den = 'u1' FROM qrx_t WHERE x = 1"), S("s")},
        {"MERGE from a table without an alias", unaliasedSource.Statement(),
         {S("MERGE INTO qrx_t a"), S("USING qrx_u"), S("ON (  a.x = qrx_u.x )"), S(""), S("WHEN MATCHED THEN UPDATE SET a.den = qrx_u.z"),
          S(";")},
         {S("FOR qrx_u IN ( SELECT * FROM qrx_u) LOOP"), S("UPDATE  qrx_t a"), S(" SET den = qrx_u.z"), S("WHERE"),
          S(" a.x = qrx_u.x;"), S("END LOOP;")},
         S("SELECT den = 'u1' FROM qrx_t WHERE x = 1"), S("qrx_u")},
        {"MERGE into a table without an alias", unaliasedTarget.Statement(),
         {S("MERGE INTO qrx_t"), S("USING qrx_u b"), S("ON (  qrx_t.x = b.x )"),
          S("WHEN NOT MATCHED THEN INSERT (qrx_t.x, den) VALUES (b.x, b.z) "), S("WHEN MATCHED THEN UPDATE SET qrx_t.den = b.z"), S(";")},
         {S("FOR b IN ( SELECT * FROM qrx_u b) LOOP"), S("UPDATE  qrx_t"), S(" SET den = b.z"), S("WHERE"), S(" qrx_t.x = b.x;"),
          S("IF NOT FOUND THEN  "), S("  INSERT INTO qrx_t"), S(" (x, den) VALUES (b.x, b.z) ;"), S("END IF;  "), S("END LOOP;")},
         S("SELECT count(*) = 3 AND count(*) FILTER (WHERE x = 1 AND den = 'u1') = 1 FROM qrx_t"), S("b")},
    };
}

void Translate(const TDmlCase &c, TOracleToPostGre &translator) {
    // The single statement is wrapped in a Document and translated in full, and the results land
    // in the translator's output lists.
    translator.SetXmlText(Document({c.statement}));
    translator.XmlToPostgres();
}

TEST(TranslateDmlTest, CasesTranslate) {
    for (const TDmlCase &c : DmlCases()) {
        SCOPED_TRACE(c.name);
        TOracleToPostGre translator;
        Translate(c, translator);
        EXPECT_EQ(translator.FOraOutput, c.ora);
        EXPECT_EQ(translator.FPGOutput, c.pg);
        // Only MERGE cases set a record, which is expected upper-cased. The other cases expect an
        // empty list.
        EXPECT_EQ(translator.FCursoareLoop, c.record.isEmpty() ? QStringList() : QStringList {c.record.toUpper()});
    }
}

TEST(TranslateDmlTest, MergeWithoutItsPartsWritesOnlyTheClosingEntry) {
    TOracleToPostGre translator;
    // A merge with only a target, and insert, update and delete statements with no inner element,
    // must give just the closing ; entry for Oracle and nothing for PostgreSQL.
    translator.SetXmlText(Document({Stmt(S("sstmerge"), El(S("merge_statement"), Target(S("qrx_t"), S("a")))),
                                    Stmt(S("sstinsert")), Stmt(S("sstupdate")), Stmt(S("sstdelete"))}));
    translator.XmlToPostgres();
    EXPECT_EQ(translator.FOraOutput, QStringList {S(";")});
    EXPECT_TRUE(translator.FPGOutput.isEmpty());
}

TEST(TranslateDmlTest, AliasHelpers) {
    struct {
        const char *assignment;
        const char *alias;
        const char *expected;
    } const strip[] = {
        {"a.den = 'Mixed=Case'", "a", "den = 'Mixed=Case'"},
        {"A.Den = b.z", "a", "Den = b.z"},
        {"den = a.x", "a", "den = a.x"},
        {"a.x = 1", "", "a.x = 1"},
        {"no assignment", "a", "no assignment"},
    };
    // The rows show that the alias prefix is matched regardless of case and only on the left side
    // of the =. An empty alias, or a text without =, comes back unchanged.
    for (const auto &c : strip)
        EXPECT_EQ(TOracleToPostGre::StripSetAlias(S(c.assignment), S(c.alias)), S(c.expected)) << c.assignment;

    struct {
        const char *table;
        const char *alias;
        const char *expected;
    } const keyword[] = {
        {"qrx_t a", "a", "QRX_T AS A"},
        {"qrx_t", "", "qrx_t"},
        {"qrx_t AS a", "AS a", "qrx_t AS a"},
        {"qrx_t a", "b", "qrx_t a"},
    };
    // The rows show that "qrx_t a" with alias a becomes upper-case with AS inserted. An empty
    // alias, an alias already written with AS, or a different alias leaves the text as is.
    for (const auto &c : keyword)
        EXPECT_EQ(TOracleToPostGre::AddAliasKeyword(S(c.table), S(c.alias)), S(c.expected)) << c.table;
}

TEST_F(PgTranslateFixture, PgDataChangesRun) {
    for (const TDmlCase &c : DmlCases()) {
        TOracleToPostGre translator;
        Translate(c, translator);
        const QString pg = translator.FPGOutput.join(S("\n"));
        // MERGE output is a bare FOR loop whose record must be declared, so it runs inside a DO
        // block. For example, record b gives "DO $$ DECLARE b record; BEGIN … END $$". Other cases
        // run their text directly.
        const QString sql = c.record.isEmpty() ? pg : S("DO $$ DECLARE %1 record; BEGIN\n%2\nEND $$").arg(c.record, pg);
        // Each case runs under a savepoint that is rolled back after its check. ASSERT stops the
        // loop if the savepoint itself cannot be set or restored.
        ASSERT_TRUE(db_->Exec(S("SAVEPOINT c")));
        EXPECT_TRUE(db_->Exec(sql)) << c.name << ":\n" << sql.toStdString() << "\n" << db_->LastError().toStdString();
        std::vector<QStringList> rows;
        EXPECT_TRUE(db_->Query(c.check, {}, rows)) << c.name << ": " << db_->LastError().toStdString();
        // The check must return one row with one column, read back as the text t, PostgreSQL's
        // true.
        EXPECT_EQ(rows, (std::vector<QStringList> {{S("t")}})) << c.name << ": " << c.check.toStdString();
        ASSERT_TRUE(db_->Exec(S("ROLLBACK TO SAVEPOINT c")));
    }
}

}  // namespace
