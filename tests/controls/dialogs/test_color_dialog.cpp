// The colour-pick dialog and the custom colours kept in "MyColors.dat".

#include "controls/dialogs/color_dialog.h"
#include "platform/os/paths.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Fixture that points the program directory at a fresh temporary directory, so MyColors.dat is
// read and written there, and clears the dialog hook afterwards.
class ColorDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(scratch_.isValid());
        SetProgramDirOverride(scratch_.path());
    }
    void TearDown() override {
        ClearProgramDirOverride();
        SetColorDialogHook({});
    }

    QString File() const { return QDir(scratch_.path()).filePath(QStringLiteral("MyColors.dat")); }
    // An ASSERT inside a void helper only leaves the helper, not the test.
    void Write(const QByteArray &bytes) const {
        QFile file(File());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    QByteArray Read() const {
        QFile file(File());
        // A missing file reads as an empty array.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QTemporaryDir scratch_;
};

}  // namespace

TEST(CustomColors, LinesInTheDialogsFormat) {
    TCustomColors colors;
    colors.fill(clWhite);
    colors[0] = 0x00336699;
    colors[15] = 0;
    // The 16 slots are keyed A to P. Slots left at clWhite are not written, and each value is six
    // upper-case hex digits: 0x00336699 becomes "ColorA=336699" and 0 becomes "ColorP=000000".
    EXPECT_EQ(CustomColorLines(colors), (QStringList{QStringLiteral("ColorA=336699"), QStringLiteral("ColorP=000000")}));
    const TCustomColors back = CustomColorsFromLines(
        {QStringLiteral("ColorA=336699"), QStringLiteral("colorc=ff"), QStringLiteral("junk"), QStringLiteral("ColorZ=1")});
    EXPECT_EQ(back[0], 0x00336699);
    EXPECT_EQ(back[1], clWhite);
    EXPECT_EQ(back[2], 0x0000FF);
}

TEST_F(ColorDialogTest, CustomColoursAreLoadedAndSavedBack) {
    Write("ColorA=0000FF\r\nColorB=00FF00\r\n");
    TColorDialogCall seen;
    SetColorDialogHook([&seen](TColorDialogCall &call) -> std::optional<TColor> {
        seen = call;
        call.CustomColors[1] = clWhite;  // the user cleared B and set C
        call.CustomColors[2] = 0x00123456;
        return 0x00ABCDEF;
    });
    EXPECT_EQ(PickColorDialog(clRed), 0x00ABCDEF);
    EXPECT_EQ(seen.Color, clRed);
    EXPECT_EQ(seen.CustomColors[0], 0x0000FF);
    EXPECT_EQ(seen.CustomColors[1], 0x00FF00);
    // Only slots that are not white are saved, A and C here, each line ending in CR LF as in the
    // file that was read.
    EXPECT_EQ(Read(), QByteArray("ColorA=0000FF\r\nColorC=123456\r\n"));
}

TEST_F(ColorDialogTest, CancelKeepsTheColourButSavesTheCustomColours) {
    SetColorDialogHook([](TColorDialogCall &call) -> std::optional<TColor> {
        call.CustomColors[3] = 0x00808080;
        return std::nullopt;
    });
    // Cancel answers the colour that was passed in, yet slot D set in the dialog is still written.
    EXPECT_EQ(PickColorDialog(0x00010203), 0x00010203);
    EXPECT_EQ(Read(), QByteArray("ColorD=808080\r\n"));
}

TEST_F(ColorDialogTest, NoCustomColoursWriteNoFileAndASystemColourBecomesOne) {
    SetColorDialogHook([](TColorDialogCall &) -> std::optional<TColor> { return std::nullopt; });
    // The dialog is cancelled, yet the system colour clBtnFace comes back as 1; with no custom
    // colours set, no file is written.
    EXPECT_EQ(PickColorDialog(clBtnFace), 1);
    EXPECT_FALSE(QFile::exists(File()));
}
