#pragma once
// The logged-in user's rights. For each option (its external function code, "CONFIGGRILE",
// "COLSUPLIMVIEW", a data view's own code...) the user's group grants an access value; an
// odd value allows the option. The rights are loaded once, on the first check with a user
// logged in, into an in-memory table and looked up by index from then on. Without a user
// (CurrentUserCode() == 0) every option is allowed.
//
// The rows come from the administration schema through a loader that the connection layer
// installs (SetUserRightsLoader); without one, loading fails with a clear error and, as after
// any failed load, every later check answers "denied" until FreeUserRights.

#include <QString>
#include <functional>

class TDataSet;
class TFDMemTable;

// The logged-in user's code; 0: no user. Set by the host's login; nothing in this program sets it.
qint64 &CurrentUserCode();
// Refused rights go to the trace window's denied-rights memo.
inline constexpr bool TraceAccessDenials = true;

// The rights table, nullptr until loaded: "codexternfunctie", "acces", "Prot", "denfunctie",
// "ordine", "modul", "tipfunctie", "obs", "date_liste"; index "CodExternFunctie" current.
TFDMemTable *UserRightsTable();

// The rows of the user's rights, as the administration schema returns them.
using TUserRightsLoader = std::function<void(qint64 userCode, TFDMemTable &rows)>;
TUserRightsLoader SetUserRightsLoader(TUserRightsLoader loader);

// The PostgreSQL text of the rights query; the user code is bound as ":codutilizator".
extern const char *const UserRightsQueryPG;
// The Oracle stored procedure that returns them (second parameter: the user code).
extern const char *const UserRightsProcOracle;

// The access value of the option; 2147483647 without a user, 0 for an option the user's
// group does not list. Loads the rights on first use (server errors reach the caller).
int GetOptionAccessLevel(const QString &optionCode, bool showInfo, const QString &info);
// True when the option is allowed (an empty code is). Silent; a denial is traced.
bool HasOptionAccess(const QString &optionCode, const QString &info);
// True when the option is denied (an empty code is not), after showing the denial.
bool CheckOptionAccess(const QString &optionCode, const QString &info);
// The security message, and the trace line of the denial.
void ShowAccessDenied(const QString &optionCode, const QString &info);
// The option's caption ("denfunctie"); the code itself when unknown or not loaded.
QString OptionCaption(const QString &optionCode);

// Replaces the rights table with the user's rights (through the loader).
void LoadUserRights(qint64 userCode);
// Copies the rows of a source with the rights' columns into a new rights table.
void LoadUserRightsFrom(TDataSet &source);
// Forgets the rights; the next check reloads them.
void FreeUserRights();
