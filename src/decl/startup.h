#pragma once
// The program's start-up: reads the command line the accounting suite passes, checks that
// this build is the version the suite expects, fixes the run's formats, makes ConfigDir and
// the one filing object of the requested kind (CurrentDECL), then the options object and
// the text modules.
//
// Command line: data folder, month, year, company schema code, then optionally the kind
// ("SAF", "EF" or "TR"; default "SAF"), the filing name and the mode (default "MANUAL").
// Exit codes: 1 fewer than four or more than seven arguments, 2 bad month, 3 bad year,
// 4 the filing could not be opened or its status not saved (a bad table file, a folder or
// disk that failed; told in a message naming the file, and in "StructErr.txt" where the
// period folder takes it), 0 in every other case (unknown kind, version problem, refused or
// missing folder name, normal end).

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

// The schema code began with "QRY_" (classic edition) or "QRX_" (enterprise edition); both
// are false without a prefix.
extern bool EditionQRY;
extern bool EditionQRX;
// The frequent-errors document of the kind and edition; empty without an edition.
extern QString ErrorsDocURL;
// The help document's remote name: cleared by the start-up, set by nothing.
extern QString HelpDocRemoteName;
// The copy program OfferAutoCopy looked for.
extern QString CopyProgramPath;

constexpr int ExitFilingFailed = 4;
// An unattended run (QRDECL_UNATTENDED) stopped by the version check; with a user it ends with 0.
constexpr int ExitVersionStop = 5;

// The build's version: 24081 for the classic edition, 24072 otherwise.
constexpr int ProgramVersionQRY = 24081;
constexpr int ProgramVersionQRX = 24072;

struct TDeclCommandLine {
    QString DataDir;                              // as given
    QString Month;                                // blanks around removed
    QString Year;                                 // blanks around removed
    QString Schema;                               // edition prefix removed, case kept
    QString Kind = QStringLiteral("SAF");         // as given: compared with case, not trimmed
    QString FileName;                             // as given, may be empty
    QString Mode = QStringLiteral("MANUAL");      // upper-cased
    bool EditionQRY = false;
    bool EditionQRX = false;

    // Another mode means the suite's e-Factura sender runs: the main window then keeps its
    // upload, state and download buttons disabled.
    bool UploadDisabled() const { return Mode != QLatin1String("MANUAL"); }
};

// The arguments after the program's name; nothing when there are fewer than four or more
// than seven.
std::optional<TDeclCommandLine> ReadDeclCommandLine(const QStringList &arguments);

// The program's version as the version file writes it: "24.081" or "24.072" by EditionQRY.
QString ProgramVersionText();

// Compares the program's version with the first line of "VersiuneQRY.txt" (classic edition)
// or "VersiuneQRX.txt" beside the program. True when they match; ExpectedVersion then holds
// the file's text. Otherwise the user has been told (and may have started the copy program),
// the message is on the error stream, and the start-up ends: with exit code 0, or
// ExitVersionStop in an unattended run.
bool CheckVersion(QString &ExpectedVersion);

// Looks for the copy program beside the program ("QRXCopy.exe" for the enterprise edition,
// "Replikor.exe" otherwise) and asks whether to start it. True when the user said Yes.
bool OfferAutoCopy();

// The program's main procedure; answers the process exit code. No error escapes it: one
// raised while the filing object is made or closed is reported and ends the run with
// ExitFilingFailed. Stops the user is told of in a dialog (the version check, refused folder
// names, a filing that refuses its data) end with 0, or non-zero in an unattended run.
int StartDeclProgram(int argc, char **argv);

class TDECLFrm;
// Shows the main window and runs the message loop until the window shuts down; answers the
// exit code. An unattended run shows nothing: the window shuts down at once, as its exit
// button would end it.
int RunMainWindow(TDECLFrm &window);
// What the start-up does with the main window it made, in place of RunMainWindow (tests
// drive the window and then shut it down). Answers the one it replaces.
using TMainWindowRunner = std::function<int(TDECLFrm &window)>;
TMainWindowRunner SetMainWindowRunner(TMainWindowRunner runner);

// The environment variable QRDECL_UNATTENDED is set (scripts, the build's own checks): no
// dialog waits for a user; messages still reach the trace, the error stream and the files.
bool UnattendedRun();
