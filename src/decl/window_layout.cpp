#include "decl/window_layout.h"

#include "controls/buttons/touch_buttons.h"
#include "controls/edits/label.h"
#include "controls/themes/image_source.h"

#include <QLineEdit>

void PlaceAligned(QWidget *child, TAlign align) {
    static int sequence = 0;
    ++sequence;
    constexpr int Far = 1000000;
    switch (align) {
    case alTop:
        child->move(child->x(), 1000 + sequence);
        break;
    case alBottom:
        child->move(child->x(), Far + sequence);
        break;
    case alLeft:
        child->move(1000 + sequence, child->y());
        break;
    case alRight:
        child->move(Far + sequence, child->y());
        break;
    default:
        break;
    }
    SetAlign(child, align);
}

TPanel *MakeAlignedPanel(QWidget *parent, const char *name, TAlign align, int extent, const QString &caption) {
    auto *panel = new TPanel(parent);
    panel->setObjectName(QString::fromLatin1(name));
    panel->SetCaption(caption);
    panel->SetBevelOuter(bvNone);
    panel->SetParentColor(true);
    if (align == alTop || align == alBottom)
        panel->resize(parent->width(), extent);
    else if (align == alLeft || align == alRight)
        panel->resize(extent, parent->height());
    PlaceAligned(panel, align);
    return panel;
}

TLabel *MakeAlignedLabel(QWidget *parent, const QString &caption, TAlign align, int width) {
    auto *label = new TLabel(parent);
    // The strip's height and colour are the label's: its text sits in the middle of the strip.
    label->SetAutoSize(false);
    label->SetTransparent(true);
    label->SetLayout(tlCenter);
    label->SetCaption(caption);
    label->resize(width, parent->height());
    PlaceAligned(label, align);
    return label;
}

QLineEdit *MakeAlignedEdit(QWidget *parent, const char *name, TAlign align, int width, bool readOnly) {
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setReadOnly(readOnly);
    edit->resize(width, 22);
    PlaceAligned(edit, align);
    return edit;
}

void GiveFilingButtonFace(QWidget *button) {
    // BtnFace1: the plain glass, lit and pressed columns of its own, over any window colour.
    if (auto *glass = qobject_cast<TQuorGlassButton *>(button))
        glass->SetTipBulina(1);
}

void SetWindowSizeGlyphs(TQuorGlassButton *maximize, TQuorGlassButton *restore) {
    TQuorImageSource *source = ImageSource();
    if (!source)
        return;
    const std::pair<TQuorGlassButton *, QString> buttons[] = {{maximize, QStringLiteral("Maximizare")},
                                                             {restore, QStringLiteral("Restaurare")}};
    for (const auto &[button, name] : buttons) {
        if (const QImage *picture = source->GrafSource()->Pictures().Picture(name))
            button->SetGlyph_Pict(*picture);
    }
}
