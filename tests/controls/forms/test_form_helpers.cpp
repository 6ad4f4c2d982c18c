// The main window's helpers: child windows in a cascade inside the work area, the QA state in
// the options' captions, the texts after a language change.

#include "controls/forms/form_helpers.h"
#include "controls/buttons/buttons.h"
#include "controls/edits/label.h"
#include "controls/forms/titled_form.h"
#include "core/lexicon.h"
#include "core/shared_records.h"
#include "support/stub_main_window.h"

#include <QAction>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Stub main window with a fixed company and month, a cascade origin of 10 and step of 20, and an
// 800x600 work area. It counts Refresh and AfterTranslation calls and owns its options as
// QActions.
class FakeMainWindow : public TStubMainWindow {
public:
    QWidget *Window() override { return &window; }
    // Stores the texts it is given so the tests can check what RefreshFormTexts produced.
    void SetLabelTexts(const QString &c, const QString &m) override { company = c, month = m; }
    void SetSwitchTexts(const QString &c, const QString &o) override { side = c, otherSide = o; }
    QString CompanyName() const override { return "Alfa"; }
    QString WorkingMonth() const override { return "03/2026"; }
    QList<QAction *> Actions() override {
        QList<QAction *> list;
        for (auto &a : actions)
            list << a.get();
        return list;
    }
    // Numbers start at 1, so option 1 is the first action; any number outside the list gives null.
    QAction *OptionByNumber(int number) override {
        return number >= 1 && number <= int(actions.size()) ? actions[number - 1].get() : nullptr;
    }
    QAction *OptionByName(const QString &name) override {
        for (auto &a : actions)
            if (a->objectName() == name)
                return a.get();
        return nullptr;
    }
    // Returns null when hasList is false, which stands for a main window with no child list.
    QList<QPointer<QWidget>> *ChildForms() override { return hasList ? &children : nullptr; }
    int CascadeOrigin() const override { return 10; }
    int CascadeStep() const override { return 20; }
    QRect WorkArea() const override { return area; }
    void Refresh() override { ++refreshed; }
    QList<TActionBarItem> ActionBarItems() override { return barItems; }
    QStringList *UntranslatedCaptions() override { return &untranslated; }
    TQuorButtonList *ButtonList() override { return &buttons; }
    void AfterTranslation() override { ++translated; }

    QAction *AddOption(const QString &name, const QString &caption) {
        actions.push_back(std::make_unique<QAction>(caption));
        actions.back()->setObjectName(name);
        return actions.back().get();
    }

    QWidget window;
    QString company, month, side, otherSide;
    bool hasList = true;
    QList<QPointer<QWidget>> children;
    QRect area{0, 0, 800, 600};
    std::vector<std::unique_ptr<QAction>> actions;
    int refreshed = 0;
    QList<TActionBarItem> barItems;
    QStringList untranslated;
    TQuorButtonList buttons;
    int translated = 0;
};

// The first form goes to (10, 15) and each next one 20 further right and down, so the third is at
// (50, 55); BufLeft and BufTop record that position.
TEST(FormHelpers, ChildWindowsCascadeFromTheOrigin) {
    FakeMainWindow main;
    std::vector<std::unique_ptr<TQuorTitleForm>> forms;
    for (int i = 0; i < 3; ++i) {
        forms.push_back(std::make_unique<TQuorTitleForm>());
        forms.back()->resize(300, 200);
        PlaceChildForm(main, forms.back().get());
    }
    EXPECT_EQ(forms[2]->pos(), QPoint(50, 55));
    EXPECT_EQ(forms[2]->BufLeft, 50);
    EXPECT_EQ(forms[2]->BufTop, 55);
    EXPECT_EQ(ChildFormCount(main), 3);
    // A form already in the list is not added again. It goes back to (10, 15), the spot for the
    // first entry.
    PlaceChildForm(main, forms[0].get());
    EXPECT_EQ(ChildFormCount(main), 3) << "placed once";
    EXPECT_EQ(forms[0]->pos(), QPoint(10, 15));
    RemoveChildForm(main, forms[1].get());
    EXPECT_EQ(ChildFormCount(main), 2);
    // The list holds QPointers, so a destroyed form turns into null and is no longer counted.
    forms[2].reset();
    EXPECT_EQ(ChildFormCount(main), 1) << "a destroyed child no longer counts";
}

TEST(FormHelpers, ChildWindowsEndAtTheWorkAreasBottom) {
    FakeMainWindow main;
    main.area = QRect(0, 0, 800, 300);
    QWidget tall, below;
    tall.resize(200, 400);
    PlaceChildForm(main, &tall);
    // A form 400 high placed at top 15 in a 300-high work area is cut to 300 - 15 = 285.
    EXPECT_EQ(tall.geometry(), QRect(10, 15, 200, 285));
    below.setGeometry(10, 500, 200, 50);
    main.children << &below;  // already in the list: only kept inside
    // A form already in the list keeps its cascade place and is only pulled back inside: it ends
    // at (10, 200), 100 high, so its bottom lands on the area's edge at 300.
    PlaceChildForm(main, &below);
    EXPECT_EQ(below.geometry(), QRect(10, 200, 200, 100));
}

TEST(FormHelpers, NoChildListNoChildren) {
    FakeMainWindow main;
    main.hasList = false;
    QWidget child;
    child.move(3, 4);
    PlaceChildForm(main, &child);
    RemoveChildForm(main, &child);
    // Without a child list the count is -1, and placing or removing a form leaves it where it was.
    EXPECT_EQ(ChildFormCount(main), -1);
    EXPECT_EQ(child.pos(), QPoint(3, 4));
}

TEST(FormHelpers, TextsFollowTheSide) {
    FakeMainWindow main;
    // On the default side the switch offers the lists; after kind becomes mListe it offers the
    // data side. Refresh runs once per call.
    RefreshFormTexts(main);
    EXPECT_EQ(main.company, "Firma: ");
    EXPECT_EQ(main.month, "Luna lucru: ");
    EXPECT_EQ(main.side, "Date");
    EXPECT_EQ(main.otherSide, "Spre LISTE");
    main.kind = mListe;
    RefreshFormTexts(main);
    EXPECT_EQ(main.otherSide, "Spre DATE");
    EXPECT_EQ(main.refreshed, 2);
}

TEST(FormHelpers, PlainCaptionCutsOnlyTheUnverifiedMark) {
    const std::pair<QString, QString> cases[] = {
        {"???.Balanta", "Balanta"},
        {"Balanta...Done", "Balanta"},
        {"???.Jurnal...Ion", "Jurnal"},
        {"Ce?.Face", "Ce?.Face"},  // "?." inside a caption is text, not a mark
        {"Fise", "Fise"},
    };
    for (const auto &[caption, plain] : cases)
        EXPECT_EQ(PlainActionCaption(caption), plain) << caption.toStdString();
}

TEST(FormHelpers, QACaptionsFromTheQAFile) {
    QTemporaryDir folder;
    FakeMainWindow main;
    QAction *open = main.AddOption("Deschide", "Deschide");
    QAction *save = main.AddOption("Salveaza", "Salveaza");
    QAction *odd = main.AddOption("Ce", "Ce?.Face");
    open->setEnabled(false);

    // With the QA switch off, captions and the enabled state are left alone.
    PrefixActionCaptions(main);
    EXPECT_EQ(open->text(), "Deschide") << "the QA switch is off";
    EXPECT_FALSE(open->isEnabled());

    QuorQASettings() = {true, folder.path()};
    QFile file(folder.filePath("PGActions.txt"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("[Deschide]...Done\nIon.[Salveaza]\nfara cod\n");
    file.close();
    // The second run starts again from the plain captions, so marks and prefixes do not pile up.
    for (int run = 0; run < 2; ++run) {  // a second run gives the same captions
        PrefixActionCaptions(main);
        EXPECT_EQ(open->text(), "Deschide...Done");
        EXPECT_EQ(save->text(), "Ion.Salveaza");
        EXPECT_EQ(odd->text(), "???.Ce?.Face");
        EXPECT_TRUE(open->isEnabled());
    }

    // On the lists side options are named by number: "[2]" is the second option, "[x]" matches
    // none, and the unlisted first option is marked.
    main.kind = mListe;  // the lists side: its own file, options by number
    QFile lists(folder.filePath("PGActionsLST.txt"));
    ASSERT_TRUE(lists.open(QIODevice::WriteOnly));
    lists.write("Ana.[2]\n[x]\n");
    lists.close();
    PrefixActionCaptions(main);
    EXPECT_EQ(save->text(), "Ana.Salveaza");
    EXPECT_EQ(open->text(), "???.Deschide");
    QuorQASettings() = {};
}

// Answers keys of the form "Name/property" (1 for the caption, 2 for the hint); keys starting with
// "Item." are looked up as they are.
class EnglishReader : public TTranslationReader {
public:
    QString ReadText(const QString &Key, int Property, const QString &Default) override {
        static const QHash<QString, QString> texts = {
            {"LblFirma/1", "Company"}, {"BOk/1", "Save"}, {"BOk/2", "Saves the record"},
            {"Item.Deschide", "Open"}, {"OptDeschide/1", "Open option"}};
        return texts.value(Key.startsWith("Item.") ? Key : Key + "/" + QString::number(Property), Default);
    }
};

TEST(FormHelpers, TranslationStartsFromTheUntranslatedCaptions) {
    FakeMainWindow main;
    main.window.setObjectName("FrmMain");
    auto *label = new TLabel(&main.window);
    label->setObjectName("LblFirma");
    label->SetCaption("Firma");
    auto *button = new TQuorNiceButton(&main.window);
    button->setObjectName("BOk");
    button->SetCaption("Salveaza");
    QAction *option = main.AddOption("OptDeschide", "&Deschide");
    QAction item("&Deschide"), sub("Deschide");
    // The second entry is flagged as a sub-item tied to an option.
    main.barItems = {{&item, option, false}, {&sub, option, true}};
    int opened = 0;
    // Counts the readers opened, checks each one is opened under the window's object name, and
    // keeps the previous factory so it can be put back.
    TTranslationReaderFactory old = SetTranslationReaderFactory([&](const QString &name) {
        ++opened;
        EXPECT_EQ(name, "FrmMain");
        return std::make_unique<EnglishReader>();
    });

    // With translation off, passing true only collects: one untranslated caption and the button in
    // ButtonList. No reader is opened.
    TranslateFormComponents(main, true);  // translation off: only the collection
    EXPECT_EQ(opened, 0);
    EXPECT_EQ(label->Caption(), "Firma");
    EXPECT_EQ(main.untranslated.size(), 1) << "a sub-item with an option is not collected";
    EXPECT_EQ(main.buttons.Count(), 1);

    TranslationOn = true;
    for (int run = 0; run < 2; ++run) {
        // Only the first run collects. Both runs translate from the stored untranslated captions,
        // so translating twice gives the same texts and the list stays at one entry.
        TranslateFormComponents(main, run == 0);
        EXPECT_EQ(label->Caption(), "Company");
        EXPECT_EQ(button->Caption(), "Save");
        EXPECT_EQ(button->toolTip(), "Saves the record");
        EXPECT_EQ(option->text(), "Open option");
        // The key is "Item.Deschide", so the ampersand in "&Deschide" is left out of the lookup.
        EXPECT_EQ(item.text(), "Open") << "looked up by its untranslated caption";
        EXPECT_EQ(sub.text(), "Deschide") << "shows its option's caption";
    }
    EXPECT_EQ(main.untranslated.size(), 1);
    label->SetCaption("Firma");
    // Given a component, only that one is translated; the label keeps "Firma".
    TranslateFormComponents(main, false, button);  // one component alone
    EXPECT_EQ(label->Caption(), "Firma");
    // One AfterTranslation per call made with translation on; the collect-only call made none.
    EXPECT_EQ(main.translated, 3);
    TranslationOn = false;
    // Switches translation off and puts the previous reader factory back.
    SetTranslationReaderFactory(old);
}

}  // namespace
