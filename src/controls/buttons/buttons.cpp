/*
 * Implements a button that takes its modal result and caption from its kind's row unless these
 * were set explicitly, and holds a button-bar slot for its kind through EnterBar and LeaveBar. It
 * lights while hovered or focused, and litNiceButton keeps at most one lit button in the process.
 * Hit tests, mouse handling and painting share GlyphWidth and GlyphHeight, which DrawItem measures
 * from the glyph it last painted, so the clickable area follows the last paint. Any change that
 * alters the face sets FaceStatus to 0. Click disables the parent form while its handler runs and
 * guards against the handler freeing the button or the form.
 */
#include "controls/buttons/buttons.h"

#include "controls/buttons/buttons_caption.h"
#include "controls/buttons/buttons_geometry.h"
#include "controls/buttons/buttons_painting.h"
#include "controls/buttons/toolbars.h"
#include "controls/themes/image_source.h"
#include "core/colors.h"
#include "core/shared_records.h"
#include "core/trace.h"
#include "platform/widgets/form.h"
#include "platform/widgets/program_switches.h"
#include "platform/widgets/timer.h"

#include <QApplication>
#include <QEnterEvent>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>

namespace {

// A QPointer, so it reads null once the lit button is destroyed.
QPointer<TQuorNiceButton> litNiceButton;

// Interval, in milliseconds, of the timer that ends a forced-down state.
constexpr int ForcedDownMs = 20;

}  // namespace

TQuorNiceButton *LitNiceButton() { return litNiceButton.data(); }

// For prefix "P", component "Btn1" and text "OK" the line is "PBtn1', 'Click', 'OK');"; the text
// is inserted exactly as given.
QString RecorderClickLine(const QString &formPrefix, const QString &componentName, const QString &text) {
    return formPrefix + componentName + QStringLiteral("', 'Click', '") + text + QStringLiteral("');");
}

TQuorNiceButton::TQuorNiceButton(QWidget *parent) : TButtonControl(parent) { Init(); }

TQuorNiceButton::TQuorNiceButton(QWidget *parent, TQuorButtonKind kind) : TButtonControl(parent) {
    // The kind is set before Init so that Init reads this kind's caption and enters the bar slot
    // for this kind.
    FKind = kind;
    Init();
    ForcedColor = 0;
}

void TQuorNiceButton::Init() {
    resize(120, 30);
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus);
    QFont f = font();
    f.setPixelSize(11);
    f.setBold(true);
    setFont(f);
    // Uses SetKindCaption and not SetCaption, so CpAssigned stays false and a later SetKind may
    // still replace the caption.
    SetKindCaption(BtnInfo(FKind).Caption);
    EnterBar();
    // Takes the back colour from the parent, if there already is one.
    ParentChanged();
}

TQuorNiceButton::~TQuorNiceButton() {
    if (litNiceButton == this)
        litNiceButton.clear();
    // Leaves under the current kind, matching the EnterBar done for it.
    LeaveBar();
}

void TQuorNiceButton::SetKindCaption(const QString &caption) {
    setText(caption);
    FCaptionNoShortcut = CaptionWithoutShortcut(caption);
    update();
}

void TQuorNiceButton::SetCaption(const QString &caption) {
    // Marks the caption as set explicitly, so SetKind keeps it from now on.
    CpAssigned = true;
    SetKindCaption(caption);
}

void TQuorNiceButton::SetModalResult(TModalResult result) {
    // Likewise, a modal result set explicitly survives later SetKind calls.
    MRAssigned = true;
    TButtonControl::SetModalResult(result);
}

void TQuorNiceButton::SetKind(TQuorButtonKind kind) {
    if (kind == FKind)
        return;
    const TQuorBtnInfo row = BtnInfo(kind);  // a kind without a row reads the plain row
    if (!MRAssigned)
        TButtonControl::SetModalResult(row.ModalResult);
    if (!CpAssigned)
        SetKindCaption(row.Caption);
    // The slot is left while FKind still holds the old kind and entered after it changes, because
    // both calls are keyed by FKind.
    LeaveBar();
    FKind = kind;
    EnterBar();
    FaceStatus = 0;
    update();
}

void TQuorNiceButton::SetKindOrdinal(int kind) {
    // Out-of-range ordinals are ignored without any notice.
    if (kind >= 0 && kind < ButtonKindCount)
        SetKind(static_cast<TQuorButtonKind>(kind));
}

void TQuorNiceButton::EnterBar() { barSlot_.Enter(this, FKind); }

void TQuorNiceButton::LeaveBar() { barSlot_.Leave(this, FKind); }

void TQuorNiceButton::SetColor(TColor color) {
    if (color == color_)
        return;
    color_ = color;
    // -1 makes DrawItem derive the disabled text colour again from the new colour.
    FDisableColor = -1;
    FaceStatus = 0;
    update();
}

void TQuorNiceButton::SetCaptionVisible(bool value) {
    if (value == captionVisible_)
        return;
    captionVisible_ = value;
    update();
}

void TQuorNiceButton::SetGlyph(const QImage &glyph) {
    glyph_ = glyph;
    FaceStatus = 0;
    update();
}

void TQuorNiceButton::SetForcedDown(bool value) {
    forcedDown_ = value;
    if (value && !FMouseDown) {
        // Replaces any running timer, so at most one exists.
        delete forcedTimer_;
        forcedTimer_ = new TTimer(this);
        forcedTimer_->SetInterval(ForcedDownMs);
        // When the timer fires, the forced-down and mouse-down states are both cleared.
        connect(forcedTimer_, &TTimer::OnTimer, this, [this] {
            SetForcedDown(false);
            FMouseDown = false;
            update();
        });
    } else if (!value && forcedTimer_) {
        // deleteLater rather than delete, because this branch also runs from inside the timer's
        // own OnTimer handler; disabling it stops any further tick before it is freed.
        forcedTimer_->deleteLater();
        forcedTimer_->SetEnabled(false);
        forcedTimer_ = nullptr;
    }
    update();
}

void TQuorNiceButton::SetLighted(bool value) {
    if (value) {
        // Lighting one button unlights the previously lit one.
        if (TQuorNiceButton *other = litNiceButton.data(); other && other != this)
            other->SetLighted(false);
        litNiceButton = this;
    }
    lighted_ = value;
    update();
}

void TQuorNiceButton::SetIsBold(bool value) {
    QFont f = font();
    f.setBold(value);
    setFont(f);
    update();
}

void TQuorNiceButton::SetGlyph_Pict(const QImage &picture) {
    glyphPict_ = picture;
    FaceStatus = 0;
    update();
}

void TQuorNiceButton::SetGlyph_BtnFace(const QImage &picture) {
    glyphBtnFace_ = picture;
    FaceStatus = 0;
    update();
}

void TQuorNiceButton::SetGlyph_UseColor(bool value) {
    if (glyphUseColor_ == value)
        return;
    glyphUseColor_ = value;
    FaceStatus = 0;
    update();
}

void TQuorNiceButton::SetGlyph_MaskColor(TColor value) {
    if (glyphMaskColor_ == value)
        return;
    glyphMaskColor_ = value;
    FaceStatus = 0;
    update();
}

void TQuorNiceButton::SetGlyph_Corner(bool value) {
    glyphCorner_ = value;
    FaceStatus = 0;
    update();
}

// Taken when asked: a button made before it is placed on its form still blocks that form.
TForm *TQuorNiceButton::ParentForm() const { return autoDisableParent_ ? ParentFormOf(this) : nullptr; }

void TQuorNiceButton::SkipAutoDisableParent() { autoDisableParent_ = false; }

void TQuorNiceButton::SetAutoDisableParent() { autoDisableParent_ = true; }

QImage TQuorNiceButton::NiceFace() {
    TQuorImageSource *source = ImageSource();
    // A missing image source or image gives a null QImage; otherwise a copy of the face is
    // returned.
    const QImage *face = source ? source->FacesImg()->FacesGetImage(faceButton) : nullptr;
    return face ? *face : QImage();
}

QImage TQuorNiceButton::KindBitmap() const {
    TQuorImageSource *source = ImageSource();
    const QImage *bitmap = source ? source->BtnImg()->BtnGetImage(FKind) : nullptr;
    return bitmap ? *bitmap : QImage();
}

TColor TQuorNiceButton::FontColor() const { return ControlFontColor(this); }

// --- Hit test and mouse ------------------------------------------------------------------------

bool TQuorNiceButton::InActiveArea(const QPoint &screen) const {
    TNiceHitInput in;
    in.SkipOverButton = SkipOverButton;
    in.GlyphWidth = GlyphWidth;
    in.GlyphHeight = GlyphHeight;
    in.CaptionVisible = captionVisible_;
    in.Size = size();
    // The face height is read on each call, while the glyph size comes from the last paint.
    in.FaceHeight = PictureSize(NiceFace()).height();
    return NiceButtonInActiveArea(in, mapFromGlobal(screen));
}

int TQuorNiceButton::NCHitTest(const QPoint &screen) {
    // While the designer does hit tests, a selected button uses the design hit test.
    if (ProgramSwitches().DesignerHitTests() && Marks.Selectat)
        return DesignNCHitTest(this, screen);
    if (InActiveArea(screen))
        return HTCLIENT;
    // A point in the button's rectangle but outside its active area also drops the highlight.
    UnlightByMouse();
    return HTNOWHERE;
}

// Takes a widget-local point and maps it to screen coordinates, which InActiveArea expects.
bool TQuorNiceButton::hitButton(const QPoint &pos) const { return InActiveArea(mapToGlobal(pos)); }

void TQuorNiceButton::SetMouseDown(bool value) {
    if (value == FMouseDown)
        return;
    FMouseDown = value;
    update();
}

void TQuorNiceButton::mousePressEvent(QMouseEvent *event) {
    if (NCHitTest(event->globalPosition().toPoint()) == HTNOWHERE) {
        // An ignored press passes on to the parent widget, so presses outside the active area
        // reach what lies beneath.
        event->ignore();
        return;
    }
    // A right press that TranslateControl consumes neither presses the button nor reaches the base
    // class.
    if (event->button() == Qt::RightButton && TranslateControl(this))
        return;
    SetMouseDown(true);
    TButtonControl::mousePressEvent(event);
}

void TQuorNiceButton::mouseReleaseEvent(QMouseEvent *event) {
    SetMouseDown(false);
    // A right release on a colour button opens the colour chooser; LightColor is reset only when
    // the colour actually changed.
    if (event->button() == Qt::RightButton && IsColorButton) {
        const TColor chosen = ChooseControlColor(color_);
        if (chosen != color_) {
            SetColor(chosen);
            LightColor = 0;
        }
    }
    TButtonControl::mouseReleaseEvent(event);
}

void TQuorNiceButton::LightByMouse() {
    if (!isEnabled() || lighted_)
        return;
    // Focus follows the mouse only from another nice button; focus on any other widget stays where
    // it is.
    auto *focused = qobject_cast<TQuorNiceButton *>(QApplication::focusWidget());
    if (focused && focused != this)
        setFocus(Qt::MouseFocusReason);
    SetLighted(true);
}

void TQuorNiceButton::UnlightByMouse() {
    // A focused button stays lit after the mouse leaves; it is unlit again when it loses focus.
    if (lighted_ && isEnabled() && !hasFocus())
        SetLighted(false);
}

void TQuorNiceButton::mouseMoveEvent(QMouseEvent *event) {
    if (NCHitTest(event->globalPosition().toPoint()) == HTNOWHERE) {
        event->ignore();
        return;
    }
    LightByMouse();
    TButtonControl::mouseMoveEvent(event);
}

void TQuorNiceButton::enterEvent(QEnterEvent *event) {
    if (InActiveArea(event->globalPosition().toPoint()))
        LightByMouse();
    TButtonControl::enterEvent(event);
}

void TQuorNiceButton::leaveEvent(QEvent *event) {
    UnlightByMouse();
    TButtonControl::leaveEvent(event);
}

void TQuorNiceButton::focusInEvent(QFocusEvent *event) {
    TButtonControl::focusInEvent(event);
    SetLighted(true);
}

void TQuorNiceButton::focusOutEvent(QFocusEvent *event) {
    TButtonControl::focusOutEvent(event);
    SetLighted(false);
}

void TQuorNiceButton::changeEvent(QEvent *event) {
    // Disabling the lit button clears the light directly, without going through SetLighted.
    if (event->type() == QEvent::EnabledChange && !isEnabled() && litNiceButton == this) {
        litNiceButton.clear();
        lighted_ = false;
    }
    if (event->type() == QEvent::EnabledChange)
        update();
    TButtonControl::changeEvent(event);
}

void TQuorNiceButton::moveEvent(QMoveEvent *event) {
    TButtonControl::moveEvent(event);
    FaceStatus = 0;
    Marks.ControlMoved(this);
}

void TQuorNiceButton::resizeEvent(QResizeEvent *event) {
    TButtonControl::resizeEvent(event);
    FaceStatus = 0;
    Marks.ControlMoved(this);
}

bool TQuorNiceButton::event(QEvent *event) {
    // The base class handles the event first; after a parent change the slot is left and entered
    // again under the same kind, and the back colour is read from the new parent.
    const bool handled = TButtonControl::event(event);
    if (event->type() == QEvent::ParentChange) {
        LeaveBar();
        EnterBar();
        ParentChanged();
    }
    return handled;
}

void TQuorNiceButton::ParentChanged() {
    QWidget *parent = parentWidget();
    if (!parent)
        return;
    // A panel or form parent lends its colour; any other parent leaves the button's own colour in
    // place.
    BackColor = IsPanelOrForm(parent) ? ControlColor(parent) : color_;
    FaceStatus = 0;
    SetColor(BackColor);
}

// --- Click -----------------------------------------------------------------------------------

void TQuorNiceButton::AddWiz() {
    TActionRecorder *recorder = ActionRecorder();
    // Records only when recording is allowed for this button, a recorder is recording, and the
    // form has a wizard name.
    if (FaraAddWiz || !recorder || !recorder->Recording())
        return;
    const TForm *form = ParentFormOf(this);
    if (recorder->WizFormName(form).isEmpty())
        return;
    // The tooltip is recorded in preference to the caption.
    const QString text = RecorderCaption(toolTip().isEmpty() ? Caption() : toolTip());
    recorder->AddLine(RecorderClickLine(recorder->WizExecuteFormPrefix(this), objectName(), text));
}

void TQuorNiceButton::Click() {
    AddWiz();
    if (!VoodooButton)
        TraceCronoStart(Caption());
    if (IsAddKind(FKind))
        autoDisableParent_ = false;
    // The click handler may free the button, so `self` is checked before any member is touched
    // afterwards.
    QPointer<TQuorNiceButton> self(this);
    if (QPointer<TForm> form = ParentForm()) {
        const bool wasEnabled = form->FormEnabled();
        // The form's previous enabled state is restored after the handler, on the exception path
        // too, and only if the form still exists.
        form->SetFormEnabled(false);
        try {
            TButtonControl::Click();
        } catch (...) {
            if (form)
                form->SetFormEnabled(wasEnabled);
            throw;
        }
        if (form)
            form->SetFormEnabled(wasEnabled);
    } else {
        TButtonControl::Click();
    }
    if (!self)
        return;  // the handler freed the button
    // A click without the mouse held, from the keyboard or from code, briefly shows the button
    // pressed.
    if (!FMouseDown)
        SetForcedDown(true);
    // A parent toolbar is told which kind was clicked.
    if (auto *bar = qobject_cast<TQuorToolbar *>(parentWidget()))
        bar->ClickMe(FKind);
    // A focused button is lit again once the click has finished.
    if (self && hasFocus())
        SetLighted(true);
}

// --- Painting --------------------------------------------------------------------------------

void TQuorNiceButton::paintEvent(QPaintEvent *) {
    QPainter canvas(this);
    // The down and focus states of the widget are handed to DrawItem.
    DrawItem(canvas, {isDown(), hasFocus()});
    // A dotted frame shows which button Space or Return would press.
    if (hasFocus() && width() > 8 && height() > 8) {
        canvas.setBrush(Qt::NoBrush);
        canvas.setPen(QPen(ToQColor(ContrastTextColorHSL(ColorToRGB(color_))), 1, Qt::DotLine));
        // On a 120 x 30 button the dotted frame runs from x 3 to 115 and from y 3 to 25.
        canvas.drawRect(rect().adjusted(3, 3, -4, -4));
    }
}

void TQuorNiceButton::DrawItem(QPainter &canvas, const TOwnerDrawState &state) {
    // The button paints as pressed while forced down as well as while actually selected.
    const bool pressed = forcedDown_ || state.Selected;
    const QImage face = NiceFace();
    // A custom kind, or a button showing its caption, paints the glyph it was given; any other
    // button paints its kind's bitmap.
    const QImage glyph = (FKind == mkCustom || captionVisible_) ? glyph_ : KindBitmap();

    TColor back = color_;
    // mkBlueClose fills its background with the glyph's pixel at (1, 1), so that the fill matches
    // the picture.
    if (FKind == mkBlueClose && !glyph.isNull())
        back = PicturePixel(glyph, QPoint(1, 1));
    canvas.fillRect(rect(), ToQColor(back));
    canvas.setPen(ToQColor(back));

    const QSize faceSize = PictureSize(face);
    const int textHeight = QFontMetrics(font()).height();
    // The face column is chosen from the pressed and lit states.
    const TNicePaintLayout layout = NiceButtonLayout(size(), faceSize, PictureSize(glyph), captionVisible_,
                                                     NiceFaceColumn(pressed, lighted_), textHeight);
    if (captionVisible_) {
        const QImage transparentFace = TransparentCopy(face);
        // Face tiles are TileWidth wide, so tile n is cut from x = n * TileWidth; tiles flagged
        // transparent are drawn from the transparent copy.
        for (const TFaceTileCopy &copy : layout.Face)
            DrawPicturePart(canvas, copy.Dest, copy.Transparent ? transparentFace : face,
                            QRect(copy.Tile * layout.TileWidth, 0, layout.TileWidth, faceSize.height()));

        canvas.setFont(font());
        if (FDisableColor == -1)
            FDisableColor = DarkenColor(color_, 3);
        QRect captionRect = layout.CaptionRect;
        const unsigned format = DT_CENTER | DT_SINGLELINE;
        if (!isEnabled()) {
            DrawColorText(canvas, Caption(), captionRect, format, FDisableColor);
        } else if (lighted_) {
            canvas.setPen(ToQColor(clRed));
            // When lit and pressed, the caption is shifted one pixel down and to the right.
            if (pressed)
                captionRect.translate(1, 1);
            DrawAccelText(canvas, Caption(), captionRect, format, clRed);
        } else {
            canvas.setPen(ToQColor(FontColor()));
            DrawAccelText(canvas, Caption(), captionRect, format, clRed);
        }
    } else if (ProgramSwitches().DesignerOpen) {
        // Being designed, a button without a caption is outlined so that it can be found.
        canvas.setPen(QPen(Qt::black, 1));
        canvas.setBrush(Qt::NoBrush);
        canvas.drawRect(rect().adjusted(0, 0, -1, -1));
    }

    const QSize glyphSize = PictureSize(glyph);
    // The glyph is a strip of three frames side by side, so a 96-pixel-wide strip gives 32-pixel
    // frames. These sizes also feed InActiveArea.
    GlyphWidth = glyphSize.width() / 3;
    GlyphHeight = glyphSize.height();
    if (GlyphWidth > 0) {
        // Frame 1 is drawn when disabled, frame 2 when lit and enabled, and frame 0 otherwise.
        const int frame = !isEnabled() ? 1 : (lighted_ ? 2 : 0);
        DrawPictureFrame(canvas, layout.GlyphPos, glyph, frame, 3);
    }
}
