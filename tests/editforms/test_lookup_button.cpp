// The lookup button on an edit form over a document of the real server, its lookup source the
// partner list: the description of the code, the search opened by Enter, digits and letters,
// the chosen 64-bit code written into the field and saved, the events of a choice, Esc, a
// display field the list lacks, a right click that opens the record; and the pictures.
#include "editforms/lookup_button.h"
#include "record_fixture.h"
#include "support/gallery.h"

#include "controls/forms/control_helpers.h"
#include "data/data_modules.h"
#include "platform/data/data_source.h"
#include "platform/data/memtable.h"
#include "platform/widgets/program_switches.h"

#include <QKeyEvent>

namespace {

// The fixture puts a lookup button on the record form, binds it to codpart of the open master
// document and points it at a partner list that records each search. It logs the validate, change
// and comeback events in order.
class PgLookupButtonTest : public PgRecordFormTest {
protected:
    void SetUp() override {
        // If the base setup failed fatally, none of the server objects can be used, so the rest of
        // the setup is skipped.
        PgRecordFormTest::SetUp();
        if (HasFatalFailure())
            return;
        partners = std::make_unique<TPartnerList>(*connection);
        source->SetDataSet(master.get());
        master->Open();
        button = new TQuorDBLookup(form.get());
        button->setObjectName(QStringLiteral("LPartener"));
        button->SetCaption(QStringLiteral("&Partener"));
        button->setGeometry(20, 60, 260, 41);
        // Display names are given with spaces and in lower case, yet the tests expect "Alfa
        // SRL-RO1". The names are therefore matched after trimming and regardless of case.
        button->SetSeparator(QStringLiteral("-"));
        button->SetDataSource(source.get());
        button->SetDataField(QStringLiteral("codpart"));
        button->SetLookupSource(partners.get());
        button->SetLookupField(QStringLiteral("codpart"));
        button->SetLookupDisplay(QStringLiteral(" den_part; cui "));
        // canPost takes the value of allow, so a test can refuse a choice by setting allow to
        // false.
        button->OnValidate = [this](TQuorDBLookup *, bool &canPost) {
            events << QStringLiteral("validate");
            canPost = allow;
        };
        button->OnChange = [this](TQuorDBLookup *) { events << QStringLiteral("change"); };
        button->OnComeback = [this](TQuorDBLookup *) { events << QStringLiteral("comeback"); };
        // Loaded runs only after every property is set, and before the form is shown and the
        // button takes the focus.
        button->Loaded();
        ShowForm();
        button->setFocus();
    }
    // The button is deleted before the partner list it uses as its lookup source.
    void TearDown() override {
        delete button;
        partners.reset();
        PgRecordFormTest::TearDown();
    }
    // Events are processed after each key, so any search the key opens has finished before the
    // checks run.
    void Key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::keyClick(button, static_cast<Qt::Key>(key), modifiers);
        QApplication::processEvents();
    }

    std::unique_ptr<TPartnerList> partners;
    TQuorDBLookup *button = nullptr;
    QStringList events;
    bool allow = true;
};

// 5000000001 is larger than 2^32 = 4294967296, so the code only survives into the button, the
// field and the stored row if 64 bits are kept end to end.
TEST_F(PgLookupButtonTest, PgEnterChoosesA64BitCodeThatIsSaved) {
    EXPECT_EQ(button->KeyValue(), 1);
    EXPECT_EQ(button->Text().toStdString(), "Alfa SRL-RO1");
    master->NetEdit();
    partners->onShow = TPartnerList::Choose(5000000001LL);
    partners->mode = eoView | eoEdit;
    button->SetEditMode(eoView);
    Key(Qt::Key_Return);
    // The search was started by Enter, which arrives as character 13. It was opened with the old
    // code, 1, and in the button's eoView mode. The list's own mode is restored afterwards.
    ASSERT_EQ(partners->shows, 1);
    EXPECT_EQ(partners->lastKey, QChar(13));
    EXPECT_EQ(partners->lastInit, 1);
    EXPECT_EQ(partners->modeDuringShow, static_cast<TQuorDBEditMode>(eoView));  // the button's, for the search
    EXPECT_EQ(partners->mode, static_cast<TQuorDBEditMode>(eoView | eoEdit));  // and back
    EXPECT_EQ(button->OldCode(), 1);
    EXPECT_EQ(button->KeyValue(), 5000000001LL);
    EXPECT_EQ(master->FieldByName(QStringLiteral("codpart"))->AsLargeInt(), 5000000001LL);
    EXPECT_EQ(button->Text().toStdString(), "Delta Mare-RO5");
    EXPECT_EQ(events, (QStringList{"validate", "change", "comeback"}));
    master->NetPost();
    EXPECT_EQ(One(QStringLiteral("SELECT codpart FROM s1.doc WHERE coddoc = 1")).toStdString(), "5000000001");
    EXPECT_EQ(button->Text().toStdString(), "Delta Mare-RO5");
}

// Four of the six keys open a search. A shifted keypad 5 still starts with '5', while Ctrl+A and
// F2 open nothing. No onShow is set, so each search ends without a choice.
TEST_F(PgLookupButtonTest, PgTypedKeysStartTheSearch) {
    master->NetEdit();
    struct TCase {
        int key;
        Qt::KeyboardModifiers modifiers;
        QChar start;  // null: no search
    };
    const TCase cases[] = {
        {Qt::Key_5, Qt::KeypadModifier | Qt::ShiftModifier, QChar(u'5')},
        {Qt::Key_B, Qt::NoModifier, QChar(u'B')},
        {Qt::Key_7, Qt::ShiftModifier, QChar(u'7')},
        {Qt::Key_Enter, Qt::KeypadModifier, QChar(13)},
        {Qt::Key_A, Qt::ControlModifier, QChar()},
        {Qt::Key_F2, Qt::NoModifier, QChar()},
    };
    for (const TCase &c : cases) {
        const int before = partners->shows;
        Key(c.key, c.modifiers);
        if (c.start.isNull()) {
            EXPECT_EQ(partners->shows, before) << c.key;
        } else {
            EXPECT_EQ(partners->shows, before + 1) << c.key;
            EXPECT_EQ(partners->lastKey, c.start) << c.key;
        }
        // Whatever key opened the search, the initial search character goes back to Enter (13)
        // afterwards.
        EXPECT_EQ(button->InitialSearch(), QChar(13)) << c.key;  // at rest again
    }
    // Cancelled searches: only the way back is told.
    EXPECT_EQ(events, (QStringList{"comeback", "comeback", "comeback", "comeback"}));
}

// Choosing the code already in the field raises only comeback. Refusing a different code raises
// validate and comeback, and both the button and the field keep 1.
TEST_F(PgLookupButtonTest, PgSameRowCommitsWithoutValidationAndARefusalKeepsTheCode) {
    master->NetEdit();
    partners->onShow = TPartnerList::Choose(1);
    Key(Qt::Key_Return);
    EXPECT_EQ(events, (QStringList{"comeback"}));
    events.clear();
    allow = false;
    partners->onShow = TPartnerList::Choose(3);
    Key(Qt::Key_Return);
    EXPECT_EQ(events, (QStringList{"validate", "comeback"}));
    EXPECT_EQ(button->KeyValue(), 1);
    EXPECT_EQ(master->FieldByName(QStringLiteral("codpart"))->AsLargeInt(), 1);
}

// SetKeyValue changes only the button. Code 3 has an empty CUI, so its text ends with the
// separator. Esc reads codpart (1) back into the button.
TEST_F(PgLookupButtonTest, PgEscReloadsTheCodeFromTheField) {
    master->NetEdit();
    button->SetKeyValue(3);
    EXPECT_EQ(button->Text().toStdString(), "Gama-");
    Key(Qt::Key_Escape);
    EXPECT_EQ(button->KeyValue(), 1);
    EXPECT_EQ(button->Text().toStdString(), "Alfa SRL-RO1");
    EXPECT_TRUE(form->isVisible());  // the key did not reach the form
}

// With "#" as the separator, the values are joined by a carriage return. A code with no row gives
// "Cod inexistent: 77", and code 0 gives "?".
TEST_F(PgLookupButtonTest, PgDescriptionsOfCodesAndSeparators) {
    struct TCase {
        qint64 code;
        const char *separator;
        const char *display;
        const char *text;
    };
    const TCase cases[] = {
        {1, "#", "DEN_PART;CUI", "Alfa SRL\rRO1"},
        {2, ";", "DEN_PART;CUI", "Beta O'Neil;RO2"},
        {3, "-", "CUI;DEN_PART", "Gama"},  // an empty first value leaves no joiner
        {77, "-", "DEN_PART", "Cod inexistent: 77"},
        {0, "-", "DEN_PART", "?"},
        {5000000001LL, "-", "DEN_PART", "Delta Mare"},
    };
    for (const TCase &c : cases) {
        button->SetSeparator(QString::fromLatin1(c.separator));
        button->SetLookupDisplay(QString::fromLatin1(c.display));
        button->SetKeyValue(c.code);
        EXPECT_EQ(button->Text().toStdString(), c.text) << c.code;
    }
    // Descriptions from the server's decode function instead of the list.
    partners->decode = true;
    // In decode mode, with no decode table set, the description is "?". After a table is set and
    // the display is set again, the decoded name appears.
    button->SetKeyValue(2);
    EXPECT_EQ(button->Text().toStdString(), "?");  // no decode table
    partners->decodeTable = QStringLiteral("PARTENERI");
    button->SetLookupDisplay(QStringLiteral("DEN_PART"));
    EXPECT_EQ(button->Text().toStdString(), "Beta O'Neil");
}

// The missing field shows as "?" in its slot. Even after two texts, a repaint and a grab, exactly
// one dialog names it.
TEST_F(PgLookupButtonTest, PgAMissingDisplayFieldIsReportedOnceNotRaisedFromPainting) {
    button->SetLookupDisplay(QStringLiteral("DEN_PART;NUMELIPSA"));
    EXPECT_EQ(button->Text().toStdString(), "Alfa SRL-?");
    button->SetKeyValue(2);
    EXPECT_EQ(button->Text().toStdString(), "Beta O'Neil-?");
    button->repaint();
    (void)button->grab();
    QApplication::processEvents();
    ASSERT_EQ(dialogs.Texts().size(), 1);
    EXPECT_TRUE(dialogs.Texts().front().contains(QStringLiteral("NUMELIPSA")));
}

// A right click opens the current record, code 1, only while ColorPickLock is on. With the
// component tag set to 999, the click opens nothing.
TEST_F(PgLookupButtonTest, PgRightClickOpensTheRecordOnlyUnderTheColourLock) {
    const QPoint middle(button->width() / 2, button->height() / 2);
    QTest::mouseClick(button, Qt::RightButton, {}, middle);
    EXPECT_EQ(partners->shownRecord, 0);
    ProgramSwitches().ColorPickLock = true;
    QTest::mouseClick(button, Qt::RightButton, {}, middle);
    EXPECT_EQ(partners->shownRecord, 1);
    partners->shownRecord = 0;
    SetComponentTag(button, 999);
    QTest::mouseClick(button, Qt::RightButton, {}, middle);
    EXPECT_EQ(partners->shownRecord, 0);
}

// An object code of a data module's record opens through the objects' module, whatever the
// lookup source; the same field outside a data module is left to the lookup source (none here).
TEST(LookupButtonObjects, AnObjectCodeOfAModulesRecordOpensThroughTheObjectsModule) {
    // The local module only records each request as code/field. The field arrives as "CodObiect"
    // even though it was defined as "CODOBIECT".
    struct TObjects : TQuorDBModule {
        TObjects() : TQuorDBModule(nullptr, nullptr) {}
        void ShowRecord(qint64 code, const QString &field) override { shown << QString::number(code) + u'/' + field; }
        QStringList shown;
    } objects;
    TQuorDBModule owner(nullptr, nullptr);
    // In the first pass the module owner holds the table and deletes it when the test ends. In the
    // second pass the table has no parent, so the unique_ptr deletes it.
    for (const bool ownedByModule : {true, false}) {
        auto *table = new TFDMemTable(ownedByModule ? static_cast<QObject *>(&owner) : nullptr);
        std::unique_ptr<TFDMemTable> loose(ownedByModule ? nullptr : table);
        table->FieldDefs().Add(QStringLiteral("CODOBIECT"), TFieldType::ftInteger);
        table->CreateDataSet();
        table->AppendRecord({42});
        TDataSource source;
        source.SetDataSet(table);
        TQuorForm form;
        auto *button = new TQuorDBLookup(&form);
        button->setGeometry(10, 10, 200, 40);
        button->SetDataSource(&source);
        button->SetDataField(QStringLiteral("CODOBIECT"));
        button->Loaded();
        form.show();
        // The objects module and the colour lock are set only around the click, then cleared
        // again.
        ObjectsModule() = &objects;
        ProgramSwitches().ColorPickLock = true;
        QTest::mouseClick(button, Qt::RightButton, {}, button->rect().center());
        ProgramSwitches().ColorPickLock = false;
        ObjectsModule() = nullptr;
        EXPECT_EQ(objects.shown, ownedByModule ? QStringList{QStringLiteral("42/CodObiect")} : QStringList{})
            << ownedByModule;
        objects.shown.clear();
        delete button;
    }
}

TEST_F(PgLookupButtonTest, PgGalleryShowOptions) {
    // On a dark form, as the edit forms are painted: the button takes its parent's colour.
    SetControlColor(form.get(), 0x00604020);
    NotifyParentColorChanged(form.get());
    QPalette palette = button->palette();
    palette.setColor(QPalette::ButtonText, QColor(0xFF, 0xF0, 0xA0));
    palette.setColor(QPalette::WindowText, QColor(0xFF, 0xF0, 0xA0));
    palette.setColor(QPalette::Text, QColor(0xFF, 0xF0, 0xA0));
    button->setPalette(palette);
    QList<QImage> pictures;
    // Each option set gives one picture, with the text-to-right width fixed at 120. The first set
    // has every option except lsoTextRight.
    const TQuorDBLookupShowOptions sets[] = {AllLookupShowOptions & ~lsoTextRight, lsoShowCaption | lsoShowText,
                                             lsoShowCaption | lsoShowText | lsoTextRight, lsoShowText | lsoTextOnButton};
    button->SetTextToRightWidth(120);
    for (TQuorDBLookupShowOptions options : sets) {
        button->SetLookupShowOptions(options);
        pictures << button->grab().toImage();
    }
    // After the "#" separator is set and the text refreshed, the description splits over two
    // lines. That is why the button is made 80 px tall for the last two pictures, enabled and then
    // disabled.
    button->SetSeparator(QStringLiteral("#"));
    button->RefreshText();
    button->SetLookupShowOptions(lsoShowCaption | lsoShowText);
    button->resize(260, 80);
    pictures << button->grab().toImage();
    button->setEnabled(false);
    pictures << button->grab().toImage();
    Save(Row(pictures), QStringLiteral("lookup_button_options.png"));
}

}  // namespace
