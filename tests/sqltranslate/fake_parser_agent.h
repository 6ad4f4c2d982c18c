#pragma once
// A fake parser agent: listens on the exchange folder's socket like the real parser process,
// reads each request file and answers as told (a canned tree, an "ERROR" line, an empty file,
// nothing at all, or a slow writer whose answer appears only after the translator has waited
// a few rounds). It runs on a thread of its own; the slow writer advances through Step(),
// which a test calls from the translator's sleeper, so nothing waits on real time.

#include <QString>
#include <QStringList>
#include <atomic>
#include <mutex>
#include <thread>

class TFakeParserAgent {
public:
    enum class TBehaviour { Canned, Error, Empty, NoAnswer, SlowWriter };

    TFakeParserAgent(const QString &folder, TBehaviour behaviour, const QString &tree = QString());
    ~TFakeParserAgent();
    TFakeParserAgent(const TFakeParserAgent &) = delete;
    TFakeParserAgent &operator=(const TFakeParserAgent &) = delete;

    bool Listening() const { return listenFd_ >= 0; }
    // Slow writer: the answer is renamed into place on the third call after a request.
    void Step();
    // The texts of the request files read, and their names.
    QStringList Requests() const;
    QStringList RequestFiles() const;

private:
    void Run();
    void Handle(int client);
    void WriteAnswer(const QString &fileName, const QByteArray &bytes);

    QString folder_;
    TBehaviour behaviour_;
    QString tree_;
    int listenFd_ = -1;
    int stopPipe_[2] = {-1, -1};
    std::thread thread_;
    mutable std::mutex mutex_;
    QStringList requests_;
    QStringList requestFiles_;
    QString pendingAnswer_;  // slow writer: the answer still being written
    int steps_ = 0;
};
