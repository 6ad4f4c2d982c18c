#pragma once
// One run of the filing's XML writer and the routines that share its state: the documents
// (one per chosen engine), the chain of open elements, the error text, the progress
// callbacks, the journal packets. Internal to the writer: xml_generation.cpp (documents and
// tree walk), xml_records.cpp (tables and rows), xml_table_desc.cpp (column descriptors),
// xml_values.cpp (the XML text of a value), segments.cpp (segments and journal packets).
//
// A filing of a million ledger lines writes tens of millions of elements, so what does not
// change from row to row is settled once: each table's descriptors with their names already
// cleaned for XML and the formatter of each column, each path's rules, and where each
// reference and child link of a path leads. Rows are read straight from the tables, by key,
// without moving the tables' cursors.

#include "core/trace.h"
#include "decl/filing_object.h"
#include "decl/xml_generation.h"
#include "platform/data/mem_cursor.h"

#include <QSet>
#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

class QSaveFile;
class TDeviceWriter;
class TField;
class TFloatFormat;

// Brackets a step with the profiler's timing hooks; costs a pointer test while no profiler
// runs, as in every run of the program: the step's name is only asked for when one does.
class TProcTiming {
public:
    explicit TProcTiming(const QString &(*name)()) : name_(ProcProfiler ? &name() : nullptr) {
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

// An element or attribute name, cleaned for XML once (CleanXmlText's output, UTF-8).
using TXmlName = std::string;
TXmlName XmlName(const QString &name);

// One element in each document of the generation, in the order of the documents.
struct TXmlNodes {
    std::array<TXmlNode, MaxXmlEngines> In{};
};

// An element whose content is being written: the root, a group, a row. A journal packet
// starts its document with the same chain of open elements, so the writer carries on where
// the previous packet stopped.
struct TOpenElement {
    const TXmlName *Name = nullptr;  // prefix included; none for the root
    TXmlNodes Nodes;
};

// The XML text of a value by its column's descriptor, as TDECL_FDSObj::FieldAsString gives it
// for a field holding the value.
QString XmlValueText(const TMasterRec &m, const TValue &value);

// How the values of one column become XML text, chosen once per column: the text
// XmlValueText gives, appended as clean UTF-8. Numbers with a plain pattern are written from
// their digits, texts are converted as they are copied, and dates and times, which repeat,
// are formatted once per distinct value.
class TValueWriter {
public:
    explicit TValueWriter(const TMasterRec &m);
    ~TValueWriter();
    TValueWriter(TValueWriter &&) noexcept;
    TValueWriter &operator=(TValueWriter &&) noexcept;

    // Appends the text of a value that is not empty.
    void Append(const TValue &value, std::string &out);

private:
    enum class TKind { Text, Number, DateTime, Other };
    struct TCached {
        std::int64_t Key = 0;
        int Kind = -1;  // the value's kind; -1: free
        std::string Text;
    };

    void AppendNumber(const TValue &value, std::string &out);
    void AppendDateTime(const TValue &value, std::string &out);
    void AppendSlow(const TValue &value, std::string &out);

    const TMasterRec *m_;
    TKind kind_ = TKind::Other;
    bool currency_ = false;  // the element CurrencyCode
    std::unique_ptr<TFloatFormat> number_;
    std::unique_ptr<std::array<TCached, 64>> dates_;
};

// Appends `text` as clean UTF-8: the characters XML 1.0 forbids are dropped.
void AppendXmlText(QStringView text, std::string &out);

// What a column writes, from its descriptor's flags (the first that holds, in this order).
enum class TColumnRole {
    ParentAttribute,  // an attribute of the row's element
    Reference,        // a key: the referred table's row, nested
    ChildLink,        // the rows of a detail table whose master is this row, nested
    Attribute,        // an attribute of its group's element
    GroupEnd,         // the "0_" column: its group's element, with the value as its text
    Note,             // the e-Factura header's note, written in pieces
    Element           // an element with the value as its text
};

// What the writer adds, per generation, to a column's descriptor.
struct TColumnOut {
    explicit TColumnOut(const TMasterRec &m) : Text(m) {}

    int Slot = -1;                // where a row holds the column's value; -1: nowhere (a computed field)
    TXmlName Element;             // the element it writes, prefix included
    TXmlName Attr;                // the attribute it writes
    int Group = 0;                // the columns of one element (compared without case) share it
    bool AttributesOnly = false;  // an "0_" column of an element that carries only attributes
    TColumnRole Role = TColumnRole::Element;
    bool ByValue = false;         // a reference that searches a value, not a key (0 included)
    TValueWriter Text;
};

// A table as one generation reads it.
struct TTableOut {
    QString Name;
    TFDMemTable *T = nullptr;
    const TMasterRecObj *Desc = nullptr;
    std::vector<TColumnOut> Columns;    // as Desc->MasterRecs, at most the table's columns after the key
    std::vector<int> VisibleColumns;    // of Columns, those written, in order
    int KeySlot = -1;                   // column 0
    int EntriesSlot = -1;               // "NUMBEROFENTRIES", when the table has it
    int IndicatorSlot = -1;             // the allowance-or-charge indicator of EF_ALLOWANCECHARGE
    bool HasMasterColumn = false;       // second column "COD" + prefix + "MASTER"
    bool Progress = false;              // the kind listed it among the progress tables
    bool AllowanceCharge = false;       // its key column is "CODEF_ALLOWANCECHARGE"
    const TField *IndexField = nullptr; // the first field of its current index; none: no index
    // Cursors that read the rows by key, one per level at which the table is being read
    // (a table reached again inside its own rows reads with the next one).
    std::vector<std::unique_ptr<TMemCursor>> Readers;
    int Depth = 0;
};

// What the writer keeps per path: the same table reached through other tables is another
// path, with its own dictionary rows, comments and rules.
struct TPathOut {
    QString Path;                       // the tables passed through, this one included, each + "."
    QString TableName;                  // registry name
    TTableOut *Table = nullptr;         // none: no such table in the registry
    std::vector<char> Writable;         // per column; empty: every column may be written
    std::vector<int> Choice;            // per column: the row's slot whose value keeps it out, -1 none; empty: none
    int ChildRows = 0;                  // the most rows under one parent row; 0: all
    bool UnderAllowanceCharge = false;  // the path passes through EF_ALLOWANCECHARGE
    std::vector<std::array<std::optional<QString>, 3>> Comments;  // per column and variant, once read
    std::vector<TXmlWriterRules::TTextCut> Cuts;  // per column; empty: every text is cut to width
    std::vector<TPathOut *> Nested;     // per column: where a reference or child link leads, once met
};

enum class TTableMode {
    AllRows,   // under a node: rows of no master
    OneRow,    // a reference: the row with the key
    ChildRows  // a child link: the rows whose master is the key
};

struct TTableCall {
    TPathOut *Path = nullptr;
    int Parent = 0;                    // open element the rows go into
    const TXmlName *RowName = nullptr; // prefixed; none or empty: each row's content goes into Parent
    TTableMode Mode = TTableMode::AllRows;
    TValue Key;                        // a whole number, or the value a reference by value searches
    int ContinuationTag = 0;
    bool Skip = false;
    const TTableOut *ByValueFrom = nullptr;  // a reference by value: the referring table ...
    int ByValueColumn = -1;                  // ... and column, for the report
};

// A segment's file while its journal packets are appended to it (segments.cpp): nothing is
// under the segment's name until the commit, and a file never committed leaves nothing.
class TSegmentFile {
public:
    explicit TSegmentFile(const QString &fileName);
    ~TSegmentFile();
    TSegmentFile(const TSegmentFile &) = delete;
    TSegmentFile &operator=(const TSegmentFile &) = delete;

    // Appends a packet: without the lines of `head` (the chain of elements its document
    // opened with) when given, without those of `tail` (the chain it ends in) when given.
    void Append(const TXmlWriterDocument &doc, const std::vector<const TXmlName *> *head,
                const std::vector<const TXmlName *> *tail);
    // Flushed to disk and put in place.
    void Commit();

private:
    QString fileName_;
    std::unique_ptr<QSaveFile> file_;
    std::unique_ptr<TDeviceWriter> writer_;
};

// The rows of a table that one call writes, in order.
using TRowIds = std::span<const TRecordId>;

// One table being written: the call, its path and table, and the rows.
struct TTableWrite {
    const TTableCall &Call;
    TPathOut &Path;
    TTableOut &Out;
    TRowIds Rows;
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
    bool SaveDocumentsTo(const QString &fileName);
    QString OutputFile(const QString &prefix, const QString &suffix) const;
    void WriteTreeNode(const TDECLRec &node);
    void WriteNestingNode(const TDECLRec &node);
    bool SkipEmptyPhysicalStock(const QString &table);
    const TXmlName *MasterName(const QString &name);
    TXmlNodes AddElement(const TXmlNodes &parent, const TXmlName &name);
    void SetAttribute(const TXmlNodes &element, const TXmlName &name, std::string_view value);
    void AddText(const TXmlNodes &element, std::string_view text);
    void AddComment(const TXmlNodes &parent, const QString &text);
    int PushElement(int parent, const TXmlName *name);
    void PopElement();
    void AddError(const QString &text);

    // ---- tables and rows (xml_records.cpp) ----
    void WriteTable(const TTableCall &call);
    TRowIds FindRows(TTableOut &table, const TValue &key);
    void SharedReferredRow(TTableWrite &w);
    void WriteTableRows(TTableWrite &w);
    void WriteRecord(TTableWrite &w, TRecordId id, TPathOut *continuation, const TXmlName *continuationRow);
    void WriteColumn(TTableWrite &w, int column, TRowState &row);
    std::string_view ValueText(TTableWrite &w, int column, const TValue &value);
    void AppendUncutText(TTableWrite &w, int column, const TValue &value, TXmlWriterRules::TTextCut cut);
    void WriteNote(TTableWrite &w, int column, const TValue &value, TRowState &row);
    void AddBTComment(TTableWrite &w, int column, TRowState &row);
    const QString &LookupComment(TTableWrite &w, int column, int special);
    void ReportUnwritable(TTableWrite &w, int column);
    void ReportOnce(const QString &key, const QString &line);
    bool InProgressTables(const QString &table);

    // ---- column descriptors and paths (xml_table_desc.cpp) ----
    TPathOut *ResolvePath(const QString &parentPath, const QString &table, const QString &parentRef);
    TPathOut *NestedPath(TTableWrite &w, int column, const TRow &row);
    TTableOut &InitTableVars(TFDMemTable &T, const QString &table, const QString &path,
                             const QString &parentRef);
    std::unique_ptr<TMasterRecObj> BuildDescriptor(TFDMemTable &T, const QString &table, const QString &path,
                                                   const QString &parentRef);
    void Classify(TMasterRec &m, const QString &column, const QString &table, const QString &parentRef) const;
    void InitPathOut(TPathOut &out, TFDMemTable &T);

    // ---- segments and journal packets (segments.cpp) ----
    void RunSegmented();
    void SetSegmentFields();
    void FlushJournalPacket(int parent);
    void AppendPacket(const std::vector<const TXmlName *> *tail);
    bool SaveJoinedSegment(const QString &fileName);
    void DropSegmentFiles();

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
    std::map<QString, TXmlName> masterNames_;
    QSet<QString> reported_;
    QSet<QString> progressTables_;
    bool commentsOn_ = false;
    std::string text_;  // the current value's XML text

    // Journal packets of the current segment: how many were cut, its files (one per document,
    // open while packets are appended; none once it failed), and the chain of open elements
    // below the root at the last cut, which the current document opened with.
    int packets_ = 0;
    std::vector<std::unique_ptr<TSegmentFile>> segmentFiles_;
    bool segmentFailed_ = false;
    std::vector<const TXmlName *> packetChain_;
    QString packetSuffix_;  // of the file the save after the node being written makes
};
