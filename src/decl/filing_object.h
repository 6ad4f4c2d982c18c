#pragma once
// One filing of one kind, company and period: its working tables and their registry, the
// status row, the configuration tables and node tree, and the XML writer's column
// descriptors. A kind (SAF-T, e-Factura, e-Transport) derives from it and supplies itself
// through the virtual operations.
//
// Two-step construction: C++ runs no override from a base constructor, so the constructor
// only stores the arguments and makes the period folder; AfterConstruction() then runs the
// kind's operations (tables, tree, dictionary, registry). Make kinds with Create<TKind>(...),
// which does both.
//
// Two-step end: Close() writes "StructErr.txt" and "STATUS.FDS" and may throw (an error
// saving the status reaches the caller). The destructor calls Close() only when nobody did,
// and swallows what it throws, as a destructor must not throw; callers that want to see
// that error call Close() themselves.

#include "platform/data/memtable.h"
#include "platform/data/value.h"
#include "platform/xml/xml_writer.h"

#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <utility>
#include <vector>

class TDataSet;
class TField;
namespace Fds {
class TLoadLog;
}

// The filing could not be opened: a folder, a table file or the disk failed. The message is
// in the program's words and names the folder or file (for a value: table, row and column).
class EFilingError : public std::runtime_error {
public:
    explicit EFilingError(const QString &message)
        : std::runtime_error(message.toStdString()), message_(message) {}
    const QString &Message() const { return message_; }

private:
    QString message_;
};

// The filing refuses to open (data from an older suite) after telling the user; the run ends
// with nothing saved.
class EFilingStop : public EFilingError {
public:
    using EFilingError::EFilingError;
};

// Progress of a long operation: a phase with a text and a range, and one step of it.
using TSetProgressMsg = std::function<void(const QString &Msg, int sval, int eval)>;
using TRunProgress = std::function<void()>;

// One node of the kind's document tree.
struct TDECLRec {
    int Tag = 0;         // unique within the kind
    int TagParinte = 0;  // 0 top level; > 0 child of that Tag; < 0 written under the root,
                         // each row nesting the table of the node |TagParinte|
    QString Nume;        // element name of a grouping node or group wrapper
    QString Alias;       // caption in the main window's tree
    QString Element;     // the table is PrefixNumeNod + Element; "?" is a grouping node
    QString Nod;         // element name of each row; "?" for grouping nodes
    long long NewCode = 0;  // key of the next new row
    bool Skip = false;   // left out of the output by the user
};

constexpr int DECLNivelMax = 30;

// The node tree, numbered 1 to DECLNivelMax; any other number throws std::out_of_range.
class TDECLNivel {
public:
    TDECLRec &operator[](int number) { return nodes_.at(Slot(number)); }
    const TDECLRec &operator[](int number) const { return nodes_.at(Slot(number)); }

private:
    static std::size_t Slot(int number);
    std::array<TDECLRec, DECLNivelMax> nodes_;
};

// The writer's description of one column of a working table.
struct TMasterRec {
    int Sz = 0;
    TFieldType FldTip = TFieldType::ftUnknown;
    QString Frm;
    QString NumeAttr;
    QString NumeTabela;
    QString NumeNod;
    QString UpperNumeNod;
    bool IsCod = false;
    bool IsDet = false;
    bool Is0 = false;
    bool IsParam = false;
    bool IsParamParinte = false;
    bool Oblig = false;
    bool Vizibil = false;
};

// The descriptors of one table: MasterRecs[i] describes column i + 1 (column 0, the key,
// is never written). As many as the table has columns.
struct TMasterRecObj {
    std::vector<TMasterRec> MasterRecs;
};

// The table registry: registry name to working table, sorted by name, compared with case.
// Adding a name that is already there keeps the first entry. The tables are not owned.
class TTableList {
public:
    using TEntry = std::pair<QString, TFDMemTable *>;

    void Add(const QString &name, TFDMemTable *table);
    int IndexOf(const QString &name) const;  // -1 when missing
    TFDMemTable *Find(const QString &name) const;
    int Count() const { return static_cast<int>(entries_.size()); }
    const QString &Names(int index) const { return entries_.at(static_cast<std::size_t>(index)).first; }
    TFDMemTable *Objects(int index) const { return entries_.at(static_cast<std::size_t>(index)).second; }
    void Clear() { entries_.clear(); }
    std::vector<TEntry>::const_iterator begin() const { return entries_.begin(); }
    std::vector<TEntry>::const_iterator end() const { return entries_.end(); }

private:
    std::vector<TEntry> entries_;
};

class TDECL_FDSObj {
public:
    // Stores the arguments and makes the period folder; aVer 999 makes the object that only
    // serves the dictionary. Throws EUnsafePathComponent when the schema, kind or filing name
    // could leave the data folder, EFilingError when the period folder cannot be made.
    TDECL_FDSObj(const QString &aDECL_Dir, const QString &aDECL_L, const QString &aDECL_A,
                 const QString &aDECL_Skema, const QString &aDECL_Alias, const QString &aDECL_File,
                 int aVer);
    virtual ~TDECL_FDSObj();
    TDECL_FDSObj(const TDECL_FDSObj &) = delete;
    TDECL_FDSObj &operator=(const TDECL_FDSObj &) = delete;

    // Runs the kind's start-up sequence: status table, working tables, tree, types,
    // dictionary, comments, registry, progress tables. Once, right after the constructor.
    // First it removes what killed saves left in the data and period folders. A value of a
    // table file that does not match its column is read as empty and listed in StructErr.
    // Any failure becomes an EFilingError naming the file; its message is also written to
    // "StructErr.txt" when the period folder takes it, and "STATUS.FDS" is left alone.
    void AfterConstruction();
    // The end of the filing: puts back the run's separators, writes "StructErr.txt" ("Structura
    // OK" when no error was collected; a failure is ignored) and then "STATUS.FDS" by the exit
    // rule of status_table.h, whose errors are thrown (and added to "StructErr.txt"). Once only;
    // a later call does nothing. Nothing is written for the dictionary-only object or when
    // AfterConstruction failed.
    void Close();
    bool Closed() const { return closed_; }

    // Constructs a kind and runs AfterConstruction.
    template <class TKind, class... TArgs>
    static std::unique_ptr<TKind> Create(TArgs &&...args) {
        auto kind = std::make_unique<TKind>(std::forward<TArgs>(args)...);
        kind->AfterConstruction();
        return kind;
    }

    // ---- what a kind supplies ----
    virtual QString TypesString();
    virtual std::unique_ptr<TFDMemTable> LoadTree();
    virtual TTableList DoLoadTables();
    virtual void CreateFDMemTables();
    virtual void AppendProgressTables(TFDMemTable *T);
    virtual void AppendFieldsRecords(TFDMemTable *T);
    virtual void AppendBTRecords(TFDMemTable *T);
    virtual TXmlNode SetRoot_VS(TXmlWriterDocument &XML);
    virtual TXmlNode SetRoot_N(TXmlWriterDocument &XML);
    virtual TXmlNode SetRoot_MS(TXmlWriterDocument &XML);
    virtual void Connect(const QString &Cale1, const QString &Cale2);

    // ---- registry ----
    TFDMemTable *TableByName(const QString &aName);
    TFDMemTable *TableByTag(int aTag, QString &aElement);
    void SaveModified();
    bool CheckModified(QString &Modificate);
    void SaveFDSAll(const TSetProgressMsg &aSetProgressMSG, const TRunProgress &aRunProgress);
    void DeleteFDSS();
    void RebuildFDSS();
    void EmptyFDSByName(const QString &aName);
    void EmptyFDSByVar(TFDMemTable *Tbl);
    void EmptyFDSS();
    void CancelRangeFDSAll();
    void TransferByFDSName(TDataSet *Sursa, const QString &aDestName, bool WithSave);
    void TransferByFDSVar(TDataSet *Sursa, TFDMemTable *DestFDS, const QString &Nume, bool WithSave);

    // ---- configuration tables ----
    void ReloadConfig();
    std::unique_ptr<TFDMemTable> DoMakeTypes();
    std::unique_ptr<TFDMemTable> DoMakeFields(bool DoSave);
    std::unique_ptr<TFDMemTable> DoMakeComments(bool DoSave);

    // ---- XML writer (xml_generation.cpp) ----
    QString FieldAsString(const TMasterRec &MasterRec, TField *F);
    void FieldAsStringX(TMasterRec &MasterRec, const QString &Tip);
    void GenerareXML(QString &ErrMess, const TSetProgressMsg &aSetProgressMSG,
                     const TRunProgress &aRunProgress);

    bool SuntErori() const { return !StructErr.isEmpty(); }
    // The problems as the window lists them at its start: the first ShownProblems of
    // StructErr, then how many more there are and that "StructErr.txt" gets them all (Close).
    static constexpr int ShownProblems = 300;
    QStringList ShownStructErr() const;
    // Structure check after loading: a kind adds what it finds to StructErr.
    virtual void TestFields();

    bool MediuTestare() const { return fMediuTestare; }
    void SetMediuTestare(bool value) { fMediuTestare = value; }

    // ---- fields ----
    bool fMediuTestare = true;
    std::function<void(const QString &)> Memo;  // trace target of TableByName; none by default
    int Versiune = 0;
    bool FExtern = false;
    bool AutoFactura = false;
    bool CreditNote = false;
    QString declPostAvarie;
    QString CodDeclarant;
    int DECL_L = 0;
    int DECL_A = 0;
    QString DECL_Cale1;
    QString DECL_Cale2;
    QString DECL_Cale;  // the period folder, with a trailing delimiter
    QString sDECL_L;
    QString sDECL_A;
    QString DECL_Dir;
    QString DECL_Alias;
    QString DECL_File;
    QString DECL_Number;
    QString XMLDECL_Number;
    QString DECL_Skema;
    QString XML_Path;
    int SkippedNode = 0;
    int TipRaportare = 0;
    int SEGMENTINDEX = 0;
    int TOTALSEGMENTSINSEQUENCE = 0;
    int lenPrefixNumeNod = 0;
    int CateDECL = 0;
    TDECLNivel DECLNivel;
    QString PrefixNodDetail;
    QString PrefixNodMaster;
    QString PrefixNumeNod;
    QStringList ValoriBT;
    TTableList TableVars;
    std::map<QString, std::unique_ptr<TMasterRecObj>> TableDesc;
    bool NoEncrypt = false;
    bool ZipXML = false;
    bool Modificare = false;
    bool Confirmare = false;
    bool Infirmare = false;
    bool Corectie = false;
    bool Stergere = false;
    bool CreareTabeleGoale = false;
    TFDMemTable *JurnalTbl = nullptr;  // a registry table, or none
    TFDMemTable *HeaderTbl = nullptr;  // a registry table, or none
    std::unique_ptr<TFDMemTable> TblStatus;
    std::unique_ptr<TFDMemTable> ProgressTbl;
    std::unique_ptr<TFDMemTable> TblComments;
    std::unique_ptr<TFDMemTable> TblTree;
    std::unique_ptr<TFDMemTable> TblFields;
    std::unique_ptr<TFDMemTable> TblTypes;
    QStringList StructErr;
    QString SPV_Token;

protected:
    // A new working table owned by this object, freed by the destructor and RebuildFDSS.
    // Kinds make their tables with it in CreateFDMemTables and register them in DoLoadTables;
    // a registry table made otherwise is refused (std::logic_error).
    TFDMemTable *NewWorkingTable();

private:
    void MakePeriodFolder();
    void LoadEverything(const Fds::TLoadLog &log);
    void CheckFolders() const;
    void RemoveSaveLeftovers() const;
    void CheckRegistryTables() const;
    void WriteStructErr();
    QString TableFileName(const QString &name) const { return DECL_Cale + name + QStringLiteral(".FDS"); }
    void Transfer(TDataSet *Sursa, TFDMemTable *DestFDS, const QString &Nume, const QString &saveFile);

    std::vector<std::unique_ptr<TFDMemTable>> workingTables_;
    bool constructed_ = false;
    bool closed_ = false;
};

// The run's filing object, or none.
extern TDECL_FDSObj *CurrentDECL;
// "TestMediuProductie.dat" lies beside the program.
extern bool TestAsProduction;
