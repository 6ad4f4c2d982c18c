// The catalogue's constant tables: kind rows, kind names, graphic names and icon indexes.
#include "controls/buttons/kind_tables.h"

// The captions of the kinds marked with a text are that text of MLCtrl32 (BtnInfo).
const std::array<TKindRow, ButtonKindRowCount> KindRows = {{
    {u"f", mrNone, 42, u"BFirst"},  // mkFirst
    {u"&p", mrNone, 42, u"BPrior"},  // mkPrev
    {u"&u", mrNone, 42, u"BNext"},  // mkNext
    {u"", mrNone, 42, u"BLast"},  // mkLast
    {u"&Adaug", mrNone, 70, u"BAdd"},  // mkAdd
    {u"&Sterg", mrNone, 70, u"BDelete"},  // mkDelete
    {u"&Jurnal", mrNone, 70, u"BRecord"},  // mkRecord
    {u"&w", mrNone, 70, u"BView"},  // mkView
    {u"&Listare", mrNone, 70, u"BPrint"},  // mkPrint
    {u"", mrOk, 70, u"BOk"},  // mkOK: mlOk of MLCtrl32
    {u"", mrCancel, 70, u"BCancel"},  // mkCancel: mlRenunt of MLCtrl32
    {u"", mrNone, 70, u"BHelp"},  // mkHelp: mlSfaturi of MLCtrl32
    {u"", mrNone, 90, u"BCustom"},  // mkCustom
    {u"", mrYes, 90, u"BYes"},  // mkYes: mlDa of MLCtrl32
    {u"", mrNo, 90, u"BNo"},  // mkNo: mlNu of MLCtrl32
    {u"I&esire", mrCancel, 90, u"BExit"},  // mkClose
    {u"", mrAbort, 90, u"BAbandon"},  // mkAbort: mlAbandon of MLCtrl32
    {u"", mrRetry, 90, u"BRetry"},  // mkRetry: mlRetry of MLCtrl32
    {u"", mrIgnore, 90, u"BIgnore"},  // mkIgnore: mlIgnora of MLCtrl32
    {u"", mrAll, 90, u"BAll"},  // mkAll: mlToate of MLCtrl32
    {u"&Modific", mrNone, 90, u"BEdit"},  // mkEdit
    {u"Analiti&c", mrNone, 90, u"BAnalitic"},  // mkAnalitic
    {u"&Detalii", mrNone, 90, u"BDetalii"},  // mkDetalii
    {u"Bras&ko", mrNone, 90, u"BBrasko"},  // mkBrasko
    {u"Salve&z", mrNone, 90, u"BSave"},  // mkSave
    {u"", mrNone, 42, u"BPlus"},  // mkPlus
    {u"", mrNone, 45, u"BUnelte"},  // mkUnelte
    {u"", mrNone, 45, u"BConfig"},  // mkConfig
    {u"", mrNone, 45, u"BStoc"},  // mkStoc
    {u"", mrNone, 45, u"BSold"},  // mkSold
    {u"", mrNone, 45, u"BIntr"},  // mkIntr
    {u"", mrNone, 45, u"BTransf"},  // mkTransf
    {u"", mrNone, 45, u"BIes"},  // mkIes
    {u"", mrNone, 45, u"BBani"},  // mkBani
    {u"E&Mail", mrNone, 45, u"BMail"},  // mkMail
    {u"", mrNone, 45, u"BBigExit"},  // mkBigExit
    {u"", mrNone, 45, u"BPlusAdd"},  // mkPlusAdd
    {u"", mrNone, 45, u"BMinusDel"},  // mkMinusDel
    {u"", mrNone, 45, u"BFirstPag"},  // mkFirstPag
    {u"", mrNone, 45, u"BLastPag"},  // mkLastPag
    {u"", mrNone, 45, u"BNextPag"},  // mkPrevPag
    {u"", mrNone, 45, u"BPrevPag"},  // mkNextPag
    {u"", mrNone, 45, u"BnPrev"},  // mknPrev
    {u"", mrNone, 45, u"BnNext"},  // mknNext
    {u"", mrNone, 45, u"BFind"},  // mkFind
    {u"", mrNone, 45, u"BFindNext"},  // mkFindNext
    {u"", mrNone, 45, u"BGrafic"},  // mkGrafic
    {u"", mrNone, 45, u"BsaveAs"},  // mkSaveAs
    {u"", mrNone, 45, u"BAddMic"},  // mkAddMic
    {u"", mrNone, 45, u"BDetaliiMic"},  // mkDetaliiMic
    {u"", mrNone, 45, u"BDeleteMic"},  // mkDeleteMic
    {u"", mrNone, 45, u"BFoaie"},  // mkFoaie
    {u"", mrNone, 45, u"BSplit"},  // mkSplit
    {u"", mrNone, 45, u"BCeas"},  // mkCeas
    {u"", mrNone, 45, u"BBlueClose"},  // mkBlueClose
    {u"", mrNone, 45, u"BBlueSearch"},  // mkBlueSearch
    {u"", mrNone, 45, u"BBlueAdd"},  // mkBlueAdd
    {u"", mrNone, 45, u"BBlueDetalii"},  // mkBlueDetalii
    {u"", mrNone, 45, u"BBlueEkiv"},  // mkBlueEkiv
    {u"", mrNone, 45, u"BBlueInfo"},  // mkBlueInfo
    {u"", mrYesToAll, 90, u"BAllYes"},  // mkYesToAll: mlToateda of MLCtrl32
    {u"", mrNoToAll, 90, u"BAllNo"},  // mkNoToAll: mlToatenu of MLCtrl32
    {u"", mrNone, 45, u"BSagLeft"},  // mkSagLeft
    {u"", mrNone, 45, u"BSagRight"},  // mkSagRight
    {u"", mrNone, 45, u"BSagDown"},  // mkSagDown
    {u"", mrNone, 45, u"BSagUp"},  // mkSagUp
    {u"", mrNone, 45, u"BCodBare"},  // mkCodBare
    {u"", mrNone, 45, u"BBalanta"},  // mkBalanta
    {u"", mrNone, 45, u"BGuys"},  // mkGuys
    {u"", mrNone, 45, u"BSemafor"},  // mkSemafor
    {u"", mrNone, 45, u"BLupa"},  // mkLupa
    {u"", mrNone, 45, u"BDiskIn"},  // mkDiskIn
    {u"", mrNone, 45, u"BDiskOut"},  // mkDiskOut
    {u"", mrNone, 45, u"BDocStar"},  // mkDocStar
    {u"", mrNone, 45, u"BCertif"},  // mkCertif
    {u"", mrNone, 45, u"BContract"},  // mkContract
    {u"", mrNone, 45, u"BDocIn"},  // mkDocIn
    {u"", mrNone, 45, u"BSuport"},  // mkSuport
    {u"", mrNone, 45, u"BSubunit"},  // mkSubunit
    {u"", mrNone, 45, u"BFileIn"},  // mkFileIn
    {u"", mrNone, 45, u"BFileOut"},  // mkFileOut
    {u"", mrNone, 45, u"Clasif"},  // mkClasif
    {u"", mrNone, 45, u"FilesBlue"},  // mkFilesBlue
    {u"", mrNone, 45, u"Tools"},  // mkTools
    {u"", mrNone, 45, u"Angrenaj"},  // mkAngrenaj
    {u"", mrNone, 45, u"Blocaj"},  // mkBlocaj
    {u"", mrNone, 45, u"Keie"},  // mkKeie
    {u"", mrNone, 45, u"Steag"},  // mkSteag
    {u"", mrNone, 45, u"Blitz"},  // mkBlitz
    {u"", mrNone, 45, u"Clock"},  // mkClock
    {u"", mrNone, 45, u"Dosare"},  // mkDosare
    {u"", mrNone, 45, u"Expert"},  // mkExpert
    {u"", mrNone, 45, u"Rubic"},  // mkRubic
    {u"", mrNone, 24, u"BluePlay"},  // mkBluePlay
    {u"", mrNone, 24, u"BlueRec"},  // mkBlueRec
    {u"", mrNone, 24, u"BConstante"},  // mkConstante
    {u"", mrNone, 24, u"BMainExit"},  // mkMainExit
    {u"", mrNone, 24, u"BExitMic"},  // mkExit
    {u"", mrNone, 24, u"BWord"},  // mkWord
    {u"", mrNone, 24, u"BExcel"},  // mkExcel
    {u"", mrNone, 24, u"Pivot"},  // mkPivot
    {u"", mrNone, 24, u"Suplim"},  // mkSuplim
    {u"", mrNone, 24, u"Color1"},  // mkColor1
    {u"", mrNone, 24, u"Color2"},  // mkColor2
    {u"", mrNone, 24, u"Lupa1"},  // mkLupa1
    {u"", mrNone, 24, u"Etaj"},  // mkEtaj
    {u"", mrNone, 24, u"Pie"},  // mkPie
    {u"", mrNone, 24, u"X1"},  // mkX1
}};

const std::array<const char16_t *, ButtonKindCount> KindNames = {
    u"mkFirst",
    u"mkPrev",
    u"mkNext",
    u"mkLast",
    u"mkAdd",
    u"mkDelete",
    u"mkRecord",
    u"mkView",
    u"mkPrint",
    u"mkOK",
    u"mkCancel",
    u"mkHelp",
    u"mkCustom",
    u"mkYes",
    u"mkNo",
    u"mkClose",
    u"mkAbort",
    u"mkRetry",
    u"mkIgnore",
    u"mkAll",
    u"mkEdit",
    u"mkAnalitic",
    u"mkDetalii",
    u"mkBrasko",
    u"mkSave",
    u"mkPlus",
    u"mkUnelte",
    u"mkConfig",
    u"mkStoc",
    u"mkSold",
    u"mkIntr",
    u"mkTransf",
    u"mkIes",
    u"mkBani",
    u"mkMail",
    u"mkBigExit",
    u"mkPlusAdd",
    u"mkMinusDel",
    u"mkFirstPag",
    u"mkLastPag",
    u"mkPrevPag",
    u"mkNextPag",
    u"mknPrev",
    u"mknNext",
    u"mkFind",
    u"mkFindNext",
    u"mkGrafic",
    u"mkSaveAs",
    u"mkAddMic",
    u"mkDetaliiMic",
    u"mkDeleteMic",
    u"mkFoaie",
    u"mkSplit",
    u"mkCeas",
    u"mkBlueClose",
    u"mkBlueSearch",
    u"mkBlueAdd",
    u"mkBlueDetalii",
    u"mkBlueEkiv",
    u"mkBlueInfo",
    u"mkYesToAll",
    u"mkNoToAll",
    u"mkSagLeft",
    u"mkSagRight",
    u"mkSagDown",
    u"mkSagUp",
    u"mkCodBare",
    u"mkBalanta",
    u"mkGuys",
    u"mkSemafor",
    u"mkLupa",
    u"mkDiskIn",
    u"mkDiskOut",
    u"mkDocStar",
    u"mkCertif",
    u"mkContract",
    u"mkDocIn",
    u"mkSuport",
    u"mkSubunit",
    u"mkFileIn",
    u"mkFileOut",
    u"mkClasif",
    u"mkFilesBlue",
    u"mkTools",
    u"mkAngrenaj",
    u"mkBlocaj",
    u"mkKeie",
    u"mkSteag",
    u"mkBlitz",
    u"mkClock",
    u"mkDosare",
    u"mkExpert",
    u"mkRubic",
    u"mkBluePlay",
    u"mkBlueRec",
    u"mkConstante",
    u"mkMainExit",
    u"mkExit",
    u"mkWord",
    u"mkExcel",
    u"mkPivot",
    u"mkSuplim",
    u"mkColor1",
    u"mkColor2",
    u"mkLupa1",
    u"mkEtaj",
    u"mkPie",
    u"mkX1",
    u"mkPrint1",
    u"mkPrint2",
    u"mkPrint3",
    u"mkDiskIn1",
    u"mkDiskOut1",
    u"mkSave1",
    u"mkSaveAs1",
    u"mkCancel1",
    u"mkBlueClose1",
    u"mkExit1",
    u"mkBrasko1",
    u"mkSteag1",
    u"mkWord1",
    u"mkExcel1",
    u"mkRetry1",
    u"mkRetry2",
    u"mkRetry3",
    u"mkRetry4",
    u"mkRetry5",
    u"mkEdit1",
    u"mkEdit2",
    u"mkEdit3",
    u"mkBani1",
    u"mkBani2",
    u"mkBani3",
    u"mkBani4",
    u"mkBani5",
    u"mkBalanta1",
    u"mkRubic1",
    u"mkNo1",
    u"mkSuport1",
    u"mkCeas1",
    u"mkCeas2",
    u"mkCeas3",
    u"mkCeas4",
    u"mkCeas5",
    u"mkClock1",
    u"mkClock2",
    u"mkClock3",
    u"mkDetalii1",
    u"mkDetalii2",
    u"mkDetalii3",
    u"mkDetalii4",
    u"mkDetalii5",
    u"mkTools1",
    u"mkTools2",
    u"mkIntr1",
    u"mkIes1",
    u"mkTransf1",
    u"mkUnelte1",
    u"mkUnelte2",
    u"mkGrafic1",
    u"mkGrafic2",
    u"mkGrafic3",
    u"mkView1",
    u"mkBlueSearch1",
    u"mkFindNext1",
    u"mkDeleteMic1",
    u"mkRubic2",
    u"mkBluePlay1",
    u"mkBlueRec1",
    u"mkUnelte3",
    u"mkDetaliiMic1",
    u"mkAddMic1",
    u"mkFoaie1",
    u"mkFoaie2",
    u"mkHelp1",
    u"mkFind1",
    u"mkAngrenaj1",
    u"mkAngrenaj2",
    u"mkClasif1",
    u"mkClasif2",
    u"mkClasif3",
    u"mkCodBare1",
    u"mkCodBare2",
    u"mkCodBare3",
    u"mkSold1",
    u"mkBlueInfo1",
    u"mkContract1",
    u"mkGuys1",
    u"mkStoc1",
    u"mkMail1",
    u"mkMail2",
    u"mkMail3",
    u"mkFilesBlue1",
    u"mkDosare1",
    u"mkDosare2",
    u"mkDosare3",
    u"mkCalendar1",
    u"mkCalendar2",
    u"mkCalendarBack1",
    u"mkCalendarBack2",
    u"mkCalendarBlocat1",
    u"mkCalendarBlocat2",
    u"mkCalendarNext1",
    u"mkCalendar2Next",
    u"mkCasaIn1",
    u"mkChecklist1",
    u"mkChecklist2",
    u"mkChecklist3",
    u"mkChecklist4",
    u"mkCutie1",
    u"mkCutie2",
    u"mkCutii1",
    u"mkCutii2",
    u"mkDocHelp1",
    u"mkDocHelp2",
    u"mkDocMin1",
    u"mkDocMin2",
    u"mkDocOut1",
    u"mkDocOut2",
    u"mkDocX1",
    u"mkDocX2",
    u"mkFolder1",
    u"mkFolder2",
    u"mkFolder3",
    u"mkFolder4",
    u"mkFolder5",
    u"mkFolder6",
    u"mkLacat1",
    u"mkLacat2",
    u"mkLacat3",
    u"mkLacat4",
    u"mkLacat5",
    u"mkLacat6",
    u"mkList1",
    u"mkList2",
    u"mkPivot1",
    u"mkPivot2",
    u"mkPivot3",
    u"mkPivot4",
    u"mkPlic1",
    u"mkPlic2",
    u"mkPuncte1",
    u"mkPuncte2",
    u"mkRefresh1",
    u"mkRefresh2",
    u"mkZar1",
    u"mkZar2",
    u"mkInfoAdanc",
    u"mkInfoStroke",
    u"mkCustodie",
    u"mkDiscount",
    u"mkEchiv",
    u"mkFactura",
    u"mkMinusOrange",
    u"mkPlusAlbastru",
    u"mkPlusVerde",
    u"mkPromo",
    u"mkSold2",
    u"mkStea",
    u"mkTaxe",
    u"mkTransfer",
    u"mkXRosu",
    u"mkLimba",
    u"mkLimba1",
    u"mkLimba2",
    u"mkbArhiva",
    u"mkbAsoc",
    u"mkbExpert",
    u"mkbJurnal",
    u"mkbList2D",
    u"mkbMail",
    u"mkbPrint",
    u"mkbToate",
    u"mkbToWord",
    u"mkCamion",
    u"mkColorPicker",
    u"mkMeniuBlue",
    u"mkMeniuBlueYellow",
    u"mkSAFT",
};

const std::array<const char16_t *, ButtonKindCount> KindGraphicNames = {
    u"nFirst",  // mkFirst
    u"Precedent",  // mkPrev
    u"Urmator",  // mkNext
    u"nLast",  // mkLast
    u"Add",  // mkAdd
    u"Delete",  // mkDelete
    u"Jurnal",  // mkRecord
    u"VIZUAL",  // mkView
    u"Print",  // mkPrint
    u"OK",  // mkOK
    u"Cancel",  // mkCancel
    u"Help",  // mkHelp
    u"EMPTYBITMAP",  // mkCustom
    u"OK",  // mkYes
    u"NU",  // mkNo
    u"EXIT",  // mkClose
    u"CANCEL",  // mkAbort
    u"Retry",  // mkRetry
    u"EMPTYBITMAP",  // mkIgnore
    u"BUGET",  // mkAll
    u"Edit",  // mkEdit
    u"Analitic",  // mkAnalitic
    u"Detalii",  // mkDetalii
    u"Brasko",  // mkBrasko
    u"Save",  // mkSave
    u"Plus",  // mkPlus
    u"BUNELTE",  // mkUnelte
    u"Config",  // mkConfig
    u"Stoc",  // mkStoc
    u"Sold",  // mkSold
    u"BINTR",  // mkIntr
    u"BSEDIU",  // mkTransf
    u"BIES",  // mkIes
    u"BBANI",  // mkBani
    u"Mail",  // mkMail
    u"BigExit",  // mkBigExit
    u"PlusAdd",  // mkPlusAdd
    u"MinusDel",  // mkMinusDel
    u"FirstPag",  // mkFirstPag
    u"LastPag",  // mkLastPag
    u"PrevPag",  // mkPrevPag
    u"NextPag",  // mkNextPag
    u"nPrev",  // mknPrev
    u"nNext",  // mknNext
    u"Find",  // mkFind
    u"FindNext",  // mkFindNext
    u"Grafic",  // mkGrafic
    u"SaveAs",  // mkSaveAs
    u"AddMic",  // mkAddMic
    u"DetaliiMic",  // mkDetaliiMic
    u"DeleteMic",  // mkDeleteMic
    u"Foaie",  // mkFoaie
    u"Split",  // mkSplit
    u"Ceas",  // mkCeas
    u"BlueClose",  // mkBlueClose
    u"BlueSearch",  // mkBlueSearch
    u"BlueAdd",  // mkBlueAdd
    u"BlueDetalii",  // mkBlueDetalii
    u"BlueEkiv",  // mkBlueEkiv
    u"BlueInfo",  // mkBlueInfo
    u"OK",  // mkYesToAll
    u"NU",  // mkNoToAll
    u"SagLeft",  // mkSagLeft
    u"SagRight",  // mkSagRight
    u"SagDown",  // mkSagDown
    u"SagUp",  // mkSagUp
    u"CodBare",  // mkCodBare
    u"Balanta",  // mkBalanta
    u"Guys",  // mkGuys
    u"Semafor",  // mkSemafor
    u"Lupa",  // mkLupa
    u"DiskIn",  // mkDiskIn
    u"DiskOut",  // mkDiskOut
    u"DocStar",  // mkDocStar
    u"Certif",  // mkCertif
    u"Contract",  // mkContract
    u"DocIn",  // mkDocIn
    u"Suport",  // mkSuport
    u"Subunit",  // mkSubunit
    u"FileIn",  // mkFileIn
    u"FileOut",  // mkFileOut
    u"Clasif",  // mkClasif
    u"FilesBlue",  // mkFilesBlue
    u"Tools",  // mkTools
    u"Angrenaj",  // mkAngrenaj
    u"Blocaj",  // mkBlocaj
    u"Keie",  // mkKeie
    u"Steag",  // mkSteag
    u"Blitz",  // mkBlitz
    u"Clock",  // mkClock
    u"Dosare",  // mkDosare
    u"Expert",  // mkExpert
    u"Rubic",  // mkRubic
    u"BluePlay",  // mkBluePlay
    u"BlueRec",  // mkBlueRec
    u"Constante",  // mkConstante
    u"MAINEXITIMG",  // mkMainExit
    u"EXITMIC",  // mkExit
    u"Word",  // mkWord
    u"Excel",  // mkExcel
    u"Pivot",  // mkPivot
    u"Suplim",  // mkSuplim
    u"Color1",  // mkColor1
    u"Color2",  // mkColor2
    u"Lupa1",  // mkLupa1
    u"Etaj",  // mkEtaj
    u"Pie",  // mkPie
    u"X1",  // mkX1
    u"Print1",  // mkPrint1
    u"Print2",  // mkPrint2
    u"Print3",  // mkPrint3
    u"DiskIn1",  // mkDiskIn1
    u"DiskOut1",  // mkDiskOut1
    u"Save1",  // mkSave1
    u"SaveAs1",  // mkSaveAs1
    u"Cancel1",  // mkCancel1
    u"BlueClose1",  // mkBlueClose1
    u"ExitMic1",  // mkExit1
    u"Brasko1",  // mkBrasko1
    u"Steag1",  // mkSteag1
    u"Word1",  // mkWord1
    u"Excel1",  // mkExcel1
    u"Retry1",  // mkRetry1
    u"Retry2",  // mkRetry2
    u"Retry3",  // mkRetry3
    u"Retry4",  // mkRetry4
    u"Retry5",  // mkRetry5
    u"Edit1",  // mkEdit1
    u"Edit2",  // mkEdit2
    u"Edit3",  // mkEdit3
    u"BBani1",  // mkBani1
    u"BBani2",  // mkBani2
    u"BBani3",  // mkBani3
    u"BBani4",  // mkBani4
    u"BBani5",  // mkBani5
    u"Balanta1",  // mkBalanta1
    u"Rubic1",  // mkRubic1
    u"Nu1",  // mkNo1
    u"Suport1",  // mkSuport1
    u"Ceas1",  // mkCeas1
    u"Ceas2",  // mkCeas2
    u"Ceas3",  // mkCeas3
    u"Ceas4",  // mkCeas4
    u"Ceas5",  // mkCeas5
    u"Clock1",  // mkClock1
    u"Clock2",  // mkClock2
    u"Clock3",  // mkClock3
    u"Detalii1",  // mkDetalii1
    u"Detalii2",  // mkDetalii2
    u"Detalii3",  // mkDetalii3
    u"Detalii4",  // mkDetalii4
    u"Detalii5",  // mkDetalii5
    u"Tools1",  // mkTools1
    u"Tools2",  // mkTools2
    u"BIntr1",  // mkIntr1
    u"BIes1",  // mkIes1
    u"BSediu1",  // mkTransf1
    u"BUnelte1",  // mkUnelte1
    u"BUnelte2",  // mkUnelte2
    u"Grafic1",  // mkGrafic1
    u"Grafic2",  // mkGrafic2
    u"Grafic3",  // mkGrafic3
    u"Vizual1",  // mkView1
    u"BlueSearch1",  // mkBlueSearch1
    u"FindNext1",  // mkFindNext1
    u"DeleteMic1",  // mkDeleteMic1
    u"Rubic2",  // mkRubic2
    u"BluePlay1",  // mkBluePlay1
    u"BlueRec1",  // mkBlueRec1
    u"BUnelte3",  // mkUnelte3
    u"DetaliiMic1",  // mkDetaliiMic1
    u"AddMic1",  // mkAddMic1
    u"Foaie1",  // mkFoaie1
    u"Foaie2",  // mkFoaie2
    u"Help1",  // mkHelp1
    u"Find1",  // mkFind1
    u"Angrenaj1",  // mkAngrenaj1
    u"Angrenaj2",  // mkAngrenaj2
    u"Clasif1",  // mkClasif1
    u"Clasif2",  // mkClasif2
    u"Clasif3",  // mkClasif3
    u"CodBare1",  // mkCodBare1
    u"CodBare2",  // mkCodBare2
    u"CodBare3",  // mkCodBare3
    u"Sold1",  // mkSold1
    u"BlueInfo1",  // mkBlueInfo1
    u"Contract1",  // mkContract1
    u"Guys1",  // mkGuys1
    u"Stoc1",  // mkStoc1
    u"Mail1",  // mkMail1
    u"Mail2",  // mkMail2
    u"Mail3",  // mkMail3
    u"FilesBlue1",  // mkFilesBlue1
    u"Dosare1",  // mkDosare1
    u"Dosare2",  // mkDosare2
    u"Dosare3",  // mkDosare3
    u"Calendar1",  // mkCalendar1
    u"Calendar2",  // mkCalendar2
    u"CalendarBack1",  // mkCalendarBack1
    u"CalendarBack2",  // mkCalendarBack2
    u"CalendarBlocat1",  // mkCalendarBlocat1
    u"CalendarBlocat2",  // mkCalendarBlocat2
    u"CalendarNext1",  // mkCalendarNext1
    u"Calendar2Next",  // mkCalendar2Next
    u"CasaIn1",  // mkCasaIn1
    u"Checklist1",  // mkChecklist1
    u"Checklist2",  // mkChecklist2
    u"Checklist3",  // mkChecklist3
    u"Checklist4",  // mkChecklist4
    u"Cutie1",  // mkCutie1
    u"Cutie2",  // mkCutie2
    u"Cutii1",  // mkCutii1
    u"Cutii2",  // mkCutii2
    u"DocHelp1",  // mkDocHelp1
    u"DocHelp2",  // mkDocHelp2
    u"DocMin1",  // mkDocMin1
    u"DocMin2",  // mkDocMin2
    u"DocOut1",  // mkDocOut1
    u"DocOut2",  // mkDocOut2
    u"DocX1",  // mkDocX1
    u"DocX2",  // mkDocX2
    u"Folder1",  // mkFolder1
    u"Folder2",  // mkFolder2
    u"Folder3",  // mkFolder3
    u"Folder4",  // mkFolder4
    u"Folder5",  // mkFolder5
    u"Folder6",  // mkFolder6
    u"Lacat1",  // mkLacat1
    u"Lacat2",  // mkLacat2
    u"Lacat3",  // mkLacat3
    u"Lacat4",  // mkLacat4
    u"Lacat5",  // mkLacat5
    u"Lacat6",  // mkLacat6
    u"List1",  // mkList1
    u"List2",  // mkList2
    u"Pivot1",  // mkPivot1
    u"Pivot2",  // mkPivot2
    u"Pivot3",  // mkPivot3
    u"Pivot4",  // mkPivot4
    u"Plic1",  // mkPlic1
    u"Plic2",  // mkPlic2
    u"Puncte1",  // mkPuncte1
    u"Puncte2",  // mkPuncte2
    u"Refresh1",  // mkRefresh1
    u"Refresh2",  // mkRefresh2
    u"Zar1",  // mkZar1
    u"Zar2",  // mkZar2
    u"InfoAdanc",  // mkInfoAdanc
    u"InfoStroke",  // mkInfoStroke
    u"Custodie",  // mkCustodie
    u"Discount",  // mkDiscount
    u"Echiv",  // mkEchiv
    u"Factura",  // mkFactura
    u"MinusOrange",  // mkMinusOrange
    u"PlusAlbastru",  // mkPlusAlbastru
    u"PlusVerde",  // mkPlusVerde
    u"Promo",  // mkPromo
    u"Sold2",  // mkSold2
    u"Stea",  // mkStea
    u"Taxe",  // mkTaxe
    u"Transfer",  // mkTransfer
    u"XRosu",  // mkXRosu
    u"Limba",  // mkLimba
    u"Limba1",  // mkLimba1
    u"Limba2",  // mkLimba2
    u"bArhiva",  // mkbArhiva
    u"bAsoc",  // mkbAsoc
    u"bExpert",  // mkbExpert
    u"bJurnal",  // mkbJurnal
    u"bList2D",  // mkbList2D
    u"bMail",  // mkbMail
    u"bPrint",  // mkbPrint
    u"bToate",  // mkbToate
    u"bToWord",  // mkbToWord
    u"Camion",  // mkCamion
    u"ColorPicker",  // mkColorPicker
    u"bMeniuBlue",  // mkMeniuBlue
    u"bMeniuBlueYellow",  // mkMeniuBlueYellow
    u"bSAFT",  // mkSAFT
};

const std::array<std::int8_t, ButtonKindRowCount> KindIconIndexes = {
    -1, -1, -1, -1, -1, 41, -1, 43, 37, -1, -1, 0,
    -1, -1, 4, -1, -1, 27, -1, 10, 12, 6, -1, -1,
    26, -1, -1, 28, 7, -1, 16, 18, 17, 19, 42, -1,
    -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, 21, -1,
    -1, -1, -1, 14, -1, 11, -1, -1, -1, 20, 5, 8,
    -1, -1, 3, 2, -1, -1, 23, -1, 15, -1, 35, 31,
    32, -1, -1, -1, -1, 1, -1, -1, -1, -1, -1, -1,
    -1, 9, -1, -1, -1, 13, -1, -1, -1, -1, -1, 22,
    25, 24, -1, -1, 29, 30, 33, 34, 36, 38, 39, 40,
};
