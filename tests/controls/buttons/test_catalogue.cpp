// The button catalogue: rows, names, picture names and icons of the kinds.

#include "controls/buttons/button_catalogue.h"
#include "core/text_modules.h"

#include <QSet>
#include <gtest/gtest.h>

// Each case pins one catalogue row: caption, modal result, width and name.
TEST(ButtonCatalogue, RowsOfTheKindTable) {
    struct Case {
        int kind;
        const char *caption;
        TModalResult result;
        int width;
        const char *name;
    } cases[] = {
        {mkFirst, "f", mrNone, 42, "BFirst"},         {mkLast, "", mrNone, 42, "BLast"},
        {mkAdd, "&Adaug", mrNone, 70, "BAdd"},        {mkOK, "O&K", mrOk, 70, "BOk"},
        {mkHelp, "S&faturi", mrNone, 70, "BHelp"},    {mkCustom, "", mrNone, 90, "BCustom"},
        {mkClose, "I&esire", mrCancel, 90, "BExit"},  {mkAll, "&Toate", mrAll, 90, "BAll"},
        {mkSave, "Salve&z", mrNone, 90, "BSave"},     {mkPlus, "", mrNone, 42, "BPlus"},
        {mkMail, "E&Mail", mrNone, 45, "BMail"},      {mkPrevPag, "", mrNone, 45, "BNextPag"},
        {mkNextPag, "", mrNone, 45, "BPrevPag"},      {mkSaveAs, "", mrNone, 45, "BsaveAs"},
        {mkBlueInfo, "", mrNone, 45, "BBlueInfo"},    {mkYesToAll, "Toate=DA", mrYesToAll, 90, "BAllYes"},
        {mkNoToAll, "Toate=NU", mrNoToAll, 90, "BAllNo"}, {mkSagLeft, "", mrNone, 45, "BSagLeft"},
        {mkClasif, "", mrNone, 45, "Clasif"},         {mkRubic, "", mrNone, 45, "Rubic"},
        {mkBluePlay, "", mrNone, 24, "BluePlay"},     {mkExit, "", mrNone, 24, "BExitMic"},
        {mkX1, "", mrNone, 24, "X1"},
    };
    for (const Case &c : cases) {
        const TQuorBtnInfo info = BtnInfo(c.kind);
        EXPECT_EQ(info.Caption, QString::fromUtf8(c.caption)) << c.kind;
        EXPECT_EQ(info.ModalResult, c.result) << c.kind;
        EXPECT_EQ(info.Width, c.width) << c.kind;
        EXPECT_EQ(info.Name, QString::fromUtf8(c.name)) << c.kind;
    }
    // Every row has a name, and the names are those of distinct kinds.
    QSet<QString> names;
    // Rows 0 to ButtonKindRowCount - 1 must give that many distinct names. A duplicate would
    // collapse in the set and make it smaller.
    for (int kind = 0; kind < ButtonKindRowCount; ++kind)
        names.insert(BtnInfo(kind).Name);
    EXPECT_EQ(names.size(), ButtonKindRowCount);
}

TEST(ButtonCatalogue, KindsWithoutARowAnswerThePlainRowAndNeverThrow) {
    // These cover kinds inside the range that have no row, one past the last kind, a negative
    // value and a large one. Each must return the default row without throwing.
    for (int kind : {108, int(mkCamion), int(mkSAFT), ButtonKindCount, -1, 65535}) {
        EXPECT_FALSE(HasBtnInfo(kind)) << kind;
        TQuorBtnInfo info;
        EXPECT_NO_THROW(info = BtnInfo(kind)) << kind;
        EXPECT_TRUE(info.Caption.isEmpty());
        EXPECT_EQ(info.ModalResult, mrNone);
        // The default row has width 90, the same as mkCustom.
        EXPECT_EQ(info.Width, 90);
        EXPECT_TRUE(info.Name.isEmpty());
        EXPECT_EQ(KindIconIndex(kind), -1);
        EXPECT_TRUE(KindBitmapName(kind).isEmpty());
    }
    EXPECT_TRUE(HasBtnInfo(mkX1));
    // A kind without a row can still have a picture name, as mkCamion does, but one past the last
    // kind has none.
    EXPECT_EQ(KindGraphicName(mkCamion), QStringLiteral("Camion"));
    EXPECT_TRUE(KindGraphicName(ButtonKindCount).isEmpty());
}

TEST(ButtonCatalogue, ControlTextsGiveElevenCaptionsAndTheirTranslation) {
    // MLCtrl32 exists only after the text modules are created.
    CreateFrameworkTextModules();
    ASSERT_NE(MLCtrl32, nullptr);
    const QString builtIn = MLCtrl32->mlOk->Text();
    EXPECT_EQ(BtnInfo(mkOK).Caption, builtIn);
    MLCtrl32->mlOk->SetText(QStringLiteral("Bine"));
    // The mkOK caption follows the text module only after RefreshCtrl32Captions runs.
    RefreshCtrl32Captions();
    EXPECT_EQ(BtnInfo(mkOK).Caption, QStringLiteral("Bine"));
    EXPECT_EQ(BtnInfo(mkAdd).Caption, QStringLiteral("&Adaug"));  // not one of the eleven
    // The built-in text is restored and refreshed before the modules are freed, so later tests see
    // the original caption.
    MLCtrl32->mlOk->SetText(builtIn);
    RefreshCtrl32Captions();
    FreeFrameworkTextModules();
}

TEST(ButtonCatalogue, PictureNames) {
    struct Case {
        int kind;
        const char *graphic;
    } cases[] = {
        {mkFirst, "nFirst"},   {mkView, "VIZUAL"},          {mkCustom, "EMPTYBITMAP"}, {mkIgnore, "EMPTYBITMAP"},
        {mkYes, "OK"},         {mkYesToAll, "OK"},          {mkNoToAll, "NU"},         {mkTransf, "BSEDIU"},
        {mkMainExit, "MAINEXITIMG"}, {mkExit, "EXITMIC"},   {mkExit1, "ExitMic1"},     {mkBani3, "BBani3"},
        {mkView1, "Vizual1"},  {mkTransf1, "BSediu1"},      {mkSAFT, "bSAFT"},         {mkDiskIn1, "DiskIn1"},
        {mkPlusAdd, "PlusAdd"}, {mkbToWord, "bToWord"},
    };
    // Several kinds can share one picture name, for example mkCustom and mkIgnore, or mkYes and
    // mkYesToAll.
    for (const Case &c : cases)
        EXPECT_EQ(KindGraphicName(c.kind), QString::fromUtf8(c.graphic)) << c.kind;
    EXPECT_EQ(KindBitmapName(mkView), QStringLiteral("VIZUAL"));
    // mkView1 has a graphic name but no bitmap name, so the two lookups differ.
    EXPECT_TRUE(KindBitmapName(mkView1).isEmpty());

    // Lookup by picture name ignores case, and an unknown name gives a false result.
    EXPECT_EQ(KindFromGraphicName(QStringLiteral("vizual")), mkView);
    EXPECT_EQ(KindFromGraphicName(QStringLiteral("VIZUAL1")), mkView1);
    EXPECT_EQ(KindFromGraphicName(QStringLiteral("ok")), mkOK);  // the first of the kinds sharing it
    EXPECT_FALSE(KindFromGraphicName(QStringLiteral("NoSuchPicture")));
    EXPECT_EQ(KindName(mkCamion), QStringLiteral("mkCamion"));
    // Lookup by kind name ignores case but needs the full "mk" name: "Camion" alone is rejected.
    EXPECT_EQ(KindFromName(QStringLiteral("MKCAMION")), mkCamion);
    EXPECT_FALSE(KindFromName(QStringLiteral("Camion")));

    // Both name lists are indexed by kind and hold one entry for each kind.
    ASSERT_EQ(ButtonKindNames().size(), ButtonKindCount);
    ASSERT_EQ(ButtonKindNamesUpper().size(), ButtonKindCount);
    EXPECT_EQ(ButtonKindNames()[mkPrev], QStringLiteral("Precedent"));
    EXPECT_EQ(ButtonKindNamesUpper()[mkNext], QStringLiteral("URMATOR"));
    EXPECT_EQ(ButtonKindNamesUpper()[mkPlusAdd], QStringLiteral("PLUSADD"));
    EXPECT_EQ(ButtonKindNamesUpper()[mkMinusDel], QStringLiteral("MINUSDEL"));
}

TEST(ButtonCatalogue, IconIndexes) {
    EXPECT_EQ(KindIconIndex(mkHelp), 0);
    EXPECT_EQ(KindIconIndex(mkSuport), 1);
    EXPECT_EQ(KindIconIndex(mkPrint), 37);
    EXPECT_EQ(KindIconIndex(mkView), 43);
    EXPECT_EQ(KindIconIndex(mkOK), -1);
    // Each of the 44 icons belongs to exactly one kind.
    QSet<int> seen;
    // Each icon index used by a kind must be unused before and must map back to that kind. The
    // set's final size then equals IconCount.
    for (int kind = 0; kind < ButtonKindCount; ++kind) {
        const int index = KindIconIndex(kind);
        if (index < 0)
            continue;
        EXPECT_FALSE(seen.contains(index)) << kind;
        seen.insert(index);
        EXPECT_EQ(KindOfIcon(index), TQuorButtonKind(kind));
    }
    EXPECT_EQ(seen.size(), IconCount);
    // IconCount itself and -1 lie outside the icons and give no kind.
    EXPECT_FALSE(KindOfIcon(IconCount));
    EXPECT_FALSE(KindOfIcon(-1));
}
