/*
 * Keeps the logged-in user's rights in one process-wide memory table, filled by the installed
 * loader, and answers option checks from it. GetOptionAccessLevel is the core: it loads the table
 * on first use, finds the option by its code and reads its access value. HasOptionAccess and
 * CheckOptionAccess turn odd and even values into allowed and denied, with opposite meanings for
 * true. The table and the loader live in function-local statics.
 */
#include "data/user_rights.h"

#include "controls/dialogs/message_dlg.h"
#include "core/text_modules.h"
#include "core/trace.h"
#include "platform/data/database_error.h"
#include "platform/data/memtable.h"

#include <limits>
#include <memory>
#include <utility>

namespace {

const QString RightsIndex = QStringLiteral("CodExternFunctie");
const QString CodeField = QStringLiteral("codexternfunctie");
const QString AccessField = QStringLiteral("acces");
const QString CaptionField = QStringLiteral("denfunctie");

std::unique_ptr<TFDMemTable> &Rights() {
    static std::unique_ptr<TFDMemTable> table;
    return table;
}

TUserRightsLoader &LoaderSlot() {
    static TUserRightsLoader loader;
    return loader;
}

// Positions the rights table on the option; false when it is not listed (or the table could
// not be loaded).
bool LocateOption(const QString &optionCode) {
    TFDMemTable *table = Rights().get();
    if (!table || !table->Active())
        return false;
    const QString code = optionCode.trimmed();
    // If the table already stands on the option (exact, trimmed match), the index search is
    // skipped.
    if (TField *field = table->FindField(CodeField); field && !table->IsEmpty() && field->AsString() == code)
        return true;
    // Searches the current index, "CodExternFunctie".
    return table->FindKey({TValue(code)});
}

void TraceDenial(const QString &optionCode, const QString &info) {
    if (TraceAccessDenials)
        TraceDenied(QStringLiteral("Denied:") + OptionCaption(optionCode), QStringLiteral(" (") + info + u')');
}

}  // namespace

const char *const UserRightsQueryPG =
    "SELECT \r  gf.codexternfunctie, \r  gf.acces, \r  f.Prot, \r  f.denfunctie, \r  f.ordine, \r  f.modul, \r"
    "  f.tipfunctie, \r  f.obs, \r  f.date_liste \rFROM \r   utilizator u \r"
    "   INNER JOIN grupfunctie gf ON  u.codgruputilizator = gf.codgrupuser \r"
    "   LEFT JOIN functie f ON  gf.codfunctie = f.codfunctie \rWHERE\r    u.codutilizator = :codutilizator";
const char *const UserRightsProcOracle = "QUORADMIN.PKG_USERFIRME.GET_DREPTURI_USER";

qint64 &CurrentUserCode() {
    static qint64 code = 0;
    return code;
}

TFDMemTable *UserRightsTable() { return Rights().get(); }

TUserRightsLoader SetUserRightsLoader(TUserRightsLoader loader) {
    // Returns the loader that was installed before.
    return std::exchange(LoaderSlot(), std::move(loader));
}

int GetOptionAccessLevel(const QString &optionCode, bool, const QString &) {
    // Without a user the value is INT_MAX, which is odd and therefore allowed.
    if (CurrentUserCode() == 0)
        return std::numeric_limits<int>::max();
    // Only a missing table triggers a load; a closed table left by a failed load is not reloaded.
    if (!Rights())
        LoadUserRights(CurrentUserCode());
    // An unlisted option gives 0, which is even and therefore denied.
    if (!LocateOption(optionCode))
        return 0;
    return Rights()->FieldByName(AccessField)->AsInteger();
}

bool HasOptionAccess(const QString &optionCode, const QString &info) {
    if (optionCode.isEmpty())
        return true;
    // Odd values allow: access 3 is allowed, 2 is denied.
    const bool allowed = GetOptionAccessLevel(optionCode, false, info) % 2 != 0;
    if (!allowed)
        TraceDenial(optionCode, info);
    return allowed;
}

bool CheckOptionAccess(const QString &optionCode, const QString &info) {
    if (optionCode.isEmpty())
        return false;
    // True means denied here: an odd value returns false without any message.
    if (GetOptionAccessLevel(optionCode, info != QLatin1String("@"), info) % 2 != 0)
        return false;
    ShowAccessDenied(optionCode, info);
    return true;
}

void ShowAccessDenied(const QString &optionCode, const QString &info) {
    QuorMessageDlg(TextOf(MLCtrl32, &TMLCtrl32::mlAccesInterzis_nuAiDreptulLaAceastaOptiune),
                   TextOf(MLCtrl32, &TMLCtrl32::mlSistemDeSecuritate), mtInformation, 0, mbOK, mbOK);
    TraceDenial(optionCode, info);
}

QString OptionCaption(const QString &optionCode) {
    if (!LocateOption(optionCode))
        return optionCode;
    return Rights()->FieldByName(CaptionField)->AsString();
}

void LoadUserRights(qint64 userCode) {
    FreeUserRights();
    // The table exists from here on: a load that fails leaves it closed, so that the checks
    // deny until the rights are freed and loaded again.
    Rights() = std::make_unique<TFDMemTable>();
    if (!LoaderSlot())
        DatabaseError(QStringLiteral("Drepturile utilizatorului nu pot fi citite: nu exista o conexiune la baza de date"));
    TFDMemTable rows;
    // The loader fills a temporary table, whose structure and rows are then copied into the rights
    // table.
    LoaderSlot()(userCode, rows);
    LoadUserRightsFrom(rows);
}

void LoadUserRightsFrom(TDataSet &source) {
    if (!Rights())
        Rights() = std::make_unique<TFDMemTable>();
    TFDMemTable &table = *Rights();
    // Closes the table and turns cached updates off before copying, so the copy replaces any
    // earlier rows.
    table.Close();
    table.SetCachedUpdates(false);
    table.CopyDataSet(&source, coStructure | coRows);
    // Adding the code index and making it current is what lets LocateOption find options with
    // FindKey.
    table.AddIndex(RightsIndex, CodeField);
    table.SetIndexName(RightsIndex);
}

void FreeUserRights() {
    // After reset the table pointer is null, so the next check loads the rights again.
    if (Rights())
        Rights()->Close();
    Rights().reset();
}
