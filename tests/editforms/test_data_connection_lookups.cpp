// Lookups over a real data view: the partner list of a data module on the run's server,
// attached to a lookup button and to a grid column through the data connection. The
// description of a code comes from the view's row, a choice in the view's search form (its
// hook, scripted as the user) is written into the field as a 64-bit code, the record behind a
// code opens through the module, and the connection gives the view and the module back.
#include "data/data_connection.h"
#include "data/data_modules.h"
#include "data/data_views.h"
#include "editforms/lookup_button.h"
#include "grids/db_grid.h"
#include "record_fixture.h"

#include "platform/data/memtable.h"

#include <QMouseEvent>

namespace {

// The partners' module: their list, and the records it is asked to open.
class TModPartners : public TQuorDBModule {
public:
    TModPartners(QObject *owner, TQuorSQLConnection *connection) : TQuorDBModule(owner, connection) {
        setObjectName(QStringLiteral("ModPart"));
        info = new TQuorDBDataViewInfo(this);
        info->setObjectName(QStringLiteral("Parteneri"));
        info->SetCaption(QStringLiteral("Parteneri"));
        info->ViewMode = TQuorDBViewMode::vmQuery;
        info->PermissionName = QStringLiteral("PARTENERI");
        info->SQL().SetText(QStringLiteral("SELECT codpart, den_part, cui FROM <owner>.parteneri ORDER BY codpart"));
    }
    void ShowRecord(qint64 Cod, const QString &FldName) override { opened << FldName + u'=' + QString::number(Cod); }

    TQuorDBDataViewInfo *info;
    QStringList opened;
};

// The view's search form, answered as the user: it moves the list to a code and says OK.
class TPartnerSearch : public QWidget, public IQuorDBSearchForm {
public:
    QWidget *Form() const override { return const_cast<TPartnerSearch *>(this); }
    void SetView(TQuorDBDataViewProps *value) override { props = value; }
    void SetCaption(const QString &caption) override { setWindowTitle(caption); }
    int HelpContext() const override { return 1; }
    void SetHelpContext(int) override {}
    QChar SearchStart() const override { return start; }
    void SetSearchStart(QChar key) override { start = key; }
    qint64 SearchInitCode() const override { return initCode; }
    void SetSearchInitCode(qint64 code) override { initCode = code; }
    TModalResult ShowForm(QWidget *, int, int) override {
        ++shows;
        modeDuringShow = props->EditMode();
        if (*choose == 0)
            return mrCancel;
        props->View()->Locate(QStringLiteral("codpart"), TValue(static_cast<long long>(*choose)));
        return mrOk;
    }

    TQuorDBDataViewProps *props = nullptr;
    QChar start;
    qint64 initCode = -1;
    const qint64 *choose = nullptr;
    int shows = 0;
    TQuorDBEditMode modeDuringShow = 0;
};

class PgDataConnectionLookupTest : public PgRecordFormTest {
protected:
    void SetUp() override {
        PgRecordFormTest::SetUp();
        if (HasFatalFailure())
            return;
        SetSearchFormFactory([this](TQuorDBSearchFormKind, TQuorDBDataViewProps &) {
            search = new TPartnerSearch;
            search->choose = &choice;
            return search;
        });
        partners = new TQuorDBDataConnection(form.get());
        partners->OnConnect = [this](TQuorDBDataConnection *sender) {
            TQuorDBModule::AllocModule<TModPartners>(module, connection.get());
            sender->SetDataSet(static_cast<TModPartners *>(module)->info->GetView(1));
        };
        partners->Loaded();
        ASSERT_NE(partners->Props(), nullptr);
        ASSERT_TRUE(partners->DataSet()->Active());
    }
    void TearDown() override {
        delete grid;
        delete button;
        delete partners;
        EXPECT_EQ(module, nullptr) << "the connection gave its module back";
        delete module;
        SetSearchFormFactory({});
        PgRecordFormTest::TearDown();
    }
    TModPartners *Module() const { return static_cast<TModPartners *>(module); }

    TQuorDBModule *module = nullptr;
    TQuorDBDataConnection *partners = nullptr;
    TPartnerSearch *search = nullptr;
    // The code the user picks in the search form; 0 cancels.
    qint64 choice = 0;
    TQuorDBLookup *button = nullptr;
    TQuorDBGrid *grid = nullptr;
};

TEST_F(PgDataConnectionLookupTest, PgTheButtonDescribesChoosesAndOpensThroughTheView) {
    EXPECT_EQ(partners->Module(), module);
    EXPECT_EQ(module->UseCount(), 1);
    source->SetDataSet(master.get());
    master->Open();
    button = new TQuorDBLookup(form.get());
    button->setGeometry(20, 60, 260, 41);
    button->SetSeparator(QStringLiteral("-"));
    button->SetDataSource(source.get());
    button->SetDataField(QStringLiteral("codpart"));
    button->SetLookupSource(partners);
    button->SetLookupField(QStringLiteral("codpart"));
    button->SetLookupDisplay(QStringLiteral("den_part;cui"));
    button->Loaded();
    ShowForm();
    EXPECT_EQ(button->Text().toStdString(), "Alfa SRL-RO1");

    // Enter opens the view's search form, with the button's operations; the 64-bit choice is saved.
    master->NetEdit();
    Module()->info->EditMode = eoView | eoEdit;
    button->SetEditMode(eoView);
    button->setFocus();
    choice = 5000000001LL;
    QTest::keyClick(button, Qt::Key_Return);
    QApplication::processEvents();
    ASSERT_NE(search, nullptr);
    EXPECT_EQ(search->shows, 1);
    EXPECT_EQ(search->start, QChar(13));
    EXPECT_EQ(search->initCode, 1);
    EXPECT_EQ(search->modeDuringShow, static_cast<TQuorDBEditMode>(eoView));
    EXPECT_EQ(Module()->info->EditMode, static_cast<TQuorDBEditMode>(eoView | eoEdit));
    EXPECT_EQ(button->KeyValue(), 5000000001LL);
    EXPECT_EQ(button->Text().toStdString(), "Delta Mare-RO5");
    master->NetPost();
    EXPECT_EQ(One(QStringLiteral("SELECT codpart FROM s1.doc WHERE coddoc = 1")).toStdString(), "5000000001");

    // A code the view lacks; then a right click on the code opens its record through the module.
    button->SetKeyValue(99);
    EXPECT_EQ(button->Text().toStdString(), "Cod inexistent: 99");
    button->SetKeyValue(5000000001LL);
    ProgramSwitches().ColorPickLock = true;
    QTest::mouseClick(button, Qt::RightButton, {}, QPoint(button->width() / 2, button->height() / 2));
    ProgramSwitches().ColorPickLock = false;
    EXPECT_EQ(Module()->opened, QStringList{QStringLiteral("CODPART=5000000001")});
}

TEST_F(PgDataConnectionLookupTest, PgTheGridColumnKeeps64BitCodesOfTheView) {
    TFDMemTable rows;
    rows.FieldDefs().Add(QStringLiteral("CODPART"), TFieldType::ftLargeint);
    rows.CreateDataSet();
    for (qint64 value : {5000000001LL, 2LL, 705032705LL}) {  // the last is 5000000001 cut to 32 bits
        rows.Append();
        rows.FieldByName(QStringLiteral("CODPART"))->SetAsLargeInt(value);
        rows.Post();
    }
    rows.First();
    TQuorDBDataSource rowsSource;
    rowsSource.SetDataSet(&rows);
    grid = new TQuorDBGrid(form.get());
    grid->setGeometry(10, 40, 320, 160);
    TQuorDBColumn *column = grid->QuorColumns()->Add();
    column->SetFieldName(QStringLiteral("CODPART"));
    column->SetWidth(220);
    grid->SetDataSource(&rowsSource);
    grid->InitForLoaded();
    column->SetQuorButtonStyle(TQuorDBColumnButtonStyle::cbsLookupOnly);
    column->LookupStyle = TQuorDBLookupColumnStyle::lcsView;
    column->SetLookupField(QStringLiteral("codpart"));
    column->SetLookupDisplay(QStringLiteral("den_part; cui"));
    column->Separator = QStringLiteral(" / ");
    column->SetLookupSource(partners);
    ShowForm();

    TField *field = rows.FieldByName(QStringLiteral("CODPART"));
    ASSERT_TRUE(column->IsLookupBtn());
    EXPECT_EQ(column->CellLookupText(field).toStdString(), "Delta Mare / RO5");
    rows.Next();
    EXPECT_EQ(column->CellLookupText(field).toStdString(), "Beta O'Neil / RO2");
    rows.Next();
    EXPECT_EQ(column->CellLookupText(field).toStdString(), "Cod inexistent: 705032705");
    ASSERT_EQ(column->LookupCache().size(), 2u);
    EXPECT_EQ(column->LookupCache()[0].KeyValue, 5000000001LL);
    column->SetKeyValue(5000000001LL);
    EXPECT_EQ(column->KeyValue(), 5000000001LL);
    EXPECT_EQ(column->LookupText.toStdString(), "Delta Mare / RO5");

    // Choosing the 64-bit code in the view's search form writes it whole into the row.
    rows.Next();
    rows.Prior();
    ASSERT_EQ(rows.RecNo(), 2);
    choice = 5000000001LL;
    column->Edit();
    ASSERT_NE(search, nullptr);
    EXPECT_EQ(search->shows, 1);
    EXPECT_EQ(search->initCode, 2);
    EXPECT_EQ(field->AsLargeInt(), 5000000001LL);
    EXPECT_EQ(column->LookupText.toStdString(), "Delta Mare / RO5");
    rows.Post();
    rowsSource.SetDataSet(nullptr);
    delete grid;
    grid = nullptr;
}

}  // namespace
