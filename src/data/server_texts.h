#pragma once
// Descriptions of codes read from the server's decode function and cached for the run
// (table -> code -> display fields -> text), and the change audit that writes pending field
// modifications to "Pass_MODIF".

#include <QString>

class TDataSet;

// The description of `code` in `table`: the display fields (";"-separated) joined with
// ";" or, with the separator "#", one per line. Never raises: a failed lookup leaves the
// text empty, caches nothing, and is tried again next time. Names that are not plain
// identifiers are refused the same way (they would become part of the server's query).
void GetTextFromServer(const QString &table, const QString &keyField, const QString &displayFields, QString &text,
                       bool upperCase, const QString &separator, qint64 code);
// Forgets the texts of one code of one table (the table name without regard to case).
void ClearServerTextCache(const QString &table, qint64 code);
void FreeServerTextCache();

// Pending modifications: columns by position 0 person, 1 table, 2 field, 3 old value,
// 4 new value, 5 explanation. The host provides it; none at start.
TDataSet *&ModifLog();
QString &CurrentUserName();  // "?" at start
bool &ShowModifSQL();

// Writes the rows of `table` (a "TMP_" prefix dropped) to Pass_MODIF in one transaction,
// every value bound, under `masterCode`; the rows leave the log only after the server took
// them. A failure is shown to the user and the rows stay in the log for the next try, each
// with the code of the record it was written for, whichever record's save tries next. A row
// the server refuses for what it holds (a data or constraint error) is told once, with its
// values, and leaves the log; the others are written all the same.
void NotifyModif(const QString &table, int masterCode);
