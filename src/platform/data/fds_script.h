#pragma once
// Table files made from SQL scripts (a table file written as docs/fds-format.md shows it): the
// sample filings are kept as such scripts, and the build and the tests turn them into ".FDS".

#include <QString>
#include <QStringList>

namespace Fds {
// Runs the script into a temporary file beside `target`, renames it over `target` and reads the
// result back. Throws EFdsError naming the script or the table file.
void BuildFromScript(const QString &sqlFile, const QString &target);
// Every "<name>.sql" below `source` becomes "<name>.FDS" at the same place below `target`;
// other files are copied. Answers one line per file that failed, empty when all went well.
QStringList BuildSampleFolder(const QString &source, const QString &target);
}  // namespace Fds
