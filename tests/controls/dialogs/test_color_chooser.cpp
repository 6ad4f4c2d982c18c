// The colour chooser: picking a shade, cancelling, the lock, hexadecimal and decimal typing,
// pasting, and the shades kept in "Colors.dat" with its backup.

#include "controls/buttons/touch_buttons.h"
#include "controls/dialogs/color_chooser.h"
#include "controls/dialogs/color_dialog.h"
#include "controls/edits/active_edits.h"
#include "controls/forms/control_helpers.h"
#include "controls/forms/title_bar.h"
#include "controls/modal_answer.h"
#include "controls/themes/image_source.h"
#include "controls/themes/themes.h"
#include "core/persistence.h"
#include "platform/data/field.h"
#include "platform/data/memtable.h"
#include "platform/os/paths.h"
#include "platform/widgets/program_switches.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>
#include <gtest/gtest.h>

namespace {

class ColorChooserTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        SetProgramDirOverride(dir.path());
        ProgramSwitches().Reset();
        ProgramSwitches().InteractiveMode = true;
    }
    void TearDown() override {
        // Empty functions remove any hook a test installed, such as the colour-dialog answer set
        // in ColourDialogOnACellAndOnTheWindow.
        SetChooseColorHook({});
        SetSelectColorHook({});
        SetColorDialogHook({});
        ClearProgramDirOverride();
        ProgramSwitches().Reset();
    }
    // Path of a file inside this test's temporary directory.
    QString File(const QString &name) const { return QDir(dir.path()).filePath(name); }
    // The shade at (row 1-based, column) of a saved shade file.
    TColor SavedShade(const QString &name, int recNo, int col) const {
        TFDMemTable table;
        table.LoadFromFile(File(name));
        table.SetRecNo(recNo);
        // Fields are named C1, C2, and so on, while col counts from 0, so col 2 reads field "C3".
        return table.FieldByName(QStringLiteral("C%1").arg(col + 1))->AsInteger();
    }

    // QTemporaryDir removes the directory and everything in it when the fixture is destroyed.
    QTemporaryDir dir;
};

void ClickCentre(QWidget *widget) { QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center()); }

// The row is the 1-based record number, the same number that Shades()->RecNo() reports.
void ClickCell(TESelColor *form, int recNo, int col) {
    QTest::mouseClick(form->GCulori, Qt::LeftButton, {}, form->GCulori->CellRect(recNo, col).center());
}

}  // namespace

TEST_F(ColorChooserTest, StartsOnTheGivenShadeAndAnswersTheClickedOne) {
    // The shade table is flat and goes row by row, so index r * ShadeColumns + c is row r, column
    // c. Here [5] is record 1, column 5.
    const TColor start = DefaultShades()[5];  // row 0, column 5
    // Index 2 * ShadeColumns + 7 is row 2 counted from 0, which is record 3, column 7: the cell
    // clicked at ClickCell(form, 3, 7).
    const TColor picked = DefaultShades()[2 * ShadeColumns + 7];
    WhenShown<TESelColor>([start, picked](TESelColor *form) {
        EXPECT_EQ(form->GCulori->Col(), 5);
        EXPECT_EQ(form->Shades()->RecNo(), 1);
        EXPECT_EQ(form->CurrentColor(), start);
        EXPECT_EQ(form->GetCaption(), QStringLiteral("Fundal - Alege culoare din paleta cu dublu click de mouse:"));
        ClickCell(form, 3, 7);
        EXPECT_EQ(form->CurrentColor(), picked);
        // Hex shows the colour as six upper-case hex digits padded with zeros, and eCuloare shows
        // it in decimal; for example 0x00FF00 shows as "00FF00" and "65280".
        EXPECT_EQ(form->Hex->text(), QStringLiteral("%1").arg(picked, 6, 16, QLatin1Char('0')).toUpper());
        EXPECT_EQ(form->eCuloare->text(), QString::number(picked));
        // Right moves one column, to index + 1 in the flat table; Left then returns to the picked
        // cell before OK.
        QTest::keyClick(form->GCulori, Qt::Key_Right);
        EXPECT_EQ(form->CurrentColor(), DefaultShades()[2 * ShadeColumns + 8]);
        QTest::keyClick(form->GCulori, Qt::Key_Left);
        ClickCentre(form->BColor);
    });
    EXPECT_EQ(SelectColor(start, QStringLiteral("Fundal")), picked);
    // Once SelectColor returns, the form no longer exists.
    EXPECT_EQ(SelColorForm(), nullptr);
}

TEST_F(ColorChooserTest, CancellingKeepsTheColour) {
    const TColor start = 0x123456;  // not among the shades
    WhenShown<TESelColor>([](TESelColor *form) {
        // A start colour that matches no shade puts the grid on the last record, in column 0.
        EXPECT_EQ(form->Shades()->RecNo(), ShadeRows);  // the last row, first column
        EXPECT_EQ(form->GCulori->Col(), 0);
        // The click changes the current shade, yet both BClose here and Escape below answer the
        // starting colour.
        ClickCell(form, 1, 1);
        ClickCentre(form->BClose);
    });
    EXPECT_EQ(SelectColor(start, QString()), start);
    WhenShown<TESelColor>([](TESelColor *form) {
        ClickCell(form, 1, 1);
        QTest::keyClick(form->GCulori, Qt::Key_Escape);
    });
    EXPECT_EQ(SelectColor(start, QString()), start);
}

// The chooser is a kept form: closing it, by its buttons too, stores the colour it ends in
// under its save name, since it is not the one it was read with. It has no border to size it
// by, so no size is stored.
TEST_F(ColorChooserTest, ClosingStoresItsColourUnderItsSaveName) {
    const QString oldConfigDir = ConfigDir;
    ConfigDir = dir.path() + "/";
    // The scope guard puts ConfigDir back however the test body ends.
    const auto restore = qScopeGuard([&] { ConfigDir = oldConfigDir; });
    WhenShown<TESelColor>([](TESelColor *form) { ClickCentre(form->BClose); });
    SelectColor(0x123456, QString());
    // Points the reader at the file saved under ESelColor_990 and reads the "Form@ESelColor_990"
    // section. Releasing the reader and clearing the path afterwards keeps later reads away from
    // this file. 0x123456 is stored in decimal as 1193046.
    TQuorPersistenceConfig::SetPersistencePath(ConfigDir + "ESelColor_990");
    QString width, height, color;
    TQuorPersistenceConfig::GetReader()->ReadProperty("Form@ESelColor_990", "Width", width);
    TQuorPersistenceConfig::GetReader()->ReadProperty("Form@ESelColor_990", "Height", height);
    TQuorPersistenceConfig::GetReader()->ReadProperty("Form@ESelColor_990", "Color", color);
    TQuorPersistenceConfig::ReleaseReader();
    TQuorPersistenceConfig::SetPersistencePath(QString());
    EXPECT_EQ(width, "");
    EXPECT_EQ(height, "");
    EXPECT_EQ(color, QString::number(0x123456));
}

// No border: the title bar stands at the border width from the window's edge, and it is high
// enough for the forms palette it carries, whose third row shows and recolours the chooser.
TEST_F(ColorChooserTest, NoBorderAndTheWholePaletteInTheTitleBar) {
    // Copied before the form opens, so the expected colours come from the same palette the title
    // bar shows.
    const auto formsPalette = FormsPalette();
    WhenShown<TESelColor>([&formsPalette](TESelColor *form) {
        EXPECT_EQ(form->BorderStyle(), bsNone);
        TQuorTitleBar *bar = form->TitleBar();
        ASSERT_NE(bar, nullptr);
        EXPECT_EQ(bar->geometry().topLeft(), QPoint(5, 5));
        EXPECT_TRUE(form->rect().contains(bar->geometry()));
        const QImage picture = form->grab().toImage();
        // The middle of each row's square in the first column: column 1, rows 1 to 3.
        for (int row = 1; row <= 3; ++row) {
            // Five pixels into the first column, one PaletteSquare down per row: row 3 is at y = 5
            // + 2 * PaletteSquare in the bar. The bar must be the topmost child at that point, and
            // the grabbed pixel must match the palette, compared on RGB only.
            const QPoint square = bar->mapTo(form, QPoint(5, 5 + PaletteSquare * (row - 1)));
            EXPECT_EQ(form->childAt(square), bar) << "row " << row;
            EXPECT_EQ(picture.pixelColor(square).rgb(), ToQColor(formsPalette[std::size_t(row - 1)]).rgb())
                << "row " << row;
        }
        // Through the window, as the pointer does: the click lands on what stands at that point.
        QTest::mouseClick(form->windowHandle(), Qt::LeftButton, {}, bar->mapTo(form, QPoint(5, 5 + 2 * PaletteSquare)));
        // Row 3 is palette index 2, and clicking it sets the form's own Color.
        EXPECT_EQ(form->Color(), formsPalette[2]);
        ClickCentre(form->BClose);
    });
    SelectColor(0x123456, QString());
}

TEST_F(ColorChooserTest, BlackIsShownAsOneAndAnsweredAsZero) {
    WhenShown<TESelColor>([](TESelColor *form) {
        // Starting from black (0), the current colour reads 1, yet OK answers 0, so the mapping is
        // undone when the answer is given.
        EXPECT_EQ(form->CurrentColor(), 1);
        ClickCentre(form->BColor);
    });
    EXPECT_EQ(SelectColor(0, QString()), 0);
}

TEST_F(ColorChooserTest, ChooseColorOpensNothingWhileLockedAndUnlocksAfterwards) {
    InstallColorChooser();
    // Installing the chooser turns the lock on.
    EXPECT_TRUE(ProgramSwitches().ColorPickLock);
    // Right-click recolouring right after start changes nothing.
    EXPECT_EQ(ChooseControlColor(0x445566), 0x445566);
    // No form was created while the lock was on.
    EXPECT_EQ(SelColorForm(), nullptr);

    // The title bar's palette is not held back by the lock.
    WhenShown<TESelColor>([](TESelColor *form) {
        ClickCell(form, 1, 4);
        ClickCentre(form->BColor);
    });
    // SelectControlColor opens the form despite the lock; record 1, column 4 is
    // DefaultShades()[4].
    EXPECT_EQ(SelectControlColor(0x445566, QString()), DefaultShades()[4]);

    ProgramSwitches().ColorPickLock = false;
    WhenShown<TESelColor>([](TESelColor *form) { ClickCentre(form->BClose); });
    // With the lock off the form opens and is closed with BClose, so the start colour comes back,
    // and the lock stays off after the call.
    EXPECT_EQ(ChooseControlColor(0x445566), 0x445566);
    EXPECT_FALSE(ProgramSwitches().ColorPickLock);
}

TEST_F(ColorChooserTest, TypedHexAndDecimalValuesGoIntoTheCurrentCell) {
    WhenShown<TESelColor>([](TESelColor *form) {
        ClickCell(form, 2, 3);
        form->Hex->selectAll();
        // selectAll makes the typing replace the old text, and the cell follows the typed value:
        // 0x0000FF is 255 in the decimal box.
        QTest::keyClicks(form->Hex, QStringLiteral("0000FF"));
        EXPECT_EQ(form->CellColor(), 0x0000FF);
        EXPECT_EQ(form->CurrentColor(), 0x0000FF);
        EXPECT_EQ(form->eCuloare->text(), QStringLiteral("255"));
        // Text that is not hexadecimal leaves the cell as it was.
        QTest::keyClicks(form->Hex, QStringLiteral("ZZ"));
        EXPECT_EQ(form->CellColor(), 0x0000FF);

        form->eCuloare->selectAll();
        QTest::keyClicks(form->eCuloare, QStringLiteral("65280"));
        // 65280 is 0x00FF00; Return enters it into record 2, column 3, and Hex follows with
        // "00FF00".
        QTest::keyClick(form->eCuloare, Qt::Key_Return);
        EXPECT_EQ(form->CellColor(), 0x00FF00);
        EXPECT_EQ(form->Hex->text(), QStringLiteral("00FF00"));
        ClickCentre(form->BClose);
    });
    // Closing writes Colors.dat into the temporary directory; SavedShade(…, 2, 3) then reads field
    // C4 of record 2.
    SelectColor(clWhite, QString());
    // The change lasts: it was saved on closing.
    EXPECT_EQ(SavedShade(QStringLiteral("Colors.dat"), 2, 3), 0x00FF00);
}

TEST_F(ColorChooserTest, PasteFillsDownThenOnToTheNextColumn) {
    // Four lines: a #RRGGBB value, an empty line, text that is no colour, and a decimal value. The
    // empty line and the text are skipped.
    QApplication::clipboard()->setText(QStringLiteral("#FF0000\n\n  not a colour\n255\n"));
    WhenShown<TESelColor>([](TESelColor *form) {
        // The paste starts at the last record, column 3. The next value runs past the bottom, so
        // it goes to record 1 of column 4, field C5.
        ClickCell(form, ShadeRows, 3);
        form->PasteCells();
        form->Shades()->SetRecNo(ShadeRows);
        // "#FF0000" is stored as 0x0000FF: the first pair of the #RRGGBB text ends up in the low
        // byte.
        EXPECT_EQ(form->Shades()->FieldByName(QStringLiteral("C4"))->AsInteger(), 0x0000FF);
        form->Shades()->SetRecNo(1);
        EXPECT_EQ(form->Shades()->FieldByName(QStringLiteral("C5"))->AsInteger(), 255);
        // Undo puts back the cell before the last change.
        EXPECT_EQ(form->GCulori->Col(), 4);
        form->UndoCell();
        EXPECT_EQ(form->CellColor(), DefaultShades()[4]);
        // CopyCell puts the cell's decimal value on the clipboard, and the check after closing
        // reads it back.
        form->CopyCell();
        ClickCentre(form->BClose);
    });
    SelectColor(clWhite, QString());
    EXPECT_EQ(QApplication::clipboard()->text(), QString::number(DefaultShades()[4]));
}

TEST_F(ColorChooserTest, ColourDialogOnACellAndOnTheWindow) {
    // Stands in for the system dialog and always answers 0x0A0B0C.
    SetColorDialogHook([](TColorDialogCall &) { return std::optional<TColor>(0x0A0B0C); });
    WhenShown<TESelColor>([](TESelColor *form) {
        // A double-click on record 4, column 6 opens the dialog for that cell, and its answer
        // fills both the cell and the current colour.
        QTest::mouseDClick(form->GCulori, Qt::LeftButton, {}, form->GCulori->CellRect(4, 6).center());
        EXPECT_EQ(form->CellColor(), 0x0A0B0C);
        EXPECT_EQ(form->CurrentColor(), 0x0A0B0C);
        ClickCell(form, 1, 0);
        ClickCentre(form->BEdit);  // the window's colour, not the grid
        EXPECT_EQ(form->CurrentColor(), 0x0A0B0C);
        // BEdit changed only the window's colour, so the clicked cell in record 1, column 0 keeps
        // its default.
        EXPECT_EQ(form->CellColor(), DefaultShades()[0]);
        ClickCentre(form->BColor);
    });
    EXPECT_EQ(SelectColor(clWhite, QString()), 0x0A0B0C);
}

TEST_F(ColorChooserTest, ResetAndUndoReset) {
    // Answers Yes to the single confirmation and records its text for the check after closing.
    TScriptedMessageDlg dialogs({mrYes});
    WhenShown<TESelColor>([](TESelColor *form) {
        ClickCell(form, 1, 0);
        form->Hex->selectAll();
        QTest::keyClicks(form->Hex, QStringLiteral("ABCDEF"));
        form->ResetPalette();
        form->Shades()->SetRecNo(1);
        EXPECT_EQ(form->CellColor(), DefaultShades()[0]);
        // UndoReset brings back the 0xABCDEF typed before the reset.
        form->UndoReset();
        form->Shades()->SetRecNo(1);
        EXPECT_EQ(form->Shades()->FieldByName(QStringLiteral("C1"))->AsInteger(), 0xABCDEF);
        ClickCentre(form->BClose);
    });
    SelectColor(clWhite, QString());
    ASSERT_EQ(dialogs.Texts(), QStringList{QStringLiteral("Resetez paleta?")});
    // After a reset and its undo, LastColors.dat exists in the program directory.
    EXPECT_TRUE(QFile::exists(File(QStringLiteral("LastColors.dat"))));
}

TEST_F(ColorChooserTest, SavedShadesWithBackupAndBlackHeldAsOne) {
    // A shade file with one black cell.
    {
        // Builds a two-record shade file with fields C1 to C(ShadeColumns) and Cod. Column c holds
        // 0x101010 * (c + 1), for example 0x101010 and 0x202020, except record 2, column 2, which
        // is black (0); Cod holds the row number 0 or 1.
        TFDMemTable table;
        for (int c = 1; c <= ShadeColumns; ++c)
            table.FieldDefs().Add(QStringLiteral("C%1").arg(c), TFieldType::ftInteger);
        table.FieldDefs().Add(QStringLiteral("Cod"), TFieldType::ftInteger);
        table.CreateDataSet();
        for (int r = 0; r < 2; ++r) {
            std::vector<TValue> row;
            for (int c = 0; c < ShadeColumns; ++c)
                row.emplace_back(r == 1 && c == 2 ? 0 : 0x101010 * (c + 1));
            row.emplace_back(r);
            table.AppendRecord(row);
        }
        table.SaveToFile(File(QStringLiteral("Colors.dat")));
    }
    WhenShown<TESelColor>([](TESelColor *form) {
        // The file's two records are used as they are, not filled out to ShadeRows.
        EXPECT_EQ(form->Shades()->RecordCount(), 2);
        ClickCell(form, 2, 2);
        // The black cell that was loaded reads 1, like black passed in as a start colour.
        EXPECT_EQ(form->CellColor(), 1);
        ClickCentre(form->BClose);
    });
    SelectColor(clWhite, QString());
    EXPECT_EQ(SavedShade(QStringLiteral("Colors.dat"), 2, 2), 1);
    EXPECT_EQ(SavedShade(QStringLiteral("Colors.dat$$"), 2, 2), 0);  // the file as it was

    // A second closing: the backup holds the contents before it.
    WhenShown<TESelColor>([](TESelColor *form) {
        ClickCell(form, 1, 0);
        form->Hex->selectAll();
        QTest::keyClicks(form->Hex, QStringLiteral("00AA00"));
        ClickCentre(form->BClose);
    });
    SelectColor(clWhite, QString());
    // After a second closing the backup holds what the first closing wrote, 0x101010 and the 1 for
    // black, so each closing overwrites the backup with the file it replaces.
    EXPECT_EQ(SavedShade(QStringLiteral("Colors.dat"), 1, 0), 0x00AA00);
    EXPECT_EQ(SavedShade(QStringLiteral("Colors.dat$$"), 1, 0), 0x101010);
    EXPECT_EQ(SavedShade(QStringLiteral("Colors.dat$$"), 2, 2), 1);
}

TEST_F(ColorChooserTest, DamagedShadeFileGivesTheDefaults) {
    QFile file(File(QStringLiteral("Colors.dat")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Bytes that do not load as a table.
    file.write("not a table");
    file.close();
    WhenShown<TESelColor>([](TESelColor *form) {
        EXPECT_EQ(form->Shades()->RecordCount(), ShadeRows);
        ClickCentre(form->BClose);
    });
    SelectColor(clWhite, QString());
    // Closing writes the defaults over the damaged file.
    EXPECT_EQ(SavedShade(QStringLiteral("Colors.dat"), 1, 0), DefaultShades()[0]);
}

TEST(DefaultShadesTable, RunsFromDarkToLightDownTheRows) {
    const TShadeTable &shades = DefaultShades();
    EXPECT_EQ(shades[0], 0x282C28);
    EXPECT_EQ(shades[19], 0x716D62);
    // Two fixed entries anchor the table. For each column, the HSL lightness must rise strictly
    // from each row to the next, checked from row 1 on.
    for (int c = 0; c < ShadeColumns; ++c) {
        const auto lightness = [&](int r) { return ToQColor(shades[r * ShadeColumns + c]).lightness(); };
        for (int r = 2; r < ShadeRows; ++r)
            EXPECT_GT(lightness(r), lightness(r - 1)) << "row " << r << " column " << c;
    }
}

TEST_F(ColorChooserTest, CentredOnTheMainFormAlsoOnASecondMonitor) {
    QWidget main;
    // The main form starts at x 2020, past a first screen 1920 wide, so the centring has to follow
    // the main form's own geometry wherever it is.
    main.setGeometry(1920 + 100, 50, 800, 600);
    SetMainForm(&main);
    const auto reset = qScopeGuard([] { SetMainForm(nullptr); });
    QPoint at;
    QSize size;
    WhenShown<TESelColor>([&at, &size](TESelColor *form) {
        at = form->pos();
        size = form->size();
        ClickCentre(form->BClose);
    });
    SelectColor(clWhite, QString());
    // Centred on the main form with integer halves: x = 2020 + (800 - width) / 2 and y = 50 + (600
    // - height) / 2.
    EXPECT_EQ(at, QPoint(main.x() + (main.width() - size.width()) / 2, main.y() + (main.height() - size.height()) / 2));
}
