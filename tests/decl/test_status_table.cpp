// The status table: state codes, loading with repair and migration, the exit rule that
// protects a state another process wrote, and the rescue copy.

#include "decl/status_table.h"
#include "decl/test_kind.h"
#include "platform/data/fds_file.h"
#include "platform/data/field.h"
#include "platform/os/paths.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

// Tests the status table, a one-row table of filing state kept as STATUS.FDS in each period
// folder. The tests cover how state text maps to codes, and how LoadStatusTable creates, repairs,
// migrates or refuses the file. They also cover how the mid-run and exit saves merge the run's
// changes with what another process wrote. Each fixture test gets a scratch period folder.
// LoadStatusTable sets the globals LoadedStateCode and CurrentStateCode, which the exit rule later
// compares with the state found on disk. Damaged files are renamed to a .bad name and reported
// through the optional problems list, while locked, unreadable or too-long paths raise EFdsError
// and leave the file in place. PrintTo lets googletest print QString values in failure messages as
// quoted text.
inline void PrintTo(const QString &text, std::ostream *os) { *os << '"' << text.toStdString() << '"'; }

namespace {

// Reads the state straight from the file, apart from the table under test, so a test sees what a
// save actually wrote; the tests spell field names in mixed case ("Stare", "STARE"), relying on
// FieldByName matching them regardless of case.
QString StareOnDisk(const QString &folder) {
    TFDMemTable disk;
    disk.LoadFromFile(folder + "STATUS.FDS");
    return disk.FieldByName("STARE")->AsString();
}

// Returns an empty array when the file cannot be opened; tests compare these bytes before and
// after a call to prove the file was not touched.
QByteArray FileBytes(const QString &path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// ASSERT_TRUE in a void helper returns only from this helper on failure, so the calling test
// carries on after the failure is recorded.
void WriteBytes(const QString &path, const QByteArray &bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Wraps one field change in Edit and Post, the same order every direct edit in this file follows.
void SetStare(TFDMemTable &status, const QString &stare) {
    status.Edit();
    status.FieldByName("Stare")->SetAsString(stare);
    status.Post();
}

// Each test gets its own TDeclScratch area; folder ends with a separator, which every folder +
// "STATUS.FDS" below depends on.
class StatusTable : public ::testing::Test {
protected:
    // Creating the period folder up front lets tests write STATUS.FDS into it directly; mkpath
    // also succeeds when the folder already exists.
    void SetUp() override {
        ASSERT_TRUE(scratch.IsValid());
        QDir().mkpath(folder);
    }
    TDeclScratch scratch;
    // Initialised after scratch because members are built in declaration order; swapping the two
    // declarations would call PeriodDir on an unbuilt object.
    QString folder = scratch.PeriodDir();
};

// Matching ignores letter case but not spaces: " OK" and "INPRELUCRARE" give 0, as do empty text
// and a file name. "OK" and "nok" both give 3, so the code does not tell those two states apart.
TEST(StatusCodes, StareToIndex) {
    const std::pair<const char *, int> cases[] = {
        {"XML", 1}, {"xml", 1}, {"IN PRELUCRARE", 2}, {"in prelucrare", 2}, {"OK", 3}, {"nok", 3},
        {"Downloaded", 4}, {"", 0}, {" OK", 0}, {"INPRELUCRARE", 0}, {"Err.FDS", 0},
    };
    for (const auto &[stare, code] : cases)
        EXPECT_EQ(StareToIndex(stare), code) << stare;
}

// Each case maps (eFactura, fileExists, disk, loaded, current) to written. For e-Factura with a
// file, the row is written only when the run moved the state and the disk still holds the loaded
// one: disk 1, loaded 1, current 2 writes, while disk 3 blocks it. Without a file, or for other
// kinds, the result is true whatever the codes.
TEST(StatusCodes, ExitRule) {
    struct Case {
        bool eFactura, fileExists;
        int disk, loaded, current;
        bool written;
        const char *why;
    };
    const Case cases[] = {
        {true, true, 1, 1, 2, true, "uploaded; the file still holds the loaded state"},
        {true, true, 3, 1, 2, false, "another process changed the file meanwhile"},
        {true, true, 1, 1, 1, false, "no state change in this run"},
        {true, true, 3, 1, 3, false, "file and memory moved alike, from another start"},
        {true, false, 0, 1, 2, true, "no file: always written"},
        {false, true, 3, 1, 1, true, "other kinds: always written"},
        {false, false, 0, 0, 0, true, "other kinds without file"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(StatusWrittenAtExit(c.eFactura, c.fileExists, c.disk, c.loaded, c.current), c.written) << c.why;
}

// CurrentStateCode is preset to 9 to show that the load resets it to 0 along with LoadedStateCode,
// so a state left from an earlier load cannot reach the exit rule.
TEST_F(StatusTable, MissingFileGivesOneNewRow) {
    CurrentStateCode = 9;
    auto status = LoadStatusTable(folder);
    ASSERT_EQ(status->RecordCount(), 1);
    // The current layout has 17 columns, and Serie_Certif is 3200 wide, the width a narrower old
    // column is migrated to below.
    EXPECT_EQ(status->FieldCount(), 17);
    EXPECT_EQ(status->FieldByName("CODSTATUSDECL")->AsInteger(), 0);
    EXPECT_TRUE(status->FieldByName("IDIncarcare")->IsNull());
    EXPECT_EQ(status->FieldByName("Serie_Certif")->Size(), 3200);
    EXPECT_EQ(LoadedStateCode, 0);
    EXPECT_EQ(CurrentStateCode, 0);
    EXPECT_FALSE(QFile::exists(folder + "STATUS.FDS")) << "nothing written on load";
}

// Renaming the file to lower case checks that it is found by a case-blind name match;
// StatusFileName then returns the name as it is on disk. "In Prelucrare" in mixed case still maps
// to state 2.
TEST_F(StatusTable, LoadsAFileOfAnyCaseAndTakesItsState) {
    scratch.WriteStatus("In Prelucrare", "5001", "RO1");
    ASSERT_TRUE(QFile::rename(folder + "STATUS.FDS", folder + "status.fds"));
    auto status = LoadStatusTable(folder);
    EXPECT_EQ(status->FieldByName("IDINCARCARE")->AsString(), "5001");
    EXPECT_EQ(LoadedStateCode, 2);
    EXPECT_EQ(CurrentStateCode, 2);
    EXPECT_EQ(StatusFileName(folder), folder + "status.fds");
}

TEST_F(StatusTable, DamagedFileIsMovedAsideNotDeleted) {
    // The explicit length 24 keeps the embedded NUL and the bytes after it, giving a header that
    // starts like an SQLite database but is cut short; without the length the array would stop at
    // the NUL.
    for (const QByteArray &junk : {QByteArray("not a table"), QByteArray("SQLite format 3\0 broken", 24)}) {
        QFile file(folder + "STATUS.FDS");
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(junk);
        file.close();
        // Each pass must give a fresh row with code 0 and leave no STATUS.FDS behind, since the
        // damaged file was renamed away.
        auto status = LoadStatusTable(folder);
        EXPECT_EQ(status->RecordCount(), 1);
        EXPECT_EQ(status->FieldByName("CODSTATUSDECL")->AsInteger(), 0);
        EXPECT_FALSE(QFile::exists(folder + "STATUS.FDS"));
    }
    // The first junk took STATUS.FDS.bad, so the second went to STATUS.FDS.bad2; reading back the
    // text shows the file was moved as it was, not rewritten.
    QFile first(folder + "STATUS.FDS.bad");
    ASSERT_TRUE(first.open(QIODevice::ReadOnly));
    EXPECT_EQ(first.readAll(), "not a table");
    EXPECT_TRUE(QFile::exists(folder + "STATUS.FDS.bad2")) << "the first free name";
}

// Builds a file in an older layout where SERIE_CERTIF is only 2000 wide, holding a 1508-character
// token (1500 plus "/SERIE01"), and FileName holds a 304-character name. Both values must read
// back whole after the load.
TEST_F(StatusTable, NarrowCertificateColumnMigratesWithItsValues) {
    using enum TFieldType;
    const QString token = QString(1500, u'x') + "/SERIE01";
    const QString longName = QString(300, u'n') + ".xml";  // wider than today's 250
    {
        TFDMemTable old;
        auto &defs = old.FieldDefs();
        defs.Add("CODSTATUSDECL", ftInteger);
        defs.Add("TIPDOC", ftInteger);
        defs.Add("CODDOC", ftInteger);
        defs.Add("IDINCARCARE", ftString, 20);
        defs.Add("IDDESCARCARE", ftString, 20);
        defs.Add("DATAINCARCARE", ftDateTime);
        defs.Add("STARE", ftString, 20);
        defs.Add("TIPMEDIU", ftInteger);
        defs.Add("UserName", ftString, 20);
        defs.Add("An", ftInteger);
        defs.Add("Luna", ftInteger);
        defs.Add("CompName", ftString, 20);
        defs.Add("FileName", ftString, 400);
        defs.Add("MESAJE", ftMemo);
        defs.Add("CIF", ftString, 20);
        defs.Add("SERIE_CERTIF", ftString, 2000);
        old.CreateDataSet();
        // Empty values stay empty, however the new column is typed.
        old.AppendRecord({7, TValue(), 2, "5001", TValue(), QDateTime(QDate(2024, 3, 31), QTime(10, 15, 30), Qt::UTC),
                          "ok", 2, QStringLiteral("Șerban"), 2024, 3, "PC1", longName, QStringLiteral("mesaj\r\nlung"),
                          "RO123", token});
        // The file is saved inside its own scope, so the old table is gone before LoadStatusTable
        // reads the file.
        old.SaveToFile(folder + "STATUS.FDS");
    }
    auto status = LoadStatusTable(folder);
    ASSERT_EQ(status->FieldCount(), 17);
    // Migration gives the column the current width and carries its value over.
    EXPECT_EQ(status->FieldByName("SERIE_CERTIF")->Size(), 3200);
    EXPECT_EQ(status->FieldByName("SERIE_CERTIF")->AsString(), token);
    EXPECT_EQ(status->FieldByName("CODSTATUSDECL")->AsInteger(), 7);
    EXPECT_EQ(status->FieldByName("DATAINCARCARE")->AsDateTime(),
              QDateTime(QDate(2024, 3, 31), QTime(10, 15, 30), Qt::UTC));
    EXPECT_EQ(status->FieldByName("UserName")->AsString(), QStringLiteral("Șerban"));
    EXPECT_EQ(status->FieldByName("MESAJE")->AsString(), QStringLiteral("mesaj\r\nlung"));
    EXPECT_EQ(status->FieldByName("CIF")->AsString(), "RO123");
    // TIPDOC and IDDESCARCARE were appended as empty values and stay null after migration rather
    // than turning into 0 or empty text.
    EXPECT_TRUE(status->FieldByName("TIPDOC")->IsNull());
    EXPECT_TRUE(status->FieldByName("IDDESCARCARE")->IsNull());
    EXPECT_EQ(status->FieldByName("FileName")->AsString(), longName);
    // UIT does not exist in the old layout, so it is added and left null.
    EXPECT_TRUE(status->FieldByName("UIT")->IsNull());
    // The migrated STARE "ok" gives state code 3.
    EXPECT_EQ(LoadedStateCode, 3);
}

// An older layout without the document columns and with its columns in another order: every
// value lands in the column of its name, nothing is said to be left empty, and the exit keeps
// the file's values.
TEST_F(StatusTable, OldLayoutInAnotherOrderMigratesByColumnName) {
    using enum TFieldType;
    {
        TFDMemTable old;
        auto &defs = old.FieldDefs();
        defs.Add("CODSTATUSDECL", ftInteger);
        defs.Add("STARE", ftString, 20);
        defs.Add("IDINCARCARE", ftString, 20);
        defs.Add("CIF", ftString, 20);
        defs.Add("An", ftInteger);
        defs.Add("DATAINCARCARE", ftDateTime);
        defs.Add("SERIE_CERTIF", ftString, 2000);
        old.CreateDataSet();
        // The values follow the shuffled definition order above: 4 goes to CODSTATUSDECL, "XML" to
        // STARE and so on, so a copy by position would put them in the wrong columns.
        old.AppendRecord({4, "XML", "5001", "RO123", 2024, QDateTime(QDate(2024, 3, 31), QTime(10, 0), Qt::UTC), "S1"});
        old.SaveToFile(folder + "STATUS.FDS");
    }
    QStringList problems;
    auto status = LoadStatusTable(folder, &problems);
    // Columns missing from the old file, such as TIPDOC and CODDOC, are not reported as problems.
    EXPECT_TRUE(problems.isEmpty()) << problems.join('\n').toStdString();
    EXPECT_EQ(status->FieldByName("CODSTATUSDECL")->AsInteger(), 4);
    EXPECT_EQ(status->FieldByName("STARE")->AsString(), "XML");
    EXPECT_EQ(status->FieldByName("IDINCARCARE")->AsString(), "5001");
    EXPECT_EQ(status->FieldByName("CIF")->AsString(), "RO123");
    EXPECT_EQ(status->FieldByName("An")->AsInteger(), 2024);
    EXPECT_EQ(status->FieldByName("SERIE_CERTIF")->AsString(), "S1");
    EXPECT_TRUE(status->FieldByName("TIPDOC")->IsNull());
    EXPECT_TRUE(status->FieldByName("CODDOC")->IsNull());
    EXPECT_EQ(LoadedStateCode, 1);

    // An exit save for a kind other than e-Factura; reading the file back checks that the values
    // are still under their own names.
    SaveStatusTableAtExit(*status, folder, false);
    TFDMemTable disk;
    disk.LoadFromFile(folder + "STATUS.FDS");
    EXPECT_EQ(disk.FieldByName("IDINCARCARE")->AsString(), "5001");
    EXPECT_EQ(disk.FieldByName("CIF")->AsString(), "RO123");
}

// A damaged file set aside is told by every later run until it is removed, so the run that
// did not move it does not report the filing as sound.
TEST_F(StatusTable, AFileSetAsideIsToldUntilItIsRemoved) {
    // The first load renames the file and reports the .bad name. The second load finds no
    // STATUS.FDS at all yet still reports the .bad file, and the report stops only once that file
    // is deleted.
    WriteBytes(folder + "STATUS.FDS", "not a table");
    QStringList first, second, third;
    LoadStatusTable(folder, &first);
    ASSERT_EQ(first.size(), 1) << first.join('\n').toStdString();
    EXPECT_TRUE(first[0].contains(folder + "STATUS.FDS.bad")) << first[0].toStdString();
    LoadStatusTable(folder, &second);
    ASSERT_EQ(second.size(), 1) << second.join('\n').toStdString();
    EXPECT_TRUE(second[0].contains(folder + "STATUS.FDS.bad")) << second[0].toStdString();
    ASSERT_TRUE(QFile::remove(folder + "STATUS.FDS.bad"));
    LoadStatusTable(folder, &third);
    EXPECT_TRUE(third.isEmpty()) << third.join('\n').toStdString();
}

// The exit save of an e-Factura filing, with another process writing the file meanwhile.
TEST_F(StatusTable, EFacturaExitKeepsAStateWrittenByAnotherProcess) {
    // Each case starts from state XML (code 1) plus a MESAJE change, so the run always has
    // something to save. With inMemory set, the run moves to state 2, and meanwhile rewrites the
    // file as another process would. The run's state lands only while the disk still says XML; an
    // "ok" written meanwhile wins, and with no state change the file keeps XML.
    struct Case {
        const char *why;
        const char *inMemory;  // empty: the run changed no state
        const char *meanwhile; // empty: nobody touched the file
        const char *onDisk;    // state on disk after the exit
    };
    const Case cases[] = {
        {"uploaded in this run", "in prelucrare", "", "in prelucrare"},
        {"the automatic sender finished first", "in prelucrare", "ok", "ok"},
        {"no state change", "", "", "XML"},
    };
    for (const Case &c : cases) {
        scratch.WriteStatus("XML");
        // LoadStatusTable resets both state codes from the file, so each pass starts with loaded
        // and current both at 1.
        auto status = LoadStatusTable(folder);
        status->Edit();
        status->FieldByName("MESAJE")->SetAsString("changed");
        status->Post();
        if (*c.inMemory) {
            SetStare(*status, c.inMemory);
            CurrentStateCode = StareToIndex(c.inMemory);
        }
        if (*c.meanwhile)
            scratch.WriteStatus(c.meanwhile);
        SaveStatusTableAtExit(*status, folder, true);
        EXPECT_EQ(StareOnDisk(folder), c.onDisk) << c.why;
    }
}

// The suite writes the file beside the running program; at exit a field this run did not
// change keeps what the suite wrote, for every kind.
TEST_F(StatusTable, ExitKeepsWhatTheSuiteWroteMeanwhile) {
    // The suite changes the upload id, CIF and MESAJE in every case, and STARE only for the
    // non-e-Factura cases. Fields the run left alone keep the suite's values. A state and message
    // the run changed override the suite's.
    struct Case {
        const char *why;
        bool eFactura;
        const char *runStare;  // empty: the run changed no state
        const char *diskStare;  // expected on disk
        const char *diskMesaje;
    };
    const Case cases[] = {
        {"SAF-T, no change by the run", false, "", "OK", "suite"},
        {"SAF-T, the run's own state wins", false, "NOK", "NOK", "run"},
        {"e-Factura uploaded; the file still holds the loaded state", true, "in prelucrare", "in prelucrare", "run"},
    };
    for (const Case &c : cases) {
        scratch.WriteStatus("XML", "", "RO1");
        auto status = LoadStatusTable(folder);
        if (*c.runStare) {
            SetStare(*status, c.runStare);
            status->Edit();
            status->FieldByName("MESAJE")->SetAsString("run");
            status->Post();
            CurrentStateCode = StareToIndex(c.runStare);
        }
        // The suite: an upload id, another fiscal code, a message and, unless e-Factura's
        // rule would then keep the file as it is, a state.
        {
            // A separate plain table stands in for another process that knows nothing of the run's
            // table.
            TFDMemTable suite;
            suite.LoadFromFile(folder + "STATUS.FDS");
            suite.Edit();
            suite.FieldByName("IDINCARCARE")->SetAsString("U-4711");
            suite.FieldByName("CIF")->SetAsString("RO2");
            suite.FieldByName("MESAJE")->SetAsString("suite");
            if (!c.eFactura)
                suite.FieldByName("STARE")->SetAsString("OK");
            suite.Post();
            suite.SaveToFile(folder + "STATUS.FDS");
        }
        // The run's table was loaded before the suite wrote, so a blind write of the whole row
        // would undo U-4711 and RO2; the checks below require those values to survive in every
        // case.
        SaveStatusTableAtExit(*status, folder, c.eFactura);
        TFDMemTable disk;
        disk.LoadFromFile(folder + "STATUS.FDS");
        EXPECT_EQ(disk.FieldByName("STARE")->AsString(), c.diskStare) << c.why;
        EXPECT_EQ(disk.FieldByName("IDINCARCARE")->AsString(), "U-4711") << c.why;
        EXPECT_EQ(disk.FieldByName("CIF")->AsString(), "RO2") << c.why;
        EXPECT_EQ(disk.FieldByName("MESAJE")->AsString(), c.diskMesaje) << c.why;
    }
}

// Every write during the run reads the file first and puts over it only what the run changed
// since it last read or wrote the file.
TEST_F(StatusTable, AWriteChangesOnlyWhatTheRunChangedSinceItLastReadOrWroteTheFile) {
    scratch.WriteStatus("XML", "", "RO1");
    auto status = LoadStatusTable(folder);
    // The suite writes through its own table, while the run edits its loaded table and saves it
    // with SaveStatusTable.
    const auto suiteWrites = [&](const char *field, const char *value) {
        TFDMemTable suite;
        suite.LoadFromFile(folder + "STATUS.FDS");
        suite.Edit();
        suite.FieldByName(field)->SetAsString(value);
        suite.Post();
        suite.SaveToFile(folder + "STATUS.FDS");
    };
    const auto runWrites = [&](const char *field, const char *value) {
        status->Edit();
        status->FieldByName(field)->SetAsString(value);
        status->Post();
        SaveStatusTable(*status, folder);
    };
    const auto onDisk = [&](const char *field) {
        TFDMemTable disk;
        disk.LoadFromFile(folder + "STATUS.FDS");
        return disk.FieldByName(field)->AsString();
    };
    suiteWrites("IDINCARCARE", "7001");
    runWrites("TIPMEDIU", "2");
    EXPECT_EQ(onDisk("IDINCARCARE"), "7001");
    EXPECT_EQ(onDisk("TIPMEDIU"), "2");
    // After the save, the run's row holds the suite's 7001, so a save also takes the file's other
    // values into memory.
    EXPECT_EQ(status->FieldByName("IDINCARCARE")->AsString(), "7001") << "the run sees the row as written";

    // The suite now writes 7002 while the run's memory still holds 7001. The run did not change
    // IDINCARCARE since its last write, so it does not overwrite 7002, and TIPMEDIU 2 from the
    // earlier save is kept.
    suiteWrites("IDINCARCARE", "7002");
    runWrites("STARE", "nok");
    EXPECT_EQ(onDisk("IDINCARCARE"), "7002");
    EXPECT_EQ(onDisk("STARE"), "nok");
    EXPECT_EQ(onDisk("TIPMEDIU"), "2");

    suiteWrites("MESAJE", "suite");
    // ReloadStatusTable makes "suite" the run's new baseline. The suite's later "suite 2" is
    // therefore not a run change, and it survives the run's CIF write.
    ASSERT_TRUE(ReloadStatusTable(*status, folder));
    EXPECT_EQ(status->FieldByName("MESAJE")->AsString(), "suite");
    suiteWrites("MESAJE", "suite 2");
    runWrites("CIF", "RO9");
    EXPECT_EQ(onDisk("MESAJE"), "suite 2");
    EXPECT_EQ(onDisk("CIF"), "RO9");
    EXPECT_EQ(onDisk("STARE"), "nok");
}

TEST_F(StatusTable, AFileThatWouldNotChangeIsNotWritten) {
    scratch.WriteStatus("XML", "5001");
    // A value the program cannot read stays on disk as the suite wrote it.
    {
        // An SQL UPDATE puts text into the integer column CODSTATUSDECL. The loader reports it
        // once, naming the table, column and row, and loads that field as null while the rest of
        // the row loads normally.
        sqlite3 *db = nullptr;
        ASSERT_EQ(sqlite3_open(QFile::encodeName(folder + "STATUS.FDS").constData(), &db), SQLITE_OK);
        sqlite3_exec(db, "UPDATE fds_rows SET CODSTATUSDECL = 'abc'", nullptr, nullptr, nullptr);
        sqlite3_close(db);
    }
    const QByteArray before = FileBytes(folder + "STATUS.FDS");
    QStringList problems;
    auto status = LoadStatusTable(folder, &problems);
    ASSERT_EQ(problems.size(), 1);
    EXPECT_TRUE(problems[0].contains("tabelul STATUS")) << problems[0].toStdString();
    EXPECT_TRUE(problems[0].contains("coloana CODSTATUSDECL, randul 1")) << problems[0].toStdString();
    EXPECT_TRUE(status->FieldByName("CODSTATUSDECL")->IsNull());
    EXPECT_EQ(status->FieldByName("IDINCARCARE")->AsString(), "5001") << "the rest of the row is loaded";
    // The state code still comes from STARE, here XML, so the unreadable column does not affect
    // it.
    EXPECT_EQ(LoadedStateCode, 1);

    // The run changed nothing, so the exit leaves the file byte for byte, including the value the
    // program could not read.
    SaveStatusTableAtExit(*status, folder, false);
    EXPECT_EQ(FileBytes(folder + "STATUS.FDS"), before);

    QFile::remove(folder + "STATUS.FDS");
    // With the file removed, the e-Factura rule writes in any case, so a new file appears holding
    // the loaded state XML.
    SaveStatusTableAtExit(*status, folder, true);
    EXPECT_EQ(StareOnDisk(folder), "XML") << "e-Factura without a file writes it";
}

// The kind object writes its status table when it is destroyed at the end of each scope. The "EF_"
// prefix puts it under the e-Factura rule: no state code moved, so the "OK" written meanwhile
// stays. The second kind writes regardless, leaving "NOK".
TEST_F(StatusTable, FilingObjectAppliesTheRuleOfItsKind) {
    scratch.WriteStatus("XML");
    {
        auto kind = scratch.MakeKind();
        kind->PrefixNumeNod = "EF_";  // as the e-Factura kind
        SetStare(*kind->TblStatus, "NOK");  // the main window changed the row...
        scratch.WriteStatus("OK");          // ...but the sender was first; no state code moved here
    }
    EXPECT_EQ(StareOnDisk(folder), "OK");
    {
        auto kind = scratch.MakeKind();  // "TST_": written whatever the disk says
        SetStare(*kind->TblStatus, "NOK");
    }
    EXPECT_EQ(StareOnDisk(folder), "NOK");
}

// Only a file that opens and is not a table file is damaged. One that is locked, cannot be
// read or lies beyond SQLite's reach is intact for all we know: it is left where it is.
TEST_F(StatusTable, BusyOrUnreadableFileIsNeitherMovedNorReplaced) {
    // A busy timeout of 0 makes the locked case fail at once instead of waiting; the previous
    // value is returned here and put back at the end.
    const int busyTimeout = Fds::SetBusyTimeoutMs(0);
    scratch.WriteStatus("in prelucrare", "5001");
    const QString file = folder + "STATUS.FDS";
    const QByteArray bytes = FileBytes(file);
    // Each refusal must throw EFdsError with the expected problem, must not mark the file damaged,
    // and must leave STATUS.FDS as the only file in the folder, so no .bad copy appears.
    auto expectRefused = [&](TFdsProblem problem, const char *words, const char *why) {
        try {
            LoadStatusTable(folder);
            ADD_FAILURE() << why << ": loaded";
        } catch (const EFdsError &e) {
            EXPECT_EQ(e.Problem(), problem) << why;
            EXPECT_FALSE(e.FileDamaged()) << why;
            EXPECT_TRUE(e.Message().contains(words)) << why << ": " << e.what();
        }
        EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList{"STATUS.FDS"}) << why;
    };
    {
        // Another program writing it, longer than the busy time-out.
        sqlite3 *db = nullptr;
        ASSERT_EQ(sqlite3_open(QFile::encodeName(file).constData(), &db), SQLITE_OK);
        // BEGIN EXCLUSIVE holds SQLite's exclusive lock until the ROLLBACK, so the loader cannot
        // read the file within the timeout.
        ASSERT_EQ(sqlite3_exec(db, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
        expectRefused(TFdsProblem::Busy, "este folosit de alt program", "locked");
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(db);
    }
    if (geteuid() != 0) {  // root reads whatever the permissions say
        // With write-only permission, opening for reading fails; read permission is put back
        // afterwards so the final byte check can read the file.
        QFile::setPermissions(file, QFileDevice::WriteOwner);
        expectRefused(TFdsProblem::Unreadable, "acces interzis", "no read permission");
        QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }
    Fds::SetBusyTimeoutMs(busyTimeout);
    EXPECT_EQ(FileBytes(file), bytes);
}

// Builds a folder path of at least 500 characters from segments of up to 200 characters. Loading a
// real table file there must fail with PathTooLong, and the file must be neither changed nor
// moved.
TEST(StatusPath, TooLongForSQLiteIsSaidNotCalledDamaged) {
    QTemporaryDir root;
    QString folder = root.path();
    // Example: a 20-character root gets a 200-character segment (221), another 200 (422), then
    // min(200, 500 - 422) = 78, ending at 501 with the separator.
    while (folder.size() < 500)
        folder += "/" + QString(std::min<qsizetype>(200, 500 - folder.size()), u'd');
    ASSERT_TRUE(QDir().mkpath(folder));
    folder += "/";
    const QString file = folder + "STATUS.FDS";
    ASSERT_TRUE(QFile::copy(QStringLiteral(QRX_BINARY_DIR "/examples/saft-monthly/FIRMA/2024_03/STATUS.FDS"), file));
    const QByteArray bytes = FileBytes(file);
    try {
        LoadStatusTable(folder);
        ADD_FAILURE() << "loaded";
    } catch (const EFdsError &e) {
        EXPECT_EQ(e.Problem(), TFdsProblem::PathTooLong);
        EXPECT_TRUE(e.Message().contains("este prea lunga")) << e.what();
    }
    EXPECT_EQ(FileBytes(file), bytes);
    EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList{"STATUS.FDS"});
}

// Two runs meet one damaged file: the first moves it aside, the other finds it gone and says so.
TEST_F(StatusTable, TheRunThatLosesTheRaceToMoveADamagedFileSaysSo) {
    // The file named here does not exist, as if another run had already moved it; the call reports
    // this in problems and does not throw.
    QStringList problems;
    MoveDamagedStatusAside(folder + "STATUS.FDS", "Fisierul STATUS.FDS este deteriorat", &problems);
    ASSERT_EQ(problems.size(), 1);
    EXPECT_TRUE(problems[0].contains("a fost mutat intre timp de alt program")) << problems[0].toStdString();
}

// With the folder read-only the rename cannot happen, and MoveDamagedStatusAside throws EFileError
// instead of carrying on with the damaged file in place.
TEST_F(StatusTable, ADamagedFileThatCannotBeMovedStopsTheStart) {
    if (geteuid() == 0)
        GTEST_SKIP() << "root renames in a read-only folder";
    WriteBytes(folder + "STATUS.FDS", "junk");
    ASSERT_TRUE(QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    EXPECT_THROW(MoveDamagedStatusAside(folder + "STATUS.FDS", "deteriorat", nullptr), EFileError);
    // Write permission is restored so the folder can be cleaned up after the test.
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

// CurrentStateCode 2 against a loaded 1 means the e-Factura rule must read the disk state. A file
// replaced by junk cannot give it, so the exit save throws.
TEST_F(StatusTable, DamagedFileAtExitOfEFacturaIsAnError) {
    scratch.WriteStatus("XML");
    auto status = LoadStatusTable(folder);
    CurrentStateCode = 2;
    QFile file(folder + "STATUS.FDS");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("junk");
    file.close();
    EXPECT_THROW(SaveStatusTableAtExit(*status, folder, true), std::exception);
}

TEST_F(StatusTable, RescueCopyAndProgramFiles) {
    scratch.WriteStatus("in prelucrare", "5001");
    auto status = LoadStatusTable(folder);
    // Only the base name is kept and the extension becomes .FDS, so a Windows path ending in
    // STATUS.TXT lands at Err_FDS/STATUS.FDS under the program folder.
    SaveErrFDS(*status, "C:\\Date\\FIRMA\\STATUS.TXT");
    const QString copyFile = scratch.ProgramFolder() + "Err_FDS/STATUS.FDS";
    EXPECT_EQ(ErrFDSFileName("STATUS.TXT"), copyFile);
    TFDMemTable copy;
    copy.LoadFromFile(copyFile);
    EXPECT_EQ(copy.FieldByName("IDINCARCARE")->AsString(), "5001");
    // The row holds the access token: the copy is the owner's alone, also when saved again.
    QFile::setPermissions(copyFile, QFile::permissions(copyFile) | QFileDevice::ReadOther);
    SaveErrFDS(*status, "STATUS.FDS");
    // ReadUser and WriteUser are masked out because Qt reports them for the current user alongside
    // the owner bits; what remains must be exactly owner read and write.
    EXPECT_EQ(QFile::permissions(copyFile) & ~(QFileDevice::ReadUser | QFileDevice::WriteUser),
              QFileDevice::ReadOwner | QFileDevice::WriteOwner);

    // Empty names, parent references and names ending in a separator are refused with
    // EUnsafePathComponent, also behind a Windows-style folder prefix.
    for (const char *bad : {"", "..", "dir/", "C:\\Date\\.."})
        EXPECT_THROW(SaveErrFDS(*status, bad), EUnsafePathComponent) << bad;

    QFile marker(scratch.ProgramFolder() + "ResetEFact.dat");
    ASSERT_TRUE(marker.open(QIODevice::WriteOnly));
    marker.close();
    // ExeDirFileExists matches the name regardless of case. With true it also deletes the file it
    // found, so the second call with true returns false.
    EXPECT_TRUE(ExeDirFileExists("resetefact.dat", false));
    EXPECT_TRUE(ExeDirFileExists("ResetEFact.dat", true));
    EXPECT_FALSE(QFile::exists(marker.fileName()));
    EXPECT_FALSE(ExeDirFileExists("ResetEFact.dat", true));
}

}  // namespace
