#pragma once
// ".FDS" table files: one SQLite database per table (layout in docs/fds-format.md).
// Saving writes a temporary file in the same folder and renames it over the target, so a
// failed save leaves the old file whole.

#include "platform/data/table_data.h"

#include <QString>
#include <stdexcept>

// A file that cannot be read as a table file, or a save that failed. The message names the
// file and says what is wrong, in the program's words.
class EFdsError : public std::runtime_error {
public:
    EFdsError(const QString &fileName, const QString &message);
    const QString &FileName() const { return fileName_; }
    const QString &Message() const { return message_; }

private:
    QString fileName_;
    QString message_;
};

namespace Fds {
// Reads the whole table. Throws EFdsError (missing file, not a table file, damaged file,
// unknown field type, a value that does not match its column).
TTableData Load(const QString &fileName);
// Writes the whole table atomically. Throws EFdsError; the old file is then unchanged.
void Save(const QString &fileName, const TTableData &table);
// True when the file opens as a table file (cheap check of the header table).
bool IsTableFile(const QString &fileName);
}  // namespace Fds
