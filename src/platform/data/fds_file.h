#pragma once
// ".FDS" table files: one SQLite database per table (layout in docs/fds-format.md).
// Saving writes a temporary file in the same folder and renames it over the target, so a
// failed save leaves the old file whole.

#include "platform/data/table_data.h"
#include "platform/os/paths.h"

#include <QString>
#include <QStringList>
#include <stdexcept>

// What is wrong with a table file. Only a file that opens and is not a table file of ours
// is damaged; one that is busy, unreadable or out of SQLite's reach is intact for all we know.
enum class TFdsProblem {
    Missing,         // no such file
    NotTable,        // opens, but holds something else (text, random bytes, another layout)
    Damaged,         // a table file that SQLite or our checks find broken
    UnknownVersion,  // a table file of a version we do not read
    Busy,            // another program held it locked longer than the busy time-out
    Unreadable,      // cannot be opened or read: permissions, a read error
    PathTooLong,     // the path is longer than SQLite opens
    SaveFailed,      // a save did not complete; the old file is unchanged
};

// A file that cannot be read as a table file, or a save that failed. The message names the
// file and says what is wrong, in the program's words.
class EFdsError : public std::runtime_error {
public:
    EFdsError(const QString &fileName, const QString &message, TFdsProblem problem = TFdsProblem::Damaged);
    const QString &FileName() const { return fileName_; }
    const QString &Message() const { return message_; }
    TFdsProblem Problem() const { return problem_; }
    // The file opened and is not a readable table file: it may be moved aside.
    bool FileDamaged() const;

private:
    QString fileName_;
    QString message_;
    TFdsProblem problem_;
};

namespace Fds {
// Reads the whole table. Throws EFdsError (missing file, not a table file, damaged file,
// unknown field type, a value that does not match its column, a busy or unreadable file).
// While a TLoadLog lives on this thread, a value that does not match its column is read as
// empty and described in the log instead, and the rest of the table is loaded.
TTableData Load(const QString &fileName);
// Writes the whole table atomically. Throws EFdsError; the old file is then unchanged. With
// OwnerOnly the file is 0600 from its first byte, whatever the old file's permissions were.
void Save(const QString &fileName, const TTableData &table, TFileAccess access = TFileAccess::Default);
// True when the file opens as a table file (cheap check of the header table).
bool IsTableFile(const QString &fileName);

// How long a reader waits for another program's lock before the file counts as busy;
// answers the previous value. 5 seconds unless a test sets less (0: not at all).
int SetBusyTimeoutMs(int ms);

// Removes the temporary files that saves killed midway left in the folder ("<name>.FDS.tmp-"
// and six hex digits); a file some process still holds locked is being written and stays.
// Answers the files removed.
QStringList RemoveSaveLeftovers(const QString &folder);

// The files read on this thread while it lives, and the values that were read as empty
// because they did not match their column. Nested logs: the innermost one records.
class TLoadLog {
public:
    TLoadLog();
    ~TLoadLog();
    TLoadLog(const TLoadLog &) = delete;
    TLoadLog &operator=(const TLoadLog &) = delete;

    // One line per such value, naming file, table, row and column.
    const QStringList &BadValues() const { return badValues_; }
    // The last file Load opened; empty before the first.
    const QString &LastFile() const { return lastFile_; }

    // For Load.
    static TLoadLog *Current();
    void NoteFile(const QString &fileName) { lastFile_ = fileName; }
    void NoteBadValue(const QString &line) { badValues_ << line; }

private:
    TLoadLog *outer_;
    QStringList badValues_;
    QString lastFile_;
};
}  // namespace Fds
