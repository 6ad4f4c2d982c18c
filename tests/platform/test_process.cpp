#include "platform/os/process.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

namespace {

const QString kChild = QStringLiteral(QRX_FAKE_CHILD);

TProcessOptions WithTimeout(int ms) {
    TProcessOptions options;
    options.timeoutMs = ms;
    return options;
}

TProcessOptions InFolder(const QString &folder) {
    TProcessOptions options;
    options.workingDir = folder;
    return options;
}

// Waits for something another process does; the limit only guards against a hang.
template <typename Condition>
bool Eventually(Condition condition) {
    QDeadlineTimer deadline(20000);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QThread::msleep(10);
    }
    return true;
}

// 'R', 'S', 'Z' ... from /proc, or 0 when the process is gone.
char ProcessState(qint64 pid) {
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray text = stat.readAll();
    const qsizetype close = text.lastIndexOf(')');
    return close > 0 && close + 2 < text.size() ? text.at(close + 2) : 0;
}

TEST(Process, ExitCodesAndCrashes) {
    struct Case {
        QString program;
        QStringList arguments;
        int exitCode;
        bool crashed;
    };
    const Case cases[] = {
        {"/bin/true", {}, 0, false},
        {"/bin/false", {}, 1, false},
        {kChild, {"exit", "7"}, 7, false},
        {"true", {}, 0, false},  // a bare name runs from PATH
        {kChild, {"abort"}, -1, true},
    };
    for (const Case &c : cases) {
        const TProcessResult result = RunProcess(c.program, c.arguments);
        EXPECT_TRUE(result.started) << c.program.toStdString() << " " << result.errorText.toStdString();
        EXPECT_EQ(result.exitCode, c.exitCode) << c.program.toStdString();
        EXPECT_EQ(result.crashed, c.crashed) << c.program.toStdString();
        EXPECT_FALSE(result.timedOut);
    }
}

TEST(Process, ArgumentsPassUnchanged) {
    const QStringList arguments = {"two words", "\"quoted\"", "'single'", "", "back\\slash", "$HOME", "*",
                                   "a;b|c&d", "line\nbreak", QString::fromUtf8("Bra\xC8\x99ov"), "%*"};
    const TProcessResult result = RunProcess(kChild, QStringList{"args"} + arguments);
    ASSERT_TRUE(result.started) << result.errorText.toStdString();
    QByteArray expected;
    for (const QString &argument : arguments)
        expected += argument.toUtf8() + '\0';
    EXPECT_EQ(result.standardOutput, expected);
}

TEST(Process, CapturesOrInheritsTheStreams) {
    const TProcessResult captured = RunProcess(kChild, {"streams", "to out", "to err"});
    EXPECT_EQ(captured.standardOutput, "to out");
    EXPECT_EQ(captured.standardError, "to err");

    TProcessOptions inherit;
    inherit.standardError = TProcessOutput::Inherit;
    const TProcessResult inherited = RunProcess(kChild, {"streams", "to out", "to err"}, inherit);
    EXPECT_EQ(inherited.standardOutput, "to out");
    EXPECT_TRUE(inherited.standardError.isEmpty());

    // More than a pipe holds: the child must not block while we wait for it.
    const TProcessResult big = RunProcess(kChild, {"big", "3000000"});
    EXPECT_EQ(big.exitCode, 0);
    ASSERT_EQ(big.standardOutput.size(), 3000000);
    EXPECT_EQ(big.standardOutput.right(1), QByteArray(1, char('a' + (3000000 - 1) % 26)));
}

TEST(Process, WorkingFolderAndEnvironment) {
    QTemporaryDir folder;
    TProcessOptions options;
    options.workingDir = folder.path();
    options.environment.insert("QRX_TEST_VALUE", "a b=c");
    EXPECT_EQ(RunProcess(kChild, {"pwd"}, options).standardOutput,
              QFile::encodeName(QFileInfo(folder.path()).canonicalFilePath()));
    EXPECT_EQ(RunProcess(kChild, {"env", "QRX_TEST_VALUE"}, options).standardOutput, "a b=c");
    EXPECT_EQ(RunProcess(kChild, {"env", "QRX_TEST_VALUE"}).standardOutput, "<unset>");
    EXPECT_EQ(RunProcess(kChild, {"env", "PATH"}, options).standardOutput, qgetenv("PATH"));
}

TEST(Process, TimeOutKillsTheWholeProcessGroup) {
    const TProcessResult sleeper = RunProcess("/bin/sleep", {"60"}, WithTimeout(200));
    EXPECT_TRUE(sleeper.started);
    EXPECT_TRUE(sleeper.timedOut);
    EXPECT_FALSE(sleeper.crashed);
    EXPECT_EQ(sleeper.exitCode, -1);

    const TProcessResult parent = RunProcess(kChild, {"grandchild"}, WithTimeout(500));
    ASSERT_TRUE(parent.timedOut);
    bool ok = false;
    const qint64 grandchild = parent.standardOutput.trimmed().toLongLong(&ok);
    ASSERT_TRUE(ok) << parent.standardOutput.toStdString();
    // Gone, or a zombie waiting for its new parent: either way no longer running.
    EXPECT_TRUE(Eventually([&] {
        const char state = ProcessState(grandchild);
        return state == 0 || state == 'Z';
    }));
}

TEST(Process, MissingProgramOrFolderDoesNotStart) {
    const TProcessResult missing = RunProcess("/no/such/program", {});
    EXPECT_FALSE(missing.started);
    EXPECT_TRUE(missing.errorText.contains("/no/such/program")) << missing.errorText.toStdString();

    EXPECT_FALSE(RunProcess("no-such-program-qrx", {}).started);
    EXPECT_FALSE(RunProcess("", {}).started);
    EXPECT_FALSE(RunProcess(kChild, {"pwd"}, InFolder("/no/such/folder")).started);
}

TEST(Process, StartDetachedRunsWithoutWaiting) {
    QTemporaryDir folder;
    const QString marker = folder.filePath("started.txt");
    ASSERT_TRUE(StartDetached(kChild, {"write", marker, "90 \"C:\\QRX\\qrx.exe\" 24.072"}, folder.path()));
    ASSERT_TRUE(Eventually([&] { return QFileInfo::exists(marker); }));
    QFile file(marker);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), "90 \"C:\\QRX\\qrx.exe\" 24.072");

    EXPECT_FALSE(StartDetached("/no/such/program", {}));
    EXPECT_FALSE(StartDetached(kChild, {"pwd"}, "/no/such/folder"));
}

TEST(Process, FindsExecutablesOnAbsolutePathFoldersOnly) {
    const QString sleep = FindExecutableOnPath("sleep");
    EXPECT_TRUE(sleep.startsWith('/') && sleep.endsWith("/sleep")) << sleep.toStdString();
    EXPECT_TRUE(FindExecutableOnPath("no-such-program-qrx").isEmpty());
    EXPECT_EQ(FindExecutableOnPath(kChild), kChild);

    QTemporaryDir folder;
    ASSERT_TRUE(QFile::copy(kChild, folder.filePath("qrx-tool")));
    QFile plain(folder.filePath("plain"));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    EXPECT_TRUE(FindExecutableOnPath(plain.fileName()).isEmpty());  // not executable
    const QByteArray savedPath = qgetenv("PATH");
    const QString savedFolder = QDir::currentPath();
    QDir::setCurrent(folder.path());
    qputenv("PATH", ".:relative:" + QFile::encodeName(folder.path()));
    EXPECT_EQ(FindExecutableOnPath("qrx-tool"), folder.filePath("qrx-tool"));
    qputenv("PATH", ".::relative");
    EXPECT_TRUE(FindExecutableOnPath("qrx-tool").isEmpty());
    qputenv("PATH", savedPath);
    QDir::setCurrent(savedFolder);
}

}  // namespace
