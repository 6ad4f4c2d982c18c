/*
 * Case-insensitive helpers for a grid's incremental search text.
 */
#include "grids/grid_search.h"

int SearchTextPos(const QString &search, const QString &text) {
    // indexOf gives -1 when absent, so adding 1 yields 0.
    return static_cast<int>(text.toUpper().indexOf(search.toUpper())) + 1;
}

bool ExtendSearchByWord(const QString &value, QString &search) {
    if (!value.startsWith(search, Qt::CaseInsensitive))
        return false;
    // Looks for the next blank after the search text's length; for value "ALFA BETA" and search
    // "al", it gives "ALFA ".
    const qsizetype blank = value.indexOf(u' ', search.length());
    const QString extended = blank < 0 ? value : value.left(blank + 1);
    if (extended == search)
        return false;
    search = extended;
    return true;
}

QString DropLastSearchWord(const QString &search) {
    QString text = search;
    if (text.endsWith(u' '))
        text.chop(1);
    const qsizetype blank = text.lastIndexOf(u' ');
    return blank < 0 ? QString() : text.left(blank + 1);
}
