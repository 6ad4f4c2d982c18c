#include "core/ini_helpers.h"

#include "platform/os/paths.h"

#include <QFile>

namespace {

bool HoldsDelimiter(const QString &name) {
    return name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\'));
}

// The file beside the program, in the spelling found on disk; the exact spelling when there
// is none yet, so that a write makes it.
QString BesideProgram(const QString &name) {
    const QString found = FindFileNoCase(ProgramDir(), name);
    return found.isEmpty() ? ProgramDir() + NormalizePathDelimiters(name) : found;
}

}  // namespace

QString IniFilePath(const QString &FileName) {
    if (HoldsDelimiter(FileName))
        return NormalizePathDelimiters(FileName);
    return BesideProgram(FileName);
}

bool ProgramFileExists(const QString &Name, bool DeleteIt) {
    if (Name.isEmpty())
        return false;
    const QString found = FindFileNoCase(ProgramDir(), Name);
    if (found.isEmpty())
        return false;
    if (DeleteIt)
        QFile::remove(found);
    return true;
}

QString ReadIniString(const QString &Section, const QString &Ident, const QString &Default,
                      const QString &FileName) {
    try {
        const TMemIniFile ini(IniFilePath(FileName));
        return ini.ReadString(Section, Ident, Default);
    } catch (...) {
        // A file that cannot be read reads like a missing one: the callers' defaults (the
        // service hosts, the QA folder, the smart-card settings) are sound, an empty text
        // is not (no host; a folder at the root).
        return Default;
    }
}

int ReadIniInteger(const QString &Section, const QString &Ident, int Default, const QString &FileName) {
    try {
        const TMemIniFile ini(IniFilePath(FileName));
        return ini.ReadInteger(Section, Ident, Default);
    } catch (...) {
        return Default;
    }
}

void WriteIniString(const QString &Section, const QString &Ident, const QString &Value,
                    const QString &FileName) {
    try {
        TMemIniFile ini(IniFilePath(FileName));
        ini.WriteString(Section, Ident, Value);
        ini.UpdateFile();
    } catch (...) {
        // A lost setting must not stop the caller.
    }
}

QString ReadExeIniString(const QString &Section, const QString &Ident, const QString &FileName) {
    try {
        const TMemIniFile ini(BesideProgram(FileName));
        return ini.ReadString(Section, Ident, QString());
    } catch (...) {
        return {};
    }
}

std::unique_ptr<TMemIniFile> OpenExeIniFile(const QString &Name) {
    return std::make_unique<TMemIniFile>(BesideProgram(Name + QStringLiteral(".ini")));
}
