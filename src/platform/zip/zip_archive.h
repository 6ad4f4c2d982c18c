#pragma once
// Reading ZIP archives that come from outside (the service's answer archives) and
// extracting them safely: every entry must be a plain file name (no folder part, no "..",
// no absolute or "\" path), the total size is capped, and nothing is written unless the
// whole archive passed. Directory entries are skipped; links are never made.

#include <QString>
#include <QStringList>

struct TZipLimits {
    qint64 MaxTotalBytes = 256 * 1024 * 1024;  // all entries together, uncompressed
    int MaxEntries = 1000;
};

struct TZipExtractResult {
    bool Ok = false;
    QStringList Files;  // the full paths written, in the archive's order
    QString ErrorText;  // why nothing was written
};

// Extracts every file of the archive into `folder` (which must exist), each written to a
// temporary name and renamed, replacing a file of the same name.
TZipExtractResult ExtractZipArchive(const QString &zipFile, const QString &folder, const TZipLimits &limits = {});
