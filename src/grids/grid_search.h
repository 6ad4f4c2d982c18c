#pragma once
// The text rules of a grid's incremental search, apart from the grid: where the search text
// stands in a cell's text, and how Ctrl+Right and Ctrl+Left grow and shrink it by whole words.

#include <QString>

// 1-based position of `search` in `text`, both upper-cased; 1 means the text starts with it,
// 0 that it does not occur.
int SearchTextPos(const QString &search, const QString &text);

// Ctrl+Right: when `value` starts with `search` (without regard to case), `search` becomes
// the value's own characters up to the next blank, with that blank when there is one; true
// when it changed. Otherwise it stays and the answer is false.
bool ExtendSearchByWord(const QString &value, QString &search);

// Ctrl+Left: `search` without a trailing blank and then without its last word; the blank
// before that word stays ("ALFA BETA" gives "ALFA ", "ALFA" gives "").
QString DropLastSearchWord(const QString &search);
