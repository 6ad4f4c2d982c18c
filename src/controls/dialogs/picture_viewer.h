#pragma once
// TFrmPoza: a titled window showing one picture in a scroll area. It serves as the screen
// colour picker of the colour chooser: PickScreenColor captures the desktop into the picture
// and the user collects colours from it with Ctrl and a mouse click; the colours are listed as
// "$BBGGRR" lines that can go to the clipboard. A picture file may be opened in place of the
// capture. The screen capture and the picture-open dialog go through hooks so that tests run
// without a desktop or a file dialog.

#include "controls/forms/titled_form.h"
#include "core/colors.h"

#include <QImage>
#include <QList>
#include <QRect>
#include <QPointer>
#include <QString>
#include <functional>

class QLabel;
class QScrollArea;
class TPanel;
class TQuorActiveMemo;
class TQuorGlassButton;

// The whole desktop as a picture; the default grabs every screen (DesktopPicture).
using TScreenCaptureHook = std::function<QImage()>;
TScreenCaptureHook SetScreenCaptureHook(TScreenCaptureHook hook);
// One screen's picture and its place on the desktop.
struct TScreenShot {
    QRect Geometry;
    QImage Picture;
};
// The desktop that the screens span, each screen's picture at its place (scaled to its
// geometry); black where no screen lies. Null without screens.
QImage DesktopPicture(const QList<TScreenShot> &Shots);
// The picture file the user chose, empty when cancelled; the default is the platform's dialog.
using TPictureOpenHook = std::function<QString()>;
TPictureOpenHook SetPictureOpenHook(TPictureOpenHook hook);

// The JPEG scale of the viewer, for the whole run: 0 full size, 1 half, 2 quarter, 3 eighth.
int &JpegScale();

class TFrmPoza : public TQuorTitleForm {
    Q_OBJECT
public:
    explicit TFrmPoza(QWidget *owner = nullptr);

    // The picture shown (full size); a JPEG is shown at the current JPEG scale.
    void SetPicture(const QImage &picture, bool jpeg = false);
    const QImage &Picture() const { return picture_; }
    bool IsJpeg() const { return jpeg_; }
    // The picture as drawn at the current scale.
    QImage ShownPicture() const;
    // Sizes the window to the shown picture, no larger than the screen.
    void FitToPicture();

    void BPickClick();
    void BOpenClick();
    void BCopyClick();
    // Ctrl + release on the picture: the pixel's colour becomes the form's and is listed.
    void PozaMouseUp(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, const QPoint &at);
    // The colour of the memo line holding the caret becomes the form's colour.
    void MsgMemoClick();
    // Ctrl + wheel over a JPEG: up shows it larger, down smaller.
    void ScrollWheel(int delta, Qt::KeyboardModifiers modifiers);

    QPointer<TPanel> PDoc;
    QPointer<TQuorGlassButton> BPick;
    QPointer<TQuorGlassButton> BOpen;
    QPointer<TQuorGlassButton> BCopy;
    QPointer<TPanel> PanelMsg;
    QPointer<TPanel> Panel9;
    QPointer<TQuorGlassButton> BPrint;
    QPointer<TQuorGlassButton> BClose;
    QPointer<TQuorActiveMemo> MsgMemo;
    QPointer<QScrollArea> ScrollArea;
    QPointer<QLabel> Poza;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void ShowPicture();
    // On closing: the listed colours to the clipboard when the user wants them there.
    void OfferColorsToClipboard();

    QImage picture_;
    bool jpeg_ = false;
    bool closeAsked_ = false;
};

// The screen colour picker: the viewer, maximised, over a capture of the desktop.
void PickScreenColor();
