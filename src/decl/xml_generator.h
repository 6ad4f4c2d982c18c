#pragma once
// One run of the filing's XML writer and the routines that share its state: the documents
// (one per chosen engine), the chain of open elements, the error text, the progress
// callbacks, the journal packets. Internal to the writer: xml_generation.cpp (documents and
// tree walk), xml_records.cpp (tables and rows), xml_table_desc.cpp (column descriptors),
// segments.cpp (segments and journal packets).

#include "core/trace.h"
#include "decl/filing_object.h"
#include "decl/xml_generation.h"

#include <QByteArray>
#include <QSet>
#include <QString>
#include <QStringList>

#include <array>
#include <map>
#include <memory>
#include <optional>
#include <vector>

class TField;

// Brackets a step with the profiler's timing hooks; costs a pointer test while no profiler
// runs, as in every run of the program.
class TProcTiming {
public:
    explicit TProcTiming(const QString &name) : name_(ProcProfiler ? &name : nullptr) {
        if (name_)
            StartProcTiming(*name_);
    }
    ~TProcTiming() {
        if (name_)
            StopProcTiming(*name_);
    }
    TProcTiming(const TProcTiming &) = delete;
    TProcTiming &operator=(const TProcTiming &) = delete;

private:
    const QString *name_;
};

constexpr int MaxXmlEngines = 3;

// One element in each document of the generation, in the order of the documents.
struct TXmlNodes {
    std::array<TXmlNode, MaxXmlEngines> In{};
};

// An element whose content is being written: the root, a group, a row. A journal packet
// starts its document with the same chain of open elements, so the writer carries on where
// the previous packet stopped.
struct TOpenElement {
    QByteArray Name;  // UTF-8, prefix included
    TXmlNodes Nodes;
};

// What the writer adds, per generation, to a column's descriptor.
struct TColumnOut {
    QByteArray Element;           // the element it writes, prefix included (UTF-8)
    QByteArray Attr;              // the attribute it writes (UTF-8)
    bool AttributesOnly = false;  // an "0_" column of an element that carries only attributes
    bool Note = false;            // the e-Factura header's note, written in pieces
    bool ByValue = false;         // a reference that searches a value, not a key (0 included)
};

struct TTableOut {
    const TMasterRecObj *Desc = nullptr;
    std::vector<TColumnOut> Columns;  // as Desc->MasterRecs
    bool HasMasterColumn = false;     // second column "COD" + prefix + "MASTER"
    bool Progress = false;            // the kind listed it among the progress tables
};

// What the writer keeps per path: the same table reached through other tables is another
// path, with its own dictionary rows, comments and rules.
struct TPathOut {
    QString Path;                       // the tables passed through, this one included, each + "."
    std::vector<char> Writable;         // per column; empty: every column may be written
    std::vector<int> Choice;            // per column: the field whose value keeps it out, -1 none; empty: none
    int ChildRows = 0;                  // the most rows under one parent row; 0: all
    bool UnderAllowanceCharge = false;  // the path passes through EF_ALLOWANCECHARGE
    std::vector<std::array<std::optional<QString>, 3>> Comments;  // per column and variant, once read
    std::vector<TXmlWriterRules::TTextCut> Cuts;  // per column; empty: every text is cut to width
};

enum class TTableMode {
    AllRows,   // under a node: rows of no master
    OneRow,    // a reference: the row with the key
    ChildRows  // a child link: the rows whose master is the key
};

struct TTableCall {
    QString Table;       // registry name
    QString Path;        // the tables passed through from the top, each followed by "."
    int Parent = 0;      // open element the rows go into
    QByteArray RowName;  // prefixed; empty: each row's content goes into Parent itself
    TTableMode Mode = TTableMode::AllRows;
    TValue Key;             // a whole number, or the value a reference by value searches
    QString ParentRef;
    int ContinuationTag = 0;
    bool Skip = false;
    QString ByValueColumn;  // a reference by value: the referring column, for the report
};

// One table being written: the call, the table, its descriptors and its path.
struct TTableWrite {
    const TTableCall &Call;
    TFDMemTable &T;
    TTableOut &Out;
    TPathOut &Path;
};

// The e-Factura note cut into the elements it becomes (at most four, cut at blanks) and the
// text that did not fit.
struct TNoteCut {
    QStringList Pieces;
    QString Dropped;
};
TNoteCut CutNoteText(const QString &text, int size);

// The top-level tags of a segment (1-based) in the layouts 1 to 3; empty beyond the layout's
// last segment. The last tag ends the segment.
std::vector<int> SegmentTags(int layout, int segment);

// `text` cut to `size` characters without splitting a surrogate pair; a size of 0 or less
// keeps the text.
QString CutXmlText(const QString &text, int size);

class TXmlGenerator {
public:
    TXmlGenerator(TDECL_FDSObj &obj, QString &errMess, const TSetProgressMsg &setProgress,
                  const TRunProgress &runProgress);
    ~TXmlGenerator();
    TXmlGenerator(const TXmlGenerator &) = delete;
    TXmlGenerator &operator=(const TXmlGenerator &) = delete;

    void Run();

private:
    struct TRowState;

    // ---- documents and the tree walk (xml_generation.cpp) ----
    void RunSingleFile();
    void NewXMLDocument();
    void EnsureDocument();
    void FreeDocuments();
    void SaveXMLDocument(const QString &prefix, const QString &suffix);
    bool SaveDocumentsTo(const QString &fileName,
                         TXmlWriterDocument::TSaveMode mode = TXmlWriterDocument::TSaveMode::Durable);
    QString OutputFile(const QString &prefix, const QString &suffix) const;
    void WriteTreeNode(const TDECLRec &node);
    void WriteNestingNode(const TDECLRec &node);
    bool SkipEmptyPhysicalStock(const QString &table);
    QByteArray MasterName(const QString &name) const;
    TXmlNodes AddElement(const TXmlNodes &parent, const TXmlString &name);
    void SetAttribute(const TXmlNodes &element, const TXmlString &name, const QString &value);
    void AddText(const TXmlNodes &element, const QString &text);
    void AddComment(const TXmlNodes &parent, const QString &text);
    int PushElement(int parent, const QByteArray &name);
    void PopElement();
    void AddError(const QString &text);

    // ---- tables and rows (xml_records.cpp) ----
    void WriteTable(const TTableCall &call);
    bool FindReferredRow(TFDMemTable &T, const TTableCall &call);
    void WriteTableRows(TTableWrite &w);
    void WriteRecord(TTableWrite &w);
    void WriteColumn(TTableWrite &w, int column, TRowState &row);
    QString ValueText(TTableWrite &w, int column);
    void WriteNote(TTableWrite &w, int column, TRowState &row);
    void AddBTComment(TTableWrite &w, int column, TRowState &row);
    const QString &LookupComment(TTableWrite &w, int column, int special);
    void ReportUnwritable(TTableWrite &w, int column);
    void ReportOnce(const QString &key, const QString &line);
    bool InProgressTables(const QString &table);

    // ---- column descriptors (xml_table_desc.cpp) ----
    TTableOut &InitTableVars(TFDMemTable &T, const QString &table, const QString &path,
                             const QString &parentRef);
    std::unique_ptr<TMasterRecObj> BuildDescriptor(TFDMemTable &T, const QString &table, const QString &path,
                                                   const QString &parentRef);
    void Classify(TMasterRec &m, const QString &column, const QString &table, const QString &parentRef) const;
    TPathOut &PathOut(TFDMemTable &T, const QString &path);

    // ---- segments and journal packets (segments.cpp) ----
    void RunSegmented();
    void SetSegmentFields();
    void FlushJournalPacket(int parent);
    QString PacketFile(int number) const;
    bool SaveJoinedSegment(const QString &fileName);
    void MergeJournalPackets(const QString &fileName);
    void KeepPackets(const QString &fileName, const QString &reason);
    void DeletePackets();

    TDECL_FDSObj &obj_;
    QString &errMess_;
    const TSetProgressMsg &setProgress_;
    const TRunProgress &runProgress_;
    const TXmlWriterRules *rules_;

    std::vector<std::unique_ptr<TXmlWriterDocument>> docs_;
    std::vector<TOpenElement> frames_;  // [0] is the root while a document exists
    unsigned docGeneration_ = 0;        // changes with every new document

    std::map<QString, TTableOut> tables_;
    std::map<QString, TPathOut> paths_;
    QSet<QString> reported_;
    QSet<QString> progressTables_;
    bool commentsOn_ = false;

    // Journal packets of the current segment: how many are on disk, and for each boundary
    // between packet k and k + 1 the chain of open elements below the root at the cut.
    int packets_ = 0;
    std::vector<std::vector<QByteArray>> packetChains_;
};
