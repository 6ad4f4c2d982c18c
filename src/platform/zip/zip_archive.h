#pragma once
// Reading ZIP archives that come from outside (the service's answer archives) and
// extracting them safely: every entry must be a plain file name (no folder part, no "..",
// no absolute or "\" path), sizes, entry count and compression ratio are capped, and
// nothing is left in the folder unless the whole archive passed. Entries are streamed to
// disk in chunks, never held whole in memory. Directory entries are skipped; links are
// never made.

#include <QString>
#include <QStringList>

// Sized for the authority's answer archives: an invoice or notice of at most a few MB and
// its signature. A deflate stream can expand about a thousand times; real XML rarely more
// than a few dozen.
struct TZipLimits {
    qint64 MaxTotalBytes = 32 * 1024 * 1024;  // all entries together, uncompressed
    qint64 MaxEntryBytes = 16 * 1024 * 1024;  // one entry, uncompressed
    int MaxEntries = 16;
    int MaxRatio = 200;                       // uncompressed to compressed bytes of one entry,
    qint64 RatioFloorBytes = 1024 * 1024;     // checked once the entry is larger than this
};

struct TZipExtractResult {
    bool Ok = false;
    QStringList Files;  // the full paths written, in the archive's order
    QString ErrorText;  // why nothing was written
};

// Extracts every file of the archive into `folder` (which must exist). Each entry goes to
// a temporary file beside its final name; only when every entry passed are they renamed,
// replacing files of the same name, whatever the case of the name on disk (the program finds
// files without regard to case). The replaced files wait aside until every new one is in
// place. An entry whose name matches one of `kept` (wildcards "*" and "?", without regard to
// case) is refused before anything is written: those files are not the archive's to replace.
// On any failure the temporary files are removed, the old files put back, and the folder is
// as it was.
TZipExtractResult ExtractZipArchive(const QString &zipFile, const QString &folder, const QStringList &kept = {},
                                    const TZipLimits &limits = {});

// A file name as a pattern of `kept` that matches that name alone.
QString ZipNameLiteral(const QString &name);
