#pragma once
// The search dialogs draw their title on the form's own colour: a light form gets a dark
// caption, a dark one keeps the white caption the forms give their bars.

#include "controls/forms/title_bar.h"
#include "core/colors.h"

#include <QColor>

inline void MakeCaptionReadable(TQuorTitleBar *bar, TColor formColor) {
    if (bar)
        bar->SetTitleColor(ToQColor(formColor).lightness() > 140 ? clBlack : clWhite);
}
