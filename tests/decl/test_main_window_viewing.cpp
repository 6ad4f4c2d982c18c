// The main window on copies of the bundled samples, offscreen: looking at every page and
// following every lookup changes no table; the status edits store what is typed.

#include "decl/main_window.h"

#include "controls/buttons/buttons.h"
#include "controls/edits/tree_view.h"
#include "controls/forms/tab_control.h"
#include "controls/themes/image_source.h"
#include "core/persistence.h"
#include "core/text_modules.h"
#include "decl/detail_window.h"
#include "editforms/db_controls.h"
#include "decl/filing_kinds.h"
#include "decl/filing_object.h"
#include "decl/filing_window_test.h"
#include "decl/startup.h"
#include "decl/status_table.h"
#include "decl/table_pages.h"
#include "efactura/efactura_filing.h"
#include "etransport/etransport_filing.h"
#include "grids/db_column.h"
#include "grids/db_grid.h"
#include "platform/data/field.h"
#include "platform/data/memtable.h"
#include "platform/os/paths.h"
#include "platform/rtl/format_settings.h"
#include "platform/ui/seams.h"
#include "platform/widgets/program_switches.h"
#include "saft/saft_filing_object.h"

#include <QApplication>
#include <QDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>

namespace {

// What a look at the tables must leave as it was: their row counts, and no modified mark.
using TTableRows = std::map<QString, int>;

// The tables whose rows changed in number or that are marked modified, "NAME rows a->b" or
// "NAME marked"; empty when none.
std::string Changed(const TTableRows &before, const TDECL_FDSObj &filing) {
    QStringList changed;
    for (const auto &[name, table] : filing.TableVars) {
        if (!table || !table->Active())
            continue;
        const auto was = before.find(name);
        const int rows = was == before.end() ? -1 : was->second;
        if (table->RecordCount() != rows)
            changed << name + QStringLiteral(" rows %1->%2").arg(rows).arg(table->RecordCount());
        if (table->Tag() < 0)
            changed << name + QStringLiteral(" marked");
    }
    return changed.join(QStringLiteral(", ")).toStdString();
}

class MainWindowViewing : public FilingWindowTest {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(FilingWindowTest::SetUp());
        ShowDetailWindows();
    }
    void TearDown() override {
        Close();
        FilingWindowTest::TearDown();
    }

    // The window's exit: the close question (when asked) and the filing object's end.
    void Close() {
        if (window_)
            window_->close();
        CloseFiling();
    }

    TTableRows Rows() const {
        TTableRows rows;
        for (const auto &[name, table] : filing_->TableVars)
            if (table && table->Active())
                rows[name] = table->RecordCount();
        return rows;
    }

    // Chooses the page's tree entry as a click does; pages deeper than the tree are chosen on
    // the page control.
    void ShowPage(TDECLObj &page) {
        if (!ChooseInTree(page))
            ChooseTab(page);
        QApplication::processEvents();
    }

    static QList<TQuorDBColumn *> LookupColumns(TQuorDBGrid &grid) {
        QList<TQuorDBColumn *> columns;
        for (int i = 0; i < grid.QuorColumns()->Count(); ++i)
            if (TQuorDBColumn *column = grid.QuorColumn(i);
                column->QuorButtonStyle() == TQuorDBColumnButtonStyle::cbsLookupOnly)
                columns << column;
        return columns;
    }

    // Clicks the column's cell in the grid's row (the first by default) and presses the lookup
    // key; `inside` runs on the drill-down while it is shown, which is closed afterwards with its
    // exit button.
    static bool DrillDown(TQuorDBGrid &grid, TQuorDBColumn &column, const std::function<void(TDECLDetFrm &)> &inside,
                          int row = 1) {
        const int col = column.Index() + 1;  // after the indicator
        // The window under the closed drill-down is the active one again, as a click makes it.
        grid.window()->activateWindow();
        (void)QTest::qWaitForWindowActive(grid.window());
        grid.SetLeftCol(col);
        QApplication::processEvents();
        QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, grid.CellRect(col, row).ToQRect().center());
        if (grid.SelectedField() == nullptr ||
            grid.SelectedField()->FieldName().compare(column.FieldName(), Qt::CaseInsensitive) != 0)
            return false;
        bool shown = false;
        QTimer::singleShot(0, [&] {
            auto *detail = qobject_cast<TDECLDetFrm *>(QApplication::activeModalWidget());
            if (!detail)
                return;
            shown = true;
            inside(*detail);
            detail->BClose->Click();
        });
        QWidget *focused = QApplication::focusWidget();
        QTest::keyClick(focused ? focused : &grid, Qt::Key_Return, Qt::ControlModifier);
        QApplication::processEvents();
        return shown;
    }

    // Every lookup of the grid's first row, and theirs, down to the fifth level (a journal
    // line's analysis).
    int LookDown(TQuorDBGrid &grid, int level) {
        int drillDowns = 0;
        for (TQuorDBColumn *column : LookupColumns(grid)) {
            SCOPED_TRACE(column->FieldName().toStdString());
            const bool shown = DrillDown(grid, *column, [&](TDECLDetFrm &detail) {
                ++drillDowns;
                if (level < 5 && detail.Grid && detail.TBL && !detail.TBL->IsEmpty())
                    drillDowns += LookDown(*detail.Grid, level + 1);
            });
            EXPECT_TRUE(shown);
        }
        return drillDowns;
    }
    // Every page, and the lookups of its first row.
    int LookEverywhere() {
        int drillDowns = 0;
        for (const auto &entry : window_->DECLItems) {
            TDECLObj &page = *entry.second;
            SCOPED_TRACE(page.Rec.Element.toStdString());
            ShowPage(page);
            if (page.Grid && page.TBL && !page.TBL->IsEmpty())
                drillDowns += LookDown(*page.Grid, 2);
        }
        return drillDowns;
    }
};

TEST_F(MainWindowViewing, LookingAtEveryPageAndLookupChangesNoTable) {
    for (const TSample &sample : {Saft, ETransport, EFactura}) {
        SCOPED_TRACE(sample.kind);
        TScriptedMessageDlg dialogs;
        Open(sample);
        const TTableRows before = Rows();
        ASSERT_EQ(Changed(before, *filing_), "");
        const int drillDowns = LookEverywhere();
        EXPECT_GT(drillDowns, 0);
        EXPECT_EQ(Changed(before, *filing_), "");
        QString modified;
        EXPECT_TRUE(filing_->CheckModified(modified)) << modified.toStdString();
        // The exit asks nothing.
        Close();
        EXPECT_TRUE(dialogs.Calls().isEmpty()) << dialogs.Texts().join(u'|').toStdString();
        QDir(Data()).removeRecursively();
    }
}

// The suite numbers an analysis row apart from the master code a journal line holds; the
// writer finds the row by that code, and so do the lookup column and its drill-down.
TEST_F(MainWindowViewing, AnAnalysisIsFoundByTheMasterCodeItsJournalLineHolds) {
    TScriptedMessageDlg dialogs;
    ASSERT_NO_FATAL_FAILURE(CopySample(Saft));
    const QString analysisFile = Period(Saft) + QStringLiteral("SAF_ANALYSIS.FDS");
    {
        TFDMemTable analyses;
        analyses.LoadFromFile(analysisFile);
        ASSERT_EQ(analyses.RecordCount(), 1);
        analyses.First();
        ASSERT_EQ(analyses.FieldByName("CODSAF_MASTER")->AsLargeInt(), 1);
        analyses.Edit();
        analyses.FieldByName("CODSAF_ANALYSIS")->SetAsLargeInt(6);
        analyses.Post();
        analyses.SaveToFile(analysisFile);
    }
    Load(Saft);
    TFDMemTable *analyses = filing_->TableVars.Find("SAF_ANALYSIS");
    ASSERT_NE(analyses, nullptr);
    TDECLObj *entries = nullptr;
    for (const auto &entry : window_->DECLItems)
        if (entry.second->TBL == filing_->TableVars.Find("SAF_GENERALLEDGERENTRIES"))
            entries = entry.second.get();
    ASSERT_NE(entries, nullptr);
    ShowPage(*entries);

    // The sales journal, its first transaction, that one's second line: analysis code 1.
    auto column = [](TQuorDBGrid &grid, const char *field) { return grid.GetColumnByFieldName(field); };
    QString lookupField;
    QString found, missing;
    int shownRows = -1;
    QString shownId;
    const auto analysisOfTheLine = [&](TDECLDetFrm &lines) {
        TQuorDBColumn *analysis = column(*lines.Grid, "CODSAF_ANALYSIS");
        lookupField = analysis->LookupField();
        found = analysis->GetLookupText(1);
        missing = analysis->GetLookupText(6);
        ASSERT_TRUE(lines.TBL->Locate("CODSAF_ANALYSIS", TValue(1LL)));
        QApplication::processEvents();
        DrillDown(
            *lines.Grid, *analysis,
            [&](TDECLDetFrm &detail) {
                shownRows = detail.TBL->RecordCount();
                detail.TBL->First();
                shownId = detail.TBL->FieldByName("ANALYSISID")->AsString();
            },
            lines.Grid->Row());
    };
    const bool opened = DrillDown(*entries->Grid, *column(*entries->Grid, "DETSAF_JOURNAL"), [&](TDECLDetFrm &journals) {
        DrillDown(*journals.Grid, *column(*journals.Grid, "DETSAF_TRANSACTION"), [&](TDECLDetFrm &transactions) {
            DrillDown(*transactions.Grid, *column(*transactions.Grid, "DETSAF_TRANSACTIONLINE"), analysisOfTheLine);
        });
    });
    ASSERT_TRUE(opened);
    EXPECT_EQ(lookupField, "CODSAF_MASTER");
    EXPECT_EQ(found, "CC");
    EXPECT_EQ(missing, "Cod inexistent: 6") << "the row's own key is no master code";
    EXPECT_EQ(shownRows, 1);
    EXPECT_EQ(shownId, "MAG1");
    EXPECT_EQ(analyses->RecordCount(), 1) << "opening the lookup adds no row";
    EXPECT_GE(analyses->Tag(), 0);
    QString modified;
    EXPECT_TRUE(filing_->CheckModified(modified)) << modified.toStdString();
    EXPECT_TRUE(dialogs.Calls().isEmpty()) << dialogs.Texts().join(u'|').toStdString();
}

// The upload id and date of a SAF-T filing are typed on the status page and kept in
// "STATUS.FDS" at the exit.
TEST_F(MainWindowViewing, SaftStatusEditsStoreWhatIsTypedAtTheExit) {
    TScriptedMessageDlg dialogs;
    Open(Saft);
    window_->Tree->setCurrentItem(window_->Tree->topLevelItem(0));
    QApplication::processEvents();
    ASSERT_EQ(window_->Tab->ActivePage(), window_->Status);
    struct Typed {
        TQuorDBActiveEdit *edit;
        const char *field;
        QString text;
    };
    const Typed typed[] = {
        {window_->IDI, "IDINCARCARE", QStringLiteral("5012345")},
        {window_->DDI, "DATAINCARCARE", QStringLiteral("25.04.2024 10:20:30")},
    };
    for (const Typed &t : typed) {
        SCOPED_TRACE(t.field);
        ASSERT_TRUE(t.edit->isVisible());
        EXPECT_EQ(t.edit->DataField().toUpper(), t.field);
        QTest::mouseClick(t.edit, Qt::LeftButton, {}, t.edit->rect().center());
        QTest::keyClick(t.edit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(t.edit, t.text);
    }
    // The date is still in its edit, the focus with it, when the window closes.
    const QString period = Period(Saft);
    Close();
    EXPECT_TRUE(dialogs.Calls().isEmpty()) << dialogs.Texts().join(u'|').toStdString();

    TFDMemTable status;
    status.LoadFromFile(StatusFileName(period));
    status.First();
    EXPECT_EQ(status.FieldByName("IDINCARCARE")->AsString(), "5012345");
    EXPECT_EQ(status.FieldByName("DATAINCARCARE")->AsDateTime(), QDateTime(QDate(2024, 4, 25), QTime(10, 20, 30)));
}

// e-Factura shows the ids the service gave: the user cannot type over them.
TEST_F(MainWindowViewing, EFacturaStatusIdsAreReadOnly) {
    TScriptedMessageDlg dialogs;
    Open(EFactura);
    for (TQuorDBActiveEdit *edit : {window_->IDI, window_->DDI, window_->IDD}) {
        SCOPED_TRACE(edit->objectName().toStdString());
        const QString before = edit->text();
        QTest::mouseClick(edit, Qt::LeftButton, {}, edit->rect().center());
        QTest::keyClicks(edit, QStringLiteral("99"));
        EXPECT_EQ(edit->text(), before);
    }
    EXPECT_EQ(filing_->TblStatus->State(), TDataSetState::dsBrowse);
}

}  // namespace
