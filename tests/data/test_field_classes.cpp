// The program's date-time field class: the zero date stored as NULL in every data set,
// including tables read from table files; and the calculated-field definition list.

#include "data/field_classes.h"
#include "platform/data/database_error.h"
#include "platform/data/memtable.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using enum TFieldType;

// Each test starts with the date-time class registered from a known state: SetUp clears the
// default class for ftDateTime and keeps the one it replaced, and TearDown puts that one back so
// later suites see what they had.
class FieldClassTest : public ::testing::Test {
protected:
    void SetUp() override {
        // SetDefaultFieldClass hands back the class it replaces, and the null argument leaves
        // ftDateTime with no special class until RegisterQRDateTimeField runs.
        previous_ = SetDefaultFieldClass(ftDateTime, nullptr);
        RegisterQRDateTimeField();
    }
    void TearDown() override { SetDefaultFieldClass(ftDateTime, previous_); }
    TFieldClass previous_ = nullptr;
};

// The zero date is 1899-12-30 at midnight. Writing it as a date-time or as the float 0 leaves the
// field null, while day 1 or one second past midnight is stored as given.
TEST_F(FieldClassTest, TheZeroDateIsStoredAsNoDate) {
    TFDMemTable t;
    t.FieldDefs().Add("DT", ftDateTime);
    t.FieldDefs().Add("D", ftDate);
    t.CreateDataSet();
    t.AppendRecord({QDateTime(QDate(2024, 5, 6), QTime(7, 8)), QDate(2024, 5, 6)});
    TField *dt = t.FieldByName("DT");
    ASSERT_NE(dynamic_cast<TQRDateTimeField *>(dt), nullptr);
    EXPECT_EQ(dynamic_cast<TQRDateTimeField *>(t.FieldByName("D")), nullptr) << "dates keep the plain class";

    // The record was appended and the table is browsing, so this write puts the table into edit
    // state by itself.
    dt->SetAsDateTime(QDateTime(QDate(1899, 12, 30), QTime(0, 0)));
    EXPECT_EQ(t.State(), TDataSetState::dsEdit) << "a browsing table goes into edit state";
    EXPECT_TRUE(dt->IsNull());
    dt->SetAsDateTime(QDateTime(QDate(1899, 12, 31), QTime(0, 0)));
    // The value is read back as UTC.
    EXPECT_EQ(dt->AsDateTime(), QDateTime(QDate(1899, 12, 31), QTime(0, 0), Qt::UTC)) << "day 1 is a date";
    dt->SetAsFloat(0);
    EXPECT_TRUE(dt->IsNull()) << "every way of writing the zero date";
    dt->SetAsDateTime(QDateTime(QDate(1899, 12, 30), QTime(0, 0, 1)));
    EXPECT_FALSE(dt->IsNull()) << "only exactly the zero date";
    // After Post the table browses again, and a non-zero value written now throws instead of
    // starting an edit as the zero date did.
    t.Post();
    EXPECT_THROW(dt->SetAsDateTime(QDateTime(QDate(2024, 1, 1), QTime())), EDatabaseError)
        << "other values still need edit state";
}

// The class must reach fields made by LoadFromFile and by AddField, not only fields made through
// FieldDefs and CreateDataSet.
TEST_F(FieldClassTest, TablesReadFromFilesUseTheClassToo) {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("T.FDS"));
    {
        TFDMemTable t;
        t.FieldDefs().Add("DT", ftDateTime);
        t.CreateDataSet();
        t.AppendRecord({QDateTime(QDate(2024, 1, 2), QTime(3, 4))});
        t.SaveToFile(file);
    }
    TFDMemTable loaded;
    loaded.LoadFromFile(file);
    ASSERT_NE(dynamic_cast<TQRDateTimeField *>(loaded.FieldByName("DT")), nullptr);
    TFDMemTable persistent;
    persistent.AddField("DT", ftDateTime);
    EXPECT_NE(dynamic_cast<TQRDateTimeField *>(persistent.FieldByName("DT")), nullptr);
}

TEST(FieldDefList, AddsDefinitionsInOrder) {
    TFieldDefList list;
    EXPECT_EQ(list.Count(), 0);
    // The third argument lands in size and the fourth in precision: TOTAL gets size 2 and
    // precision 15, and NUME gets size 40.
    list.AddField(QStringLiteral("TOTAL"), ftFMTBcd, 2, 15);
    list.AddField(QStringLiteral("NUME"), ftString, 40, 0);
    ASSERT_EQ(list.Count(), 2);
    EXPECT_EQ(list[0].name, QStringLiteral("TOTAL"));
    EXPECT_EQ(list[0].precision, 15);
    EXPECT_EQ(list[1].size, 40);
}

}  // namespace
