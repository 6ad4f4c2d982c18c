/*
 * Turns raw database error texts into messages for the user. CleanDatabaseErrorText strips the
 * driver prefixes and rewrites an "ORA-nnnnn:" text as "Oracle Error: n - detail", or as a lock
 * message or the procedure's own text. TranslateDatabaseErrorText then replaces reference and
 * deadlock errors with the fixed messages; in PostgreSQL mode it finds them by searching the text.
 * TQuorGlobalException runs both steps on each exception the application hands to its handler and
 * shows the result in an error dialog. The install and remove functions create or free the single
 * handler and hook or unhook it.
 */
#include "data/database_errors.h"

#include "controls/dialogs/message_dlg.h"
#include "core/text_modules.h"
#include "platform/data/database_error.h"
#include "platform/ui/application.h"
#include "platform/widgets/program_switches.h"

#include <memory>

namespace {

const QString ReferenceMessage = QStringLiteral("Exista referinte in baza de date la aceasta inregistrare !");
const QString LockedDuringPost =
    QStringLiteral("Aceasta salvare incearca sa actualizeze unele documente care acum sunt blocate pentru editare");
const QString LockedRecord = QStringLiteral("Aceasta inregistrare este blocata si nu poate fi editata ");
const QString DeadlockMessage =
    QStringLiteral("A aparut un conflict cu o alta tranzactie la salvarea documentului.\rIncearca din nou");
const QString OracleErrorHead = QStringLiteral("Oracle Error: ");

constexpr int OraResourceBusy = 54;
constexpr int OraDeadlock = 60;
constexpr int OraChildRecordFound = 2292;
constexpr int OraUserText = 20999;

// Only the first occurrence goes; any later copies stay in the text.
void RemoveFirst(QString &text, const QString &what) {
    const qsizetype at = text.indexOf(what);
    if (at >= 0)
        text.remove(at, what.size());
}

// The text a stored procedure raised for the user: what stands between the first two bars.
// A blank right after the first bar is the usual separator and is dropped with it; a text
// without bars is no such text (nothing: the caller keeps the whole message).
QString UserTextBetweenBars(const QString &message) {
    // Example: "ORA-20999: | Stoc insuficient|" gives "Stoc insuficient". A text with one bar
    // keeps everything after it.
    const qsizetype bar = message.indexOf(u'|');
    if (bar < 0)
        return QString();
    qsizetype start = bar + 1;
    if (start < message.size() && message.at(start) == u' ')
        ++start;
    QString text = message.mid(start);
    const qsizetype end = text.indexOf(u'|');
    if (end >= 0)
        text.truncate(end);
    return text;
}

std::unique_ptr<TQuorGlobalException> &Instance() {
    static std::unique_ptr<TQuorGlobalException> instance;
    return instance;
}

}  // namespace

QString CleanDatabaseErrorText(const QString &raw) {
    QString result = raw;
    QString altered = raw;
    RemoveFirst(altered, QStringLiteral("[FireDAC]"));
    RemoveFirst(altered, QStringLiteral("[Phys]"));
    RemoveFirst(altered, QStringLiteral("[Ora] "));
    // Example: "[FireDAC][Phys][Ora] ORA-00054: resource busy" is reduced to "ORA-00054: resource
    // busy", so rest is "00054: resource busy" and code is 54. Without a colon, isNumber stays
    // true and code is -1, which gives "Oracle Error: -1 - " followed by the whole rest.
    if (altered.left(4).toUpper() == QLatin1String("ORA-")) {
        const QString rest = altered.mid(4);
        const qsizetype colon = rest.indexOf(u':');
        bool isNumber = true;
        const int code = colon >= 0 ? rest.left(colon).toInt(&isNumber) : -1;
        const QString detail = colon >= 0 ? rest.mid(colon + 1) : rest;
        // A code that is no number is no Oracle text we know: it stays as raised.
        if (isNumber) {
            result = OracleErrorHead + QString::number(code) + QStringLiteral(" - ") + detail;
            if (code == OraResourceBusy) {
                // The flag picks the message and is cleared on every busy error, so it applies
                // only to the first such error after it was set.
                result = ProgramSwitches().NetPostInProgress ? LockedDuringPost : LockedRecord;
                ProgramSwitches().NetPostInProgress = false;
            } else if (code == OraUserText) {
                const QString userText = UserTextBetweenBars(altered);
                if (!userText.isEmpty())
                    result = userText;
            }
        }
    }
    // Line feeds become carriage returns for the dialog. This also happens to texts that were not
    // rewritten.
    result.replace(u'\n', u'\r');
    return result;
}

QString TranslateDatabaseErrorText(const QString &cleaned, bool postgreSQLMode) {
    QString output = cleaned;
    if (postgreSQLMode) {
        // Only foreign-key refusals are translated, meaning texts holding both "ERROR" and "update
        // or delete". Example: a text containing "fk_doc_client" in quotes followed by " on table"
        // gets "\r(FK_DOC_CLIENT)" appended.
        if (!cleaned.toUpper().contains(QLatin1String("ERROR")) ||
            !cleaned.toLower().contains(QLatin1String("update or delete")))
            return output;
        output = ReferenceMessage;
        const qsizetype quote = cleaned.indexOf(QLatin1String("\"fk_"));
        if (quote >= 0) {
            const qsizetype start = quote + 1;
            const qsizetype end = cleaned.indexOf(QLatin1String("\" on table"), start);
            if (end >= 0)
                output += QStringLiteral("\r(") + cleaned.mid(start, end - start).toUpper() + u')';
        }
        return output;
    }
    if (!cleaned.toUpper().startsWith(QLatin1String("ORACLE ERROR:")))
        return output;
    // 13 is the length of "ORACLE ERROR:". Example: "Oracle Error: 2292 - x" leaves " 2292 - x",
    // and the text before the dash, trimmed, gives 2292.
    const QString afterHead = cleaned.mid(13);
    const qsizetype dash = afterHead.indexOf(u'-');
    bool isNumber = false;
    const int code = dash < 0 ? 0 : afterHead.left(dash).trimmed().toInt(&isNumber);
    switch (isNumber ? code : 0) {
    case OraChildRecordFound: {
        output = ReferenceMessage;
        // Appends the first parenthesised span of the text, brackets included.
        const qsizetype open = cleaned.indexOf(u'(');
        const qsizetype close = cleaned.indexOf(u')');
        if (open >= 0 && close > open)
            output += u'\r' + cleaned.mid(open, close - open + 1);
        break;
    }
    case OraDeadlock:
        output = DeadlockMessage;
        break;
    default:
        break;
    }
    return output;
}

QString ReadableDatabaseError(const QString &raw) {
    return TranslateDatabaseErrorText(CleanDatabaseErrorText(raw), ProgramSwitches().PostgreSQLMode);
}

QString ExceptionText(const std::exception &error) {
    if (const auto *database = dynamic_cast<const EDatabaseError *>(&error))
        return database->Message();
    return QString::fromUtf8(error.what());
}

void TQuorGlobalException::OnException(QObject *, std::exception &error) {
    // FExcept points at the exception only while the dialog is open.
    FExcept = &error;
    FMessage = CleanDatabaseErrorText(ExceptionText(error));
    const QString output = TranslateDatabaseErrorText(FMessage, ProgramSwitches().PostgreSQLMode);
    const QString caption = TextOf(MLCtrl32, &TMLCtrl32::mlEroare);
    QuorMessageDlg(output, caption, mtError, 0, mbOK, mbOK);
    FExcept = nullptr;
}

void InstallDatabaseErrorHandler() {
    // Repeated installs reuse the one handler and only hook it again.
    if (!Instance())
        Instance() = std::make_unique<TQuorGlobalException>();
    TQuorGlobalException *handler = Instance().get();
    SetApplicationOnException([handler](QObject *sender, std::exception &error) { handler->OnException(sender, error); });
}

void RemoveDatabaseErrorHandler() {
    // The hook captures a raw pointer to the handler, so it is cleared before the handler is
    // freed.
    SetApplicationOnException({});
    Instance().reset();
}

TQuorGlobalException *QuorGlobalException() { return Instance().get(); }
