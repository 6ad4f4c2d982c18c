// The exchange with the parser process against the fake agent: a canned tree, an "ERROR"
// answer, an empty answer, no answer, a slow writer and no listener; the exchange folder's
// safety and the peer's user id.

#include "sqltranslate/fake_parser_agent.h"
#include "sqltranslate/tree_builder.h"

#include "data/data_framework.h"
#include "platform/ui/seams.h"
#include "sqltranslate/translator.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using TBehaviour = TFakeParserAgent::TBehaviour;

// A canned parse tree for the single statement SELECT 1 FROM DUAL, wrapped as a whole document.
// The agents in these tests answer with it. The tests expect it to come out as "SELECT 1;" for
// PostgreSQL and as "SELECT 1\r\nFROM DUAL;" on the Oracle side.
const QString kTree = tree::Document({tree::Stmt(QStringLiteral("sstselect"),
                                                 tree::Query {.columns = {tree::ResultColumn(tree::Const(QStringLiteral("1")))},
                                                              .from = {tree::Table(QStringLiteral("DUAL"))}}
                                                     .Statement())});

class ParserExchangeTest : public ::testing::Test {
protected:
    // The raw pointer is taken before ownership moves to the translator, so the tests can still
    // tune the exchange. The fixed request key 4242 makes request names predictable (4242.SQL).
    // The folder is prepared last, so it exists with its narrowed mode before any agent starts
    // listening in it.
    void SetUp() override {
        ASSERT_TRUE(root_.isValid());
        folder_ = root_.path() + QStringLiteral("/OraToPGServer");
        auto exchange = std::make_unique<TSocketParserExchange>(folder_);
        exchange_ = exchange.get();
        exchange_->SetRequestKey(QStringLiteral("4242"));
        // Time passes only when the translator sleeps; the slow writer advances with it.
        exchange_->MonotonicMs = [this] { return now_; };
        // Time moves only here: each sleep adds the requested milliseconds to now_ and lets the
        // agent take one step. A slow writer therefore progresses, and a wait limit can be
        // reached, only through the translator's own sleeps. sleeps_ counts those rounds.
        exchange_->Sleep = [this](int ms) {
            now_ += ms;
            ++sleeps_;
            if (agent_)
                agent_->Step();
        };
        // From here on exchange_ does not own the exchange; it lives as long as translator_ does.
        translator_.SetParserExchange(std::move(exchange));
        QString error;
        ASSERT_TRUE(TSocketParserExchange::PrepareFolder(folder_, error)) << error.toStdString();
    }

    // Listening is asserted so that a later failed conversion cannot come from an agent that never
    // started.
    void StartAgent(TBehaviour behaviour) {
        agent_ = std::make_unique<TFakeParserAgent>(folder_, behaviour, kTree);
        ASSERT_TRUE(agent_->Listening());
    }
    // The two lines reach the agent joined, with "\r\n" after each one, as the first test checks.
    bool Convert(bool pgSyntax = false) {
        return translator_.OracleToXmlByClipBoard({QStringLiteral("SELECT 1"), QStringLiteral("FROM dual")}, pgSyntax);
    }
    // The socket is left out, so an empty list means every request and answer file was removed.
    QStringList FolderFiles() const {
        QStringList files = QDir(folder_).entryList(QDir::Files | QDir::System);
        files.removeAll(TSocketParserExchange::SocketName());
        return files;
    }

    QTemporaryDir root_;
    QString folder_;
    TOracleToPostGre translator_;
    TSocketParserExchange *exchange_ = nullptr;
    std::unique_ptr<TFakeParserAgent> agent_;
    qint64 now_ = 0;
    int sleeps_ = 0;
    TScriptedMessageDlg dialogs_;
};

TEST_F(ParserExchangeTest, CannedTreeIsLoadedAndTranslated) {
    StartAgent(TBehaviour::Canned);
    ASSERT_TRUE(Convert());
    // Only the request file's name is checked, not the whole path: the key 4242 with the ".SQL"
    // extension.
    EXPECT_EQ(agent_->Requests(), QStringList {QStringLiteral("SELECT 1\r\nFROM dual\r\n")});
    EXPECT_TRUE(agent_->RequestFiles().value(0).endsWith(QStringLiteral("/4242.SQL")));
    EXPECT_TRUE(translator_.XmlToPostgres());
    EXPECT_EQ(translator_.FPGOutput, QStringList {QStringLiteral("SELECT 1;")});
    EXPECT_EQ(translator_.FOraOutput, QStringList {QStringLiteral("SELECT 1\r\nFROM DUAL;")});
    EXPECT_TRUE(dialogs_.Calls().isEmpty());

    // PostgreSQL syntax goes in the request name with "PG"; a second conversion appends.
    ASSERT_TRUE(Convert(true));
    // The second request keeps the same key and only adds the "PG" suffix. RequestFiles keeps
    // every request in order, so index 1 is this one.
    EXPECT_TRUE(agent_->RequestFiles().value(1).endsWith(QStringLiteral("/4242.SQLPG")));
    translator_.XmlToPostgres();
    EXPECT_EQ(translator_.FPGOutput, (QStringList {QStringLiteral("SELECT 1;"), QStringLiteral("SELECT 1;")}));
}

// A good conversion first stores a tree. Each failing behaviour then gets its own fresh agent, and
// must fail without a dialog, keep that tree unchanged and leave no files behind. Resetting the
// agent after each case stops its listener before the next case starts.
TEST_F(ParserExchangeTest, FailedAnswersLeaveNoFilesAndKeepThePreviousTree) {
    StartAgent(TBehaviour::Canned);
    ASSERT_TRUE(Convert());
    const QString previous = translator_.XmlText();
    agent_.reset();

    struct TCase {
        const char *name;
        TBehaviour behaviour;
    };
    for (const TCase &c : {TCase {"ERROR on the first line", TBehaviour::Error}, TCase {"empty answer", TBehaviour::Empty},
                           TCase {"no answer", TBehaviour::NoAnswer}}) {
        SCOPED_TRACE(c.name);
        StartAgent(c.behaviour);
        EXPECT_FALSE(Convert());
        EXPECT_EQ(translator_.XmlText(), previous);
        EXPECT_EQ(FolderFiles(), QStringList()) << "the request and the answer are taken back";
        agent_.reset();
    }
    EXPECT_TRUE(dialogs_.Calls().isEmpty()) << "these failures show no message";
}

TEST_F(ParserExchangeTest, NoAnswerEndsAtTheLimitAlsoAcrossMidnight) {
    // The wall clock crosses midnight while the translator waits: the wait still ends.
    QDateTime wall(QDate(2026, 12, 31), QTime(23, 59, 58));
    // The wall clock starts two seconds before midnight and follows the fake monotonic time, so it
    // wraps at now_ = 2000. The wait must still stop just past the 5000 ms limit, with under 100
    // ms of overshoot, which shows the limit is measured on the monotonic clock.
    const TClockHook previous = SetClockHook([&] { return wall.addMSecs(now_); });
    exchange_->Limits.answerWaitMs = 5000;
    StartAgent(TBehaviour::NoAnswer);
    EXPECT_FALSE(Convert());
    SetClockHook(previous);
    EXPECT_GT(now_, 5000);
    EXPECT_LT(now_, 5100);
}

TEST_F(ParserExchangeTest, SlowWriterIsWaitedFor) {
    // The slow writer finishes its answer only through Step calls made inside Sleep. Three or more
    // sleeps show that the exchange kept polling and did not give up on its first look.
    StartAgent(TBehaviour::SlowWriter);
    ASSERT_TRUE(Convert());
    EXPECT_GE(sleeps_, 3) << "the answer appeared only after a few rounds";
    translator_.XmlToPostgres();
    EXPECT_EQ(translator_.FPGOutput, QStringList {QStringLiteral("SELECT 1;")});
}

TEST_F(ParserExchangeTest, NoListenerShowsTheMessage) {
    // No agent was started, so nothing listens on the socket. The scripted dialog answers the
    // message with mrOk, and the folder must still be empty afterwards.
    dialogs_.Answer(mrOk);
    EXPECT_FALSE(Convert());
    ASSERT_EQ(dialogs_.Texts(), QStringList {QStringLiteral("Server TO_XML inactiv")});
    EXPECT_EQ(FolderFiles(), QStringList());

    // A socket left behind by a parser that has stopped is no listener either.
    StartAgent(TBehaviour::Canned);
    // Destroying the agent leaves its socket file behind. Connecting to it must still count as no
    // listener and raise a second message.
    agent_.reset();
    dialogs_.Answer(mrOk);
    EXPECT_FALSE(Convert());
    EXPECT_EQ(dialogs_.Texts().size(), 2);
}

TEST_F(ParserExchangeTest, AgentOfAnotherUserIsRefused) {
    StartAgent(TBehaviour::Canned);
    // The peer's reported uid is made to differ from our own, so the exchange must refuse the
    // agent before sending it anything.
    exchange_->PeerUid = ::getuid() + 1;
    dialogs_.Answer(mrOk);
    EXPECT_FALSE(Convert());
    ASSERT_EQ(dialogs_.Texts().size(), 1);
    EXPECT_TRUE(dialogs_.Texts().at(0).contains(QStringLiteral("alt utilizator")));
    EXPECT_TRUE(agent_->Requests().isEmpty()) << "nothing was sent to it";
    EXPECT_EQ(FolderFiles(), QStringList());
}

TEST_F(ParserExchangeTest, ExchangeFolderIsOwnerOnly) {
    const QByteArray path = QFile::encodeName(folder_);
    ::chmod(path.constData(), 0755);
    QString error;
    ASSERT_TRUE(TSocketParserExchange::PrepareFolder(folder_, error));
    struct stat info {};
    ASSERT_EQ(::stat(path.constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u) << "our own folder is narrowed";

    const QString file = root_.path() + QStringLiteral("/not-a-folder");
    QFile(file).open(QIODevice::WriteOnly);
    EXPECT_FALSE(TSocketParserExchange::PrepareFolder(file, error));
    EXPECT_FALSE(error.isEmpty());

    const QString fresh = root_.path() + QStringLiteral("/fresh");
    ASSERT_TRUE(TSocketParserExchange::PrepareFolder(fresh, error));
    ASSERT_EQ(::stat(QFile::encodeName(fresh).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    EXPECT_TRUE(TSocketParserExchange::DefaultExchangeFolder().endsWith(QStringLiteral("/OraToPGServer")));
}

TEST_F(ParserExchangeTest, UnreadableAnswerFailsInTheWalk) {
    // The agent is built directly with a truncated tree. Convert still succeeds because the
    // exchange only carries the text, and the failure shows up only when XmlToPostgres walks it,
    // as ETranslateError.
    agent_ = std::make_unique<TFakeParserAgent>(folder_, TBehaviour::Canned, QStringLiteral("<sqlscript><statement"));
    ASSERT_TRUE(Convert());
    EXPECT_THROW(translator_.XmlToPostgres(), ETranslateError);
}

// Outside the fixture, the translator uses the exchange it builds from the framework setting. The
// setting is given with a trailing slash, and the folder the translator uses comes out without it.
TEST(ParserExchangeSettingTest, TheFrameworkSettingPointsTheTranslatorToAnotherFolder) {
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    ASSERT_TRUE(OraToPGServerPath().isEmpty()) << "nothing set: the default folder";
    EXPECT_EQ(TSocketParserExchange::SettingFolder(), TSocketParserExchange::DefaultExchangeFolder());

    const QString folder = root.path() + QStringLiteral("/elsewhere");
    OraToPGServerPath() = folder + u'/';
    // The translator here runs without the fixture's fake sleep, so waits are stubbed to take no
    // real time. The previous hook is restored once the inner scope has destroyed the translator
    // and the agent.
    const TSleepHook previousSleep = SetSleepHook([](int) {});
    {
        TScriptedMessageDlg dialogs;
        TOracleToPostGre translator;
        const auto *exchange = dynamic_cast<TSocketParserExchange *>(&translator.ParserExchange());
        ASSERT_NE(exchange, nullptr);
        EXPECT_EQ(exchange->Folder(), folder) << "the translator adds its own delimiter";
        QString error;
        ASSERT_TRUE(TSocketParserExchange::PrepareFolder(folder, error)) << error.toStdString();
        TFakeParserAgent agent(folder, TBehaviour::Canned, kTree);
        ASSERT_TRUE(agent.Listening());
        ASSERT_TRUE(translator.OracleToXmlByClipBoard({QStringLiteral("SELECT 1 FROM dual")}, false));
        ASSERT_EQ(agent.RequestFiles().size(), 1);
        EXPECT_TRUE(agent.RequestFiles().first().startsWith(folder + u'/')) << agent.RequestFiles().first().toStdString();
        EXPECT_TRUE(translator.XmlToPostgres());
        EXPECT_EQ(translator.FPGOutput, QStringList {QStringLiteral("SELECT 1;")});
        EXPECT_TRUE(dialogs.Calls().isEmpty());
    }
    SetSleepHook(previousSleep);
    // The setting is cleared, so later tests again find it empty and fall back to the default
    // folder.
    OraToPGServerPath().clear();
}

}  // namespace
