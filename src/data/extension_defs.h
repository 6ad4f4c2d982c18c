#pragma once
// The definitions of the extension fields (the entities' user-defined columns): one row per
// entity and field with its caption, kind ("Tip": "N" number, "A" text, "M" memo, "D" date),
// whether it is mandatory ("Obligatoriu") and in use ("Used"), its decimals and whether it is
// calculated. A provider answers them (GetExtensionDefs); while none is installed, nothing
// that reads them checks anything.

#include <QString>

class TDataSet;
class TFDMemTable;

// The columns a definitions data set carries.
namespace ExtensionDefColumns {
inline constexpr const char *TableName = "TABLENAME";
inline constexpr const char *FieldName = "FIELDNAME";
inline constexpr const char *Caption = "Caption";
inline constexpr const char *Tip = "Tip";
inline constexpr const char *Obligatoriu = "Obligatoriu";
inline constexpr const char *Used = "Used";
inline constexpr const char *Zecimale = "ZECIMALE";
inline constexpr const char *IsCalc = "IsCalc";
}  // namespace ExtensionDefColumns

class IQuorExtensionDefsProvider {
public:
    virtual ~IQuorExtensionDefsProvider() = default;
    // The definitions; `n` says why they are asked (0: to mark fields as used, 1: after a
    // design was saved). nullptr: none.
    virtual TDataSet *ExtensionDefs(int n) = 0;
};

// Not owned; returns the one it replaces (nullptr uninstalls).
IQuorExtensionDefsProvider *SetExtensionDefsProvider(IQuorExtensionDefsProvider *provider);
// The installed provider's definitions, nullptr when none is installed.
TDataSet *GetExtensionDefs(int n);

// Definitions kept in memory, for a host that reads them from its own store.
class TMemExtensionDefs : public IQuorExtensionDefsProvider {
public:
    TMemExtensionDefs();
    ~TMemExtensionDefs() override;
    TMemExtensionDefs(const TMemExtensionDefs &) = delete;
    TMemExtensionDefs &operator=(const TMemExtensionDefs &) = delete;

    void Add(const QString &tableName, const QString &fieldName, const QString &caption, const QString &tip,
             bool mandatory, bool used, int decimals = 0, bool calculated = false);
    TDataSet *ExtensionDefs(int n) override;

private:
    TFDMemTable *defs_;
};
