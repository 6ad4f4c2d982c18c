#pragma once
// TQuorDBModule: the server-backed tables, queries and record-list views of one business
// entity, on one connection. Modules are shared through a caller's variable: AllocModule
// hands out the module for a connection and counts its users, and makes a new one when the
// connection has moved to another company schema; ReleaseModule frees it with its last user.
//
// A module keeps per-connection variables (64-bit integers, texts, Booleans, dates) so one
// module class can serve several documents open at once, each on its own connection: a
// descendant names its variables by index (ModuleVarNames) and the value is kept under the
// variable's name + "|" + the component name of the module's current connection.
//
// The module's connection reaches its components through IQuorDBConnectionUser; queries that
// open without a connection of their own take it too (queries.cpp).

#include "data/connection_user.h"

#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <span>

class TQuorSQLConnection;
class TQuorDBMasterTable;
class TQuorDBModule;

// One named module variable of a descendant: the index its accessors are called with.
struct TQuorModuleVarName {
    int Index;
    const char *Name;
};

class TQuorDBModule : public QObject {
    Q_OBJECT
    Q_PROPERTY(int Tag MEMBER Tag)
public:
    using TNotifyEvent = std::function<void(TQuorDBModule *)>;
    // Makes a module of a descendant class for an owner and a connection.
    using TModuleFactory = std::function<TQuorDBModule *(QObject *owner, TQuorSQLConnection *connection)>;

    // The module made in code (its components keep their own connections until
    // SetSQLConnection hands them this one).
    TQuorDBModule(QObject *owner, TQuorSQLConnection *connection);
    ~TQuorDBModule() override;

    int Tag = 0;
    int UseCount() const { return useCount_; }
    TQuorSQLConnection *SQLConnection() const;
    // Stores the connection and hands it to every component of the module.
    void SetSQLConnection(TQuorSQLConnection *connection);
    // The caller's variable that holds the module; cleared when the module is destroyed before
    // the application (modules never released are freed with it, and their variables left).
    TQuorDBModule **Addr() const { return addr_; }
    void SetAddr(TQuorDBModule **addr) { addr_ = addr; }
    // The schema of the connection the module was made for.
    QString LastAdmin;
    // Raised when an existing module gets one more user.
    TNotifyEvent OnAlloc;

    // The module of `factory`'s class for the connection, in `module`. A module of another
    // company schema is freed and made again; when that fails the user is told and the
    // operation ends with the silent abort (the variable stays empty).
    static void AllocModule(TQuorDBModule *&module, const TModuleFactory &factory,
                            TQuorSQLConnection *UseSQLConnection);
    template <class T> static void AllocModule(TQuorDBModule *&module, TQuorSQLConnection *UseSQLConnection) {
        AllocModule(module, [](QObject *owner, TQuorSQLConnection *c) -> TQuorDBModule * { return new T(owner, c); },
                    UseSQLConnection);
    }
    // One user less; the last one frees the module and clears the variable.
    static void ReleaseModule(TQuorDBModule *&module);

    // Opens (or closes) every server-backed table of the module marked ModuleOpen.
    void ActivateTables(bool activate);

    // A descendant shows the record with that code.
    virtual void ShowRecord(qint64 Cod, const QString &FldName);
    // A descendant copies its module variables from the given module.
    virtual void SetCurrentModuleVar(TQuorDBModule *aModuleVar);

    // The first master table of the module, or none.
    TQuorDBMasterTable *MasterTable() const;
    // The master table exists and is browsing: a record of the module's own data may open.
    bool MasterBrowsing() const;
    // Empties the extension tables of the master table and of its details.
    void Reset_TblExtensions();

    // The name of the first variable declared with that index; empty when none.
    QString GetPropNameByIndex(int Index) const;
    void SetIntVar(int Index, qint64 Value);
    qint64 GetIntVar(int Index) const;
    void SetStrVar(int Index, const QString &Value);
    QString GetStrVar(int Index) const;
    void SetBoolVar(int Index, bool Value);
    bool GetBoolVar(int Index) const;
    void SetDateVar(int Index, const QDateTime &Value);
    QDateTime GetDateVar(int Index) const;

protected:
    // The module variables a descendant declares.
    virtual std::span<const TQuorModuleVarName> ModuleVarNames() const { return {}; }

private:
    QString VarKey(int Index) const;

    int useCount_ = 0;
    QPointer<TQuorSQLConnection> connection_;
    TQuorDBModule **addr_ = nullptr;
    QHash<QString, qint64> intProps_;
    QHash<QString, QString> strProps_;
    QHash<QString, bool> boolProps_;
    QHash<QString, QDateTime> dateProps_;
};

// The module that opens object records by their "CodObiect"; none unless the host sets it.
TQuorDBModule *&ObjectsModule();

// The data module that owns a component (directly), or none.
TQuorDBModule *OwningModule(const QObject *component);
