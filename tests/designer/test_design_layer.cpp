// The design layer of edit forms: design files in the configuration folder, loaded and
// applied on a form's first show while a connection is current; the design record's kinds
// and fields; the applier's mask, repositioning and list fields; the designed-control
// factory.

#include "controls/buttons/older_buttons.h"
#include "controls/buttons/touch_buttons.h"
#include "controls/edits/active_edits.h"
#include "controls/edits/choice_controls.h"
#include "controls/edits/fmt_labels.h"
#include "controls/dialogs/chooser.h"
#include "controls/forms/control_helpers.h"
#include "controls/forms/panel.h"
#include "controls/modal_answer.h"
#include "controls/forms/panels.h"
#include "controls/forms/tab_control.h"
#include "core/ini_helpers.h"
#include "core/persistence.h"
#include "data/extension_defs.h"
#include "data/server_tables.h"
#include "designer/design_layer.h"
#include "data/data_modules.h"
#include "data/data_views.h"
#include "data/data_connection.h"
#include "designer/design_tool.h"
#include "editforms/db_buttons.h"
#include "editforms/db_controls.h"
#include "editforms/edit_form.h"
#include "editforms/lookup_button.h"
#include "grids/db_column.h"
#include "grids/db_grid.h"
#include "grids/grid_layout.h"
#include "platform/data/memtable.h"
#include "platform/os/paths.h"
#include "platform/ui/seams.h"
#include "platform/widgets/align_layout.h"
#include "platform/widgets/program_switches.h"
#include "support/gallery.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>
#include <ostream>

// Exercises the design layer of edit forms with GoogleTest. A fixture form builds a panel, an
// edit, a button and a notes data source the way a concrete form would. Design tables are built
// with MakeTblDesign and AddRecord and saved into a scratch configuration folder. DesignLayerTest
// swaps the configuration and program folders and installs the connection and apply-design hooks,
// so showing a form loads the general "_All" file and the company file named by company_.
// ApplierTest drives TDesignTool on one source record and captures values back, while the factory
// tests check what NewControl makes; PrintTo lets failure messages print QString values.
inline void PrintTo(const QString &text, std::ostream *os) { *os << '"' << text.toStdString() << '"'; }

namespace {

using enum TFieldType;

// An edit form with a panel holding an edit and a button, as a concrete form builds itself.
class TFrmClient : public TQuorDBEditForm {
public:
    // Builds the state the tests compare against: eNume starts 200 wide at x 10 inside PDate and
    // BSalveaza sits at x 10 with its own caption. The Notes table holds one record whose OBS and
    // ACTIV values the designed edit and radio group later show. SaveName matches the
    // "FrmClient_1" prefix that File() puts on every design file name.
    TFrmClient() {
        setObjectName(QStringLiteral("FrmClient"));
        SaveName = QStringLiteral("FrmClient_1");
        resize(520, 260);
        SetColor(0xC8D0D4);
        setWindowTitle(QStringLiteral("Client"));
        // Widgets made with a parent are owned by it through Qt's parent chain, so the raw
        // pointers below need no delete.
        PDate = new TQuorPaintedPanel(this);
        PDate->setObjectName(QStringLiteral("PDate"));
        PDate->setGeometry(10, 60, 480, 150);
        PDate->SetColor(0xE0E8EC);
        eNume = new TQuorActiveEdit(PDate);
        eNume->setObjectName(QStringLiteral("eNume"));
        eNume->setGeometry(10, 10, 200, 20);
        eNume->setText(QStringLiteral("Alfa Distributie SRL"));
        BSalveaza = new TQuorButton(PDate);
        BSalveaza->setObjectName(QStringLiteral("BSalveaza"));
        BSalveaza->SetCaption(QStringLiteral("Salveaza"));
        BSalveaza->setGeometry(10, 100, 100, 30);
        // ACTIV is one character wide, so the radio group's values "1" and "2" fit it.
        Notes.FieldDefs().Add(QStringLiteral("COD"), ftInteger);
        Notes.FieldDefs().Add(QStringLiteral("NUME"), ftString, 40);
        Notes.FieldDefs().Add(QStringLiteral("OBS"), ftString, 60);
        Notes.FieldDefs().Add(QStringLiteral("ACTIV"), ftString, 1);
        Notes.CreateDataSet();
        // Values go in field order COD, NUME, OBS, ACTIV; "client din 2019" is the text the added
        // data-aware edit must show after binding.
        Notes.AppendRecord({1, QStringLiteral("Alfa"), QStringLiteral("client din 2019"), QStringLiteral("1")});
        NotesDS = new TQuorDBDataSource(this);
        NotesDS->setObjectName(QStringLiteral("NotesDS"));
        NotesDS->SetDataSet(&Notes);
        // Listing NotesDS here is what lets a design record name this data source and have an
        // added control bound to it.
        DSDesignList << NotesDS;
    }
    // The panel that the general design's two records name as parent, and the parent a control
    // added beside BSalveaza ends up in.
    TQuorPaintedPanel *PDate;
    TQuorActiveEdit *eNume;
    TQuorButton *BSalveaza;
    // A member rather than a child widget, so its lifetime is the form's; NotesDS points at it.
    TFDMemTable Notes;
    TQuorDBDataSource *NotesDS;
};

// Appends a record to a design table: fields by number.
void AddRecord(TFDMemTable &design, std::initializer_list<std::pair<int, TValue>> values) {
    // Each pair sets one field by its number, so the order inside the list does not matter; fields
    // the list leaves out stay as Append leaves them, and Post commits the record.
    design.Append();
    for (const auto &[field, value] : values)
        design.Fields(field)->SetValue(value);
    design.Post();
}

// Builds a dfNull bit set: field number n sets bit n - 5, so fields numbered 5, 6 and 8 give 1 + 2
// + 8 = 11. OR makes the order and any repeat irrelevant, which lets the first test compare
// Mask({dfColor, dfWidth}) with a record written as Mask({dfWidth, dfColor}).
int Mask(std::initializer_list<int> fields) {
    int mask = 0;
    for (int field : fields)
        mask |= 1 << (field - 5);
    return mask;
}

// Each test gets its own scratch configuration folder and program folder, both removed when the
// QTemporaryDir members go; every global that SetUp changes is put back in TearDown.
class DesignLayerTest : public ::testing::Test {
protected:
    // Resetting ProgramSwitches first keeps a DesignerOpen left on by another test from stopping
    // the load, and the program folder is created before the override so DESIGN.INI can be written
    // there.
    void SetUp() override {
        ProgramSwitches().Reset();
        oldConfigDir_ = ConfigDir;
        // The trailing slash matters: File() and the other tests join names straight onto
        // ConfigDir without a separator.
        ConfigDir = scratch_.path() + u'/';
        // The palette's "DESIGN.INI" goes beside the program.
        QDir().mkpath(program_.path());
        SetProgramDirOverride(program_.path());
        // A connection hook answering true is what lets a form's first show load its design at
        // all; the previous hook is kept for TearDown.
        previousConnection_ = SetConnectionCurrentHook([] { return true; });
        // The lambda captures this and reads company_ each time it runs, so a test can change
        // company_ before show() and the load follows it.
        previousApply_ = SetApplyDesignHook([this](TQuorDBEditForm *form) { LoadFormDesign(form, company_); });
    }
    // Undoes SetUp so later tests see the original hooks, configuration folder and program folder.
    void TearDown() override {
        SetConnectionCurrentHook(previousConnection_);
        SetApplyDesignHook(previousApply_);
        ConfigDir = oldConfigDir_;
        ClearProgramDirOverride();
        ProgramSwitches().Reset();
    }
    // Builds the full path of one of the form's design files, e.g. File("_S1.fds") gives the
    // scratch folder followed by "FrmClient_1_S1.fds".
    QString File(const QString &suffix) const { return ConfigDir + QStringLiteral("FrmClient_1") + suffix; }

    // The general file: the edit wider and the button moved; the company file: an added
    // panel holding an added data-aware edit and radio group.
    void WriteDesign() {
        // dfCustom 0 marks records for the form's own controls. The eNume record sets dfLeft 300
        // but leaves it out of the mask, so the edit keeps x 10 while its width and colour change.
        TFDMemTable all;
        MakeTblDesign(all);
        AddRecord(all, {{dfCustom, 0}, {dfTip, dkActiveEdit}, {dfTree, QStringLiteral("0.01.00")},
                        {dfName, QStringLiteral("eNume")}, {dfNull, Mask({dfWidth, dfColor})},
                        {dfParentName, QStringLiteral("PDate")}, {dfWidth, 330}, {dfColor, 0xCCFFFF},
                        {dfLeft, 300}});
        // The button's mask names left and caption, so x becomes 370 and the caption changes while
        // its size stays.
        AddRecord(all, {{dfCustom, 0}, {dfTip, dkButton}, {dfTree, QStringLiteral("0.01.01")},
                        {dfName, QStringLiteral("BSalveaza")}, {dfNull, Mask({dfLeft, dfCaption})},
                        {dfParentName, QStringLiteral("PDate")}, {dfLeft, 370}, {dfCaption, QStringLiteral("Inregistreaza")}});
        // Written as the general file, which a form loads whatever the company is.
        SaveDesignFile(all, File("_All.fds"));

        // dfCustom 1 and AllFieldsMask describe a control the design adds, with every field
        // applied; align 2 is what the first test expects to come out as alBottom.
        TFDMemTable company;
        MakeTblDesign(company);
        AddRecord(company, {{dfCustom, 1}, {dfTip, dkPaintedPanel}, {dfTree, QStringLiteral("0.03")},
                            {dfName, QStringLiteral("QRX_Panel1")}, {dfNull, AllFieldsMask},
                            {dfParentName, QStringLiteral("FrmClient")}, {dfCaption, QString()},
                            {dfColor, 0xB4DCF0}, {dfVisible, true}, {dfAlign, 2}, {dfLeft, 0}, {dfTop, 215},
                            {dfWidth, 520}, {dfHeight, 45}});
        // The data source is named "notesds" in lower case on purpose: binding must find NotesDS
        // without regard to case.
        AddRecord(company, {{dfCustom, 1}, {dfTip, dkDBActiveEdit}, {dfTree, QStringLiteral("0.03.00")},
                            {dfName, QStringLiteral("QRX_Edit1")}, {dfNull, AllFieldsMask},
                            {dfParentName, QStringLiteral("QRX_Panel1")}, {dfColor, 0xFFFFFF}, {dfVisible, true},
                            {dfLeft, 10}, {dfTop, 12}, {dfWidth, 200}, {dfHeight, 20},
                            {dfDataSource, QStringLiteral("notesds")}, {dfDataField, QStringLiteral("OBS")}});
        // Items are separated by '@' and no values are stored, so the applier numbers them "1" and
        // "2"; ACTIV "1" then selects the first button.
        AddRecord(company, {{dfCustom, 1}, {dfTip, dkDBActiveRadioGroup}, {dfTree, QStringLiteral("0.03.01")},
                            {dfName, QStringLiteral("QRX_RadioGroup1")}, {dfNull, AllFieldsMask},
                            {dfParentName, QStringLiteral("QRX_Panel1")}, {dfColor, 0xB4DCF0}, {dfVisible, true},
                            {dfLeft, 230}, {dfTop, 2}, {dfWidth, 200}, {dfHeight, 40},
                            {dfDataSource, QStringLiteral("NotesDS")}, {dfDataField, QStringLiteral("ACTIV")},
                            {dfItems, QStringLiteral("Da@Nu")}});
        // The company file is the one whose name depends on company_, here "_S1".
        SaveDesignFile(company, File("_S1.fds"));
    }

    // Stands in as ConfigDir, so design files never touch the real configuration.
    QTemporaryDir scratch_;
    // Stands in as the program folder, where DESIGN.INI is read and written.
    QTemporaryDir program_;
    QString oldConfigDir_;
    // Read by the apply hook at each show; the refusal test sets it to names that would leave the
    // folder.
    QString company_ = QStringLiteral("S1");
    TConnectionCurrentHook previousConnection_;
    TApplyDesignHook previousApply_;
};

TEST_F(DesignLayerTest, ASavedDesignIsAppliedAtFirstShowAndAgainWhenTheFormIsReopened) {
    // Each pass builds and shows a new form, so the design must be loaded afresh on every first
    // show, not only once per run.
    WriteDesign();
    // A scripted dialog with no answers records any message; the end of the test requires that
    // none was shown.
    TScriptedMessageDlg dialogs;
    for (int opening = 0; opening < 2; ++opening) {
        TFrmClient form;
        form.show();
        EXPECT_EQ(form.DesignTblNameAll, File("_All.fds"));
        EXPECT_EQ(form.DesignTblName, File("_S1.fds"));
        // The form's own controls: only the fields of the mask.
        EXPECT_EQ(form.eNume->width(), 330);
        EXPECT_EQ(form.eNume->x(), 10) << "Left is not in the edit's mask";
        EXPECT_EQ(form.eNume->Color(), 0xCCFFFF);
        EXPECT_EQ(form.BSalveaza->x(), 370);
        EXPECT_EQ(form.BSalveaza->Caption(), QStringLiteral("Inregistreaza"));
        // The added controls, bound to the form's data source named without regard to case.
        auto *panel = form.findChild<TQuorPaintedPanel *>(QStringLiteral("QRX_Panel1"));
        ASSERT_NE(panel, nullptr);
        // Controls added by a design carry the help keyword "New".
        EXPECT_EQ(panel->property("HelpKeyword").toString(), QStringLiteral("New"));
        EXPECT_EQ(AlignOf(panel), alBottom);
        auto *edit = form.findChild<TQuorDBActiveEdit *>(QStringLiteral("QRX_Edit1"));
        ASSERT_NE(edit, nullptr);
        EXPECT_EQ(edit->parentWidget(), panel);
        // The record named "notesds" resolved to the form's own NotesDS, and the edit then shows
        // that record's OBS value.
        EXPECT_EQ(edit->DataSource(), form.NotesDS);
        EXPECT_EQ(edit->text(), QStringLiteral("client din 2019"));
        auto *group = form.findChild<TQuorDBActiveRadioGroup *>(QStringLiteral("QRX_RadioGroup1"));
        ASSERT_NE(group, nullptr);
        EXPECT_EQ(group->Items(), QStringList({"Da", "Nu"}));
        EXPECT_EQ(group->Values(), QStringList({"1", "2"}));
        EXPECT_EQ(group->ItemIndex(), 0) << "ACTIV 1 is the first button";
        // The prior values stay for the designer: the edit's width before the design.
        form.OrigDesignTbl->SetIndexName(QStringLiteral("NameTip"));
        ASSERT_TRUE(form.OrigDesignTbl->Locate(QStringLiteral("Name"), TValue(QStringLiteral("eNume"))));
        EXPECT_EQ(form.OrigDesignTbl->Fields(dfWidth)->AsInteger(), 200);
        // The prior mask holds only the fields the design changed on this control.
        EXPECT_EQ(form.OrigDesignTbl->Fields(dfNull)->AsInteger(), Mask({dfColor, dfWidth}));
        // Closing before the loop ends lets the next pass open a new form on the same files.
        form.close();
    }
    EXPECT_TRUE(dialogs.Calls().isEmpty()) << dialogs.Texts().join(u'|').toStdString();
}

TEST_F(DesignLayerTest, WithoutAConnectionOrWhileDesigningNothingIsLoaded) {
    WriteDesign();
    // With no current connection the form's first show loads nothing: no file names are set and
    // eNume stays 200 wide.
    SetConnectionCurrentHook([] { return false; });
    {
        TFrmClient form;
        form.show();
        EXPECT_TRUE(form.DesignTblNameAll.isEmpty());
        EXPECT_EQ(form.eNume->width(), 200);
    }
    SetConnectionCurrentHook([] { return true; });
    TFrmClient form;
    // With the designer open, even a direct LoadFormDesign call with a connection adds nothing.
    ProgramSwitches().DesignerOpen = true;
    LoadFormDesign(&form, company_);
    EXPECT_EQ(form.findChild<QWidget *>(QStringLiteral("QRX_Panel1")), nullptr);
}

TEST_F(DesignLayerTest, AnUnreadableDesignIsReportedAndTheFormOpensWithAnEmptyOne) {
    WriteDesign();
    {
        // The scope closes the file, so its bytes are written before the form tries to read it.
        QFile broken(File("_All.fds"));
        ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
        broken.write("nu este un fisier de tabela");
    }
    // One scripted mrOk answers the single error dialog the broken file causes.
    TScriptedMessageDlg dialogs({mrOk});
    TFrmClient form;
    form.show();
    ASSERT_EQ(dialogs.Calls().size(), 1);
    EXPECT_EQ(dialogs.Calls()[0].caption, QStringLiteral("Interface design"));
    EXPECT_EQ(dialogs.Calls()[0].type, mtError);
    // The message names the file that could not be read.
    EXPECT_TRUE(dialogs.Calls()[0].text.contains(QStringLiteral("FrmClient_1_All.fds")));
    // The general design is lost, so eNume keeps its built width.
    EXPECT_EQ(form.eNume->width(), 200);
    // The company's added controls still come.
    EXPECT_NE(form.findChild<QWidget *>(QStringLiteral("QRX_Edit1")), nullptr);
    // DesignTbl is active even so, holding what the company file supplied.
    EXPECT_TRUE(form.DesignTbl->Active());
}

TEST_F(DesignLayerTest, ACompanyNameThatWouldLeaveTheFolderIsRefused) {
    WriteDesign();
    // Each name holds either ".." or a path separator of one of the two kinds.
    for (const QString &company : {QStringLiteral("../S1"), QStringLiteral("S..1"), QStringLiteral("a/b"),
                                   QStringLiteral("a\\b")}) {
        // Set before show(), since the apply hook reads company_ only when the form is first
        // shown.
        company_ = company;
        // A new dialog recorder each pass, so the count below covers just this company name.
        TScriptedMessageDlg dialogs({mrOk});
        TFrmClient form;
        form.show();
        ASSERT_EQ(dialogs.Calls().size(), 1) << company.toStdString();
        EXPECT_TRUE(dialogs.Calls()[0].text.contains(company));
        // The company file is refused, so its name is never set and none of its added controls
        // appear.
        EXPECT_TRUE(form.DesignTblName.isEmpty());
        // The general file does not depend on the company name and is still applied.
        EXPECT_EQ(form.eNume->width(), 330) << "the general design still applies";
        EXPECT_EQ(form.findChild<QWidget *>(QStringLiteral("QRX_Panel1")), nullptr);
    }
}

TEST_F(DesignLayerTest, MissingParentsAndAddedControlsThatCannotBeMadeAreReported) {
    TFDMemTable company;
    MakeTblDesign(company);
    // Its parent PLipsa is not on the form, which gives the "Parent not found!" message.
    AddRecord(company, {{dfCustom, 1}, {dfTip, dkPaintedPanel}, {dfTree, QStringLiteral("0.05")},
                        {dfName, QStringLiteral("QRX_Panel4")}, {dfNull, AllFieldsMask},
                        {dfParentName, QStringLiteral("PLipsa")}, {dfVisible, true}});
    // The factory makes nothing for a DB nice button, so this record gives "Control not found!".
    AddRecord(company, {{dfCustom, 1}, {dfTip, dkDBNiceButton}, {dfTree, QStringLiteral("0.06")},
                        {dfName, QStringLiteral("QRX_NButt1")}, {dfNull, AllFieldsMask},
                        {dfParentName, QStringLiteral("FrmClient")}});
    // A navigator is never added by a design.
    AddRecord(company, {{dfCustom, 1}, {dfTip, dkDBDefNavigatorToolbar}, {dfTree, QStringLiteral("0.06")},
                        {dfName, QStringLiteral("Toolbar")}, {dfNull, AllFieldsMask},
                        {dfParentName, QStringLiteral("FrmClient")}});
    // A record for a form's own control that is missing; the exact three-message list below shows
    // it passes without a message.
    AddRecord(company, {{dfCustom, 0}, {dfTip, dkActiveEdit}, {dfTree, QStringLiteral("0.07")},
                        {dfName, QStringLiteral("eDisparut")}, {dfNull, Mask({dfWidth})}, {dfWidth, 10}});
    SaveDesignFile(company, File("_S1.fds"));
    // Three scripted answers, one for each expected message.
    TScriptedMessageDlg dialogs({mrOk, mrOk, mrOk});
    TFrmClient form;
    form.show();
    EXPECT_EQ(dialogs.Texts(), QStringList({QStringLiteral("Parent not found!#[PLipsa]"),
                                            QStringLiteral("Control not found!#[QRX_NButt1]"),
                                            QStringLiteral("Control not found!#[Toolbar]")}));
}

// The grids a design adds are recorded in the form's CustomGrids; one that fails to apply is
// freed and left out of it.
TEST_F(DesignLayerTest, AddedGridsAreRecordedAndOneThatFailsToApplyIsLeftOut) {
    // Both grid records are the same except for the name, so only the hook below tells them apart.
    TFDMemTable company;
    MakeTblDesign(company);
    for (const char *name : {"QRX_DBGrid1", "QRX_DBGrid2"})
        AddRecord(company, {{dfCustom, 1}, {dfTip, dkDBGrid}, {dfTree, QStringLiteral("0.08")},
                            {dfName, QString::fromLatin1(name)}, {dfNull, AllFieldsMask},
                            {dfParentName, QStringLiteral("FrmClient")}, {dfVisible, true}, {dfLeft, 10},
                            {dfTop, 10}, {dfWidth, 300}, {dfHeight, 40}, {dfDataSource, QStringLiteral("NotesDS")}});
    SaveDesignFile(company, File("_S1.fds"));
    // The grid hook is called for each added grid; throwing for the second one makes its apply
    // fail.
    DesignDataHooks().Grid = [](QWidget *grid) {
        if (grid->objectName() == QLatin1String("QRX_DBGrid2"))
            throw std::runtime_error("grila nu poate fi aplicata");
    };
    // The destructor clears the hooks even when an ASSERT leaves the test early, so later tests
    // start without them.
    struct TUnhook {
        ~TUnhook() { DesignDataHooks() = {}; }
    } unhook;
    // No answers are scripted and the end checks none were used: a grid that fails is dropped
    // without a message.
    TScriptedMessageDlg dialogs;
    TFrmClient form;
    form.show();
    auto *grid = form.findChild<TQuorDBGrid *>(QStringLiteral("QRX_DBGrid1"));
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(form.findChild<QWidget *>(QStringLiteral("QRX_DBGrid2")), nullptr);
    // CustomGrids holds only the grid that applied; the failed one was freed and is not found on
    // the form either.
    ASSERT_EQ(form.CustomGrids.size(), 1);
    EXPECT_EQ(form.CustomGrids.front(), grid);
    EXPECT_TRUE(dialogs.Calls().isEmpty()) << dialogs.Texts().join(u'|').toStdString();
}

TEST_F(DesignLayerTest, OldDesignFilesWithNarrowFieldsStillReadAndLongPathsAreKept) {
    // A file as the first versions wrote it: Tree and the binding fields 30 characters, the
    // lists 100.
    TFDMemTable old;
    // Builds the old layout from the current field list: Tree and every field whose name starts
    // with Data or Lookup get 30 characters, Items and Values 100, the rest their current size.
    for (const TDesignFields &field : DesignFields()) {
        const QByteArray name(field.Name);
        const bool narrow = name == "Tree" || name.startsWith("Data") || name.startsWith("Lookup");
        const bool list = name == "Items" || name == "Values";
        old.FieldDefs().Add(QString::fromLatin1(field.Name), field.Type, narrow ? 30 : list ? 100 : field.Size);
    }
    old.CreateDataSet();
    AddRecord(old, {{dfCustom, 0}, {dfTip, dkActiveEdit}, {dfTree, QStringLiteral("0.01.00")},
                    {dfName, QStringLiteral("eNume")}, {dfNull, Mask({dfWidth})}, {dfWidth, 250},
                    {dfItems, QStringLiteral("Da@Nu")}});
    // Saved with SaveToFile rather than SaveDesignFile, so the file keeps the narrow layout.
    old.SaveToFile(File("_All.fds"));
    TFDMemTable loaded;
    // Loading sets the TreeTip index and keeps the record's values.
    LoadDesignFile(loaded, File("_All.fds"));
    EXPECT_EQ(loaded.IndexName(), QStringLiteral("TreeTip"));
    ASSERT_EQ(loaded.RecordCount(), 1);
    EXPECT_EQ(loaded.Fields(dfWidth)->AsInteger(), 250);
    EXPECT_EQ(loaded.Fields(dfItems)->AsString(), QStringLiteral("Da@Nu"));

    // Six levels of panels and a display list of four fields no longer get cut.
    const QString deep = QStringLiteral("0.01.02.03.04.05.06.07.08.09.10.11");
    // 38 characters with the separators, again over the old 30.
    const QString display = QStringLiteral("DENUMIRE;LOCALITATE;ADRESA;TELEFON_FIX");
    loaded.Edit();
    loaded.Fields(dfTree)->SetAsString(deep);
    loaded.Fields(dfLookupDisplay)->SetAsString(display);
    // A long combo list (all the counties) and its values are no longer cut at 100.
    QStringList counties, codes;
    // 42 counties joined by '@' run far past 100 characters, and the codes 101 to 142 give 42 × 3
    // + 41 = 167.
    for (int i = 1; i <= 42; ++i) {
        counties << QStringLiteral("Judetul numarul %1").arg(i);
        codes << QString::number(100 + i);
    }
    loaded.Fields(dfItems)->SetAsString(counties.join(u'@'));
    loaded.Fields(dfValues)->SetAsString(codes.join(u'@'));
    loaded.Post();
    // Saving the widened record and loading it again must return every value whole.
    SaveDesignFile(loaded, File("_All.fds"));
    TFDMemTable again;
    LoadDesignFile(again, File("_All.fds"));
    EXPECT_EQ(again.Fields(dfTree)->AsString(), deep);
    EXPECT_EQ(again.Fields(dfLookupDisplay)->AsString(), display);
    EXPECT_EQ(again.Fields(dfItems)->AsString().split(u'@'), counties);
    EXPECT_EQ(again.Fields(dfValues)->AsString().split(u'@'), codes);
    // Written through a temporary that is gone afterwards.
    EXPECT_EQ(QDir(ConfigDir).entryList(QDir::Files), QStringList({QStringLiteral("FrmClient_1_All.fds")}));
}

TEST_F(DesignLayerTest, ResetOffersTheFormsFilesAndDeletesTheChosenOnes) {
    WriteDesign();
    TScriptedMessageDlg dialogs({mrOk});
    TFrmClient form;
    form.show();
    // A design file copied under the bare save name takes the place of the form's persisted
    // values, so the reset has one more file to offer.
    QFile(File("_All.fds")).copy(ConfigDir + QStringLiteral("FrmClient_1"));  // stands for the persisted values
    // The list always names the actions file too, even though no test wrote it.
    EXPECT_EQ(getDesignFileList(&form),
              QStringList({QStringLiteral("FrmClient_1"), File("_S1.fds"), File("_All.fds"), File("_ACT.fds")}));
    QStringList offered;
    // WhenShown runs the callback once the chooser appears; it records the offered names and
    // clicks the button that closes without OK.
    WhenShown<TChooseFrm>([&](TChooseFrm *chooser) {
        for (int i = 0; i < chooser->Count(); ++i)
            offered << chooser->Denumirea(i);
        chooser->QuorTouchButton2->click();
    });
    EXPECT_TRUE(ChooseConfig(&form).isEmpty()) << "closed without OK";
    // Only the three files that exist are offered.
    EXPECT_EQ(offered.size(), 3) << "the actions file does not exist: " << offered.join(u'|').toStdString();
    EXPECT_TRUE(offered.contains(QStringLiteral("Design firma ( FrmClient_1_S1.fds )")));

    // The second time the other button is clicked, which returns the chosen files.
    WhenShown<TChooseFrm>([](TChooseFrm *chooser) { chooser->QuorTouchButton3->click(); });
    // A provider that records each number it is asked for and returns no table.
    struct TAskedDefs : IQuorExtensionDefsProvider {
        QList<int> asked;
        TDataSet *ExtensionDefs(int n) override {
            asked << n;
            return nullptr;
        }
    } defs;
    // Swapped in only around ResetColors and put back right after, so no other code sees it.
    IQuorExtensionDefsProvider *oldDefs = SetExtensionDefsProvider(&defs);
    ResetColors(&form);
    SetExtensionDefsProvider(oldDefs);
    // ResetColors asks for extension definitions once, with number 1.
    EXPECT_EQ(defs.asked, QList<int>({1})) << "the definitions are read again";
    // All three chosen files are deleted, the persisted-values copy included.
    EXPECT_FALSE(QFile::exists(File("_All.fds")));
    EXPECT_FALSE(QFile::exists(File("_S1.fds")));
    EXPECT_FALSE(QFile::exists(ConfigDir + QStringLiteral("FrmClient_1")));
    ASSERT_EQ(dialogs.Calls().size(), 1);
    // One message is shown after the reset, mentioning "Reincarca macheta".
    EXPECT_TRUE(dialogs.Calls()[0].text.contains(QStringLiteral("Reincarca macheta")));
    // The palette entry lands in DESIGN.INI beside the program, which SetUp points at program_.
    EXPECT_EQ(ReadIniString("QRX_FORMS_PALETTE", "2.3", "", "DESIGN.INI"), QStringLiteral("9807016"));
    form.close();
}

// --- The applier ------------------------------------------------------------------------------

class ApplierTest : public ::testing::Test {
protected:
    // Both tables get the full design field layout before any record is added.
    void SetUp() override {
        MakeTblDesign(source);
        MakeTblDesign(prior);
    }
    // Applies the one record of `source` to the control.
    void Apply(QWidget *control, int kind) {
        // Positions on the first record, which is the one the tool reads.
        source.First();
        // With true the tool applies from source and writes the values the control held before
        // into prior.
        TDesignTool tool(&form, true, &prior, &source, nullptr);
        tool.Init(control, kind);
    }
    // A fresh fixture form per test, so an applied change never leaks into the next test.
    TFrmClient form;
    TFDMemTable source, prior;
};

TEST_F(ApplierTest, OnlyTheFieldsOfTheMaskThatTheKindCarriesAreApplied) {
    // Width, caption and items are in the mask, but an active edit carries only width; height and
    // left are set but left out of the mask.
    AddRecord(source, {{dfTip, dkActiveEdit}, {dfName, QStringLiteral("eNume")},
                       {dfNull, Mask({dfWidth, dfCaption, dfItems})}, {dfWidth, 120}, {dfHeight, 90},
                       {dfCaption, QStringLiteral("nu")}, {dfItems, QStringLiteral("A@B")}, {dfLeft, 99}});
    Apply(form.eNume, dkActiveEdit);
    // Only the width changed: x, y and height are the built 10, 10 and 20.
    EXPECT_EQ(form.eNume->geometry(), QRect(10, 10, 120, 20));
    // The caption in the mask does not reach the edit's text, since the kind does not carry it.
    EXPECT_EQ(form.eNume->text(), QStringLiteral("Alfa Distributie SRL"));
    // The prior mask keeps only width, the one field actually applied.
    EXPECT_EQ(prior.Fields(dfNull)->AsInteger(), Mask({dfWidth}));
}

TEST_F(ApplierTest, AnAlignedAddedControlIsPlacedAtItsStoredPlaceAndTheFormsOwnIsNot) {
    // A control made by the factory counts as added, which the tool treats differently from the
    // form's own.
    TDesignTool factory(&form, true, &prior, &source, nullptr);
    QWidget *added = factory.NewControl(dkPaintedPanel, &form);
    // Align 0 with a stored place: the added panel must end up at 40, 30 sized 60 by 20.
    AddRecord(source, {{dfCustom, 1}, {dfTip, dkPaintedPanel}, {dfNull, AllFieldsMask}, {dfVisible, true},
                       {dfAlign, 0}, {dfLeft, 40}, {dfTop, 30}, {dfWidth, 60}, {dfHeight, 20}});
    Apply(added, dkPaintedPanel);
    EXPECT_EQ(added->geometry(), QRect(40, 30, 60, 20));
    // dfVisible true makes the panel visible within the form.
    EXPECT_TRUE(added->isVisibleTo(&form));
}

TEST_F(ApplierTest, ListsRoundTripThroughTheAtSignAndMissingValuesAreNumbered) {
    TDesignTool factory(&form, true, &prior, &source, nullptr);
    auto *group = static_cast<TQuorDBActiveRadioGroup *>(factory.NewControl(dkDBActiveRadioGroup, &form));
    // Items but no values are stored, so the applier numbers the values from 1.
    AddRecord(source, {{dfCustom, 1}, {dfTip, dkDBActiveRadioGroup}, {dfNull, AllFieldsMask}, {dfVisible, true},
                       {dfItems, QStringLiteral("Da@Nu@Poate")}, {dfWidth, 100}, {dfHeight, 60}});
    Apply(group, dkDBActiveRadioGroup);
    // The '@' string is split into one item per part.
    EXPECT_EQ(group->Items(), QStringList({"Da", "Nu", "Poate"}));
    EXPECT_EQ(group->Values(), QStringList({"1", "2", "3"}));
    // Capturing it again stores the same texts.
    TFDMemTable captured;
    MakeTblDesign(captured);
    // With false the tool captures the control into captured and reads no source.
    TDesignTool capture(&form, false, &captured, nullptr, nullptr);
    // ParentTree set before Init becomes the captured record's tree path.
    capture.ParentTree = QStringLiteral("0.04");
    capture.Init(group, dkDBActiveRadioGroup);
    captured.First();
    // Capture joins the lists with '@' again, so the applied text returns unchanged and the
    // numbered values come back as "1@2@3".
    EXPECT_EQ(captured.Fields(dfItems)->AsString(), QStringLiteral("Da@Nu@Poate"));
    EXPECT_EQ(captured.Fields(dfValues)->AsString(), QStringLiteral("1@2@3"));
    EXPECT_EQ(captured.Fields(dfCustom)->AsInteger(), 1);
    EXPECT_EQ(captured.Fields(dfTree)->AsString(), QStringLiteral("0.04"));
    // The group was made on the form itself, so its parent name is the form's object name.
    EXPECT_EQ(captured.Fields(dfParentName)->AsString(), QStringLiteral("FrmClient"));
}

TEST_F(ApplierTest, AnAddedLookupTakesTagDisplayHandlersAndUsedFieldFromItsLookupField) {
    // Only SEDIU and AGENT of CLIENTI have definitions; the last check expects just these two
    // marked as used.
    TMemExtensionDefs defs;
    defs.Add(QStringLiteral("CLIENTI"), QStringLiteral("SEDIU"), QStringLiteral("Sediu"), QStringLiteral("N"), false, false);
    defs.Add(QStringLiteral("CLIENTI"), QStringLiteral("AGENT"), QStringLiteral("Agent"), QStringLiteral("N"), false, false);
    IQuorExtensionDefsProvider *oldDefs = SetExtensionDefsProvider(&defs);
    // The detail table is bound through a data source the lookups name as "clientids", so the
    // lower-case name must resolve to ClientiDS.
    TQuorDBDetailTable clienti;
    clienti.SetTableName(QStringLiteral("TMP_CLIENTI"));
    TQuorDBDataSource clientiDS;
    clientiDS.setObjectName(QStringLiteral("ClientiDS"));
    clientiDS.SetDataSet(&clienti);
    // Adding ClientiDS to the form's list is what makes it reachable by name from a design record.
    form.DSDesignList << &clientiDS;
    QStringList clicked, returned;
    // Each hook records which lookup fired, so a case can check whether the applier wired the
    // click and the comeback.
    DesignHooks().LookupClick = [&](TQuorDBLookup *lookup) { clicked << lookup->objectName(); };
    DesignHooks().LookupComeback = [&](TQuorDBLookup *lookup) { returned << lookup->objectName(); };

    // Per case: the lookup field, the bound field and display list stored, then the tag,
    // upper-cased display, click handling and comeback expected. Only CodPart comes back, and
    // CodGest gets neither handler.
    const struct {
        const char *lookupField, *dataField, *display;
        int tag;
        const char *shown;
        bool handled, comesBack;
    } cases[] = {
        {"codagenda", "CodSediu", "DenSediu;Adresa", 5, "OBS;OBS", true, false},
        {"CodAgenda", "Sediu", "Localitate", 14, "IDSEDIU", true, false},
        {"CodPers", "Agent", "Nume;Prenume", 13, "NUME;PRENUME", true, false},
        {"CODPERS", "CodResp", "Nume", 3, "NUME", true, false},
        {"CodPart", "CodClient", "Den_Part", 2, "DEN_PART", true, true},
        {"CodGest", "CodGest", "Den_Gest", 3, "DEN_GEST", false, false},
    };
    TDesignTool factory(&form, true, &prior, &source, nullptr);
    // Each case makes a new lookup, so a handler set in one case cannot answer in another.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.lookupField + std::string(" / ") + c.dataField);
        auto *lookup = static_cast<TQuorDBLookup *>(factory.NewControl(dkDBLookup, &form));
        // Emptying first leaves one record, so Apply's First lands on this case's record.
        source.EmptyDataSet();
        AddRecord(source, {{dfCustom, 1}, {dfTip, dkDBLookup}, {dfName, lookup->objectName()},
                           {dfNull, AllFieldsMask}, {dfVisible, true}, {dfWidth, 120}, {dfHeight, 40},
                           {dfDataSource, QStringLiteral("clientids")}, {dfDataField, QString::fromLatin1(c.dataField)},
                           {dfLookupField, QString::fromLatin1(c.lookupField)},
                           {dfLookupDisplay, QString::fromLatin1(c.display)}});
        // Applying sets the tag from the lookup field, rewrites the display list, and wires the
        // handlers.
        Apply(lookup, dkDBLookup);
        EXPECT_EQ(ComponentTag(lookup), c.tag);
        // The button keeps its display list in upper case.
        EXPECT_EQ(lookup->LookupDisplay().toStdString(), c.shown);
        clicked.clear();
        returned.clear();
        // The comeback handler is optional, so it is called only when the applier set one.
        emit lookup->OnClick();
        if (lookup->OnComeback)
            lookup->OnComeback(lookup);
        EXPECT_EQ(clicked.size(), c.handled ? 1 : 0);
        EXPECT_EQ(returned.size(), c.comesBack ? 1 : 0);
    }
    // The bound fields that have a definition are marked as used.
    auto *table = static_cast<TFDMemTable *>(GetExtensionDefs(0));
    for (const char *field : {"SEDIU", "AGENT"}) {
        // FindKey moves to the CLIENTI row of each field, so the Used value read next belongs to
        // it.
        ASSERT_TRUE(table->FindKey({TValue(QStringLiteral("CLIENTI")), TValue(QString::fromLatin1(field))}));
        EXPECT_EQ(table->FieldByName(QStringLiteral("Used"))->AsInteger(), 1) << field;
    }
    // Clears the hooks and restores the provider so later tests see neither.
    DesignHooks().LookupClick = nullptr;
    DesignHooks().LookupComeback = nullptr;
    SetExtensionDefsProvider(oldDefs);
}

TEST_F(ApplierTest, WhatIsAppliedToAnAddedControlIsCapturedBackForEveryKind) {
    // One value per field that an added control can hold; each kind is applied with all of them
    // and must give back the ones it carries.
    const std::vector<std::pair<int, TValue>> stored = {
        {dfCaption, QStringLiteral("Nou")}, {dfCaptionVisible, true}, {dfCentered, true}, {dfKind, 3},
        {dfTipBulina, 1},  {dfColor, 0x123456}, {dfColorSec, 0x654321}, {dfParentColor, false},
        {dfVisible, true}, {dfAlign, 0},        {dfLeft, 21},         {dfTop, 22},
        {dfWidth, 123},    {dfHeight, 44},      {dfTranslateValue, true}, {dfItems, QStringLiteral("A@B")},
        {dfValues, QStringLiteral("x@y")},      {dfInvertDSState, true}};
    // Listed fields the kind's operation neither applies nor captures.
    const auto unhandled = [](int kind, int field) {
        // Fields that a kind carries but that the applier and capture leave alone, plus the
        // binding fields from dfDataSource to dfLookupDisplay, which need a real data source.
        return (field == dfParentColor && (kind == dkButton || kind == dkDBButton)) ||
               (field == dfCaption && kind == dkTabCtrl32) || (field == dfVisible && kind == dkDBGrid) ||
               (field >= dfDataSource && field <= dfLookupDisplay);
    };
    TDesignTool factory(&form, true, &prior, &source, nullptr);
    int compared = 0;
    // Walks every kind numbered from dkPaintedPanel to dkDBGrid; kinds the factory refuses give
    // null and are skipped.
    for (int kind = dkPaintedPanel; kind <= dkDBGrid; ++kind) {
        QWidget *control = factory.NewControl(kind, &form);
        if (!control)
            continue;
        SCOPED_TRACE(DesignClassNames().at(kind).toStdString());
        // A single record per kind, built by hand so dfTip and the name match the made control.
        source.EmptyDataSet();
        source.Append();
        source.Fields(dfCustom)->SetAsInteger(1);
        source.Fields(dfTip)->SetAsInteger(kind);
        source.Fields(dfName)->SetAsString(control->objectName());
        source.Fields(dfNull)->SetAsInteger(AllFieldsMask);
        for (const auto &[field, value] : stored)
            source.Fields(field)->SetValue(value);
        source.Post();
        Apply(control, kind);
        TFDMemTable captured;
        MakeTblDesign(captured);
        // Capturing into a fresh table shows what the control now holds, independent of prior.
        TDesignTool capture(&form, false, &captured, nullptr, nullptr);
        capture.Init(control, kind);
        captured.First();
        for (const auto &[field, value] : stored) {
            // Fields the kind does not carry, or handles in neither direction, are not compared.
            if (!KindHasField(kind, field) || unhandled(kind, field))
                continue;
            // Comparing the string forms treats booleans, numbers and lists alike.
            EXPECT_EQ(captured.Fields(field)->AsString().toStdString(), source.Fields(field)->AsString().toStdString())
                << DesignFields()[static_cast<std::size_t>(field)].Name;
            ++compared;
        }
    }
    // More than 150 comparisons show that most kinds contributed, not just a few.
    EXPECT_GT(compared, 150) << "every made kind took part";
}

TEST(DesignRecordTest, LookupNamesAndDisplayFixUps) {
    // A standard connection name gives its number, "Doc_" followed by digits gives those digits,
    // and any other name gives 0.
    EXPECT_EQ(TDesignTool::LookupConnectionNumber(QStringLiteral("dcpers")), 3);
    EXPECT_EQ(TDesignTool::LookupConnectionNumber(QStringLiteral("Doc_1042")), 1042);
    EXPECT_EQ(TDesignTool::LookupConnectionNumber(QStringLiteral("Nimic")), 0);
    // The display list for codagenda is replaced outright, while CodPart's list comes back
    // unchanged.
    EXPECT_EQ(TDesignTool::AdjustLookupDisplay(QStringLiteral("codagenda"), QStringLiteral("DenSediu;Adresa")),
              QStringLiteral("OBS;OBS"));
    EXPECT_EQ(TDesignTool::AdjustLookupDisplay(QStringLiteral("CodObiect"), QStringLiteral("Denumire")),
              QStringLiteral("DENOBIECT"));
    EXPECT_EQ(TDesignTool::AdjustLookupDisplay(QStringLiteral("CodPart"), QStringLiteral("Den_Part")),
              QStringLiteral("Den_Part"));
    // KindHasField answers per kind and field: a form has a width but no caption, a check box has
    // no align.
    EXPECT_TRUE(KindHasField(dkForm, dfWidth));
    EXPECT_FALSE(KindHasField(dkForm, dfCaption));
    EXPECT_TRUE(KindHasField(dkDBActiveRadioGroup, dfValues));
    EXPECT_FALSE(KindHasField(dkActiveCheckBox, dfAlign));
    // There is one class name per design kind.
    EXPECT_EQ(DesignClassNames().size(), DesignKindCount);
}

TEST(DesignRecordTest, OnlyAStandardConnectionNameIsWrittenBackIntoTheRecord) {
    TFDMemTable dest;
    MakeTblDesign(dest);
    // No form and no source: the tool only writes into dest's current record.
    TDesignTool tool(nullptr, true, &dest, nullptr, nullptr);
    QList<int> asked;
    // The hook records each connection number asked and answers null, so the call under test
    // always returns null.
    DesignDataHooks().DataConnection = [&](int number) -> TQuorDBDataConnection * {
        asked << number;
        return nullptr;
    };
    // Clears the hooks at scope end, even when a check fails early.
    struct TUnhook {
        ~TUnhook() { DesignDataHooks() = {}; }
    } unhook;
    // Standard names are rewritten in their usual case, anything else is kept as written;
    // connection is the number asked of the hook.
    const struct {
        const char *name, *kept;
        int connection;  // asked of the hook, 0 for none
    } cases[] = {
        {"dcpers", "DcPers", 3},          {"DCAGENDA", "DcAgenda", 5},  {"dcsubunit", "DcSubunit", 15},
        {"Doc_1042", "Doc_1042", 1042},   {"7", "7", 7},                {"Doc_7", "Doc_7", 7},
        {"15", "15", 15},                 {"Nimic", "Nimic", 0},        {"Doc_", "Doc_", 0},
    };
    for (const auto &c : cases) {
        asked.clear();
        // Appending gives the call a current record to rewrite; the Cancel below drops it, so dest
        // holds no record between cases.
        dest.Append();
        dest.Fields(dfLookupSource)->SetAsString(QString::fromLatin1(c.name));
        // The field and the name are passed separately, and the name decides both the number asked
        // and what is written back.
        EXPECT_EQ(tool.LookukupDatasource(dfLookupSource, QString::fromLatin1(c.name)), nullptr);
        EXPECT_EQ(dest.Fields(dfLookupSource)->AsString(), QString::fromLatin1(c.kept)) << c.name;
        // As a vector: Qt compares two empty lists with a null pointer, which the sanitizer refuses.
        EXPECT_EQ(std::vector<int>(asked.cbegin(), asked.cend()), c.connection ? std::vector<int>{c.connection} : std::vector<int>{})
            << c.name;
        dest.Cancel();
    }
}

// --- The factory ------------------------------------------------------------------------------

TEST(DesignFactoryTest, EveryDesignedKindIsMadeNamedTaggedAndMarkedAsAdded) {
    TFrmClient form;
    // No tables are needed to make controls.
    TDesignTool tool(&form, true, nullptr, nullptr, nullptr);
    QList<QWidget *> announced;
    // Called once for each control the factory makes; the count after the loop must equal the
    // number of cases.
    tool.DesignFrmAddNewControl = [&](QWidget *control) { announced << control; };
    // Per kind: the class it must inherit and the name it must get. Glass, touch and lookup
    // buttons draw on one TButt counter, while the DB touch button is named DBButt.
    const struct {
        int kind;
        const char *className;
        const char *name;
    } cases[] = {
        {dkPaintedPanel, "TQuorPaintedPanel", "QRX_Panel1"},
        {dkActiveLabel, "TQuorActiveLabel", "QRX_Label1"},
        {dkActiveEdit, "TQuorActiveEdit", "QRX_Edit1"},
        {dkDBActiveEdit, "TQuorDBActiveEdit", "QRX_DBEdit1"},
        {dkGlassButton, "TQuorGlassButton", "QRX_TButt1"},
        {dkTouchButton, "TQuorTouchButton", "QRX_TButt2"},
        {dkNiceButton, "TQuorNiceButton", "QRX_NButt1"},
        {dkButton, "TQuorButton", "QRX_MButt1"},
        {dkDBGlassButton, "TQuorDBGlassButton", "QRX_TButt3"},
        {dkDBTouchButton, "TQuorDBTouchButton", "QRX_DBButt1"},
        {dkDBButton, "TQuorDBButton", "QRX_MButt2"},
        {dkRadioGroup, "TQuorRadioGroup", "QRX_RadioGroup1"},
        {dkDBActiveRadioGroup, "TQuorDBActiveRadioGroup", "QRX_DBRadioGroup1"},
        {dkActiveCheckBox, "TQuorActiveCheckBox", "QRX_CheckBox1"},
        {dkDBActiveCheckBox, "TQuorDBActiveCheckBox", "QRX_DBCheckBox1"},
        {dkActiveCombo, "TQuorActiveCombo", "QRX_Combo1"},
        {dkDBActiveCombo, "TQuorDBActiveCombo", "QRX_DBCombo1"},
        {dkActiveMemo, "TQuorActiveMemo", "QRX_Memo1"},
        {dkDBActiveMemo, "TQuorDBActiveMemo", "QRX_DBMemo1"},
        {dkTabCtrl32, "TQuorTabCtrl32", "QRX_Tab1"},
        {dkDBGrid, "TQuorDBGrid", "QRX_DBGrid1"},
        {dkDBLookup, "TQuorDBLookup", "QRX_TButt4"},
    };
    for (const auto &c : cases) {
        // Asked with BSalveaza as parent, the factory puts each new control in the button's own
        // parent, PDate.
        QWidget *control = tool.NewControl(c.kind, form.BSalveaza);
        ASSERT_NE(control, nullptr) << c.className;
        EXPECT_TRUE(control->inherits(c.className)) << c.className;
        EXPECT_EQ(control->objectName(), QString::fromLatin1(c.name)) << c.className;
        EXPECT_EQ(control->parentWidget(), form.PDate) << "a control added by a button goes beside it";
        EXPECT_EQ(ComponentTag(control), c.kind);
        // Each made control is tagged with its kind and marked as added by DesignCustom.
        EXPECT_EQ(TQuorForm::DesignCustom(control), 1);
        // Every new control starts at 10, 10 in its parent.
        EXPECT_EQ(control->pos(), QPoint(10, 10));
    }
    EXPECT_EQ(announced.size(), std::size(cases));
    // These three kinds are never made and give null.
    for (int kind : {int(dkDBNiceButton), int(dkDBDefNavigatorToolbar), int(dkNetscapeToolbar)})
        EXPECT_EQ(tool.NewControl(kind, &form), nullptr) << kind;

    auto *check = form.findChild<TQuorDBActiveCheckBox *>(QStringLiteral("QRX_DBCheckBox1"));
    // A new data-aware check box stores "1" when checked and "0" when not.
    EXPECT_EQ(check->ValueChecked(), QStringLiteral("1"));
    EXPECT_EQ(check->ValueUnchecked(), QStringLiteral("0"));
    // The designer's label is a memo named from its own prefix, after the labels there are.
    new QWidget(&form);
    form.findChildren<QWidget *>().last()->setObjectName(QStringLiteral("qrx_label7"));
    // With QRX_Label1 and qrx_label7 present the new name is QRX_Label8, so the number follows the
    // existing names, read without regard to case, not a count of labels.
    QWidget *label = tool.NewLabel(&form);
    EXPECT_TRUE(label->inherits("TQuorActiveMemo"));
    EXPECT_EQ(label->objectName(), QStringLiteral("QRX_Label8"));
}

// A made control's look, read by the name the factory's defaults go by.
QVariant LookOf(QWidget *w, const QString &name) {
    if (name == QLatin1String("AlignWithMargins"))
        return AlignWithMarginsOf(w);
    if (name == QLatin1String("ParentFont"))
        return ParentFontOf(w);
    if (name == QLatin1String("Ctl3D"))
        return Ctl3DOf(w);
    if (name == QLatin1String("BevelInner"))
        return int(ControlBevelInner(w));
    if (name == QLatin1String("BevelOuter"))
        return int(ControlBevelOuter(w));
    if (name == QLatin1String("BevelKind"))
        return int(ControlBevelKind(w));
    // Only panels answer here; for other kinds the lookup goes on and ends at the dynamic
    // property.
    if (name == QLatin1String("ParentColor"))
        if (auto *panel = qobject_cast<TPanel *>(w))
            return panel->ParentColor();
    if (name == QLatin1String("BorderWidth"))
        return static_cast<TPanel *>(w)->BorderWidth();
    // A memo keeps its own border style; anything else asked for one is read as a mask edit.
    if (name == QLatin1String("BorderStyle")) {
        if (auto *memo = qobject_cast<TQuorActiveMemo *>(w))
            return int(memo->BorderStyle());
        return int(static_cast<TMaskEdit *>(w)->BorderStyle());
    }
    // Text is checked in order: memo text, line edit text, check box caption, and otherwise the
    // lookup's text.
    if (name == QLatin1String("Text")) {
        if (auto *memo = qobject_cast<TQuorActiveMemo *>(w))
            return memo->Text();
        if (auto *edit = qobject_cast<QLineEdit *>(w))
            return edit->text();
        if (auto *check = qobject_cast<TQuorCustomCheckBox *>(w))
            return check->Caption();
        return static_cast<TQuorDBLookup *>(w)->Text();
    }
    // Touch buttons have their own layout accessor; the other kinds asked for it are read as
    // TQuorButton.
    if (name == QLatin1String("ButtonLayout")) {
        if (auto *touch = qobject_cast<TQuorTouchButton *>(w))
            return int(touch->ButtonLayout());
        return int(static_cast<TQuorButton *>(w)->ButtonLayout());
    }
    if (name == QLatin1String("FaceStatus"))
        return static_cast<TQuorNiceButton *>(w)->FaceStatus;
    if (name == QLatin1String("Kind"))
        return int(static_cast<TQuorNiceButton *>(w)->Kind());
    if (name == QLatin1String("TipBulina"))
        return static_cast<TQuorTouchButton *>(w)->TipBulina();
    if (name == QLatin1String("Columns"))
        return static_cast<TQuorCustomRadioGroup *>(w)->Columns();
    if (name == QLatin1String("GridWorkingMods"))
        return int(static_cast<TQuorDBGrid *>(w)->GridWorkingMods);
    if (name == QLatin1String("GridReadOnly"))
        return static_cast<TQuorDBGrid *>(w)->ReadOnly();
    if (name == QLatin1String("UseFilter"))
        return static_cast<TQuorDBGrid *>(w)->UseFilter;
    if (name == QLatin1String("MiddleColor"))
        return int(static_cast<TQuorTabCtrl32 *>(w)->MiddleColor());
    if (name == QLatin1String("TranslateValue"))
        return static_cast<TQuorDBActiveCombo *>(w)->TranslateValue();
    if (name == QLatin1String("DefaultMonthYear"))
        return static_cast<TQuorDBActiveEdit *>(w)->DefaultMonthYear();
    if (name == QLatin1String("TextToRightWidth"))
        return static_cast<TQuorDBLookup *>(w)->TextToRightWidth();
    // Names no branch matched are read as Qt dynamic properties.
    return w->property(name.toLatin1().constData());
}

TEST(DesignFactoryTest, NewControlsTakeTheirKindsLookDefaults) {
    TFrmClient form;
    TDesignTool tool(&form, true, nullptr, nullptr, nullptr);
    // Enum defaults are turned into int so the QVariant comparison below matches what LookOf
    // returns.
    const int none = bvNone, single = int(TBorderStyle::bsSingle), glyphLeft = blGlyphLeft;
    const struct {
        int kind;
        const char *property;
        QVariant expected;
    } cases[] = {
        {dkPaintedPanel, "Ctl3D", false},           {dkPaintedPanel, "BevelInner", none},
        {dkPaintedPanel, "BevelOuter", none},       {dkPaintedPanel, "BevelKind", int(bkNone)},
        {dkPaintedPanel, "BorderWidth", 1},         {dkPaintedPanel, "ParentColor", false},
        {dkPaintedPanel, "AlignWithMargins", false},
        {dkActiveLabel, "ParentFont", true},        {dkActiveLabel, "ParentColor", true},
        {dkActiveLabel, "AlignWithMargins", false},
        {dkDBLookup, "AlignWithMargins", true},     {dkDBLookup, "Text", "?"},
        {dkDBLookup, "TextToRightWidth", 50},
        {dkActiveEdit, "Text", "QRX_Edit1"},        {dkActiveEdit, "BevelInner", none},
        {dkActiveEdit, "BevelOuter", none},         {dkActiveEdit, "BorderStyle", single},
        {dkActiveEdit, "ParentColor", true},        {dkActiveEdit, "ParentFont", true},
        {dkDBActiveEdit, "BevelInner", none},       {dkDBActiveEdit, "BorderStyle", single},
        {dkDBActiveEdit, "ParentFont", true},       {dkDBActiveEdit, "DefaultMonthYear", true},
        {dkActiveMemo, "Text", "QRX_Memo1"},        {dkActiveMemo, "BevelKind", int(bkFlat)},
        {dkActiveMemo, "BevelInner", none},         {dkActiveMemo, "BorderStyle", single},
        {dkDBActiveMemo, "Text", "QRX_DBMemo1"},    {dkDBActiveMemo, "BevelKind", int(bkFlat)},
        {dkDBActiveMemo, "BevelOuter", none},       {dkDBActiveMemo, "BorderStyle", single},
        {dkDBActiveMemo, "ParentFont", true},
        {dkTouchButton, "ButtonLayout", glyphLeft}, {dkTouchButton, "FaceStatus", 0},
        {dkTouchButton, "Kind", int(mkSagDown)},    {dkTouchButton, "TipBulina", 1},
        {dkTouchButton, "ParentFont", true},
        {dkDBGlassButton, "ButtonLayout", glyphLeft}, {dkDBGlassButton, "InvertDSState", false},
        {dkDBTouchButton, "FaceStatus", 0},         {dkDBTouchButton, "InvertDSState", false},
        {dkNiceButton, "Kind", int(mkCustom)},      {dkNiceButton, "ParentFont", true},
        {dkButton, "ButtonLayout", glyphLeft},      {dkButton, "ParentFont", true},
        {dkDBButton, "ButtonLayout", glyphLeft},    {dkDBButton, "InvertDSState", false},
        {dkDBActiveRadioGroup, "Columns", 1},       {dkDBActiveRadioGroup, "ParentFont", true},
        {dkActiveCheckBox, "Text", ""},             {dkDBActiveCheckBox, "Text", ""},
        {dkDBActiveCheckBox, "ParentFont", true},   {dkDBActiveCheckBox, "AlignWithMargins", false},
        {dkActiveCombo, "BevelInner", none},        {dkActiveCombo, "ParentFont", true},
        {dkDBActiveCombo, "BevelOuter", none},      {dkDBActiveCombo, "TranslateValue", true},
        {dkDBGrid, "GridWorkingMods", 0},           {dkDBGrid, "GridReadOnly", true},
        {dkDBGrid, "UseFilter", false},             {dkDBGrid, "ParentFont", true},
        {dkDBGrid, "AlignWithMargins", false},
        {dkTabCtrl32, "MiddleColor", int(clSilver)}, {dkTabCtrl32, "CustomAdded", true},
        {dkTabCtrl32, "AlignWithMargins", false},
    };
    // One control per kind, made the first time a case asks for that kind, so every case checks
    // the same control.
    QHash<int, QWidget *> made;
    for (const auto &c : cases) {
        if (!made.contains(c.kind))
            made[c.kind] = tool.NewControl(c.kind, &form);
        QWidget *control = made[c.kind];
        ASSERT_NE(control, nullptr) << c.kind;
        // Compared as strings so a bool, an int and a string default are all checked the same way.
        EXPECT_EQ(LookOf(control, QString::fromLatin1(c.property)).toString(), c.expected.toString())
            << "kind " << c.kind << ": " << c.property;
    }
    // With ParentFont on, a made control shows its form's font.
    QFont formFont = form.font();
    // Growing the form's font by 3 points must show up in a made control with ParentFont on.
    formFont.setPointSize(formFont.pointSize() + 3);
    form.setFont(formFont);
    EXPECT_EQ(made[dkDBActiveMemo]->font().pointSize(), formFont.pointSize());
    // The designer's label is a flat, borderless memo in its parent's colour.
    QWidget *label = tool.NewLabel(form.PDate);
    EXPECT_FALSE(Ctl3DOf(label));
    EXPECT_EQ(ControlBevelInner(label), bvNone);
    EXPECT_EQ(static_cast<TQuorActiveMemo *>(label)->BorderStyle(), TBorderStyle::bsNone);
    EXPECT_EQ(ControlColor(label), form.PDate->Color());
    EXPECT_TRUE(ParentFontOf(label));
}

TEST(DesignFactoryTest, ParentsTabSheetsAndGridColumns) {
    TFrmClient form;
    TDesignTool tool(&form, true, nullptr, nullptr, nullptr);
    auto *tabs = static_cast<TQuorTabCtrl32 *>(tool.NewControl(dkTabCtrl32, &form));
    // Each new sheet gets the next number in its name and becomes the active page.
    TQuorTabSheet *first = tool.NewTQuorTabSheet(tabs);
    TQuorTabSheet *second = tool.NewTQuorTabSheet(tabs);
    TQuorTabSheet *third = tool.NewTQuorTabSheet(tabs);
    // Hiding the second sheet's tab before the fourth is made moves it behind all visible pages.
    second->SetTabVisible(false);
    TQuorTabSheet *fourth = tool.NewTQuorTabSheet(tabs);
    EXPECT_EQ(fourth->objectName(), QStringLiteral("QRX_TabSheet4"));
    // Visible pages come first in order made: first 0, third 1, fourth 2, and the hidden second 3.
    EXPECT_EQ(fourth->PageIndex(), 2);
    EXPECT_EQ(second->PageIndex(), 3) << "the page with a hidden tab goes last";
    EXPECT_EQ(tabs->ActivePage(), fourth);
    EXPECT_EQ(first->PageIndex(), 0);
    EXPECT_EQ(third->PageIndex(), 1);
    // For a tab control the parent for new controls is its active page.
    EXPECT_EQ(tool.GetParentCtrl(tabs), fourth);

    auto *toolbar = new TQuorNetscapeToolbar(form.PDate);
    // A toolbar hands new controls to its own parent, here PDate.
    EXPECT_EQ(tool.GetParentCtrl(toolbar), form.PDate);

    TFDMemTable data;
    // Six fields of several types; Cod and Stare get no column of their own, as the six-column
    // table below shows.
    data.FieldDefs().Add(QStringLiteral("Cod"), ftInteger);
    data.FieldDefs().Add(QStringLiteral("Stare"), ftInteger);
    data.FieldDefs().Add(QStringLiteral("Denumire"), ftString, 40);
    data.FieldDefs().Add(QStringLiteral("Valoare"), ftFloat);
    data.FieldDefs().Add(QStringLiteral("Cantitate"), ftInteger);
    data.FieldDefs().Add(QStringLiteral("Data"), ftDate);
    data.CreateDataSet();
    TQuorDBDataSource source;
    source.SetDataSet(&data);
    // The designer announces the grid and its columns through the data layer's design hooks,
    // and asks them for lookup connections; without a hook installed nothing answers.
    EXPECT_EQ(DesignHooks().LookupConnection(3), nullptr);
    QList<QString> announced;
    QList<QWidget *> grids;
    TQuorDBDataConnection lookupThree;
    DesignDataHooks().Grid = [&](QWidget *newGrid) { grids << newGrid; };
    // Announced once for each column made from a field of the data source; the numbering and
    // selector columns are not announced.
    DesignDataHooks().DataSource = [&](TDataSource *from, TColumn *column) {
        EXPECT_EQ(from, &source);
        announced << column->FieldName();
    };
    // Only connection 3 is answered, with a local connection.
    DesignDataHooks().DataConnection = [&](int index) { return index == 3 ? &lookupThree : nullptr; };
    struct TUnhook {
        ~TUnhook() { DesignDataHooks() = {}; }
    } unhook;
    // LookupConnection forwards to the DataConnection hook.
    EXPECT_EQ(DesignHooks().LookupConnection(3), static_cast<QObject *>(&lookupThree));
    auto *grid = static_cast<TQuorDBGrid *>(tool.NewControl(dkDBGrid, &form));
    grid->SetDataSource(&source);
    // Columns are made from the fields of the grid's data source; the Grid hook is called once for
    // the grid.
    tool.CreateGridColums(grid);
    EXPECT_EQ(grids, QList<QWidget *>{grid});
    ASSERT_EQ(grid->Columns()->Count(), 6);
    EXPECT_EQ(grid->Options(), dgTitles | dgIndicator | dgColLines | dgRowLines | dgTabs | dgRowSelect |
                                   dgAlwaysShowSelection | dgConfirmDelete);
    // A grid that gets columns can be edited, while a freshly made grid is read-only by default.
    EXPECT_FALSE(grid->ReadOnly());
    // Per column: field, alignment and the filter's data type (0 text, 1 number, 2 date).
    const struct {
        const char *field;
        TAlignment alignment;
        int dataType;
    } columns[] = {{"Autonumbering", TAlignment::taCenter, 0}, {"Denumire", TAlignment::taLeftJustify, 0},
                   {"Valoare", TAlignment::taRightJustify, 1}, {"Cantitate", TAlignment::taRightJustify, 1},
                   {"Data", TAlignment::taCenter, 2},          {"Selectie", TAlignment::taCenter, 0}};
    // Text and the numbering column use type 0, numbers are right-aligned with type 1, the date is
    // centred with type 2.
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(grid->QuorColumn(i)->FieldName(), QString::fromLatin1(columns[i].field));
        EXPECT_EQ(grid->QuorColumn(i)->Alignment(), columns[i].alignment) << columns[i].field;
        EXPECT_EQ(grid->QuorColumn(i)->DataType(), columns[i].dataType) << columns[i].field;
    }
    EXPECT_EQ(announced, QList<QString>({"Denumire", "Valoare", "Cantitate", "Data"}));
    EXPECT_TRUE(grid->QuorColumn(0)->IsAutonumbering());
    // Columns also set the fields' display formats, valid characters and edit masks by field type.
    EXPECT_EQ(data.FieldByName(QStringLiteral("Valoare"))->DisplayFormat(), QStringLiteral("#,##0.###"));
    EXPECT_FALSE(data.FieldByName(QStringLiteral("Valoare"))->ValidChars().contains(u'e')) << "digits and signs only";
    EXPECT_EQ(data.FieldByName(QStringLiteral("Cantitate"))->DisplayFormat(), QStringLiteral("###0"));
    EXPECT_EQ(data.FieldByName(QStringLiteral("Data"))->EditMask(), QStringLiteral("99.99.9999"));
    // The selector parts the principal columns; its title button shows the next group, and
    // its hint names that group: none yet, as every column is principal.
    EXPECT_TRUE(grid->QuorColumn(5)->IsSelector());
    // The selector is the last column, so column 5 separates the principal columns from any
    // others.
    EXPECT_EQ(grid->SeparatorColumn(), 5);
    EXPECT_EQ(grid->SeparatorMode, smsPrincipale);
    const auto &button = static_cast<TQuorDBColumnTitle *>(grid->QuorColumn(5)->Title())->ButtonProps();
    EXPECT_TRUE(button.Active());
    // The selector's title button is active, 14 wide and shows a hint.
    EXPECT_EQ(button.Width(), 14);
    EXPECT_TRUE(button.ShowHint());
    EXPECT_EQ(button.Hint(), QString());
    // Its layout is kept under the form's save name.
    EXPECT_EQ(GridLayout(grid)->SaveName, QStringLiteral("FrmClient_1_QRX_DBGrid1_"));
    // The grid follows the state of the form's main data source.
    EXPECT_EQ(grid->StateDataSource(), form.MainSource());

    // Without a data set the grid keeps the numbering column alone.
    auto *bare = static_cast<TQuorDBGrid *>(tool.NewControl(dkDBGrid, &form));
    tool.CreateGridColums(bare);
    ASSERT_EQ(bare->Columns()->Count(), 1);
    EXPECT_EQ(bare->QuorColumn(0)->FieldName(), QStringLiteral("Autonumbering"));
}

// --- Picture ----------------------------------------------------------------------------------

TEST_F(DesignLayerTest, GalleryFormWithAnAppliedDesign) {
    // Each form is shown once with the hook off and once with it on, so the two pictures differ
    // only by the design.
    WriteDesign();
    // No answers scripted: showing the designed form must raise no message.
    TScriptedMessageDlg dialogs;
    TFrmClient plain;
    // With no current connection nothing is loaded, so this picture shows the form as built.
    SetConnectionCurrentHook([] { return false; });
    plain.show();
    const QImage before = plain.grab().toImage();
    plain.close();
    SetConnectionCurrentHook([] { return true; });
    TFrmClient designed;
    designed.show();
    const QImage after = designed.grab().toImage();
    // The two pictures must differ, or the design never reached the screen.
    EXPECT_NE(after, before) << "the design shows";
    // Both pictures are saved side by side for a person to compare.
    Save(Row({before, after}), "designer_applied_design.png");
    designed.close();
}

}  // namespace
