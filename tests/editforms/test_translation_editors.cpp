// The translation editors on a real form: the form made in English from its translation file,
// the text editor and the grid editor reached by the right click, each writing the language's
// file so that the next opening shows the change, and the one-property dialog.

#include "editforms/translation_editors.h"

#include "controls/buttons/buttons.h"
#include "controls/edits/active_edits.h"
#include "controls/edits/choice_controls.h"
#include "controls/edits/label.h"
#include "controls/forms/control_helpers.h"
#include "controls/forms/panel.h"
#include "core/lexicon.h"
#include "core/persistence.h"
#include "core/text_modules.h"
#include "core/translation.h"
#include "editforms/db_controls.h"
#include "editforms/navigator.h"
#include "grids/grid_layout.h"
#include "grids/string_grid.h"
#include "grids/column_titles.h"
#include "grids/db_column.h"
#include "grids/db_grid.h"
#include "platform/data/memtable.h"
#include "platform/os/paths.h"
#include "platform/rtl/format_settings.h"
#include "platform/ui/seams.h"
#include "platform/widgets/align_layout.h"
#include "platform/widgets/program_switches.h"
#include "support/gallery.h"
#include "support/translation_files.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <numeric>

namespace {

// A small form with a label, a numeric label, a button and a grid of invoices.
class TFrmProba : public TQuorDBEditForm {
public:
    // With extras, the customer column carries a title button and a data-aware combo shows the
    // state's captions.
    explicit TFrmProba(bool extras = false) {
        // The object name is the key of the form's translation file and the prefix of its rows, so
        // it must match the "FrmProba" files SetUp writes; the Romanian title and captions set
        // below are the originals those rows replace.
        setObjectName(QStringLiteral("FrmProba"));
        setWindowTitle(QStringLiteral("Facturi emise"));
        SetCaption(QStringLiteral("Facturi emise"));
        resize(520, 300);
        auto *top = new TPanel(this);
        top->setObjectName(QStringLiteral("PSus"));
        // The panel starts one pixel under the bottom of the form's title bar and is then docked
        // to the top; the label, numeric label, button and, with extras, both combos sit on it.
        top->setGeometry(0, TitleBar()->geometry().bottom() + 1, 520, 40);
        SetAlign(top, alTop);
        LTitlu = new TLabel(top);
        LTitlu->setObjectName(QStringLiteral("LTitlu"));
        LTitlu->SetCaption(QStringLiteral("Lista facturilor"));
        LTitlu->setGeometry(8, 10, 200, 20);
        LNumar = new TLabel(top);
        LNumar->setObjectName(QStringLiteral("LNumar"));
        LNumar->SetCaption(QStringLiteral("2024"));
        LNumar->setGeometry(220, 10, 60, 20);
        // Its caption and tooltip are translated as rows 1 and 2 of "BSalvez"; the English file
        // has no row 2, so the tooltip stays Romanian and the text editor lists that row with an
        // empty translation.
        BSalvez = new TQuorNiceButton(top, mkOK);
        BSalvez->setObjectName(QStringLiteral("BSalvez"));
        BSalvez->SetCaption(QStringLiteral("Salvez"));
        BSalvez->setToolTip(QStringLiteral("Salvez modificarile"));
        BSalvez->setGeometry(400, 5, 110, 30);
        // Three columns and two records: record 1 is in state D and record 2 in state N, which the
        // state combo turns into captions from its pick list; the AUTONUMBERING column is the one
        // the grid editor leaves untranslated.
        table.FieldDefs().Add(QStringLiteral("AUTONUMBERING"), TFieldType::ftInteger);
        table.FieldDefs().Add(QStringLiteral("CLIENT"), TFieldType::ftWideString, 60);
        table.FieldDefs().Add(QStringLiteral("STARE"), TFieldType::ftWideString, 10);
        table.CreateDataSet();
        table.AppendRecord({1, QStringLiteral("Popescu SRL"), QStringLiteral("D")});
        table.AppendRecord({2, QStringLiteral("Ionescu SA"), QStringLiteral("N")});
        // Starting on record 1 makes the state combo show the caption for D until a test moves to
        // the last record.
        table.First();
        source.setParent(this);  // a form's data source, as its controls edit through it
        source.SetDataSet(&table);
        Grid = new TQuorDBGrid(this);
        Grid->setObjectName(QStringLiteral("GridFacturi"));
        SetAlign(Grid, alClient);
        // Each entry is field, Romanian title and width; these titles are what record 1 of the
        // grid editor shows, and the "Nr" title has a row in neither file.
        const struct {
            const char *field, *title;
            int width;
        } columns[] = {{"AUTONUMBERING", "Nr", 40}, {"CLIENT", "Client", 220}, {"STARE", "Stare", 120}};
        for (const auto &c : columns) {
            TColumn *column = Grid->Columns()->Add();
            column->SetFieldName(QString::fromLatin1(c.field));
            column->Title()->SetCaption(QString::fromLatin1(c.title));
            column->SetWidth(c.width);
        }
        // A pick list in value==caption lines; the translation rows under
        // GridFacturi.PickList.STARE hold the whole lines, values included.
        Grid->Columns()->Items(2)->SetPickList({QStringLiteral("D==Deschisa"), QStringLiteral("N==Inchisa")});
        Grid->SetDataSource(&source);
        // Without extras the form has no title button and no combos, so CStare and CTip stay null;
        // only tests that open with extras may touch them.
        if (!extras)
            return;
        // The client column's title button, translated under GridFacturi.Button.CLIENT; once
        // active, the column's title shows the button's caption, so with extras the English title
        // reads Buyer, not Customer.
        TQuorDBColumnTitleCtrlProps &button = static_cast<TQuorDBColumn *>(Grid->Columns()->Items(1))->QuorTitle()->ButtonProps();
        button.SetCaption(QStringLiteral("Client"));
        button.SetHint(QStringLiteral("Alege clientul"));
        button.SetActive(true);
        CStare = new TQuorDBActiveCombo(top);
        CStare->setObjectName(QStringLiteral("CStare"));
        CStare->setGeometry(290, 8, 100, 24);
        // With value translation the combo's Items are the captions alone and OrigItems the full
        // value==caption lines, and its current text follows the STARE field of the source's
        // current record.
        CStare->SetTranslateValue(true);
        CStare->SetItems({QStringLiteral("D==Deschisa"), QStringLiteral("N==Inchisa")});
        CStare->SetDataSource(&source);
        CStare->SetDataField(QStringLiteral("STARE"));
        // An editable plain Qt combo: its item list and its edit text are translated as two
        // separate texts, with one dialog each.
        CTip = new QComboBox(top);
        CTip->setObjectName(QStringLiteral("CTip"));
        CTip->setGeometry(400, 40, 100, 24);
        CTip->setEditable(true);
        CTip->addItems({QStringLiteral("Factura"), QStringLiteral("Aviz")});
        CTip->setEditText(QStringLiteral("Factura"));
    }
    // Members are destroyed before the base class deletes the child widgets, so the grid outlives
    // source and table; detaching it first leaves it no pointer to a destroyed source.
    ~TFrmProba() override { Grid->SetDataSource(nullptr); }

    TLabel *LTitlu = nullptr;
    TLabel *LNumar = nullptr;
    TQuorNiceButton *BSalvez = nullptr;
    TQuorDBGrid *Grid = nullptr;
    // Null unless the form was built with extras.
    TQuorDBActiveCombo *CStare = nullptr;
    QComboBox *CTip = nullptr;
    // The in-memory table and the source the grid and combo read through; declared in this order,
    // the source is destroyed before the table.
    TFDMemTable table;
    TQuorDBDataSource source;
};

class TranslationEditorsTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetRunFormatSettings();
        // Other suites free the framework's text modules when they end.
        CreateFrameworkTextModules();
        // The scratch directory serves as both program and configuration directory, so every
        // translation, lexicon and layout file a test writes lands there and is removed with the
        // fixture; the ASSERT ends the test when it could not be made.
        ASSERT_TRUE(scratch.isValid());
        SetProgramDirOverride(scratch.path());
        oldConfigDir = ConfigDir;
        // The trailing slash is needed because paths are formed by appending a file name to
        // ConfigDir, as the layout test does for the grid's file.
        ConfigDir = scratch.path() + "/";
        // Other fixtures of this binary free them.
        CreateFrameworkTextModules();
        // English is the current language, with translation and the lexicon on; TearDown puts back
        // Romanian and turns both switches off.
        CurrentLang = QStringLiteral("EN");
        TranslationOn = true;
        LexiconOn = true;
        // The local English lexicon the editors teach; the Lexicon helper reads it and TearDown
        // deletes it.
        LocalLexicon = new TQuorLexicon(QString(), QStringLiteral("LexiconLocal_EN"), true, false);
        InstallTranslation();
        // The Romanian file holds the original of each text; in these rows 1 is a caption, 2 a
        // hint and 3 a multi-line list or text, as the tests' checks of captions, tooltips and
        // pick lists show.
        WriteTranslationFile("RO", "FrmProba",
                             {{"FrmProba", 1, "Facturi emise"}, {"LTitlu", 1, "Lista facturilor"}, {"BSalvez", 1, "Salvez"},
                              {"BSalvez", 2, "Salvez modificarile"}, {"GridFacturi.Title.CLIENT", 1, "Client"},
                              {"GridFacturi.Title.STARE", 1, "Stare"},
                              {"GridFacturi.PickList.STARE", 3, "D==Deschisa\nN==Inchisa"},
                              {"GridFacturi.Button.CLIENT", 1, "Client"}, {"CStare.PickList", 3, "D==Deschisa\nN==Inchisa"}});
        // The English file leaves out BSalvez row 2 and the STARE title, so those texts stay
        // Romanian on the form and appear with an empty translation in the text editor.
        WriteTranslationFile("EN", "FrmProba",
                             {{"FrmProba", 1, "Issued invoices"}, {"LTitlu", 1, "Invoice list"}, {"BSalvez", 1, "Save"},
                              {"GridFacturi.Title.CLIENT", 1, "Customer"},
                              {"GridFacturi.PickList.STARE", 3, "D==Open\nN==Closed"},
                              {"GridFacturi.Button.CLIENT", 1, "Buyer"}, {"GridFacturi.Button.CLIENT", 2, "Pick a buyer"},
                              {"CStare.PickList", 3, "D==Open\nN==Closed"}});
    }
    // Undoes SetUp and every hook a test set, so the next test starts with no editor callback,
    // Romanian, translation and lexicon off and the old configuration directory.
    void TearDown() override {
        SetShowTranslationEditor(nullptr);
        SetTranslationReaderFactory(nullptr);
        SetTranslateControlHook(nullptr);
        TQuorPersistenceTrad::Finalize();
        delete LocalLexicon;
        LocalLexicon = nullptr;
        CurrentLang = QStringLiteral("RO");
        TranslationOn = false;
        LexiconOn = false;
        ConfigDir = oldConfigDir;
        ClearProgramDirOverride();
    }
    // Showing the form and processing events runs the translation pass a form gets when shown, so
    // the captions are already translated when this returns.
    static std::unique_ptr<TFrmProba> OpenForm(bool extras = false) {
        auto form = std::make_unique<TFrmProba>(extras);
        form->show();
        QApplication::processEvents();
        return form;
    }
    // Returns "?" when the lexicon holds no entry for the Romanian text, which tests read as
    // nothing having been learned.
    static QString Lexicon(const QString &romanian) { return LocalLexicon->Find(romanian, QStringLiteral("?")); }

    // Declared before oldConfigDir; the directory and its files go away when the fixture is
    // destroyed, after TearDown.
    QTemporaryDir scratch;
    QString oldConfigDir;
};

TEST_F(TranslationEditorsTest, AFormOpensInTheLanguageOfItsFile) {
    auto form = OpenForm();
    // Rows present in the English file replace the title, label and button caption; the tooltip
    // and the STARE title have no English row and keep their Romanian text, while the STARE pick
    // list is translated.
    EXPECT_EQ(form->windowTitle(), "Issued invoices");
    EXPECT_EQ(form->LTitlu->Caption(), "Invoice list");
    EXPECT_EQ(form->BSalvez->Caption(), "Save");
    EXPECT_EQ(form->BSalvez->toolTip(), "Salvez modificarile");
    EXPECT_EQ(form->Grid->Columns()->Items(1)->Title()->Caption(), "Customer");
    EXPECT_EQ(form->Grid->Columns()->Items(2)->Title()->Caption(), "Stare");
    EXPECT_EQ(form->Grid->Columns()->Items(2)->PickList(), QStringList({"D==Open", "N==Closed"}));
    Save(form->grab().toImage(), QStringLiteral("translation_form_en.png"));

    // Back in Romanian nothing is read.
    TranslationOn = false;
    // With translation off the show-time pass reads no file, so this second form keeps its
    // Romanian captions although the English file is still there.
    auto romanian = OpenForm();
    EXPECT_EQ(romanian->LTitlu->Caption(), "Lista facturilor");
}

TEST_F(TranslationEditorsTest, TextEditorChangesATranslationThatShowsOnTheNextOpening) {
    auto form = OpenForm();
    QStringList rows;
    // The callback receives the editor the translation request built, in place of showing it
    // modally; its return value is the editor's modal result, and mrOk makes the editor apply and
    // write the changes.
    SetShowTranslationEditor([&rows](TQuorDBEditForm *shown) {
        auto *editor = static_cast<TQuorTradTextFrm *>(shown);
        editor->resize(720, 420);
        editor->show();
        QApplication::processEvents();
        // One row per translatable text of the form, holding its name, type, Romanian Text and
        // current-language Trad.
        TFDMemTable &cd = *editor->CD;
        // Each row becomes "name/type|Romanian|translation", so the whole table can be compared in
        // one check.
        for (cd.First(); !cd.Eof(); cd.Next())
            rows.append(cd.FieldByName("Name")->AsString() + u'/' + cd.FieldByName("Type")->AsString() + u'|' +
                        cd.FieldByName("Text")->AsString() + u'|' + cd.FieldByName("Trad")->AsString());
        // Positions on the label's row, so the Edit and Post below change only its translation.
        EXPECT_TRUE(cd.FindKey({QStringLiteral("LTitlu")}));
        Save(editor->grab().toImage(), QStringLiteral("translation_text_editor.png"));
        cd.Edit();
        cd.FieldByName("Trad")->SetAsString("List of invoices");
        cd.Post();
        return mrOk;
    });
    // The title bar stands for the whole form and opens the text editor; true means the request
    // was taken for translation.
    EXPECT_TRUE(TranslateControl(form->TitleBar()));
    // The numeric label has no row; the grid has one that opens its own editor; the edit
    // form's own wizard buttons are texts of the form too.
    // A text the language's file lacks has an empty translation.
    EXPECT_EQ(rows, QStringList({"BRecord/1|STOP RecordMode|", "BRecord/2|STOP WIZZARD RECORD#< F7 >|",
                                 "BSalvez/1|Salvez|Save", "BSalvez/2|Salvez modificarile|",
                                 "BWizzard/1|STOP PlayMode|", "BWizzard/2|STOP WIZZARD PLAY#< F8 >|",
                                 "FrmProba/1|Facturi emise|Issued invoices", "GridFacturi/4|Press to translate|",
                                 "LTitlu/1|Lista facturilor|Invoice list"}));
    // OK applied the new text to the open form at once and taught the lexicon the pair.
    EXPECT_EQ(form->LTitlu->Caption(), "List of invoices");
    EXPECT_EQ(Lexicon("Lista facturilor"), "List of invoices");
    EXPECT_EQ(Lexicon("Salvez"), "?");  // unchanged rows teach nothing
    // OK wrote no translation for the texts left untranslated.
    EXPECT_FALSE(TranslationRows("EN", "FrmProba").contains("BSalvez/2=Salvez modificarile"));
    // A new form reads the English file OK wrote, so the change outlives the editor.
    auto again = OpenForm();
    EXPECT_EQ(again->LTitlu->Caption(), "List of invoices");
}

TEST_F(TranslationEditorsTest, GridEditorTranslatesTitlesAndPickListsButNotTheNumbering) {
    auto form = OpenForm();
    SetShowTranslationEditor([](TQuorDBEditForm *shown) {
        auto *editor = static_cast<TFrmTradGrid *>(shown);
        editor->show();
        QApplication::processEvents();
        TFDMemTable &cd = *editor->CD;
        // Record 1 holds the Romanian titles and record 2 the titles now shown, one field per grid
        // column; the numbering column is empty and read-only, so it cannot be translated.
        cd.SetRecNo(1);
        EXPECT_EQ(cd.FieldByName("CLIENT")->AsString(), "Client");
        EXPECT_EQ(cd.FieldByName("AUTONUMBERING")->AsString(), "");
        cd.SetRecNo(2);
        EXPECT_EQ(cd.FieldByName("CLIENT")->AsString(), "Customer");
        EXPECT_EQ(cd.FieldByName("STARE")->AsString(), "Stare");
        EXPECT_TRUE(editor->Grid->Columns()->Items(0)->ReadOnly());
        // Choosing a column loads its Romanian pick list into Memo and its translation into MemoT.
        editor->SelectColumn("STARE");
        EXPECT_EQ(editor->Memo->toPlainText(), "D==Deschisa\nN==Inchisa");
        EXPECT_EQ(editor->MemoT->toPlainText(), "D==Open\nN==Closed");
        Save(editor->grab().toImage(), QStringLiteral("translation_grid_editor.png"));
        // A new title goes through the table and a new pick list through MemoT; OK applies both.
        cd.Edit();
        cd.FieldByName("STARE")->SetAsString("State");
        cd.Post();
        editor->MemoT->setPlainText("D==Opened\nN==Closed");
        return mrOk;
    });
    EXPECT_TRUE(TranslateControl(form->Grid));
    EXPECT_EQ(form->Grid->Columns()->Items(2)->Title()->Caption(), "State");
    EXPECT_EQ(form->Grid->Columns()->Items(2)->PickList(), QStringList({"D==Opened", "N==Closed"}));
    // Only the changed title is taught: "Client" was left as it was, so the lexicon has no entry
    // for it.
    EXPECT_EQ(Lexicon("Stare"), "State");
    EXPECT_EQ(Lexicon("Client"), "?");
    // The file gains the new title and pick list, and still holds no row for the numbering column.
    const QStringList stored = TranslationRows("EN", "FrmProba");
    EXPECT_TRUE(stored.contains("GridFacturi.Title.STARE/1=State"));
    EXPECT_TRUE(stored.contains("GridFacturi.PickList.STARE/3=D==Opened\nN==Closed"));
    EXPECT_TRUE(stored.filter("AUTONUMBERING").isEmpty());
    auto again = OpenForm();
    EXPECT_EQ(again->Grid->Columns()->Items(2)->Title()->Caption(), "State");
}

// A pick list edited in the memo stays with its column when the translator goes on to another
// column of the grid.
TEST_F(TranslationEditorsTest, GridEditorKeepsAnEditedPickListWhenAnotherColumnIsChosen) {
    auto form = OpenForm();
    SetShowTranslationEditor([](TQuorDBEditForm *shown) {
        auto *editor = static_cast<TFrmTradGrid *>(shown);
        editor->show();
        editor->activateWindow();
        QApplication::processEvents();
        // The editor opens with focus on its grid and on record 1, the Romanian row.
        EXPECT_EQ(QApplication::focusWidget(), editor->Grid);
        EXPECT_EQ(editor->CD->RecNo(), 1);
        editor->SelectColumn("STARE");
        editor->MemoT->setFocus();
        QApplication::processEvents();
        editor->MemoT->setPlainText("D==Opened\nN==Closed");
        TQuorDBGrid *grid = editor->Grid;
        // The centre of the client column's cell in row 1; DataToRawColumn turns data column 1
        // into the grid's own column index before CellRect.
        const QPoint client = grid->CellRect(grid->DataToRawColumn(1), 1).ToQRect().center();
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, client);
        QApplication::processEvents();
        // The click moves the editor to CLIENT, which has no pick list, so MemoT empties; the
        // STARE text must already have been kept with its column.
        EXPECT_EQ(editor->LastField, "CLIENT");
        EXPECT_EQ(editor->MemoT->toPlainText(), "");
        return mrOk;
    });
    // After OK the pick list typed before the column change reaches both the form and the file.
    EXPECT_TRUE(TranslateControl(form->Grid));
    EXPECT_EQ(form->Grid->Columns()->Items(2)->PickList(), QStringList({"D==Opened", "N==Closed"}));
    EXPECT_TRUE(TranslationRows("EN", "FrmProba").contains("GridFacturi.PickList.STARE/3=D==Opened\nN==Closed"));
}

TEST_F(TranslationEditorsTest, TitleButtonsAndValueCombosAreTranslatedByTheirOwnKeys) {
    auto form = OpenForm(true);
    const TQuorDBColumnTitleCtrlProps &button =
        static_cast<TQuorDBColumn *>(form->Grid->Columns()->Items(1))->QuorTitle()->ButtonProps();
    // The button's caption and hint come from its own rows, and the column's title shows the
    // button's caption rather than the title row's Customer.
    EXPECT_EQ(button.Caption(), "Buyer");
    EXPECT_EQ(button.Hint(), "Pick a buyer");
    EXPECT_EQ(form->Grid->Columns()->Items(1)->Title()->Caption(), "Buyer");
    // The combo lists the captions only and keeps the full lines apart; record 1 is in state D, so
    // its text is Open.
    EXPECT_EQ(form->CStare->Items(), QStringList({"Open", "Closed"}));
    EXPECT_EQ(form->CStare->OrigItems(), QStringList({"D==Open", "N==Closed"}));
    EXPECT_EQ(form->CStare->CurrentText(), "Open");

    // The grid editor works on the title button's key and gives the button the new caption;
    // its own columns take the translated grid's layout.
    auto *state = static_cast<TQuorDBColumn *>(form->Grid->Columns()->Items(2));
    // Sorting, hiding and a font colour are set on the form's columns so the editor's copy of the
    // grid can be checked for them.
    state->SetSortable(true);
    state->SetHidden(true);
    form->Grid->Columns()->Items(1)->SetFont({form->Grid->Columns()->Items(1)->Font().Font, QColor(Qt::darkRed)});
    SetShowTranslationEditor([&button, &form](TQuorDBEditForm *shown) {
        // The editor is as wide as the grid it translates plus its border on either side.
        EXPECT_EQ(shown->width(), form->Grid->width() + 2 * shown->BorderWidth()) << "the translated grid's width";
        TColumn *client = static_cast<TFrmTradGrid *>(shown)->Grid->Columns()->Items(1);
        auto *stateCopy = static_cast<TQuorDBColumn *>(static_cast<TFrmTradGrid *>(shown)->Grid->Columns()->Items(2));
        EXPECT_TRUE(stateCopy->Sortable());
        EXPECT_TRUE(stateCopy->StoredHidden());
        EXPECT_EQ(client->Font().Color, QColor(Qt::darkRed));
        const TQuorDBColumnTitleCtrlProps &copy = static_cast<TQuorDBColumn *>(client)->QuorTitle()->ButtonProps();
        EXPECT_EQ(copy.Caption(), button.Caption());
        EXPECT_EQ(copy.Kind(), button.Kind());
        EXPECT_EQ(copy.Width(), button.Width());
        EXPECT_EQ(copy.Left(), button.Left());
        EXPECT_EQ(copy.Alignment(), button.Alignment());
        TFDMemTable &cd = *static_cast<TFrmTradGrid *>(shown)->CD;
        cd.SetRecNo(1);
        EXPECT_EQ(cd.FieldByName("CLIENT")->AsString(), "Client");
        cd.SetRecNo(2);
        // Record 2 shows the button's caption, so the edit below lands on the button's key.
        EXPECT_EQ(cd.FieldByName("CLIENT")->AsString(), "Buyer");
        cd.Edit();
        cd.FieldByName("CLIENT")->SetAsString("Customer name");
        cd.Post();
        return mrOk;
    });
    EXPECT_TRUE(TranslateControl(form->Grid));
    // OK gave the button the new caption and wrote it under both the button's and the title's key.
    EXPECT_EQ(button.Caption(), "Customer name");
    QStringList stored = TranslationRows("EN", "FrmProba");
    EXPECT_TRUE(stored.contains("GridFacturi.Button.CLIENT/1=Customer name"));
    EXPECT_TRUE(stored.contains("GridFacturi.Title.CLIENT/1=Customer name"));

    // The combo's dialog shows and keeps the value==caption lines, not the captions alone.
    SetShowTranslationEditor([](TQuorDBEditForm *shown) {
        auto *dialog = static_cast<TFrmQuorTrad *>(shown);
        EXPECT_EQ(dialog->Memo->toPlainText(), "D==Deschisa\nN==Inchisa");
        EXPECT_EQ(dialog->MemoT->toPlainText(), "D==Open\nN==Closed");
        dialog->MemoT->setPlainText("D==Opened\nN==Shut");
        return mrOk;
    });
    // Moving to record 2, state N, makes the combo's text the caption for N after the translation.
    form->table.Last();
    EXPECT_TRUE(TranslateControl(form->CStare));
    // The new lines replace both lists, and the current text follows to the new caption for N.
    EXPECT_EQ(form->CStare->Items(), QStringList({"Opened", "Shut"}));
    EXPECT_EQ(form->CStare->OrigItems(), QStringList({"D==Opened", "N==Shut"}));
    EXPECT_EQ(form->CStare->CurrentText(), "Shut");
    stored = TranslationRows("EN", "FrmProba");
    EXPECT_TRUE(stored.contains("CStare.PickList/3=D==Opened\nN==Shut"));

    // The text editor shows the same lines for it, and what it writes keeps the values.
    SetShowTranslationEditor([](TQuorDBEditForm *shown) {
        TFDMemTable &cd = *static_cast<TQuorTradTextFrm *>(shown)->CD;
        EXPECT_TRUE(cd.FindKey({QStringLiteral("CStare.PickList")}));
        // TextOrig holds the lines the combo now has, Text the Romanian original and Trad the
        // translation.
        EXPECT_EQ(cd.FieldByName("TextOrig")->AsString(), "D==Opened\nN==Shut");
        EXPECT_EQ(cd.FieldByName("Text")->AsString(), "D==Deschisa\nN==Inchisa");
        EXPECT_EQ(cd.FieldByName("Trad")->AsString(), "D==Opened\nN==Shut");
        cd.Edit();
        cd.FieldByName("Trad")->SetAsString("D==Open now\nN==Shut");
        cd.Post();
        return mrOk;
    });
    EXPECT_TRUE(TranslateControl(form->TitleBar()));
    // A form opened afresh reads the lines the text editor wrote, values kept, and shows the
    // caption for record 1's D.
    auto again = OpenForm(true);
    EXPECT_EQ(again->CStare->OrigItems(), QStringList({"D==Open now", "N==Shut"}));
    EXPECT_EQ(again->CStare->CurrentText(), "Open now");
}

// A plain combo box: its items under ".PickList", then its text under its own name, which the
// next opening of the form reads back.
TEST_F(TranslationEditorsTest, AComboBoxTranslatesItsItemsAndThenItsText) {
    auto form = OpenForm(true);
    QStringList keys;
    // One request opens the dialog twice, first for the item list and then for the edit text; the
    // size of keys tells the two calls apart.
    SetShowTranslationEditor([&keys](TQuorDBEditForm *shown) {
        auto *dialog = static_cast<TFrmQuorTrad *>(shown);
        keys << dialog->PName->Caption() + u'|' + dialog->Memo->toPlainText();
        dialog->MemoT->setPlainText(keys.size() == 1 ? "Invoice\nDelivery note" : "Invoice");
        return mrOk;
    });
    EXPECT_TRUE(TranslateControl(form->CTip));
    // The dialog names carry a .Text suffix, while the file stores the items under CTip.PickList
    // and the text under CTip, both as row type 3.
    EXPECT_EQ(keys, QStringList({"CTip.PickList.Text|Factura\nAviz", "CTip.Text|Factura"}));
    EXPECT_EQ(form->CTip->itemText(1), "Delivery note");
    EXPECT_EQ(form->CTip->currentText(), "Invoice");
    const QStringList stored = TranslationRows("EN", "FrmProba");
    EXPECT_TRUE(stored.contains("CTip.PickList/3=Invoice\nDelivery note"));
    EXPECT_TRUE(stored.contains("CTip/3=Invoice"));
    auto again = OpenForm(true);
    EXPECT_EQ(again->CTip->itemText(0), "Invoice");
    EXPECT_EQ(again->CTip->currentText(), "Invoice");
}

// Translation reaches forms only: the text modules keep their built-in texts, also with a
// translation file of their own beside the program, and nothing is written for them.
TEST_F(TranslationEditorsTest, TextModulesKeepTheirBuiltInTextsInAnotherLanguage) {
    // Files for the framework's text modules in English and Romanian; installing again must leave
    // the built-in Romanian texts in place.
    WriteTranslationFile("EN", "MLCtrl32", {{"mlSalvez", 3, "&Save"}, {"mlRenunt", 3, "&Cancel"}});
    WriteTranslationFile("EN", "Ml6", {{"mlUploadDejaEfectuat", 3, "Upload already done"}});
    WriteTranslationFile("RO", "Ml1", {{"mlAlegeUnAliasColoanaS", 3, "Alege un alias (coloana %s)"}});
    InstallTranslation();
    EXPECT_EQ(MLCtrl32->mlSalvez->Text(), "&Salvez");
    EXPECT_EQ(MLCtrl32->mlRenunt->Text(), "&Renunt");
    EXPECT_EQ(Ml6->mlUploadDejaEfectuat->Text(), "UPLOAD deja efectuat...");
    EXPECT_EQ(ButtonKindCaption(10), "&Renunt");
    // Without the framework's file no language file is brought up to date at start either.
    QFile::remove(MultilangFolder("EN") + "MLCtrl32.FDS");
    // Installing with the English folder lacking the framework's file creates neither that file
    // nor one for a module that has only a Romanian file.
    InstallTranslation();
    EXPECT_FALSE(QFileInfo::exists(MultilangFolder("EN") + "Ml1.FDS"));
    EXPECT_FALSE(QFileInfo::exists(MultilangFolder("EN") + "MLCtrl32.FDS"));
}

// The record navigator takes its captions and hints from the framework's texts on the form's
// translation pass, not from the form's file.
TEST_F(TranslationEditorsTest, ATranslatedFormsNavigatorReadsItsCaptionsFromTheFrameworkTexts) {
    // The form's file gives only the window title, so the navigator's captions have to come from
    // the framework texts.
    WriteTranslationFile("EN", "FrmNavigare", {{"FrmNavigare", 1, "Records"}});
    struct TTexts {
        TmlText *text;
        QString saved;
    };
    // The framework texts the navigator uses, each with its current value to put back.
    const QList<TTexts> texts = {
        {MLCtrl32->mlSalvez, MLCtrl32->mlSalvez->Text()},     {MLCtrl32->mlModific, MLCtrl32->mlModific->Text()},
        {MLCtrl32->mlIesire, MLCtrl32->mlIesire->Text()},     {MLCtrl32->mlRenunt, MLCtrl32->mlRenunt->Text()},
        {MLCtrl32->mlPrecedentaaltP, MLCtrl32->mlPrecedentaaltP->Text()},
        {MLCtrl32->mlAdaugaaltA, MLCtrl32->mlAdaugaaltA->Text()},
        {MLCtrl32->mlUrmatoareaaltU, MLCtrl32->mlUrmatoareaaltU->Text()}};
    // Puts the saved texts back when the test's scope ends, however it ends, so the English texts
    // set here do not reach later tests; texts is declared first and so is destroyed after it.
    struct TRestore {
        const QList<TTexts> &texts;
        ~TRestore() {
            for (const TTexts &t : texts)
                t.text->SetText(t.saved);
        }
    } restore{texts};
    // Builds a bare edit form named FrmNavigare that owns a navigator, and returns both.
    const auto open = [] {
        auto form = std::make_unique<TQuorDBEditForm>();
        form->setObjectName(QStringLiteral("FrmNavigare"));
        form->resize(420, 200);
        auto *navigator = new TQuorDBDefNavigatorToolbar(form.get());
        navigator->setObjectName(QStringLiteral("Navigator"));
        return std::pair{std::move(form), navigator};
    };
    // Made before the framework texts change, this navigator shows the built-in Romanian caption
    // and tooltip.
    auto [romanian, builtIn] = open();
    EXPECT_EQ(builtIn->BtnSave()->Caption(), "&Salvez");
    EXPECT_EQ(builtIn->BtnPrev()->toolTip(), "Precedenta#<Alt P>");
    // Texts that differ from the ones the navigator was made with.
    const QStringList english = {"&Save",           "&Edit",       "E&xit",       "&Cancel",
                                 "Previous#<Alt P>", "Add#<Alt A>", "Next#<Alt U>"};
    // The second navigator is also made before the texts change, so English captions on it can
    // only come from the translation pass when its form is shown.
    auto [form, navigator] = open();
    for (qsizetype i = 0; i < texts.size(); ++i)
        texts[i].text->SetText(english[i]);
    // Shown with translation off, the first form gets no pass and keeps its captions.
    TranslationOn = false;
    romanian->show();
    QApplication::processEvents();
    EXPECT_EQ(builtIn->BtnSave()->Caption(), "&Salvez") << "no translation pass in Romanian";
    // With translation on, showing runs the pass: the form's file gives the title and the
    // framework texts give each button's caption or tooltip.
    TranslationOn = true;
    form->show();
    QApplication::processEvents();
    EXPECT_EQ(form->windowTitle(), "Records");
    EXPECT_EQ(navigator->BtnSave()->Caption(), "&Save");
    EXPECT_EQ(navigator->BtnEdit()->Caption(), "&Edit");
    EXPECT_EQ(navigator->BtnIesire()->Caption(), "E&xit");
    EXPECT_EQ(navigator->BtnRenunt()->Caption(), "&Cancel");
    EXPECT_EQ(navigator->BtnPrev()->toolTip(), "Previous#<Alt P>");
    EXPECT_EQ(navigator->BtnAdd()->toolTip(), "Add#<Alt A>");
    EXPECT_EQ(navigator->BtnNext()->toolTip(), "Next#<Alt U>");
    Save(Row({romanian->grab().toImage(), form->grab().toImage()}), QStringLiteral("translation_navigator.png"));
}

TEST_F(TranslationEditorsTest, ObjectDialogShowsTheRomanianTextAndWritesOnOkOnly) {
    auto form = OpenForm();
    QString name, romanian, shownText;
    // The first request answers cancel, so nothing is applied or written; the same dialog is then
    // answered OK.
    TModalResult answer = mrCancel;
    SetShowTranslationEditor([&](TQuorDBEditForm *shown) {
        auto *dialog = static_cast<TFrmQuorTrad *>(shown);
        name = dialog->PName->Caption();
        romanian = dialog->Memo->toPlainText();
        shownText = dialog->MemoT->toPlainText();
        dialog->show();
        QApplication::processEvents();
        Save(dialog->grab().toImage(), QStringLiteral("translation_object_dialog.png"));
        dialog->MemoT->setPlainText("List");
        return answer;
    });
    EXPECT_TRUE(TranslateControl(form->LTitlu));
    // The dialog names the property it edits and shows the Romanian original beside the current
    // translation.
    EXPECT_EQ(name, "LTitlu.Caption");
    EXPECT_EQ(romanian, "Lista facturilor");
    EXPECT_EQ(shownText, "Invoice list");
    // Cancel left the caption as it was.
    EXPECT_EQ(form->LTitlu->Caption(), "Invoice list");
    answer = mrOk;
    EXPECT_TRUE(TranslateControl(form->LTitlu));
    // OK applied the text, wrote it as the label's row 1 and taught the lexicon the pair.
    EXPECT_EQ(form->LTitlu->Caption(), "List");
    EXPECT_TRUE(TranslationRows("EN", "FrmProba").contains("LTitlu/1=List"));
    EXPECT_EQ(Lexicon("Lista facturilor"), "List");

    // Without the lexicon switch the right click is an ordinary click.
    LexiconOn = false;
    EXPECT_FALSE(TranslateControl(form->LTitlu));
}

// A control named as its owner stands for the owner: the owner's caption is translated under
// that name, and the control keeps its own text.
TEST_F(TranslationEditorsTest, AControlNamedAsItsOwnerTranslatesTheOwnersCaption) {
    auto form = OpenForm();
    auto *panel = form->findChild<TPanel *>(QStringLiteral("PSus"));
    ASSERT_NE(panel, nullptr);
    panel->SetCaption(QStringLiteral("Antet"));
    // A label inside the panel that carries the panel's own name.
    auto *inner = new TLabel(panel);
    inner->setObjectName(QStringLiteral("PSus"));
    inner->SetCaption(QStringLiteral("interior"));
    QString name;
    SetShowTranslationEditor([&](TQuorDBEditForm *shown) {
        auto *dialog = static_cast<TFrmQuorTrad *>(shown);
        name = dialog->PName->Caption();
        dialog->MemoT->setPlainText("Header");
        return mrOk;
    });
    // Translating the inner label edits the panel's caption under the panel's key, and the label's
    // own text stays.
    EXPECT_TRUE(TranslateControl(inner));
    EXPECT_EQ(name, "PSus.Caption");
    EXPECT_EQ(panel->Caption(), "Header");
    EXPECT_EQ(inner->Caption(), "interior");
    EXPECT_TRUE(TranslationRows("EN", "FrmProba").contains("PSus/1=Header"));
}

// What a translation reaches: a panel's caption (by the right press its edit form hooks), a
// framework check box's and radio button's caption; a memo, whose caption is its text, is left alone both by the
// form's translation pass and by the right click.
TEST_F(TranslationEditorsTest, PanelsAndCheckBoxesAreTranslatedAndMemosAreNot) {
    // This English file replaces the one SetUp wrote and holds rows for a check box, a radio
    // button and a memo the form does not have yet.
    WriteTranslationFile("EN", "FrmProba",
                         {{"LTitlu", 1, "Invoice list"}, {"CkActiv", 1, "Active"}, {"RbToate", 1, "All"},
                          {"MNota", 1, "replaced"}});
    // Built directly rather than by OpenForm, so the extra controls exist before the show-time
    // translation pass.
    auto form = std::make_unique<TFrmProba>();
    auto *panel = form->findChild<TPanel *>(QStringLiteral("PSus"));
    ASSERT_NE(panel, nullptr);
    panel->SetCaption(QStringLiteral("Antet"));
    auto *check = new TQuorActiveCheckBox(panel);
    check->setObjectName(QStringLiteral("CkActiv"));
    check->SetCaption(QStringLiteral("Activ"));
    check->setGeometry(290, 10, 90, 18);
    auto *radio = new TQuorRadioButton(form.get());
    radio->setObjectName(QStringLiteral("RbToate"));
    radio->SetCaption(QStringLiteral("Toate"));
    radio->setGeometry(220, 250, 80, 18);
    auto *memo = new TQuorActiveMemo(form.get());
    memo->setObjectName(QStringLiteral("MNota"));
    memo->SetText(QStringLiteral("nota clientului"));
    memo->setGeometry(10, 250, 200, 40);
    form->show();
    QApplication::processEvents();
    // The pass translated the check box and radio button captions but left the memo's text,
    // although its row exists.
    EXPECT_EQ(check->Caption(), "Active");
    EXPECT_EQ(radio->Caption(), "All");
    EXPECT_EQ(memo->Text(), "nota clientului");

    QStringList keys;
    SetShowTranslationEditor([&keys](TQuorDBEditForm *shown) {
        auto *dialog = static_cast<TFrmQuorTrad *>(shown);
        keys << dialog->PName->Caption();
        dialog->MemoT->setPlainText("Header");
        return mrOk;
    });
    // An edit form's panel opens it on the press; the release that follows opens nothing more.
    QTest::mousePress(panel, Qt::RightButton, Qt::NoModifier, QPoint(300, 36));
    EXPECT_EQ(keys, QStringList({"PSus.Caption"}));
    // The release that follows opens no second dialog.
    QTest::mouseRelease(panel, Qt::RightButton, Qt::NoModifier, QPoint(300, 36));
    EXPECT_EQ(keys.size(), 1);
    EXPECT_EQ(panel->Caption(), "Header");
    EXPECT_TRUE(TranslationRows("EN", "FrmProba").contains("PSus/1=Header"));

    // The request on the memo is still reported as taken, yet no dialog opens and its text stays.
    EXPECT_TRUE(TranslateControl(memo));
    EXPECT_EQ(keys.size(), 1);
    EXPECT_EQ(memo->Text(), "nota clientului");
}

// The text editor's grid has its filter row: a cell per column, and a term typed under a
// column keeps the rows that hold it; OK still writes the rows the filter hides.
TEST_F(TranslationEditorsTest, TextEditorFiltersItsRowsFromItsFilterRow) {
    auto form = OpenForm();
    QStringList names;
    int cells = 0;
    SetShowTranslationEditor([&](TQuorDBEditForm *shown) {
        auto *editor = static_cast<TQuorTradTextFrm *>(shown);
        editor->resize(720, 420);
        editor->show();
        editor->activateWindow();
        QApplication::processEvents();
        TFDMemTable &cd = *editor->CD;
        EXPECT_TRUE(cd.FindKey({QStringLiteral("LTitlu")}));
        cd.Edit();
        cd.FieldByName("Trad")->SetAsString("List of invoices");
        cd.Post();
        // GFilter is the string grid the editor's grid uses as its filter row.
        TQuorStringGrid *row = editor->GFilter;
        EXPECT_EQ(editor->Grid->FilterGrid(), row);
        EXPECT_TRUE(row->isVisible() && row->isEnabled());
        // One filter cell per column beyond the fixed ones: name, type, Romanian text and
        // translation make four.
        cells = row->ColCount() - row->FixedCols();
        // The Text column is the second one.
        QTest::mouseClick(row->viewport(), Qt::LeftButton, Qt::NoModifier, row->CellRect(row->FixedCols() + 1, 0).ToQRect().center());
        QApplication::processEvents();
        // The keys go to whichever cell editor took focus and Return applies the filter; the term
        // is lower case while the kept rows read "Salvez", so matching ignores case.
        for (const QChar ch : QStringLiteral("salvez"))
            QTest::keyClick(QApplication::focusWidget(), ch.toLatin1());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QApplication::processEvents();
        Save(editor->grab().toImage(), QStringLiteral("translation_text_editor_filtered.png"));
        // Only the rows the filter left are visited.
        for (cd.First(); !cd.Eof(); cd.Next())
            names << cd.FieldByName("Name")->AsString() + u'/' + cd.FieldByName("Type")->AsString();
        return mrOk;
    });
    EXPECT_TRUE(TranslateControl(form->TitleBar()));
    EXPECT_EQ(cells, 4);
    // Only the button's caption and tooltip hold the term in their Romanian text.
    EXPECT_EQ(names, QStringList({"BSalvez/1", "BSalvez/2"}));
    // The label's row, hidden by the filter, was still written on OK.
    EXPECT_TRUE(TranslationRows("EN", "FrmProba").contains("LTitlu/1=List of invoices"));
    EXPECT_EQ(form->LTitlu->Caption(), "List of invoices");
}

TEST_F(TranslationEditorsTest, TextEditorsGridRestoresItsLayoutUnderTheEditorsName) {
    // A saved layout for the text editor's grid, stored under the name the editor's grid restores
    // from.
    TQuorPersistenceConfig::SetPersistencePath(ConfigDir + "QuorTradTextFrm_Grid_0");
    IQuorWriter *writer = TQuorPersistenceConfig::GetWriter();
    const QStringList order = {"Type", "Trad", "Text", "Name"};
    // Each property is keyed by Grid@Grid@ and the field name, and its Index value is the column's
    // position in the order above.
    for (qsizetype i = 0; i < order.size(); ++i)
        writer->WriteProperty("Grid@Grid@" + order[i], QStringLiteral("Index"), QString::number(i));
    // Flushed and released before the form opens, so the editor finds the file when it restores
    // the layout.
    writer->Flush();
    TQuorPersistenceConfig::ReleaseWriter();
    auto form = OpenForm();
    QStringList shown;
    SetShowTranslationEditor([&shown](TQuorDBEditForm *editor) {
        TQuorDBGrid *grid = static_cast<TQuorTradTextFrm *>(editor)->Grid;
        for (int i = 0; i < grid->Columns()->Count(); ++i)
            shown << grid->Columns()->Items(i)->FieldName();
        return mrCancel;
    });
    EXPECT_TRUE(TranslateControl(form->TitleBar()));
    // The columns come back in the stored order.
    EXPECT_EQ(shown, order);
}

TEST_F(TranslationEditorsTest, LexiconButtonFillsTranslationsFromTheLanguagesLexicon) {
    // The entry's key is the Romanian hint upper case and without spaces; the lexicon button finds
    // it for the button's tooltip.
    WriteLexiconFile("RO", "Lexicon_EN", {{"SALVEZMODIFICARILE", "Save the changes"}});
    auto form = OpenForm();
    SetShowTranslationEditor([](TQuorDBEditForm *shown) {
        auto *editor = static_cast<TQuorTradTextFrm *>(shown);
        // BTrad fills translations from the English lexicon; OK then applies them and teaches the
        // local lexicon.
        editor->BTrad->click();
        return mrOk;
    });
    EXPECT_TRUE(TranslateControl(form->TitleBar()));
    EXPECT_EQ(form->BSalvez->toolTip(), "Save the changes");
    EXPECT_EQ(Lexicon("Salvez modificarile"), "Save the changes");
}

// Resized like the user drags its border: OK and cancel stay in the middle of the width the
// lexicon buttons leave, and the grid's growing columns take up what the grid gained or lost.
TEST_F(TranslationEditorsTest, ResizingEitherEditorCentresItsButtonsAndSpreadsTheColumns) {
    // The widths of all the grid's columns, in column order.
    const auto widths = [](TQuorDBGrid *grid) {
        QList<int> list;
        for (int i = 0; i < grid->Columns()->Count(); ++i)
            list << grid->Columns()->Items(i)->Width();
        return list;
    };
    const auto sum = [](const QList<int> &list) { return std::accumulate(list.begin(), list.end(), 0); };
    // Resizes an editor to 700, then 960, then 600 pixels wide and checks the button bar and the
    // columns after each step; fixed lists the columns that must keep their width.
    const auto check = [&](TQuorDBEditForm *editor, const TEditorBar &bar, TQuorDBGrid *grid, QList<int> fixed) {
        editor->show();
        editor->resize(700, 420);
        QApplication::processEvents();
        const QList<int> before = widths(grid);
        editor->resize(960, 420);
        QApplication::processEvents();
        EXPECT_EQ(bar.PName->width(), editor->contentsRect().width());
        // The filler takes half of what the name panel leaves beside P1 and P2, which puts OK and
        // cancel in the middle of that space; integer halving drops an odd pixel.
        EXPECT_EQ(bar.PFenta->width(), (bar.PName->width() - bar.P1->width() - bar.P2->width()) / 2);
        EXPECT_EQ(bar.P2->x(), bar.P1->width() + bar.PFenta->width()) << "OK and cancel follow the filler";
        const QRect ok = bar.P2->findChild<QWidget *>(QStringLiteral("BOk"))->geometry();
        EXPECT_TRUE(QRect(QPoint(), bar.P2->size()).contains(ok));
        const QList<int> wider = widths(grid);
        // 960 - 700 = 260: the columns together gain all the form gained.
        EXPECT_EQ(sum(wider) - sum(before), 260) << "the grid grew as much as the form";
        for (int column : fixed)
            EXPECT_EQ(wider[column], before[column]) << column;
        editor->resize(600, 420);
        QApplication::processEvents();
        // 600 - 700 = -100: shrinking takes the same amount back from the columns.
        EXPECT_EQ(sum(widths(grid)) - sum(before), -100);
        EXPECT_EQ(bar.PFenta->width(), (bar.PName->width() - bar.P1->width() - bar.P2->width()) / 2);
        EXPECT_EQ(bar.P2->x(), bar.P1->width() + bar.PFenta->width());
    };
    auto form = OpenForm();
    SetShowTranslationEditor([&](TQuorDBEditForm *shown) {
        auto *editor = static_cast<TQuorTradTextFrm *>(shown);
        // Its grid restored its layout, after which every column takes a share of the width.
        check(editor, editor->Bar, editor->Grid, {});
        return mrCancel;
    });
    EXPECT_TRUE(TranslateControl(form->TitleBar()));
    SetShowTranslationEditor([&](TQuorDBEditForm *shown) {
        auto *editor = static_cast<TFrmTradGrid *>(shown);
        // The grid editor is checked the same way through its own bar and grid, again with no
        // column held fixed.
        check(editor, editor->Bar, editor->Grid, {});
        return mrCancel;
    });
    EXPECT_TRUE(TranslateControl(form->Grid));
}

}  // namespace
