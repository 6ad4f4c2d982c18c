#pragma once
// The pick-list convention of columns and data-aware controls: an ordered list of lines that
// maps stored values to shown captions. A line is
//   value==caption   the stored value before the first "==", the caption after it (trimmed);
//   !=caption        the caption of an integer value that no line names;
//   caption          a plain line: its position gives the value (integer fields: position + 1,
//                    Boolean fields: line 0 is false, line 1 is true).

#include <QString>
#include <QStringList>

class TField;

// The trimmed text after the first "==", or the line unchanged without one.
QString PickLineCaption(const QString &line);
// The trimmed text before the first "==", or the line unchanged without one.
QString PickLineValue(const QString &line);
// The first line whose trimmed text begins with value + "==" (with case); -1 when none.
int PickListIndexOfValue(const QString &value, const QStringList &list);
// Appends the pieces of text between separators, in order; an empty last piece is dropped.
void SplitText(const QString &text, const QString &separator, QStringList &list);
// The first line whose caption equals the text (both trimmed, with case): the second piece
// of a line that splits at "==" into exactly two, else its first piece. -1 when none.
int PickListCaptionIndex(const QString &text, const QStringList &list);

// The shown text of the field's value and the index of its line: "?!" and 0 without a field,
// one blank and 0 for a null value. Integer-like and text fields look their value up (a
// plain line by position, a value==caption line by value, a "!=" line for any other integer),
// Boolean fields take line 0 or 1 whole; other types show nothing and give 0. Without a list
// the result is the value's position (value - 1).
int FieldToPickText(const TField *field, QString &text, const QStringList *list);
// Stores what the user chose: the stored value of the caption's line (text fields: the
// value part; integer-like fields: the value part, or the line's position + 1), else the
// editor's raw value. Boolean fields take the raw value; other types are left alone.
void PickTextToField(TField *field, const QString &shownText, const QString &editorValue, const QStringList *list);
