// How the table pages and the detail windows look on the SAF-T sample, offscreen: what a cell
// shows, how the filter row sits over the grid, what colour the caption strip takes on each
// level, what the Esc key does.

#include "decl/detail_window.h"

#include "controls/buttons/buttons.h"
#include "controls/forms/panel.h"
#include "controls/forms/tab_control.h"
#include "controls/themes/image_source.h"
#include "controls/themes/themes.h"
#include "core/persistence.h"
#include "core/text_modules.h"
#include "data/data_sources.h"
#include "decl/filing_kinds.h"
#include "decl/filing_object.h"
#include "decl/main_window.h"
#include "decl/table_pages.h"
#include "grids/db_column.h"
#include "grids/db_grid.h"
#include "grids/string_grid.h"
#include "platform/data/field.h"
#include "platform/os/paths.h"
#include "platform/rtl/format_settings.h"
#include "platform/ui/seams.h"
#include "platform/widgets/program_switches.h"
#include "saft/saft_filing_object.h"
#include "support/gallery.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <QTimer>

#include <cmath>
#include <functional>
#include <memory>

namespace {

// Contrast of two colours as text on a background is measured (relative luminance, sRGB).
double Contrast(TColor a, TColor b) {
    auto luminance = [](TColor color) {
        const QColor rgb = ToQColor(ColorToRGB(color));
        auto channel = [](int value) {
            const double c = value / 255.0;
            return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * channel(rgb.red()) + 0.7152 * channel(rgb.green()) + 0.0722 * channel(rgb.blue());
    };
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

bool HasPixel(const QImage &image, const QColor &color) {
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixelColor(x, y).rgb() == color.rgb())
                return true;
    return false;
}

// The visible detail window of a level.
TDECLDetFrm *DetailWindow(int level) {
    for (QWidget *widget : QApplication::topLevelWidgets())
        if (auto *window = qobject_cast<TDECLDetFrm *>(widget); window && window->isVisible() && window->Nivel == level)
            return window;
    return nullptr;
}

// Runs `act` on the detail window of the level once it shows (modally), then closes it.
void WhenDetailShown(int level, std::function<void(TDECLDetFrm *)> act, int triesLeft = 300) {
    QTimer::singleShot(10, [act = std::move(act), level, triesLeft] {
        TDECLDetFrm *window = DetailWindow(level);
        if (!window) {
            if (triesLeft > 0)
                WhenDetailShown(level, act, triesLeft - 1);
            else
                ADD_FAILURE() << "no detail window of level " << level;
            return;
        }
        window->activateWindow();
        QApplication::processEvents();
        act(window);
        if (window->isVisible())
            window->BClose->Click();
    });
}

void CopyFolder(const QString &from, const QString &to) {
    QDirIterator it(from, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        const QString target = to + u'/' + QDir(from).relativeFilePath(file);
        QDir().mkpath(QFileInfo(target).path());
        ASSERT_TRUE(QFile::copy(file, target)) << target.toStdString();
    }
}

class TableLooks : public ::testing::Test {
protected:
    static void SetUpTestSuite() { RegisterSaftKind(); }
    void SetUp() override {
        ASSERT_TRUE(programDir_.isValid() && scratch_.isValid());
        SetProgramDirOverride(programDir_.path());
        SetRunFormatSettings();
        ProgramSwitches().Reset();
        ProgramSwitches().InteractiveMode = true;
        CreateFrameworkTextModules();
        CreateMainTextModules(QCoreApplication::instance());
        previousHook_ = SetDetailWindowHook(ShowDetailWindow);

        const QString data = scratch_.filePath(QStringLiteral("data"));
        CopyFolder(QStringLiteral(QRX_BINARY_DIR "/examples/saft-monthly"), data);
        period_ = data + QStringLiteral("/FIRMA/2024_03/");
        ConfigDir = data + QStringLiteral("/SAF_CONFIG/");
        QDir().mkpath(ConfigDir);
        filing_ = FilingKindFactory(QStringLiteral("SAF"))(
            {data, QStringLiteral("3"), QStringLiteral("2024"), QStringLiteral("FIRMA"), QStringLiteral("SAF"),
             QString(), 1});
        CurrentDECL = filing_.get();
        window_ = std::make_unique<TDECLFrm>();
        window_->resize(1200, 700);
        window_->show();
        window_->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window_.get()));
        QApplication::processEvents();
    }
    void TearDown() override {
        if (window_)
            window_->Shutdown();
        window_.reset();
        CurrentDECL = nullptr;
        filing_.reset();
        SetDetailWindowHook(previousHook_);
        ProgramSwitches().Reset();
        ClearProgramDirOverride();
    }

    TFDMemTable *Table(const char *name) const { return filing_->TableVars.Find(QString::fromLatin1(name)); }

    TDECLObj *ShowPage(const QString &element) {
        for (int i = 1; i <= filing_->CateDECL; ++i) {
            const TDECLRec &node = filing_->DECLNivel[i];
            if (node.Element.compare(element, Qt::CaseInsensitive) != 0)
                continue;
            const auto found = window_->DECLItems.find(QString::number(node.Tag).rightJustified(3, u'0'));
            if (found == window_->DECLItems.end())
                break;
            window_->Tab->SetActivePage(found->second->Pag);
            window_->TabChange();
            QApplication::processEvents();
            return found->second.get();
        }
        ADD_FAILURE() << "no page " << element.toStdString();
        return nullptr;
    }
    static void ClickCell(TQuorDBGrid *grid, const QString &field, int row) {
        TQuorDBColumn *column = grid->GetColumnByFieldName(field);
        ASSERT_NE(column, nullptr) << field.toStdString();
        const int col = column->Index() + 1;  // after the indicator
        grid->SetLeftCol(col);
        QApplication::processEvents();
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->CellRect(col, row).ToQRect().center());
    }
    // Where the grid's keys go: its editor when it has one.
    static QWidget *Keys(TQuorDBGrid *grid) {
        QWidget *focus = QApplication::focusWidget();
        return focus && grid->isAncestorOf(focus) ? focus : grid;
    }
    // The lookup button of the cell, as Ctrl+Enter presses it.
    static void PressLookup(TQuorDBGrid *grid, const QString &field, int row) {
        ClickCell(grid, field, row);
        QTest::keyClick(Keys(grid), Qt::Key_Return, Qt::ControlModifier);
    }
    // Each visible column's filter cell starts and ends where the column does on screen.
    static void ExpectFilterOverColumns(TDECLDetFrm *window) {
        TQuorDBGrid *grid = window->Grid;
        TQuorStringGrid *filter = window->GFilter;
        auto left = [window](const QWidget *viewport, const TRect &rect) {
            return viewport->mapTo(window, QPoint(rect.Left, 0)).x();
        };
        int cell = filter->FixedCols() - 1;
        int compared = 0;
        for (int i = 0; i < grid->Columns()->Count(); ++i) {
            if (!grid->Columns()->Items(i)->Visible())
                continue;
            ++cell;
            const TRect column = grid->CellRect(i + 1, 0);
            const TRect filterCell = filter->CellRect(cell, 0);
            if (column.IsEmpty() || filterCell.IsEmpty())
                continue;
            EXPECT_EQ(left(filter->viewport(), filterCell), left(grid->viewport(), column)) << "column " << i;
            EXPECT_EQ(filterCell.Width(), column.Width()) << "column " << i;
            ++compared;
        }
        EXPECT_GE(compared, 3);
    }
    // A drill-down window on the master's current row, not modal.
    std::unique_ptr<TDECLDetFrm> Open(int level, TQuorTabSheet *pag, TFDMemTable *master, const QString &field) {
        auto window = std::make_unique<TDECLDetFrm>();
        TField *masterField = master->FieldByName(field);
        const long long code = masterField->IsNull() ? 0 : masterField->AsLargeInt();
        if (!window->Init(level, window_.get(), pag, period_, field, masterField->AsString(), code, master))
            return nullptr;
        window->resize(1000, 360);
        window->show();
        QApplication::processEvents();
        return window;
    }

    QTemporaryDir programDir_;
    QTemporaryDir scratch_;
    QString period_;
    std::unique_ptr<TDECL_FDSObj> filing_;
    std::unique_ptr<TDECLFrm> window_;
    TDetailWindowHook previousHook_;
};

// The Esc key presses "Esc" (hint "Iesire#<Esc>"). An edit open in the grid is undone first,
// a step per key: the typed text, then the edit; the window closes at the next Esc.
TEST_F(TableLooks, EscClosesTheDetailWindowAfterUndoingAnOpenEdit) {
    TScriptedMessageDlg dialogs;
    TDECLObj *page = ShowPage("GENERALLEDGERENTRIES");
    ASSERT_NE(page, nullptr);
    TFDMemTable *journals = Table("SAF_JOURNAL");
    QString before;
    QList<bool> openAfterEsc;
    QString textAfterFirstEsc;
    TDataSetState stateAfterSecondEsc = TDataSetState::dsInactive;
    WhenDetailShown(2, [&](TDECLDetFrm *window) {
        ClickCell(window->Grid, "DESCRIPTION", 1);
        before = journals->FieldByName("DESCRIPTION")->AsString();
        QTest::keyClick(Keys(window->Grid), Qt::Key_X);
        ASSERT_EQ(journals->State(), TDataSetState::dsEdit);
        for (int i = 0; i < 3 && window->isVisible(); ++i) {
            QTest::keyClick(Keys(window->Grid), Qt::Key_Escape);
            openAfterEsc << window->isVisible();
            if (i == 0)
                textAfterFirstEsc = window->Grid->InplaceEditor()->text();
            if (i == 1)
                stateAfterSecondEsc = journals->State();
        }
    });
    PressLookup(page->Grid, "DETSAF_JOURNAL", 1);
    EXPECT_EQ(openAfterEsc, (QList<bool>{true, true, false}));
    EXPECT_EQ(textAfterFirstEsc, before);
    EXPECT_EQ(stateAfterSecondEsc, TDataSetState::dsBrowse);
    // Nothing typed reached the table, nothing is marked changed.
    journals->First();
    EXPECT_EQ(journals->FieldByName("DESCRIPTION")->AsString(), before);
    EXPECT_GE(journals->Tag(), 0);
    EXPECT_FALSE(journals->Filtered());
    EXPECT_EQ(dialogs.Unexpected(), 0);
}

// Years, codes and counts read as written; amounts are grouped by thousands whether the table
// keeps them exact (e-Factura) or as floating point (SAF-T).
TEST_F(TableLooks, WholeNumbersStayUngroupedAndAmountsAreGroupedAlike) {
    TScriptedMessageDlg dialogs;
    TFDMemTable probe;
    probe.FieldDefs().Add(QStringLiteral("CODSAF_PROBE"), TFieldType::ftFMTBcd, 0).precision = 20;
    probe.FieldDefs().Add(QStringLiteral("PERIODYEAR"), TFieldType::ftFMTBcd, 0).precision = 20;
    probe.FieldDefs().Add(QStringLiteral("LINES"), TFieldType::ftInteger);
    probe.FieldDefs().Add(QStringLiteral("EXACTAMOUNT"), TFieldType::ftFMTBcd, 2).precision = 20;
    probe.FieldDefs().Add(QStringLiteral("FLOATAMOUNT"), TFieldType::ftFloat);
    probe.CreateDataSet();
    probe.Append();
    probe.FieldByName("CODSAF_PROBE")->SetAsLargeInt(123456);
    probe.FieldByName("PERIODYEAR")->SetAsLargeInt(2024);
    probe.FieldByName("LINES")->SetAsInteger(12345);
    probe.FieldByName("EXACTAMOUNT")->SetAsString(QStringLiteral("1234567,5"));
    probe.FieldByName("FLOATAMOUNT")->SetAsFloat(20000.25);
    probe.Post();
    QWidget parent;
    TQuorDBDataSource source;
    source.SetDataSet(&probe);
    TQuorDBGrid *grid = window_->CreateGrid(nullptr, QStringLiteral("PROBE"), window_.get(), &parent, &source, {}, {});
    const struct {
        const char *field;
        const char *text;
    } cases[] = {{"CODSAF_PROBE", "123456"},
                 {"PERIODYEAR", "2024"},
                 {"LINES", "12345"},
                 {"EXACTAMOUNT", "1.234.567,5"},
                 {"FLOATAMOUNT", "20.000,25"}};
    for (const auto &c : cases) {
        TQuorDBColumn *column = grid->GetColumnByFieldName(QString::fromLatin1(c.field));
        ASSERT_NE(column, nullptr) << c.field;
        EXPECT_EQ(grid->CellText(column, column->Field()), QString::fromLatin1(c.text)) << c.field;
    }
    // A fraction that reached a whole-number column is not hidden.
    probe.Edit();
    probe.FieldByName("PERIODYEAR")->SetAsString(QStringLiteral("2024,5"));
    probe.Post();
    TQuorDBColumn *year = grid->GetColumnByFieldName(QStringLiteral("PERIODYEAR"));
    EXPECT_EQ(grid->CellText(year, year->Field()), QStringLiteral("2024,5"));

    // The sample's transactions, two levels down: their year as the user wrote it.
    TDECLObj *page = ShowPage("GENERALLEDGERENTRIES");
    ASSERT_NE(page, nullptr);
    page->TBL->First();
    auto journals = Open(2, page->Pag, page->TBL, "DETSAF_JOURNAL");
    ASSERT_NE(journals, nullptr);
    journals->TBL->First();
    auto transactions = Open(3, nullptr, journals->TBL, "DETSAF_TRANSACTION");
    ASSERT_NE(transactions, nullptr);
    TQuorDBColumn *periodYear = transactions->Grid->GetColumnByFieldName(QStringLiteral("PERIODYEAR"));
    ASSERT_NE(periodYear, nullptr);
    EXPECT_EQ(transactions->Grid->CellText(periodYear, periodYear->Field()), QStringLiteral("2024"));
    Save(transactions->grab().toImage(), "decl_detail_window_level3.png");
    delete grid;
}

// Red on the strip where it reads, a darker red or black and white where the level's colour
// would swallow it; the "Esc" and "Salveaza" captions are painted in that colour.
TEST_F(TableLooks, CaptionStripReadsOnEveryLevel) {
    TScriptedMessageDlg dialogs;
    TFDMemTable *lines = Table("SAF_TRANSACTIONLINE");
    lines->First();
    ASSERT_EQ(lines->FieldByName("CODCREDITAMOUNTSAF_AMOUNT")->AsLargeInt(), 0);
    for (int level = 2; level <= 9; ++level) {
        SCOPED_TRACE(level);
        auto window = Open(level, nullptr, lines, "CODCREDITAMOUNTSAF_AMOUNT");
        ASSERT_NE(window, nullptr);
        ASSERT_EQ(window->PTitlu->Caption(), NoDetailCaption);
        const TColor background = window->Color();
        EXPECT_EQ(background, FormsPalette()[level - 1]);
        const TColor text = window->PTitlu->FontColor();
        EXPECT_GE(Contrast(text, background), 3.0);
        if (Contrast(clMaroon, background) >= 3.0)
            EXPECT_TRUE(text == clRed || text == clMaroon) << "a red stays red where a red reads";
        if (level == 3) {
            EXPECT_EQ(text, clMaroon);
            const QImage esc = window->BClose->grab().toImage();
            EXPECT_TRUE(HasPixel(esc, ToQColor(clMaroon)));
            EXPECT_FALSE(HasPixel(esc, ToQColor(clRed)));
            Save(window->grab().toImage(), "decl_detail_window_level3_caption.png");
        }
    }
}

// The filter row's cells stand over the grid's columns at every level, also after a resize and
// with the grid scrolled sideways.
TEST_F(TableLooks, FilterRowStaysOverItsColumnsOnEveryLevel) {
    TScriptedMessageDlg dialogs;
    TDECLObj *page = ShowPage("GENERALLEDGERENTRIES");
    ASSERT_NE(page, nullptr);
    page->TBL->First();
    auto journals = Open(2, page->Pag, page->TBL, "DETSAF_JOURNAL");
    ASSERT_NE(journals, nullptr);
    journals->TBL->First();
    auto transactions = Open(3, nullptr, journals->TBL, "DETSAF_TRANSACTION");
    ASSERT_NE(transactions, nullptr);
    transactions->TBL->First();
    auto lines = Open(4, nullptr, transactions->TBL, "DETSAF_TRANSACTIONLINE");
    ASSERT_NE(lines, nullptr);
    for (TDECLDetFrm *window : {journals.get(), transactions.get(), lines.get()}) {
        SCOPED_TRACE(window->Nivel);
        ASSERT_TRUE(window->GFilter->isVisible());
        for (const int width : {1000, 760}) {
            window->resize(width, 360);
            QApplication::processEvents();
            ExpectFilterOverColumns(window);
        }
        window->Grid->SetLeftCol(4);
        QApplication::processEvents();
        ExpectFilterOverColumns(window);
        // A row whose cells are all inside it: no scroll bar of its own takes their place.
        EXPECT_GE(window->GFilter->viewport()->height(), window->GFilter->RowHeights(0));
    }
}

}  // namespace
