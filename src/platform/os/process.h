#pragma once
// Starting other programs: always a program and an argument vector, never a shell or one
// command line, so arguments pass to the program exactly as given. Works without an event
// loop; the calling thread waits.

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>

enum class TProcessOutput {
    Capture,  // collected into the result
    Inherit   // goes where ours goes
};

struct TProcessOptions {
    QString workingDir;                   // empty: ours
    QMap<QString, QString> environment;   // added to, or replacing in, our environment
    int timeoutMs = -1;                   // below 0: wait without limit
    TProcessOutput standardOutput = TProcessOutput::Capture;
    TProcessOutput standardError = TProcessOutput::Capture;
    bool newConsole = false;              // Windows gave the program a console window; no meaning here
};

struct TProcessResult {
    bool started = false;
    int exitCode = -1;      // the program's exit code; -1 when it did not end by itself
    bool timedOut = false;  // killed, with its process group, when the time ran out
    bool crashed = false;   // ended by a signal it did not get from us
    QByteArray standardOutput;
    QByteArray standardError;
    QString errorText;      // why it did not start
};

// Runs `program` (a path, or a bare name looked up on PATH) with `arguments` and waits for it.
// Its standard input is empty. The program runs in a process group of its own, which is
// killed as a whole when the time-out expires.
TProcessResult RunProcess(const QString &program, const QStringList &arguments,
                          const TProcessOptions &options = {});

// Starts `program` without waiting for it, in a session of its own, so it outlives us.
// True when it started.
bool StartDetached(const QString &program, const QStringList &arguments, const QString &workingDir = {});

// The full path of the executable file `name` in a folder of PATH (only absolute folders
// count), or `name` itself when it holds a "/" and is executable; empty when there is none.
QString FindExecutableOnPath(const QString &name);
