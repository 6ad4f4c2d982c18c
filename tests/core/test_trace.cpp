#include "core/trace.h"

#include "core/text_modules.h"
#include "platform/os/paths.h"
#include "platform/rtl/format_settings.h"
#include "platform/ui/seams.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class TRecordingHolder : public TMsgHolderView {
public:
    void AddMsgLine(const QString &line) override { msg.append(line); }
    void AddPLine(const QString &line) override { p.append(line); }
    void AddKLine(const QString &line) override { k.append(line); }
    QString KMemoText() const override { return k.join('\n'); }
    bool TraceTicked() const override { return trace; }
    bool SQLTicked() const override { return sql; }
    bool BeepTicked() const override { return false; }

    QStringList msg, p, k;
    bool trace = true;
    bool sql = true;
};

const QString Z13(13, QChar(0x017B));

class TraceTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetRunFormatSettings();
        ResetTraceClock();
        RegisterMsgHolder(&holder_);
        SetMsgHolderOpen(true);
        SetOnTraceMessage([this](const QString &line) { events_.append(line); });
    }
    void TearDown() override {
        SetOnTraceMessage({});
        SetMsgHolderOpen(false);
        RegisterMsgHolder(nullptr);
    }

    TFixedClock clock_{QDateTime(QDate(2024, 3, 5), QTime(10, 20, 30, 0))};
    TRecordingHolder holder_;
    QStringList events_;
};

TEST(TraceClosed, NothingIsWrittenWithoutAnOpenUnskippedWindow) {
    TRecordingHolder holder;
    int events = 0;
    SetOnTraceMessage([&events](const QString &) { ++events; });

    TraceMsg("p", "no window");
    TraceAlways("p", "no window");
    AddLine("no window");
    EXPECT_FALSE(TraceMode());

    RegisterMsgHolder(&holder);  // made, but closed
    TraceMsg("p", "closed");
    TraceSQL("select 1");
    TraceCompanyHeader("Alfa", "03");
    SetMsgHolderOpen(true);
    SetSkipHolder(true);
    TraceAlways("p", "skipped");
    TraceShownMessage("T", "skipped");
    EXPECT_TRUE(holder.msg.isEmpty());
    EXPECT_EQ(events, 0);

    SetSkipHolder(false);
    TraceAlways("p", "now");
    EXPECT_EQ(holder.msg, QStringList{"pnow"});
    EXPECT_EQ(events, 1);

    SetOnTraceMessage({});
    SetMsgHolderOpen(false);
    RegisterMsgHolder(nullptr);
}

TEST_F(TraceTest, TraceMsgNeedsTheTraceOptionAndStripsMarkup) {
    holder_.trace = false;
    TraceMsg("A: ", "hidden");
    EXPECT_TRUE(holder_.msg.isEmpty());
    TraceAlways("B: ", "Salvez$1 &modificarile?");
    holder_.trace = true;
    TraceMsg("C: ", "@20^12SIGUR");
    EXPECT_EQ(holder_.msg, (QStringList{"B: Salvez modificarile?", "C: SIGUR"}));
    EXPECT_EQ(events_, holder_.msg);
}

TEST(StripMessageMarkup, Cases) {
    const std::pair<const char *, const char *> rows[] = {
        {"@20^12SIGUR", "SIGUR"},
        {"100%", "100%"},          // the last character is never examined
        {"10% din%x", "10 dinx"},
        {"$1Text$6$9", "Text$6$9"},
        {"a&b~c", "abc"},
        {"@1x", "x"},              // one digit
        {"^1", ""},                // examined as the second to last character
        {"x@12", "x"},
        {"linia 1#linia 2", "linia 1#linia 2"},
        {"@x^", "@x^"},
        {"", ""},
    };
    for (const auto &[text, expected] : rows) {
        QString s = QString::fromUtf8(text);
        StripMessageMarkup(s);
        EXPECT_EQ(s, QString::fromUtf8(expected)) << text;
    }
}

TEST_F(TraceTest, SqlAndItsTime) {
    TraceSQLTime("before any SQL");
    EXPECT_TRUE(holder_.msg.isEmpty());
    TraceSQL("SELECT 1 FROM DUAL");
    clock_.Set(QDateTime(QDate(2024, 3, 5), QTime(10, 21, 32, 45)));
    TraceSQLTime("rows=1");
    EXPECT_EQ(holder_.msg, (QStringList{"SELECT 1 FROM DUAL", "TIME=01:02:045 rows=1", QString(30, QChar(0x017B))}));

    holder_.sql = false;
    TraceSQL("hidden");
    EXPECT_EQ(holder_.msg.size(), 3);
    EXPECT_TRUE(events_.isEmpty());  // SQL lines raise no event
}

TEST_F(TraceTest, StopwatchStartsOnTheFirstStep) {
    TraceCronoStep("pas", "unu");  // before any start: starts it
    ASSERT_EQ(holder_.msg.size(), 1);
    EXPECT_EQ(holder_.msg[0], "Start CRONO: 10 20:30:000->pas unu");

    clock_.Set(QDateTime(QDate(2024, 3, 5), QTime(10, 20, 31, 500)));
    TraceCronoStep("pas", "doi");
    clock_.Set(QDateTime(QDate(2024, 3, 5), QTime(10, 20, 32, 0)));
    TraceCronoStep("pas", "trei");
    clock_.Set(QDateTime(QDate(2024, 3, 5), QTime(10, 20, 33, 0)));
    TraceCronoStart("iar");
    EXPECT_EQ(holder_.msg.mid(1), (QStringList{
                                      "__ Total=00:01:500(Last step=00:01:500)->pas doi",
                                      "__ Total=00:02:000(Last step=00:00:500)->pas trei",
                                      " Total=00:03:000->Stop prev CRONO",
                                      "Start CRONO: 10 20:33:000->iar",
                                  }));
    EXPECT_EQ(events_, (QStringList{"Start CRONO: 10 20:30:000->pas unu", "Start CRONO: 10 20:33:000->iar"}));
}

TEST_F(TraceTest, CompanyHeaderOncePerRunOfOtherLines) {
    TraceCompanyHeader("Alfa", "Martie 2024");
    TraceCompanyHeader("Alfa", "Martie 2024");
    EXPECT_TRUE(FirmaLunaDone());
    TraceMsg("", "linie");
    TraceCompanyHeader("", "");
    EXPECT_EQ(holder_.msg, (QStringList{"Firma: Alfa, Martie 2024", QString(44, QChar(0x017B)), "linie",
                                        "Administrare Kalvex", QString(44, QChar(0x017B))}));
}

TEST_F(TraceTest, DeniedRightsAndConstants) {
    TraceDenied("Edit:", " denied");
    EXPECT_EQ(holder_.p, (QStringList{"Edit: denied", Z13}));
    AddLineK("AN=2024");
    AddLineK("AN=2024");  // already there
    AddLineK("FLAG:X");
    EXPECT_EQ(holder_.k, (QStringList{"<AN=2024>", QString(24, '_'), "<FLAG:X>", QString(24, QChar(0x017B))}));
}

TEST_F(TraceTest, ShownMessagesWithTheirTime) {
    TraceShownMessage("", "");
    EXPECT_TRUE(holder_.msg.isEmpty());
    TraceShownMessage("Atentie", "unu\r\rdoi\rtrei");
    EXPECT_EQ(holder_.msg, (QStringList{QString(23, QChar(0x017B)), "05.03.2024 10:20:30", "Atentie",
                                        "unu\r\ndoi\r\ntrei"}));
}

TEST(RedactSecrets, SecretsNeverReachTheTrace) {
    const std::pair<const char *, const char *> rows[] = {
        {"Authorization: Bearer eyJhbGciOi.J9x-_y/z+=", "Authorization: Bearer ***"},
        {"grant_type=refresh_token&refresh_token=abc123&client_secret=s3cr3t&x=1",
         "grant_type=refresh_token&refresh_token=***&client_secret=***&x=1"},
        {R"({"access_token": "tok.en", "expires_in": 3600, "refresh_token":"r\"t"})",
         R"({"access_token": "***", "expires_in": 3600, "refresh_token":"***"})"},
        {"host=db user=x password=p4ss dbname=y", "host=db user=x password=*** dbname=y"},
        {"Parola: 'a b c'; PfxPassword=xyz", "Parola: '***'; PfxPassword=***"},
        {"ALTER ROLE x PASSWORD 'it''s'", "ALTER ROLE x PASSWORD '***'"},
        {"CLIENT_SECRET = abc", "CLIENT_SECRET = ***"},
        {"nothing secret here; token count=3", "nothing secret here; token count=3"},
    };
    for (const auto &[text, expected] : rows)
        EXPECT_EQ(RedactSecrets(QString::fromUtf8(text)), QString::fromUtf8(expected)) << text;
}

TEST_F(TraceTest, EveryEntryPointRedacts) {
    TraceMsg("", "password=abc");
    TraceAlways("", "Bearer abc");
    TraceSQL("ALTER USER u PASSWORD 'abc'");
    TraceCronoStart("client_secret=abc");
    TraceShownMessage("access_token=abc", "");
    AddLine("parola=abc");
    AddLineP("refresh_token=abc");
    AddLineK("password=abc");
    const QString all = holder_.msg.join('\n') + holder_.p.join('\n') + holder_.k.join('\n') + events_.join('\n');
    EXPECT_FALSE(all.contains("abc")) << all.toStdString();
}

class TraceSaveTest : public TraceTest {
protected:
    void SetUp() override {
        TraceTest::SetUp();
        ASSERT_TRUE(scratch_.isValid());
        SetProgramDirOverride(scratch_.path());
    }
    void TearDown() override {
        ClearProgramDirOverride();
        TraceTest::TearDown();
    }
    QTemporaryDir scratch_;
};

TEST_F(TraceSaveTest, AutoSaveWritesOwnerOnlyFiles) {
    EXPECT_EQ(AutoSaveMsgHolder("05.03.2024 10:20:30", "", "k", "p"), "");
    EXPECT_FALSE(QFileInfo::exists(scratch_.filePath("Mesaje")));

    const QString name = AutoSaveMsgHolder("05/03.2024 10:20:30", "linii", "", "drepturi");
    EXPECT_EQ(name, scratch_.filePath("Mesaje/M05032024_10_20_30.txt"));
    EXPECT_EQ(LastSavedMsgFile(), name);
    QFile file(name);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), "linii");
    EXPECT_EQ(QFileInfo(name).permissions() & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup |
                                               QFile::WriteOther),
              QFile::Permissions());
    EXPECT_FALSE(QFileInfo::exists(name + "K"));  // empty memo: no file
    EXPECT_TRUE(QFileInfo::exists(name + "P"));
}

TEST_F(TraceSaveTest, FolderThatCannotBeMadeIsReported) {
    QFile blocker(scratch_.filePath("Mesaje"));  // a file where the folder should be
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    CreateFrameworkTextModules();
    TScriptedMessageDlg dialog({mrOk});
    EXPECT_EQ(AutoSaveMsgHolder("05.03.2024", "linii", "", ""), "");
    ASSERT_EQ(dialog.Calls().size(), 1);
    EXPECT_EQ(dialog.Calls()[0].text, "Nu pot crea directorul # " + scratch_.filePath("Mesaje"));
    EXPECT_EQ(dialog.Calls()[0].type, mtInformation);
    FreeFrameworkTextModules();
}

TEST(Profiler, TimesByNameAndIsSilentWithoutOne) {
    TFixedClock clock(QDateTime(QDate(2024, 1, 1), QTime(8, 0)));
    TProcProfiler profiler;
    ProcTimerStop(&profiler, "x");  // unknown name: nothing
    EXPECT_TRUE(profiler.isEmpty());
    ProcTimerStart(&profiler, "ValidareXML DUK");
    clock.Set(QDateTime(QDate(2024, 1, 1), QTime(8, 0, 2)));
    ProcTimerStop(&profiler, "ValidareXML DUK");
    ProcTimerStart(&profiler, "ValidareXML DUK");
    clock.Set(QDateTime(QDate(2024, 1, 1), QTime(8, 0, 3)));
    ProcTimerStop(&profiler, "ValidareXML DUK");
    EXPECT_EQ(profiler["ValidareXML DUK"].Apeluri, 2);
    EXPECT_EQ(profiler["ValidareXML DUK"].Timp, 3000);

    ASSERT_EQ(ProcProfiler, nullptr);
    EXPECT_NO_THROW(StartProcTiming("XML_TO_PDF"));
    EXPECT_NO_THROW(StopProcTiming("XML_TO_PDF"));
    EXPECT_EQ(TQuorDebugger::GetDebugger(), nullptr);
}

}  // namespace
