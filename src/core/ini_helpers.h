#pragma once
// Ini files and marker files beside the program.
//
// File names: a name holding "/" or "\" is a path and is used as it is ("\" read as "/");
// any other name is the file of that name beside the program, found without regard to case.
// Each call reads the whole file, does its one read or write and lets it go. Nothing here
// throws: a read that fails answers its default, a write that fails is lost.

#include "platform/os/ini_file.h"

#include <QString>
#include <memory>

// The file a FileName stands for, as described above.
QString IniFilePath(const QString &FileName);

// Whether the file `Name` exists beside the program (found without regard to case); when it
// does and DeleteIt is set, it is deleted too. The answer is the existence before deleting.
bool ProgramFileExists(const QString &Name, bool DeleteIt = false);

QString ReadIniString(const QString &Section, const QString &Ident, const QString &Default,
                      const QString &FileName);
// A value that is not an integer answers Default.
int ReadIniInteger(const QString &Section, const QString &Ident, int Default, const QString &FileName);
// Writes the value and the whole file back before it returns.
void WriteIniString(const QString &Section, const QString &Ident, const QString &Value,
                    const QString &FileName);

// ReadIniString with an empty default, the file always taken from beside the program.
QString ReadExeIniString(const QString &Section, const QString &Ident, const QString &FileName);

// The memory ini file Name + ".ini" beside the program. Throws EIniFileException when the
// file exists but cannot be read.
std::unique_ptr<TMemIniFile> OpenExeIniFile(const QString &Name);
