// How the table pages and the detail windows look on the SAF-T sample, offscreen: what a cell
// shows, how the filter row sits over the grid, what colour the caption strip takes on each
// level, what the Esc key does.

#include "decl/detail_window.h"

#include "controls/forms/panel.h"
#include "controls/themes/image_source.h"
#include "controls/themes/themes.h"
#include "data/data_sources.h"
#include "decl/filing_window_test.h"
#include "grids/string_grid.h"
#include "platform/ui/seams.h"
#include "support/gallery.h"

#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

namespace {

bool HasPixel(const QImage &image, const QColor &color) {
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixelColor(x, y).rgb() == color.rgb())
                return true;
    return false;
}

// Drill-down windows open at this size, wide enough for a few columns.
constexpr QSize DetailSize{1000, 360};

class TableLooks : public FilingWindowTest {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(FilingWindowTest::SetUp());
        ShowDetailWindows();
        Open(Saft, {1200, 700});
    }
    void TearDown() override {
        if (window_)
            window_->Shutdown();
        FilingWindowTest::TearDown();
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
    // The ledger's first journal and that one's first transaction, each in its drill-down.
    void OpenFirstTransaction(std::unique_ptr<TDECLDetFrm> &journals, std::unique_ptr<TDECLDetFrm> &transactions) {
        TDECLObj *page = ShowTab("GENERALLEDGERENTRIES");
        ASSERT_NE(page, nullptr);
        page->TBL->First();
        journals = OpenDetail(2, page->Pag, page->TBL, "DETSAF_JOURNAL", DetailSize);
        ASSERT_NE(journals, nullptr);
        journals->TBL->First();
        transactions = OpenDetail(3, nullptr, journals->TBL, "DETSAF_TRANSACTION", DetailSize);
        ASSERT_NE(transactions, nullptr);
    }
};

// The Esc key presses "Esc" (hint "Iesire#<Esc>"). An edit open in the grid is undone first:
// the typed text and the edit it started go with one Esc; the window closes at the next.
TEST_F(TableLooks, EscClosesTheDetailWindowAfterUndoingAnOpenEdit) {
    TScriptedMessageDlg dialogs;
    TDECLObj *page = ShowTab("GENERALLEDGERENTRIES");
    ASSERT_NE(page, nullptr);
    TFDMemTable *journals = Table("SAF_JOURNAL");
    QString before;
    QList<bool> openAfterEsc;
    QString textAfterFirstEsc;
    TDataSetState stateAfterFirstEsc = TDataSetState::dsInactive;
    WhenDetailShown(2, [&](TDECLDetFrm *window) {
        ClickCell(window->Grid, "DESCRIPTION", 1);
        before = journals->FieldByName("DESCRIPTION")->AsString();
        QTest::keyClick(Keys(window->Grid), Qt::Key_X);
        ASSERT_EQ(journals->State(), TDataSetState::dsEdit);
        for (int i = 0; i < 3 && window->isVisible(); ++i) {
            QTest::keyClick(Keys(window->Grid), Qt::Key_Escape);
            openAfterEsc << window->isVisible();
            if (i == 0) {
                textAfterFirstEsc = window->Grid->InplaceEditor()->text();
                stateAfterFirstEsc = journals->State();
            }
        }
    });
    PressLookup(page->Grid, "DETSAF_JOURNAL", 1);
    EXPECT_EQ(openAfterEsc, (QList<bool>{true, false}));
    EXPECT_EQ(textAfterFirstEsc, before);
    EXPECT_EQ(stateAfterFirstEsc, TDataSetState::dsBrowse);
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
    // The source outlives the parent, which frees the grid linked to it.
    TQuorDBDataSource source;
    QWidget parent;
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
    std::unique_ptr<TDECLDetFrm> journals, transactions;
    ASSERT_NO_FATAL_FAILURE(OpenFirstTransaction(journals, transactions));
    TQuorDBColumn *periodYear = transactions->Grid->GetColumnByFieldName(QStringLiteral("PERIODYEAR"));
    ASSERT_NE(periodYear, nullptr);
    EXPECT_EQ(transactions->Grid->CellText(periodYear, periodYear->Field()), QStringLiteral("2024"));
    Save(transactions->grab().toImage(), "decl_detail_window_level3.png");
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
        auto window = OpenDetail(level, nullptr, lines, "CODCREDITAMOUNTSAF_AMOUNT", DetailSize);
        ASSERT_NE(window, nullptr);
        ASSERT_EQ(window->PTitlu->Caption(), NoDetailCaption);
        const TColor background = window->Color();
        EXPECT_EQ(background, FormsPalette()[level - 1]);
        const TColor text = window->PTitlu->FontColor();
        EXPECT_GE(ContrastRatio(text, background), 3.0);
        if (ContrastRatio(clMaroon, background) >= 3.0) {
            EXPECT_TRUE(text == clRed || text == clMaroon) << "a red stays red where a red reads";
        }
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
    std::unique_ptr<TDECLDetFrm> journals, transactions;
    ASSERT_NO_FATAL_FAILURE(OpenFirstTransaction(journals, transactions));
    transactions->TBL->First();
    auto lines = OpenDetail(4, nullptr, transactions->TBL, "DETSAF_TRANSACTIONLINE", DetailSize);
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

// A drill-down spreads its data columns over its grid when it shows and whenever it is
// resized, whatever the restored layout left them: the journals leave no width empty while
// their description could use it.
TEST_F(TableLooks, ADrillDownSpreadsItsColumnsOverItsWidth) {
    TDECLObj *page = ShowTab("GENERALLEDGERENTRIES");
    ASSERT_NE(page, nullptr);
    page->TBL->First();
    std::unique_ptr<TDECLDetFrm> journals = OpenDetail(2, page->Pag, page->TBL, "DETSAF_JOURNAL", DetailSize);
    ASSERT_NE(journals, nullptr);
    TQuorDBGrid *grid = journals->Grid;
    const auto used = [grid] {
        int width = grid->FixDim();
        for (int i = 0; i < grid->QuorColumns()->Count(); ++i)
            if (grid->QuorColumn(i)->Visible())
                width += grid->QuorColumn(i)->Width() + grid->ColLineWidth();
        return width;
    };
    const int description = grid->GetColumnByFieldName("DESCRIPTION")->Width();
    EXPECT_EQ(used(), grid->width()) << "on show";
    journals->resize(DetailSize.width() + 300, DetailSize.height());
    QApplication::processEvents();
    EXPECT_EQ(used(), grid->width()) << "after a resize";
    EXPECT_GT(grid->GetColumnByFieldName("DESCRIPTION")->Width(), description);
}

}  // namespace
