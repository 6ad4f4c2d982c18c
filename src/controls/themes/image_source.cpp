/*
 * Keeps the program's pictures in named stores matched without regard to case, draws the built-in
 * ones at a scale of 1 or 2, and exposes them through one global image source. The source
 * constructor draws its store, lets every provider bind its slots by name, then recolours two
 * pictures. The graphic source, with its own store, is created on first request. Backgrounds can
 * be swapped for files from the program's background folder and restored from copies drawn again
 * on demand. CreateImageSource and FreeImageSource own the single instance that ImageSource
 * returns.
 */
#include "controls/themes/image_source.h"

#include "controls/pictures/artwork.h"
#include "controls/themes/themes.h"
#include "core/text_modules.h"
#include "platform/os/ini_file.h"
#include "platform/os/paths.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPainter>
#include <QPalette>
#include <QScreen>
#include <QToolTip>
#include <QWidget>

// --- Picture helpers.

QSize PictureSize(const QImage &picture) {
    // Returns the logical size, which is the device pixels divided by the ratio: a 48 x 48 picture
    // at ratio 2 reports 24 x 24, and a null picture reports 0 x 0.
    if (picture.isNull())
        return QSize(0, 0);
    const qreal ratio = picture.devicePixelRatio();
    return QSize(qRound(picture.width() / ratio), qRound(picture.height() / ratio));
}

// Cuts frame index out of a strip of count frames laid side by side. The last frame takes the
// remainder, so a logical width of 100 in 3 frames gives 33, 33 and 34. Positions are logical and
// scaled by the rounded ratio, and the full device height is kept.
QImage PictureFrame(const QImage &picture, int index, int count) {
    if (picture.isNull() || count <= 0 || index < 0 || index >= count)
        return QImage();
    const int ratio = qMax(1, qRound(picture.devicePixelRatio()));
    const int frame = PictureSize(picture).width() / count;
    if (frame <= 0)
        return QImage();
    const int left = index * frame;
    const int width = index == count - 1 ? PictureSize(picture).width() - left : frame;
    QImage copy = picture.copy(left * ratio, 0, width * ratio, picture.height());
    copy.setDevicePixelRatio(picture.devicePixelRatio());
    return copy;
}

// Makes every pixel with the top-left pixel's colour fully transparent, comparing colours with
// alpha forced opaque; a picture that already has alpha comes back unchanged.
QImage TransparentCopy(const QImage &picture) {
    if (picture.isNull() || picture.hasAlphaChannel())
        return picture;
    QImage copy = picture.convertToFormat(QImage::Format_ARGB32);
    const QRgb key = picture.pixel(0, 0) | 0xFF000000u;
    for (int y = 0; y < copy.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(copy.scanLine(y));
        for (int x = 0; x < copy.width(); ++x) {
            if ((line[x] | 0xFF000000u) == key)
                line[x] = 0;
        }
    }
    copy.setDevicePixelRatio(picture.devicePixelRatio());
    return copy;
}

void DrawTransparent(QPainter &painter, const QPoint &topLeft, const QImage &picture) {
    if (picture.isNull())
        return;
    // The drawing uses a converted copy, so the picture passed in is left as it is.
    painter.drawImage(topLeft, TransparentCopy(picture));
}

// --- Colour routines.

namespace {

// TColor holds red in the low byte, then green, then blue, as RgbOf reads it, so the sum runs from
// 0 to 765.
int ChannelSum(TColor color) {
    return (color & 0xFF) + ((color >> 8) & 0xFF) + ((color >> 16) & 0xFF);
}

// Negative values are treated as system colours, which have no channels to measure.
bool IsSystemColor(TColor color) {
    return color < 0;
}

// Both sides as 0x00RRGGBB, alpha ignored.
QRgb RgbOf(TColor color) {
    return qRgb(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF) & 0x00FFFFFFu;
}

}  // namespace

// Lightens a light colour and darkens a dark one. For 0x808080 the sum is 384, doubled 768 > 765,
// so it is lightened; 0x7F7F7F gives 762 and is darkened. System colours come back untouched.
TColor AdjustBrightness(TColor color, int lightFactor, int darkFactor) {
    if (IsSystemColor(color))
        return color;
    // 382.5 is half of 3 x 255: compared doubled to stay in integers.
    if (ChannelSum(color) * 2 > 765)
        return LightenColor(color, lightFactor);
    return DarkenColor(color, darkFactor);
}

// Gives white text on dark colours and black on light ones and on system colours; the exact
// midpoint (doubled sum 765) counts as dark.
TColor ContrastTextColor(TColor color) {
    if (IsSystemColor(color))
        return clBlack;
    return ChannelSum(color) * 2 <= 765 ? clWhite : clBlack;
}

// Swaps each pixel whose RGB equals oldColor for newColor and keeps each pixel's alpha. Other
// formats are first converted to a 32-bit format, keeping alpha if present, so each scan line can
// be read as QRgb.
void ReplaceBitmapColor(QImage &bitmap, TColor oldColor, TColor newColor) {
    if (bitmap.isNull())
        return;
    if (bitmap.format() != QImage::Format_RGB32 && bitmap.format() != QImage::Format_ARGB32) {
        const qreal ratio = bitmap.devicePixelRatio();
        bitmap = bitmap.convertToFormat(bitmap.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32);
        bitmap.setDevicePixelRatio(ratio);
    }
    const QRgb from = RgbOf(oldColor);
    const QRgb to = RgbOf(newColor);
    for (int y = 0; y < bitmap.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(bitmap.scanLine(y));
        for (int x = 0; x < bitmap.width(); ++x) {
            if ((line[x] & 0x00FFFFFFu) == from)
                line[x] = (line[x] & 0xFF000000u) | to;
        }
    }
}

// Treats the top-left pixel's colour as the background and repaints every pixel of that colour.
void ReplaceTransparentColor(QImage &bitmap, TColor color) {
    if (bitmap.isNull())
        return;
    ReplaceBitmapColor(bitmap, FromQColor(QColor(bitmap.pixel(0, 0))), color);
}

// --- Picture store.

void TPictureStore::Add(const QString &name, QImage picture) {
    // Adding a name again replaces the picture inside the existing slot, so pointers to that slot
    // stay valid and the name keeps its first spelling and position.
    if (TPictureSlot *existing = Slot(name)) {
        existing->Set(std::move(picture));
        return;
    }
    const QString key = name.toLower();
    order_.append(key);
    spelling_.insert(key, name);
    pictures_.insert(key, std::make_shared<TPictureSlot>(std::move(picture)));
}

// An empty slot is created first if needed; the slot object is then overwritten in place, so slot
// pointers already handed out reach the new drawing function.
void TPictureStore::AddLazy(const QString &name, std::function<QImage()> draw) {
    const QString key = name.toLower();
    if (!pictures_.contains(key)) {
        order_.append(key);
        spelling_.insert(key, name);
        pictures_.insert(key, std::make_shared<TPictureSlot>(QImage()));
    }
    *pictures_.value(key) = TPictureSlot(std::move(draw));
}

// Image lists follow the same case rule and in-place replacement but are not recorded in order_,
// so Names lists only single pictures.
void TPictureStore::AddList(const QString &name, std::function<TImageList()> draw) {
    const QString key = name.toLower();
    if (!lists_.contains(key))
        lists_.insert(key, std::make_shared<TImageListSlot>(TImageList()));
    *lists_.value(key) = TImageListSlot(std::move(draw));
}

TPictureSlot *TPictureStore::Slot(const QString &name) const {
    return pictures_.value(name.toLower()).get();
}

TImageListSlot *TPictureStore::ListSlot(const QString &name) const {
    return lists_.value(name.toLower()).get();
}

// Goes through the slot's Get, so a picture registered with AddLazy is reached the same way as a
// stored one.
QImage *TPictureStore::Picture(const QString &name) const {
    TPictureSlot *slot = Slot(name);
    return slot ? &slot->Get() : nullptr;
}

const TImageList *TPictureStore::ImageList(const QString &name) const {
    TImageListSlot *slot = ListSlot(name);
    return slot ? &slot->Get() : nullptr;
}

// Returns names in order of first addition, with the spelling given at that time.
QStringList TPictureStore::Names() const {
    QStringList names;
    for (const QString &key : order_)
        names.append(spelling_.value(key));
    return names;
}

// --- Graphic source.

TQuorImageSource1::TQuorImageSource1(int scale) {
    pictures::DrawGraphicSourcePictures(pictures_, scale);
}

const QImage *TQuorImageSource1::NavBtn() const {
    return pictures_.Picture(QStringLiteral("Nav"));
}

// An unknown picture name maps to mkCustom; the kind's name is copied to the clipboard when one
// exists and is also returned.
QString TQuorImageSource1::EditDblClick(const QString &pictureName) const {
    const std::optional<TQuorButtonKind> kind = KindFromGraphicName(pictureName);
    const QString name = KindName(kind.value_or(mkCustom));
    if (QGuiApplication::clipboard())
        QGuiApplication::clipboard()->setText(name);
    return name;
}

// --- Image source.

namespace {

// Indexed by TQuorGlifeKind, so the order must follow the enum; each kind's picture is looked up
// under its name here.
const char16_t *const kGlifeNames[GlifeKindCount] = {
    u"Permis",   u"Interzis",    u"Surub",      u"Linii",          u"Check",          u"Radio",
    u"Anulat",   u"GrupX",       u"Grup0",      u"Crescator",      u"Descrescator",   u"ToolbVert",
    u"ToolbOriz", u"EscapeImg",  u"SCLogo",     u"Pag",            u"Brasko",         u"Buget",
    u"Expert",   u"Rubic",       u"MainExitImg", u"GridSortDown",  u"GridSortUp",     u"GridSortUpDown",
    u"Operat",   u"Hand",        u"Blocat",     u"Selector"};

const char16_t *const kDlgNames[DlgImageCount] = {u"Warning", u"Error", u"Information", u"Confirmation",
                                                  u"Atentie"};

// Several kinds repeat a name and so resolve to the same slot.
const char16_t *const kFaceNames[FacesKindCount] = {
    u"HatchB",           u"ButtonFace",          u"SpeedFace",           u"LookupFace",
    u"IconFace",         u"Mijloc",              u"Hartie",              u"StopModi",
    u"ImageListe",       u"ImageDate",           u"TabCtrlFace",         u"MenuTabCtrlFace",
    u"MenuTabCtrlFaceL", u"SiglaQuorvaneImgX",   u"SiglaQuorvaneImgX",   u"SiglaQuorvaneImgLX",
    u"SiglaQuorvaneImgLX", u"LookupFaceLight",   u"MainTitleBarSliceEX", u"MainTitleBarSliceEX",
    u"MainTitleBarSliceEX", u"TitleBarSliceE",   u"TitleBarSliceE",      u"ImageService",
    u"NewTask",          u"NoFilter",            u"Compuse",             u"Serii",
    u"Info",             u"NewMess",             u"Adaugare"};

// Holds the single instance; it is null until CreateImageSource runs and null again after
// FreeImageSource.
TQuorImageSource *&TheImageSource() {
    static TQuorImageSource *source = nullptr;
    return source;
}

// The built-in backgrounds and the copies kept of them.
struct TKeptFace {
    TQuorFacesKindType Kind;
    const char16_t *Copy;
};
// Only these three backgrounds can be restored with "?"; each has a copy registered under its X
// name.
const TKeptFace kKeptFaces[] = {{faceListe, u"XImageListe"}, {faceMain, u"XImageDate"}, {faceService, u"XImageService"}};

}  // namespace

QString GlifePictureName(TQuorGlifeKind kind) {
    return kind >= 0 && kind < GlifeKindCount ? QString::fromUtf16(kGlifeNames[kind]) : QString();
}

QString DlgPictureName(int messageType) {
    return messageType >= 0 && messageType < DlgImageCount ? QString::fromUtf16(kDlgNames[messageType]) : QString();
}

QString FacePictureName(TQuorFacesKindType kind) {
    return kind >= 0 && kind < FacesKindCount ? QString::fromUtf16(kFaceNames[kind]) : QString();
}

// Kinds other than the two listed give an empty name, which finds no list.
QString AnimatedPictureName(TQuorAnimatedKindType kind) {
    switch (kind) {
    case animLeftHand:
        return QStringLiteral("LeftHandImglist");
    case animBuline:
        return QStringLiteral("BulineImgList");
    }
    return QString();
}

// Scale is clamped to 1 or 2. The providers and the drawn store must both exist before Loaded,
// because each provider looks its names up only once. Tint runs last, on the drawn pictures.
TQuorImageSource::TQuorImageSource(int scale) : scale_(qBound(1, scale, 2)) {
    btnImg_ = std::make_unique<TQuorBtnImageProvider>(this);
    btnGraf_ = std::make_unique<TQuorBtnGrafProvider>(this);
    glifeImg_ = std::make_unique<TQuorGlifeImageProvider>(this);
    dlgImg_ = std::make_unique<TQuorDlgImageProvider>(this);
    facesImg_ = std::make_unique<TQuorFacesImageProvider>(this);
    animatedImg_ = std::make_unique<TQuorAnimatedImageProvider>(this);
    pictures::DrawImageSourcePictures(pictures_, scale_);
    Loaded();
    Tint();
}

TQuorImageSource::~TQuorImageSource() {
    // Providers refer into the stores: they go first.
    btnImg_.reset();
    btnGraf_.reset();
    glifeImg_.reset();
    dlgImg_.reset();
    facesImg_.reset();
    animatedImg_.reset();
    // The graphic source goes after the providers whose slots point into its store.
    grafSource_.reset();
}

// Created on first request, normally by the button-graphic provider's Load, at the same scale.
TQuorImageSource1 *TQuorImageSource::GrafSource() {
    if (!grafSource_)
        grafSource_ = std::make_unique<TQuorImageSource1>(scale_);
    return grafSource_.get();
}

void TQuorImageSource::Loaded() {
    if (bIsAlreadyLoaded)
        return;
    bIsAlreadyLoaded = true;
    // The kept copies are the built-in pictures, drawn again when asked for.
    const int scale = scale_;
    for (const TKeptFace &kept : kKeptFaces) {
        const TQuorFacesKindType kind = kept.Kind;
        // The lambda captures kind and scale by value rather than the source, so drawing the copy
        // needs nothing else from it.
        pictures_.AddLazy(QString::fromUtf16(kept.Copy), [kind, scale] { return pictures::BuiltInFace(kind, scale); });
    }
    // Button graphics load first, which creates the graphic source that they and the faces
    // provider read.
    btnGraf_->Load();
    btnImg_->Load();
    glifeImg_->Load();
    dlgImg_->Load();
    facesImg_->Load();
    animatedImg_->Load();
}

void TQuorImageSource::Tint() {
    // Pixel positions are logical: read at the first device pixel of that logical pixel.
    const auto at = [this](const QImage &image, int x, int y) {
        return FromQColor(QColor(image.pixel(x * scale_, y * scale_)));
    };
    // LookupFace is repainted where it has the colour found at logical (2, 2) of EscapeImg;
    // nothing happens if either picture is missing.
    QImage *lookup = pictures_.Picture(QStringLiteral("LookupFace"));
    const QImage *escape = pictures_.Picture(QStringLiteral("EscapeImg"));
    if (lookup && escape && !escape->isNull())
        ReplaceBitmapColor(*lookup, at(*escape, 2, 2), 14079702);
    QImage *tab = pictures_.Picture(QStringLiteral("TabCtrlFace"));
    if (!tab || tab->isNull())
        return;
    const struct {
        int X;
        TColor To;
    } steps[] = {{1, 0xBFDFBF}, {2, 0x80C080}, {3, 0x40A040}, {67, 0x007300},
                 {71, 0x006000}, {68, 0x004000}, {69, 0x000100}};
    // Each step samples row 15 of the picture as already changed, so order matters. A pixel that
    // shared an earlier step's colour now reads that step's new colour, and the later step
    // repaints it again.
    for (const auto &step : steps)
        ReplaceBitmapColor(*tab, at(*tab, step.X, 15), step.To);
}

// care -1 picks the disabled set and 0 and 2 to 6 pick the listed colours; 1 and any other value
// pick the blue set. The result is null if that list was not registered.
const TImageList *TQuorImageSource::IconsImg(int care) const {
    const char *name = nullptr;
    switch (care) {
    case 0: name = "DarkBlueIcons"; break;
    case 2: name = "TurquazIcons"; break;
    case 3: name = "GreenIcons"; break;
    case 4: name = "RedIcons"; break;
    case 5: name = "OrangeIcons"; break;
    case 6: name = "YellowIcons"; break;
    case -1: name = "DisableIcons"; break;
    default: name = "BlueIcons"; break;
    }
    return pictures_.ImageList(QString::fromLatin1(name));
}

// Unknown kinds do nothing. "?" copies the kept built-in picture back into the slot for the three
// kinds in kKeptFaces only.
void TQuorImageSource::ChangeFaceBmp(TQuorFacesKindType kind, const QString &fileIni) {
    TPictureSlot *face = pictures_.Slot(FacePictureName(kind));
    if (!face)
        return;
    if (fileIni == QStringLiteral("?")) {
        for (const TKeptFace &kept : kKeptFaces) {
            if (kept.Kind == kind)
                face->Set(*pictures_.Picture(QString::fromUtf16(kept.Copy)));
        }
        return;
    }
    // The name is resolved without regard to case; a file that cannot be found leaves the face as
    // it is.
    const QString file = ResolveExistingFileNoCase(fileIni);
    if (file.isEmpty())
        return;
    QImage loaded(file);
    if (loaded.isNull())
        throw EFileError(fileIni, QStringLiteral("unknown picture format"));
    // Replacing inside the slot keeps the providers' pointers valid, so the new background shows
    // at once; alpha is dropped.
    face->Set(loaded.convertToFormat(QImage::Format_RGB32));
}

void TQuorImageSource::InitNewDesign() {
    // No window of this program carries a module kind of its own: only the two themes read.
    for (TQuorModuleKind kind : {mDate, mListe}) {
        if (TDesignObj *theme = DesignTheme(kind))
            theme->ReadDesignValues(kind, QStringLiteral("DesignNew.ini"));
    }
    LoadFormsPalette();
    const struct {
        TQuorModuleKind Theme;
        TQuorFacesKindType Face;
    } backgrounds[] = {{mDate, faceMain}, {mListe, faceListe}};
    // Each theme's chosen file is applied to its background; "?" keeps the built-in picture, and
    // names that fail IsSafePathComponent are skipped.
    for (const auto &background : backgrounds) {
        const TDesignObj *theme = DesignTheme(background.Theme);
        if (!theme || theme->sBMP == QStringLiteral("?") || !IsSafePathComponent(theme->sBMP))
            continue;
        try {
            ChangeFaceBmp(background.Face, ProgramDir() + QStringLiteral("Fundal/") + theme->sBMP);
        } catch (const EFileError &) {
            // A damaged background leaves the built-in one.
        }
    }
}

void TQuorImageSource::DesignExecute(QWidget *form, TQuorFacesKindType kind, const TPictureChooser &choose,
                                     const TErrorReporter &report, QString &sBMP) {
    const QString folder = ProgramDir() + QStringLiteral("FUNDAL");
    // If the FUNDAL folder is missing, the choice is reset to the built-in picture and the folder
    // is created. If creation fails, the error is reported and nothing else happens.
    if (!QFileInfo(folder).isDir() && ResolveExistingFileNoCase(folder).isEmpty()) {
        sBMP = QStringLiteral("?");
        if (!ForceDirectories(folder)) {
            if (report) {
                report(CannotCreateFolderText(folder));
            }
            return;
        }
        // A file to choose for going back to the built-in picture.
        TMemIniFile marker(folder + QStringLiteral("/Default.bmp"));
        marker.WriteString(QStringLiteral("QRX"), QStringLiteral("BMP"), QStringLiteral("Forteaza BMP implicit"));
        marker.UpdateFile();
    }
    // The chooser opens on the current file, or on all bitmaps while the built-in picture is in
    // use; no chooser or an empty answer changes nothing.
    const QString chosen =
        choose ? choose(folder, sBMP == QStringLiteral("?") ? QStringLiteral("*.bmp") : sBMP) : QString();
    if (chosen.isEmpty())
        return;
    // Any chosen path containing DEFAULT.BMP, in any case, restores the built-in picture.
    const bool builtIn = chosen.contains(QStringLiteral("DEFAULT.BMP"), Qt::CaseInsensitive);
    try {
        ChangeFaceBmp(kind, builtIn ? QStringLiteral("?") : chosen);
        if (builtIn) {
            sBMP = QStringLiteral("?");
        } else {
            // A picture taken from elsewhere is saved as a bitmap into the folder under its own
            // file name, so sBMP finds it there next time; a file already in the folder is not
            // written over itself.
            sBMP = ExtractFileName(chosen);
            const QImage *face = pictures_.Picture(FacePictureName(kind));
            const QString target = folder + QLatin1Char('/') + sBMP;
            if (face && QFileInfo(NormalizePathDelimiters(chosen)).absoluteFilePath() != QFileInfo(target).absoluteFilePath())
                face->save(target, "BMP");
        }
    } catch (const EFileError &) {
        // An undecodable picture resets the choice to the built-in one and reports the path with
        // its backslashes doubled.
        sBMP = QStringLiteral("?");
        if (report)
            report(FormatPlaceholders(TextOf(MLCtrl32, &TMLCtrl32::mlNuPotIncarcaSFormatNecunoscut),
                                      {DoubledBackslashes(chosen)}));
    }
    // Repaints after any non-empty choice, whether loading succeeded or not.
    if (form)
        form->update();
}

TQuorImageSource *ImageSource() {
    return TheImageSource();
}

void CreateImageSource(int scale) {
    // Themes are created on every call, before the existing source is checked; a second call keeps
    // the first source and its scale.
    CreateDesignThemes();
    if (TheImageSource())
        return;
    // A scale of 0 or below comes from the primary screen: a ratio above 1.5 gives 2, so 1.25
    // gives 1 and 2.0 gives 2; with no screen the scale is 1.
    if (scale <= 0) {
        const QScreen *screen = QGuiApplication::primaryScreen();
        scale = screen && screen->devicePixelRatio() > 1.5 ? 2 : 1;
    }
    TheImageSource() = new TQuorImageSource(scale);
    if (qApp) {
        QPalette palette = QToolTip::palette();
        palette.setColor(QPalette::ToolTipBase, ToQColor(15131353));
        QToolTip::setPalette(palette);
    }
}

void FreeImageSource() {
    FreeDesignThemes();
    // The global is cleared before the delete, so ImageSource returns null while the source is
    // being destroyed.
    TQuorImageSource *source = TheImageSource();
    TheImageSource() = nullptr;
    delete source;
}
