#pragma once
// Trace lines for developers: SQL texts and timings, trace messages, stopwatch steps, denied
// rights, the company header and every message shown. They go to the trace window ("Stiva de
// mesaje") while it is registered and open; otherwise every procedure here does nothing, so
// in normal use tracing costs a test of a pointer.
//
// No line reaches the window with an access token, a client secret or a password in it: each
// line passes RedactSecrets first.
//
// Also here: the per-name stopwatch profiler and the class-level debugger, both silent in
// this program.

#include <QDateTime>
#include <QHash>
#include <QString>
#include <functional>

class QObject;

// --- Program-wide trace settings (the options object loads and saves them) ----------------

struct TMsgHolderSettings {
    bool InUse = false;     // window in use
    bool Trace = false;     // trace on ("Debug")
    bool Quiet = false;     // "NoMsg"
    bool SQL = false;
    bool Beep = false;
    bool AutoSave = false;  // "AutoSalvare"
    int Transparency = 150;
    int Width = 600;
    int Height = 200;
    int Top = 500;
    int Left = 300;
};
TMsgHolderSettings &MsgHolderSettings();

// --- The window's side ----------------------------------------------------------------------

// What the trace window offers the procedures below: its memos and its option check boxes.
class TMsgHolderView {
public:
    virtual ~TMsgHolderView() = default;
    virtual void AddMsgLine(const QString &line) = 0;  // MsgMemo
    virtual void AddPLine(const QString &line) = 0;    // PMemo: denied rights
    virtual void AddKLine(const QString &line) = 0;    // KMemo: constants
    virtual QString KMemoText() const = 0;
    virtual bool TraceTicked() const = 0;  // BTrace
    virtual bool SQLTicked() const = 0;    // SQL
    virtual bool BeepTicked() const = 0;   // Beep
};

// The window registers itself when made and passes nullptr when freed (not owned). Registering
// clears SkipHolder and FirmaLunaDone; the window-open flag is the window's to set.
void RegisterMsgHolder(TMsgHolderView *view);
TMsgHolderView *MsgHolder();

// True from the window's showing until its close query.
void SetMsgHolderOpen(bool open);
bool MsgHolderOpen();
// While set, no trace line is written.
void SetSkipHolder(bool skip);
bool SkipHolder();
// The company header was written since the last other line.
bool FirmaLunaDone();
// Receives the lines of TraceMsg, TraceAlways and TraceCronoStart when assigned.
using TTraceMessageEvent = std::function<void(const QString &line)>;
void SetOnTraceMessage(TTraceMessageEvent handler);

// Back to the start of the run: no stopwatch and no SQL time taken.
void ResetTraceClock();

// The last automatic save ("M" file, without its "K" and "P" companions); empty until one.
QString LastSavedMsgFile();

// --- Trace procedures -----------------------------------------------------------------------

// Needs BTrace: Prefix + Text without message markup.
void TraceMsg(const QString &Prefix, const QString &Text);
// As TraceMsg, whatever the options.
void TraceAlways(const QString &Prefix, const QString &Text);
// Need the SQL option: the SQL text (its time taken), then the time it took.
void TraceSQL(const QString &SQL);
void TraceSQLTime(const QString &Text);
// Need BTrace: the stopwatch. A step before any start starts it.
void TraceCronoStart(const QString &Text);
void TraceCronoStep(const QString &Text, const QString &Extra = {});
// Needs BTrace: a refused right, to the denied-rights memo.
void TraceDenied(const QString &Text, const QString &Right);
// Once per run of other lines: "Firma: " + Company + ", " + Month.
void TraceCompanyHeader(const QString &Company, const QString &Month);
// Every message the message dialog shows (when Title or Text is given).
void TraceShownMessage(const QString &Title, const QString &Text);

// Window memo operations, for the window and its users; silent without a window.
void AddLine(const QString &S);
void AddLineP(const QString &S);
void AddLineK(const QString &S);
// Whether BTrace, respectively SQL, is ticked; false without a window.
bool TraceMode();
bool TraceModeSQL();

// Removes the message dialog's markup ("$1".."$5", "%", "&", "~", "@" or "^" with one or two
// digits). The last character is never examined, and "#" line marks stay.
void StripMessageMarkup(QString &Text);

// The text with the values of secrets replaced by "***": "Bearer <token>", and access_token,
// refresh_token, client_secret, password and parola given as key=value, key: value, JSON
// ("key": "value") or SQL (PASSWORD 'value').
QString RedactSecrets(const QString &Text);

// --- Saving the window's contents -------------------------------------------------------------

// Writes Text (UTF-8) to FileName atomically, readable by the owner only. Throws EFileError.
void SaveTraceFile(const QString &FileName, const QString &Text);

// The automatic save of the window's close: nothing when MsgText is empty. Otherwise the
// folder "Mesaje" beside the program is made when missing (failing that, the user is told
// and nothing is saved); the file is "M" + DateText without "/" and ".", with ":" and blanks
// made "_", + ".txt"; MsgText goes to it, KText and PText (when not empty) to its name + "K"
// and + "P". The name becomes LastSavedMsgFile(). Answers the file name, empty when nothing
// was saved. Throws EFileError when a file cannot be written (EUnsafePathComponent for a
// DateText that would make a path).
QString AutoSaveMsgHolder(const QString &DateText, const QString &MsgText, const QString &KText,
                          const QString &PText);

// --- Profiler -------------------------------------------------------------------------------

struct TProcAnaliza {
    int Apeluri = 0;   // completed timings
    QDateTime Start;   // the last start
    qint64 Timp = 0;   // total, in milliseconds
};
using TProcProfiler = QHash<QString, TProcAnaliza>;
// The program-wide profiler; none is made in this program.
extern TProcProfiler *ProcProfiler;

void ProcTimerStart(TProcProfiler *Profiler, const QString &Name);
void ProcTimerStop(TProcProfiler *Profiler, const QString &Name);
// On ProcProfiler when one exists.
void StartProcTiming(const QString &Name);
void StopProcTiming(const QString &Name);

// --- Debugger -------------------------------------------------------------------------------

// Class-level hooks that data views, data modules and search forms call; all do nothing.
class TQuorDebugger {
public:
    TQuorDebugger() = delete;
    static void Attach(QObject *, QObject *) {}
    static void Detach(QObject *) {}
    static void LogFunctionStart(QObject *, const QString &, const QString & = {}) {}
    static void LogFunctionEnd(QObject *) {}
    static void LogFunctionStep(QObject *, const QString & = {}) {}
    static void LogString(const QString &) {}
    static TQuorDebugger *GetDebugger() { return nullptr; }
};
