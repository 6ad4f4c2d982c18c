// The master table's checks around a save, against the run's server: mandatory extension
// fields (with an in-memory definitions provider), the TestNetPost dump of a document and
// its comparison with the saved one, and the closed-protocol check of the table.
#include "data/extension_defs.h"
#include "document_tables.h"
#include "platform/data/memtable.h"
#include "platform/os/paths.h"
#include "record_road_fixture.h"

#include <QDir>
#include <QTemporaryDir>

namespace {

std::string S(const QString &s) { return s.toStdString(); }

class PgMasterChecksTest : public RecordRoadTest {
protected:
    void SetUp() override {
        RecordRoadTest::SetUp();
        connection_ = Connect();
    }
    void TearDown() override {
        SetExtensionDefsProvider(nullptr);
        ClearProgramDirOverride();
        RecordRoadTest::TearDown();
    }
    std::unique_ptr<TQuorSQLConnection> connection_;
};

TEST_F(PgMasterChecksTest, PgClosedProtocolRefusesDataSetOperations) {
    TDocument doc(*connection_);
    QString duringOpen;
    doc.master.OnCreateIndex = [&](TDataSet *table) {
        try {
            table->Edit();
        } catch (const EDatabaseError &e) {
            duringOpen = e.Message();
        }
    };
    doc.master.Open();
    EXPECT_EQ(S(duringOpen), "NetDatasetClosed");
    EXPECT_EQ(doc.master.NetState(), TQuorDBNetState::dsNetBrowse);
    doc.master.NetEdit();  // open for business once the protocol is
    doc.master.NetCancel();
    doc.master.Close();
    try {
        doc.master.Edit();
        FAIL() << "a closed table went into edit";
    } catch (const EDatabaseError &e) {
        EXPECT_EQ(S(e.Message()), "Cannot perform this operation on a closed dataset");
    }
}

TEST_F(PgMasterChecksTest, PgMandatoryExtensionFieldsHoldTheSaveBack) {
    connection_->ExecuteDirect(QStringLiteral("CREATE TEMP TABLE tmp_docext (codext bigint, coddoc bigint, "
                                              "ext_cui varchar(20), ext_data date, ext_suma numeric(15, 2))"),
                               true);
    connection_->ExecuteDirect(QStringLiteral("INSERT INTO tmp_docext VALUES (1, 1, '', NULL, 0)"), true);
    TDocument doc(*connection_);
    TQuorDBDetailTable extension;  // a table of its own, not one of the document's lines
    extension.SetConnection(connection_.get());
    extension.SetTableName(QStringLiteral("TMP_DOCEXT"));
    extension.Open();
    doc.master.TblExtensie = &extension;
    doc.master.Open();
    ASSERT_EQ(doc.master.RecordCount(), 1);
    ASSERT_EQ(extension.RecordCount(), 1);

    TMemExtensionDefs defs;
    defs.Add(QStringLiteral("DOCEXT"), QStringLiteral("CODDOC"), QStringLiteral("Document"), QStringLiteral("N"), true, true);
    defs.Add(QStringLiteral("DOCEXT"), QStringLiteral("ext_cui"), QStringLiteral("CUI"), QStringLiteral("A"), true, true);
    defs.Add(QStringLiteral("DOCEXT"), QStringLiteral("ext_data"), QStringLiteral("Data livrare"), QStringLiteral("D"), true, true);
    defs.Add(QStringLiteral("DOCEXT"), QStringLiteral("ext_suma"), QStringLiteral("Suma"), QStringLiteral("N"), true, false);
    SetExtensionDefsProvider(&defs);

    // Empty text and empty date are missing; the unused field and the first two are not checked.
    doc.master.NetEdit();
    doc.master.FieldByName(QStringLiteral("nrdoc"))->SetAsString(QStringLiteral("F-1b"));
    EXPECT_THROW(doc.master.NetPost(), EAbort);
    ASSERT_EQ(shown_.size(), 1u);
    EXPECT_EQ(S(shown_[0].caption), "ExtensionValidate");
    EXPECT_EQ(shown_[0].type, mtError);
    EXPECT_EQ(S(shown_[0].text), "EXTMaster: DOCEXT#Nu ai introdus:##CUI#Data livrare");
    EXPECT_EQ(doc.master.NetState(), TQuorDBNetState::dsNetEdit);
    EXPECT_EQ(S(One(QStringLiteral("SELECT nrdoc FROM s1.doc WHERE coddoc = 1"))), "F-1");

    // Blanks are a text; a date is given: the save goes through.
    extension.Edit();
    extension.FieldByName(QStringLiteral("ext_cui"))->SetAsString(QStringLiteral("  "));
    extension.FieldByName(QStringLiteral("ext_data"))->SetValue(TValue(QDateTime(QDate(2024, 3, 5), QTime())));
    shown_.clear();
    doc.master.NetPost();  // posts the extension row it finds editing
    EXPECT_TRUE(shown_.empty());
    EXPECT_EQ(S(One(QStringLiteral("SELECT nrdoc FROM s1.doc WHERE coddoc = 1"))), "F-1b");

    // An extension table short of rows: every mandatory field in use is missing.
    extension.First();
    extension.Delete();
    doc.master.NetEdit();
    EXPECT_THROW(doc.master.NetPost(), EAbort);
    ASSERT_EQ(shown_.size(), 1u);
    EXPECT_EQ(S(shown_[0].text), "EXTMaster: DOCEXT#Nu ai introdus:##CUI#Data livrare");

    // Definitions that cannot be read: the user is told and the save goes on.
    TFDMemTable wrong;
    wrong.FieldDefs().Add(QStringLiteral("X"), TFieldType::ftInteger);
    wrong.CreateDataSet();
    class TWrong : public IQuorExtensionDefsProvider {
    public:
        explicit TWrong(TDataSet *set) : set_(set) {}
        TDataSet *ExtensionDefs(int) override { return set_; }
        TDataSet *set_;
    } wrongProvider(&wrong);
    SetExtensionDefsProvider(&wrongProvider);
    shown_.clear();
    doc.master.NetPost();
    ASSERT_EQ(shown_.size(), 1u);
    EXPECT_EQ(S(shown_[0].text), "ExtensionValidate error...");
    EXPECT_EQ(doc.master.NetState(), TQuorDBNetState::dsNetBrowse);

    // No provider: nothing is checked.
    SetExtensionDefsProvider(nullptr);
    shown_.clear();
    doc.master.NetEdit();
    doc.master.NetPost();
    EXPECT_TRUE(shown_.empty());
}

TEST_F(PgMasterChecksTest, PgTestNetPostComparesTheSavedDocumentWithItsDump) {
    QTemporaryDir program;
    ASSERT_TRUE(program.isValid());
    SetProgramDirOverride(program.path());
    QuorDBTableSwitches().TestNetPost = true;
    // The server rewrites one value as it saves: the comparison must notice it.
    ASSERT_TRUE(db_->Exec(QStringLiteral(
        "CREATE FUNCTION s1.doc_obs_upper() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN NEW.obs := upper(NEW.obs); "
        "RETURN NEW; END $$; CREATE TRIGGER doc_obs_upper BEFORE UPDATE ON s1.doc FOR EACH ROW EXECUTE FUNCTION "
        "s1.doc_obs_upper();")));
    TDocument doc(*connection_);
    doc.master.Open();

    doc.master.NetEdit();
    doc.master.FieldByName(QStringLiteral("obs"))->SetAsString(QStringLiteral("mica"));
    answers_ = {mrNo};
    doc.master.NetPost();
    const QString folder = program.path() + QStringLiteral("/NetPOST/");
    EXPECT_TRUE(QFile::exists(folder + QStringLiteral("DOC.FDS")));
    EXPECT_TRUE(QFile::exists(folder + QStringLiteral("DOCLINE.FDS")));
    TFDMemTable dump;
    dump.LoadFromFile(folder + QStringLiteral("DOCLINE.FDS"));
    EXPECT_EQ(dump.RecordCount(), 2 * 6);  // two lines of six fields
    ASSERT_EQ(shown_.size(), 1u);
    EXPECT_EQ(S(shown_[0].text), "DOC.obs#: [mica] <> [MICA]...##IGNORE field?#");
    EXPECT_FALSE(QFile::exists(folder + QStringLiteral("DOC_IGNORE.TXT")));

    // Yes: the field goes on the ignore list, and the next save does not ask again.
    doc.master.NetEdit();
    doc.master.FieldByName(QStringLiteral("obs"))->SetAsString(QStringLiteral("alta"));
    shown_.clear();
    answers_ = {mrYes};
    doc.master.NetPost();
    ASSERT_EQ(shown_.size(), 1u);
    QFile ignore(folder + QStringLiteral("DOC_IGNORE.TXT"));
    ASSERT_TRUE(ignore.open(QIODevice::ReadOnly));
    EXPECT_EQ(S(QString::fromUtf8(ignore.readAll()).trimmed()), "DOC.obs");
    doc.master.NetEdit();
    doc.master.FieldByName(QStringLiteral("obs"))->SetAsString(QStringLiteral("iar"));
    shown_.clear();
    doc.master.NetPost();
    EXPECT_TRUE(shown_.empty());
    EXPECT_EQ(S(One(QStringLiteral("SELECT obs FROM s1.doc WHERE coddoc = 1"))), "IAR");
}

}  // namespace
