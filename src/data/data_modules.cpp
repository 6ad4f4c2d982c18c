/*
 * Implements the shared, use-counted data module. AllocModule makes a module through a factory,
 * opens its ModuleOpen tables and records the caller's variable in addr_; later calls on the same
 * schema only count users. ReleaseModule counts down and deletes at zero, and the destructor
 * closes the tables and clears the variable if it still points here. Module variables live in four
 * hashes keyed by variable name and current connection name, so changing connection_ switches
 * which set of values the getters see.
 */
#include "data/data_modules.h"

#include "core/message_call.h"
#include "core/text_modules.h"
#include "core/trace.h"
#include "data/connections.h"
#include "data/server_tables.h"
#include "platform/data/database_error.h"

#include <QCoreApplication>

namespace {

// Only direct children are visited; components nested under another child are skipped.
template <class Op> void ForEachComponent(const QObject *module, Op op) {
    for (QObject *child : module->children())
        op(child);
}

}  // namespace

TQuorDBModule::TQuorDBModule(QObject *owner, TQuorSQLConnection *connection)
    : QObject(owner), connection_(connection) {
    TQuorDebugger::Attach(this, this);
    TQuorDebugger::LogString(QStringLiteral("Create2"));
}

TQuorDBModule::~TQuorDBModule() {
    intProps_.clear();
    strProps_.clear();
    boolProps_.clear();
    dateProps_.clear();
    // The components are still alive here (QObject frees them after this body).
    try {
        // Only std::exception is caught, so a close failure is traced and the rest of the teardown
        // still runs.
        ActivateTables(false);
    } catch (const std::exception &e) {
        TraceMsg(objectName() + QStringLiteral(" ActivateTables: "), QString::fromUtf8(e.what()));
    }
    // Modules nobody released go with the application, after the variables that held them
    // (a form's or a test's member) may be gone: the variable is cleared only before that.
    if (addr_ && !QCoreApplication::closingDown() && *addr_ == this)
        *addr_ = nullptr;
    TQuorDebugger::Detach(this);
}

TQuorSQLConnection *TQuorDBModule::SQLConnection() const { return connection_; }

void TQuorDBModule::SetSQLConnection(TQuorSQLConnection *connection) {
    TQuorDebugger::LogFunctionStart(this, QStringLiteral("SetSQLConnection"));
    connection_ = connection;
    ForEachComponent(this, [connection](QObject *component) {
        if (auto *user = dynamic_cast<IQuorDBConnectionUser *>(component))
            user->SetDBConnection(connection);
    });
    TQuorDebugger::LogFunctionEnd(this);
}

void TQuorDBModule::ActivateTables(bool activate) {
    TQuorDebugger::LogFunctionStart(this, QStringLiteral("ActivateTables"));
    ForEachComponent(this, [activate](QObject *component) {
        auto *table = qobject_cast<TQuorDBTable *>(component);
        if (!table || !table->ModuleOpen)
            return;
        if (activate)
            table->Open();
        else
            table->Close();
    });
    TQuorDebugger::LogFunctionEnd(this);
}

void TQuorDBModule::AllocModule(TQuorDBModule *&module, const TModuleFactory &factory,
                                TQuorSQLConnection *UseSQLConnection) {
    const QString admin = UseSQLConnection ? UseSQLConnection->Admin() : QString();
    const auto make = [&] {
        // The application owns the new module, so a module never released is still freed at exit.
        // If opening its tables throws, it is deleted and the caller's variable stays as it was;
        // the use count and addr_ are set only after success.
        TQuorDBModule *made = factory(QCoreApplication::instance(), UseSQLConnection);
        made->LastAdmin = admin;
        try {
            made->ActivateTables(true);
        } catch (...) {
            delete made;
            throw;
        }
        made->useCount_ = 1;
        made->addr_ = &module;
        module = made;
    };
    if (!module) {
        make();
        return;
    }
    // A reused module takes the new connection directly; VarKey then reads the variables stored
    // under that connection's name.
    module->connection_ = UseSQLConnection;
    if (module->LastAdmin != admin) {
        // Another company: the old module's tables belong to the old schema.
        const QString oldName = module->objectName();
        TQuorDBModule *old = module;
        module = nullptr;
        // Cleared before the delete so the destructor does not touch the caller's variable.
        old->addr_ = nullptr;
        delete old;
        try {
            make();
        } catch (const EAbort &) {
            throw;
        } catch (const std::exception &e) {
            TraceAlways(QStringLiteral("AllocModule ") + oldName + QStringLiteral(": "), QString::fromUtf8(e.what()));
            QuorMessageDlgCall(
                TextOf(MLCtrl32, &TMLCtrl32::mlNeconcordantaIntreFirmaDeLucruSiAdminulConexiuniioptiuneBlocataAutomatDinMotiveDeSecuritq),
                oldName, mtError, mbOK);
            // The caller must not go on with an empty module variable.
            Abort();
        }
        return;
    }
    ++module->useCount_;
    if (module->OnAlloc)
        module->OnAlloc(module);
}

void TQuorDBModule::ReleaseModule(TQuorDBModule *&module) {
    if (!module)
        return;
    // The guard keeps a count of 0 from going negative, so a module with no counted users is freed
    // on its first release. With a count of 2 the call leaves 1 and returns; with 1 it frees the
    // module.
    if (module->useCount_ > 0)
        --module->useCount_;
    if (module->useCount_ > 0)
        return;
    TQuorDBModule *gone = module;
    module = nullptr;
    gone->addr_ = nullptr;
    delete gone;
}

void TQuorDBModule::ShowRecord(qint64, const QString &) {}

void TQuorDBModule::SetCurrentModuleVar(TQuorDBModule *) {
    // The base only shows a message box and changes no variable.
    QuorMessageDlgCall(QStringLiteral("SetCurrentModuleVar: not overrided!"), QString(), mtCustom, mbOK);
}

TQuorDBMasterTable *TQuorDBModule::MasterTable() const {
    for (QObject *child : children())
        if (auto *master = qobject_cast<TQuorDBMasterTable *>(child))
            return master;
    return nullptr;
}

bool TQuorDBModule::MasterBrowsing() const {
    const TQuorDBMasterTable *master = MasterTable();
    // A master that is editing or inserting counts as not browsing.
    return master && master->State() == TDataSetState::dsBrowse;
}

void TQuorDBModule::Reset_TblExtensions() {
    TQuorDBMasterTable *master = MasterTable();
    if (!master)
        return;
    const auto reset = [](TQuorDBTable &table) {
        if (table.TblExtensie)
            table.TblExtensie->ClearTable();
        if (table.TblExtensieSec)
            table.TblExtensieSec->ClearTable();
    };
    reset(*master);
    for (int k = 0; k < master->DetailCount(); ++k)
        if (TQuorDBDetailTable *detail = master->GetDetail(k))
            reset(*detail);
}

QString TQuorDBModule::GetPropNameByIndex(int Index) const {
    for (const TQuorModuleVarName &var : ModuleVarNames())
        if (var.Index == Index)
            return QString::fromLatin1(var.Name);
    return {};
}

QString TQuorDBModule::VarKey(int Index) const {
    // A variable named "CodDoc" on connection "Conn1" is kept under "CodDoc|Conn1"; with no
    // connection the key is "CodDoc|", and every undeclared index shares the key "|Conn1".
    return GetPropNameByIndex(Index) + u'|' + (connection_ ? connection_->objectName() : QString());
}

void TQuorDBModule::SetIntVar(int Index, qint64 Value) { intProps_.insert(VarKey(Index), Value); }
// Unset variables read as 0, false, an empty text or a null date.
qint64 TQuorDBModule::GetIntVar(int Index) const { return intProps_.value(VarKey(Index), 0); }
void TQuorDBModule::SetStrVar(int Index, const QString &Value) { strProps_.insert(VarKey(Index), Value); }
QString TQuorDBModule::GetStrVar(int Index) const { return strProps_.value(VarKey(Index)); }
void TQuorDBModule::SetBoolVar(int Index, bool Value) { boolProps_.insert(VarKey(Index), Value); }
bool TQuorDBModule::GetBoolVar(int Index) const { return boolProps_.value(VarKey(Index), false); }
void TQuorDBModule::SetDateVar(int Index, const QDateTime &Value) { dateProps_.insert(VarKey(Index), Value); }
QDateTime TQuorDBModule::GetDateVar(int Index) const { return dateProps_.value(VarKey(Index)); }

TQuorDBModule *&ObjectsModule() {
    static TQuorDBModule *module = nullptr;
    return module;
}

TQuorDBModule *OwningModule(const QObject *component) {
    // Only the direct parent is checked, not further ancestors.
    return component ? qobject_cast<TQuorDBModule *>(component->parent()) : nullptr;
}
