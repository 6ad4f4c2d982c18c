// User rights: allowed without a user, loaded once through the loader, odd values allow,
// the denial shown by CheckOptionAccess and traced by both checks.

#include "core/text_modules.h"
#include "core/trace.h"
#include "data/user_rights.h"
#include "platform/data/database_error.h"
#include "platform/data/memtable.h"
#include "platform/ui/seams.h"
#include "platform/widgets/program_switches.h"
#include "support/trace_lines.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

using enum TFieldType;

void FillRights(TFDMemTable &rows) {
    rows.FieldDefs().Add("codexternfunctie", ftString, 30);
    rows.FieldDefs().Add("acces", ftInteger);
    rows.FieldDefs().Add("Prot", ftInteger);
    rows.FieldDefs().Add("denfunctie", ftString, 60);
    rows.FieldDefs().Add("ordine", ftInteger);
    rows.FieldDefs().Add("modul", ftInteger);
    rows.FieldDefs().Add("tipfunctie", ftInteger);
    rows.FieldDefs().Add("obs", ftString, 60);
    rows.FieldDefs().Add("date_liste", ftString, 60);
    rows.CreateDataSet();
    rows.AppendRecord({"CONFIGGRILE", 1, 0, "Configurare grila", 1, 1, 0, TValue(), TValue()});
    rows.AppendRecord({"COLSUPLIMVIEW", 2, 0, "Coloane suplimentare", 2, 1, 0, TValue(), TValue()});
    rows.AppendRecord({"EXPORTCFGMACH", 3, 0, "Export configurare", 3, 1, 0, TValue(), TValue()});
}

// The rights' denials among the procedure memo's lines.
QStringList Denials(const TTraceLines &trace) {
    return trace.procedureLines.filter(QRegularExpression(QStringLiteral("^Denied:")));
}

class UserRightsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ProgramSwitches().Reset();
        ProgramSwitches().InteractiveMode = true;
        CreateFrameworkTextModules();
        FreeUserRights();
        CurrentUserCode() = 0;
        previous_ = SetUserRightsLoader([this](qint64 userCode, TFDMemTable &rows) {
            ++loads;
            loadedFor = userCode;
            FillRights(rows);
        });
        RegisterMsgHolder(&trace);
        SetMsgHolderOpen(true);
    }
    void TearDown() override {
        SetMsgHolderOpen(false);
        RegisterMsgHolder(nullptr);
        SetUserRightsLoader(previous_);
        FreeUserRights();
        CurrentUserCode() = 0;
        ProgramSwitches().Reset();
    }

    TTraceLines trace;
    int loads = 0;
    qint64 loadedFor = 0;
    TUserRightsLoader previous_;
};

TEST_F(UserRightsTest, WithoutAUserEverythingIsAllowedAndNothingLoads) {
    EXPECT_TRUE(HasOptionAccess(QStringLiteral("COLSUPLIMVIEW"), QStringLiteral("@")));
    EXPECT_FALSE(CheckOptionAccess(QStringLiteral("ORICE"), QStringLiteral("@")));
    EXPECT_EQ(GetOptionAccessLevel(QStringLiteral("X"), false, QStringLiteral("@")), 2147483647);
    EXPECT_EQ(loads, 0);
    EXPECT_EQ(UserRightsTable(), nullptr);
}

TEST_F(UserRightsTest, OddAccessValuesAllowAndTheRightsLoadOnce) {
    CurrentUserCode() = 5000000000LL;  // codes are 64-bit
    struct Case {
        const char *code;
        bool allowed;
    } cases[] = {{"CONFIGGRILE", true}, {"COLSUPLIMVIEW", false}, {"EXPORTCFGMACH", true},
                 {"  CONFIGGRILE ", true}, {"NECUNOSCUT", false}, {"", true}};
    TScriptedMessageDlg dialogs;
    for (const Case &c : cases)
        EXPECT_EQ(HasOptionAccess(QString::fromUtf8(c.code), QStringLiteral("@")), c.allowed) << c.code;
    EXPECT_EQ(dialogs.Calls().size(), 0) << "HasOptionAccess is silent";
    const QStringList denied = Denials(trace);
    ASSERT_EQ(denied.size(), 2) << "each denial traced once";
    EXPECT_TRUE(denied[0].startsWith(QStringLiteral("Denied:Coloane suplimentare (@)"))) << denied[0].toStdString();
    EXPECT_TRUE(denied[1].startsWith(QStringLiteral("Denied:NECUNOSCUT (@)")));
    EXPECT_EQ(loads, 1);
    EXPECT_EQ(loadedFor, 5000000000LL);
    EXPECT_EQ(OptionCaption(QStringLiteral("EXPORTCFGMACH")), QStringLiteral("Export configurare"));
    EXPECT_EQ(OptionCaption(QStringLiteral("NECUNOSCUT")), QStringLiteral("NECUNOSCUT"));
}

TEST_F(UserRightsTest, CheckOptionAccessShowsTheDenialOnce) {
    CurrentUserCode() = 7;
    TScriptedMessageDlg dialogs({mrOk});
    EXPECT_TRUE(CheckOptionAccess(QStringLiteral("COLSUPLIMVIEW"), QStringLiteral("@")));
    EXPECT_FALSE(CheckOptionAccess(QStringLiteral("CONFIGGRILE"), QStringLiteral("@")));
    ASSERT_EQ(dialogs.Calls().size(), 1);
    EXPECT_EQ(dialogs.Calls()[0].type, mtInformation);
    EXPECT_EQ(dialogs.Calls()[0].caption, QStringLiteral("Sistem de securitate"));
    EXPECT_TRUE(dialogs.Calls()[0].text.startsWith(QStringLiteral("Acces interzis!"))) << "never an empty message";
    EXPECT_EQ(Denials(trace).size(), 1);
}

TEST_F(UserRightsTest, ALoadThatFailsDeniesUntilTheRightsAreFreed) {
    CurrentUserCode() = 7;
    SetUserRightsLoader({});
    EXPECT_THROW(HasOptionAccess(QStringLiteral("CONFIGGRILE"), QStringLiteral("@")), EDatabaseError)
        << "the load's error reaches the caller";
    EXPECT_FALSE(HasOptionAccess(QStringLiteral("CONFIGGRILE"), QStringLiteral("@")));
    SetUserRightsLoader([](qint64, TFDMemTable &rows) { FillRights(rows); });
    FreeUserRights();
    EXPECT_TRUE(HasOptionAccess(QStringLiteral("CONFIGGRILE"), QStringLiteral("@")));
}

}  // namespace
