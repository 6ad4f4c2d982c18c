// The filing object's working tables: the registry, saving, emptying and refilling them.

#include "core/trace.h"
#include "decl/filing_object.h"
#include "platform/data/field.h"
#include "platform/os/paths.h"

#include <QFile>

#include <algorithm>
#include <stdexcept>

namespace {

bool NameLess(const TTableList::TEntry &entry, const QString &name) { return entry.first < name; }

}  // namespace

// ---- TTableList ----

void TTableList::Add(const QString &name, TFDMemTable *table) {
    const auto at = std::lower_bound(entries_.begin(), entries_.end(), name, NameLess);
    if (at != entries_.end() && at->first == name)
        return;
    entries_.insert(at, {name, table});
}

int TTableList::IndexOf(const QString &name) const {
    const auto at = std::lower_bound(entries_.begin(), entries_.end(), name, NameLess);
    if (at == entries_.end() || at->first != name)
        return -1;
    return static_cast<int>(at - entries_.begin());
}

TFDMemTable *TTableList::Find(const QString &name) const {
    const int index = IndexOf(name);
    return index < 0 ? nullptr : Objects(index);
}

// ---- ownership ----

TFDMemTable *TDECL_FDSObj::NewWorkingTable() {
    workingTables_.push_back(std::make_unique<TFDMemTable>());
    return workingTables_.back().get();
}

void TDECL_FDSObj::CheckRegistryTables() const {
    for (const auto &[name, table] : TableVars) {
        const bool owned = std::any_of(workingTables_.begin(), workingTables_.end(),
                                       [table](const auto &t) { return t.get() == table; });
        if (!owned)
            throw std::logic_error("registry table " + name.toStdString() + " was not made by NewWorkingTable");
    }
}

// ---- look-ups ----

TFDMemTable *TDECL_FDSObj::TableByName(const QString &aName) {
    StartProcTiming(QStringLiteral("TableByName"));
    TFDMemTable *table = TableVars.Find(aName);
    StopProcTiming(QStringLiteral("TableByName"));
    if (Memo)
        Memo(QString::number(SEGMENTINDEX) + QStringLiteral(" Tbl: ") + aName);
    return table;
}

TFDMemTable *TDECL_FDSObj::TableByTag(int aTag, QString &aElement) {
    for (int i = 1; i <= std::min(CateDECL, DECLNivelMax); ++i) {
        if (DECLNivel[i].Tag != aTag)
            continue;
        aElement = DECL_Alias + u'_' + DECLNivel[i].Element;
        return TableVars.Find(aElement);
    }
    return nullptr;
}

// ---- saving ----

void TDECL_FDSObj::SaveModified() {
    for (const auto &[name, table] : TableVars) {
        if (table->Tag() >= 0)
            continue;
        if (table->State() == TDataSetState::dsEdit || table->State() == TDataSetState::dsInsert)
            table->Post();
        table->SaveToFile(TableFileName(name));
        table->SetTag(0);
    }
}

bool TDECL_FDSObj::CheckModified(QString &Modificate) {
    Modificate.clear();
    for (const auto &[name, table] : TableVars)
        if (table->Tag() < 0)
            Modificate += name + u'#';
    return Modificate.isEmpty();
}

void TDECL_FDSObj::SaveFDSAll(const TSetProgressMsg &aSetProgressMSG, const TRunProgress &aRunProgress) {
    const bool progress = static_cast<bool>(aSetProgressMSG);
    if (progress)
        aSetProgressMSG(QStringLiteral("Salvare tabele"), 0, TableVars.Count());
    for (const auto &[name, table] : TableVars) {
        if (progress && aRunProgress)
            aRunProgress();
        // With ".FDS", as the kinds' loaders look for the files.
        table->SaveToFile(TableFileName(name));
    }
}

void TDECL_FDSObj::DeleteFDSS() {
    for (const auto &entry : TableVars) {
        const QString file = FindFileNoCase(DECL_Cale, entry.first + QStringLiteral(".FDS"));
        if (!file.isEmpty())
            QFile::remove(file);
    }
}

void TDECL_FDSObj::RebuildFDSS() {
    DeleteFDSS();
    TableVars.Clear();
    HeaderTbl = nullptr;
    JurnalTbl = nullptr;
    workingTables_.clear();
    CreateFDMemTables();
    TableVars = DoLoadTables();
    CheckRegistryTables();
}

// ---- emptying ----

void TDECL_FDSObj::EmptyFDSByName(const QString &aName) { EmptyFDSByVar(TableVars.Find(aName)); }

void TDECL_FDSObj::EmptyFDSByVar(TFDMemTable *Tbl) {
    if (Tbl && Tbl->Active())
        Tbl->EmptyDataSet();
}

void TDECL_FDSObj::EmptyFDSS() {
    for (const auto &entry : TableVars)
        EmptyFDSByVar(entry.second);
}

void TDECL_FDSObj::CancelRangeFDSAll() {
    for (const auto &entry : TableVars)
        if (entry.second->Active())
            entry.second->CancelRange();
}

// ---- transfers ----

void TDECL_FDSObj::TransferByFDSName(TDataSet *Sursa, const QString &aDestName, bool WithSave) {
    TFDMemTable *dest = TableVars.Find(aDestName);
    if (!dest) {
        StructErr << QStringLiteral("Nu gasesc fisierul ") + aDestName;
        return;
    }
    // A registry table is saved as its loader reads it: the name with ".FDS".
    Transfer(Sursa, dest, aDestName, WithSave ? TableFileName(aDestName) : QString());
}

void TDECL_FDSObj::TransferByFDSVar(TDataSet *Sursa, TFDMemTable *DestFDS, const QString &Nume, bool WithSave) {
    Transfer(Sursa, DestFDS, Nume, WithSave ? DECL_Cale + Nume : QString());
}

void TDECL_FDSObj::Transfer(TDataSet *Sursa, TFDMemTable *DestFDS, const QString &Nume, const QString &saveFile) {
    if (!Sursa || !DestFDS)
        return;
    auto dropPending = [DestFDS] {
        if (DestFDS->State() == TDataSetState::dsInsert || DestFDS->State() == TDataSetState::dsEdit)
            DestFDS->Cancel();
    };
    try {
        for (Sursa->First(); !Sursa->Eof(); Sursa->Next()) {
            DestFDS->Append();
            for (int i = 0; i < Sursa->FieldCount(); ++i) {
                if (i >= DestFDS->FieldCount())
                    throw std::out_of_range("destination has fewer columns");
                try {
                    DestFDS->Fields(i)->SetValue(Sursa->Fields(i)->Value());
                } catch (const std::exception &) {
                    // A column that does not match stops everything: nothing is saved.
                    StructErr << Nume + u'.' + DestFDS->Fields(i)->FieldName() + QStringLiteral(" <> ") +
                                     Sursa->Fields(i)->FieldName();
                    dropPending();
                    return;
                }
            }
            DestFDS->Post();
        }
    } catch (const std::exception &) {
        dropPending();
        StructErr << QStringLiteral("Err la FDS: ") + Nume + QStringLiteral("; Corespondent.Fields[0].FieldName: ") +
                         (Sursa->FieldCount() > 0 ? Sursa->Fields(0)->FieldName() : QString());
    }
    if (saveFile.isEmpty())
        return;
    try {
        DestFDS->SaveToFile(saveFile);
    } catch (const std::exception &) {
        StructErr << QStringLiteral("Nu pot salva ") + DECL_Cale + Nume;
    }
}
