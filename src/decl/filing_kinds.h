#pragma once
// The filing kinds the program can open: a kind name as the command line writes it ("SAF",
// "EF", "TR") mapped to the factory of its filing object. The start-up looks the kind up here;
// a name nobody registered is an unknown kind.
//
// Each kind's library offers a registration function that the program calls in main() before
// the start-up. Registration is explicit on purpose: a self-registering object in a static
// library is dropped by the linker when nothing else refers to its file.

#include "decl/filing_object.h"

#include <QString>
#include <functional>
#include <memory>

// What the start-up passes to a filing object's constructor.
struct TFilingArgs {
    QString DataDir;   // aDECL_Dir
    QString Month;     // aDECL_L, blanks around removed
    QString Year;      // aDECL_A, blanks around removed
    QString Schema;    // aDECL_Skema, edition prefix removed
    QString Kind;      // aDECL_Alias
    QString FileName;  // aDECL_File, may be empty
    int Version = 1;   // aVer
};

using TFilingFactory = std::function<std::unique_ptr<TDECL_FDSObj>(const TFilingArgs &)>;

// The factory of a kind class: constructs it and runs its start-up sequence.
template <class TKind>
TFilingFactory FilingFactoryOf() {
    return [](const TFilingArgs &a) -> std::unique_ptr<TDECL_FDSObj> {
        return TDECL_FDSObj::Create<TKind>(a.DataDir, a.Month, a.Year, a.Schema, a.Kind, a.FileName, a.Version);
    };
}

// Names are compared exactly (with case). Registering a name again replaces its factory.
void RegisterFilingKind(const QString &kind, TFilingFactory factory);
void UnregisterFilingKind(const QString &kind);
// The factory of the kind, or an empty function when none is registered.
TFilingFactory FilingKindFactory(const QString &kind);
