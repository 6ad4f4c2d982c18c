#pragma once
// String routines of the original run-time library. Their positions are 1-based, as the
// original's are, and stay inside these helpers: the rest of the code is 0-based.

#include <QFlags>
#include <QString>

// 1-based position of the first `sub` in `s`; 0 when absent or `sub` is empty.
int Pos(const QString &sub, const QString &s);
// As Pos, searching from the 1-based `offset`; 0 when the offset is outside 1..length.
int PosEx(const QString &sub, const QString &s, int offset = 1);
// `count` characters from the 1-based `index`; an index below 1 counts as 1, and a range
// past the end is cut. Never fails.
QString Copy(const QString &s, int index, int count);
// Removes `count` characters from the 1-based `index`; nothing when the index is outside
// 1..length or the count is not positive.
void Delete(QString &s, int index, int count);
// Inserts `sub` before the 1-based `index`, which is brought into 1..length + 1.
void Insert(const QString &sub, QString &s, int index);

enum TReplaceFlag { rfReplaceAll = 0x1, rfIgnoreCase = 0x2 };
Q_DECLARE_FLAGS(TReplaceFlags, TReplaceFlag)
Q_DECLARE_OPERATORS_FOR_FLAGS(TReplaceFlags)
// Replaces the first `oldPattern` (every one with rfReplaceAll) by `newPattern`.
QString StringReplace(const QString &s, const QString &oldPattern, const QString &newPattern,
                      TReplaceFlags flags = {});

// 'text' with every ' doubled: "it's" -> "'it''s'".
QString QuotedStr(const QString &s);
QString UpperCase(const QString &s);      // a-z only
QString AnsiUpperCase(const QString &s);  // every letter
// Remove the characters up to and including the blank (controls and blanks).
QString Trim(const QString &s);
QString TrimLeft(const QString &s);
QString TrimRight(const QString &s);
// Compare with a-z and A-Z taken as equal; CompareText answers <0, 0 or >0.
int CompareText(const QString &a, const QString &b);
bool SameText(const QString &a, const QString &b);
