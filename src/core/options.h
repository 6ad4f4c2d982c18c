#pragma once
// The user's view options and the start and end of the interface language.
//
// Making the object reads the language from "Defaults.Ini" beside the program and, for a
// language other than Romanian with "Traducere.dat" beside the program, opens the local
// lexicon; freeing it writes the language back when the run changed it and saves the
// lexicon. Initializare and Salvare load and save the view options in "QROption.ini", one
// section per user and module kind, together with the trace window's and the clock window's
// settings.

#include <QString>
#include <array>

// Settings of the clock window; loaded and saved with the options, read by nothing else.
struct TTimeFrmSettings {
    bool InUse = false;
    int Transparency = 0;
    int Width = 0;
    int Height = 0;
    int Left = 0;
    int Top = 0;
};
TTimeFrmSettings &TimeFrmSettings();

class TOptObj {
public:
    TOptObj();
    ~TOptObj();
    TOptObj(const TOptObj &) = delete;
    TOptObj &operator=(const TOptObj &) = delete;

    // Loads the section user + Tip; a failure is shown to the user and leaves
    // InitializareOk false.
    void Initializare(const QString &user, const QString &Tip);
    // Saves to the section user + ExtensieModul (the Tip of the last load); nothing unless a
    // load succeeded. A failure is shown; what was written until then is kept.
    void Salvare(const QString &user, const QString &Tip);

    bool InitializareOk = false;
    bool AutoDash = false;
    bool FaraFirma = false;
    bool ShowStoc = false;
    bool ShowAction = false;
    bool ToolbarDateOff = false;
    bool HiddenGraf = false;
    bool ToolbarListeOff = false;
    bool SmartOn = false;
    bool UsersOn = false;
    int LastModule = 0;
    int DateSauListe = 0;
    int SpeedOn = 0;
    int ListFactVer = 0;
    int ListTransfVer = 0;
    int CarnetFactIes = 0;
    int UserListDir = 0;
    int CopilasiArt = 0;
    int COpilasiArt1 = 0;
    int CopilasiPart = 0;
    int CopilasiPart1 = 0;
    int CopilasiGest = 0;
    int TipFiltruLista = 0;
    int VerListaF = 0;
    int VerListaDL = 0;
    int TipMenuD = 0;
    int TipMenuL = 0;
    int CodCasaMarcat = 0;
    int TipCasaEURO = 0;
    int CodCasaMarcatCashCarry = 0;
    std::array<int, 22> BtnSenderTags{};  // indexes 1 to 21
    std::array<int, 16> GrafColor{};      // indexes 1 to 15
    bool MenuAdjusted = false;
    QString ExtensieModul;
    QString DataLunaraComanda;
    std::array<QString, 11> vectRecentActionD;
    std::array<int, 11> vectRecentActionL{};
    std::array<QString, 11> vectRecentActionLH;
    bool Shadows = false;

private:
    QString StartLang_;  // the language as the run started, to know whether the exit changes it
};

// The one instance, made by the start-up and freed at exit.
extern TOptObj *OptObj;
