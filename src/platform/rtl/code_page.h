#pragma once
// Text in Windows-1250 (Central European), the code page of files shared with Windows users.
// Converted with the C library's iconv: Qt's own converters do not know this code page.

#include <QByteArray>
#include <QString>

// Every byte has a character (the five unassigned bytes become U+FFFD).
QString DecodeCp1250(const QByteArray &bytes);
// A character the code page lacks becomes "?".
QByteArray EncodeCp1250(const QString &text);
