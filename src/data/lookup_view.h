#pragma once
// What a lookup needs of the record list behind its lookup source: the lookup button of edit
// forms and the view lookups of grid columns describe a code from the list's current row (or
// from the server's decode function) and let the user pick another code in the list's search
// form. The data connection of a data view implements it; a lookup reaches it from its
// lookup source (LookupViewOf).
//
// The description of a row is built from a list of display fields; a field the list does not
// have shows "?" and is reported once per lookup and name, never raised from painting.

#include "data/server_tables.h"

#include <QChar>
#include <QSet>
#include <QString>
#include <functional>

class QWidget;
class TDataSet;
class TDataSource;

class IQuorLookupView {
public:
    virtual ~IQuorLookupView() = default;
    // The list's data set; nullptr without one.
    virtual TDataSet *LookupDataSet() const = 0;
    // Descriptions come from the server's decode function (the table below) instead of the list.
    virtual bool DecodeFromServerObj() const = 0;
    virtual QString InfoDecodeTable() const = 0;
    // The list stays closed until a search opens it.
    virtual bool GetViewClosed() const = 0;
    // The list moves to the program's current connection (closed first when it changes).
    virtual void UseCurrentConnection() = 0;
    // Positions the list on the code (Enter as the key); false when it is not found.
    virtual bool SetToPos(QChar key, qint64 code) = 0;
    virtual void CreateSearch() = 0;
    // Shows the list's search form; the modal result (0 when the rights refuse the list).
    virtual int ShowSearch(QChar &key, QWidget *control, int hiddenColl, qint64 initCode, int helpContext) = 0;
    // The operations the search form offers.
    virtual TQuorDBEditMode EditMode() const = 0;
    virtual void SetEditMode(TQuorDBEditMode value) = 0;
    // Set after a save of the list's table: the lookups' caches are stale.
    virtual bool MustResetCache() const = 0;
    virtual bool MultiSelect() const { return false; }
    virtual std::function<void(TDataSet *)> AfterChoose() const { return {}; }
    virtual void SetAfterChoose(std::function<void(TDataSet *)>) {}
    virtual void SetSQLFilterText(const QString &text) = 0;
    // The record of the code opened through the list's data module; false without a module.
    virtual bool ShowRecord(qint64 code, const QString &fieldName) = 0;
    // The data set belongs to the list's data module; that module's master table is browsing.
    virtual bool OwnsDataSet(const TDataSet *dataSet) const { return false; }
    virtual bool ModuleBrowsing() const { return false; }
};

// A window that may sit in a slot of a multi-document container (the edit forms).
class IQuorSlotWindow {
public:
    virtual ~IQuorSlotWindow() = default;
    virtual bool InMultiDocumentSlot() const = 0;
};
// The widget's window sits, not modally, in a multi-document slot: its lists follow the
// program's current connection.
bool InNonModalSlot(const QWidget *widget);

// The lookup view behind a lookup source, or nullptr when the source is none or of another kind.
IQuorLookupView *LookupViewOf(TDataSource *source);

// Field names a lookup has already reported missing.
using TMissingFieldNames = QSet<QString>;

// The description of the data set's current row: the display fields (";"-separated, trimmed)
// as text, joined by the separator ("#" joins with a carriage return); an empty first value
// leaves no leading joiner. A missing field reads "?" and is reported (trace and message) the
// first time for the names in `reported`.
QString LookupRowDescription(TDataSet *dataSet, const QString &display, const QString &separator,
                             TMissingFieldNames &reported);
