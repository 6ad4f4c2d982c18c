#include "core/options.h"

#include "core/ini_helpers.h"
#include "core/lexicon.h"
#include "core/translation.h"
#include "core/message_call.h"
#include "core/module_kind.h"
#include "core/text_modules.h"
#include "core/trace.h"

#include <QGuiApplication>
#include <QScreen>
#include <functional>
#include <vector>

TOptObj *OptObj = nullptr;

namespace {

const QString DefaultsIni = QStringLiteral("Defaults.Ini");
const QString OptionsCaption = QStringLiteral("QROption.ini");

struct TBoolOption {
    const char *key;
    bool &value;
    bool defaultValue;
};

struct TIntOption {
    const char *key;
    int &value;
    std::function<int()> defaultValue;  // may depend on options read before it
};

std::function<int()> Fixed(int value) {
    return [value] { return value; };
}

QSize ScreenSize() {
    const QScreen *screen = QGuiApplication::primaryScreen();
    return screen ? screen->size() : QSize();
}

// The Booleans in the order a load reads them.
std::vector<TBoolOption> BoolOptions(TOptObj &o) {
    TMsgHolderSettings &trace = MsgHolderSettings();
    TTimeFrmSettings &clock = TimeFrmSettings();
    return {
        {"UsersVisible", o.UsersOn, true},
        {"SmartVisible", o.SmartOn, true},
        {"ToolBarDateOff", o.ToolbarDateOff, false},
        {"ToolBarListeOff", o.ToolbarListeOff, false},
        {"HiddenGraf", o.HiddenGraf, false},
        {"ShowStoc", o.ShowStoc, false},
        {"FaraFirma", o.FaraFirma, false},
        {"ShowAction", o.ShowAction, true},
        {"UseMsgHolder", trace.InUse, false},
        {"UseTimeFrm", clock.InUse, true},
        {"BeepMsgHolder", trace.Beep, true},
        {"AutoSaveMsgHolder", trace.AutoSave, true},
        {"MsgHolderTrace", trace.Trace, true},
        {"MsgHolderQuiet", trace.Quiet, true},
        {"MsgHolderSQL", trace.SQL, true},
        {"Shadows", o.Shadows, true},
    };
}

// The order a save writes them.
const char *const BoolSaveOrder[] = {
    "UsersVisible",   "SmartVisible",  "FaraFirma",         "ShowAction",     "UseTimeFrm",      "UseMsgHolder",
    "BeepMsgHolder",  "AutoSaveMsgHolder", "MsgHolderTrace", "MsgHolderQuiet", "MsgHolderSQL",  "Shadows",
    "ToolBarDateOff", "ToolBarListeOff", "HiddenGraf",      "ShowStoc",
};

// The integers from "MsgHolderAB" to "TipCasaEURO", in the order of both load and save.
std::vector<TIntOption> IntOptions(TOptObj &o) {
    TMsgHolderSettings &trace = MsgHolderSettings();
    TTimeFrmSettings &clock = TimeFrmSettings();
    return {
        {"MsgHolderAB", trace.Transparency, Fixed(150)},
        {"MsgHolderW", trace.Width, Fixed(600)},
        {"MsgHolderH", trace.Height, Fixed(200)},
        {"MsgHolderL", trace.Left, [&trace] { return (ScreenSize().width() - trace.Width) / 2; }},
        {"MsgHolderT", trace.Top, [&trace] { return ScreenSize().height() - trace.Height; }},
        {"TimeFrmAB", clock.Transparency, Fixed(150)},
        {"TimeFrmW", clock.Width, Fixed(300)},
        {"TimeFrmH", clock.Height, Fixed(300)},
        {"TimeFrmL", clock.Left, [&clock] { return (ScreenSize().width() - clock.Width) / 2; }},
        {"TimeFrmT", clock.Top, [&clock] { return (ScreenSize().height() - clock.Height) / 2; }},
        {"SpeedVisible", o.SpeedOn, Fixed(0)},
        {"LastModule", o.LastModule, Fixed(0)},
        {"CopilasiArt", o.CopilasiArt, Fixed(4)},
        {"CopilasiArt1", o.COpilasiArt1, Fixed(4)},
        {"CopilasiPart", o.CopilasiPart, Fixed(4)},
        {"CopilasiPart1", o.CopilasiPart1, Fixed(4)},
        {"CopilasiGest", o.CopilasiGest, Fixed(4)},
        {"VerListaF", o.VerListaF, Fixed(-1)},
        {"VerListaDL", o.VerListaDL, Fixed(-1)},
        {"TipFiltruLista", o.TipFiltruLista, Fixed(1)},
        {"DateSauListe", o.DateSauListe, Fixed(0)},
        {"UserListDir", o.UserListDir, Fixed(0)},
        {"ListFactVer", o.ListFactVer, Fixed(0)},
        {"ListTransfVer", o.ListTransfVer, Fixed(0)},
        {"CarnetFactIes", o.CarnetFactIes, Fixed(0)},
        {"CodCasaMarcat", o.CodCasaMarcat, Fixed(-1)},
        {"CodCasaMarcatCashCarry", o.CodCasaMarcatCashCarry, Fixed(-1)},
        {"TipCasaEURO", o.TipCasaEURO, Fixed(-1)},
    };
}

QString Numbered(const char *key, int index) { return QLatin1String(key) + QString::number(index); }

bool IsRecentAction(const QString &value) {
    return !value.isEmpty() && !value.startsWith(QLatin1String("USRMENUSEP"));
}

void ShowOptionsError(TmlText *TMLCtrl32::*text) {
    QuorMessageDlgCall(TextOf(MLCtrl32, text), OptionsCaption, mtWarning, mbOK, mbOK);
}

}  // namespace

TTimeFrmSettings &TimeFrmSettings() {
    static TTimeFrmSettings settings;
    return settings;
}

TOptObj::TOptObj() {
    // The code names a folder: only two or three letters are taken, anything else is Romanian.
    CurrentLang = LanguageFolderCode(ReadIniString(QStringLiteral("QRX"), QStringLiteral("LANG"), QStringLiteral("RO"), DefaultsIni));
    StartLang_ = CurrentLang;
    TranslationOn = CurrentLang != QLatin1String("RO");
    LexiconOn = TranslationOn && ProgramFileExists(QStringLiteral("Traducere.dat"));
    if (LexiconOn)
        LocalLexicon = new TQuorLexicon(QString(), QStringLiteral("LexiconLocal_") + CurrentLang, true, false);
}

TOptObj::~TOptObj() {
    if (!TranslationOn)
        CurrentLang = QStringLiteral("RO");
    // Only a language this run changed is written: the user's own spelling, or a code this
    // program does not take (and read as Romanian), stays in the file as it was.
    if (CurrentLang != StartLang_)
        WriteIniString(QStringLiteral("QRX"), QStringLiteral("LANG"), CurrentLang, DefaultsIni);
    if (!LexiconOn || !LocalLexicon)
        return;
    try {
        LocalLexicon->Flush(true);
    } catch (const std::exception &) {
        // The learned translations are lost, not the exit; the user hears of it.
        QuorMessageDlgCall(FormatPlaceholders(TextOf(MLCtrl32, &TMLCtrl32::mlEroareS), {LocalLexicon->Path + LocalLexicon->FName}),
                           QString(), mtError, mbOK, mbOK);
    }
    delete LocalLexicon;
    LocalLexicon = nullptr;
}

void TOptObj::Initializare(const QString &user, const QString &Tip) {
    ExtensieModul = Tip;
    const QString section = user + Tip;
    try {
        const auto ini = OpenExeIniFile(QStringLiteral("QROption"));
        for (int i = 1; i <= 7; ++i)
            BtnSenderTags[i] = ini->ReadInteger(section, Numbered("ListaTag", i), -1);
        for (int i = 1; i <= 15; ++i)
            GrafColor[i] = ini->ReadInteger(section, Numbered("GrafColor", i), 0);
        for (int i = 8; i <= 21; ++i)
            BtnSenderTags[i] = ini->ReadInteger(section, Numbered("ListaTag", i), -1);
        AutoDash = false;
        for (const TBoolOption &option : BoolOptions(*this))
            option.value = ini->ReadBool(section, QLatin1String(option.key), option.defaultValue);
        if (ProgramModuleKind == mDocument || ProgramModuleKind == mService)
            Shadows = false;
        for (const TIntOption &option : IntOptions(*this))
            option.value = ini->ReadInteger(section, QLatin1String(option.key), option.defaultValue());
        DataLunaraComanda = ini->ReadString(section, QStringLiteral("DataLunaraComanda"), QString());
        TipMenuD = ini->ReadInteger(section, QStringLiteral("TipMenuD"), 1);
        TipMenuL = ini->ReadInteger(section, QStringLiteral("TipMenuL"), 1);

        std::size_t next = 0;
        for (int i = 0; i <= 10; ++i) {
            const QString action = ini->ReadString(section, Numbered("ActionDate", i), QStringLiteral("?"));
            if (IsRecentAction(action))
                vectRecentActionD[next++] = action;
        }
        for (int i = 0; i <= 10; ++i) {
            vectRecentActionL[i] = ini->ReadInteger(section, Numbered("ActionListe", i), 0);
            vectRecentActionLH[i] = ini->ReadString(section, Numbered("ActionListeH", i), QString());
        }
        InitializareOk = true;
    } catch (const std::exception &) {
        ShowOptionsError(&TMLCtrl32::mlEroareLaIncarcareOptiuni);
    }
}

void TOptObj::Salvare(const QString &user, const QString &) {
    if (!InitializareOk)
        return;
    const QString section = user + ExtensieModul;
    std::unique_ptr<TMemIniFile> ini;
    bool failed = false;
    try {
        ini = OpenExeIniFile(QStringLiteral("QROption"));
        for (int i = 1; i <= 7; ++i)
            ini->WriteInteger(section, Numbered("ListaTag", i), BtnSenderTags[i]);
        for (int i = 1; i <= 15; ++i)
            ini->WriteInteger(section, Numbered("GrafColor", i), GrafColor[i]);
        for (int i = 8; i <= 21; ++i)
            ini->WriteInteger(section, Numbered("ListaTag", i), BtnSenderTags[i]);
        if (AutoDash)
            DateSauListe = 1;
        const std::vector<TBoolOption> bools = BoolOptions(*this);
        for (const char *key : BoolSaveOrder)
            for (const TBoolOption &option : bools)
                if (qstrcmp(option.key, key) == 0)
                    ini->WriteBool(section, QLatin1String(key), option.value);
        for (const TIntOption &option : IntOptions(*this))
            ini->WriteInteger(section, QLatin1String(option.key), option.value);
        ini->WriteString(section, QStringLiteral("DataLunaraComanda"), DataLunaraComanda);
        ini->WriteInteger(section, QStringLiteral("TipMenuD"), TipMenuD);
        ini->WriteInteger(section, QStringLiteral("TipMenuL"), TipMenuL);
        for (int j = 0; j <= 10; ++j)
            if (IsRecentAction(vectRecentActionD[j]))
                ini->WriteString(section, Numbered("ActionDate", j), vectRecentActionD[j]);
        for (int i = 0; i <= 10; ++i)
            ini->WriteInteger(section, Numbered("ActionListe", i), vectRecentActionL[i]);
        for (int i = 0; i <= 10; ++i)
            ini->WriteString(section, Numbered("ActionListeH", i), vectRecentActionLH[i]);
    } catch (const std::exception &) {
        failed = true;
    }
    try {
        // What was written until a failure is kept.
        if (ini)
            ini->UpdateFile();
    } catch (const std::exception &) {
        failed = true;
    }
    if (failed)
        ShowOptionsError(&TMLCtrl32::mlEroareLaSalvareOptiuni);
}
