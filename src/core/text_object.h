#pragma once
// One named user-visible text. Its component name (objectName) is the text's key; the text
// module that made it owns it. Code reads Text() each time it needs the text, so a translated
// module is seen at once.
//
// Line access works on the text split at CR LF, LF or CR (a final line break adds no empty
// line). A cell is the part of a line between an odd apostrophe and the next one:
// cell Y lies between the (2Y+1)-th and (2Y+2)-th apostrophe of the line.

#include <QObject>
#include <QString>
#include <QStringList>
#include <stdexcept>

// The text with its "%s" placeholders filled by Values, in order, the way the texts' markup
// means them; a placeholder without a value stays as it is, a value without one is dropped.
QString FormatPlaceholders(const QString &Text, const QStringList &Values);
// A path as the messages show it: every backslash doubled.
QString DoubledBackslashes(QString Path);

// A line index outside the text's lines; worded like the platform's list-index error.
class ETextIndexError : public std::runtime_error {
public:
    explicit ETextIndexError(int index);
    int Index() const { return index_; }

private:
    int index_;
};

class TmlText : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString Text READ Text WRITE SetText)

public:
    TmlText(const QString &name, QObject *owner);

    const QString &Text() const { return FText; }
    // Stores Value; a final CR LF is dropped when Value is longer than one character, so a
    // stored text never ends with a line break.
    void SetText(const QString &Value);

    // Line Index (from 0). Throws ETextIndexError outside the lines.
    QString Linie(int Index) const;
    // Replaces line Index and stores every line followed by CR LF, the last one included
    // (bypasses SetText on purpose). Throws ETextIndexError outside the lines.
    void SetLinie(int Index, const QString &Value);

    // Cell Y of line X; empty when the line has fewer than 2Y+2 apostrophes.
    QString Celula(int X, int Y) const;
    // Replaces cell Y of line X between the same apostrophes. A line without that cell is
    // left as it is.
    void SetCelula(int X, int Y, const QString &Value);

    // Lines of the text trimmed of blanks and control characters at both ends.
    int RowCount() const;
    // Apostrophes before the first CR or LF, halved and rounded down.
    int ColCount() const;

private:
    QString FText;
};
