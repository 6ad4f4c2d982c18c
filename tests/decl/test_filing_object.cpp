// The filing object: period folder and name checks, the start sequence with the status row,
// the end with its files, the dictionary-only object and the registry operations.

#include "decl/filing_object.h"
#include "decl/status_table.h"
#include "decl/test_kind.h"
#include "platform/data/field.h"
#include "platform/os/paths.h"
#include "platform/rtl/convert_error.h"
#include "platform/rtl/format_settings.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

// Checks the filing object made through TDECL_FDSObj::Create or TDeclScratch::MakeKind against a
// scratch data folder: where the period folder goes and which names are refused, what the start
// reads from the status row and writes to disk, and how Close and the destructor write
// StructErr.txt and STATUS.FDS. It also checks how load failures are reported while the files stay
// untouched. Later tests drive the table registry: lookup by name and tag, modified marks and
// saving, deleting, emptying, ranges and transfers between tables. Each test gets a fresh
// TDeclScratch from the fixture, and several build a second object over the same folders to read
// back what the first one saved. The helpers read files, list *.FDS files, run SQL on a saved
// table file and capture the message of an EFilingError.
inline void PrintTo(const QString &text, std::ostream *os) { *os << '"' << text.toStdString() << '"'; }

namespace {

// A missing file and an empty file both give an empty array, so a comparison against non-empty
// expected text fails either way.
QByteArray ReadAll(const QString &file) {
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Lists only regular files whose names match *.FDS, sorted by name, so tests can compare against a
// fixed list. Leftovers such as TST_HEADER.FDS.tmp-0a1b2c do not match the pattern.
QStringList FdsFiles(const QString &folder) {
    return QDir(folder).entryList({QStringLiteral("*.FDS")}, QDir::Files, QDir::Name);
}

// Opens a saved table file directly as an SQLite database, so tests can damage it by dropping a
// column or planting a wrong value. The handle is closed before the result is asserted. An ASSERT
// in this void helper returns only from the helper, not from the calling test.
void ExecuteSql(const QString &path, const char *sql) {
    sqlite3 *db = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(path).constData(), &db), SQLITE_OK);
    const int rc = sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
    sqlite3_close(db);
    ASSERT_EQ(rc, SQLITE_OK) << sql;
}

// The message of the EFilingError that making the kind raises; empty when it was made.
template <class TMake>
QString FilingError(TMake make) {
    // Exceptions of any other type are not caught here, so they reach gtest and fail the test.
    try {
        make();
    } catch (const EFilingError &e) {
        return e.Message();
    }
    return {};
}

// SetUp stops a test before its body runs when the scratch folder could not be prepared.
class FilingObject : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(scratch.IsValid()); }
    TDeclScratch scratch;
};

// With a filing name, the folder is schema/year_month/name/ and the declaration file is the filing
// name. Without one, the folder stops at the period and the file becomes schema_year_month. Month
// "3" gives 2024_03 and month "11" gives 2024_11, so the folder pads the month to two digits while
// DECL_L keeps the plain number.
TEST_F(FilingObject, PeriodFolderAndFilingName) {
    struct Case {
        const char *filingName;
        const char *month;
        const char *folder;  // below the data folder
        const char *declFile;
    };
    const Case cases[] = {
        {"F1", "3", "FIRMA/2024_03/F1/", "F1"},
        {"", "3", "FIRMA/2024_03/", "FIRMA_2024_03"},
        {"", "11", "FIRMA/2024_11/", "FIRMA_2024_11"},
    };
    for (const Case &c : cases) {
        auto kind = TDECL_FDSObj::Create<TTestKindFDSObj>(scratch.DataDir(), c.month, "2024", "FIRMA",
                                                          c.filingName);
        // DECL_Cale ends with a slash, so file names are appended to it directly, as with
        // DECL_Cale + "BLOCKED.FDS" further down.
        EXPECT_EQ(kind->DECL_Cale, scratch.DataDir() + "/" + c.folder) << c.filingName;
        EXPECT_EQ(kind->DECL_File, c.declFile);
        EXPECT_TRUE(QDir(kind->DECL_Cale).exists());
        EXPECT_EQ(kind->DECL_L, QString(c.month).toInt());
        EXPECT_EQ(kind->DECL_A, 2024);
    }
}

// Each of the six cases puts one unsafe piece (a parent reference, a slash or backslashes) into
// the schema, the alias or the filing name. Every case must raise EUnsafePathComponent. The final
// check shows that nothing is made under the data folder, even when the earlier components were
// acceptable.
TEST_F(FilingObject, NamesThatWouldLeaveTheDataFolderAreRefused) {
    struct Case {
        const char *schema, *alias, *filingName;
    };
    const Case cases[] = {
        {"..", "TST", "F1"},      {"A/B", "TST", "F1"},       {"FIRMA", "../TST", "F1"},
        {"FIRMA", "TST", ".."},   {"FIRMA", "TST", "x\\..\\y"}, {"FIRMA", "T/S", ""},
    };
    for (const Case &c : cases) {
        TTestKindOptions options;
        options.alias = c.alias;
        EXPECT_THROW(TDECL_FDSObj::Create<TTestKindFDSObj>(scratch.DataDir(), "3", "2024", c.schema, c.filingName,
                                                           1, options),
                     EUnsafePathComponent)
            << c.schema << " " << c.alias << " " << c.filingName;
    }
    EXPECT_EQ(QDir(scratch.DataDir()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList())
        << "nothing was made";
}

// A single status row with no upload id counts as fresh. The start then sets CreareTabeleGoale and
// saves every empty table at once. The value "RO 123-45 6" comes out as CodDeclarant "123456",
// keeping only its digits.
TEST_F(FilingObject, StartReadsTheStatusRowAndMakesEverything) {
    scratch.WriteStatus("XML", "", "RO 123-45 6");
    auto kind = scratch.MakeKind();

    EXPECT_EQ(kind->CodDeclarant, "123456");
    EXPECT_TRUE(kind->CreareTabeleGoale);
    EXPECT_EQ(LoadedStateCode, 1);
    // The registry holds 8 tables sorted by name, which puts TST_ADDRESS at index 0.
    EXPECT_EQ(kind->TableVars.Count(), 8);
    EXPECT_EQ(kind->TableVars.Names(0), "TST_ADDRESS") << "sorted";
    EXPECT_EQ(kind->HeaderTbl, kind->Table("TST_HEADER"));
    EXPECT_EQ(kind->JurnalTbl, kind->Table("TST_JOURNAL"));
    EXPECT_EQ(kind->TipRaportare, 0);
    // ProgressTbl has one row for each of the two tables listed. The expected order comes from its
    // index on TBL.
    EXPECT_EQ(ColumnTexts(*kind->ProgressTbl, "TBL"), (QStringList{"TST_JOURNAL", "TST_LINE"}))
        << "indexed on TBL";
    EXPECT_TRUE(kind->MediuTestare()) << "no header row keeps the test environment";
    // Without a header row the number carries a trailing T.
    // APositiveHeaderKeyLeavesTheTestEnvironment shows the same number without it.
    EXPECT_EQ(kind->DECL_Number, "TST1T");
    // Empty tables are saved at once when the status has no upload id.
    EXPECT_EQ(FdsFiles(scratch.PeriodDir()).size(), 9) << FdsFiles(scratch.PeriodDir()).join(",").toStdString();
    // The dictionary tables are saved in the data folder itself, not in the period folder.
    EXPECT_EQ(FdsFiles(scratch.DataDir()),
              (QStringList{"TST_Comments.FDS", "TST_Fields.FDS", "TST_Tree.FDS", "TST_Types.FDS"}));
    EXPECT_FALSE(kind->SuntErori());
}

// Either an upload id or a second status row makes the status not fresh. CreareTabeleGoale then
// stays false, no empty table file is written beside STATUS.FDS, and the tables are still open in
// memory. Each case uses its own TDeclScratch so that its files cannot affect the other case.
TEST_F(FilingObject, EmptyTablesStayInMemoryWhenTheStatusIsNotFresh) {
    struct Case {
        const char *what;
        const char *idIncarcare;
        int rows;
    };
    const Case cases[] = {{"an upload id", "5001234", 1}, {"two status rows", "", 2}};
    for (const Case &c : cases) {
        TDeclScratch local;
        local.WriteStatus("", c.idIncarcare, "", c.rows);
        auto kind = local.MakeKind();
        EXPECT_FALSE(kind->CreareTabeleGoale) << c.what;
        EXPECT_EQ(FdsFiles(local.PeriodDir()), QStringList{"STATUS.FDS"}) << c.what;
        EXPECT_TRUE(kind->Table("TST_HEADER")->Active());
    }
}

// With no structure errors, Close writes "Structura OK" as the report. It also saves the edited
// status row, which a separate TFDMemTable reads back. A comma is expected as the decimal
// separator afterwards.
TEST_F(FilingObject, CloseWritesTheStructureReportAndTheStatus) {
    auto kind = scratch.MakeKind();
    kind->TblStatus->Edit();
    kind->TblStatus->FieldByName("CIF")->SetAsString("RO42");
    kind->TblStatus->Post();
    kind->Close();
    EXPECT_TRUE(kind->Closed());
    EXPECT_EQ(ReadAll(scratch.PeriodDir() + "StructErr.txt"), "Structura OK\n");
    TFDMemTable status;
    status.LoadFromFile(scratch.PeriodDir() + "STATUS.FDS");
    EXPECT_EQ(status.FieldByName("CIF")->AsString(), "RO42");
    EXPECT_EQ(FormatSettings().DecimalSeparator, u',');

    // The destructor closes an object nobody closed; errors keep their lines.
    {
        TDeclScratch other;
        auto second = other.MakeKind();
        // Two entries make SuntErori true. The second has non-ASCII letters, checking that the
        // report is written as UTF-8 with one line per entry.
        second->StructErr << QStringLiteral("TST_LINE.ITEMNAME <> NUME") << QStringLiteral("Împărțire");
        EXPECT_TRUE(second->SuntErori());
        const QString folder = second->DECL_Cale;
        // Resetting the pointer runs the destructor on an object nobody closed.
        second.reset();
        EXPECT_EQ(QString::fromUtf8(ReadAll(folder + "StructErr.txt")),
                  QStringLiteral("TST_LINE.ITEMNAME <> NUME\nÎmpărțire\n"));
    }
}

// A folder at the STATUS.FDS path makes the status write fail. Close must throw a message naming
// that path and write the same message as the report's only line. A second object over the same
// folder must then be destroyed without throwing.
TEST_F(FilingObject, AStatusWriteErrorReachesCloseButNotTheDestructor) {
    auto kind = scratch.MakeKind();
    // A folder in place of the file: the status cannot be written.
    QFile::remove(scratch.PeriodDir() + "STATUS.FDS");
    ASSERT_TRUE(QDir().mkpath(scratch.PeriodDir() + "STATUS.FDS"));
    QString error;
    try {
        kind->Close();
        ADD_FAILURE() << "closed";
    } catch (const std::exception &e) {
        error = QString::fromUtf8(e.what());
    }
    EXPECT_TRUE(error.contains(scratch.PeriodDir() + "STATUS.FDS")) << error.toStdString();
    EXPECT_EQ(QString::fromUtf8(ReadAll(scratch.PeriodDir() + "StructErr.txt")), error + "\n")
        << "the report says the status was not saved, not \"Structura OK\"";

    auto other = scratch.MakeKind();
    EXPECT_NO_THROW(other.reset());
}

// The malformed line in options.types makes the start throw EFilingError. Its message is the only
// line of StructErr.txt, and STATUS.FDS is never created.
TEST_F(FilingObject, AFailedStartIsReportedAndLeavesTheStatusAlone) {
    TTestKindOptions options;
    options.types = "/BAD // x // ftString // Varchar2(1) // /";
    QString message;
    try {
        scratch.MakeKind(1, options);
        ADD_FAILURE() << "made";
    } catch (const EFilingError &e) {
        message = e.Message();
    }
    EXPECT_FALSE(message.isEmpty());
    QFile report(scratch.PeriodDir() + "StructErr.txt");
    ASSERT_TRUE(report.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(report.readAll()), message + "\n");
    EXPECT_FALSE(QFile::exists(scratch.PeriodDir() + "STATUS.FDS"));
}

// A table file the start cannot use ends it with a message naming the file; nothing on disk
// changes and "StructErr.txt" says what happened.
TEST_F(FilingObject, ATableFileThatCannotBeUsedNamesItselfAndStopsTheStart) {
    // Each case names the file to damage, the way to damage it and a phrase the error message must
    // contain.
    struct Case {
        const char *why;
        const char *file;
        std::function<void(const QString &path)> spoil;
        const char *words;
    };
    const Case cases[] = {
        {"random bytes", "TST_HEADER.FDS",
         [](const QString &p) {
             QFile f(p);
             ASSERT_TRUE(f.open(QIODevice::WriteOnly));
             // Overwrites the file with 3000 identical bytes, so it no longer has the form of a
             // table file.
             f.write(QByteArray(3000, '\x5a'));
         },
         "nu este un tabel FDS"},
        {"a column the kind needs is missing", "TST_LINE.FDS",
         [](const QString &p) {
             // Drops CODTST_MASTER from the stored rows and from the column and index catalogue,
             // and moves the later column positions down by one. The file still opens, but a
             // column the kind needs is gone.
             ExecuteSql(p, "ALTER TABLE fds_rows DROP COLUMN CODTST_MASTER;"
                           "DELETE FROM fds_columns WHERE name = 'CODTST_MASTER';"
                           "UPDATE fds_columns SET pos = pos - 1 WHERE pos > 1;"
                           "DELETE FROM fds_indexes WHERE fields LIKE '%CODTST_MASTER%';");
         },
         "Eroare la incarcarea tabelelor (ultimul fisier citit: "},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.why);
        // Each round starts from an empty data folder. The upload id keeps the start from saving
        // empty tables, so only the sample rows saved below are on disk.
        QDir(scratch.DataDir()).removeRecursively();
        scratch.WriteStatus("XML", "5001");
        {
            auto kind = scratch.MakeKind();
            kind->FillSampleRows();
            kind->SaveFDSAll({}, {});
        }
        const QString file = scratch.PeriodDir() + c.file;
        c.spoil(file);
        // Snapshots taken so the test can show that the failed start rewrote neither the status
        // nor the damaged file.
        const QByteArray status = ReadAll(scratch.PeriodDir() + "STATUS.FDS");
        const QByteArray spoiled = ReadAll(file);

        const QString message = FilingError([&] { scratch.MakeKind(); });
        EXPECT_TRUE(message.contains(file)) << message.toStdString();
        EXPECT_TRUE(message.contains(c.words)) << message.toStdString();
        EXPECT_EQ(QString::fromUtf8(ReadAll(scratch.PeriodDir() + "StructErr.txt")), message + "\n");
        EXPECT_EQ(ReadAll(scratch.PeriodDir() + "STATUS.FDS"), status);
        EXPECT_EQ(ReadAll(file), spoiled);
    }
}

// Planting the text "strada" in the integer column of rowid 2 does not stop the load. The row
// loads with that field empty, and one line naming the file, table, column and "randul 2" goes to
// StructErr. When the object is destroyed, the same line goes to StructErr.txt.
TEST_F(FilingObject, ABadValueIsListedAndTheRestOfTheTableLoads) {
    scratch.WriteStatus("XML", "5001");
    {
        auto kind = scratch.MakeKind();
        kind->FillSampleRows();
        kind->SaveFDSAll({}, {});
    }
    const QString file = scratch.PeriodDir() + "TST_PARTY.FDS";
    ExecuteSql(file, "UPDATE fds_rows SET CODTST_ADDRESS = 'strada' WHERE rowid = 2");
    QStringList lines;
    {
        auto kind = scratch.MakeKind();
        TFDMemTable *party = kind->Table("TST_PARTY");
        EXPECT_EQ(ColumnTexts(*party, "NAME"), (QStringList{QStringLiteral("Client Ăâîșț SRL"), "Alt partener"}));
        EXPECT_EQ(ColumnTexts(*party, "CODTST_ADDRESS").at(1), "");
        // Copied while the object exists, so it can be compared with StructErr.txt once the
        // destructor has written the report.
        lines = kind->StructErr;
    }
    EXPECT_EQ(lines, QStringList{"Fisierul " + file +
                                 ", tabelul TST_PARTY: valoare nepotrivita in coloana CODTST_ADDRESS, randul 2; "
                                 "campul a fost lasat gol"});
    EXPECT_EQ(QString::fromUtf8(ReadAll(scratch.PeriodDir() + "StructErr.txt")), lines[0] + "\n");
}

// Files named <table>.FDS.tmp-<suffix>, in the period folder or the data folder, must be gone once
// an object has started.
TEST_F(FilingObject, LeftoversOfKilledSavesGoAtTheStart) {
    const QStringList leftovers{scratch.PeriodDir() + "TST_HEADER.FDS.tmp-0a1b2c",
                                scratch.DataDir() + "/TST_Tree.FDS.tmp-ffffff"};
    QDir().mkpath(scratch.PeriodDir());
    for (const QString &path : leftovers) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("partial");
    }
    scratch.MakeKind();
    for (const QString &path : leftovers)
        EXPECT_FALSE(QFile::exists(path)) << path.toStdString();
}

// Covers two folders that cannot be made: a plain file standing where the data folder should be,
// and a schema name too long for the file system. The message names the folder it tried to make
// and the reason. For the 300-character name, only its first 40 characters appear, followed by
// "...".
TEST_F(FilingObject, FoldersThatCannotBeMadeStopTheStartWithTheReason) {
    // The data folder is a file.
    {
        // The file is opened after the folder is removed, which creates an empty file at the data
        // folder's path.
        QFile f(scratch.DataDir());
        QDir(scratch.DataDir()).removeRecursively();
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    EXPECT_EQ(FilingError([&] { scratch.MakeKind(); }),
              "Nu pot crea directorul " + scratch.PeriodDir() + ": " + scratch.DataDir() + " este un fisier, nu un director");
    // Removing the file lets the long-name case start without a data folder.
    QFile::remove(scratch.DataDir());

    // A schema name longer than the file system takes.
    const QString schema(300, u's');
    const QString message = FilingError(
        [&] { TDECL_FDSObj::Create<TTestKindFDSObj>(scratch.DataDir(), "3", "2024", schema, "F1"); });
    EXPECT_TRUE(message.startsWith("Nu pot crea directorul ")) << message.toStdString();
    EXPECT_TRUE(message.endsWith(": numele \"" + schema.left(40) + "...\" este prea lung")) << message.toStdString();
}

TEST_F(FilingObject, APeriodFolderItMayNotListStopsTheStart) {
    // Permission bits do not restrict root, so there this check could not fail.
    if (geteuid() == 0)
        GTEST_SKIP() << "root reads and writes whatever the permissions say";
    // A period folder the run may not list would look empty, and empty tables would be
    // saved over the files it cannot see.
    scratch.WriteStatus("XML", "");
    // Owner write and execute only: the folder can be entered but not listed.
    QFile::setPermissions(scratch.PeriodDir(), QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    EXPECT_EQ(FilingError([&] { scratch.MakeKind(); }),
              "Nu am drept de citire si scriere in directorul " + scratch.PeriodDir());
    // Read permission is restored before listing. Finding only STATUS.FDS shows that the start
    // saved nothing.
    QFile::setPermissions(scratch.PeriodDir(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    EXPECT_EQ(FdsFiles(scratch.PeriodDir()), QStringList{"STATUS.FDS"});
}

// With 999 as the sixth argument, the object holds only the dictionary tables in memory. It has no
// status, no tree and no period folder, and nothing is written to the data folder, even when it is
// destroyed.
TEST_F(FilingObject, DictionaryOnlyObject) {
    auto dictionary = TDECL_FDSObj::Create<TTestKindFDSObj>(scratch.DataDir(), "3", "2024", "FIRMA", "F1", 999);
    ASSERT_TRUE(dictionary->TblFields);
    ASSERT_TRUE(dictionary->TblComments);
    EXPECT_GT(dictionary->TblFields->RecordCount(), 30);
    EXPECT_EQ(dictionary->TblComments->RecordCount(), 4);
    EXPECT_FALSE(dictionary->TblStatus);
    EXPECT_FALSE(dictionary->TblTree);
    EXPECT_TRUE(dictionary->DECL_Cale.isEmpty());
    dictionary.reset();
    EXPECT_EQ(QDir(scratch.DataDir()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList())
        << "nothing on disk";
}

// The marker file in the program folder, created between two starts, switches the global
// TestAsProduction on at the next start. The global is reset at the end so that later tests see
// false.
TEST_F(FilingObject, TestAsProductionFollowsTheMarkerFile) {
    scratch.MakeKind();
    EXPECT_FALSE(TestAsProduction);
    QFile marker(scratch.ProgramFolder() + "TestMediuProductie.dat");
    ASSERT_TRUE(marker.open(QIODevice::WriteOnly));
    marker.close();
    scratch.MakeKind();
    EXPECT_TRUE(TestAsProduction);
    TestAsProduction = false;
}

TEST_F(FilingObject, APositiveHeaderKeyLeavesTheTestEnvironment) {
    {
        auto kind = scratch.MakeKind();
        kind->Table("TST_HEADER")->AppendRecord({1, "DOC"});
        // Tag -1 marks the table as modified, which SaveModified picks up.
        // ModifiedTablesAreListedAndSaved shows the tag going back to 0 after saving.
        kind->Table("TST_HEADER")->SetTag(-1);
        kind->SaveModified();
    }
    auto kind = scratch.MakeKind();
    EXPECT_FALSE(kind->MediuTestare());
    EXPECT_EQ(kind->DECL_Number, "TST1") << "the tree runs after the tables";
}

// ---- registry ----

TEST_F(FilingObject, TableByNameAndByTag) {
    // Every TableByName call, including one that finds nothing, sends the line "<SEGMENTINDEX>
    // Tbl: <name>" through Memo. Names compare case-sensitively, so "tst_line" gives nullptr.
    auto kind = scratch.MakeKind();
    QStringList memo;
    kind->Memo = [&memo](const QString &line) { memo << line; };
    kind->SEGMENTINDEX = 2;
    EXPECT_EQ(kind->TableByName("TST_LINE"), kind->Table("TST_LINE"));
    EXPECT_EQ(kind->TableByName("tst_line"), nullptr) << "names compare with case";
    EXPECT_EQ(memo, (QStringList{"2 Tbl: TST_LINE", "2 Tbl: tst_line"}));

    // TableByTag returns the element name through its second argument. Tags 1 and 6 give the
    // header and journal tables, tag 2 gives "TST_?" with no table, and the unknown tag 99 leaves
    // both empty.
    struct Case {
        int tag;
        const char *element;  // empty: no table
        const char *table;
    };
    const Case cases[] = {{1, "TST_HEADER", "TST_HEADER"}, {6, "TST_JOURNAL", "TST_JOURNAL"}, {2, "TST_?", ""},
                          {99, "", ""}};
    for (const Case &c : cases) {
        QString element;
        TFDMemTable *table = kind->TableByTag(c.tag, element);
        EXPECT_EQ(element, c.element) << c.tag;
        EXPECT_EQ(table, *c.table ? kind->Table(c.table) : nullptr) << c.tag;
    }
}

// With nothing marked, CheckModified returns true and clears its argument. With marked tables, it
// returns false and lists them as "NAME#" in registry order, so TST_HEADER comes before TST_LINE
// even though TST_LINE was marked first.
TEST_F(FilingObject, ModifiedTablesAreListedAndSaved) {
    scratch.WriteStatus("", "5001", "");  // no empty files
    auto kind = scratch.MakeKind();
    QString modified = "old";
    EXPECT_TRUE(kind->CheckModified(modified));
    EXPECT_EQ(modified, "");

    TFDMemTable *line = kind->Table("TST_LINE");
    TFDMemTable *header = kind->Table("TST_HEADER");
    header->AppendRecord({1, "DOC-1"});
    line->Append();
    line->FieldByName("CODTST_LINE")->SetAsInteger(7);
    line->FieldByName("ITEMNAME")->SetAsString(QStringLiteral("Șuruburi"));  // left in insert state
    line->SetTag(-1);
    header->SetTag(-1);
    EXPECT_FALSE(kind->CheckModified(modified));
    EXPECT_EQ(modified, "TST_HEADER#TST_LINE#") << "registry order";

    // SaveModified posts the pending insert, writes only the two marked tables beside STATUS.FDS
    // and resets their tags to 0.
    kind->SaveModified();
    EXPECT_EQ(line->Tag(), 0);
    EXPECT_EQ(header->Tag(), 0);
    EXPECT_EQ(FdsFiles(scratch.PeriodDir()), (QStringList{"STATUS.FDS", "TST_HEADER.FDS", "TST_LINE.FDS"}));
    TFDMemTable back;
    back.LoadFromFile(scratch.PeriodDir() + "TST_LINE.FDS");
    EXPECT_EQ(ColumnTexts(back, "ITEMNAME"), QStringList{QStringLiteral("Șuruburi")}) << "posted before saving";
    EXPECT_TRUE(kind->CheckModified(modified));
}

// With both callbacks given, SaveFDSAll makes nine calls in all, the first announcing "Salvare
// tabele" with the range 0..8. A second object then reads the saved rows back, including the
// non-ASCII names.
TEST_F(FilingObject, SaveFDSAllWritesFilesTheLoadersRead) {
    scratch.WriteStatus("", "5001", "");
    {
        auto kind = scratch.MakeKind();
        kind->FillSampleRows();
        QStringList calls;
        kind->SaveFDSAll([&calls](const QString &msg, int from, int to) {
            calls << QStringLiteral("%1 %2..%3").arg(msg).arg(from).arg(to);
        }, [&calls] { calls << "step"; });
        EXPECT_EQ(calls.size(), 9);
        EXPECT_EQ(calls.first(), "Salvare tabele 0..8");
        EXPECT_EQ(FdsFiles(scratch.PeriodDir()).size(), 9);
        kind->SaveFDSAll({}, {});  // no progress: nothing to call
    }
    auto kind = scratch.MakeKind();
    EXPECT_EQ(ColumnTexts(*kind->Table("TST_PARTY"), "NAME"),
              (QStringList{QStringLiteral("Client Ăâîșț SRL"), "Alt partener"}));
    EXPECT_EQ(kind->Table("TST_LINE")->RecordCount(), 3);
}

// RebuildFDSS deletes the table files and makes the tables anew. CreateCalls reaches 2 and all 8
// tables are registered again, so lookups and HeaderTbl point at the new tables. Because the
// status is fresh, the empty tables are saved again. DeleteFDSS then leaves only STATUS.FDS.
TEST_F(FilingObject, DeleteAndRebuild) {
    scratch.WriteStatus("");
    auto kind = scratch.MakeKind();
    kind->FillSampleRows();
    kind->SaveFDSAll({}, {});
    ASSERT_EQ(FdsFiles(scratch.PeriodDir()).size(), 9);

    kind->RebuildFDSS();
    EXPECT_EQ(kind->CreateCalls, 2);
    EXPECT_EQ(kind->TableVars.Count(), 8);
    EXPECT_EQ(kind->Table("TST_PARTY")->RecordCount(), 0) << "files deleted first, tables made anew";
    EXPECT_EQ(kind->TableByName("TST_PARTY"), kind->Table("TST_PARTY"));
    EXPECT_EQ(kind->HeaderTbl, kind->Table("TST_HEADER"));
    EXPECT_EQ(FdsFiles(scratch.PeriodDir()).size(), 9) << "empty again, as the status is fresh";

    kind->DeleteFDSS();
    EXPECT_EQ(FdsFiles(scratch.PeriodDir()), QStringList{"STATUS.FDS"});
}

// EmptyFDSByName ignores an unknown name, and emptying one table leaves the others, such as the
// three TST_LINE rows, as they were. SetRange({1}, {1}) narrows TST_LINE to two rows, and
// CancelRangeFDSAll brings back all three.
TEST_F(FilingObject, EmptyingAndRanges) {
    auto kind = scratch.MakeKind();
    kind->FillSampleRows();
    kind->EmptyFDSByName("TST_PARTY");
    kind->EmptyFDSByName("NO_SUCH");
    EXPECT_EQ(kind->Table("TST_PARTY")->RecordCount(), 0);
    kind->EmptyFDSByVar(kind->Table("TST_ADDRESS"));
    EXPECT_EQ(kind->Table("TST_ADDRESS")->RecordCount(), 0);
    EXPECT_EQ(kind->Table("TST_LINE")->RecordCount(), 3);

    TFDMemTable *line = kind->Table("TST_LINE");
    line->SetRange({1}, {1});
    ASSERT_EQ(line->RecordCount(), 2);
    kind->CancelRangeFDSAll();
    EXPECT_EQ(line->RecordCount(), 3);

    kind->EmptyFDSS();
    for (const auto &entry : kind->TableVars)
        EXPECT_TRUE(entry.second->IsEmpty()) << entry.first.toStdString();
}

// TransferByFDSName copies by column position rather than by name, so the source's TEXT values end
// up in STREET. The result is saved in the period folder.
TEST_F(FilingObject, TransferCopiesByPositionOrReportsTheMismatch) {
    scratch.WriteStatus("", "5001", "");
    auto kind = scratch.MakeKind();
    TFDMemTable source;
    source.FieldDefs().Add("K", TFieldType::ftInteger);
    source.FieldDefs().Add("TEXT", TFieldType::ftString, 100);
    source.CreateDataSet();
    source.AppendRecord({20, QStringLiteral("Calea Victoriei")});
    source.AppendRecord({21, "Bd. Unirii"});

    kind->TransferByFDSName(&source, "TST_ADDRESS", true);
    EXPECT_EQ(ColumnTexts(*kind->Table("TST_ADDRESS"), "STREET"),
              (QStringList{QStringLiteral("Calea Victoriei"), "Bd. Unirii"}));
    EXPECT_TRUE(QFile::exists(scratch.PeriodDir() + "TST_ADDRESS.FDS")) << "saved as the loader reads it";
    EXPECT_FALSE(kind->SuntErori());

    // A text that is no number stops the transfer at the first row; nothing is saved.
    TFDMemTable mismatch;
    mismatch.FieldDefs().Add("TEXT", TFieldType::ftString, 20);
    mismatch.FieldDefs().Add("NUMBER", TFieldType::ftInteger);
    mismatch.CreateDataSet();
    kind->TransferByFDSVar(&source, &mismatch, "DEST.FDS", true);
    EXPECT_EQ(kind->StructErr, QStringList{"DEST.FDS.NUMBER <> TEXT"});
    EXPECT_EQ(mismatch.RecordCount(), 0);
    EXPECT_EQ(mismatch.State(), TDataSetState::dsBrowse);
    EXPECT_FALSE(QFile::exists(scratch.PeriodDir() + "DEST.FDS"));

    // A destination with fewer columns ends the copying; the destination is still saved.
    kind->StructErr.clear();
    TFDMemTable narrow;
    narrow.FieldDefs().Add("ONLY", TFieldType::ftString, 20);
    narrow.CreateDataSet();
    kind->TransferByFDSVar(&source, &narrow, "NARROW.FDS", true);
    // The line names the file and the first source column, K.
    EXPECT_EQ(kind->StructErr, QStringList{"Err la FDS: NARROW.FDS; Corespondent.Fields[0].FieldName: K"});
    EXPECT_TRUE(QFile::exists(scratch.PeriodDir() + "NARROW.FDS"));

    kind->StructErr.clear();
    kind->TransferByFDSName(&source, "TST_NONE", false);
    EXPECT_EQ(kind->StructErr, QStringList{"Nu gasesc fisierul TST_NONE"});
}

// A folder at the destination path makes the save fail after the copy. The row stays in the
// in-memory table, and StructErr gets one line naming the full path.
TEST_F(FilingObject, TransferSaveFailureIsReported) {
    auto kind = scratch.MakeKind();
    TFDMemTable source;
    source.FieldDefs().Add("K", TFieldType::ftInteger);
    source.CreateDataSet();
    source.AppendRecord({1});
    ASSERT_TRUE(QDir().mkpath(kind->DECL_Cale + "BLOCKED.FDS"));  // a folder where the file goes
    TFDMemTable dest;
    dest.FieldDefs().Add("K", TFieldType::ftInteger);
    dest.CreateDataSet();
    kind->TransferByFDSVar(&source, &dest, "BLOCKED.FDS", true);
    EXPECT_EQ(dest.RecordCount(), 1);
    EXPECT_EQ(kind->StructErr, QStringList{"Nu pot salva " + kind->DECL_Cale + "BLOCKED.FDS"});
}

// A registered table the object does not own makes the start throw std::logic_error.
TEST_F(FilingObject, RegistryTablesMustBelongToTheObject) {
    TTestKindOptions options;
    options.registerForeignTable = true;
    EXPECT_THROW(scratch.MakeKind(1, options), std::logic_error);
}

// Names sort case-sensitively, with upper-case letters before lower-case ones: EF_HEADER,
// EF_INVOICELINE, EF_header. Adding a name that is already present is ignored, so Find keeps
// returning b.
TEST(TableList, SortedCaseSensitiveFirstEntryKept) {
    TFDMemTable a, b, c;
    TTableList list;
    list.Add("EF_INVOICELINE", &a);
    list.Add("EF_HEADER", &b);
    list.Add("EF_header", &c);
    list.Add("EF_HEADER", &c);
    ASSERT_EQ(list.Count(), 3);
    EXPECT_EQ(list.Names(0), "EF_HEADER");
    EXPECT_EQ(list.Names(1), "EF_INVOICELINE");
    EXPECT_EQ(list.Names(2), "EF_header");
    EXPECT_EQ(list.Find("EF_HEADER"), &b);
    EXPECT_EQ(list.IndexOf("EF_NONE"), -1);
    EXPECT_EQ(list.Find("EF_NONE"), nullptr);
}

// Valid indexes run from 1 to 30, and both 0 and 31 throw std::out_of_range.
TEST(DECLNivel, NumberedOneToThirty) {
    TDECLNivel nodes;
    nodes[1].Tag = 5;
    nodes[30].Tag = 6;
    EXPECT_EQ(nodes[1].Tag, 5);
    EXPECT_EQ(nodes[30].Tag, 6);
    EXPECT_THROW(nodes[0], std::out_of_range);
    EXPECT_THROW(nodes[31], std::out_of_range);
}

}  // namespace
