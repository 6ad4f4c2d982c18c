#pragma once
// Puts the fake "java" (fake_java.cpp) in a folder as <folder>/jre/bin/java and steers it
// through its environment variables, which are cleared again when this object ends.

#include <QByteArray>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QList>
#include <QString>
#include <QStringList>
#include <QThread>

class TFakeJava {
public:
    explicit TFakeJava(const QString &folder) : folder_(folder) {
        QDir(folder).mkpath(QStringLiteral("jre/bin"));
        QFile::link(QStringLiteral(QRX_FAKE_JAVA), BinFolder() + QStringLiteral("java"));
        qputenv("FAKE_JAVA_LOG", LogFile().toLocal8Bit());
        qunsetenv("FAKE_JAVA_RESULTS");
        qunsetenv("FAKE_JAVA_EXIT");
        qunsetenv("FAKE_JAVA_SLEEP_MS");
    }
    ~TFakeJava() {
        for (const char *name : {"FAKE_JAVA_LOG", "FAKE_JAVA_RESULTS", "FAKE_JAVA_EXIT", "FAKE_JAVA_SLEEP_MS"})
            qunsetenv(name);
    }
    TFakeJava(const TFakeJava &) = delete;
    TFakeJava &operator=(const TFakeJava &) = delete;

    QString Home() const { return folder_ + QStringLiteral("/jre"); }
    QString BinFolder() const { return folder_ + QStringLiteral("/jre/bin/"); }

    void SetExitCode(int code) { qputenv("FAKE_JAVA_EXIT", QByteArray::number(code)); }
    void SetResults(const QByteArray &text) { qputenv("FAKE_JAVA_RESULTS", text); }
    void SetSleepMs(int ms) { qputenv("FAKE_JAVA_SLEEP_MS", QByteArray::number(ms)); }

    // The arguments of each run so far.
    QList<QStringList> Runs() const {
        QFile log(LogFile());
        QList<QStringList> runs;
        if (!log.open(QIODevice::ReadOnly))
            return runs;
        QStringList run;
        for (const QByteArray &line : log.readAll().split('\n')) {
            if (line == "--") {
                runs << run;
                run.clear();
            } else if (!line.isEmpty()) {
                run << QString::fromLocal8Bit(line);
            }
        }
        return runs;
    }

    // Waits for a run that was not awaited (a detached start); the limit only guards a hang.
    bool WaitForRuns(int count) const {
        QDeadlineTimer deadline(20000);
        while (Runs().size() < count && !deadline.hasExpired())
            QThread::msleep(10);
        return Runs().size() >= count;
    }

private:
    QString LogFile() const { return folder_ + QStringLiteral("/java-log.txt"); }

    QString folder_;
};
