#include "core/trace.h"

#include "core/message_call.h"
#include "core/text_modules.h"
#include "platform/os/paths.h"
#include "platform/rtl/format_datetime.h"
#include "platform/ui/seams.h"

#include <QApplication>
#include <QRegularExpression>

TProcProfiler *ProcProfiler = nullptr;

namespace {

struct THolderState {
    TMsgHolderView *view = nullptr;
    bool open = false;
    bool skip = false;
    bool firmaLunaDone = false;
    TTraceMessageEvent onTraceMessage;
    QDateTime cronoStart;
    QDateTime cronoLast;
    QDateTime sqlStart;
    QString lastSavedFile;
};

THolderState &Holder() {
    static THolderState state;
    return state;
}

// The overline the window's separators are drawn with.
QString Separator(int count) { return QString(count, QChar(0x017B)); }

bool Writing() {
    const THolderState &state = Holder();
    return state.view && state.open && !state.skip;
}

void AddMsg(const QString &line) { Holder().view->AddMsgLine(RedactSecrets(line)); }

void Notify(const QString &line) {
    if (Holder().onTraceMessage)
        Holder().onTraceMessage(RedactSecrets(line));
}

// "nn:ss:zzz" of the time from `since` to now.
QString Elapsed(const QDateTime &since) {
    const qint64 ms = qMax<qint64>(0, since.msecsTo(Now()));
    return FormatDateTime(QStringLiteral("nn:ss:zzz"), QTime(0, 0).addMSecs(static_cast<int>(ms % 86400000)));
}

void TraceLine(const QString &prefix, const QString &text) {
    QString stripped = text;
    StripMessageMarkup(stripped);
    const QString line = prefix + stripped;
    AddMsg(line);
    Holder().firmaLunaDone = false;
    Notify(line);
}

void StartCrono(const QString &text) {
    THolderState &state = Holder();
    if (state.cronoStart.isValid())
        AddMsg(QStringLiteral(" Total=") + Elapsed(state.cronoStart) + QStringLiteral("->Stop prev CRONO"));
    state.cronoStart = state.cronoLast = Now();
    const QString line = QStringLiteral("Start CRONO: ") +
                         FormatDateTime(QStringLiteral("hh nn:ss:zzz"), state.cronoStart) +
                         QStringLiteral("->") + text;
    AddMsg(line);
    Notify(line);
}

// Secret values: in key=value and key: value forms, quoted or not, and JSON.
const QRegularExpression &KeyedSecret() {
    static const QRegularExpression re(
        QStringLiteral(R"((["']?)([\w.-]*(?:access_token|refresh_token|client_secret|password|parola))\1)"
                       R"((\s*[=:]\s*)("(?:[^"\\]|\\.)*"|'[^']*'|[^\s&,;}\]"']*))"),
        QRegularExpression::CaseInsensitiveOption);
    return re;
}

const QRegularExpression &BearerToken() {
    static const QRegularExpression re(QStringLiteral(R"(\b(Bearer)\s+[A-Za-z0-9\-._~+/]+=*)"),
                                       QRegularExpression::CaseInsensitiveOption);
    return re;
}

// SQL: PASSWORD 'value'.
const QRegularExpression &SqlPassword() {
    static const QRegularExpression re(QStringLiteral(R"(\b(password)\s+'(?:[^']|'')*')"),
                                       QRegularExpression::CaseInsensitiveOption);
    return re;
}

QString MaskedValue(const QString &value) {
    if (value.startsWith(QLatin1Char('"')))
        return QStringLiteral("\"***\"");
    if (value.startsWith(QLatin1Char('\'')))
        return QStringLiteral("'***'");
    return QStringLiteral("***");
}

}  // namespace

TMsgHolderSettings &MsgHolderSettings() {
    static TMsgHolderSettings settings;
    return settings;
}

void RegisterMsgHolder(TMsgHolderView *view) {
    THolderState &state = Holder();
    state.view = view;
    state.skip = false;
    state.firmaLunaDone = false;
}

TMsgHolderView *MsgHolder() { return Holder().view; }
void SetMsgHolderOpen(bool open) { Holder().open = open; }
bool MsgHolderOpen() { return Holder().open; }
void SetSkipHolder(bool skip) { Holder().skip = skip; }
bool SkipHolder() { return Holder().skip; }
bool FirmaLunaDone() { return Holder().firmaLunaDone; }
void SetOnTraceMessage(TTraceMessageEvent handler) { Holder().onTraceMessage = std::move(handler); }
QString LastSavedMsgFile() { return Holder().lastSavedFile; }

void ResetTraceClock() {
    THolderState &state = Holder();
    state.cronoStart = state.cronoLast = state.sqlStart = QDateTime();
}

// --- Trace procedures -----------------------------------------------------------------------

void TraceMsg(const QString &Prefix, const QString &Text) {
    if (Writing() && Holder().view->TraceTicked())
        TraceLine(Prefix, Text);
}

void TraceAlways(const QString &Prefix, const QString &Text) {
    if (Writing())
        TraceLine(Prefix, Text);
}

void TraceSQL(const QString &SQL) {
    if (!Writing() || !Holder().view->SQLTicked())
        return;
    Holder().sqlStart = Now();
    AddMsg(SQL);
    Holder().firmaLunaDone = false;
}

void TraceSQLTime(const QString &Text) {
    if (!Writing() || !Holder().view->SQLTicked() || !Holder().sqlStart.isValid())
        return;
    AddMsg(QStringLiteral("TIME=") + Elapsed(Holder().sqlStart) + QLatin1Char(' ') + Text);
    AddMsg(Separator(30));
}

void TraceCronoStart(const QString &Text) {
    if (Writing() && Holder().view->TraceTicked())
        StartCrono(Text);
}

void TraceCronoStep(const QString &Text, const QString &Extra) {
    if (!Writing() || !Holder().view->TraceTicked())
        return;
    THolderState &state = Holder();
    const QString tail = Text + QLatin1Char(' ') + Extra;
    if (!state.cronoStart.isValid()) {
        StartCrono(tail);
    } else {
        AddMsg(QStringLiteral("__ Total=") + Elapsed(state.cronoStart) + QStringLiteral("(Last step=") +
               Elapsed(state.cronoLast) + QStringLiteral(")->") + tail);
        state.cronoLast = Now();
    }
    state.firmaLunaDone = false;
}

void TraceDenied(const QString &Text, const QString &Right) {
    if (Writing() && Holder().view->TraceTicked())
        AddLineP(Text + Right);
}

void TraceCompanyHeader(const QString &Company, const QString &Month) {
    if (!Writing() || Holder().firmaLunaDone)
        return;
    AddMsg(Company.isEmpty() ? QStringLiteral("Administrare Kalvex")
                             : QStringLiteral("Firma: ") + Company + QStringLiteral(", ") + Month);
    AddMsg(Separator(44));
    Holder().firmaLunaDone = true;
}

void TraceShownMessage(const QString &Title, const QString &Text) {
    if (!Writing() || (Title.isEmpty() && Text.isEmpty()))
        return;
    AddMsg(Separator(23));
    AddMsg(DateTimeToStr(Now()));
    if (!Title.isEmpty())
        AddMsg(Title);
    QString body = Text;
    body.replace(QStringLiteral("\r\r"), QStringLiteral("\r"));
    body.replace(QStringLiteral("\r"), QStringLiteral("\r\n"));
    AddMsg(body);
    if (Holder().view->BeepTicked())
        QApplication::beep();
    Holder().firmaLunaDone = false;
}

void AddLine(const QString &S) {
    if (Holder().view)
        AddMsg(S);
}

void AddLineP(const QString &S) {
    TMsgHolderView *view = Holder().view;
    if (!view)
        return;
    view->AddPLine(RedactSecrets(S));
    view->AddPLine(Separator(13));
}

void AddLineK(const QString &S) {
    TMsgHolderView *view = Holder().view;
    if (!view)
        return;
    const QString line = RedactSecrets(S);
    if (view->KMemoText().contains(line))
        return;
    const bool flag = line.contains(QStringLiteral("FLAG:"));
    if (flag)
        view->AddKLine(QString(24, QLatin1Char('_')));
    view->AddKLine(QLatin1Char('<') + line + QLatin1Char('>'));
    if (flag)
        view->AddKLine(Separator(24));
}

bool TraceMode() { return Holder().view && Holder().view->TraceTicked(); }
bool TraceModeSQL() { return Holder().view && Holder().view->SQLTicked(); }

void StripMessageMarkup(QString &Text) {
    const auto isDigit = [](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); };
    qsizetype i = 0;
    while (i + 1 < Text.size()) {
        const QChar c = Text.at(i);
        const QChar next = Text.at(i + 1);
        if (c == QLatin1Char('$') && next >= QLatin1Char('1') && next <= QLatin1Char('5')) {
            Text.remove(i, 2);
        } else if (c == QLatin1Char('%') || c == QLatin1Char('&') || c == QLatin1Char('~')) {
            Text.remove(i, 1);
        } else if ((c == QLatin1Char('@') || c == QLatin1Char('^')) && isDigit(next)) {
            const bool third = i + 2 < Text.size() && isDigit(Text.at(i + 2));
            Text.remove(i, third ? 3 : 2);
        } else {
            ++i;
        }
    }
}

QString RedactSecrets(const QString &Text) {
    QString result = Text;
    result.replace(BearerToken(), QStringLiteral("\\1 ***"));
    result.replace(SqlPassword(), QStringLiteral("\\1 '***'"));
    QString out;
    qsizetype last = 0;
    auto it = KeyedSecret().globalMatch(result);
    while (it.hasNext()) {
        const QRegularExpressionMatch match = it.next();
        out += QStringView(result).mid(last, match.capturedStart(4) - last);
        out += MaskedValue(match.captured(4));
        last = match.capturedEnd(4);
    }
    out += QStringView(result).mid(last);
    return out;
}

// --- Saving ---------------------------------------------------------------------------------

void SaveTraceFile(const QString &FileName, const QString &Text) {
    AtomicWriteFile(FileName, Text.toUtf8(), TFileAccess::OwnerOnly);
}

QString AutoSaveMsgHolder(const QString &DateText, const QString &MsgText, const QString &KText,
                          const QString &PText) {
    if (MsgText.isEmpty())
        return {};
    const QString folder = ProgramDir() + QStringLiteral("Mesaje");
    if (!ForceDirectories(folder)) {
        QuorMessageDlgCall(CannotCreateFolderText(folder), QString(), mtInformation, mbOK, mbOK);
        return {};
    }
    QString name = DateText;
    name.remove(QLatin1Char('/')).remove(QLatin1Char('.'));
    name.replace(QLatin1Char(':'), QLatin1Char('_')).replace(QLatin1Char(' '), QLatin1Char('_'));
    const QString fileName = folder + QLatin1Char('/') + CheckedPathComponent(QStringLiteral("M") + name + QStringLiteral(".txt"));
    Holder().lastSavedFile = fileName;
    SaveTraceFile(fileName, MsgText);
    if (!KText.isEmpty())
        SaveTraceFile(fileName + QLatin1Char('K'), KText);
    if (!PText.isEmpty())
        SaveTraceFile(fileName + QLatin1Char('P'), PText);
    return fileName;
}

// --- Profiler -------------------------------------------------------------------------------

void ProcTimerStart(TProcProfiler *Profiler, const QString &Name) {
    if (!Profiler)
        return;
    auto found = Profiler->find(Name);
    if (found != Profiler->end())
        found->Start = Now();
    else
        Profiler->insert(Name, TProcAnaliza{0, Now(), 0});
}

void ProcTimerStop(TProcProfiler *Profiler, const QString &Name) {
    if (!Profiler)
        return;
    auto found = Profiler->find(Name);
    if (found == Profiler->end())
        return;
    ++found->Apeluri;
    found->Timp += found->Start.msecsTo(Now());
}

void StartProcTiming(const QString &Name) { ProcTimerStart(ProcProfiler, Name); }
void StopProcTiming(const QString &Name) { ProcTimerStop(ProcProfiler, Name); }
