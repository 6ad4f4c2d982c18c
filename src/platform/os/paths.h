#pragma once
// Files and paths. "/" is the separator; "\" is accepted in input too, because paths stored
// by the Windows programs we share files with carry it: the routines below that touch the
// file system read every "\" as "/". Names are matched without regard to case where the
// program expects Windows behaviour ("X.XML" written, "x.xml" read).

#include <QByteArray>
#include <QString>
#include <stdexcept>
#include <sys/types.h>

// A file operation that failed; names the file and the reason.
class EFileError : public std::runtime_error {
public:
    EFileError(const QString &fileName, const QString &message);
    const QString &FileName() const { return fileName_; }
    const QString &Message() const { return message_; }

private:
    QString fileName_;
    QString message_;
};

// A name from outside (command line, service answer) that must not become a path component.
class EUnsafePathComponent : public std::runtime_error {
public:
    explicit EUnsafePathComponent(const QString &name);
    const QString &Name() const { return name_; }

private:
    QString name_;
};

// The running program's folder with a trailing "/". Tests and read-only installs point it
// elsewhere with the override; an empty path clears the override.
QString ProgramDir();
void SetProgramDirOverride(const QString &path);
void ClearProgramDirOverride();

// Delphi semantics, with "/" and "\" both taken as delimiters.
QString IncludeTrailingPathDelimiter(const QString &path);
QString ExcludeTrailingPathDelimiter(const QString &path);
QString ExtractFilePath(const QString &fileName);  // up to and with the last delimiter
QString ExtractFileName(const QString &fileName);  // after the last delimiter
QString ExtractFileExt(const QString &fileName);   // from the last "." of the name, with it
QString ChangeFileExt(const QString &fileName, const QString &extension);
// Every "\" turned into "/".
QString NormalizePathDelimiters(const QString &path);

// The existing file in `folder` whose name equals `name` without regard to case, the exact
// spelling preferred; empty when there is none. A `name` holding delimiters is resolved as a
// relative path.
QString FindFileNoCase(const QString &folder, const QString &name);
// The existing file that `path` names, each component matched without regard to case when
// the exact one is missing; empty when there is none.
QString ResolveExistingFileNoCase(const QString &path);
bool FileExistsNoCase(const QString &path);

enum class TFileAccess {
    Default,   // an existing file keeps its permissions; a new one gets 0666 less the umask
    OwnerOnly  // 0600, for files that hold a secret; never readable by others, even briefly
};
// Writes the whole file under a temporary name in the same folder, flushes it to disk and
// renames it over `fileName`. Throws EFileError; the old file is then unchanged.
void AtomicWriteFile(const QString &fileName, const QByteArray &bytes,
                     TFileAccess access = TFileAccess::Default);

// A new empty file beside `target`, hidden and named after it (".<name>.<random>.tmp"),
// created with `mode` so that the umask applies as to any new file, and a secret file is 0600
// from its first byte. The caller owns the open descriptor. Throws EFileError.
struct TTempFile {
    int fd = -1;
    QByteArray name;
};
TTempFile CreateTempBeside(const QString &target, mode_t mode);
// Flushes a folder's entries (renames) to disk; best effort.
void SyncFolder(const QString &folder);

// False for an empty name, a name made only of dots ("." and ".." included), and a name
// holding "/", "\" or NUL.
bool IsSafePathComponent(const QString &name);
// The name itself when it is safe; throws EUnsafePathComponent otherwise.
QString CheckedPathComponent(const QString &name);

// Creates the folder and every missing parent; true when the folder exists afterwards.
bool ForceDirectories(const QString &path);

// A damaged file is kept for whoever wants to look at it: renamed in its folder to the first
// free "<name><suffix>", "<name><suffix>2", ... Answers the new name, empty when it could not
// be renamed.
QString MoveFileAside(const QString &file, const QString &suffix);
