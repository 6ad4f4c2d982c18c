#pragma once
// Building the filing windows out of aligned strips: panels, buttons, labels and edits made one
// after another take their places in the order they are made.

#include "controls/forms/panel.h"
#include "platform/widgets/align_layout.h"

#include <QString>

class QLineEdit;
class QWidget;
class TLabel;
class TQuorGlassButton;

// Aligns `child`, putting it after (top, left) or before (bottom, right) the ones made earlier,
// so the window reads in the order it is built.
void PlaceAligned(QWidget *child, TAlign align);

// A named panel without bevels in its parent's colour; `extent` is its height for top and bottom
// strips, its width for left and right ones.
TPanel *MakeAlignedPanel(QWidget *parent, const char *name, TAlign align, int extent, const QString &caption = {});
TLabel *MakeAlignedLabel(QWidget *parent, const QString &caption, TAlign align, int width);
QLineEdit *MakeAlignedEdit(QWidget *parent, const char *name, TAlign align, int width, bool readOnly);

// The face the filing windows' glass buttons wear, so that they read as buttons and not as
// labels; any other widget is left alone.
void GiveFilingButtonFace(QWidget *button);

// A named button as tall as its parent strip.
template <typename TButton>
TButton *MakeAlignedButton(QWidget *parent, const char *name, const QString &caption, TAlign align, int width,
                           const QString &hint = {}) {
    auto *button = new TButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    button->SetCaption(caption);
    button->resize(width, parent->height());
    button->setToolTip(hint);
    GiveFilingButtonFace(button);
    PlaceAligned(button, align);
    return button;
}

// The pictures of a window's maximise and restore buttons, from the image source.
void SetWindowSizeGlyphs(TQuorGlassButton *maximize, TQuorGlassButton *restore);
