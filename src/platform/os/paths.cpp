#include "platform/os/paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString &ProgramDirOverride() {
    static QString dir;
    return dir;
}

bool IsDelimiter(QChar c) { return c == u'/' || c == u'\\'; }

qsizetype LastDelimiter(const QString &path) {
    for (qsizetype i = path.size() - 1; i >= 0; --i)
        if (IsDelimiter(path.at(i)))
            return i;
    return -1;
}

// Position of the extension's "." in the name part, or -1.
qsizetype ExtensionDot(const QString &fileName) {
    for (qsizetype i = fileName.size() - 1; i >= 0; --i) {
        if (fileName.at(i) == u'.')
            return i;
        if (IsDelimiter(fileName.at(i)))
            return -1;
    }
    return -1;
}

QString ErrnoText(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

QString JoinPath(const QString &folder, const QString &name) {
    if (folder.isEmpty())
        return name;
    return folder.endsWith(u'/') ? folder + name : folder + u'/' + name;
}

enum class TEntryKind { File, Folder };

bool IsKind(const QFileInfo &info, TEntryKind kind) {
    return kind == TEntryKind::File ? info.isFile() : info.isDir();
}

// `name` in `folder`, exact spelling first, then the first entry equal without case.
QString MatchEntry(const QString &folder, const QString &name, TEntryKind kind) {
    const QString exact = JoinPath(folder, name);
    if (IsKind(QFileInfo(exact), kind))
        return exact;
    if (name == u"." || name == u"..")
        return {};
    const QDir dir(folder.isEmpty() ? QStringLiteral(".") : folder);
    const QDir::Filters filter =
        (kind == TEntryKind::File ? QDir::Files : QDir::Dirs) | QDir::Hidden | QDir::NoDotAndDotDot;
    for (const QString &entry : dir.entryList(filter, QDir::Name)) {
        if (entry.compare(name, Qt::CaseInsensitive) == 0)
            return JoinPath(folder, entry);
    }
    return {};
}

bool WriteAll(int fd, const QByteArray &bytes) {
    const char *data = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t written = ::write(fd, data, size_t(left));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        data += written;
        left -= written;
    }
    return true;
}

}  // namespace

TTempFile CreateTempBeside(const QString &target, mode_t mode) {
    const QFileInfo info(target);
    const QString stem = QDir(info.absolutePath()).filePath(u'.' + info.fileName().left(40));
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QString suffix = QString::number(QRandomGenerator::global()->generate(), 36);
        QByteArray name = QFile::encodeName(stem + u'.' + suffix + QStringLiteral(".tmp"));
        const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (fd >= 0)
            return {fd, name};
        if (errno != EEXIST)
            break;
    }
    throw EFileError(target, QStringLiteral("cannot create a temporary file beside it: %1")
                                 .arg(ErrnoText(errno)));
}

void SyncFolder(const QString &folder) {
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);  // best effort: the rename itself is already atomic
    ::close(fd);
}

EFileError::EFileError(const QString &fileName, const QString &message)
    : std::runtime_error(QStringLiteral("%1: %2").arg(fileName, message).toStdString()),
      fileName_(fileName), message_(message) {}

EUnsafePathComponent::EUnsafePathComponent(const QString &name)
    : std::runtime_error(QStringLiteral("Not a valid file or folder name: \"%1\"")
                             .arg(QString(name).replace(QChar(0), QStringLiteral("\\0")))
                             .toStdString()),
      name_(name) {}

QString ProgramDir() {
    if (!ProgramDirOverride().isEmpty())
        return ProgramDirOverride();
    const QString dir = QCoreApplication::instance()
                            ? QCoreApplication::applicationDirPath()
                            : QFileInfo(QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget()).absolutePath();
    return IncludeTrailingPathDelimiter(dir);
}

void SetProgramDirOverride(const QString &path) {
    ProgramDirOverride() = path.isEmpty() ? QString() : IncludeTrailingPathDelimiter(NormalizePathDelimiters(path));
}

void ClearProgramDirOverride() { ProgramDirOverride().clear(); }

QString IncludeTrailingPathDelimiter(const QString &path) {
    if (!path.isEmpty() && IsDelimiter(path.back()))
        return path;
    return path + u'/';
}

QString ExcludeTrailingPathDelimiter(const QString &path) {
    if (!path.isEmpty() && IsDelimiter(path.back()))
        return path.chopped(1);
    return path;
}

QString ExtractFilePath(const QString &fileName) { return fileName.left(LastDelimiter(fileName) + 1); }

QString ExtractFileName(const QString &fileName) { return fileName.mid(LastDelimiter(fileName) + 1); }

QString ExtractFileExt(const QString &fileName) {
    const qsizetype dot = ExtensionDot(fileName);
    return dot < 0 ? QString() : fileName.mid(dot);
}

QString ChangeFileExt(const QString &fileName, const QString &extension) {
    const qsizetype dot = ExtensionDot(fileName);
    return (dot < 0 ? fileName : fileName.left(dot)) + extension;
}

QString NormalizePathDelimiters(const QString &path) { return QString(path).replace(u'\\', u'/'); }

QString FindFileNoCase(const QString &folder, const QString &name) {
    if (name.isEmpty())
        return {};
    if (LastDelimiter(name) >= 0)
        return ResolveExistingFileNoCase(folder.isEmpty() ? name : IncludeTrailingPathDelimiter(folder) + name);
    return MatchEntry(NormalizePathDelimiters(folder), name, TEntryKind::File);
}

QString ResolveExistingFileNoCase(const QString &path) {
    const QString normalized = NormalizePathDelimiters(path);
    const QStringList parts = normalized.split(u'/', Qt::SkipEmptyParts);
    if (parts.isEmpty())
        return {};
    QString current = normalized.startsWith(u'/') ? QStringLiteral("/") : QString();
    for (qsizetype i = 0; i < parts.size(); ++i) {
        const bool last = i == parts.size() - 1;
        current = MatchEntry(current, parts.at(i), last ? TEntryKind::File : TEntryKind::Folder);
        if (current.isEmpty())
            return {};
    }
    return current;
}

bool FileExistsNoCase(const QString &path) { return !ResolveExistingFileNoCase(path).isEmpty(); }

void AtomicWriteFile(const QString &fileName, const QByteArray &bytes, TFileAccess access) {
    const QString target = NormalizePathDelimiters(fileName);
    if (target.isEmpty() || target.endsWith(u'/'))
        throw EFileError(fileName, QStringLiteral("not a file name"));
    const QByteArray targetName = QFile::encodeName(target);

    struct stat existing {};
    const bool keepMode = access == TFileAccess::Default && ::stat(targetName.constData(), &existing) == 0;
    TTempFile temp = CreateTempBeside(target, access == TFileAccess::OwnerOnly ? 0600 : 0666);

    auto fail = [&](const QString &what) {
        const int error = errno;
        if (temp.fd >= 0)
            ::close(temp.fd);
        ::unlink(temp.name.constData());
        throw EFileError(fileName, QStringLiteral("%1: %2").arg(what, ErrnoText(error)));
    };
    if (keepMode && ::fchmod(temp.fd, existing.st_mode & 07777) != 0)
        fail(QStringLiteral("cannot set the permissions"));
    if (!WriteAll(temp.fd, bytes))
        fail(QStringLiteral("cannot write"));
    if (::fsync(temp.fd) != 0)
        fail(QStringLiteral("cannot flush to disk"));
    const int fd = temp.fd;
    temp.fd = -1;
    if (::close(fd) != 0)
        fail(QStringLiteral("cannot write"));
    if (::rename(temp.name.constData(), targetName.constData()) != 0)
        fail(QStringLiteral("cannot replace the file"));
    SyncFolder(QFileInfo(target).absolutePath());
}

bool IsSafePathComponent(const QString &name) {
    if (name.isEmpty())
        return false;
    bool onlyDots = true;
    for (QChar c : name) {
        if (IsDelimiter(c) || c.isNull())
            return false;
        if (c != u'.')
            onlyDots = false;
    }
    return !onlyDots;
}

QString CheckedPathComponent(const QString &name) {
    if (!IsSafePathComponent(name))
        throw EUnsafePathComponent(name);
    return name;
}

bool ForceDirectories(const QString &path) {
    const QString folder = NormalizePathDelimiters(path);
    if (folder.isEmpty())
        return false;
    return QDir().mkpath(folder) && QFileInfo(folder).isDir();
}

QString MoveFileAside(const QString &file, const QString &suffix) {
    const QString base = file + suffix;
    QString candidate = base;
    for (int n = 2; QFileInfo::exists(candidate); ++n)
        candidate = base + QString::number(n);
    return QFile::rename(file, candidate) ? candidate : QString();
}
