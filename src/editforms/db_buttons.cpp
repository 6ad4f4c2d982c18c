/*
 * Each data-state button routes its Click through FramedClick, which asks PlaybackFor for the
 * wizard playback form enclosing the button. Outside playback the base click runs unchanged.
 * During playback the panel's data area and the button are coloured before the click. Afterwards,
 * even when the click throws, the data area is recoloured, and for the three kinds that pass true
 * the button is recoloured and the focus moves to the panel's continue button. SetInvertDSState
 * keeps each button's flag and its data link in step.
 */
#include "editforms/db_buttons.h"

#include "controls/forms/control_helpers.h"
#include "controls/themes/image_source.h"

#include <QKeyEvent>
#include <QPainter>
#include <QPointer>
#include <QScrollBar>

IQuorWizardPlayback *PlaybackFor(const QWidget *button) {
    // Walks up from the button's parent. The first ancestor that implements the playback interface
    // decides: it is returned only while its panel is shown, and no higher ancestor is tried. A
    // null button gives null.
    for (const QWidget *widget = button ? button->parentWidget() : nullptr; widget; widget = widget->parentWidget()) {
        if (auto *form = dynamic_cast<IQuorWizardPlayback *>(const_cast<QWidget *>(widget)))
            return form->PlaybackShown() ? form : nullptr;
    }
    return nullptr;
}

namespace {

// Runs the button's normal click, framed by the playback colours when a wizard plays. The
// plain button only recolours the data area afterwards.
template <typename TButton>
void FramedClick(TButton *button, bool colourButton, const std::function<void()> &click) {
    IQuorWizardPlayback *playback = PlaybackFor(button);
    if (!playback) {
        click();
        return;
    }
    // Guarded pointers, because the click may destroy the panel, its widgets or the button itself.
    // The after step touches only those still alive.
    QPointer<QWidget> data(playback->PlaybackData());
    QPointer<QWidget> next(playback->PlaybackNext());
    QPointer<TButton> self(button);
    if (data)
        SetControlColor(data, PlaybackClickColor);
    button->SetColor(PlaybackClickColor);
    // Runs on both the normal and the exception path; on the exception path it runs before the
    // rethrow.
    auto after = [&] {
        if (data)
            SetControlColor(data, PlaybackDoneColor);
        // With colourButton false (TQuorDBButton), only the data area is recoloured and the focus
        // stays where the click left it.
        if (!colourButton)
            return;
        if (self)
            self->SetColor(PlaybackDoneColor);
        if (next)
            next->setFocus();
    };
    try {
        click();
    } catch (...) {
        after();
        throw;
    }
    after();
}

}  // namespace

// ----------------------------------------------------------------- the four buttons

TQuorDBNiceButton::TQuorDBNiceButton(QWidget *parent)
    : TQuorNiceButton(parent), FDataLink(new TQuorDBButtonStateDataLink(this)) {}
TQuorDBNiceButton::~TQuorDBNiceButton() = default;
void TQuorDBNiceButton::SetInvertDSState(bool value) {
    FInvertDSState = value;
    // The data link is inverted too, so the button's enabled state follows the flag.
    FDataLink->SetInverted(value);
}
void TQuorDBNiceButton::Click() {
    FramedClick(this, true, [this] { TQuorNiceButton::Click(); });
}

TQuorDBTouchButton::TQuorDBTouchButton(QWidget *parent)
    : TQuorTouchButton(parent), FDataLink(new TQuorDBButtonStateDataLink(this)) {
    Prefix = QStringLiteral("QRX_DBButt");
    IsColorButton = true;
}
TQuorDBTouchButton::~TQuorDBTouchButton() = default;
void TQuorDBTouchButton::SetInvertDSState(bool value) {
    FInvertDSState = value;
    FDataLink->SetInverted(value);
}
void TQuorDBTouchButton::Click() {
    FramedClick(this, true, [this] { TQuorTouchButton::Click(); });
}

TQuorDBGlassButton::TQuorDBGlassButton(QWidget *parent)
    : TQuorGlassButton(parent), FDataLink(new TQuorDBButtonStateDataLink(this)) {
    IsColorButton = true;
}
TQuorDBGlassButton::~TQuorDBGlassButton() = default;
void TQuorDBGlassButton::SetInvertDSState(bool value) {
    FInvertDSState = value;
    FDataLink->SetInverted(value);
}
void TQuorDBGlassButton::Click() {
    FramedClick(this, true, [this] { TQuorGlassButton::Click(); });
}

TQuorDBButton::TQuorDBButton(QWidget *parent) : TQuorButton(parent), FDataLink(new TQuorDBButtonStateDataLink(this)) {}
TQuorDBButton::~TQuorDBButton() = default;
void TQuorDBButton::SetInvertDSState(bool value) {
    FInvertDSState = value;
    FDataLink->SetInverted(value);
}
void TQuorDBButton::Click() {
    // The plain button passes false, so playback recolours only the data area after its click.
    FramedClick(this, false, [this] { TQuorButton::Click(); });
}

// ----------------------------------------------------------------- TQuorScrollBox

TQuorScrollBox::TQuorScrollBox(QWidget *parent) : QScrollArea(parent) { setFocusPolicy(Qt::StrongFocus); }

bool TQuorScrollBox::event(QEvent *event) {
    // The arrows belong to the box, not to the focus chain of the form.
    if (event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress) {
        // Arrow keys are also accepted as ShortcutOverride, without moving, so that no shortcut
        // takes them and they arrive as KeyPress. Each KeyPress moves the matching bar by one
        // single step.
        auto *key = static_cast<QKeyEvent *>(event);
        QScrollBar *bar = nullptr;
        int step = 0;
        switch (key->key()) {
        case Qt::Key_Up: bar = verticalScrollBar(); step = -1; break;
        case Qt::Key_Down: bar = verticalScrollBar(); step = 1; break;
        case Qt::Key_Left: bar = horizontalScrollBar(); step = -1; break;
        case Qt::Key_Right: bar = horizontalScrollBar(); step = 1; break;
        default: break;
        }
        if (bar) {
            if (event->type() == QEvent::KeyPress)
                bar->setValue(bar->value() + step * bar->singleStep());
            event->accept();
            return true;
        }
    }
    return QScrollArea::event(event);
}

// ----------------------------------------------------------------- TQuorPaperPanel

TQuorPaperPanel::TQuorPaperPanel(QWidget *parent) : TQuorMovePanel(parent) {
    resize(32, 300);
    if (TQuorImageSource *source = ImageSource(); source && source->FacesImg()) {
        if (const QImage *paper = source->FacesImg()->FacesGetImage(faceHartie))
            FHartie = *paper;
        if (const QImage *middle = source->FacesImg()->FacesGetImage(faceMijloc))
            FMijloc = *middle;
    }
}

void TQuorPaperPanel::Paint(QPainter &painter) {
    // A null paper image or one with no height falls back to the base panel's painting.
    const int tile = PictureSize(FHartie).height();
    if (FHartie.isNull() || tile <= 0) {
        TQuorMovePanel::Paint(painter);
        return;
    }
    // The paper is centred across the width, for example left 6 on a 32-wide panel with 20-wide
    // paper. Rows of the middle picture and paper repeat down the panel by the paper's height
    // until the panel is covered.
    const int left = (width() - PictureSize(FHartie).width()) / 2;
    for (int y = 0; y < height(); y += tile) {
        if (!FMijloc.isNull())
            painter.drawImage(QPoint(0, y), FMijloc);
        painter.drawImage(QPoint(left, y), FHartie);
    }
}
