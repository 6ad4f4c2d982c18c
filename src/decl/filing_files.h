#pragma once
// The files the program itself writes in a filing's period folder beside the status and table
// files. The writers take their names from here, and so does the list of the folder's own
// files, which no answer archive may bring (PeriodFolderOwnFiles).

#include <QString>
#include <QStringList>

// "<file>.XML": the filing's XML; a SAF-T filing in segments also writes "<file>_1.XML" to
// "<file>_<SegmentFilesMax>.XML".
inline const QString FilingXmlSuffix = QStringLiteral(".XML");
inline constexpr int SegmentFilesMax = 3;
// "<file>_stergere.xml": the e-Transport deletion notice, sent from a file of its own.
inline const QString DeletionNoticeSuffix = QStringLiteral("_stergere.xml");
// "<file>.xml.err.txt": the validator's verdict ("ok..." shows "Validare ok!"), or why there is none.
inline const QString VerdictSuffix = QStringLiteral(".xml.err.txt");
// "<file>.xml.log": the Java validator's log.
inline const QString ValidatorLogSuffix = QStringLiteral(".xml.log");
// "<file>.PDF": the invoice rendered by the service; the Java validator writes "<file>.pdf".
inline const QString PdfSuffix = QStringLiteral(".PDF");
inline const QString ValidatorPdfSuffix = QStringLiteral(".pdf");
// The structure errors of the run ("Structura OK" when none), read by the suite after an
// unattended run.
inline const QString StructErrFileName = QStringLiteral("StructErr.txt");
// "Raspuns.xml" or "Raspuns.html": the authority's last answer as the window shows it.
inline const QString AnswerFileName = QStringLiteral("Raspuns.");
// The mark of a rescue copy of the status row that was taken back and could not be removed.
inline const QString RescueTakenBackFileName = QStringLiteral("Err_FDS.preluat");

// The answer file for a text that is XML or not.
QString AnswerFileNameFor(bool xml);

// Names and patterns ("*", "?", matched without regard to case) of every file the program
// writes in the period folder of the filing whose file name is `file`: the status and table
// files with what their saves leave aside, the downloaded archives, and the files above. With
// an empty `file`, those that are named after no filing.
QStringList PeriodFolderOwnFiles(const QString &file);
