// The detail window on the sample e-Factura filing, offscreen, driven by real keys and clicks,
// with the user's answers scripted: detail and reference drill-downs, keys per level, choosing,
// saving and the deeper levels.

#include "decl/detail_window.h"

#include "controls/buttons/buttons.h"
#include "controls/dialogs/pick_list.h"
#include "controls/forms/panel.h"
#include "controls/forms/tab_control.h"
#include "controls/modal_answer.h"
#include "controls/themes/image_source.h"
#include "controls/themes/themes.h"
#include "core/persistence.h"
#include "core/text_modules.h"
#include "data/data_sources.h"
#include "decl/filing_kinds.h"
#include "decl/filing_object.h"
#include "decl/filing_window_test.h"
#include "decl/main_window.h"
#include "decl/table_pages.h"
#include "editforms/db_buttons.h"
#include "editforms/db_controls.h"
#include "efactura/efactura_filing.h"
#include "grids/db_column.h"
#include "grids/db_grid.h"
#include "grids/grid_cell_text.h"
#include "grids/grid_layout.h"
#include "grids/string_grid.h"
#include "platform/data/field.h"
#include "platform/os/paths.h"
#include "platform/rtl/format_settings.h"
#include "platform/ui/seams.h"
#include "platform/widgets/program_switches.h"
#include "search/sel_col.h"
#include "support/gallery.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QListWidget>
#include <QPushButton>
#include <QMenu>
#include <QTest>
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace {

void Click(QWidget *button) { QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center()); }

long long Key(TDataSet *table) { return table->Fields(0)->AsLargeInt(); }

class DetailWindow : public FilingWindowTest {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(FilingWindowTest::SetUp());
        ShowDetailWindows();
        Open(EFactura);
    }
    void TearDown() override {
        if (window_)
            window_->Shutdown();
        FilingWindowTest::TearDown();
    }

    // Types into a cell of the grid's row, over what it holds, and stays in the cell.
    static void TypeInto(TQuorDBGrid *grid, const QString &field, int row, const QString &text) {
        ClickCell(grid, field, row);
        QTest::keyClick(Keys(grid), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(Keys(grid), text);
    }

    void Picture(TDECLDetFrm *window, const QString &name) {
        window->resize(1000, 360);
        QApplication::processEvents();
        window->Grid->ExpandToGridWidth();
        QApplication::processEvents();
        Save(window->grab().toImage(), name);
    }
};

// ---- detail drill-down ----

TEST_F(DetailWindow, DetailShowsTheMasterRowsDetailsAndAddingOrDeletingMovesItsCounter) {
    TScriptedMessageDlg dialogs;
    TDECLObj *page = ShowTab("TAXTOTAL");
    ASSERT_NE(page, nullptr);
    TFDMemTable *master = page->TBL;
    TFDMemTable *details = Table("EF_TAXSUBTOTAL");
    master->First();
    const long long counter = master->FieldByName("DETEF_TAXSUBTOTAL")->AsLargeInt();

    // Through the page's lookup button: the window opens modally on the master row's details.
    int shownRows = -1;
    QString caption;
    bool filterRow = false;
    WhenDetailShown(2, [&](TDECLDetFrm *window) {
        shownRows = window->TBL->RecordCount();
        caption = window->GetCaption();
        filterRow = window->GFilter->isVisible();
        EXPECT_FALSE(window->BChoose->isVisible());
        EXPECT_EQ(window->TBL, details);
        Picture(window, "decl_detail_window_detail.png");
        // A new detail: key below -2000, linked to the master, the master's counter up.
        Click(window->bAdd);
        EXPECT_EQ(Key(details), -2001);
        EXPECT_EQ(details->FieldByName("CODEF_MASTER")->AsLargeInt(), Key(master));
        EXPECT_EQ(master->FieldByName("DETEF_TAXSUBTOTAL")->AsLargeInt(), counter + 1);
        details->Post();
        EXPECT_EQ(details->RecordCount(), 3);
        // Deleting it: the counter down again.
        dialogs.Answer(mrYes);
        Click(window->bDel);
        EXPECT_EQ(master->FieldByName("DETEF_TAXSUBTOTAL")->AsLargeInt(), counter);
        EXPECT_EQ(details->RecordCount(), 2);
    });
    PressLookup(page->Grid, "DETEF_TAXSUBTOTAL", 1);
    EXPECT_EQ(shownRows, 2) << "the two subtotals of the master row";
    EXPECT_TRUE(caption.startsWith("Detaliu det_taxsubtotal = ")) << caption.toStdString();
    EXPECT_TRUE(filterRow);
    EXPECT_EQ(dialogs.Texts(), QStringList{"Sterg inregistrarea?"});
    // Closed: the table is whole again and marked changed, as is the master.
    EXPECT_FALSE(details->Filtered());
    EXPECT_EQ(details->RecordCount(), 2);
    EXPECT_LT(details->Tag(), 0);
    EXPECT_LT(master->Tag(), 0);
}

// The master's counter is posted when the window closes: an Esc in the page's grid that
// follows has no edit left to undo, so it is the window's exit, whose save question
// ("Renunt" here) names the master's table, and the new detail row stays counted.
TEST_F(DetailWindow, TheMastersNewCounterOutlivesAnEscAfterTheWindowCloses) {
    TScriptedMessageDlg dialogs;
    TDECLObj *page = ShowTab("TAXTOTAL");
    ASSERT_NE(page, nullptr);
    TFDMemTable *master = page->TBL;
    master->First();
    const long long counter = master->FieldByName("DETEF_TAXSUBTOTAL")->AsLargeInt();
    WhenDetailShown(2, [&](TDECLDetFrm *window) {
        Click(window->bAdd);
        window->TBL->Post();
    });
    PressLookup(page->Grid, "DETEF_TAXSUBTOTAL", 1);
    EXPECT_EQ(master->State(), TDataSetState::dsBrowse);
    dialogs.Answer(mrCancel);
    QTest::keyClick(Keys(page->Grid), Qt::Key_Escape);
    QApplication::processEvents();
    ASSERT_EQ(dialogs.Calls().size(), 1);
    EXPECT_TRUE(dialogs.Calls()[0].text.contains("EF_TAXTOTAL")) << dialogs.Calls()[0].text.toStdString();
    EXPECT_FALSE(window_->ShutDown());
    master->First();
    EXPECT_EQ(master->FieldByName("DETEF_TAXSUBTOTAL")->AsLargeInt(), counter + 1);
    EXPECT_LT(master->Tag(), 0);
    EXPECT_EQ(dialogs.Unexpected(), 0);
}

// A new detail row holding only its key and its master's is no change: a second "+" leaves it
// for a new one, "-" takes it and nothing else, "Salveaza" drops it and asks nothing, and so
// does the close; the master's counter and both tables' marks are as they were, so the exit
// has nothing to ask about either.
TEST_F(DetailWindow, ANewRowNobodyTypedIntoIsDroppedBySaveAndByCloseWithTheMastersCount) {
    TScriptedMessageDlg dialogs;
    TDECLObj *page = ShowTab("TAXTOTAL");
    ASSERT_NE(page, nullptr);
    TFDMemTable *master = page->TBL;
    TFDMemTable *details = Table("EF_TAXSUBTOTAL");
    master->First();
    const auto count = [&] { return master->FieldByName("DETEF_TAXSUBTOTAL")->AsLargeInt(); };
    const long long counter = count();
    const int masterTag = master->Tag();
    const int detailTag = details->Tag();
    WhenDetailShown(2, [&](TDECLDetFrm *window) {
        Click(window->bAdd);
        Click(window->bAdd);
        ASSERT_EQ(details->State(), TDataSetState::dsInsert);
        EXPECT_EQ(details->RecordCount(), 2) << "the first new row was stored";
        EXPECT_EQ(count(), counter + 1);
        dialogs.Answer(mrYes);  // "Sterg inregistrarea?"
        Click(window->bDel);
        EXPECT_EQ(details->State(), TDataSetState::dsBrowse);
        EXPECT_EQ(details->RecordCount(), 2) << "it took another row or stored the new one";
        EXPECT_EQ(count(), counter);
        EXPECT_EQ(details->Tag(), detailTag);
        EXPECT_EQ(master->Tag(), masterTag);
        Click(window->bAdd);
        ASSERT_EQ(details->State(), TDataSetState::dsInsert);
        EXPECT_EQ(count(), counter + 1);
        Click(window->BSave);
        EXPECT_EQ(details->State(), TDataSetState::dsBrowse);
        EXPECT_EQ(details->RecordCount(), 2);
        EXPECT_EQ(count(), counter);
        EXPECT_EQ(details->Tag(), detailTag);
        EXPECT_EQ(master->Tag(), masterTag);
        // Added again and left so: the close drops it.
        Click(window->bAdd);
        ASSERT_EQ(details->State(), TDataSetState::dsInsert);
        EXPECT_EQ(count(), counter + 1);
    });
    PressLookup(page->Grid, "DETEF_TAXSUBTOTAL", 1);
    master->First();
    EXPECT_EQ(master->State(), TDataSetState::dsBrowse);
    EXPECT_EQ(count(), counter);
    EXPECT_EQ(details->RecordCount(), 2);
    EXPECT_EQ(details->Tag(), detailTag);
    EXPECT_EQ(master->Tag(), masterTag);
    EXPECT_EQ(dialogs.Texts(), QStringList{"Sterg inregistrarea?"});
    EXPECT_EQ(dialogs.Unexpected(), 0);
    QString modified;
    EXPECT_TRUE(CurrentDECL->CheckModified(modified)) << modified.toStdString();
}

// A new row of a table nobody typed into stays untouched through a drill-down opened over
// it or over its table: "+" on the tax totals and the new total's subtotals opened, "+"
// there and closed; or "+" on the allowances' own page, then an invoice line's allowances
// opened and closed. "Salveaza" then asks nothing and the files keep no blank row.
TEST_F(DetailWindow, ANewRowStaysUntouchedThroughADrillDownOverIt) {
    struct TCase {
        const char *name;
        const char *addedOn;   // the page "+" adds a row to
        const char *openedOn;  // the page the drill-down opens from
        const char *field;     // its counter
        const char *detail;    // the drill-down's table
        bool overTheNewRow;    // opened on the new row ("+" there too), else on the first row
    };
    const TCase cases[] = {
        {"the new total's subtotals", "TAXTOTAL", "TAXTOTAL", "DETEF_TAXSUBTOTAL", "EF_TAXSUBTOTAL", true},
        {"a new allowance left on its page", "ALLOWANCECHARGE", "INVOICELINE", "DETEF_ALLOWANCECHARGE",
         "EF_ALLOWANCECHARGE", false},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.name);
        // The window the last case's drill-down handed back to, as a window manager does.
        window_->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window_.get()));
        TScriptedMessageDlg dialogs;
        TDECLObj *added = ShowTab(c.addedOn);
        ASSERT_NE(added, nullptr);
        TFDMemTable *master = Table((QStringLiteral("EF_") + c.openedOn).toLatin1().constData());
        TFDMemTable *details = Table(c.detail);
        ASSERT_TRUE(master && details);
        const int masterRows = master->RecordCount();
        const int detailRows = details->RecordCount();
        dialogs.Answer(mrYes);  // "Adaug inregistrare noua?"
        Click(window_->bAdd);
        ASSERT_EQ(added->TBL->State(), TDataSetState::dsInsert);
        // The drill-down opens from the page shown, or from the one the tree goes to.
        TDECLObj *opener = std::strcmp(c.addedOn, c.openedOn) == 0 ? added : ShowTab(c.openedOn);
        ASSERT_NE(opener, nullptr);
        bool shown = false;
        WhenDetailShown(2, [&](TDECLDetFrm *window) {
            shown = true;
            if (c.overTheNewRow)
                Click(window->bAdd);
        });
        PressLookup(opener->Grid, c.field, c.overTheNewRow ? masterRows + 1 : 1);
        EXPECT_TRUE(shown);
        Click(window_->BSave);
        EXPECT_EQ(dialogs.Texts(), QStringList{"Adaug inregistrare noua?"});
        EXPECT_EQ(dialogs.Unexpected(), 0);
        EXPECT_EQ(master->RecordCount(), masterRows);
        EXPECT_EQ(details->RecordCount(), detailRows);
        QString modified;
        EXPECT_TRUE(CurrentDECL->CheckModified(modified)) << modified.toStdString();
        const auto storedRows = [&](const QString &table) {
            TFDMemTable stored;
            stored.LoadFromFile(Period() + table + QStringLiteral(".FDS"));
            return stored.RecordCount();
        };
        EXPECT_EQ(storedRows(QStringLiteral("EF_") + c.openedOn), masterRows);
        EXPECT_EQ(storedRows(QString::fromLatin1(c.detail)), detailRows);
    }
}

// "Alege inregistrare" on a reference that leads nowhere: once a row is chosen the window shows
// it, "+" ends disabled and "-" enabled, as the handler set them while its click blocked the window.
TEST_F(DetailWindow, ChoosingARowLeavesAddDisabledAndDeleteEnabled) {
    TScriptedMessageDlg dialogs;
    TDECLObj *page = ShowTab("INVOICELINE");
    ASSERT_NE(page, nullptr);
    page->TBL->First();
    page->TBL->Edit();
    page->TBL->FieldByName("CODEF_ITEM")->Clear();
    page->TBL->Post();
    std::unique_ptr<TDECLDetFrm> window = OpenDetail(2, page->Pag, page->TBL, "CODEF_ITEM");
    ASSERT_NE(window, nullptr);
    ASSERT_EQ(window->PTitlu->Caption(), "Detaliu inexistent! Genereaza un detaliu...");
    ASSERT_TRUE(window->bAdd->isEnabled());
    ASSERT_FALSE(window->bDel->isEnabled());
    WhenShown<TQuorListDialogFrm>([](TQuorListDialogFrm *list) { QTest::keyClick(list->Grid, Qt::Key_Return); });
    Click(window->BChoose);
    ASSERT_EQ(window->TBL->RecordCount(), 1);
    EXPECT_EQ(page->TBL->FieldByName("CODEF_ITEM")->AsLargeInt(), Key(window->TBL));
    EXPECT_TRUE(window->PTitlu->Caption().isEmpty());
    EXPECT_FALSE(window->bAdd->isEnabled());
    EXPECT_TRUE(window->bDel->isEnabled());
    window->close();
    EXPECT_EQ(dialogs.Unexpected(), 0);
}

// An amount of e-Factura is a column whose name begins with a digit ("0_TAXAMOUNT"): a
// condition typed over it in the filter row filters the subtotals like any other.
TEST_F(DetailWindow, AConditionOverAnAmountFiltersTheSubtotals) {
    TScriptedMessageDlg dialogs;
    TDECLObj *page = ShowTab("TAXTOTAL");
    ASSERT_NE(page, nullptr);
    page->TBL->First();
    QList<long long> shown;
    WhenDetailShown(2, [&](TDECLDetFrm *window) {
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
        TQuorDBGrid *grid = window->Grid;
        TQuorDBColumn *amount = grid->GetColumnByFieldName("0_TAXAMOUNT");
        ASSERT_NE(amount, nullptr);
        // The filter cell standing over the column.
        const QPoint over = grid->viewport()->mapToGlobal(grid->CellRect(amount->Index() + 1, 0).ToQRect().center());
        QWidget *row = window->GFilter->viewport();
        QTest::mouseClick(row, Qt::LeftButton, {}, QPoint(row->mapFromGlobal(over).x(), row->height() / 2));
        ASSERT_TRUE(row->isAncestorOf(QApplication::focusWidget()) || row->parentWidget()->isAncestorOf(QApplication::focusWidget()));
        QTest::keyClicks(QApplication::focusWidget(), ">100");
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        for (window->TBL->First(); !window->TBL->Eof(); window->TBL->Next())
            shown << Key(window->TBL);
    });
    PressLookup(page->Grid, "DETEF_TAXSUBTOTAL", 1);
    EXPECT_EQ(shown, QList<long long>{1}) << "404,51 is above 100, 37,80 is not";
    EXPECT_EQ(dialogs.Unexpected(), 0);
}

// A condition typed into the filter cell over the field's column, then Enter.
void FilterBy(TQuorDBGrid *grid, const QString &field, const QString &condition) {
    TQuorDBColumn *column = grid->GetColumnByFieldName(field);
    ASSERT_TRUE(column && column->Visible()) << field.toStdString();
    grid->SetLeftCol(column->Index() + 1);
    QApplication::processEvents();
    const QPoint over = grid->viewport()->mapToGlobal(
        grid->CellRect(grid->GetColumnByFieldName(field)->Index() + 1, 0).ToQRect().center());
    QWidget *row = grid->FilterGrid()->viewport();
    QTest::mouseClick(row, Qt::LeftButton, {}, QPoint(row->mapFromGlobal(over).x(), row->height() / 2));
    QTest::keyClicks(QApplication::focusWidget(), condition);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
}

// "-" on a row being typed, under a condition of the filter row the typed amount no longer
// meets: posted, the row leaves the view, and "-" still deletes it, never the row the cursor
// lands on nor none. Typed into a shown row and into a new one, in a drill-down and on a page
// of the main window.
TEST_F(DetailWindow, DeleteUnderAFilterDeletesTheRowItWasPressedOn) {
    struct TCase {
        const char *name;
        bool drillDown;  // the total's subtotals, else the invoice lines' page
        bool added;
    };
    const TCase cases[] = {
        {"a subtotal typed into, in a drill-down", true, false},
        {"a new subtotal typed into, in a drill-down", true, true},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.name);
        TScriptedMessageDlg dialogs;
        TDECLObj *page = ShowTab(c.drillDown ? "TAXTOTAL" : "INVOICELINE");
        ASSERT_NE(page, nullptr);
        TFDMemTable *master = Table("EF_TAXTOTAL");
        TFDMemTable *table = Table(c.drillDown ? "EF_TAXSUBTOTAL" : "EF_INVOICELINE");
        // Amounts 404,51 and 37,80; 1625, 504 and 420: one above the condition.
        const QString field = c.drillDown ? QStringLiteral("0_TAXAMOUNT") : QStringLiteral("0_LINEEXTENSIONAMOUNT");
        const QString condition = c.drillDown ? QStringLiteral(">100") : QStringLiteral(">1000");
        const QList<long long> all = c.drillDown ? QList<long long>{1, 2} : QList<long long>{1, 2, 3};
        master->First();
        const long long counter = master->FieldByName("DETEF_TAXSUBTOTAL")->AsLargeInt();
        const auto keys = [&] {
            QList<long long> held;
            TFDMemTable reader;
            reader.CloneCursor(table, true, false);
            for (reader.First(); !reader.Eof(); reader.Next())
                held << Key(&reader);
            return held;
        };
        ASSERT_EQ(keys(), all);
        std::unique_ptr<TDECLDetFrm> window =
            c.drillDown ? OpenDetail(2, page->Pag, master, "DETEF_TAXSUBTOTAL") : nullptr;
        ASSERT_TRUE(window || !c.drillDown);
        if (window) {
            ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        }
        TQuorDBGrid *grid = window ? window->Grid.data() : page->Grid.data();
        ASSERT_NE(grid->FilterGrid(), nullptr);
        ASSERT_NO_FATAL_FAILURE(FilterBy(grid, field, condition));
        ASSERT_EQ(table->RecordCount(), 1);
        if (c.added) {
            if (!window)
                dialogs.Answer(mrYes);  // "Adaug inregistrare noua?"
            Click(window ? window->bAdd : window_->bAdd);
            ASSERT_EQ(table->State(), TDataSetState::dsInsert);
        }
        const long long pressed = Key(table);
        TypeInto(grid, field, c.added ? 2 : 1, "50");
        dialogs.Answer(mrYes);  // "Sterg inregistrarea?"
        Click(window ? window->bDel : window_->bDel);
        EXPECT_EQ(dialogs.Texts().last(), "Sterg inregistrarea?");
        EXPECT_EQ(dialogs.Unexpected(), 0) << dialogs.Texts().join(u'|').toStdString();
        EXPECT_EQ(table->State(), TDataSetState::dsBrowse);
        QList<long long> left = all;
        if (!c.added)
            left.removeOne(pressed);
        EXPECT_EQ(keys(), left) << "pressed on " << pressed;
        master->First();
        if (window) {
            EXPECT_EQ(master->FieldByName("DETEF_TAXSUBTOTAL")->AsLargeInt(), counter - (c.added ? 0 : 1));
        }
        // The next case starts from the filing as stored.
        if (window)
            window->close();
        window.reset();
        CloseFiling();
        Open(EFactura);
    }
}

// What is typed into a subtotal's amount outlives the column chooser and the grid's
// configuration mode around it, typed before the mode, in it before the chooser or after it:
// the amount stays in the row, which stays in edit. A value that is no number stops the
// chooser with its error, nothing chosen, the cell showing it as typed.
TEST_F(DetailWindow, TheColumnChooserKeepsWhatIsTypedOrRefusesIt) {
    enum class TWhen { BeforeTheMode, BeforeTheChooser, AfterTheChooser };
    struct TCase {
        const char *name;
        TWhen when;
        const char *typed;
    };
    const TCase cases[] = {
        {"typed before the configuration mode", TWhen::BeforeTheMode, "777"},
        {"typed in it, before the chooser", TWhen::BeforeTheChooser, "777"},
        {"typed after the chooser", TWhen::AfterTheChooser, "777"},
        {"no number, typed before the chooser", TWhen::BeforeTheChooser, "1,2,3"},
    };
    const TQuorGridLayout::TShowSelCol previousChooser = TQuorGridLayout::ShowSelCol();
    int choosers = 0;
    TQuorGridLayout::ShowSelCol() = [&](TQuorDBCustomGrid *grid, bool fromSearch) {
        ++choosers;
        ShowSelCol(grid, fromSearch);
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.name);
        const bool refused = QString::fromLatin1(c.typed) == QLatin1String("1,2,3");
        TScriptedMessageDlg dialogs;
        TDECLObj *page = ShowTab("TAXTOTAL");
        ASSERT_NE(page, nullptr);
        page->TBL->First();
        std::unique_ptr<TDECLDetFrm> window = OpenDetail(2, page->Pag, page->TBL, "DETEF_TAXSUBTOTAL");
        ASSERT_NE(window, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        TQuorDBGrid *grid = window->Grid;
        TDataSet *details = window->TBL;
        TQuorGridLayout *layout = GridLayout(grid);
        ASSERT_NE(layout->BConfig, nullptr);
        TQuorDBColumn *toggled = grid->GetColumnByFieldName("A_CURRENCYID_TAXABLEAMOUNT");
        const bool wasVisible = toggled->Visible();
        const auto type = [&] { TypeInto(grid, "0_TAXAMOUNT", 1, QString::fromLatin1(c.typed)); };
        // "Configurare coloane" from the grid's menu; the chooser shows or hides one column.
        const auto choose = [&] {
            if (!refused)
                WhenShown<TFrmSelCol>([&](TFrmSelCol *chooser) {
                    for (QListWidget *list : {chooser->Baza, chooser->Principale, chooser->Secundare, chooser->Tertiare})
                        for (int i = 0; list && i < list->count(); ++i)
                            if (list->item(i)->text() == toggled->Title()->Caption()) {
                                const QRect rect = list->visualItemRect(list->item(i));
                                QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rect.center() + QPoint(rect.width() / 4, 0));
                                QTest::keyClick(list, Qt::Key_Space);
                            }
                    Click(chooser->btOK);
                });
            const QPoint at = grid->CellRect(1, 0).ToQRect().center();
            QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, at, grid->viewport()->mapToGlobal(at));
            QApplication::sendEvent(grid->viewport(), &menuEvent);
            auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
            ASSERT_NE(menu, nullptr);
            QAction *action = nullptr;
            for (QAction *a : menu->actions())
                if (a->text() == TextOf(MLCtrl32, &TMLCtrl32::mlConfigurareColoane))
                    action = a;
            ASSERT_NE(action, nullptr);
            QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
            QApplication::processEvents();
        };
        choosers = 0;
        if (c.when == TWhen::BeforeTheMode)
            type();
        Click(layout->BConfig);
        if (c.when == TWhen::BeforeTheChooser)
            type();
        ASSERT_NO_FATAL_FAILURE(choose());
        if (refused) {
            EXPECT_EQ(choosers, 0) << "the chooser opened over the refused value";
            EXPECT_EQ(dialogs.Calls().size(), 1) << dialogs.Texts().join(u'|').toStdString();
            EXPECT_EQ(toggled->Visible(), wasVisible);
            ASSERT_TRUE(grid->EditorMode() && grid->InplaceEditor());
            EXPECT_EQ(grid->InplaceEditor()->text(), c.typed);
            EXPECT_EQ(grid->SelectedField()->FieldName(), "0_TAXAMOUNT");
            QTest::keyClick(Keys(grid), Qt::Key_Escape);
            QTest::keyClick(Keys(grid), Qt::Key_Escape);
            details->Cancel();
            continue;
        }
        EXPECT_EQ(choosers, 1);
        if (c.when == TWhen::AfterTheChooser)
            type();
        Click(layout->BConfig);
        EXPECT_NE(toggled->Visible(), wasVisible);
        EXPECT_TRUE(dialogs.Calls().isEmpty()) << dialogs.Texts().join(u'|').toStdString();
        // In the row, or in the editor still: what is typed is there.
        EXPECT_EQ(details->State(), TDataSetState::dsEdit);
        EXPECT_EQ(Key(details), 1);
        details->UpdateRecord();
        EXPECT_EQ(details->FieldByName("0_TAXAMOUNT")->AsFloat(), 777);
        details->Cancel();
        // The column as it was, for the next case.
        if (toggled->Visible() != wasVisible) {
            Click(layout->BConfig);
            WhenShown<TFrmSelCol>([&](TFrmSelCol *chooser) {
                for (QListWidget *list : {chooser->Baza, chooser->Principale, chooser->Secundare, chooser->Tertiare})
                    for (int i = 0; list && i < list->count(); ++i)
                        if (list->item(i)->text() == toggled->Title()->Caption()) {
                            list->setCurrentRow(i);
                            QTest::keyClick(list, Qt::Key_Space);
                        }
                Click(chooser->btOK);
            });
            GridLayout(grid)->AratacoloaneClick();
            Click(layout->BConfig);
        }
    }
    TQuorGridLayout::ShowSelCol() = previousChooser;
}

// The subtotals of the only total, while it is being added: the window shows that total's
// subtotals (none) and "+" adds one under it. A total something was typed into is posted
// first, as any road off it posts it; one nobody typed into stays untouched when the window's
// new row goes untouched too.
TEST_F(DetailWindow, TheSubtotalsOfTheOnlyTotalBeingAddedWorkAsOverAnyRow) {
    struct TCase {
        const char *name;
        bool totalTyped;
        bool subtotalTyped;
    };
    const TCase cases[] = {
        {"a total typed into, a subtotal typed", true, true},
        {"a total nobody typed into, a subtotal typed", false, true},
        {"a total nobody typed into, a subtotal left untouched", false, false},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.name);
        TScriptedMessageDlg dialogs;
        TDECLObj *page = ShowTab("TAXTOTAL");
        ASSERT_NE(page, nullptr);
        TFDMemTable *master = page->TBL;
        TFDMemTable *details = Table("EF_TAXSUBTOTAL");
        while (!master->IsEmpty()) {
            dialogs.Answer(mrYes);  // "Sterg inregistrarea?"
            Click(window_->bDel);
        }
        dialogs.Answer(mrYes);  // "Adaug inregistrare noua?"
        Click(window_->bAdd);
        ASSERT_EQ(master->State(), TDataSetState::dsInsert);
        ASSERT_TRUE(master->IsEmpty());
        const long long total = Key(master);
        if (c.totalTyped)
            TypeInto(page->Grid, "0_TAXAMOUNT", 1, "100");
        const int detailRows = details->RecordCount();
        const int detailTag = details->Tag();
        long long shownMaster = 0;
        int shownRows = -1;
        long long added = 0;
        WhenDetailShown(2, [&](TDECLDetFrm *window) {
            shownMaster = window->MasterTBL == master ? Key(master) : 0;
            shownRows = window->TBL->RecordCount();
            Click(window->bAdd);
            if (window->TBL->State() != TDataSetState::dsInsert)
                return;
            added = Key(window->TBL);
            EXPECT_EQ(window->TBL->FieldByName("CODEF_MASTER")->AsLargeInt(), total);
            EXPECT_EQ(master->FieldByName("DETEF_TAXSUBTOTAL")->AsLargeInt(), 1);
            if (c.subtotalTyped) {
                TypeInto(window->Grid, "0_TAXAMOUNT", 1, "19");
                QTest::keyClick(Keys(window->Grid), Qt::Key_Return);
            }
        });
        PressLookup(page->Grid, "DETEF_TAXSUBTOTAL", 1);
        EXPECT_EQ(shownMaster, total);
        EXPECT_EQ(shownRows, 0);
        EXPECT_NE(added, 0) << "\"+\" added no subtotal";
        EXPECT_FALSE(dialogs.Texts().join(u'|').contains("MASTER")) << dialogs.Texts().join(u'|').toStdString();
        EXPECT_EQ(dialogs.Unexpected(), 0);
        EXPECT_EQ(Key(master), total);
        EXPECT_EQ(master->FieldByName("DETEF_TAXSUBTOTAL")->AsLargeInt(), c.subtotalTyped ? 1 : 0);
        if (c.totalTyped) {
            EXPECT_EQ(master->State(), TDataSetState::dsBrowse) << "the typed total was not posted";
            EXPECT_EQ(master->FieldByName("0_TAXAMOUNT")->AsFloat(), 100);
        } else {
            EXPECT_EQ(master->State(), TDataSetState::dsInsert);
            EXPECT_EQ(master->Modified(), c.subtotalTyped);
        }
        EXPECT_EQ(details->RecordCount(), detailRows + (c.subtotalTyped ? 1 : 0));
        if (!c.subtotalTyped) {
            EXPECT_EQ(details->Tag(), detailTag);
        }
        // The next case starts from the filing as stored.
        if (master->State() != TDataSetState::dsBrowse)
            master->Cancel();
        CloseFiling();
        Open(EFactura);
    }
}

// ---- references ----

TEST_F(DetailWindow, ReferenceWithoutValueOffersANewRowThatTheMasterTakes) {
    TScriptedMessageDlg dialogs;
    TDECLObj *page = ShowTab("INVOICELINE");
    ASSERT_NE(page, nullptr);
    page->TBL->First();
    ASSERT_TRUE(page->TBL->FieldByName("CODEF_ORDERLINEREFERENCE")->IsNull());
    std::unique_ptr<TDECLDetFrm> window = OpenDetail(2, page->Pag, page->TBL, "CODEF_ORDERLINEREFERENCE");
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->PTitlu->Caption(), "Detaliu inexistent! Genereaza un detaliu...");
    EXPECT_TRUE(window->bAdd->isEnabled());
    EXPECT_FALSE(window->bDel->isEnabled());
    EXPECT_TRUE(window->BChoose->isVisible());
    EXPECT_FALSE(window->GFilter->isVisible());
    EXPECT_TRUE(window->Grid->Options() & dgRowSelect);
    EXPECT_FALSE(window->Grid->Options() & dgEditing);
    EXPECT_EQ(window->TBL->RecordCount(), 0);
    Picture(window.get(), "decl_detail_window_reference_empty.png");

    // A double click on the empty grid adds, as the button does.
    QTest::mouseDClick(window->Grid->viewport(), Qt::LeftButton, {}, window->Grid->viewport()->rect().center());
    ASSERT_EQ(window->TBL->RecordCount(), 1);
    EXPECT_EQ(Key(window->TBL), -2001);
    EXPECT_EQ(page->TBL->FieldByName("CODEF_ORDERLINEREFERENCE")->AsLargeInt(), -2001);
    EXPECT_TRUE(window->PTitlu->Caption().isEmpty());
    EXPECT_FALSE(window->bAdd->isEnabled());
    EXPECT_TRUE(window->bDel->isEnabled());
    EXPECT_TRUE(window->Grid->Options() & dgEditing);
    EXPECT_LT(window->TBL->Tag(), 0);
    EXPECT_LT(page->TBL->Tag(), 0);

    // Deleting the reference clears the master's field and offers a new row again.
    dialogs.Answer(mrYes);
    window->TBL->SetTag(0);
    Click(window->bDel);
    EXPECT_TRUE(page->TBL->FieldByName("CODEF_ORDERLINEREFERENCE")->IsNull());
    EXPECT_EQ(window->PTitlu->Caption(), "Detaliu inexistent! Genereaza un detaliu...");
    EXPECT_TRUE(window->bAdd->isEnabled());
    EXPECT_LT(window->TBL->Tag(), 0) << "a delete marks the table";
    window->close();
    EXPECT_EQ(dialogs.Unexpected(), 0);
}

// A new referenced row that cannot be posted: the master keeps what it held, the table has
// no row left in insert, and adding is offered again.
TEST_F(DetailWindow, ANewReferencedRowThatCannotBePostedLeavesTheMasterAsItWas) {
    TScriptedMessageDlg dialogs;
    TDECLObj *page = ShowTab("INVOICELINE");
    ASSERT_NE(page, nullptr);
    TFDMemTable *master = page->TBL;
    master->First();
    ASSERT_TRUE(master->FieldByName("CODEF_ORDERLINEREFERENCE")->IsNull());
    master->SetTag(0);
    std::unique_ptr<TDECLDetFrm> window = OpenDetail(2, page->Pag, master, "CODEF_ORDERLINEREFERENCE");
    ASSERT_NE(window, nullptr);
    TFDMemTable *references = window->TBL;
    ASSERT_GT(references->FieldCount(), 1);
    TField *unfilled = references->Fields(references->FieldCount() - 1);
    unfilled->SetRequired(true);
    dialogs.Answer(mrOk);
    Click(window->bAdd);
    EXPECT_EQ(dialogs.Texts(), QStringList{"Nu pot actualiza inregistrarea MASTER..."});
    EXPECT_TRUE(master->FieldByName("CODEF_ORDERLINEREFERENCE")->IsNull());
    EXPECT_EQ(master->State(), TDataSetState::dsBrowse);
    EXPECT_EQ(master->Tag(), 0);
    EXPECT_EQ(references->State(), TDataSetState::dsBrowse);
    EXPECT_EQ(references->RecordCount(), 0);
    EXPECT_TRUE(window->bAdd->isEnabled());
    EXPECT_FALSE(window->bDel->isEnabled());
    EXPECT_EQ(window->PTitlu->Caption(), "Detaliu inexistent! Genereaza un detaliu...");

    // Once the row posts, the master takes its key.
    unfilled->SetRequired(false);
    Click(window->bAdd);
    ASSERT_EQ(references->RecordCount(), 1);
    EXPECT_EQ(master->FieldByName("CODEF_ORDERLINEREFERENCE")->AsLargeInt(), Key(references));
    EXPECT_LT(master->Tag(), 0);
    EXPECT_FALSE(window->bAdd->isEnabled());
    EXPECT_TRUE(window->bDel->isEnabled());
    window->close();
    EXPECT_EQ(dialogs.Unexpected(), 0);
}

TEST_F(DetailWindow, MissingReferencedRowIsMadeUnderTheMastersCodeAndTheMasterStays) {
    TScriptedMessageDlg dialogs;
    TDECLObj *page = ShowTab("INVOICELINE");
    ASSERT_NE(page, nullptr);
    TFDMemTable *items = Table("EF_ITEM");
    const int rows = items->RecordCount();
    page->TBL->First();
    page->TBL->Edit();
    page->TBL->FieldByName("CODEF_ITEM")->SetAsLargeInt(77);
    page->TBL->Post();
    std::unique_ptr<TDECLDetFrm> window = OpenDetail(2, page->Pag, page->TBL, "CODEF_ITEM");
    ASSERT_NE(window, nullptr);
    ASSERT_EQ(items->RecordCount(), 1);
    EXPECT_EQ(Key(items), 77);
    EXPECT_EQ(page->TBL->FieldByName("CODEF_ITEM")->AsLargeInt(), 77);
    EXPECT_FALSE(window->bAdd->isEnabled());
    EXPECT_TRUE(window->bDel->isEnabled());
    EXPECT_LT(items->Tag(), 0);
    window->close();
    EXPECT_EQ(items->RecordCount(), rows + 1);
    EXPECT_EQ(dialogs.Unexpected(), 0);
}

TEST_F(DetailWindow, ChooseListsEveryRowWithTheShownOnePreselected) {
    TScriptedMessageDlg dialogs;
    TDECLObj *page = ShowTab("INVOICELINE");
    ASSERT_NE(page, nullptr);
    TFDMemTable *items = Table("EF_ITEM");
    page->TBL->First();
    ASSERT_EQ(page->TBL->FieldByName("CODEF_ITEM")->AsLargeInt(), 1);
    std::unique_ptr<TDECLDetFrm> window = OpenDetail(2, page->Pag, page->TBL, "CODEF_ITEM");
    ASSERT_NE(window, nullptr);
    ASSERT_EQ(items->RecordCount(), 1);
    Picture(window.get(), "decl_detail_window_reference.png");

    QStringList listed;
    int preselected = -1;
    WhenShown<TQuorListDialogFrm>([&](TQuorListDialogFrm *list) {
        for (int i = 0; i < list->Dlg->Count(); ++i)
            listed << list->Dlg->Items(i)->Display;
        preselected = list->Grid->Row();
        QTest::keyClick(list->Grid, Qt::Key_Down);
        QTest::keyClick(list->Grid, Qt::Key_Return);
    });
    Click(window->BChoose);
    ASSERT_EQ(listed.size(), 3) << "every row, not only the one shown";
    EXPECT_TRUE(listed[0].startsWith("1/")) << listed[0].toStdString();
    EXPECT_EQ(preselected, 0);
    EXPECT_EQ(page->TBL->FieldByName("CODEF_ITEM")->AsLargeInt(), 2);
    ASSERT_EQ(items->RecordCount(), 1);
    EXPECT_EQ(Key(items), 2);
    EXPECT_LT(page->TBL->Tag(), 0);

    // Closing the list without a choice keeps the row shown.
    WhenShown<TQuorListDialogFrm>([](TQuorListDialogFrm *list) { QTest::keyClick(list->Grid, Qt::Key_Escape); });
    Click(window->BChoose);
    EXPECT_EQ(page->TBL->FieldByName("CODEF_ITEM")->AsLargeInt(), 2);
    window->close();
    EXPECT_EQ(dialogs.Unexpected(), 0);
}

// A tax subtotal holds the rate of its category, as the writer finds the category: the page's
// lookup and the drill-down find it by rate, and nothing switches the categories' index.
TEST_F(DetailWindow, TaxCategoryIsFoundByTheRateTheSubtotalHolds) {
    TScriptedMessageDlg dialogs;
    TFDMemTable *categories = Table("EF_TAXCATEGORY");
    const QString writerIndex = categories->IndexName();
    const int categoryRows = categories->RecordCount();
    TDECLObj *page = ShowTab("TAXTOTAL");
    ASSERT_NE(page, nullptr);
    TFDMemTable *subtotals = Table("EF_TAXSUBTOTAL");
    subtotals->First();
    ASSERT_EQ(subtotals->FieldByName("CODEF_TAXCATEGORY")->AsLargeInt(), 19);

    std::unique_ptr<TDECLDetFrm> window = OpenDetail(2, page->Pag, page->TBL, "DETEF_TAXSUBTOTAL");
    ASSERT_NE(window, nullptr);
    TQuorDBColumn *column = window->Grid->GetColumnByFieldName("CODEF_TAXCATEGORY");
    ASSERT_NE(column, nullptr);
    EXPECT_EQ(column->LookupField(), "PERCENT");
    for (const auto &[rate, id] : {std::pair{19LL, "S"}, std::pair{9LL, "S"}}) {
        const QString text = column->GetLookupText(rate);
        EXPECT_TRUE(text.startsWith(id)) << rate << ": " << text.toStdString();
        EXPECT_FALSE(text.contains("inexistent")) << text.toStdString();
    }
    EXPECT_TRUE(column->GetLookupText(7).startsWith("Cod inexistent")) << "no category at 7%";
    window->close();

    subtotals->First();
    std::unique_ptr<TDECLDetFrm> category = OpenDetail(3, nullptr, subtotals, "CODEF_TAXCATEGORY");
    ASSERT_NE(category, nullptr);
    ASSERT_EQ(category->TBL->RecordCount(), 1);
    EXPECT_EQ(category->TBL->FieldByName("PERCENT")->AsLargeInt(), 19);
    EXPECT_FALSE(category->bAdd->isEnabled());
    category->close();
    category.reset();
    categories->SetFiltered(false);
    // A rate without a category: the row is made with that rate, the subtotal keeps it.
    subtotals->Edit();
    subtotals->FieldByName("CODEF_TAXCATEGORY")->SetAsLargeInt(5);
    subtotals->Post();
    category = OpenDetail(3, nullptr, subtotals, "CODEF_TAXCATEGORY");
    ASSERT_NE(category, nullptr);
    ASSERT_EQ(category->TBL->RecordCount(), 1);
    EXPECT_EQ(category->TBL->FieldByName("PERCENT")->AsLargeInt(), 5);
    EXPECT_LT(Key(category->TBL), -3000);
    EXPECT_EQ(subtotals->FieldByName("CODEF_TAXCATEGORY")->AsLargeInt(), 5);
    category->close();
    categories->SetFiltered(false);
    EXPECT_EQ(categories->RecordCount(), categoryRows + 1);
    EXPECT_EQ(categories->IndexName(), writerIndex);
    EXPECT_EQ(dialogs.Unexpected(), 0);
}

// ---- keys ----

TEST_F(DetailWindow, KeysStartBelowTheLevelAndNeverMeetTheMainPagesKeys) {
    TScriptedMessageDlg dialogs;
    // The allowances and charges have their page and are details of the invoice lines too.
    TDECLObj *page = ShowTab("ALLOWANCECHARGE");
    ASSERT_NE(page, nullptr);
    TFDMemTable *charges = page->TBL;
    // The main page first: -1001.
    dialogs.Answer(mrYes);
    Click(window_->bAdd);
    EXPECT_EQ(Key(charges), -1001);
    charges->Post();

    // A detail of an invoice line: the window's first key is -2001.
    TDECLObj *lines = ShowTab("INVOICELINE");
    lines->TBL->First();
    {
        std::unique_ptr<TDECLDetFrm> window = OpenDetail(2, lines->Pag, lines->TBL, "DETEF_ALLOWANCECHARGE");
        ASSERT_NE(window, nullptr);
        Click(window->bAdd);
        EXPECT_EQ(Key(charges), -2001);
        charges->Post();
        window->close();
    }
    // Back on the main page: below the window's key, with the page's own numbering back.
    ShowTab("ALLOWANCECHARGE");
    dialogs.Answer(mrYes);
    Click(window_->bAdd);
    EXPECT_EQ(Key(charges), -2002);
    charges->Post();
    // A second window continues below every key in use.
    lines->TBL->First();
    {
        std::unique_ptr<TDECLDetFrm> window = OpenDetail(2, lines->Pag, lines->TBL, "DETEF_ALLOWANCECHARGE");
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(window->TBL->RecordCount(), 1) << "the line's one charge";
        Click(window->bAdd);
        EXPECT_EQ(Key(charges), -2003);
        charges->Post();
        window->close();
    }

    // Level 3: a reference without value opened from a level-2 window's table starts at -3001.
    TFDMemTable *items = Table("EF_ITEM");
    items->First();
    items->Edit();
    items->FieldByName("CODEF_CLASSIFIEDTAXCATEGORY")->Clear();
    items->Post();
    std::unique_ptr<TDECLDetFrm> deeper = OpenDetail(3, nullptr, items, "CODEF_CLASSIFIEDTAXCATEGORY");
    ASSERT_NE(deeper, nullptr);
    Click(deeper->bAdd);
    EXPECT_EQ(Key(deeper->TBL), -3001);
    EXPECT_EQ(items->FieldByName("CODEF_CLASSIFIEDTAXCATEGORY")->AsLargeInt(), -3001);
    deeper->close();
    EXPECT_EQ(dialogs.Unexpected(), 0);
}

// ---- saving, deeper levels ----

TEST_F(DetailWindow, SaveWritesTheWholeTableAndDeeperDrillDownOpensFromTheWindowsGrid) {
    TScriptedMessageDlg dialogs;
    TDECLObj *page = ShowTab("INVOICELINE");
    ASSERT_NE(page, nullptr);
    TFDMemTable *items = Table("EF_ITEM");
    const int rows = items->RecordCount();
    QString deeperCaption;
    int deeperRows = -1;
    WhenDetailShown(2, [&](TDECLDetFrm *window) {
        // Nothing changed: saving asks nothing.
        Click(window->BSave);
        EXPECT_TRUE(dialogs.Calls().isEmpty());
        // A posted change marks the table; saving writes it.
        items->Edit();
        items->FieldByName("NAME")->SetAsString("Ciment alb");
        items->Post();
        EXPECT_LT(items->Tag(), 0);
        // The item's tax category, one level deeper.
        WhenDetailShown(3, [&](TDECLDetFrm *deeper) {
            deeperCaption = deeper->GetCaption();
            deeperRows = deeper->TBL->RecordCount();
            EXPECT_EQ(deeper->MasterTBL, items);
            EXPECT_EQ(deeper->Color(), FormsPalette()[2]);
        });
        PressLookup(window->Grid, "CODEF_CLASSIFIEDTAXCATEGORY", 1);
        EXPECT_FALSE(Table("EF_CLASSIFIEDTAXCATEGORY")->Filtered());
        dialogs.Answer(mrYes);
        Click(window->BSave);
        EXPECT_EQ(items->Tag(), 0);
    });
    page->TBL->First();
    PressLookup(page->Grid, "CODEF_ITEM", 1);
    EXPECT_TRUE(deeperCaption.startsWith("Detaliu - Classifiedtaxcategory = 1;")) << deeperCaption.toStdString();
    EXPECT_EQ(deeperRows, 1);
    EXPECT_EQ(dialogs.Texts(), QStringList{"Salvez modificarile?"});
    EXPECT_FALSE(items->Filtered());
    // The file holds every row of the table, not only the one the window showed.
    TFDMemTable saved;
    saved.LoadFromFile(Period() + "EF_ITEM.FDS");
    EXPECT_EQ(saved.RecordCount(), rows);
    saved.First();
    EXPECT_EQ(saved.FieldByName("NAME")->AsString(), "Ciment alb");
}

TEST_F(DetailWindow, MissingTableIsToldAndNothingOpens) {
    TScriptedMessageDlg dialogs({mrOk});
    TDECLObj *page = ShowTab("INVOICELINE");
    ASSERT_NE(page, nullptr);
    auto window = std::make_unique<TDECLDetFrm>();
    EXPECT_FALSE(window->Init(2, window_.get(), page->Pag, Period(), "CODEF_NOSUCHTABLE", "?", 0, page->TBL));
    EXPECT_EQ(dialogs.Texts(), QStringList{"Nu gasesc fisierul: #EF_NOSUCHTABLE"});
}

// The size button, the caption double-click and the system menu are one state: whichever
// road maximized the window, the restore button shows, every road restores it to the size it
// had, and a click on a size button leaves the keyboard in the grid.
TEST_F(DetailWindow, EveryRoadToMaximizeAndRestoreShowsTheRightButtonAndRestoresTheSize) {
    TScriptedMessageDlg dialogs;
    TDECLObj *page = ShowTab("TAXTOTAL");
    ASSERT_NE(page, nullptr);
    page->TBL->First();
    enum TRoad { ByButton, ByCaption, BySystemMenu };
    const struct {
        const char *name;
        TRoad maximize;
        TRoad restore;
    } cases[] = {
        {"caption, then the button", ByCaption, ByButton},
        {"system menu, then the caption", BySystemMenu, ByCaption},
        {"button, then the system menu", ByButton, BySystemMenu},
    };
    int checked = 0;
    WhenDetailShown(2, [&](TDECLDetFrm *window) {
        ASSERT_NE(window->TitleBar(), nullptr);
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
        const auto take = [window](TRoad road, bool maximize) {
            if (road == ByButton) {
                Click(maximize ? window->BMAx : window->BMin);
            } else if (road == ByCaption) {
                QTest::mouseDClick(window->TitleBar(), Qt::LeftButton, {}, window->TitleBar()->rect().center());
            } else {
                QAction *action = window->SystemMenu()->findChild<QAction *>(maximize ? "maximize" : "restore");
                ASSERT_NE(action, nullptr);
                window->ShowSystemMenu();  // enables the commands that fit the state
                window->SystemMenu()->hide();
                window->activateWindow();  // the menu took the activation
                ASSERT_TRUE(QTest::qWaitForWindowActive(window));
                ASSERT_TRUE(action->isEnabled()) << (maximize ? "maximize" : "restore");
                action->trigger();
            }
            QApplication::processEvents();
        };
        for (const auto &c : cases) {
            const QRect normal(40, 50, 700, 420);
            window->setGeometry(normal);
            window->Grid->setFocus();
            take(c.maximize, true);
            EXPECT_TRUE(window->FormState() & Qt::WindowMaximized) << c.name;
            EXPECT_TRUE(window->BMAx->isHidden()) << c.name << ": \"Maximizare\" is gone";
            EXPECT_FALSE(window->BMin->isHidden()) << c.name;
            EXPECT_NE(window->geometry(), normal) << c.name;
            // A button the maximized window no longer shows cannot remember its size.
            window->BMaxClick();
            take(c.restore, false);
            EXPECT_FALSE(window->FormState() & Qt::WindowMaximized) << c.name;
            EXPECT_EQ(window->geometry(), normal) << c.name << ": back to the size it had";
            EXPECT_FALSE(window->BMAx->isHidden()) << c.name;
            EXPECT_TRUE(window->BMin->isHidden()) << c.name;
            QWidget *focus = QApplication::focusWidget();
            EXPECT_TRUE(focus && (focus == window->Grid || window->Grid->isAncestorOf(focus)))
                << c.name << ": the keyboard stays in the grid's cell";
            ++checked;
        }
    });
    PressLookup(page->Grid, "DETEF_TAXSUBTOTAL", 1);
    EXPECT_EQ(checked, 3);
    EXPECT_EQ(dialogs.Unexpected(), 0);
}

// ---- the main window's data-aware controls and lookups ----

TEST_F(DetailWindow, MainWindowEnvironmentCombosFollowTheStatusRowAndLookupsShowTheirRows) {
    EXPECT_NE(qobject_cast<TQuorDBGlassButton *>(window_->bAdd), nullptr);
    EXPECT_NE(qobject_cast<TQuorDBGlassButton *>(window_->bDel), nullptr);
    for (TQuorDBActiveCombo *combo : {window_->Testare1, window_->Testare2}) {
        EXPECT_EQ(combo->DataSource(), window_->DSStatus);
        EXPECT_EQ(combo->DataField(), "TipMediu");
        EXPECT_EQ(combo->Items(), (QStringList{"TESTARE", "PRODUCTIE"}));
    }
    TFDMemTable *status = filing_->TblStatus.get();
    status->Edit();
    status->FieldByName("TipMediu")->SetAsInteger(2);
    status->Post();
    EXPECT_EQ(window_->Testare2->currentText(), "PRODUCTIE");
    status->Edit();
    status->FieldByName("TipMediu")->SetAsInteger(1);
    status->Post();
    EXPECT_EQ(window_->Testare2->currentText(), "TESTARE");

    // The item and price of an invoice line show their rows, not "?".
    TDECLObj *page = ShowTab("INVOICELINE");
    ASSERT_NE(page, nullptr);
    page->TBL->First();
    TQuorDBColumn *item = page->Grid->GetColumnByFieldName("CODEF_ITEM");
    TQuorDBColumn *price = page->Grid->GetColumnByFieldName("CODEF_PRICE");
    EXPECT_EQ(item->CellLookupText(page->TBL->FieldByName("CODEF_ITEM")),
              "Ciment pentru betoane si mortare, sac de 40 kg;Ciment Portland CEM II/A-LL 42,5R sac 40 kg");
    EXPECT_EQ(price->CellLookupText(page->TBL->FieldByName("CODEF_PRICE")), "RON;32,5");
    window_->BMinClick();
    window_->resize(1280, 860);
    QApplication::processEvents();
    window_->TabChange();
    Save(window_->grab().toImage(), "decl_main_window_invoice_lines_lookups.png");
}

}  // namespace
