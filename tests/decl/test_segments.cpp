// Segmented SAF-T generation and journal packets, on a SAF-T-shaped variant of the test kind:
// a header with the segment columns (tag 100), master files (101), the ledger with its
// journals and their transactions (102) and source documents (103).

#include "decl/config_tables.h"
#include "decl/test_kind.h"
#include "decl/xml_generation.h"
#include "platform/data/field.h"
#include "platform/rtl/bcd.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <gtest/gtest.h>
#include <libxml/parser.h>
#include <libxml/tree.h>

#include <map>

namespace {

QByteArray ReadFile(const QString &path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing " + path.toUtf8() + '>');
}

class TSegmentKind : public TTestKindFDSObj {
public:
    TSegmentKind(const QString &dir, const QString &month, const QString &year, const QString &schema,
                 const QString &file, int version)
        : TTestKindFDSObj(dir, month, year, schema, file, version, Options()) {}

    // Fills the 1-based DECLNivel array from the table below and sets CateDECL to its size (6).
    // That makes DECLNivel[1..4] the top-level Header, MasterFiles, GeneralLedgerEntries and
    // SourceDocuments (tags 100 to 103, parent 0), DECLNivel[5] Accounts and DECLNivel[6]
    // SalesInvoices, whose second column names a top-level tag as parent. The tests index
    // DECLNivel by these positions, so reordering the rows changes what they switch off or rename.
    // The base LoadTree runs only after the array is filled.
    std::unique_ptr<TFDMemTable> LoadTree() override {
        const TDECLRec nodes[] = {
            {100, 0, "Header", "Antet", "AUDITHEADER", "Header", 0, false},
            {101, 0, "MasterFiles", "Fisiere master", "?", "?", 0, false},
            {102, 0, "GeneralLedgerEntries", "Registru", "LEDGER", "GeneralLedgerEntries", 0, false},
            {103, 0, "SourceDocuments", "Documente", "?", "?", 0, false},
            {1, 101, "Accounts", "Conturi", "ACCOUNT", "Account", 0, false},
            {2, 103, "SalesInvoices", "Facturi", "SALE", "Invoice", 0, false},
        };
        CateDECL = static_cast<int>(std::size(nodes));
        // Matches the four characters of the prefix set on the next line.
        lenPrefixNumeNod = 4;
        PrefixNumeNod = QStringLiteral("TST_");
        PrefixNodDetail = PrefixNodMaster = QStringLiteral("tst:");
        for (int i = 1; i <= CateDECL; ++i)
            DECLNivel[i] = nodes[i - 1];
        return TDECL_FDSObj::LoadTree();
    }
    // Runs the base creation first, then adds one memory table per element. Each table's first
    // column is its CODTST_ key; DETTST_ columns sit in the parent rows (ledger, journal), and
    // CODTST_MASTER in journal and transaction rows holds the parent row's key.
    void CreateFDMemTables() override {
        TTestKindFDSObj::CreateFDMemTables();
        using enum TFieldType;
        Add("TST_AUDITHEADER", {{"CODTST_AUDITHEADER", ftInteger}, {"FILEID", ftString}, {"SEGMENTINDEX", ftInteger},
                                {"TOTALSEGMENTSINSEQUENCE", ftInteger}});
        Add("TST_ACCOUNT", {{"CODTST_ACCOUNT", ftInteger}, {"ACCOUNTID", ftString}});
        Add("TST_LEDGER", {{"CODTST_LEDGER", ftInteger}, {"NUMBEROFENTRIES", ftInteger}, {"DETTST_JRNL", ftInteger},
                           {"TOTALDEBIT", ftFMTBcd}});
        Add("TST_JRNL", {{"CODTST_JRNL", ftInteger}, {"CODTST_MASTER", ftInteger}, {"JOURNALID", ftString},
                         {"DETTST_TRN", ftInteger}});
        Add("TST_TRN", {{"CODTST_TRN", ftInteger}, {"CODTST_MASTER", ftInteger}, {"TRANSACTIONID", ftString},
                        {"AMOUNT", ftFMTBcd}});
        Add("TST_SALE", {{"CODTST_SALE", ftInteger}, {"INVOICENO", ftString}});
        // Journals and transactions get a second index on CODTST_MASTER, and it replaces the key
        // index that Add made active, so these rows are ordered by their parent's key.
        for (const char *child : {"TST_JRNL", "TST_TRN"}) {
            TFDMemTable *table = tables_[QString::fromLatin1(child)];
            table->AddIndex(QStringLiteral("CODTST_MASTER"), QStringLiteral("CODTST_MASTER"));
            table->SetIndexName(QStringLiteral("CODTST_MASTER"));
        }
    }
    // TST_JRNL is the one progress table, so the progress callback that Generate samples fires
    // while journals are written.
    void AppendProgressTables(TFDMemTable *T) override { T->AppendRecord({QStringLiteral("TST_JRNL")}); }
    // Adds every table in tables_ after the base list; std::map yields them in name order. The
    // header and journal tables are also handed to the base through HeaderTbl and JurnalTbl.
    TTableList DoLoadTables() override {
        TTableList list = TTestKindFDSObj::DoLoadTables();
        for (const auto &[name, table] : tables_)
            list.Add(name, table);
        HeaderTbl = tables_[QStringLiteral("TST_AUDITHEADER")];
        JurnalTbl = tables_[QStringLiteral("TST_JRNL")];
        return list;
    }
    // Each row gives table.column, a column type and the element name written for it. The data
    // columns are appended with flags 0, 1, and the two CODTST_MASTER link columns with 1, 0. No
    // key column gets a record here.
    void AppendFieldsRecords(TFDMemTable *T) override {
        TTestKindFDSObj::AppendFieldsRecords(T);
        const char *const rows[][3] = {
            {"TST_AUDITHEADER.FILEID", "VARCHAR2(100)", "FileID"},
            {"TST_AUDITHEADER.SEGMENTINDEX", "NUMBER(10)", "SegmentIndex"},
            {"TST_AUDITHEADER.TOTALSEGMENTSINSEQUENCE", "NUMBER(10)", "TotalSegmentsInSequence"},
            {"TST_ACCOUNT.ACCOUNTID", "VARCHAR2(100)", "AccountID"},
            {"TST_LEDGER.NUMBEROFENTRIES", "NUMBER(10)", "NumberOfEntries"},
            {"TST_LEDGER.DETTST_JRNL", "NUMBER(10)", "DetTST_Journal"},
            {"TST_LEDGER.TOTALDEBIT", "NUMBER(15,2)", "TotalDebit"},
            {"TST_JRNL.JOURNALID", "VARCHAR2(100)", "JournalID"},
            {"TST_JRNL.DETTST_TRN", "NUMBER(10)", "DetTST_Transaction"},
            {"TST_TRN.TRANSACTIONID", "VARCHAR2(100)", "TransactionID"},
            {"TST_TRN.AMOUNT", "NUMBER(15,2)", "Amount"},
            {"TST_SALE.INVOICENO", "VARCHAR2(100)", "InvoiceNo"},
        };
        for (const auto &row : rows)
            AppendFieldRecord(*T, QString::fromLatin1(row[0]), QString::fromLatin1(row[1]),
                              QString::fromLatin1(row[2]), 0, 1);
        AppendFieldRecord(*T, QStringLiteral("TST_JRNL.CODTST_MASTER"), QStringLiteral("NUMBER(10)"),
                          QStringLiteral("CodTST_Master"), 1, 0);
        AppendFieldRecord(*T, QStringLiteral("TST_TRN.CODTST_MASTER"), QStringLiteral("NUMBER(10)"),
                          QStringLiteral("CodTST_Master"), 1, 0);
    }

    // A header, two accounts, one sale and a ledger of `journals` journals with two
    // transactions each.
    void Fill(int journals) {
        // Both segment columns start at 0; generation writes them, and after layout three this row
        // holds SEGMENTINDEX 3.
        T("TST_AUDITHEADER")->AppendRecord({1, "AUDIT-1", 0, 0});
        T("TST_ACCOUNT")->AppendRecord({1, "4111"});
        T("TST_ACCOUNT")->AppendRecord({2, "5121"});
        T("TST_SALE")->AppendRecord({1, "FX-1"});
        // NUMBEROFENTRIES carries the journal count, DETTST_JRNL is 1 and TOTALDEBIT is 123.45 for
        // every fill.
        T("TST_LEDGER")->AppendRecord({1, journals, 1, TBcd::Parse("123.45")});
        for (int j = 1; j <= journals; ++j) {
            // Journal j has key j, master 1 (the single ledger row) and a three-digit ID, so j = 7
            // gives "J007". The ordering check on the joined segment compares against these IDs.
            T("TST_JRNL")->AppendRecord({j, 1, QStringLiteral("J%1").arg(j, 3, 10, QLatin1Char('0')), 1});
            // Transaction keys are j * 10 + t with t only 1 or 2, so they never collide: journal 1
            // gives 11 and 12, journal 2 gives 21 and 22. Each transaction points to journal j and
            // has amount t.
            for (int t = 1; t <= 2; ++t)
                T("TST_TRN")->AppendRecord({j * 10 + t, j, QStringLiteral("T%1.%2").arg(j).arg(t), TBcd(t)});
        }
    }
    // std::map::operator[] inserts a null entry for an unknown name, so a misspelt table name
    // yields nullptr here, not a failure.
    TFDMemTable *T(const char *name) { return tables_[QString::fromLatin1(name)]; }

private:
    // The alias "SAF" is the one setting that differs from the default test kind options.
    static TTestKindOptions Options() {
        TTestKindOptions options;
        options.alias = QStringLiteral("SAF");
        return options;
    }
    // String columns get size 50 and the others 0; only ftFMTBcd columns get precision 15. The
    // first column becomes the key: an index is named after it and made active before the table is
    // stored under `name`.
    void Add(const char *name, std::initializer_list<std::pair<const char *, TFieldType>> columns) {
        TFDMemTable *table = NewWorkingTable();
        for (const auto &[column, type] : columns)
            table->FieldDefs().Add(QString::fromLatin1(column), type, type == TFieldType::ftString ? 50 : 0).precision =
                type == TFieldType::ftFMTBcd ? 15 : 0;
        table->CreateDataSet();
        table->AddIndex(table->Fields(0)->FieldName(), table->Fields(0)->FieldName());
        table->SetIndexName(table->Fields(0)->FieldName());
        tables_[QString::fromLatin1(name)] = table;
    }

    std::map<QString, TFDMemTable *> tables_;
};

// The bytes in the files this process has open in `folder`, named or not yet (a file being
// written under a temporary or no name before it is put in place).
qint64 OpenFileBytes(const QString &folder) {
    qint64 bytes = 0;
    // Each entry under /proc/self/fd is a link to something the process has open. System is
    // included so that links whose target is not an ordinary existing file are still listed.
    const QDir descriptors(QStringLiteral("/proc/self/fd"));
    // This is a plain text prefix test on the link target. Its size is read through the link,
    // which gives the size of the open file itself.
    for (const QFileInfo &fd : descriptors.entryInfoList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot))
        if (fd.symLinkTarget().startsWith(folder))
            bytes += QFileInfo(fd.absoluteFilePath()).size();
    return bytes;
}

// The element children of an element, by name, in order.
QStringList ChildNames(xmlNode *element) {
    QStringList names;
    for (xmlNode *child = element ? element->children : nullptr; child; child = child->next)
        if (child->type == XML_ELEMENT_NODE)
            names << QString::fromUtf8(reinterpret_cast<const char *>(child->name));
    return names;
}

// Returns the first element child with that name, or nullptr when there is none or the element
// itself is null.
xmlNode *Child(xmlNode *element, const char *name) {
    for (xmlNode *child = element ? element->children : nullptr; child; child = child->next)
        if (child->type == XML_ELEMENT_NODE && xmlStrcmp(child->name, BAD_CAST name) == 0)
            return child;
    return nullptr;
}

// xmlNodeGetContent joins the text of all descendants into a new buffer, which must be released
// with xmlFree once it has been copied into the QString.
QString Text(xmlNode *element) {
    xmlChar *text = xmlNodeGetContent(element);
    const QString out = QString::fromUtf8(reinterpret_cast<const char *>(text));
    xmlFree(text);
    return out;
}

// JournalPacketSize and the three engine switches are globals shared by every test. SetUp sets the
// packet size, and TearDown puts both back, so a test that stops early through a failed ASSERT
// leaves nothing set for the next.
class Segments : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(scratch_.IsValid());
        JournalPacketSize = 1000;
    }
    void TearDown() override {
        JournalPacketSize = 1000;
        UseNativeXML = UseVerySimpleXML = UseMSXML = false;
    }

    // Builds the kind for month 3 of 2024, schema FIRMA and file F1, which is why outputs are
    // named F1.XML or F1_n.XML. `layout` goes to TipRaportare and `segments` to
    // TOTALSEGMENTSINSEQUENCE; 0 there means the count was never set.
    std::unique_ptr<TSegmentKind> MakeKind(int layout, int segments, int journals) const {
        auto kind = TDECL_FDSObj::Create<TSegmentKind>(scratch_.DataDir(), QStringLiteral("3"), QStringLiteral("2024"),
                                                       QStringLiteral("FIRMA"), QStringLiteral("F1"), 1);
        kind->Fill(journals);
        kind->TipRaportare = layout;
        kind->TOTALSEGMENTSINSEQUENCE = segments;
        return kind;
    }
    QString In(const QString &name) const { return scratch_.PeriodDir() + name; }
    // Directories are listed too, so a folder standing at an output path (the last test makes one)
    // shows up like a file. Names are sorted.
    QStringList XmlFiles() const {
        return QDir(scratch_.PeriodDir()).entryList({QStringLiteral("*.XML")}, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot,
                                                   QDir::Name);
    }
    // Generates, noting how many packets went to disk while journals were written (the
    // journal table reports progress): the sizes a segment's file had before it was put in
    // place. No packet is ever a file of its own.
    QString Generate(TDECL_FDSObj &kind, int *packetsSeen = nullptr) const {
        QString errors;
        QSet<qint64> sizes;
        bool packetFiles = false;
        // Progress text is ignored. On each progress call the bytes open in the period folder are
        // summed, and every distinct non-zero total is kept. A packet that goes to disk grows the
        // open file, so each packet adds one new size, and repeated calls during the same packet
        // add nothing.
        kind.GenerareXML(errors, [](const QString &, int, int) {}, [&] {
            const qint64 size = OpenFileBytes(scratch_.PeriodDir());
            if (size > 0)
                sizes.insert(size);
            // A name containing _F1_ with the .XML ending would be a packet stored as a file in
            // its own right; this flag records whether one ever appears during the run.
            packetFiles = packetFiles ||
                          !QDir(scratch_.PeriodDir()).entryList({QStringLiteral("*_F1_*.XML")}, QDir::Files).isEmpty();
        });
        EXPECT_FALSE(packetFiles);
        if (packetsSeen)
            *packetsSeen = static_cast<int>(sizes.size());
        return errors;
    }
    // Files left beside the output: a segment's file that was not put in place.
    QStringList Leftovers() const {
        return QDir(scratch_.PeriodDir()).entryList({QStringLiteral("*.XML.*")}, QDir::Files | QDir::Hidden);
    }

    TDeclScratch scratch_;
};

TEST_F(Segments, LayoutZeroWritesOneFileWhoseHeaderSaysOneOfOne) {
    auto whole = MakeKind(0, 0, 25);  // a count nobody set: the layout's one segment
    ASSERT_EQ(Generate(*whole), QString());
    // The reference bytes are read, and the kind is released, before the folder is wiped for the
    // packet run.
    const QByteArray single = ReadFile(In(QStringLiteral("F1.XML")));
    whole.reset();
    // The header reports segment 1 of 1 even though the count was left at 0.
    EXPECT_TRUE(single.contains("<tst:SegmentIndex>1</tst:SegmentIndex>\n"
                                "    <tst:TotalSegmentsInSequence>1</tst:TotalSegmentsInSequence>"));
    EXPECT_EQ(single.count("<tst:Journal>"), 25);

    // In packets, as a large ledger goes to disk: the same bytes in the same one file.
    QDir(scratch_.PeriodDir()).removeRecursively();
    // With 25 journals and 10 journals to a packet, this run is expected to send 2 packets to
    // disk, and still produce the single F1.XML with the same bytes.
    JournalPacketSize = 10;
    auto packed = MakeKind(0, 0, 25);
    int packets = -1;
    EXPECT_EQ(Generate(*packed, &packets), QString());
    EXPECT_EQ(packets, 2);
    EXPECT_EQ(XmlFiles(), QStringList{"F1.XML"});
    EXPECT_EQ(Leftovers(), QStringList());
    EXPECT_EQ(ReadFile(In(QStringLiteral("F1.XML"))), single);
}

TEST_F(Segments, LayoutThreeWritesThreeSegmentsEachWithTheHeader) {
    // Layout 3 with 3 segments writes F1_1 to F1_3. Segment n carries the header plus only the
    // n-th of MasterFiles, GeneralLedgerEntries and SourceDocuments.
    auto kind = MakeKind(3, 3, 2);
    EXPECT_EQ(Generate(*kind), QString());
    EXPECT_EQ(XmlFiles(), (QStringList{"F1_1.XML", "F1_2.XML", "F1_3.XML"}));
    const char *const sections[] = {"<tst:MasterFiles>", "<tst:GeneralLedgerEntries>", "<tst:SourceDocuments>"};
    for (int n = 1; n <= 3; ++n) {
        const QByteArray written = ReadFile(In(QStringLiteral("F1_%1.XML").arg(n)));
        EXPECT_TRUE(written.contains("<tst:SegmentIndex>" + QByteArray::number(n) + "</tst:SegmentIndex>\n"
                                     "    <tst:TotalSegmentsInSequence>3</tst:TotalSegmentsInSequence>"));
        for (int s = 0; s < 3; ++s)
            EXPECT_EQ(written.contains(sections[s]), s == n - 1) << n << sections[s];
    }
    // The kind's counter ends one past the last segment (4), while the header row keeps 3, the
    // index of the last one written.
    EXPECT_EQ(kind->SEGMENTINDEX, 4);
    EXPECT_EQ(kind->HeaderTbl->FieldByName(QStringLiteral("SEGMENTINDEX"))->AsInteger(), 3);
}

TEST_F(Segments, JournalPacketsJoinIntoTheSegmentASingleDocumentWouldBe) {
    // journals -> packets on disk while journals were written
    const std::pair<int, int> cases[] = {{10, 0}, {11, 0}, {12, 1}, {22, 1}, {25, 2}};
    // Each case first writes a reference with packets of 1000, which no case reaches, then writes
    // again with packets of 10. Segment 2 of layout 1 must come out byte-identical both times.
    for (const auto &[journals, packetsOnDisk] : cases) {
        QDir(scratch_.PeriodDir()).removeRecursively();
        JournalPacketSize = 1000;
        auto whole = MakeKind(1, 2, journals);
        ASSERT_EQ(Generate(*whole), QString());
        const QByteArray single = ReadFile(In(QStringLiteral("F1_2.XML")));
        whole.reset();

        QDir(scratch_.PeriodDir()).removeRecursively();
        JournalPacketSize = 10;
        auto packed = MakeKind(1, 2, journals);
        int seen = -1;
        EXPECT_EQ(Generate(*packed, &seen), QString()) << journals;
        EXPECT_EQ(seen, packetsOnDisk) << journals;
        EXPECT_EQ(XmlFiles(), (QStringList{"F1_1.XML", "F1_2.XML"})) << journals;
        EXPECT_EQ(Leftovers(), QStringList()) << journals;
        EXPECT_EQ(ReadFile(In(QStringLiteral("F1_2.XML"))), single) << journals;
        // every engine at once: each rebuilds the chain in its packets
        UseNativeXML = UseVerySimpleXML = UseMSXML = true;
        // This run reuses the packed kind and overwrites the existing F1_2.XML.
        EXPECT_EQ(Generate(*packed), QString()) << journals;
        EXPECT_EQ(ReadFile(In(QStringLiteral("F1_2.XML"))), single) << journals;
        UseNativeXML = UseVerySimpleXML = UseMSXML = false;
    }

    // The joined segment of the last case parses and holds every journal in order, the rest
    // of the ledger row after them and the source documents after the ledger.
    xmlDoc *doc = xmlReadFile(QFile::encodeName(In(QStringLiteral("F1_2.XML"))).constData(), nullptr, XML_PARSE_NONET);
    ASSERT_NE(doc, nullptr);
    xmlNode *root = xmlDocGetRootElement(doc);
    EXPECT_EQ(ChildNames(root), (QStringList{"Header", "GeneralLedgerEntries", "SourceDocuments"}));
    xmlNode *ledger = Child(root, "GeneralLedgerEntries");
    const QStringList children = ChildNames(ledger);
    // 27 children are 1 NumberOfEntries + 25 Journal + 1 TotalDebit; the DETTST_JRNL column adds
    // no element of its own.
    ASSERT_EQ(children.size(), 27);
    EXPECT_EQ(children.first(), QStringLiteral("NumberOfEntries"));
    EXPECT_EQ(children.last(), QStringLiteral("TotalDebit"));
    int expected = 1;
    for (xmlNode *journal = ledger->children; journal; journal = journal->next) {
        if (journal->type != XML_ELEMENT_NODE || xmlStrcmp(journal->name, BAD_CAST "Journal") != 0)
            continue;
        EXPECT_EQ(Text(Child(journal, "JournalID")), QStringLiteral("J%1").arg(expected, 3, 10, QLatin1Char('0')));
        EXPECT_EQ(ChildNames(journal).count(QStringLiteral("Transaction")), 2);
        ++expected;
    }
    // Counting starts at 1, so 25 journals in J001..J025 order end the count at 26.
    EXPECT_EQ(expected, 26);
    xmlFreeDoc(doc);
}

TEST_F(Segments, ASegmentWhoseEndingNodeIsSwitchedOffIsNotWritten) {
    JournalPacketSize = 10;
    auto kind = MakeKind(1, 2, 25);
    kind->DECLNivel[4].Skip = true;  // SourceDocuments ends segment 2
    int seen = -1;
    // Two packets still go to disk while journals are written, even though segment 2 is dropped
    // afterwards.
    EXPECT_EQ(Generate(*kind, &seen), QString());
    EXPECT_EQ(seen, 2);
    EXPECT_EQ(XmlFiles(), QStringList{"F1_1.XML"});  // no segment 2, no packets left over
    EXPECT_EQ(Leftovers(), QStringList());
}

TEST_F(Segments, EveryProblemIsReportedAndASegmentThatCannotBeWrittenLeavesNothing) {
    JournalPacketSize = 10;
    auto kind = MakeKind(1, 2, 25);
    // DECLNivel[5] is Accounts. Renaming its element points it at a table that does not exist,
    // which produces an error for segment 1, but generation goes on to segment 2.
    kind->DECLNivel[5].Element = QStringLiteral("NOACCOUNT");  // a problem in segment 1
    // A directory now occupies the path where segment 2's file would be placed.
    ASSERT_TRUE(QDir().mkpath(In(QStringLiteral("F1_2.XML"))));  // segment 2 cannot be written
    // Messages are joined in segment order, each ending in "\r"; the second names the path that
    // could not be written.
    EXPECT_EQ(Generate(*kind), QStringLiteral("Nu gasesc fisierul TST_NOACCOUNT\r"
                                              "Eroare la salvare in \r[") +
                                   In(QStringLiteral("F1_2.XML]\r")));
    EXPECT_EQ(XmlFiles(), (QStringList{"F1_1.XML", "F1_2.XML"}));
    EXPECT_TRUE(QFileInfo(In(QStringLiteral("F1_2.XML"))).isDir());
    EXPECT_EQ(Leftovers(), QStringList());

    // The same generation once the folder is out of the way writes the segment whole.
    ASSERT_TRUE(QDir(In(QStringLiteral("F1_2.XML"))).removeRecursively());
    // Only segment 1's message remains, and segment 2 is now written with all 25 journals.
    EXPECT_EQ(Generate(*kind), QStringLiteral("Nu gasesc fisierul TST_NOACCOUNT\r"));
    EXPECT_EQ(ReadFile(In(QStringLiteral("F1_2.XML"))).count("<tst:Journal>"), 25);
}

}  // namespace
