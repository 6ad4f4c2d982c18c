#include "platform/zip/zip_archive.h"

#include "platform/os/paths.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>

#include <zip.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <unistd.h>
#include <vector>

namespace {

struct TZipClose {
    void operator()(zip_t *archive) const { zip_discard(archive); }
};
struct TZipFileClose {
    void operator()(zip_file_t *file) const { zip_fclose(file); }
};

// The name is one plain file name that stays inside the target folder.
bool IsPlainEntryName(const QString &name) {
    return IsSafePathComponent(name) && !name.contains(u':') && name.trimmed() == name;
}

QString ZipError(zip_t *archive) { return QString::fromLocal8Bit(zip_strerror(archive)); }

// One file entry: its name and what the archive declares of it (the declaration may lie;
// the bytes actually read are counted again).
struct TEntry {
    zip_uint64_t index = 0;
    QString name;
    qint64 size = 0;
    qint64 compressedSize = 0;
};

// The extraction of one archive: checks first, then each entry streamed to its temporary
// file, then all renamed, the old files kept aside until the last is in. The temporary
// files of an extraction that stops are removed when it goes out of scope.
class TExtraction {
public:
    TExtraction(const QString &zipFile, const QString &folder, const QStringList &kept, const TZipLimits &limits)
        : zipFile_(zipFile), target_(IncludeTrailingPathDelimiter(NormalizePathDelimiters(folder))), limits_(limits) {
        for (const QString &pattern : kept)
            kept_.emplace_back(QRegularExpression::wildcardToRegularExpression(pattern),
                               QRegularExpression::CaseInsensitiveOption);
    }
    ~TExtraction() {
        for (const TStaged &staged : staged_)
            if (!staged.temp.isEmpty())
                QFile::remove(staged.temp);
    }

    TZipExtractResult Run() {
        TZipExtractResult result;
        if (Open() && ListEntries() && WriteEntries() && Commit(result.Files))
            result.Ok = true;
        result.ErrorText = error_;
        return result;
    }

private:
    bool Fail(const QString &why) {
        error_ = QStringLiteral("Nu pot dezarhiva %1: %2").arg(zipFile_, why);
        return false;
    }

    bool Open() {
        int code = 0;
        archive_.reset(zip_open(QFile::encodeName(zipFile_).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &code));
        if (archive_)
            return true;
        zip_error_t zipError;
        zip_error_init_with_code(&zipError, code);
        const QString why = QString::fromLocal8Bit(zip_error_strerror(&zipError));
        zip_error_fini(&zipError);
        return Fail(why);
    }

    // Names, count and declared sizes, before a byte is written.
    bool ListEntries() {
        const zip_int64_t count = zip_get_num_entries(archive_.get(), 0);
        if (count > limits_.MaxEntries)
            return Fail(QStringLiteral("arhiva are %1 fisiere, mai mult de %2.").arg(count).arg(limits_.MaxEntries));
        QSet<QString> seen;
        qint64 total = 0;
        for (zip_int64_t i = 0; i < count; ++i) {
            zip_stat_t stat;
            zip_stat_init(&stat);
            if (zip_stat_index(archive_.get(), static_cast<zip_uint64_t>(i), ZIP_FL_ENC_GUESS, &stat) != 0)
                return Fail(ZipError(archive_.get()));
            const QString name = (stat.valid & ZIP_STAT_NAME) && stat.name ? QString::fromUtf8(stat.name) : QString();
            if (name.endsWith(u'/') && IsPlainEntryName(name.chopped(1)))
                continue;  // a folder entry: nothing to write
            if (!IsPlainEntryName(name))
                return Fail(QStringLiteral("arhiva contine \"%1\", care nu este un simplu nume de fisier.").arg(name));
            // The program finds files without regard to case: two such names would be one file.
            if (seen.contains(name.toLower()))
                return Fail(QStringLiteral("arhiva contine de doua ori fisierul \"%1\".").arg(name));
            seen.insert(name.toLower());
            for (const QRegularExpression &kept : kept_)
                if (kept.match(name).hasMatch())
                    return Fail(QStringLiteral("arhiva contine \"%1\", care ar inlocui un fisier al declaratiei.").arg(name));
            TEntry entry;
            entry.index = static_cast<zip_uint64_t>(i);
            entry.name = name;
            entry.size = (stat.valid & ZIP_STAT_SIZE) ? static_cast<qint64>(stat.size) : 0;
            entry.compressedSize = (stat.valid & ZIP_STAT_COMP_SIZE) ? static_cast<qint64>(stat.comp_size) : 0;
            total += entry.size;
            if (!WithinLimits(entry, entry.size, total))
                return false;
            entries_.push_back(entry);
        }
        return true;
    }

    bool WithinLimits(const TEntry &entry, qint64 entryBytes, qint64 totalBytes) {
        if (entryBytes > limits_.MaxEntryBytes)
            return Fail(QStringLiteral("fisierul \"%1\" din arhiva are mai mult de %2 octeti.")
                            .arg(entry.name)
                            .arg(limits_.MaxEntryBytes));
        if (entryBytes > limits_.RatioFloorBytes && entryBytes / qMax<qint64>(entry.compressedSize, 1) > limits_.MaxRatio)
            return Fail(QStringLiteral("fisierul \"%1\" din arhiva se extinde de peste %2 ori la dezarhivare.")
                            .arg(entry.name)
                            .arg(limits_.MaxRatio));
        if (totalBytes > limits_.MaxTotalBytes)
            return Fail(QStringLiteral("fisierele din arhiva au impreuna mai mult de %1 octeti.").arg(limits_.MaxTotalBytes));
        return true;
    }

    bool WriteEntries() {
        qint64 total = 0;
        for (const TEntry &entry : entries_) {
            std::unique_ptr<zip_file_t, TZipFileClose> in(zip_fopen_index(archive_.get(), entry.index, 0));
            if (!in)
                return Fail(entry.name + QStringLiteral(": ") + ZipError(archive_.get()));
            TStaged &staged = staged_.emplace_back();
            // An older file of the name in another case is the one replaced, not kept beside.
            const QString existing = FindFileNoCase(target_, entry.name);
            staged.target = existing.isEmpty() ? target_ + entry.name : existing;
            QFile out;
            try {
                const TTempFile temp = CreateTempBeside(staged.target, 0666);
                staged.temp = QFile::decodeName(temp.name);
                if (!out.open(temp.fd, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle)) {
                    ::close(temp.fd);
                    return Fail(entry.name + QStringLiteral(": ") + out.errorString());
                }
            } catch (const EFileError &error) {
                return Fail(entry.name + QStringLiteral(": ") + error.Message());
            }
            qint64 written = 0;
            char buffer[65536];
            for (;;) {
                const zip_int64_t read = zip_fread(in.get(), buffer, sizeof buffer);
                if (read < 0)
                    return Fail(entry.name + QStringLiteral(": ") + QString::fromLocal8Bit(zip_file_strerror(in.get())));
                if (read == 0)
                    break;
                written += read;
                total += read;
                if (!WithinLimits(entry, written, total))
                    return false;
                if (out.write(buffer, read) != read)
                    return Fail(entry.name + QStringLiteral(": ") + out.errorString());
            }
            if (!out.flush() || ::fsync(out.handle()) != 0)
                return Fail(entry.name + QStringLiteral(": ") + ErrnoText());
            // A file replaced keeps its permissions, as any file the program rewrites.
            const QFileInfo old(staged.target);
            if (old.isFile() && !old.isSymLink())
                out.setPermissions(old.permissions());
        }
        return true;
    }

    // Every old file is put aside before its new one goes in, and stays there until all the
    // new ones are in; a failure on the way puts the old ones back: the folder never holds a
    // mix of old and new files.
    bool Commit(QStringList &files) {
        for (TStaged &staged : staged_) {
            const QByteArray target = QFile::encodeName(staged.target);
            const QFileInfo old(staged.target);
            if (old.isFile() || old.isSymLink()) {
                try {
                    const TTempFile aside = CreateTempBeside(staged.target, 0600);
                    ::close(aside.fd);
                    staged.aside = QFile::decodeName(aside.name);
                } catch (const EFileError &error) {
                    return Undo(Fail(staged.target + QStringLiteral(": ") + error.Message()));
                }
                if (::rename(target.constData(), QFile::encodeName(staged.aside).constData()) != 0) {
                    const QString why = ErrnoText();
                    QFile::remove(staged.aside);
                    staged.aside.clear();
                    return Undo(Fail(staged.target + QStringLiteral(": ") + why));
                }
            }
            if (::rename(QFile::encodeName(staged.temp).constData(), target.constData()) != 0)
                return Undo(Fail(staged.target + QStringLiteral(": ") + ErrnoText()));
            staged.temp.clear();
            staged.placed = true;
        }
        SyncFolder(target_);
        for (TStaged &staged : staged_) {
            if (!staged.aside.isEmpty())
                QFile::remove(staged.aside);
            staged.aside.clear();
            files << staged.target;
        }
        return true;
    }

    // Back to the folder as it was: each old file over its new one, a new file without an old
    // one removed. An old file that cannot go back is named in the error, not lost.
    bool Undo(bool result) {
        for (auto it = staged_.rbegin(); it != staged_.rend(); ++it) {
            const QByteArray target = QFile::encodeName(it->target);
            if (!it->aside.isEmpty()) {
                if (::rename(QFile::encodeName(it->aside).constData(), target.constData()) == 0)
                    it->aside.clear();
                else
                    error_ += QStringLiteral(" Fisierul vechi %1 a ramas in %2.").arg(it->target, it->aside);
            } else if (it->placed) {
                ::unlink(target.constData());
            }
            it->placed = false;
        }
        SyncFolder(target_);
        return result;
    }

    static QString ErrnoText() { return QString::fromLocal8Bit(std::strerror(errno)); }

    // One entry on its way: written to `temp`, then renamed to `target`; an old file of that
    // name waits under `aside` until every entry is in.
    struct TStaged {
        QString target;
        QString temp;
        QString aside;
        bool placed = false;
    };

    QString zipFile_;
    QString target_;
    TZipLimits limits_;
    std::vector<QRegularExpression> kept_;
    std::unique_ptr<zip_t, TZipClose> archive_;
    std::vector<TEntry> entries_;
    std::vector<TStaged> staged_;  // temporary files not renamed are removed at the end
    QString error_;
};

}  // namespace

TZipExtractResult ExtractZipArchive(const QString &zipFile, const QString &folder, const QStringList &kept,
                                    const TZipLimits &limits) {
    return TExtraction(zipFile, folder, kept, limits).Run();
}

QString ZipNameLiteral(const QString &name) {
    QString pattern;
    for (const QChar c : name) {
        if (c == u'*' || c == u'?' || c == u'[')
            pattern += u'[' + QString(c) + u']';
        else
            pattern += c;
    }
    return pattern;
}
