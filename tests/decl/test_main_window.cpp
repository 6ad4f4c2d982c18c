// The main window on the sample filings, offscreen, driven by real keys and clicks, with the
// user's answers to its questions scripted.

#include "decl/main_window.h"

#include "controls/buttons/touch_buttons.h"
#include "controls/dialogs/message_dlg_text.h"
#include "controls/edits/choice_controls.h"
#include "controls/edits/tree_view.h"
#include "controls/forms/panel.h"
#include "controls/forms/tab_control.h"
#include "controls/themes/image_source.h"
#include "core/ini_helpers.h"
#include "core/persistence.h"
#include "core/text_modules.h"
#include "data/data_sources.h"
#include "data/data_helpers.h"
#include "decl/detail_window.h"
#include "decl/document_viewer.h"
#include "decl/filing_kinds.h"
#include "decl/filing_object.h"
#include "decl/filing_window_test.h"
#include "decl/startup.h"
#include "decl/structure_viewer.h"
#include "decl/table_pages.h"
#include "decl/xml_generation.h"
#include "editforms/db_buttons.h"
#include "efactura/efactura_filing.h"
#include "etransport/etransport_filing.h"
#include "grids/db_grid.h"
#include "platform/data/field.h"
#include "platform/os/ini_file.h"
#include "platform/os/paths.h"
#include "platform/rtl/format_float.h"
#include "platform/rtl/format_settings.h"
#include "platform/ui/seams.h"
#include "platform/widgets/inplace_edit.h"
#include "platform/widgets/program_switches.h"
#include "saft/saft_filing_object.h"
#include "support/gallery.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QContextMenuEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextBrowser>
#include <QTreeWidgetItem>
#include <gtest/gtest.h>

#include <memory>

namespace {

class MainWindow : public FilingWindowTest {
protected:
    // Chooses the node's tree entry, as a click on it does.
    TDECLObj *ShowPage(const QString &element) {
        TDECLObj *page = PageObject(element);
        EXPECT_NE(page, nullptr);
        if (!page)
            return nullptr;
        ChooseInTree(*page);
        EXPECT_EQ(window_->Tab->ActivePage(), page->Pag);
        QApplication::processEvents();
        return page;
    }
    // The e-Factura sample's first invoice line with its note changed, left in edit.
    TDECLObj *EditFirstInvoiceLineNote() {
        Open(EFactura);
        TDECLObj *page = ShowPage("INVOICELINE");
        if (!page)
            return nullptr;
        page->TBL->First();
        page->TBL->Edit();
        page->TBL->FieldByName("NOTE")->SetAsString("schimbat");
        return page;
    }
    void Type(const QString &text) {
        for (const QChar ch : text)
            QTest::keyClick(QApplication::focusWidget(), ch.toLatin1());
    }
    // The first row's NOTE of a table file on disk.
    static QString SavedNote(const QString &file) {
        TFDMemTable table;
        table.LoadFromFile(file);
        table.First();
        return table.FieldByName("NOTE")->AsString();
    }
    static long long Key(TDataSet *table) { return static_cast<long long>(table->Fields(0)->AsFloat()); }
};

// ---- pages and tree ----

TEST_F(MainWindow, EachKindGetsOnePagePerTableNodeAndItsTree) {
    for (const TSample &sample : {EFactura, Saft, ETransport}) {
        SCOPED_TRACE(sample.kind);
        TScriptedMessageDlg dialogs;
        Open(sample);
        // As many pages as the kind has table nodes; each shows its node's table.
        int tableNodes = 0;
        int treeEntries = 1;
        for (int i = 1; i <= filing_->CateDECL; ++i) {
            const TDECLRec &node = filing_->DECLNivel[i];
            if (node.TagParinte == 0)
                ++treeEntries;
            else
                for (int j = 1; j <= filing_->CateDECL; ++j)
                    if (filing_->DECLNivel[j].Tag == node.TagParinte && filing_->DECLNivel[j].TagParinte == 0)
                        ++treeEntries;
            if (node.Nod == QLatin1String("?"))
                continue;
            ++tableNodes;
            TDECLObj *page = PageObject(node.Element);
            ASSERT_NE(page, nullptr) << node.Element.toStdString();
            QString element;
            EXPECT_EQ(page->TBL, filing_->TableByTag(node.Tag, element));
            ASSERT_TRUE(page->Grid);
            EXPECT_EQ(page->Grid->DataSource()->DataSet(), page->TBL);
            EXPECT_EQ(page->Pag->Caption(), QString::number(node.Tag).rightJustified(2, u'0'));
        }
        EXPECT_EQ(int(window_->DECLItems.size()), tableNodes);
        EXPECT_EQ(window_->Tab->PageCount(), tableNodes + 2);
        EXPECT_EQ(window_->TabPageCount, tableNodes + 1);
        // Root, the top nodes and their children; nothing deeper.
        ASSERT_EQ(window_->Tree->topLevelItemCount(), 1);
        EXPECT_EQ(window_->Tree->topLevelItem(0)->text(0), "Status UPLOAD");
        int entries = 0;
        for (QTreeWidgetItemIterator it(window_->Tree); *it; ++it)
            ++entries;
        EXPECT_EQ(entries, treeEntries);
        EXPECT_TRUE(window_->GetCaption().startsWith(Tr(sample.kind) + "/ Declaratia "));
        // e-Factura and e-Transport open on the status page, SAF-T on its first table page.
        const bool onStatus = QLatin1String(sample.kind) != QLatin1String("SAF");
        EXPECT_EQ(window_->Tab->ActivePage() == window_->Status, onStatus);
        EXPECT_EQ(window_->LDisable->isVisible(), !onStatus);
        EXPECT_EQ(window_->PStergere->isVisible(), QLatin1String(sample.kind) == QLatin1String("TR"));
        EXPECT_EQ(dialogs.Unexpected(), 0) << dialogs.Texts().join(u'|').toStdString();
        // The offscreen screen is small: the picture shows the window at a desktop's size.
        window_->BMinClick();
        window_->resize(1280, 860);
        QApplication::processEvents();
        Save(window_->grab().toImage(), QStringLiteral("decl_main_window_") + Tr(sample.kind) + ".png");
        window_->Shutdown();
        CloseFiling();
        QDir(Data()).removeRecursively();
    }
}

// Tab alone goes from the first top button past the memos (which pass it on) to the tree and
// the page's grid.
TEST_F(MainWindow, TabReachesTheTreeAndThePagesGrid) {
    Open(Saft);
    TDECLObj *page = ShowPage("ACCOUNT");
    ASSERT_TRUE(page && page->Grid);
    window_->BExport->setFocus(Qt::TabFocusReason);
    bool tree = false, grid = false;
    for (int tab = 0; tab < 80 && !(tree && grid); ++tab) {
        QWidget *focused = window_->focusWidget();
        ASSERT_NE(focused, nullptr);
        tree = tree || focused == window_->Tree;
        grid = grid || focused == page->Grid || page->Grid->isAncestorOf(focused);
        QTest::keyClick(focused, Qt::Key_Tab);
    }
    EXPECT_TRUE(tree) << "Tab never reached the tree";
    EXPECT_TRUE(grid) << "Tab never reached the grid";
    EXPECT_TRUE(window_->Errors->toPlainText().isEmpty()) << "the memo took a Tab";
}

// The main window's caption double-click and system menu take its size buttons' road: the
// button shown follows the state and restoring gives back the size it had.
TEST_F(MainWindow, CaptionAndSystemMenuSwapTheSizeButtonsAndRestoreTheSize) {
    Open(Saft);
    window_->BMinClick();
    const QRect normal(30, 40, 900, 600);
    window_->setGeometry(normal);
    QApplication::processEvents();
    ASSERT_NE(window_->TitleBar(), nullptr);
    QTest::mouseDClick(window_->TitleBar(), Qt::LeftButton, {}, window_->TitleBar()->rect().center());
    EXPECT_TRUE(window_->FormState() & Qt::WindowMaximized);
    EXPECT_TRUE(window_->BMAx->isHidden());
    EXPECT_FALSE(window_->BMin->isHidden());
    QAction *restore = window_->SystemMenu()->findChild<QAction *>("restore");
    ASSERT_NE(restore, nullptr);
    restore->trigger();
    EXPECT_EQ(window_->geometry(), normal);
    EXPECT_FALSE(window_->BMAx->isHidden());
    EXPECT_TRUE(window_->BMin->isHidden());
}

TEST_F(MainWindow, GridFactoryTurnsTheTableIntoTitledLookupAndNumberColumns) {
    EXPECT_EQ(GridColumnTitle("CODEF_PARTY", "EF"), "Party");
    EXPECT_EQ(GridColumnTitle("A_SCHEMEID", "EF"), "A_schemeid");
    EXPECT_EQ(GridColumnTitle("EF_NAME", "EF"), "Name");
    EXPECT_EQ(GridColumnTitle("CODBUYEREF_PARTY", "EF"), "Buyer");
    EXPECT_EQ(LookupTableName("CODEF_PARTY", "EF"), "EF_PARTY");

    TScriptedMessageDlg dialogs;
    Open(EFactura);
    TDECLObj *page = ShowPage("INVOICELINE");
    ASSERT_NE(page, nullptr);
    TQuorDBGrid *grid = page->Grid;
    TMyDBGridColumns *columns = grid->QuorColumns();
    ASSERT_EQ(columns->Count(), page->TBL->FieldCount() + 2);
    EXPECT_TRUE(columns->QuorItems(0)->IsAutonumbering());
    EXPECT_EQ(columns->QuorItems(0)->Title()->Caption(), "#");
    EXPECT_EQ(columns->QuorItems(1)->Title()->Caption(), "Code");
    EXPECT_TRUE(columns->QuorItems(1)->ReadOnly());
    EXPECT_TRUE(columns->QuorItems(columns->Count() - 1)->IsSelector());
    EXPECT_EQ(grid->SeparatorColumn(), columns->Count() - 1);
    // Its title button switches the column groups.
    const TQuorDBColumnTitleCtrlProps &button = columns->QuorItems(columns->Count() - 1)->QuorTitle()->ButtonProps();
    EXPECT_TRUE(button.Active());
    EXPECT_EQ(button.Align(), alRight);
    EXPECT_EQ(button.Width(), 14);
    EXPECT_EQ(button.Height(), 10);
    EXPECT_TRUE(button.ShowHint());
    EXPECT_TRUE(columns->QuorItems(columns->Count() - 1)->OnTitleButtonClick);

    TQuorDBColumn *item = grid->GetColumnByFieldName("CODEF_ITEM");
    EXPECT_EQ(item->QuorButtonStyle(), TQuorDBColumnButtonStyle::cbsLookupOnly);
    EXPECT_EQ(item->ExternalMemTable, filing_->TableVars.Find("EF_ITEM"));
    EXPECT_EQ(item->LookupField(), filing_->TableVars.Find("EF_ITEM")->Fields(0)->FieldName());
    TQuorDBColumn *detail = grid->GetColumnByFieldName("DETEF_ALLOWANCECHARGE");
    EXPECT_EQ(detail->Title()->Caption(), "det_allowancecharge");
    EXPECT_EQ(detail->QuorButtonStyle(), TQuorDBColumnButtonStyle::cbsLookupOnly);
    TQuorDBColumn *amount = grid->GetColumnByFieldName("0_LINEEXTENSIONAMOUNT");
    EXPECT_EQ(amount->DisplayFormat(), "#,##0.#######");
    EXPECT_EQ(amount->Alignment(), TAlignment::taRightJustify);
    // Only digits, signs and the run's decimal separator go into a number.
    TField *amountField = page->TBL->FieldByName("0_LINEEXTENSIONAMOUNT");
    EXPECT_TRUE(amountField->IsValidChar(u','));
    EXPECT_FALSE(amountField->IsValidChar(u'.'));
    EXPECT_FALSE(amountField->IsValidChar(u'E'));
    // The field dictionary colours what it knows; the selector keeps its own grey.
    EXPECT_EQ(FromQColor(columns->QuorItems(columns->Count() - 1)->Color()), TColor(0xEEEEEE));
    int coloured = 0;
    for (int i = 2; i < columns->Count() - 1; ++i) {
        const TColor colour = FromQColor(columns->QuorItems(i)->Color());
        coloured += colour == 0xD4D4D4 || colour == 0xD9E0C5 || colour == 0xC3C3C3;
    }
    EXPECT_GT(coloured, 0);

    // The lookup button opens the detail window through its hook, on the selected field.
    QList<TDetailRequest> opened;
    const TDetailWindowHook previous =
        SetDetailWindowHook([&](TDECLFrm &, const TDetailRequest &request) { opened.append(request); });
    ClickCell(grid, "CODEF_ITEM", 1);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return, Qt::ControlModifier);
    SetDetailWindowHook(previous);
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened[0].FldName, "CODEF_ITEM");
    EXPECT_EQ(opened[0].Page, page);
    window_->BMinClick();
    window_->resize(1280, 860);
    QApplication::processEvents();
    window_->TabChange();
    Save(window_->grab().toImage(), "decl_main_window_table_page.png");
    window_->Shutdown();
}

// ---- editing, keys, saving ----

TEST_F(MainWindow, AnEditedCellMarksItsTableAndSaveWritesIt) {
    TScriptedMessageDlg dialogs;
    Open(EFactura);
    TDECLObj *page = ShowPage("INVOICELINE");
    ASSERT_NE(page, nullptr);
    ClickCell(page->Grid, "NOTE", 1);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
    Type("Nota noua");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    page->TBL->First();
    EXPECT_EQ(page->TBL->FieldByName("NOTE")->AsString(), "Nota noua");
    EXPECT_LT(page->TBL->Tag(), 0);

    dialogs.Answer(mrYes);
    dialogs.Answer(mrOk);
    QTest::mouseClick(window_->BSave, Qt::LeftButton, {}, window_->BSave->rect().center());
    ASSERT_EQ(dialogs.Calls().size(), 2);
    EXPECT_TRUE(dialogs.Calls()[0].text.startsWith("Tabele modificate:#")) << dialogs.Calls()[0].text.toStdString();
    EXPECT_EQ(dialogs.Calls()[1].text, "TABLE Done...");
    EXPECT_EQ(page->TBL->Tag(), 0);
    EXPECT_EQ(SavedNote(Period(EFactura) + "EF_INVOICELINE.FDS"), "Nota noua");
    window_->Shutdown();
}

TEST_F(MainWindow, NewRowsTakeKeysBelowEveryKeyInUse) {
    TScriptedMessageDlg dialogs;
    Open(EFactura);
    TDECLObj *page = ShowPage("INVOICELINE");
    ASSERT_NE(page, nullptr);
    TFDMemTable *table = page->TBL;
    const int rows = table->RecordCount();

    dialogs.Answer(mrYes);
    QTest::mouseClick(window_->bAdd, Qt::LeftButton, {}, window_->bAdd->rect().center());
    EXPECT_EQ(dialogs.Calls().value(0).text, "Adaug inregistrare noua?");
    EXPECT_EQ(Key(table), -1001);
    table->Post();
    // Another window (the detail window) adds a row with its own key: the next one goes below.
    table->Append();
    table->Fields(0)->SetAsLargeInt(-1005);
    table->Post();
    dialogs.Answer(mrYes);
    QTest::mouseClick(window_->bAdd, Qt::LeftButton, {}, window_->bAdd->rect().center());
    EXPECT_EQ(Key(table), -1006);
    table->Post();
    EXPECT_EQ(table->RecordCount(), rows + 3);
    // Refused: nothing added.
    dialogs.Answer(mrNo);
    QTest::mouseClick(window_->bAdd, Qt::LeftButton, {}, window_->bAdd->rect().center());
    EXPECT_EQ(table->RecordCount(), rows + 3);

    // Delete: the current row goes and the table is marked.
    table->SetTag(0);
    table->Last();
    const long long last = Key(table);
    dialogs.Answer(mrYes);
    QTest::mouseClick(window_->bDel, Qt::LeftButton, {}, window_->bDel->rect().center());
    EXPECT_EQ(dialogs.Calls().last().text, "Sterg inregistrarea?");
    EXPECT_EQ(table->RecordCount(), rows + 2);
    EXPECT_FALSE(table->Locate(table->Fields(0)->FieldName(), TValue(last)));
    EXPECT_LT(table->Tag(), 0);

    // A table whose key names no node refuses new rows silently.
    EXPECT_EQ(ElementOfKeyField("CODEF_INVOICELINE", "EF"), "INVOICELINE");
    EXPECT_EQ(dialogs.Unexpected(), 0);
    window_->Shutdown();
}

// "+" on the units of measure, then the row left as the new-row handler filled it: "Salveaza"
// and the exit drop it as the grid's Esc does, and ask nothing; so do a second "+", which
// leaves it for a new one, and "-", which takes it and nothing else. A row with a unit typed
// into it (still in the cell's editor) is asked about and saved.
TEST_F(MainWindow, AnUntouchedNewRowIsDroppedBySaveAndExitATypedOneIsKept) {
    enum class Leave { Save, Exit, GridEscThenExit, AddAgainThenSave, DeleteThenSave };
    struct Case {
        const char *what;
        Leave leave;
        bool typed;
    };
    const Case cases[] = {
        {"save, nothing typed", Leave::Save, false},
        {"exit, nothing typed", Leave::Exit, false},
        {"grid Esc, then exit", Leave::GridEscThenExit, false},
        {"\"+\" again, then save", Leave::AddAgainThenSave, false},
        {"\"-\", then save", Leave::DeleteThenSave, false},
        {"save, a unit typed", Leave::Save, true},
        {"exit, a unit typed", Leave::Exit, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        TScriptedMessageDlg dialogs;
        Open(Saft);
        TDECLObj *page = ShowPage("UOMTABLEENTRY");
        ASSERT_NE(page, nullptr);
        const QString file = Period() + "SAF_UOMTABLEENTRY.FDS";
        const int rows = page->TBL->RecordCount();
        const int tag = page->TBL->Tag();

        dialogs.Answer(mrYes);
        QTest::mouseClick(window_->bAdd, Qt::LeftButton, {}, window_->bAdd->rect().center());
        ASSERT_EQ(page->TBL->State(), TDataSetState::dsInsert);
        EXPECT_TRUE(page->Grid->UntouchedNewRecord());
        if (c.typed) {
            ClickCell(page->Grid, "UNITOFMEASURE", rows + 1);
            ASSERT_EQ(page->TBL->State(), TDataSetState::dsInsert);
            Type("LTR");
            EXPECT_FALSE(page->Grid->UntouchedNewRecord());
            dialogs.Answer(mrYes);  // "Tabele modificate: ... Salvez modificarile?"
            dialogs.Answer(mrOk);   // "TABLE Done..."
        }
        if (c.leave == Leave::GridEscThenExit) {
            QTest::keyClick(Keys(page->Grid), Qt::Key_Escape);
            EXPECT_EQ(page->TBL->State(), TDataSetState::dsBrowse);
            EXPECT_EQ(page->TBL->RecordCount(), rows);
            EXPECT_EQ(page->TBL->Tag(), tag);  // the new-row handler's values no longer count
        }
        if (c.leave == Leave::AddAgainThenSave) {
            dialogs.Answer(mrYes);
            QTest::mouseClick(window_->bAdd, Qt::LeftButton, {}, window_->bAdd->rect().center());
            EXPECT_EQ(page->TBL->State(), TDataSetState::dsInsert);
            EXPECT_EQ(page->TBL->RecordCount(), rows) << "the first new row was stored";
        }
        if (c.leave == Leave::DeleteThenSave) {
            dialogs.Answer(mrYes);  // "Sterg inregistrarea?"
            QTest::mouseClick(window_->bDel, Qt::LeftButton, {}, window_->bDel->rect().center());
            EXPECT_EQ(page->TBL->State(), TDataSetState::dsBrowse);
            EXPECT_EQ(page->TBL->RecordCount(), rows) << "it took another row or stored the new one";
            EXPECT_EQ(page->TBL->Tag(), tag);
        }
        const bool saves = c.leave == Leave::Save || c.leave == Leave::AddAgainThenSave || c.leave == Leave::DeleteThenSave;
        if (saves)
            QTest::mouseClick(window_->BSave, Qt::LeftButton, {}, window_->BSave->rect().center());
        else
            window_->BClose->Click();
        EXPECT_EQ(window_->ShutDown(), !saves);
        if (c.typed) {
            ASSERT_EQ(dialogs.Calls().size(), 3);
            EXPECT_TRUE(dialogs.Calls()[1].text.startsWith("Tabele modificate:#") &&
                        dialogs.Calls()[1].text.contains("SAF_UOMTABLEENTRY"))
                << dialogs.Calls()[1].text.toStdString();
        } else {
            // Only "Adaug inregistrare noua?" (and "Sterg inregistrarea?"): nothing is left to save.
            EXPECT_EQ(dialogs.Calls().size(), c.leave == Leave::AddAgainThenSave || c.leave == Leave::DeleteThenSave ? 2 : 1)
                << dialogs.Texts().join(u'|').toStdString();
            // The exit frees the pages and the tables; "Salveaza" leaves them to look at.
            if (saves) {
                EXPECT_EQ(page->TBL->RecordCount(), rows);
                EXPECT_EQ(page->TBL->Tag(), tag);
            }
        }
        EXPECT_EQ(dialogs.Unexpected(), 0);
        TFDMemTable saved;
        saved.LoadFromFile(file);
        EXPECT_EQ(saved.RecordCount(), rows + (c.typed ? 1 : 0));
        EXPECT_EQ(saved.Locate("UNITOFMEASURE", TValue(QStringLiteral("LTR"))), c.typed);
        window_->Shutdown();
        CloseFiling();
        QDir(Data()).removeRecursively();
    }
}

TEST_F(MainWindow, NullPopupEmptiesAZeroAndTotalSumsTheColumn) {
    TScriptedMessageDlg dialogs;
    Open(EFactura);
    TDECLObj *page = ShowPage("INVOICELINE");
    ASSERT_NE(page, nullptr);
    TFDMemTable *table = page->TBL;
    // The total keeps the decimals the cells show: a quantity's third one too.
    const char *quantities[] = {"1.125", "20.5", "0.002"};
    table->First();
    for (const char *quantity : quantities) {
        table->Edit();
        table->FieldByName("0_INVOICEDQUANTITY")->SetAsBcd(TBcd::Parse(QString::fromLatin1(quantity)));
        table->Post();
        table->Next();
    }
    const struct {
        const char *field, *total;
    } totals[] = {
        {"0_LINEEXTENSIONAMOUNT", "2.549"},  // 1625 + 504 + 420
        {"0_INVOICEDQUANTITY", "21,627"},
    };
    for (const auto &t : totals) {
        table->First();
        ClickCell(page->Grid, t.field, 1);
        QTest::mouseClick(window_->BTotal, Qt::LeftButton, {}, window_->BTotal->rect().center());
        EXPECT_EQ(window_->BTotal->Caption(), QString::fromLatin1(t.total)) << t.field;
    }

    for (const char *text : {"0", "00"}) {
        table->First();
        table->Edit();
        table->FieldByName("ACCOUNTINGCOST")->SetAsString(QString::fromLatin1(text));
        table->Post();
        ClickCell(page->Grid, "ACCOUNTINGCOST", 1);
        // The right button's context-menu request, as the platform sends it after the press.
        const QPoint at =
            page->Grid->CellRect(page->Grid->GetColumnByFieldName("ACCOUNTINGCOST")->Index() + 1, 1).ToQRect().center();
        QTest::mouseClick(page->Grid->viewport(), Qt::RightButton, {}, at);
        QContextMenuEvent menu(QContextMenuEvent::Mouse, at, page->Grid->viewport()->mapToGlobal(at));
        QApplication::sendEvent(page->Grid->viewport(), &menu);
        QApplication::processEvents();
        EXPECT_EQ(table->FieldByName("ACCOUNTINGCOST")->IsNull(), QLatin1String(text) == QLatin1String("0")) << text;
        if (table->State() == TDataSetState::dsEdit)
            table->Post();
    }
    window_->Shutdown();
}

// The lines of the first SAF-T transaction: the total of a lookup column sums the amounts the
// cells show (10.000 and 1.900; the third line's debit key finds no amount), a counter column
// its counts; a column of dates or of looked-up texts shows no numbers and totals "?".
TEST_F(MainWindow, TotalSumsWhatTheColumnShows) {
    TScriptedMessageDlg dialogs;
    Open(Saft);
    TDECLObj *ledger = PageObject("GENERALLEDGERENTRIES");
    ASSERT_NE(ledger, nullptr);
    TFDMemTable *transactions = Table("SAF_TRANSACTION");
    ASSERT_TRUE(transactions->Locate("CODSAF_TRANSACTION", TValue(1LL)));
    std::unique_ptr<TDECLDetFrm> lines = OpenDetail(4, ledger->Pag, transactions, "DETSAF_TRANSACTIONLINE");
    ASSERT_NE(lines, nullptr);
    ASSERT_EQ(lines->TBL->RecordCount(), 3);
    const struct {
        const char *field;
        QString total;
    } cases[] = {
        {"CODDEBITAMOUNTSAF_AMOUNT", FormatFloat("#,##0.##", 11900.0, FormatSettings())},
        {"CODCREDITAMOUNTSAF_AMOUNT", FormatFloat("#,##0.##", 11900.0, FormatSettings())},
        {"DETSAF_TAXINFORMATION", "3"},
        {"VALUEDATE", "?"},
        {"CODSAF_ANALYSIS", "?"},
        {"DESCRIPTION", "?"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.field);
        lines->BTotal->SetCaption("-");
        ClickCell(lines->Grid, c.field, 1);
        ASSERT_EQ(lines->Grid->SelectedField()->FieldName(), c.field);
        QTest::mouseClick(lines->BTotal, Qt::LeftButton, {}, lines->BTotal->rect().center());
        EXPECT_EQ(lines->BTotal->Caption(), c.total);
        EXPECT_EQ(lines->TBL->RecNo(), 1);
    }
    lines->close();
    EXPECT_EQ(dialogs.Unexpected(), 0) << dialogs.Texts().join(u'|').toStdString();
    window_->Shutdown();
}

TEST_F(MainWindow, TreeRefusesExpandingAfterUploadAndSpaceSkipsNodesOfATestFiling) {
    // "SAFTOpen.txt" beside the program lets the space key switch SAF-T nodes off.
    QFile marker(ProgramDir() + "SAFTOpen.txt");
    ASSERT_TRUE(marker.open(QIODevice::WriteOnly));
    marker.close();
    TScriptedMessageDlg dialogs;
    Open(Saft);
    ASSERT_TRUE(window_->XMLPartial);
    QTreeWidgetItem *root = window_->Tree->topLevelItem(0);
    QTreeWidgetItem *header = root->child(0);
    ASSERT_NE(header, nullptr);
    window_->Tree->setCurrentItem(header);
    window_->Tree->setFocus();
    QTest::keyClick(window_->Tree, Qt::Key_Space);
    const TDECLRec &node = Node("HEADER");
    EXPECT_TRUE(node.Skip);
    EXPECT_EQ(header->foreground(0).color(), ToQColor(0x808080));
    QTest::keyClick(window_->Tree, Qt::Key_Space);
    EXPECT_FALSE(node.Skip);

    // Once uploaded, no node opens.
    TFDMemTable &status = *filing_->TblStatus;
    status.Edit();
    status.FieldByName("IDIncarcare")->SetAsString("5001");
    status.Post();
    window_->Tree->collapseItem(root);
    dialogs.Answer(mrOk);
    // The refusal closes itself after a while.
    bool timed = false;
    const TMessageDlgHook scripted = MessageDlgHook();
    SetMessageDlgHook([&](const TMessageDlgCall &call) {
        timed = MsgAutoClose() && MsgAutoCloseTime() == 5;
        return scripted(call);
    });
    window_->Tree->expandItem(root);
    SetMessageDlgHook(scripted);
    EXPECT_TRUE(timed);
    EXPECT_FALSE(root->isExpanded());
    ASSERT_EQ(dialogs.Calls().size(), 1);
    EXPECT_EQ(dialogs.Calls()[0].text, "UPLOAD deja efectuat...");
    EXPECT_EQ(dialogs.Calls()[0].caption, "Acces respins");
    window_->Shutdown();
}

// The status page's panels of each kind; SAF-T has neither upload, state nor download.
TEST_F(MainWindow, EachKindShowsTheStatusPanelsOfItsKind) {
    struct Case {
        TSample sample;
        bool upload, state, download, reset, deletion, validate, reporting;
    };
    const Case cases[] = {
        {EFactura, true, true, true, false, false, true, false},
        {Saft, false, false, false, false, false, true, true},
        {ETransport, true, false, false, false, true, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.sample.kind);
        TScriptedMessageDlg dialogs;
        Open(c.sample);
        QWidget *status = window_->Status;
        EXPECT_EQ(window_->PInfo1->isVisibleTo(status), c.upload);
        EXPECT_EQ(window_->PInfo5->isVisibleTo(status), c.state);
        EXPECT_EQ(window_->PDownLoad->isVisibleTo(status), c.download);
        EXPECT_EQ(window_->BDownload->isVisibleTo(status), c.download);
        EXPECT_EQ(window_->PDel->isVisibleTo(status), c.reset);
        EXPECT_EQ(window_->PStergere->isVisibleTo(status), c.deletion);
        EXPECT_EQ(window_->BValid->isVisibleTo(window_.get()), c.validate);
        EXPECT_EQ(window_->LDisable->isVisibleTo(window_.get()), c.reporting);
        EXPECT_EQ(window_->Panel12->isVisibleTo(window_.get()), c.reporting);
        window_->Shutdown();
        CloseFiling();
        QDir(Data()).removeRecursively();
    }
}

// The packet size read on show is the one generation uses, also when it equals what the box
// showed before.
TEST_F(MainWindow, ThePacketSizeShownIsTheOneGenerationUses) {
    const struct {
        const char *stored;
        int used;
    } cases[] = {{"100000", 100000}, {"2500", 2500}, {"5", 10}, {"900000", 500000}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.stored);
        TScriptedMessageDlg dialogs;
        WriteIniString(QStringLiteral("All"), QStringLiteral("QRDeclPakage"), QString::fromLatin1(c.stored),
                       QStringLiteral("Defaults.Ini"));
        JournalPacketSize = 1000;
        Open(Saft);
        EXPECT_EQ(window_->eCate->text(), QString::number(c.used));
        EXPECT_EQ(JournalPacketSize, c.used);
        window_->Shutdown();
        CloseFiling();
        QDir(Data()).removeRecursively();
    }
    JournalPacketSize = 1000;
}

// ---- closing ----

TEST_F(MainWindow, EscAsksTheCloseQuestionAndEveryCloseShutsDownOnce) {
    struct Case {
        TModalResult answer;
        bool closes;
        bool saved;
    };
    for (const Case c : {Case{mrCancel, false, false}, Case{mrNo, true, false}, Case{mrYes, true, true}}) {
        SCOPED_TRACE(c.answer);
        TScriptedMessageDlg dialogs;
        TDECLObj *page = EditFirstInvoiceLineNote();  // left in edit: Esc posts it
        ASSERT_NE(page, nullptr);
        dialogs.Answer(c.answer);
        if (c.saved)
            dialogs.Answer(mrOk);
        QTest::keyClick(window_.get(), Qt::Key_Escape);
        QApplication::processEvents();
        ASSERT_GE(dialogs.Calls().size(), 1);
        EXPECT_EQ(dialogs.Calls()[0].buttons, TMsgDlgButtons(mbYes | mbNo | mbCancel));
        EXPECT_EQ(window_->ShutDown(), c.closes);
        EXPECT_EQ(window_->isVisible(), !c.closes);
        const QString period = Period(EFactura);
        EXPECT_EQ(QFileInfo::exists(period + "StructErr.txt"), c.closes);
        EXPECT_EQ(SavedNote(period + "EF_INVOICELINE.FDS") == "schimbat", c.saved);
        if (c.closes) {
            TMemIniFile ini(ProgramDir() + "Defaults.Ini");
            EXPECT_EQ(ini.ReadString("All", "QRDeclPakage", ""), window_->eCate->text());
            EXPECT_FALSE(ini.ReadString("QRDECL", "PBott_Height", "").isEmpty());
            // Once: a second close asks nothing and writes nothing again.
            QFile::remove(period + "StructErr.txt");
            window_->close();
            window_->Shutdown();
            EXPECT_FALSE(QFileInfo::exists(period + "StructErr.txt"));
        } else {
            dialogs.Answer(mrNo);
            window_->BClose->Click();
            EXPECT_TRUE(window_->ShutDown());
        }
        EXPECT_EQ(dialogs.Unexpected(), 0);
        CloseFiling();
        QDir(Data()).removeRecursively();
    }
}

// A table that cannot be saved, from "Salveaza modificari" or from the close question's Yes:
// the error is told, the table stays marked, and the window stays open with its edits.
TEST_F(MainWindow, ATableThatCannotBeSavedKeepsTheWindowOpenWithItsEdits) {
    TScriptedMessageDlg dialogs;
    TDECLObj *page = EditFirstInvoiceLineNote();
    ASSERT_NE(page, nullptr);
    page->TBL->Post();
    // Another program holds the table file's name: it cannot be replaced.
    const QString file = Period(EFactura) + "EF_INVOICELINE.FDS";
    ASSERT_TRUE(QFile::remove(file));
    ASSERT_TRUE(QDir().mkpath(file + "/busy"));
    for (const bool closing : {false, true}) {
        SCOPED_TRACE(closing ? "closing" : "saving");
        const qsizetype asked = dialogs.Calls().size();
        dialogs.Answer(mrYes);
        dialogs.Answer(mrOk);
        if (closing)
            EXPECT_NO_THROW(window_->close());
        else
            EXPECT_NO_THROW(window_->BSave->Click());
        QApplication::processEvents();
        ASSERT_EQ(dialogs.Calls().size(), asked + 2) << dialogs.Texts().join(u'|').toStdString();
        EXPECT_EQ(dialogs.Calls()[asked + 1].type, mtError);
        EXPECT_FALSE(window_->ShutDown());
        EXPECT_TRUE(window_->isVisible());
        EXPECT_LT(page->TBL->Tag(), 0);
        EXPECT_EQ(page->TBL->FieldByName("NOTE")->AsString(), "schimbat");
    }
    // Free again: the close question's Yes saves and closes.
    ASSERT_TRUE(QDir(file).removeRecursively());
    dialogs.Answer(mrYes);
    dialogs.Answer(mrOk);
    window_->close();
    EXPECT_TRUE(window_->ShutDown());
    EXPECT_EQ(SavedNote(file), "schimbat");
    EXPECT_EQ(dialogs.Unexpected(), 0);
}

TEST_F(MainWindow, ClosingWithoutChangesAsksNothing) {
    TScriptedMessageDlg dialogs;
    Open(ETransport);
    window_->BClose->Click();
    EXPECT_TRUE(window_->ShutDown());
    EXPECT_TRUE(dialogs.Calls().isEmpty()) << dialogs.Texts().join(u'|').toStdString();
    EXPECT_TRUE(QFileInfo::exists(Period(ETransport) + "StructErr.txt"));
}

// ---- the start-up ----

TEST_F(MainWindow, StartUpRunsTheWindowOnTheFilingAndEndsThroughItsShutdown) {
    ASSERT_NO_FATAL_FAILURE(CopySample(EFactura));
    QFile version(ProgramDir() + "VersiuneQRX.txt");
    ASSERT_TRUE(version.open(QIODevice::WriteOnly));
    version.write("24.072\n");
    version.close();
    // The user's settings; a window that was never shown read none of them.
    const QString settings = "[QRDECL]\nPBott_Height=200\nErrors_Height=90\n[All]\nQRDeclPakage=2500\n";
    QFile defaults(ProgramDir() + "Defaults.Ini");
    ASSERT_TRUE(defaults.open(QIODevice::WriteOnly));
    defaults.write(settings.toUtf8());
    defaults.close();
    QStringList seen;
    const TMainWindowRunner previous = SetMainWindowRunner([&](TDECLFrm &window) {
        seen << window.Ver->Caption() << (window.UploadDisabled ? "disabled" : "enabled")
             << QString::number(window.DECLItems.size());
        return window.Shutdown();
    });
    TScriptedMessageDlg dialogs;
    QByteArray args[] = {"qrdecl", Data().toLocal8Bit(), "3", "2024", "QRX_FIRMA", "EF", "", "auto"};
    char *argv[] = {args[0].data(), args[1].data(), args[2].data(), args[3].data(),
                    args[4].data(), args[5].data(), args[6].data(), args[7].data(), nullptr};
    EXPECT_EQ(StartDeclProgram(8, argv), 0);
    SetMainWindowRunner(previous);
    ASSERT_EQ(seen.size(), 3);
    EXPECT_EQ(seen[0], "Versiune: 24.072");
    EXPECT_EQ(seen[1], "disabled");
    EXPECT_GT(seen[2].toInt(), 1);
    EXPECT_EQ(CurrentDECL, nullptr);
    EXPECT_TRUE(QFileInfo::exists(Period(EFactura) + "StructErr.txt"));
    TMemIniFile ini(ProgramDir() + "Defaults.Ini");
    EXPECT_EQ(ini.ReadString("QRDECL", "PBott_Height", ""), "200");
    EXPECT_EQ(ini.ReadString("QRDECL", "Errors_Height", ""), "90");
    EXPECT_EQ(ini.ReadString("All", "QRDeclPakage", ""), "2500");
}

}  // namespace

// ---- pictures ----

namespace gallery {

// The first lookup column of the page whose current row holds a code.
QString FirstFilledLookup(TDECLObj *page) {
    if (!page || !page->TBL || page->TBL->IsEmpty())
        return {};
    for (int i = 1; i < page->TBL->FieldCount(); ++i) {
        TField *field = page->TBL->Fields(i);
        const QString name = field->FieldName();
        if (name.startsWith("COD") && !name.endsWith("_MASTER") && !field->IsNull() && field->AsString() != "0")
            return name;
    }
    return {};
}

}  // namespace gallery

// The status page, the first table pages, a drill-down and both viewers of every kind, at a
// small screen's size and at a desktop's, to be looked at.
// At 800x600: the top bar's controls side by side inside it, the answer viewer in sight under
// the status page's panels, the reporting choices whole and the tree with rows to read.
TEST_F(MainWindow, AtEightHundredBySixHundredNothingOverlapsAndTheAnswerStaysInSight) {
    for (const TSample &sample : {EFactura, Saft, ETransport}) {
        SCOPED_TRACE(sample.kind);
        TScriptedMessageDlg dialogs;
        Open(sample);
        window_->BMinClick();
        window_->resize(800, 600);
        QApplication::processEvents();
        window_->Tree->setCurrentItem(window_->Tree->topLevelItem(0));
        QApplication::processEvents();

        QList<QWidget *> placed;
        for (QWidget *child : window_->PTitlu->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
            if (child->isHidden())
                continue;
            EXPECT_TRUE(window_->PTitlu->rect().contains(child->geometry())) << child->objectName().toStdString();
            for (QWidget *other : placed)
                EXPECT_FALSE(other->geometry().intersects(child->geometry()))
                    << other->objectName().toStdString() << " / " << child->objectName().toStdString();
            placed << child;
        }
        EXPECT_GE(placed.size(), 5);

        const QRect page(window_->PTab->mapTo(window_.get(), QPoint()), window_->PTab->size());
        const QRect viewer(window_->WebBrowser1->mapTo(window_.get(), QPoint()), window_->WebBrowser1->size());
        EXPECT_TRUE(window_->WebBrowser1->isVisible());
        EXPECT_GE(viewer.height(), 100);
        EXPECT_TRUE(page.contains(viewer)) << viewer.y() << "+" << viewer.height() << " in " << page.y() << "+"
                                           << page.height();

        EXPECT_GE(window_->Tree->height(), 5 * window_->Tree->fontMetrics().height());
        if (window_->LDisable->isVisible()) {
            for (QWidget *choice : window_->Raportare->findChildren<QWidget *>())
                EXPECT_GE(choice->width(), choice->sizeHint().width());
        }
        EXPECT_EQ(dialogs.Unexpected(), 0) << dialogs.Texts().join(u'|').toStdString();
        window_->Shutdown();
        CloseFiling();
        QDir(Data()).removeRecursively();
    }
}

TEST_F(MainWindow, GalleryOfEveryKindAtTwoSizes) {
    for (const TSample &sample : {EFactura, Saft, ETransport}) {
        SCOPED_TRACE(sample.kind);
        TScriptedMessageDlg dialogs;
        Open(sample);
        window_->BMinClick();
        // The pages in the tree's order.
        QList<TDECLObj *> pages;
        for (int i = 1; i <= filing_->CateDECL && pages.size() < 3; ++i)
            if (TDECLObj *page = filing_->DECLNivel[i].Nod != "?" ? PageObject(filing_->DECLNivel[i].Element) : nullptr;
                page && !page->TBL->IsEmpty())
                pages << page;
        if (QLatin1String(sample.kind) == QLatin1String("EF"))
            pages << PageObject("INVOICELINE") << PageObject("TAXTOTAL");
        for (const QSize size : {QSize(800, 600), QSize(1280, 800)}) {
            const QString prefix = QStringLiteral("gallery_%1_%2_").arg(Tr(sample.kind)).arg(size.width());
            window_->resize(size);
            QApplication::processEvents();
            window_->Tree->setCurrentItem(window_->Tree->topLevelItem(0));
            QApplication::processEvents();
            Save(window_->grab().toImage(), prefix + "status.png");
            for (TDECLObj *page : pages) {
                if (!page)
                    continue;
                ShowPage(page->Rec.Element);
                Save(window_->grab().toImage(), prefix + page->Rec.Element.toLower() + ".png");
            }
            // A drill-down from the first page that refers to another table.
            for (TDECLObj *page : pages) {
                const QString field = gallery::FirstFilledLookup(page);
                if (field.isEmpty())
                    continue;
                TDECLDetFrm detail;
                TField *master = page->TBL->FieldByName(field);
                ASSERT_TRUE(detail.Init(2, window_.get(), page->Pag, Period(sample), field, master->AsString(),
                                        master->AsLargeInt(), page->TBL));
                detail.resize(size.width(), size.height() / 2);
                detail.show();
                QApplication::processEvents();
                Save(detail.grab().toImage(), prefix + "detail.png");
                detail.close();
                PostIfEditing(detail.TBL);
                detail.TBL->SetFiltered(false);
                break;
            }
            {
                TFrmViewConfig viewer;
                viewer.Init(filing_.get());
                viewer.resize(size);
                viewer.show();
                QApplication::processEvents();
                Save(viewer.grab().toImage(), prefix + "structure.png");
            }
        }
        // The generated filing in the document viewer.
        QString errors;
        filing_->GenerareXML(errors, {}, {});
        EXPECT_TRUE(errors.isEmpty()) << errors.toStdString();
        TFrmWEB viewer;
        ASSERT_TRUE(viewer.Load(Period(sample) + filing_->DECL_File + ".XML", "XML", filing_->DECL_File, false,
                                QString(), nullptr));
        for (const QSize size : {QSize(800, 600), QSize(1280, 800)}) {
            viewer.resize(size);
            viewer.show();
            QApplication::processEvents();
            Save(viewer.grab().toImage(),
                 QStringLiteral("gallery_%1_%2_document.png").arg(Tr(sample.kind)).arg(size.width()));
        }
        viewer.close();
        EXPECT_EQ(dialogs.Unexpected(), 0) << dialogs.Texts().join(u'|').toStdString();
        window_->Shutdown();
        CloseFiling();
        QDir(Data()).removeRecursively();
    }
}
