#pragma once
// Caption drawing shared by the painted controls: the accelerator letter (the one after the
// first "&") is drawn in its own colour instead of being underlined, and "#" breaks a line.

#include "core/colors.h"

#include <QRect>
#include <QString>

class QPainter;

// Draws Text into Rect with a DrawText format (DT_* of core/shared_records.h) in the
// painter's pen colour; the letter after the first "&" goes in AccelColor. A centred or
// right-aligned text is placed once as a whole and then drawn piece by piece from the left; a
// text with line breaks is drawn line by line, each line placed so.
void DrawAccelText(QPainter &Canvas, const QString &Text, const QRect &Rect, unsigned Format, TColor AccelColor);

// The text in Color, with "&" marking nothing.
void DrawColorText(QPainter &Canvas, const QString &Text, const QRect &Rect, unsigned Format, TColor Color);

// Left edge where a measured text of width `measuredWidth` starts inside [left, right) under
// DT_CENTER or DT_RIGHT, the measure grown by 2 pixels; halves round down.
int AccelTextLeft(int left, int right, int measuredWidth, unsigned Format);

// The caption with every "&" removed (what a button keeps as FCaptionNoShortcut).
QString CaptionWithoutShortcut(const QString &Caption);
// "#" as line breaks, unless the caption is exactly "#".
QString CaptionWithLineBreaks(const QString &Caption);
// The recorder's text of a button: every "&" and "#" removed.
QString RecorderCaption(const QString &Caption);
