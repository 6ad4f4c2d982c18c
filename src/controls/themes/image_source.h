#pragma once
// The image source: every picture the framework paints, by kind or by name.
//
// Two picture stores: the image source (the button-kind bitmaps, glyphs, dialog icons, faces,
// backgrounds, icon strips, touch badges and image lists) and the graphic source (the pictures
// of the button kinds by graphic name, the glass faces BtnFace1 to BtnFace19, ButtonFace, the
// tab-control faces, Ceas and Nav). Names compare without regard to case. Six providers index
// the pictures by kind; several kinds may share one picture.
//
// Pictures are QImages drawn by the program at the source's scale (1 or 2): their device pixel
// ratio is the scale, so geometry uses PictureSize() (logical pixels). A pixel position that
// the framework reads (a bitmap's (0, 0), the tab faces' markers in row 15 and their page point
// (190, 20), EscapeImg's (2, 2)) is a logical position: read it at position x Scale(). Pictures
// are drawn on first use. Two sorts:
//   - a bitmap has no alpha channel; the colour of its pixel (0, 0) marks what is transparent
//     (DrawTransparent, ReplaceTransparentColor);
//   - a graphic has an alpha channel and is drawn as it is.
// Layouts (logical pixels):
//   - button-kind bitmaps: three 24 x 24 frames side by side (normal, disabled, lit);
//   - button-kind graphics: three 32 x 32 frames (normal, disabled, lit);
//   - ButtonFace: nine tiles of 6 x 24 (left cap, middle, right cap for normal, lit, pressed);
//   - BtnFace1 to BtnFace19 and SpeedFace: three state columns of 24 x 24 (normal, lit,
//     pressed), each cut into 8 x 8 tiles by the nine-part stretch;
//   - icon strips: 44 icons of 32 x 32 in one row, by KindIconIndex;
//   - TouchGreen, TouchOrange, TouchBLUE, TouchPink, TOUCHRED: two 40 x 40 frames (enabled,
//     disabled); TouchPerl 40 x 40, TouchPerlMic 32 x 32, TouchPerlW 56 x 40, TouchPerlH
//     40 x 56, one frame each;
//   - glyphs 16 x 16 (one frame); dialog icons 32 x 32.

#include "controls/buttons/button_catalogue.h"
#include "core/colors.h"

#include <QHash>
#include <QImage>
#include <QList>
#include <QObject>
#include <QPoint>
#include <QSize>
#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <memory>

class QPainter;
class QWidget;

enum TQuorGlifeKind {
    glPermis, glInterzis, glSurub, glLinii, glCheck, glRadio, glAnulat, glGrupX, glGrup0,
    glCrescator, glDescrescator, glToolVert, glToolOriz, glImgEsc, glSCLogo, glPag, glBrasko,
    glBuget, glExpert, glRubic, glMainExit, glGridSortDown, glGridSortUp, glGridSortUpDown,
    glOperat, glHand, glBlocat, glSelector
};
inline constexpr int GlifeKindCount = 28;

// By the message type of the message dialog: warning, error, information, confirmation, custom.
inline constexpr int DlgImageCount = 5;

enum TQuorFacesKindType {
    faceHatch, faceButton, faceSpeed, faceLookup, faceIcon, faceMijloc, faceHartie, faceStopMark,
    faceListe, faceMain, faceTabCtrl, faceMenuTabCtrl, faceMenuTabCtrlL, faceSiglaQuorvane,
    faceSiglaQuorvane2, faceSiglaQuorvaneL, faceSiglaQuorvane2L, faceLookupLight,
    faceMainTitleBarSliceE, faceMainTitleBarSliceEL, faceMainTitleBarSliceD, faceTitleBarSliceE,
    faceTitleBarSliceD, faceService, faceNewTask, faceNoFilter, faceCompuse, faceSerii, faceInfo,
    faceNewMess, faceAdaugare
};
inline constexpr int FacesKindCount = 31;

enum TQuorAnimatedKindType { animLeftHand, animBuline };
inline constexpr int AnimatedKindCount = 2;

// Images of one size; an image list's pictures are graphics.
struct TImageList {
    QSize Size;  // logical size of each image
    QList<QImage> Images;
    bool IsEmpty() const { return Images.isEmpty(); }
};

// --- Picture helpers.

// The logical size of a picture (its pixel size divided by its device pixel ratio).
QSize PictureSize(const QImage &picture);
// Frame `index` of `count` frames side by side (the last frame takes the rest); a null image
// for an empty picture or a bad index.
QImage PictureFrame(const QImage &picture, int index, int count);
// A bitmap's frame with the colour of the bitmap's pixel (0, 0) made transparent; a graphic
// unchanged.
QImage TransparentCopy(const QImage &picture);
// Draws the picture at `topLeft` (logical), a bitmap transparently, a graphic as it is.
void DrawTransparent(QPainter &painter, const QPoint &topLeft, const QImage &picture);

// --- Colour routines.

// A system colour unchanged; a light colour (R + G + B above 382.5) lightened by LightenColor
// with lightFactor, a dark one darkened by DarkenColor with darkFactor.
TColor AdjustBrightness(TColor color, int lightFactor, int darkFactor);
// Black for a system colour; white when R + G + B is 382.5 or less; black otherwise.
TColor ContrastTextColor(TColor color);
// Every pixel of oldColor becomes newColor (alpha kept).
void ReplaceBitmapColor(QImage &bitmap, TColor oldColor, TColor newColor);
// The pixels of the colour of pixel (0, 0) become `color`.
void ReplaceTransparentColor(QImage &bitmap, TColor color);

// --- Stores and providers.

// A value made on first use: the pictures are drawn only when something asks for them, so
// that making the image source costs next to nothing at start.
template <typename T>
class TLazy {
public:
    explicit TLazy(std::function<T()> make) : make_(std::move(make)) {}
    explicit TLazy(T value) : value_(std::move(value)) {}
    T &Get() const {
        if (make_) {
            value_ = make_();
            make_ = nullptr;
        }
        return value_;
    }
    void Set(T value) {
        make_ = nullptr;
        value_ = std::move(value);
    }

private:
    mutable std::function<T()> make_;
    mutable T value_{};
};
using TPictureSlot = TLazy<QImage>;
using TImageListSlot = TLazy<TImageList>;

// Named pictures and image lists; names compare without regard to case. A picture keeps its
// address for the store's life (the providers point at it); adding a name again replaces the
// content.
class TPictureStore {
public:
    void Add(const QString &name, QImage picture);
    void AddLazy(const QString &name, std::function<QImage()> draw);
    void AddList(const QString &name, std::function<TImageList()> draw);
    // Draw on first use; nullptr for an unknown name.
    QImage *Picture(const QString &name) const;
    const TImageList *ImageList(const QString &name) const;
    // Without drawing.
    TPictureSlot *Slot(const QString &name) const;
    TImageListSlot *ListSlot(const QString &name) const;
    QStringList Names() const;  // pictures, in the order they were added

private:
    QList<QString> order_;  // lower-case names
    QHash<QString, std::shared_ptr<TPictureSlot>> pictures_;
    QHash<QString, std::shared_ptr<TImageListSlot>> lists_;
    QHash<QString, QString> spelling_;  // lower-case name to the name as added
};

class TQuorImageSource;

// The graphic source.
class TQuorImageSource1 {
public:
    explicit TQuorImageSource1(int scale);
    TPictureStore &Pictures() { return pictures_; }
    const TPictureStore &Pictures() const { return pictures_; }
    const QImage *NavBtn() const;
    // The name of the kind whose graphic name is `pictureName` (without case), "mkCustom" when
    // none; put on the clipboard.
    QString EditDblClick(const QString &pictureName) const;

private:
    TPictureStore pictures_;
};

class TQuorCustomImageProvider {
public:
    explicit TQuorCustomImageProvider(TQuorImageSource *parent) : Parent(parent) {}
    virtual ~TQuorCustomImageProvider() = default;
    virtual void Load() = 0;

    // The tables point at pictures of the two stores (drawn when first read); nullptr: none.
    TQuorImageSource *Parent;
    std::array<TPictureSlot *, ButtonKindCount> BtnImageListNew{};
    std::array<TPictureSlot *, ButtonKindCount> BtnImageList{};
    std::array<TPictureSlot *, GlifeKindCount> GlifeImageList{};
    std::array<TPictureSlot *, DlgImageCount> DlgImageList{};
    std::array<TPictureSlot *, FacesKindCount> FacesImageList{};
    std::array<TImageListSlot *, AnimatedKindCount> AnimatedImageList{};
};

class TQuorBtnImageProvider : public TQuorCustomImageProvider {
public:
    using TQuorCustomImageProvider::TQuorCustomImageProvider;
    void Load() override;
    // The kind's bitmap, else the bitmap of mkBrasko (any number, never throws).
    const QImage *BtnGetImage(int kind) const;
};

class TQuorBtnGrafProvider : public TQuorCustomImageProvider {
public:
    using TQuorCustomImageProvider::TQuorCustomImageProvider;
    void Load() override;
    // The kind's graphic, else the graphic of mkBrasko (any number, never throws).
    const QImage *BtnGetGraphic(int kind) const;
};

class TQuorGlifeImageProvider : public TQuorCustomImageProvider {
public:
    using TQuorCustomImageProvider::TQuorCustomImageProvider;
    void Load() override;
    const QImage *GlifeGetImage(TQuorGlifeKind kind) const;  // nullptr: no such picture
};

class TQuorDlgImageProvider : public TQuorCustomImageProvider {
public:
    using TQuorCustomImageProvider::TQuorCustomImageProvider;
    void Load() override;
    const QImage *DlgGetImage(int messageType) const;  // nullptr outside 0 to 4
};

class TQuorFacesImageProvider : public TQuorCustomImageProvider {
public:
    using TQuorCustomImageProvider::TQuorCustomImageProvider;
    void Load() override;
    const QImage *FacesGetImage(TQuorFacesKindType kind) const;
};

class TQuorAnimatedImageProvider : public TQuorCustomImageProvider {
public:
    using TQuorCustomImageProvider::TQuorCustomImageProvider;
    void Load() override;
    const TImageList *AnimatedGetImage(TQuorAnimatedKindType kind) const;
};

// Picks a background file in `folder`, proposing `proposed`; empty when cancelled.
using TPictureChooser = std::function<QString(const QString &folder, const QString &proposed)>;
// Shows an error text to the user (the message dialog in the program).
using TErrorReporter = std::function<void(const QString &text)>;

class TQuorImageSource {
public:
    // Prepares the pictures at `scale` (1 or 2), loads the providers and tints two pictures.
    explicit TQuorImageSource(int scale = 1);
    ~TQuorImageSource();
    TQuorImageSource(const TQuorImageSource &) = delete;
    TQuorImageSource &operator=(const TQuorImageSource &) = delete;

    int Scale() const { return scale_; }
    TPictureStore &Pictures() { return pictures_; }
    const TPictureStore &Pictures() const { return pictures_; }
    TQuorImageSource1 *GrafSource();

    TQuorBtnImageProvider *BtnImg() const { return btnImg_.get(); }
    TQuorBtnImageProvider *NiceBtnImg() const { return btnImg_.get(); }
    TQuorBtnGrafProvider *BtnGraf() const { return btnGraf_.get(); }
    TQuorGlifeImageProvider *GlifeImg() const { return glifeImg_.get(); }
    TQuorDlgImageProvider *DlgImg() const { return dlgImg_.get(); }
    TQuorFacesImageProvider *FacesImg() const { return facesImg_.get(); }
    TQuorAnimatedImageProvider *AnimatedImg() const { return animatedImg_.get(); }

    // 0 DarkBlueIcons, 2 TurquazIcons, 3 GreenIcons, 4 RedIcons, 5 OrangeIcons, 6 YellowIcons,
    // -1 DisableIcons, any other BlueIcons.
    const TImageList *IconsImg(int care) const;

    // "?" restores the built-in faceListe, faceMain or faceService background (nothing for other
    // kinds); another value loads that file into the face picture when it exists and loads.
    void ChangeFaceBmp(TQuorFacesKindType kind, const QString &fileIni);
    // Reads the mDate and mListe themes from "DesignNew.ini", loads the title-bar palette and
    // puts their background pictures from the "Fundal" folder in place.
    void InitNewDesign();
    // Lets the user choose the background of face `kind` in the program's "FUNDAL" folder;
    // sBMP is the theme's picture name, read and written. `form` is repainted.
    void DesignExecute(QWidget *form, TQuorFacesKindType kind, const TPictureChooser &choose,
                       const TErrorReporter &report, QString &sBMP);

private:
    void Loaded();
    void Tint();

    int scale_;
    TPictureStore pictures_;
    std::unique_ptr<TQuorImageSource1> grafSource_;
    std::unique_ptr<TQuorBtnImageProvider> btnImg_;
    std::unique_ptr<TQuorBtnGrafProvider> btnGraf_;
    std::unique_ptr<TQuorGlifeImageProvider> glifeImg_;
    std::unique_ptr<TQuorDlgImageProvider> dlgImg_;
    std::unique_ptr<TQuorFacesImageProvider> facesImg_;
    std::unique_ptr<TQuorAnimatedImageProvider> animatedImg_;
    bool bIsAlreadyLoaded = false;
};

// The program-wide image source; nullptr until made.
TQuorImageSource *ImageSource();
// The start-up step: makes the six themes and the image source (at the primary screen's scale
// unless one is given) and sets the hint colour; a second call keeps what exists.
void CreateImageSource(int scale = 0);
// Frees the image source and the themes.
void FreeImageSource();

// The picture names of the glyph, dialog-icon, face and animated kinds.
QString GlifePictureName(TQuorGlifeKind kind);
QString DlgPictureName(int messageType);
QString FacePictureName(TQuorFacesKindType kind);
QString AnimatedPictureName(TQuorAnimatedKindType kind);
