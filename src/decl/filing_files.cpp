#include "decl/filing_files.h"

#include "platform/zip/zip_archive.h"

QString AnswerFileNameFor(bool xml) { return AnswerFileName + (xml ? QStringLiteral("xml") : QStringLiteral("html")); }

QStringList PeriodFolderOwnFiles(const QString &file) {
    // "STATUS.FDS" and the table files, a status file moved aside as damaged, save leftovers;
    // the archives a download saves ("<id>.ZIP").
    QStringList own{QStringLiteral("*.FDS"), QStringLiteral("*.FDS.*"), QStringLiteral("*.ZIP"),
                    ZipNameLiteral(StructErrFileName), ZipNameLiteral(AnswerFileNameFor(true)),
                    ZipNameLiteral(AnswerFileNameFor(false)), ZipNameLiteral(RescueTakenBackFileName)};
    if (file.isEmpty())
        return own;
    QStringList named{FilingXmlSuffix, DeletionNoticeSuffix, VerdictSuffix, ValidatorLogSuffix, PdfSuffix,
                      ValidatorPdfSuffix};
    for (int segment = 1; segment <= SegmentFilesMax; ++segment)
        named << u'_' + QString::number(segment) + FilingXmlSuffix;
    for (const QString &suffix : named)
        own << ZipNameLiteral(file + suffix);
    return own;
}
