#pragma once
// The exchange with the outside parser process: the translator hands it the Oracle text and
// gets back the lines of the XML parse tree. The parser itself is not part of this program.
//
// On Linux the parser agent listens on a Unix-domain socket "ParserAgent.sock" in a per-user
// exchange folder (mode 0700; the framework setting OraToPGServerPath, by default under the
// user's runtime folder). A request is the file <key>.SQL (or <key>.SQLPG for text already in
// PostgreSQL syntax), the answer <key>.XML; both are written to a temporary name and renamed,
// so a reader never sees half a file. The line "getInput 0 <key>" on the socket tells the
// agent; it answers "OK" once it has taken the request. Only an agent running under our own
// user id is spoken to.

#include <QString>
#include <QStringList>
#include <functional>

class TParserExchange {
public:
    virtual ~TParserExchange() = default;
    // The answer's lines; false when there is none (a message is shown where the failure
    // has one).
    virtual bool Exchange(const QStringList &sqlLines, bool isPGSyntax, QStringList &answer) = 0;
};

// Limits and seams of the socket exchange; tests replace the clock and the sleeper.
struct TParserExchangeLimits {
    int answerWaitMs = 10000;  // for the answer file to appear
    int openWaitMs = 10000;    // for the answer file to open
    int ackWaitMs = 10000;     // for the agent to take the request
};

class TSocketParserExchange : public TParserExchange {
public:
    // Empty folder: SettingFolder().
    explicit TSocketParserExchange(const QString &folder = QString());

    bool Exchange(const QStringList &sqlLines, bool isPGSyntax, QStringList &answer) override;

    // <runtime folder>/OraToPGServer.
    static QString DefaultExchangeFolder();
    // The framework setting OraToPGServerPath (without a trailing delimiter), or the default
    // folder when it is empty.
    static QString SettingFolder();
    static QString SocketName() { return QStringLiteral("ParserAgent.sock"); }
    // Creates the folder 0700 when missing; false with the reason when it exists but is not a
    // folder of ours that only we can enter (the mode of our own folder is narrowed).
    static bool PrepareFolder(const QString &folder, QString &error);

    const QString &Folder() const { return folder_; }
    // The request key: tells two running programs apart in the shared folder.
    QString RequestKey() const { return requestKey_; }
    void SetRequestKey(const QString &key) { requestKey_ = key; }

    TParserExchangeLimits Limits;
    std::function<qint64()> MonotonicMs;  // default: a steady clock
    std::function<void(int)> Sleep;       // default: the platform's sleeper (a seam)
    unsigned PeerUid;                     // the user the agent must run as; default ours

private:
    bool Notify(const QString &key, QString &error);
    qint64 Elapsed(qint64 start) const { return MonotonicMs() - start; }

    QString folder_;
    QString requestKey_;
};

// Texts shown by the exchange.
QString NoListenerMessage();  // "Server TO_XML inactiv"
