#include "core/program_folders.h"

#include <QDir>
#include <QFile>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/os/paths.h"

QString ProgramSubfolder(const QString &name) {
    const QString folder = IncludeTrailingPathDelimiter(ProgramDir());
    if (name.isEmpty())
        return folder;
    const QString subfolder = IncludeTrailingPathDelimiter(folder + name);
    ForceDirectories(subfolder);
    return subfolder;
}

namespace {

bool HasParentComponent(const QString &path) {
    const QStringList parts = NormalizePathDelimiters(path).split(QLatin1Char('/'));
    return parts.contains(QStringLiteral(".."));
}

// Empties the open folder `folder` (the descriptor is closed here). Every entry is opened
// relative to its folder with O_NOFOLLOW and classified without following links, so a link
// is skipped rather than emptied, even when it replaces a folder while we work.
void DeleteBelow(int folder) {
    DIR *listing = ::fdopendir(folder);
    if (listing == nullptr) {
        ::close(folder);
        return;
    }
    while (const dirent *entry = ::readdir(listing)) {
        const char *name = entry->d_name;
        if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0)
            continue;
        struct stat status {};
        if (::fstatat(folder, name, &status, AT_SYMLINK_NOFOLLOW) != 0 || S_ISLNK(status.st_mode))
            continue;
        if (!S_ISDIR(status.st_mode)) {
            ::unlinkat(folder, name, 0);
            continue;
        }
        const int child = ::openat(folder, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (child < 0)
            continue;
        DeleteBelow(child);
        ::unlinkat(folder, name, AT_REMOVEDIR);  // fails, silently, while anything is left inside
    }
    ::closedir(listing);
}

}  // namespace

void DeleteFolderTree(const QString &path) {
    // Without its trailing "/": "link/" would name the folder the link points to.
    QString folder = NormalizePathDelimiters(path);
    while (folder.size() > 1 && folder.endsWith(QLatin1Char('/')))
        folder.chop(1);
    if (folder.isEmpty() || QDir::cleanPath(folder) == QLatin1String("/") || HasParentComponent(folder))
        return;
    const QByteArray name = QFile::encodeName(folder);
    const int root = ::open(name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (root < 0)
        return;  // missing, not a folder, or a link
    DeleteBelow(root);
    ::rmdir(name.constData());
}
