// The image source: look-ups by kind and name, the picture layouts at both scales, the tints
// made at creation, background changes and the colour routines.

#include "controls/framework.h"
#include "controls/themes/image_source.h"
#include "controls/themes/themes.h"
#include "core/shared_records.h"
#include "core/text_modules.h"
#include "platform/os/paths.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Tests the image source. The parametrised tests run against two shared sources, built once per
// suite for scales 1 and 2. They check kind look-ups and their fallbacks, logical picture sizes
// and frame layouts, and the tints made when a source is built. Standalone tests cover replacing
// and restoring background faces, choosing a background through DesignExecute with chooser and
// report callbacks, loading backgrounds from a theme file, the program-wide source across
// StopFramework and StartFramework, and the colour routines. At reads a pixel at a logical point
// by scaling it to physical pixels.
TColor At(const QImage &image, int x, int y) {
    const int s = qRound(image.devicePixelRatio());
    return FromQColor(QColor(image.pixel(x * s, y * s)));
}

// Scans every physical pixel, ignoring the ratio, and stops at the first match. A null image has
// no pixels and gives false.
bool Holds(const QImage &image, TColor color) {
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (FromQColor(QColor(image.pixel(x, y))) == color)
                return true;
    return false;
}

// The parameter is the scale. Source() maps 1 to slot 0 and 2 to slot 1, so every test with the
// same parameter shares one source, deleted when the suite ends. Tests that change a source build
// their own, as the ImageSource tests below do.
class ImageSourceTest : public ::testing::TestWithParam<int> {
protected:
    static void SetUpTestSuite() {
        sources_[0] = new TQuorImageSource(1);
        sources_[1] = new TQuorImageSource(2);
    }
    static void TearDownTestSuite() {
        delete sources_[0];
        delete sources_[1];
    }
    TQuorImageSource &Source() { return *sources_[GetParam() - 1]; }

    static TQuorImageSource *sources_[2];
};
// Both slots stay null until SetUpTestSuite fills them.
TQuorImageSource *ImageSourceTest::sources_[2] = {};

}  // namespace

// mkBrasko's pictures are the fallback. Kinds with no bitmap name, numbers out of range
// (ButtonKindCount, −1, 60000) and pictures that are missing all return that same pointer, so the
// checks compare pointers, not contents. mkCamion falls back for its bitmap but has a graphic of
// its own.
TEST_P(ImageSourceTest, EveryKindHasABitmapAndAGraphicNeverThrowing) {
    const TQuorBtnImageProvider &bitmaps = *Source().BtnImg();
    const TQuorBtnGrafProvider &graphics = *Source().BtnGraf();
    const QImage *braskoBitmap = bitmaps.BtnGetImage(mkBrasko);
    const QImage *braskoGraphic = graphics.BtnGetGraphic(mkBrasko);
    ASSERT_NE(braskoBitmap, nullptr);
    ASSERT_NE(braskoGraphic, nullptr);
    for (int kind = 0; kind < ButtonKindCount; ++kind) {
        EXPECT_NE(bitmaps.BtnGetImage(kind), nullptr) << kind;
        EXPECT_NE(graphics.BtnGetGraphic(kind), nullptr) << kind;
    }
    // Kinds without a bitmap name, numbers outside the type and missing pictures: the default.
    for (int kind : {int(mkCamion), int(mkSAFT), ButtonKindCount, -1, 60000})
        EXPECT_EQ(bitmaps.BtnGetImage(kind), braskoBitmap) << kind;
    EXPECT_EQ(graphics.BtnGetGraphic(mkDiskIn1), braskoGraphic);
    EXPECT_EQ(graphics.BtnGetGraphic(-5), braskoGraphic);
    EXPECT_NE(graphics.BtnGetGraphic(mkCamion), braskoGraphic);
    // Shared and case-blind names.
    EXPECT_EQ(bitmaps.BtnGetImage(mkYes), bitmaps.BtnGetImage(mkYesToAll));
    EXPECT_EQ(bitmaps.BtnGetImage(mkYes), Source().Pictures().Picture(QStringLiteral("ok")));
    EXPECT_EQ(graphics.BtnGetGraphic(mkView), Source().GrafSource()->Pictures().Picture(QStringLiteral("Vizual")));
    EXPECT_EQ(graphics.BtnGetGraphic(mkView1), Source().GrafSource()->Pictures().Picture(QStringLiteral("VIZUAL1")));
    EXPECT_EQ(graphics.BtnGetGraphic(mkClock), Source().GrafSource()->Pictures().Picture(QStringLiteral("Ceas")));
    // The kinds that paint their own picture name an empty one.
    EXPECT_TRUE(bitmaps.BtnGetImage(mkCustom)->isNull());
    EXPECT_TRUE(graphics.BtnGetGraphic(mkIgnore)->isNull());
}

// PictureSize is logical. A 72×24 bitmap holds three 24×24 frames with no alpha; transparency
// comes from the key colour in each frame's corner. A graphic has alpha and is physically scale
// times its logical size: 192×64 at scale 2.
TEST_P(ImageSourceTest, PictureLayouts) {
    const int scale = GetParam();
    const QImage &bitmap = *Source().BtnImg()->BtnGetImage(mkOK);
    EXPECT_EQ(PictureSize(bitmap), QSize(72, 24));
    EXPECT_FALSE(bitmap.hasAlphaChannel());
    // Every frame has the key colour in its corner, so the frames draw transparently.
    for (int frame = 0; frame < 3; ++frame) {
        const QImage image = PictureFrame(bitmap, frame, 3);
        EXPECT_EQ(PictureSize(image), QSize(24, 24));
        EXPECT_EQ(image.pixel(0, 0), bitmap.pixel(0, 0));
        EXPECT_EQ(image.devicePixelRatio(), scale);
    }
    const QImage &graphic = *Source().BtnGraf()->BtnGetGraphic(mkSave);
    EXPECT_EQ(PictureSize(graphic), QSize(96, 32));
    EXPECT_TRUE(graphic.hasAlphaChannel());
    EXPECT_EQ(graphic.size(), QSize(96, 32) * scale);

    // Magenta (255, 0, 255) is the key colour. Points (9, 0) and (9, 23) lie in the first state's
    // middle tile (x 6..11 with 6-px tiles). Equal cache keys show that the faces provider hands
    // out the graphic store's image data.
    const QImage &buttonFace = *Source().FacesImg()->FacesGetImage(faceButton);
    EXPECT_EQ(PictureSize(buttonFace), QSize(54, 24));
    EXPECT_EQ(At(buttonFace, 0, 0), FromQColor(QColor(255, 0, 255)));  // transparent corner
    EXPECT_NE(At(buttonFace, 9, 0), FromQColor(QColor(255, 0, 255)));   // a middle tile is opaque
    EXPECT_NE(At(buttonFace, 9, 23), FromQColor(QColor(255, 0, 255)));
    EXPECT_EQ(buttonFace.cacheKey(), Source().GrafSource()->Pictures().Picture(QStringLiteral("ButtonFace"))->cacheKey());

    // Each BtnFace is three 24-wide columns. Rows 8 and 15 both fall in the middle third that
    // Stretch repeats. Logical points are multiplied by scale because pixel() reads physical
    // pixels.
    for (int number = 1; number <= 19; ++number) {
        const QImage *face = Source().GrafSource()->Pictures().Picture(QStringLiteral("BtnFace%1").arg(number));
        ASSERT_NE(face, nullptr);
        EXPECT_EQ(PictureSize(*face), QSize(72, 24));
        // The middle rows of a column are even, so that repeating them shows no seams.
        const QImage column = PictureFrame(*face, 0, 3);
        EXPECT_EQ(column.pixel(12 * scale, 8 * scale), column.pixel(12 * scale, 15 * scale)) << number;
    }
    // Eight strips (care 0..6 and −1), each holding IconCount icons of 32×32. care 42 gets the
    // same strip as 1, while 0 has its own.
    for (int care : {0, 1, 2, 3, 4, 5, 6, -1}) {
        const TImageList *strip = Source().IconsImg(care);
        ASSERT_NE(strip, nullptr);
        EXPECT_EQ(strip->Images.size(), IconCount);
        EXPECT_EQ(PictureSize(strip->Images[0]), QSize(32, 32));
    }
    EXPECT_EQ(Source().IconsImg(1), Source().IconsImg(42));
    EXPECT_NE(Source().IconsImg(0), Source().IconsImg(1));
    for (const char *name : {"TouchGreen", "TOUCHRED"})
        EXPECT_EQ(PictureSize(*Source().Pictures().Picture(QString::fromLatin1(name))), QSize(80, 40));
    EXPECT_EQ(PictureSize(*Source().Pictures().Picture(QStringLiteral("TouchPerlMic"))), QSize(32, 32));
}

// Every glyph must exist and hold pixels. glBrasko shares its pointer with mkBrasko's bitmap.
// Dialog type 5 gives null instead of a fallback, unlike the button look-ups. Several face kinds
// share one stored picture.
TEST_P(ImageSourceTest, GlyphsDialogIconsFacesAndListsByKind) {
    for (int kind = 0; kind < GlifeKindCount; ++kind) {
        const QImage *glyph = Source().GlifeImg()->GlifeGetImage(TQuorGlifeKind(kind));
        ASSERT_NE(glyph, nullptr) << kind;
        EXPECT_FALSE(glyph->isNull()) << kind;
    }
    // A glyph named like a kind's bitmap is that bitmap.
    EXPECT_EQ(Source().GlifeImg()->GlifeGetImage(glBrasko), Source().BtnImg()->BtnGetImage(mkBrasko));
    EXPECT_EQ(PictureSize(*Source().GlifeImg()->GlifeGetImage(glSelector)), QSize(16, 16));
    for (int type = 0; type < DlgImageCount; ++type)
        EXPECT_EQ(PictureSize(*Source().DlgImg()->DlgGetImage(type)), QSize(32, 32));
    EXPECT_EQ(Source().DlgImg()->DlgGetImage(5), nullptr);
    for (int kind = 0; kind < FacesKindCount; ++kind)
        EXPECT_NE(Source().FacesImg()->FacesGetImage(TQuorFacesKindType(kind)), nullptr) << kind;
    const TPictureStore &graphics = Source().GrafSource()->Pictures();
    EXPECT_EQ(Source().FacesImg()->FacesGetImage(faceTabCtrl), graphics.Picture(QStringLiteral("MenuTabCtrlFace120")));
    EXPECT_EQ(Source().FacesImg()->FacesGetImage(faceMenuTabCtrl), graphics.Picture(QStringLiteral("MenuTabCtrlFace120")));
    EXPECT_EQ(Source().FacesImg()->FacesGetImage(faceMenuTabCtrlL), graphics.Picture(QStringLiteral("MenuTabCtrlFace120L")));
    EXPECT_EQ(Source().FacesImg()->FacesGetImage(faceSiglaQuorvane), Source().FacesImg()->FacesGetImage(faceSiglaQuorvane2));
    EXPECT_EQ(Source().AnimatedImg()->AnimatedGetImage(animLeftHand)->Images.size(), 4);
    EXPECT_FALSE(Source().AnimatedImg()->AnimatedGetImage(animBuline)->IsEmpty());
    EXPECT_NE(Source().GrafSource()->NavBtn(), nullptr);
}

// The seven marker pixels on row 15 must all differ from each other and from the corner and the
// (190, 20) fill, which also differ from each other, so each marker can be told apart. In the
// tinted TabCtrlFace those same points hold the seven ramp colours in order. In the lookup face,
// no pixel may keep the colour found at (2, 2) of the escape glyph.
TEST_P(ImageSourceTest, TabFacesCarryTheirMarkersAndTheTintMadeAtCreation) {
    const QImage &face = *Source().GrafSource()->Pictures().Picture(QStringLiteral("MenuTabCtrlFace120"));
    EXPECT_EQ(PictureSize(face), QSize(216, 40));
    QList<TColor> markers;
    for (int x : {1, 2, 3, 67, 68, 69, 71})
        markers.append(At(face, x, 15));
    for (qsizetype i = 0; i < markers.size(); ++i)
        for (qsizetype j = i + 1; j < markers.size(); ++j)
            EXPECT_NE(markers[i], markers[j]) << i << " " << j;
    EXPECT_FALSE(markers.contains(At(face, 0, 0)));
    EXPECT_FALSE(markers.contains(At(face, 190, 20)));
    EXPECT_NE(At(face, 0, 0), At(face, 190, 20));

    const QImage &tinted = *Source().Pictures().Picture(QStringLiteral("TabCtrlFace"));
    const TColor ramp[] = {0xBFDFBF, 0x80C080, 0x40A040, 0x007300, 0x004000, 0x000100, 0x006000};
    const int xs[] = {1, 2, 3, 67, 68, 69, 71};
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(At(tinted, xs[i], 15), ramp[i]) << xs[i];
    // The lookup face's fill, the colour of EscapeImg's (2, 2), became the face grey.
    const QImage &lookup = *Source().FacesImg()->FacesGetImage(faceLookup);
    const QImage &escape = *Source().GlifeImg()->GlifeGetImage(glImgEsc);
    EXPECT_FALSE(Holds(lookup, At(escape, 2, 2)));
    EXPECT_EQ(At(lookup, 12, 12), 14079702);
}

// Each TEST_P runs twice, and its parameter picks the scale-1 or scale-2 source.
INSTANTIATE_TEST_SUITE_P(Scales, ImageSourceTest, ::testing::Values(1, 2));

// main is a reference to the stored ImageDate picture, and the faces provider returns its address,
// so each change shows through both. builtIn is a value copy taken first. A missing file changes
// nothing. A name in other case is still found, and the picture's content changes in place at the
// same address. "?" restores the built-in picture. faceHatch is not a background, so the call does
// nothing. An unreadable file throws EFileError and keeps the built-in picture.
TEST(ImageSource, BackgroundsChangeAndComeBack) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    TQuorImageSource source(1);
    QImage &main = *source.Pictures().Picture(QStringLiteral("ImageDate"));
    const QImage *providerFace = source.FacesImg()->FacesGetImage(faceMain);
    EXPECT_EQ(providerFace, &main);
    const QImage builtIn = main;

    source.ChangeFaceBmp(faceMain, dir.filePath(QStringLiteral("missing.bmp")));
    EXPECT_EQ(main, builtIn);

    QImage picture(10, 6, QImage::Format_RGB32);
    picture.fill(Qt::red);
    ASSERT_TRUE(picture.save(dir.filePath(QStringLiteral("Munte.bmp")), "BMP"));
    source.ChangeFaceBmp(faceMain, dir.filePath(QStringLiteral("MUNTE.BMP")));  // found without case
    EXPECT_EQ(main.size(), QSize(10, 6));
    EXPECT_EQ(source.FacesImg()->FacesGetImage(faceMain), providerFace);  // same picture, new content

    source.ChangeFaceBmp(faceMain, QStringLiteral("?"));
    EXPECT_EQ(main, builtIn);
    source.ChangeFaceBmp(faceHatch, QStringLiteral("?"));  // not a background: nothing

    QFile junk(dir.filePath(QStringLiteral("junk.bmp")));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("not a picture");
    junk.close();
    EXPECT_THROW(source.ChangeFaceBmp(faceMain, junk.fileName()), EFileError);
    EXPECT_EQ(main, builtIn);
}

// The chooser gets the folder and an offer. With sBMP "?" the offer is "*.bmp"; returning an empty
// string cancels, yet FUNDAL/Default.bmp is already made. A file chosen outside the folder is
// copied into FUNDAL, and sBMP becomes its bare name. The next offer is that name. Choosing
// Default.bmp sets sBMP back to "?" and restores the 256×192 built-in picture. An unreadable file
// is reported once through report instead of thrown, and sBMP resets to "?".
TEST(ImageSource, ChoosingABackgroundInTheFundalFolder) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    SetProgramDirOverride(dir.path());
    TQuorImageSource source(1);
    QStringList errors;
    const auto report = [&](const QString &text) { errors.append(text); };
    QString sBMP = QStringLiteral("?");
    QString proposed;

    // The folder is made with the file that stands for the built-in picture; cancelled here.
    source.DesignExecute(nullptr, faceMain,
                         [&](const QString &, const QString &offer) {
                             proposed = offer;
                             return QString();
                         },
                         report, sBMP);
    EXPECT_EQ(proposed, QStringLiteral("*.bmp"));
    EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("FUNDAL/Default.bmp"))));

    QImage picture(8, 8, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    const QString chosen = dir.filePath(QStringLiteral("plaja.png"));
    ASSERT_TRUE(picture.save(chosen));
    source.DesignExecute(nullptr, faceMain, [&](const QString &, const QString &) { return chosen; }, report, sBMP);
    EXPECT_EQ(sBMP, QStringLiteral("plaja.png"));
    EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("FUNDAL/plaja.png"))));
    EXPECT_EQ(source.Pictures().Picture(QStringLiteral("ImageDate"))->size(), QSize(8, 8));

    source.DesignExecute(nullptr, faceMain,
                         [&](const QString &folder, const QString &offer) {
                             proposed = offer;
                             return folder + QStringLiteral("/Default.bmp");
                         },
                         report, sBMP);
    EXPECT_EQ(proposed, QStringLiteral("plaja.png"));
    EXPECT_EQ(sBMP, QStringLiteral("?"));
    EXPECT_EQ(source.Pictures().Picture(QStringLiteral("ImageDate"))->size(), QSize(256, 192));

    QFile junk(dir.filePath(QStringLiteral("rupt.bmp")));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("not a picture");
    junk.close();
    sBMP = QStringLiteral("plaja.png");
    source.DesignExecute(nullptr, faceMain, [&](const QString &, const QString &) { return junk.fileName(); }, report,
                         sBMP);
    EXPECT_EQ(sBMP, QStringLiteral("?"));
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors[0].startsWith(QStringLiteral("Nu pot incarca # "))) << errors[0].toStdString();
    EXPECT_TRUE(errors[0].endsWith(QStringLiteral(" #Format necunoscut")));
    ClearProgramDirOverride();
}

// The program folder is a plain file, so FUNDAL cannot be made. The run happens with the text
// module and again with MLCtrl32 null, and both must give the same message. Text modules are
// created only if none exist and freed only if made here; MLCtrl32 is restored in between.
TEST(ImageSource, AFundalFolderThatCannotBeMadeIsNamedInTheMessage) {
    const bool madeHere = !MLCtrl32;
    if (madeHere)
        CreateFrameworkTextModules();
    TMLCtrl32 *const texts = MLCtrl32;
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The program's folder is a file here: nothing can be made under it.
    QFile blocked(dir.filePath(QStringLiteral("program")));
    ASSERT_TRUE(blocked.open(QIODevice::WriteOnly));
    blocked.close();
    SetProgramDirOverride(blocked.fileName());
    for (TMLCtrl32 *module : {texts, static_cast<TMLCtrl32 *>(nullptr)}) {
        SCOPED_TRACE(module ? "text module" : "built-in text");
        MLCtrl32 = module;
        TQuorImageSource source(1);
        QStringList errors;
        QString sBMP = QStringLiteral("plaja.png");
        source.DesignExecute(nullptr, faceMain, [](const QString &, const QString &) { return QString(); },
                             [&](const QString &text) { errors.append(text); }, sBMP);
        EXPECT_EQ(sBMP, QStringLiteral("?"));
        EXPECT_EQ(errors, QStringList({QStringLiteral("Nu pot crea directorul # ") + ProgramDir() +
                                       QStringLiteral("FUNDAL")}));
    }
    MLCtrl32 = texts;
    if (madeHere)
        FreeFrameworkTextModules();
    ClearProgramDirOverride();
}

// The ini sets the date theme's background to lac.bmp in the Fundal folder, and it loads at 12×9.
// The list theme's "../lac.bmp" points outside the folder, so that face keeps its 256×192 built-in
// size. Themes are freed and rebuilt before the source reads them and again afterwards, so later
// tests see fresh ones.
TEST(ImageSource, InitNewDesignPutsTheThemesBackgroundsInPlace) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    SetProgramDirOverride(dir.path());
    QDir(dir.path()).mkdir(QStringLiteral("Fundal"));
    QImage picture(12, 9, QImage::Format_RGB32);
    picture.fill(Qt::green);
    ASSERT_TRUE(picture.save(dir.filePath(QStringLiteral("Fundal/lac.bmp")), "BMP"));
    QFile ini(dir.filePath(QStringLiteral("DesignNew.ini")));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write("[QRX_DESIGNs]\r\nTIPDESIGN_DATE=0\r\nBMP_DATESERV=lac.bmp\r\nTIPDESIGN_LISTE=1\r\n"
              "BMP_LISTESERV=../lac.bmp\r\n");
    ini.close();
    // Fresh themes: an earlier program-wide image source leaves its own behind.
    FreeDesignThemes();
    CreateDesignThemes();
    TQuorImageSource source(1);
    source.InitNewDesign();
    EXPECT_EQ(DesignTheme(mDate)->sBMP, QStringLiteral("lac.bmp"));
    EXPECT_EQ(source.FacesImg()->FacesGetImage(faceMain)->size(), QSize(12, 9));
    EXPECT_EQ(DesignTheme(mListe)->TipDesign, 1);
    // A name that leaves the folder is not followed.
    EXPECT_EQ(source.FacesImg()->FacesGetImage(faceListe)->size(), QSize(256, 192));
    // Fresh themes again, as the framework's start made them.
    FreeDesignThemes();
    CreateDesignThemes();
    ClearProgramDirOverride();
}

// The framework's start made the program-wide source at scale 1. A second StartFramework(2) keeps
// the same source. EditDblClick maps a picture name, in any case, back to a kind's name.
// StopFramework clears the source, the themes and MLCtrl32; StartFramework(1) restores them for
// the tests that follow.
TEST(ImageSource, ProgramWideSourceAndDeveloperPick) {
    // The framework's start (the program's and every test program's) made it.
    ASSERT_NE(ImageSource(), nullptr);
    EXPECT_NE(DesignTheme(mDate), nullptr);
    EXPECT_EQ(ImageSource()->Scale(), 1);
    TQuorImageSource *first = ImageSource();
    StartFramework(2);
    EXPECT_EQ(ImageSource(), first);
    EXPECT_EQ(ImageSource()->GrafSource()->EditDblClick(QStringLiteral("vizual")), QStringLiteral("mkView"));
    EXPECT_EQ(ImageSource()->GrafSource()->EditDblClick(QStringLiteral("BtnFace3")), QStringLiteral("mkCustom"));
    StopFramework();
    EXPECT_EQ(ImageSource(), nullptr);
    EXPECT_EQ(DesignTheme(mDate), nullptr);
    EXPECT_EQ(MLCtrl32, nullptr);
    StartFramework(1);
    EXPECT_NE(ImageSource(), nullptr);
    EXPECT_EQ(ScaledMetrics[8], 8);
}

// The comments give the threshold: a channel sum of 384 takes black text and 381 takes white.
// AdjustBrightness lightens the colour that takes black text by 20 and darkens the one that takes
// white by 2, while clBtnFace comes back unchanged.
TEST(ColorRoutines, BrightnessAndContrast) {
    EXPECT_EQ(ContrastTextColor(8421504), clBlack);  // 128 x 3 = 384
    EXPECT_EQ(ContrastTextColor(8355711), clWhite);  // 127 x 3 = 381
    EXPECT_EQ(ContrastTextColor(clBtnFace), clBlack);
    EXPECT_EQ(AdjustBrightness(clBtnFace, 20, 2), clBtnFace);
    EXPECT_EQ(AdjustBrightness(8421504, 20, 2), LightenColor(8421504, 20));
    EXPECT_EQ(AdjustBrightness(8355711, 20, 2), DarkenColor(8355711, 2));
}

// ReplaceTransparentColor turns the magenta key pixels red and leaves others alone.
// ReplaceBitmapColor swaps one exact colour. TransparentCopy makes the corner's colour, red by
// now, fully transparent while (1, 1) stays opaque. PictureFrame gives null for a frame past the
// count or for a null picture, and splits 3 pixels into 1-wide frames.
TEST(ColorRoutines, ReplacingColorsInPictures) {
    QImage bitmap(3, 2, QImage::Format_RGB32);
    bitmap.fill(QColor(255, 0, 255));
    bitmap.setPixel(1, 1, qRgb(10, 20, 30));
    ReplaceTransparentColor(bitmap, clRed);
    EXPECT_EQ(bitmap.pixel(0, 0), qRgb(255, 0, 0));
    EXPECT_EQ(bitmap.pixel(1, 1), qRgb(10, 20, 30));
    ReplaceBitmapColor(bitmap, FromQColor(QColor(10, 20, 30)), 0x00FF00);
    EXPECT_EQ(bitmap.pixel(1, 1), qRgb(0, 255, 0));

    const QImage cut = TransparentCopy(bitmap);
    EXPECT_EQ(qAlpha(cut.pixel(0, 0)), 0);
    EXPECT_EQ(qAlpha(cut.pixel(1, 1)), 255);
    EXPECT_TRUE(PictureFrame(bitmap, 3, 3).isNull());
    EXPECT_TRUE(PictureFrame(QImage(), 0, 3).isNull());
    EXPECT_EQ(PictureFrame(bitmap, 2, 3).width(), 1);
}
