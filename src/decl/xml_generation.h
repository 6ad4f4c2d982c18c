#pragma once
// What the rest of the program sets or supplies for the filing's XML writer
// (TDECL_FDSObj::GenerareXML): the engine choice, the journal packet size, and the rules a
// kind may add to what its dictionary says.

#include <QString>
#include <QStringList>

// The engines the next generation writes with; the main window sets exactly one. Each chosen
// engine builds and saves the document (all save the same bytes to the same file); with none
// chosen, NativeXml writes.
extern bool UseNativeXML;
extern bool UseVerySimpleXML;
extern bool UseMSXML;

// Journal rows per packet of a segmented SAF-T generation: once more rows than this are in
// the document, it goes to disk and the rows that follow start a new packet.
extern int JournalPacketSize;

// What a kind may tell the writer that its dictionary cannot. A kind class derives from this
// as well as from TDECL_FDSObj and overrides what it needs; the writer asks a filing object
// that is not one nothing.
class TXmlWriterRules {
public:
    virtual ~TXmlWriterRules() = default;

    // True when the element of an "0_" column carries only attributes (e-Transport's
    // <partenerComercial codTara=".." denumire=".."/>): its "0_" column then ends the element
    // and its value is never written as text. `Element` is the dictionary name after "0_";
    // `TableName` the registry name of the column's table.
    virtual bool ElementHasOnlyAttributes(const QString &TableName, const QString &Element) const;

    // False when a filled column must not be written where its table is reached through
    // `Path` (the tables passed through from the top, each followed by ".", this table
    // included: "TR_HEADER.TR_NOTIFICARE."). Such a value is reported, not written.
    virtual bool ColumnWritableAt(const QString &Path, const QString &ColumnName) const;

    // The column of the same row that a choice of the schema takes instead of this one where
    // the table is reached through `Path` (a party given by its id or by its name): while that
    // column is filled, a filled value of this one is reported, not written. Empty: none.
    virtual QString ChoiceColumnAt(const QString &Path, const QString &ColumnName) const;

    // The most rows a child link writes under one parent row where its table is reached
    // through `Path`; the rows after them are left out, and the kind reports them. 0: all.
    virtual int ChildRowsAt(const QString &Path) const;

    // How a text longer than its type's width is written where its table is reached through
    // `Path`: cut to the width (the default), cut and reported, or whole.
    enum class TTextCut { Cut, CutAndReport, Whole };
    virtual TTextCut TextCutAt(const QString &Path, const QString &ColumnName) const;

    // True when the references to `ReferredTable` search a value that is not its key
    // (e-Factura finds a tax category by its rate): 0 is then a value like any other (only an
    // empty reference writes nothing), and a value several rows share is reported in the
    // structure errors (StructErr) while the first of them is written.
    virtual bool ReferencesByValue(const QString &ReferredTable) const;

    // Problems that keep the whole document from being written, one line each: the writer
    // reports them in ErrMess and saves no file (a notice no schema would accept).
    virtual QStringList DocumentProblems() const;
};
