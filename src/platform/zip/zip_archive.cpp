#include "platform/zip/zip_archive.h"

#include "platform/os/paths.h"

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QPair>

#include <zip.h>

#include <memory>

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

}  // namespace

TZipExtractResult ExtractZipArchive(const QString &zipFile, const QString &folder, const TZipLimits &limits) {
    TZipExtractResult result;
    int error = 0;
    std::unique_ptr<zip_t, TZipClose> archive(zip_open(QFile::encodeName(zipFile).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &error));
    if (!archive) {
        zip_error_t zipError;
        zip_error_init_with_code(&zipError, error);
        result.ErrorText = zipFile + QStringLiteral(": ") + QString::fromLocal8Bit(zip_error_strerror(&zipError));
        zip_error_fini(&zipError);
        return result;
    }
    const zip_int64_t count = zip_get_num_entries(archive.get(), 0);
    if (count > limits.MaxEntries) {
        result.ErrorText = QStringLiteral("The archive holds too many entries (%1).").arg(count);
        return result;
    }

    // Read everything first: nothing is written unless every entry passed.
    QList<QPair<QString, QByteArray>> files;
    qint64 total = 0;
    for (zip_int64_t i = 0; i < count; ++i) {
        const char *rawName = zip_get_name(archive.get(), static_cast<zip_uint64_t>(i), ZIP_FL_ENC_GUESS);
        const QString name = rawName ? QString::fromUtf8(rawName) : QString();
        if (name.endsWith(u'/') && !name.chopped(1).contains(u'/') && IsPlainEntryName(name.chopped(1)))
            continue;  // a folder entry: nothing to write
        if (!IsPlainEntryName(name)) {
            result.ErrorText = QStringLiteral("The archive holds an entry that is not a plain file name: \"%1\".").arg(name);
            return result;
        }
        std::unique_ptr<zip_file_t, TZipFileClose> entry(zip_fopen_index(archive.get(), static_cast<zip_uint64_t>(i), 0));
        if (!entry) {
            result.ErrorText = name + QStringLiteral(": ") + ZipError(archive.get());
            return result;
        }
        QByteArray bytes;
        char buffer[65536];
        for (;;) {
            const zip_int64_t read = zip_fread(entry.get(), buffer, sizeof buffer);
            if (read < 0) {
                result.ErrorText = name + QStringLiteral(": ") + QString::fromLocal8Bit(zip_file_strerror(entry.get()));
                return result;
            }
            if (read == 0)
                break;
            total += read;
            if (total > limits.MaxTotalBytes) {
                result.ErrorText = QStringLiteral("The archive is larger than %1 bytes.").arg(limits.MaxTotalBytes);
                return result;
            }
            bytes.append(buffer, static_cast<qsizetype>(read));
        }
        files.append({name, bytes});
    }

    const QString target = IncludeTrailingPathDelimiter(NormalizePathDelimiters(folder));
    try {
        for (const auto &[name, bytes] : files) {
            AtomicWriteFile(target + name, bytes);
            result.Files << target + name;
        }
    } catch (const EFileError &e) {
        result.ErrorText = e.FileName() + QStringLiteral(": ") + e.Message();
        return result;
    }
    result.Ok = true;
    return result;
}
