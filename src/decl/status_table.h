#pragma once
// The filing's one-row status table ("STATUS.FDS" in the period folder): the company's fiscal
// code, the service credentials and the transmission state. The accounting suite writes it;
// its automatic sender may change it while the program runs, so the state is compared as a
// code at load, in memory and on disk before the program overwrites the file at exit.

#include "platform/data/memtable.h"

#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

// State code of the row as loaded; set by LoadStatusTable and never changed afterwards.
extern int LoadedStateCode;
// State code in memory; set by LoadStatusTable, and again by the main window each time it
// reloads the row for a service operation or writes a service result into it.
extern int CurrentStateCode;

inline constexpr int StatusCertifSize = 3200;  // width of SERIE_CERTIF in the current layout

// "XML" 1, "IN PRELUCRARE" 2, "OK" and "NOK" 3, "DOWNLOADED" 4, anything else 0; without
// regard to case.
int StareToIndex(const QString &stare);

// The status file of a period folder: the existing one found without regard to case, else
// the folder followed by "STATUS.FDS".
QString StatusFileName(const QString &folder);

// Clears the table's columns, defines the seventeen status columns, opens it and posts one
// row with CODSTATUSDECL 0.
void DefineStatusTable(TFDMemTable &table);

// The status table of the folder: loaded from its "STATUS.FDS", or new when the file is
// missing or damaged. Only a file that opens and is not a table file is damaged: it is moved
// aside to "STATUS.FDS.bad", "STATUS.FDS.bad2" ... and the reason goes to `problems`. A file
// that is busy, unreadable or whose path is too long is neither moved nor replaced: its
// EFdsError reaches the caller. A value that does not match its column is read as empty and
// told in `problems`. A table whose SERIE_CERTIF is not the current width moves to the
// current layout, each value by its column's name (empty stays empty, no text is cut). Every
// damaged file set aside earlier that is still in the folder is told in `problems`. Sets
// LoadedStateCode and CurrentStateCode from its STARE, and notes the row as loaded for the
// exit (SaveStatusTableAtExit).
std::unique_ptr<TFDMemTable> LoadStatusTable(const QString &folder, QStringList *problems = nullptr);

// Moves a damaged status file aside ("STATUS.FDS.bad", "STATUS.FDS.bad2" ...) and tells
// `reason` in the trace and in `problems`. When another run moved it first, says so instead;
// throws EFileError when the file stays where it is. Answers where the file went (empty when
// another run moved it).
QString MoveDamagedStatusAside(const QString &file, const QString &reason, QStringList *problems);

// The exit rule: whether the status table is written over the file when the filing object
// ends. Only e-Factura with an existing file is guarded: written then only when the file still
// holds the loaded state and this run changed it.
bool StatusWrittenAtExit(bool eFactura, bool fileExists, int diskCode, int loadedCode, int currentCode);

// Reads the folder's status file into the table again; false (the table as it was) when
// there is none and the run has neither read nor written one: the row made at load is then
// the state. Throws EFdsError when it cannot be read, or (Missing) when the file the run read
// or wrote is gone: the table keeps its row. Later writes compare with the row read.
bool ReloadStatusTable(TFDMemTable &table, const QString &folder);

// Writes the table's row into the folder's status file the way every write does: the file is
// read first, and a field the run left as it last read or wrote it keeps the file's value, so
// what the suite's automatic sender wrote meanwhile stays. A file that would not change is not
// written; a damaged one is moved aside first. The table then holds the row as on disk.
// Throws EFdsError (a busy or unreadable file is neither read nor written); the file and the
// table are then as they were.
void SaveStatusTable(TFDMemTable &table, const QString &folder);

// Applies the exit rule to the folder's status file, writing as SaveStatusTable does. A
// damaged file on disk is moved aside first, except for e-Factura, whose rule needs the state
// on disk (an error then). Errors reading or writing pass on to the caller; a file that is
// busy or unreadable is neither read nor written.
void SaveStatusTableAtExit(TFDMemTable &table, const QString &folder, bool eFactura);

// A copy of the table in the folder "Err_FDS" beside the program (made when missing), named
// as the file name part of `name` with the extension ".FDS"; 0600, since the row holds the
// access token. Throws EUnsafePathComponent for a name without a usable file name part.
void SaveErrFDS(TFDMemTable &table, const QString &name);
// Where SaveErrFDS puts the copy for `name`; throws as SaveErrFDS does. The folder is made
// only with `makeFolder`.
QString ErrFDSFileName(const QString &name, bool makeFolder = true);

// The status row an action could not write, kept until it is written: in the window and in
// its copy in "Err_FDS", which outlasts the run. The copy also holds the row as the run last
// read or wrote the file before the action (the base) and the period folder it belongs to
// (relative to the data folder), so that taking it back in a later run writes only what the
// action changed over what the suite wrote meanwhile. A copy written without them (one row)
// takes back only the transmission fields.
struct TStatusRescue {
    TTableData Row;                  // the status table with the action's row
    std::optional<TTableData> Base;  // one row: the fields by name as before the action
    QString Filing;                  // the period folder relative to the data folder; empty in an old copy
};

// The table's row as a rescue of `filing`, against the row last read or written.
TStatusRescue StatusRescueOf(TFDMemTable &table, const QString &filing);
// The copy in "Err_FDS" named after `name` (see SaveErrFDS), 0600. Throws as SaveErrFDS, or
// EFdsError when it cannot be written.
void SaveStatusRescue(const TStatusRescue &rescue, const QString &name);
// A copy written by SaveStatusRescue or SaveErrFDS. Throws EFdsError when it cannot be read.
TStatusRescue LoadStatusRescue(const QString &file);
// Writes the rescued row into the folder's status file as SaveStatusTable writes: only what
// the action changed (the fields that differ from the base; without a base the transmission
// fields) goes over the file's row. The table then holds the row as written; on an error it
// holds the rescued row and later writes still compare with the base.
void SaveRescuedStatus(TFDMemTable &table, const QString &folder, const TStatusRescue &rescue);

// A rescue copy taken back that could not be removed stays in "Err_FDS": the period folder's
// mark (RescueTakenBackFileName) holds its fingerprint, so that no later action or run takes it
// back again over a newer state. The fingerprint is empty for a copy that cannot be read.
QByteArray RescueCopyFingerprint(const QString &copy);
// Writes the mark; throws EFileError.
void MarkRescueTakenBack(const QString &folder, const QByteArray &fingerprint, const QString &copy);
// The fingerprint the folder's mark holds; empty without a mark.
QByteArray RescueTakenBackMark(const QString &folder);
// Drops the mark (best effort).
void ForgetRescueTakenBack(const QString &folder);

// Whether the file lies in the program's folder; with DeleteIt an existing file is deleted
// (the answer is still true).
bool ExeDirFileExists(const QString &name, bool DeleteIt);
