#pragma once
// The application-wide handler of exceptions that escape an event handler. It turns the
// database driver's texts for the few errors a user can act on (record locked, record still
// referenced, deadlock, a text raised for the user by a stored procedure) into short Romanian
// messages, keeps every other text as raised, and shows the result as an error in the
// message dialog. It never swallows an exception.
//
// Oracle texts are recognised from their message strings ("ORA-00054: ..."), PostgreSQL
// texts by their words; which rules apply follows ProgramSwitches().PostgreSQLMode. A lock
// error met while a server table posts (ProgramSwitches().NetPostInProgress) gets its own
// message and clears that switch.

#include <QObject>
#include <QString>
#include <exception>

// Step by step, for the handler and its tests.
//
// The driver's text cleaned of its "[FireDAC]", "[Phys]" and "[Ora] " prefixes (each once)
// and, for an Oracle text, rebuilt as "Oracle Error: <code> - <detail>" or replaced by the
// message of a lock error or by the user text of a stored procedure's error. Line feeds become
// carriage returns. Reads and clears NetPostInProgress for the lock error.
QString CleanDatabaseErrorText(const QString &raw);
// The text of CleanDatabaseErrorText as the user reads it: reference, deadlock and foreign
// key texts become their messages; every other text is kept.
QString TranslateDatabaseErrorText(const QString &cleaned, bool postgreSQLMode);
// Both steps.
QString ReadableDatabaseError(const QString &raw);

class TQuorGlobalException {
public:
    // Shows the exception's readable text through the message dialog, as an error with an OK
    // button and the caption "Eroare"; returns when the dialog closes.
    void OnException(QObject *sender, std::exception &error);

    // The exception being handled (not owned) and the text shown; kept for the one call.
    std::exception *FExcept = nullptr;
    QString FMessage;
};

// Program start: makes the one handler and makes it the application's exception event.
// Program end: clears the event and frees the handler. Both may be called again.
void InstallDatabaseErrorHandler();
void RemoveDatabaseErrorHandler();
// The one handler; nullptr while not installed.
TQuorGlobalException *QuorGlobalException();

// The message text of any exception of the program.
QString ExceptionText(const std::exception &error);
