#pragma once
// The button kinds: the identity of every framework button. A kind gives a button its default
// caption, modal result, width and component name (the kind table, rows for kinds 0 to 107),
// the names of the pictures that paint it (graphic and bitmap names, every kind), the index of
// its touch icon (kinds 0 to 107), and its slot in a button bar.
//
// Kinds from 108 on have no row. The look-ups here never throw: for such a kind (and for a
// number outside the type) they answer the plain row (PlainBtnInfo), icon -1 and no bitmap
// name, so that a button of any kind can be made and painted with a plain face. Code that must
// refuse a kind without a row asks HasBtnInfo first.

#include "platform/ui/seams.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>

enum TQuorButtonKind : std::uint16_t {
    mkFirst, mkPrev, mkNext, mkLast, mkAdd, mkDelete,
    mkRecord, mkView, mkPrint, mkOK, mkCancel, mkHelp,
    mkCustom, mkYes, mkNo, mkClose, mkAbort, mkRetry,
    mkIgnore, mkAll, mkEdit, mkAnalitic, mkDetalii, mkBrasko,
    mkSave, mkPlus, mkUnelte, mkConfig, mkStoc, mkSold,
    mkIntr, mkTransf, mkIes, mkBani, mkMail, mkBigExit,
    mkPlusAdd, mkMinusDel, mkFirstPag, mkLastPag, mkPrevPag, mkNextPag,
    mknPrev, mknNext, mkFind, mkFindNext, mkGrafic, mkSaveAs,
    mkAddMic, mkDetaliiMic, mkDeleteMic, mkFoaie, mkSplit, mkCeas,
    mkBlueClose, mkBlueSearch, mkBlueAdd, mkBlueDetalii, mkBlueEkiv, mkBlueInfo,
    mkYesToAll, mkNoToAll, mkSagLeft, mkSagRight, mkSagDown, mkSagUp,
    mkCodBare, mkBalanta, mkGuys, mkSemafor, mkLupa, mkDiskIn,
    mkDiskOut, mkDocStar, mkCertif, mkContract, mkDocIn, mkSuport,
    mkSubunit, mkFileIn, mkFileOut, mkClasif, mkFilesBlue, mkTools,
    mkAngrenaj, mkBlocaj, mkKeie, mkSteag, mkBlitz, mkClock,
    mkDosare, mkExpert, mkRubic, mkBluePlay, mkBlueRec, mkConstante,
    mkMainExit, mkExit, mkWord, mkExcel, mkPivot, mkSuplim,
    mkColor1, mkColor2, mkLupa1, mkEtaj, mkPie, mkX1,
    mkPrint1, mkPrint2, mkPrint3, mkDiskIn1, mkDiskOut1, mkSave1,
    mkSaveAs1, mkCancel1, mkBlueClose1, mkExit1, mkBrasko1, mkSteag1,
    mkWord1, mkExcel1, mkRetry1, mkRetry2, mkRetry3, mkRetry4,
    mkRetry5, mkEdit1, mkEdit2, mkEdit3, mkBani1, mkBani2,
    mkBani3, mkBani4, mkBani5, mkBalanta1, mkRubic1, mkNo1,
    mkSuport1, mkCeas1, mkCeas2, mkCeas3, mkCeas4, mkCeas5,
    mkClock1, mkClock2, mkClock3, mkDetalii1, mkDetalii2, mkDetalii3,
    mkDetalii4, mkDetalii5, mkTools1, mkTools2, mkIntr1, mkIes1,
    mkTransf1, mkUnelte1, mkUnelte2, mkGrafic1, mkGrafic2, mkGrafic3,
    mkView1, mkBlueSearch1, mkFindNext1, mkDeleteMic1, mkRubic2, mkBluePlay1,
    mkBlueRec1, mkUnelte3, mkDetaliiMic1, mkAddMic1, mkFoaie1, mkFoaie2,
    mkHelp1, mkFind1, mkAngrenaj1, mkAngrenaj2, mkClasif1, mkClasif2,
    mkClasif3, mkCodBare1, mkCodBare2, mkCodBare3, mkSold1, mkBlueInfo1,
    mkContract1, mkGuys1, mkStoc1, mkMail1, mkMail2, mkMail3,
    mkFilesBlue1, mkDosare1, mkDosare2, mkDosare3, mkCalendar1, mkCalendar2,
    mkCalendarBack1, mkCalendarBack2, mkCalendarBlocat1, mkCalendarBlocat2, mkCalendarNext1, mkCalendar2Next,
    mkCasaIn1, mkChecklist1, mkChecklist2, mkChecklist3, mkChecklist4, mkCutie1,
    mkCutie2, mkCutii1, mkCutii2, mkDocHelp1, mkDocHelp2, mkDocMin1,
    mkDocMin2, mkDocOut1, mkDocOut2, mkDocX1, mkDocX2, mkFolder1,
    mkFolder2, mkFolder3, mkFolder4, mkFolder5, mkFolder6, mkLacat1,
    mkLacat2, mkLacat3, mkLacat4, mkLacat5, mkLacat6, mkList1,
    mkList2, mkPivot1, mkPivot2, mkPivot3, mkPivot4, mkPlic1,
    mkPlic2, mkPuncte1, mkPuncte2, mkRefresh1, mkRefresh2, mkZar1,
    mkZar2, mkInfoAdanc, mkInfoStroke, mkCustodie, mkDiscount, mkEchiv,
    mkFactura, mkMinusOrange, mkPlusAlbastru, mkPlusVerde, mkPromo, mkSold2,
    mkStea, mkTaxe, mkTransfer, mkXRosu, mkLimba, mkLimba1,
    mkLimba2, mkbArhiva, mkbAsoc, mkbExpert, mkbJurnal, mkbList2D,
    mkbMail, mkbPrint, mkbToate, mkbToWord, mkCamion, mkColorPicker,
    mkMeniuBlue, mkMeniuBlueYellow, mkSAFT,
};

inline constexpr int ButtonKindCount = 279;
inline constexpr int ButtonKindRowCount = 108;  // kinds 0 to 107 have a row

struct TQuorBtnInfo {
    QString Caption;  // may carry a "&" accelerator; empty: no default caption
    TModalResult ModalResult = mrNone;
    int Width = 90;
    QString Name;  // default component name
};

// True for the kinds 0 to 107.
bool HasBtnInfo(int kind);
// The row of the kind. The eleven captions that the framework's control texts provide (OK,
// Cancel, Help, Yes, No, Abort, Retry, Ignore, All, Yes to all, No to all) are read from them
// at each call, so a translation shows at once. A kind without a row gives PlainBtnInfo().
TQuorBtnInfo BtnInfo(int kind);
// Empty caption, mrNone, width 90, empty name.
TQuorBtnInfo PlainBtnInfo();

// "mkView" for mkView; empty outside the type.
QString KindName(int kind);
// The kind whose name ("mkView") equals `name` without regard to case.
std::optional<TQuorButtonKind> KindFromName(const QString &name);

// The picture of the graphic source that paints the kind (glass, lookup and speed buttons):
// the kind's name without "mk", or one of the names the framework gave otherwise ("VIZUAL"
// for mkView). Empty outside the type.
QString KindGraphicName(int kind);
// The three-frame bitmap of the image source (older, nice and touch buttons): the graphic
// name for kinds 0 to 107, empty from 108 on.
QString KindBitmapName(int kind);
// The first kind whose graphic name equals `name` without regard to case.
std::optional<TQuorButtonKind> KindFromGraphicName(const QString &name);

// The kind-name tables shown by the designer: the graphic names as they are written, and
// upper-cased; 279 entries each, by kind.
const QStringList &ButtonKindNames();
const QStringList &ButtonKindNamesUpper();

// Index of the kind's 32 x 32 icon in the coloured icon strips; -1 for none (every kind from
// 108 on). IconCount icons exist, indexes 0 to IconCount - 1.
int KindIconIndex(int kind);
inline constexpr int IconCount = 44;
// The kind whose icon has that index; nullopt for none.
std::optional<TQuorButtonKind> KindOfIcon(int index);
