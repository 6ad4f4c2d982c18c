// The text modules: built-in catalogue, lookup, lifetimes and the captions taken from MLCtrl32.
#include "core/text_modules.h"

#include <QDirIterator>
#include <QFile>
#include <QPointer>
#include <QRegularExpression>
#include <QSet>

#include <gtest/gtest.h>

#include <functional>

namespace {

class TextModulesTest : public ::testing::Test {
protected:
    QObject application;

    void SetUp() override {
        CreateFrameworkTextModules();
        CreateMainTextModules(&application);
    }
    void TearDown() override { FreeFrameworkTextModules(); }

    QList<TTextModule *> Modules() const {
        return {Ml, Ml0, Ml1, Ml2, Ml3, Ml4, Ml5, Ml6, MLCtrl32};
    }
};

TEST_F(TextModulesTest, ModulesCarryTheirComponentNames) {
    const QStringList names = {QStringLiteral("Ml"),  QStringLiteral("Ml0"), QStringLiteral("Ml1"),
                               QStringLiteral("Ml2"), QStringLiteral("Ml3"), QStringLiteral("Ml4"),
                               QStringLiteral("Ml5"), QStringLiteral("Ml6"), QStringLiteral("MLCtrl32")};
    const QList<TTextModule *> modules = Modules();
    for (qsizetype i = 0; i < modules.size(); ++i) {
        ASSERT_NE(modules[i], nullptr) << names[i].toStdString();
        EXPECT_EQ(modules[i]->objectName(), names[i]);
    }
}

TEST_F(TextModulesTest, BuiltInTextsKeepTheirMarkupExactly) {
    struct TSpot {
        TTextModule *module;
        const char *name;
        const char16_t *text;
    };
    const TSpot spots[] = {
        {Ml6, "mlUploadDejaEfectuat", u"UPLOAD deja efectuat..."},
        {Ml6, "mlTabeleModificateSSalvezModificarile", u"Tabele modificate:# %s ##Salvez modificarile?"},
        {Ml6, "mlNuGasescInS_treeFisierulStags", u"Nu gasesc in %s_TREE fisierul %s...#Tag=%s"},
        {Ml6, "mlStareaFacturaEstes", u"Starea factura este:#\"%s\""},
        {Ml6, "mlText1", u""},
        {Ml, "mlNuGasescProgramDeCopiereAutomatas", u"Nu gasesc program de copiere automata:##%s !"},
        {Ml1, "mlAliasulNuPoateContineCaractereSpecialeColoanaS",
         u"Aliasul nu poate contine caracterul special: '%s' ##Alias: %s"},
        {MLCtrl32, "mlEroareS", u"Eroare: %s"},
        {MLCtrl32, "mlNuPotCreaDirectorulS", u"Nu pot crea directorul # %s"},
        {MLCtrl32, "mlOk", u"O&K"},
        {MLCtrl32, "mlFirma", u"Firma: "},
        {MLCtrl32, "mlValoareEronata", u"Valoare eronata  !"},
        {MLCtrl32, "mlEroareApplyupdatesSSS", u"Eroare ApplyUpdates ## %s : %s ... %s"},
        {MLCtrl32, "mlSFigureazaBlocatDeSFortzezActualizarea", u"%s figureaza blocat de %s.# Fortzez actualizarea?"},
        {MLCtrl32, "mlSalvez", u"&Salvez"},
        {MLCtrl32, "mlPrecedentaaltP", u"Precedenta#<Alt P>"},
        {MLCtrl32, "mlEroareLaSalvareNotifymodifPentruTabelaS", u"Eroare la salvare NotifyModif pentru tabela %s"},
        {MLCtrl32, "mlAccesInterzis_nuAiDreptulLaAceastaOptiune", u"Acces interzis!_#Nu ai dreptul la aceasta optiune."},
        {MLCtrl32, "mlNuPotIncarcaSFormatNecunoscut", u"Nu pot incarca # %s #Format necunoscut"},
        {Ml, "mlNuPotIncarcaSFormatNecunoscut", u"Nu pot incarca # %s #Format necunoscut"},
    };
    for (const TSpot &spot : spots) {
        const TmlText *text = spot.module->TextByName(QString::fromLatin1(spot.name));
        ASSERT_NE(text, nullptr) << spot.name;
        EXPECT_EQ(text->Text(), QString::fromUtf16(spot.text)) << spot.name;
        EXPECT_EQ(text->parent(), spot.module) << spot.name;
    }
}

TEST_F(TextModulesTest, MembersAndLookupByNameReachTheSameObject) {
    EXPECT_EQ(Ml6->TextByName("mlUploadDejaEfectuat"), Ml6->mlUploadDejaEfectuat);
    EXPECT_EQ(MLCtrl32->TextByName("MLDA"), MLCtrl32->mlDa);  // names compare without case
    EXPECT_EQ(MLCtrl32->TextByName("mlNoSuchText"), nullptr);
    EXPECT_EQ(Ml6->mlUploadDejaEfectuat->objectName(), QStringLiteral("mlUploadDejaEfectuat"));
}

TEST_F(TextModulesTest, RowsOfMl0HoldCodeShortAndLongName) {
    const TmlText *row = Ml0->mlM001;
    EXPECT_EQ(row->RowCount(), 3);
    EXPECT_EQ(row->Linie(0), QStringLiteral("F"));
    EXPECT_EQ(row->Linie(1), QStringLiteral("Facturi"));
    EXPECT_EQ(row->Linie(2), QStringLiteral("Intrari: Facturi fiscale"));
}

TEST_F(TextModulesTest, EveryTextHasItsWordingButTheOneEmptyOnPurpose) {
    for (const TTextModule *module : Modules()) {
        for (const TmlText *text : module->Texts()) {
            if (module == Ml6 && text == Ml6->mlText1)
                continue;
            EXPECT_FALSE(text->Text().isEmpty()) << module->objectName().toStdString() << "."
                                                 << text->objectName().toStdString();
        }
    }
    EXPECT_TRUE(Ml6->mlText1->Text().isEmpty());
}

TEST_F(TextModulesTest, TextOfReadsTheModuleOrItsBuiltInTexts) {
    MLCtrl32->mlSalvez->SetText(QStringLiteral("&Save"));
    EXPECT_EQ(TextOf(MLCtrl32, &TMLCtrl32::mlSalvez), "&Save");
    const TMLCtrl32 *none = nullptr;
    EXPECT_EQ(TextOf(none, &TMLCtrl32::mlSalvez), "&Salvez");
    MLCtrl32->mlSalvez->SetText(QStringLiteral("&Salvez"));
}

TEST_F(TextModulesTest, NamesAreUniqueWithinAModuleWithoutRegardToCase) {
    for (const TTextModule *module : Modules()) {
        QSet<QString> seen;
        for (const TmlText *text : module->Texts()) {
            EXPECT_FALSE(seen.contains(text->objectName().toLower()))
                << module->objectName().toStdString() << "." << text->objectName().toStdString();
            seen.insert(text->objectName().toLower());
        }
    }
}

// "ml" and each blank-separated word kept to letters, digits and "_", capitalised.
QString NameFromText(const QString &text) {
    QString name = QStringLiteral("ml");
    for (const QString &word : text.split(u' ', Qt::SkipEmptyParts)) {
        QString kept;
        for (const QChar c : word) {
            if (c.isLetterOrNumber() || c == u'_')
                kept += c;
        }
        if (!kept.isEmpty())
            name += kept.left(1).toUpper() + kept.mid(1).toLower();
    }
    return name;
}

TEST_F(TextModulesTest, NamesFollowTheirTexts) {
    // Names that stayed as they were when their texts were reworded.
    const QSet<QString> keptNames = {
        QStringLiteral("mlAliasulNuPoateContineCaractereSpecialeColoanaS"),
        QStringLiteral("mlAliasulTrebuieSaAibaMinim5CaractereColoanaS"),
        QStringLiteral("mlAliasulTrebuieSaInceapaCuOLiteraColoanaS"),
        // Cut short with a last letter of its own.
        QStringLiteral("mlNeconcordantaIntreFirmaDeLucruSiAdminulConexiuniioptiuneBlocataAutomatDinMotiveDeSecuritq"),
    };
    const QRegularExpression numbered(QStringLiteral("^(.*[^0-9])[0-9]+$"));
    for (const TTextModule *module : Modules()) {
        if (module == Ml0)
            continue;  // rows are named by their code
        for (const TmlText *text : module->Texts()) {
            const QString name = text->objectName();
            if (text->Text().isEmpty() || keptNames.contains(name))
                continue;
            const QString expected = NameFromText(text->Text());
            const auto match = numbered.match(name);
            const bool sameName = name == expected || (name.size() > 60 && expected.startsWith(name));
            const bool numberedTwin = match.hasMatch() && match.captured(1) == expected;
            EXPECT_TRUE(sameName || numberedTwin) << name.toStdString() << " <- " << expected.toStdString();
        }
    }
}

TEST_F(TextModulesTest, EveryTextNamedInTheSourcesExists) {
    QSet<QString> known;
    for (const TTextModule *module : Modules()) {
        for (const TmlText *text : module->Texts())
            known.insert(text->objectName());
    }
    const QRegularExpression textName(QStringLiteral("\\bml[A-Z]\\w*"));
    QDirIterator files(QStringLiteral(QRX_SOURCE_DIR "/src"),
                       {QStringLiteral("*.cpp"), QStringLiteral("*.h"), QStringLiteral("*.inc")},
                       QDir::Files, QDirIterator::Subdirectories);
    int scanned = 0;
    while (files.hasNext()) {
        QFile file(files.next());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << file.fileName().toStdString();
        ++scanned;
        const QString source = QString::fromUtf8(file.readAll());
        for (auto it = textName.globalMatch(source); it.hasNext();) {
            const QString name = it.next().captured();
            EXPECT_TRUE(known.contains(name)) << name.toStdString() << " in " << file.fileName().toStdString();
        }
    }
    EXPECT_GT(scanned, 0);
}

TEST(TextModuleLifetime, FrameworkModulesAreFreedAndTheirPointersCleared) {
    CreateFrameworkTextModules();
    const QList<QPointer<TTextModule>> made = {Ml1, Ml4, Ml6, Ml3, Ml2, Ml5, MLCtrl32};
    for (const auto &module : made) {
        ASSERT_FALSE(module.isNull());
        EXPECT_EQ(module->parent(), nullptr);
    }
    FreeFrameworkTextModules();
    for (const auto &module : made)
        EXPECT_TRUE(module.isNull());
    const QList<TTextModule *> pointers = {Ml1, Ml4, Ml6, Ml3, Ml2, Ml5, MLCtrl32};
    for (TTextModule *pointer : pointers)
        EXPECT_EQ(pointer, nullptr);
}

TEST(TextModuleLifetime, MainModulesBelongToTheirOwner) {
    auto *application = new QObject;
    CreateMainTextModules(application);
    ASSERT_NE(Ml, nullptr);
    ASSERT_NE(Ml0, nullptr);
    EXPECT_EQ(Ml->parent(), application);
    EXPECT_EQ(Ml0->parent(), application);
    delete application;
    EXPECT_EQ(Ml, nullptr);
    EXPECT_EQ(Ml0, nullptr);
}

TEST(Ctrl32Captions, ButtonAndMessageCaptionsFollowTheModule) {
    const std::pair<int, const char16_t *> buttons[] = {
        {13, u"&Da"},     {14, u"&Nu"},    {9, u"O&K"},     {10, u"&Renunt"},
        {16, u"&Abandon"}, {17, u"&Retry"}, {18, u"&Ignora"}, {19, u"&Toate"},
        {60, u"Toate=DA"}, {61, u"Toate=NU"}, {11, u"S&faturi"},
    };
    const QStringList messageTypes = {QStringLiteral("Atentie !"), QStringLiteral("Eroare !"),
                                      QStringLiteral("Informatie :"), QStringLiteral("Confirma :"),
                                      QString()};
    const auto expectBuiltIn = [&] {
        for (const auto &[kind, caption] : buttons)
            EXPECT_EQ(ButtonKindCaption(kind), QString::fromUtf16(caption)) << kind;
        for (int type = 0; type < messageTypes.size(); ++type)
            EXPECT_EQ(MessageTypeCaption(type), messageTypes[type]) << type;
    };

    expectBuiltIn();  // held before the module is made
    EXPECT_EQ(ButtonKindCaption(12), std::nullopt);  // mkCustom keeps its stored caption
    EXPECT_EQ(ButtonKindCaption(0), std::nullopt);
    EXPECT_EQ(MessageTypeCaption(5), QString());
    EXPECT_EQ(MessageTypeCaption(-1), QString());

    CreateFrameworkTextModules();
    MLCtrl32->mlDa->SetText(QStringLiteral("&Yes"));
    MLCtrl32->mlConfirma1->SetText(QStringLiteral("Confirm :"));
    EXPECT_EQ(ButtonKindCaption(13), QStringLiteral("&Da"));  // copies change only on refresh
    RefreshCtrl32Captions();
    EXPECT_EQ(ButtonKindCaption(13), QStringLiteral("&Yes"));
    EXPECT_EQ(MessageTypeCaption(3), QStringLiteral("Confirm :"));
    EXPECT_EQ(MessageTypeCaption(4), QString());

    FreeFrameworkTextModules();
    RefreshCtrl32Captions();  // without the module nothing changes
    EXPECT_EQ(ButtonKindCaption(13), QStringLiteral("&Yes"));
    CreateFrameworkTextModules();  // a new module brings its built-in texts back
    expectBuiltIn();
    FreeFrameworkTextModules();
}

}  // namespace
