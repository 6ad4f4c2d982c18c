// The status table: state codes, loading with repair and migration, the exit rule that
// protects a state another process wrote, and the rescue copy.

#include "decl/status_table.h"
#include "decl/test_kind.h"
#include "platform/data/field.h"
#include "platform/os/paths.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

inline void PrintTo(const QString &text, std::ostream *os) { *os << '"' << text.toStdString() << '"'; }

namespace {

QString StareOnDisk(const QString &folder) {
    TFDMemTable disk;
    disk.LoadFromFile(folder + "STATUS.FDS");
    return disk.FieldByName("STARE")->AsString();
}

void SetStare(TFDMemTable &status, const QString &stare) {
    status.Edit();
    status.FieldByName("Stare")->SetAsString(stare);
    status.Post();
}

class StatusTable : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(scratch.IsValid());
        QDir().mkpath(folder);
    }
    TDeclScratch scratch;
    QString folder = scratch.PeriodDir();
};

TEST(StatusCodes, StareToIndex) {
    const std::pair<const char *, int> cases[] = {
        {"XML", 1}, {"xml", 1}, {"IN PRELUCRARE", 2}, {"in prelucrare", 2}, {"OK", 3}, {"nok", 3},
        {"Downloaded", 4}, {"", 0}, {" OK", 0}, {"INPRELUCRARE", 0}, {"Err.FDS", 0},
    };
    for (const auto &[stare, code] : cases)
        EXPECT_EQ(StareToIndex(stare), code) << stare;
}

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

TEST_F(StatusTable, MissingFileGivesOneNewRow) {
    CurrentStateCode = 9;
    auto status = LoadStatusTable(folder);
    ASSERT_EQ(status->RecordCount(), 1);
    EXPECT_EQ(status->FieldCount(), 17);
    EXPECT_EQ(status->FieldByName("CODSTATUSDECL")->AsInteger(), 0);
    EXPECT_TRUE(status->FieldByName("IDIncarcare")->IsNull());
    EXPECT_EQ(status->FieldByName("Serie_Certif")->Size(), 3200);
    EXPECT_EQ(LoadedStateCode, 0);
    EXPECT_EQ(CurrentStateCode, 0);
    EXPECT_FALSE(QFile::exists(folder + "STATUS.FDS")) << "nothing written on load";
}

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
    for (const QByteArray &junk : {QByteArray("not a table"), QByteArray("SQLite format 3\0 broken", 24)}) {
        QFile file(folder + "STATUS.FDS");
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(junk);
        file.close();
        auto status = LoadStatusTable(folder);
        EXPECT_EQ(status->RecordCount(), 1);
        EXPECT_EQ(status->FieldByName("CODSTATUSDECL")->AsInteger(), 0);
        EXPECT_FALSE(QFile::exists(folder + "STATUS.FDS"));
    }
    QFile first(folder + "STATUS.FDS.bad");
    ASSERT_TRUE(first.open(QIODevice::ReadOnly));
    EXPECT_EQ(first.readAll(), "not a table");
    EXPECT_TRUE(QFile::exists(folder + "STATUS.FDS.bad2")) << "the first free name";
}

TEST_F(StatusTable, NarrowCertificateColumnMigratesWithItsValues) {
    using enum TFieldType;
    const QString token = QString(1500, u'x') + "/SERIE01";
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
        defs.Add("FileName", ftString, 250);
        defs.Add("MESAJE", ftMemo);
        defs.Add("CIF", ftString, 20);
        defs.Add("SERIE_CERTIF", ftString, 2000);
        old.CreateDataSet();
        old.AppendRecord({7, 1, 2, "5001", "6001", QDateTime(QDate(2024, 3, 31), QTime(10, 15, 30), Qt::UTC), "ok",
                          2, QStringLiteral("Șerban"), 2024, 3, "PC1", "F1.xml", QStringLiteral("mesaj\r\nlung"),
                          "RO123", token});
        old.SaveToFile(folder + "STATUS.FDS");
    }
    auto status = LoadStatusTable(folder);
    ASSERT_EQ(status->FieldCount(), 17);
    EXPECT_EQ(status->FieldByName("SERIE_CERTIF")->Size(), 3200);
    EXPECT_EQ(status->FieldByName("SERIE_CERTIF")->AsString(), token);
    EXPECT_EQ(status->FieldByName("CODSTATUSDECL")->AsInteger(), 7);
    EXPECT_EQ(status->FieldByName("DATAINCARCARE")->AsDateTime(),
              QDateTime(QDate(2024, 3, 31), QTime(10, 15, 30), Qt::UTC));
    EXPECT_EQ(status->FieldByName("UserName")->AsString(), QStringLiteral("Șerban"));
    EXPECT_EQ(status->FieldByName("MESAJE")->AsString(), QStringLiteral("mesaj\r\nlung"));
    EXPECT_EQ(status->FieldByName("CIF")->AsString(), "RO123");
    EXPECT_TRUE(status->FieldByName("UIT")->IsNull());
    EXPECT_EQ(LoadedStateCode, 3);
}

// The exit save of an e-Factura filing, with another process writing the file meanwhile.
TEST_F(StatusTable, EFacturaExitKeepsAStateWrittenByAnotherProcess) {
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

TEST_F(StatusTable, OtherKindsAlwaysWriteAtExit) {
    scratch.WriteStatus("XML");
    auto status = LoadStatusTable(folder);
    scratch.WriteStatus("ok");
    SaveStatusTableAtExit(*status, folder, false);
    EXPECT_EQ(StareOnDisk(folder), "XML");

    QFile::remove(folder + "STATUS.FDS");
    SaveStatusTableAtExit(*status, folder, true);
    EXPECT_EQ(StareOnDisk(folder), "XML") << "e-Factura without a file writes it";
}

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
    SaveErrFDS(*status, "C:\\Date\\FIRMA\\STATUS.TXT");
    TFDMemTable copy;
    copy.LoadFromFile(scratch.ProgramFolder() + "Err_FDS/STATUS.FDS");
    EXPECT_EQ(copy.FieldByName("IDINCARCARE")->AsString(), "5001");

    for (const char *bad : {"", "..", "dir/", "C:\\Date\\.."})
        EXPECT_THROW(SaveErrFDS(*status, bad), EUnsafePathComponent) << bad;

    QFile marker(scratch.ProgramFolder() + "ResetEFact.dat");
    ASSERT_TRUE(marker.open(QIODevice::WriteOnly));
    marker.close();
    EXPECT_TRUE(ExeDirFileExists("resetefact.dat", false));
    EXPECT_TRUE(ExeDirFileExists("ResetEFact.dat", true));
    EXPECT_FALSE(QFile::exists(marker.fileName()));
    EXPECT_FALSE(ExeDirFileExists("ResetEFact.dat", true));
}

}  // namespace
