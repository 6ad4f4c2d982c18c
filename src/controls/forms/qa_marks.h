#pragma once
// Developer QA marks: who works on an application option and how far it has come, one line
// per option in a shared text file per side ("PGActions.txt" for the data side,
// "PGActionsLST.txt" for the lists side) in the QA folder, Windows-1250 as the Windows
// users' tools write it. A lock file beside it ("<file>$$$", first line: its holder) keeps two
// users from writing at once.
//
// Lines, with P a programmer and T a tester, C the option's code:
//   (none) not verified;  "P.[C]" held by P;  "[C]" ready for testing;
//   "[C]...T" held by T;  "[C]...Done" finished.

#include "core/module_kind.h"

#include <QString>
#include <QStringList>

class QAction;

// The QA folder with a trailing "/" (the settings' folder, else the "QAFolder" setting).
QString QAFolder();
// The QA file of a side.
QString QAFileName(TQuorModuleKind Side);
// The file's lines (Windows-1250); none when it is missing. Throws EFileError when it exists
// but cannot be read.
QStringList ReadQAFile(const QString &File);

// The option's code: its number (tag) on the lists side, else its component name.
QString QAOptionCode(TQuorModuleKind Side, const QAction *Option);
// The caption without the text up to its first "[" and from its first "]" on.
QString QAOptionName(const QString &Caption);

// True once the user holds the lock. A lock of another user is broken only when the user
// says so (No asks again, Cancel gives up). The lock file is created exclusively, then given
// its holder's name, so two users never both believe they hold it.
bool AcquireQALock(const QString &File);
// Removes the lock file, whoever holds it.
void ReleaseQALock(const QString &File);

// One step forward (Mark) or back (Unmark) for the option, after the user confirms.
// Nothing for a null option. File errors reach the caller; a lock taken is released.
void MarkOptionStatus(TQuorModuleKind Side, QAction *Option, bool AsTester);
void UnmarkOptionStatus(TQuorModuleKind Side, QAction *Option, bool AsTester);
