#pragma once
// The input boxes' rules that need no window: key filters, the checked integer, the Base64
// transport of a text, where the text form opens, the run-time message form's sizes, the
// bounds of the transient picture window and the open dialog's filter.

#include "controls/themes/image_source.h"

#include <QChar>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

// Margin around a message and the narrowest message panel.
inline constexpr int MsgMargin = 20;
inline constexpr int MinMessageWidth = 250;
// The run-time message form is never narrower.
inline constexpr int MinMessageFormWidth = 600;

// --- Key filters: the character that passes (maybe changed), or a null QChar when dropped.

// The integer box: "," and "." become the decimal separator; backspace, digits and the
// separator pass.
QChar IntegerBoxKeyFilter(QChar key, QChar decimalSeparator);
// The text form: everything passes unless numeric; then "." becomes the decimal separator, "-"
// passes only with storno, and digits, backspace and the separator pass.
QChar TextFormKeyFilter(QChar key, bool numeric, bool storno, QChar decimalSeparator);

// The integer box's entry: true with `value` set when it converts and lies in [min, max].
bool ParseBoundedInt64(const QString &text, qint64 min, qint64 max, qint64 &value);

// Base64 (MIME) of the text's UTF-8 bytes, and back.
QString EncodeBase64Text(const QString &text);
QString DecodeBase64Text(const QString &base64);

// Top-left of the text form of `form` size: under the anchor (its screen rectangle), above it
// when it would pass the screen's bottom (back under it when above goes off the top), centred
// on it and kept inside the screen's width.
QPoint TextFormPosition(const QRect &anchor, const QSize &form, const QRect &screen);

// The run-time message form around a content of `content` size with `buttons` buttons.
struct TMessageFormSizes {
    QSize BtnPanel;
    QSize MsgPanelClient;
    QSize FormClient;     // without the title bar, at least MinMessageFormWidth wide
    int BtnPanelTop = 0;  // from the top of the area under the title bar
    int BtnPanelLeft = 0;
    int ContentTop = 0;   // inside the message panel
    int ContentLeft = 0;
};
// Button slots: `buttons` x 120 between two margins.
TMessageFormSizes MessageFormSizes(const QSize &content, int buttons);
// Where button `index` goes on the button panel.
QPoint MessageFormButtonPos(int index);

// The transient picture window: at `point`, at least 140 wide and 30 high (70 for the stop
// mark).
QRect TimeMessageBounds(const QPoint &point, int width, int height, TQuorFacesKindType face);

// "Text|*.txt;*.csv|All|*.*" as Qt's filters "Text (*.txt *.csv);;All (*.*)"; a description
// that already ends in a parenthesised list loses it first.
QString OpenDialogNameFilters(const QString &filter);
