#pragma once
// Windows-1250, the Romanian ANSI code page of files written by the Windows programs we
// share files with. The five bytes the code page leaves undefined map to U+0081, U+0083,
// U+0088, U+0090 and U+0098 (as Windows does), so any byte string decodes and encodes back
// to the same bytes.

#include <QByteArray>
#include <QString>

QString DecodeWindows1250(const QByteArray &bytes);
// False when the text holds a character the code page lacks (e.g. U+0219, comma-below s);
// `out` is then left empty. With bestFit the four comma-below letters (ș ț Ș Ț) become the
// code page's cedilla letters (ş ţ Ş Ţ), as Windows writes them.
bool EncodeWindows1250(const QString &text, QByteArray &out, bool bestFit = false);
// A text file that we or a Windows program wrote: UTF-8 when it reads as UTF-8 (a byte-order
// mark dropped), Windows-1250 otherwise.
QString DecodeUtf8OrWindows1250(QByteArray bytes);
