// The object inspector's rows driven by clicks and keys: a button's kind and badge, an added
// lookup button's connection and fields, the items edited in the memo editor, the alignment
// chosen in the align picker, and the associated actions page; each change reaches the mirror
// control and, saved, the reopened form.

#include "controls/buttons/button_catalogue.h"
#include "controls/buttons/touch_buttons.h"
#include "controls/dialogs/pick_list.h"
#include "controls/edits/choice_controls.h"
#include "controls/forms/control_helpers.h"
#include "controls/forms/panel.h"
#include "controls/forms/panels.h"
#include "controls/modal_answer.h"
#include "core/persistence.h"
#include "designer/design_dialogs.h"
#include "designer/design_layer.h"
#include "designer/design_record.h"
#include "designer/design_tool.h"
#include "designer/form_designer.h"
#include "designer/object_inspector.h"
#include "grids/db_grid.h"
#include "grids/string_grid.h"
#include "editforms/db_controls.h"
#include "editforms/edit_form.h"
#include "editforms/lookup_button.h"
#include "platform/data/memtable.h"
#include "platform/os/paths.h"
#include "platform/ui/seams.h"
#include "platform/widgets/align_layout.h"
#include "platform/widgets/program_switches.h"
#include "designer_fixture.h"
#include "support/gallery.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>
#include <ostream>

// Defined in the global namespace, where QString lives, so argument-dependent lookup lets
// googletest print QString values in failure messages as quoted text.
inline void PrintTo(const QString &text, std::ostream *os) { *os << '"' << text.toStdString() << '"'; }

namespace {

using enum TFieldType;

// A form with a panel, a glass button and one design data source.
class TFrmAgenda : public TQuorDBEditForm {
public:
    // SaveName matches the prefix File() uses, so the design files saved in one test are the ones
    // a later TFrmAgenda of the same name loads when it reopens.
    TFrmAgenda() {
        setObjectName(QStringLiteral("FrmAgenda"));
        SaveName = QStringLiteral("FrmAgenda_1");
        resize(520, 300);
        setWindowTitle(QStringLiteral("Agenda"));
        PDate = new TQuorPaintedPanel(this);
        PDate->setObjectName(QStringLiteral("PDate"));
        PDate->setGeometry(10, 50, 480, 220);
        // The button starts as mkCancel; the Kind row is first checked against that value.
        BAnuleaza = new TQuorGlassButton(PDate, mkCancel);
        BAnuleaza->setObjectName(QStringLiteral("BAnuleaza"));
        BAnuleaza->SetCaption(QStringLiteral("Anuleaza"));
        BAnuleaza->setGeometry(360, 170, 100, 40);
        // There are three fields; the data-field list starts at the second one, so picking one row
        // down lands on CODAG.
        Data.FieldDefs().Add(QStringLiteral("COD"), ftInteger);
        Data.FieldDefs().Add(QStringLiteral("NUME"), ftString, 40);
        Data.FieldDefs().Add(QStringLiteral("CODAG"), ftInteger);
        Data.CreateDataSet();
        Data.AppendRecord({1, QStringLiteral("Alfa"), 7});
        DataDS = new TQuorDBDataSource(this);
        DataDS->setObjectName(QStringLiteral("DataDS"));
        DataDS->SetDataSet(&Data);
        // Listed as the form's only design data source; the DataSource row then takes it without
        // opening a list.
        DSDesignList << DataDS;
    }
    TQuorPaintedPanel *PDate;
    TQuorGlassButton *BAnuleaza;
    TFDMemTable Data;
    TQuorDBDataSource *DataDS;
};

// The position in this fixed order is the number of Down presses PickRow makes. An unknown name
// gives -1, so no Down is pressed and Return takes the row the list opens on. TabSheet comes last,
// so leaving it out of the list does not shift the earlier rows.
int NewObjectRow(const QString &name) {
    const QStringList rows = {"Button", "CheckBox", "ComboBox", "Edit",       "Grid", "Label",
                              "LookupButton", "Memo", "Panel", "RadioGroup", "Tab",  "TabSheet"};
    return rows.indexOf(name);
}

// Answers the next pick list with its row (from the row it opens on), or cancels it.
void PickRow(int row) {
    // The Down presses count from the row the list opens on, not from the top. The helper must be
    // queued before the click that opens the list.
    WhenShown<TQuorListDialogFrm>([row](TQuorListDialogFrm *form) {
        for (int i = 0; i < row; ++i)
            QTest::keyClick(form->Grid, Qt::Key_Down);
        QTest::keyClick(form->Grid, Qt::Key_Return);
    });
}
// Escape closes the list without taking a row.
void CancelList() {
    WhenShown<TQuorListDialogFrm>([](TQuorListDialogFrm *form) { QTest::keyClick(form->Grid, Qt::Key_Escape); });
}

// A click on the small button of a property row.
void ClickRowButton(TFrmObjInspector *inspector, const QString &row) {
    // An empty rect means the row is not shown; the row name is added to the failure message.
    const QRect cell = inspector->ValueCellRect(row);
    ASSERT_FALSE(cell.isEmpty()) << row.toStdString();
    // Clicks 7 px inside the value cell's left edge, at mid height.
    QTest::mouseClick(inspector->ObjectInspector->viewport(), Qt::LeftButton, {}, QPoint(cell.left() + 7, cell.center().y()));
}

void ClickCell(QTableWidget *grid, int row, int column) {
    // Uses the same 7 px offset as ClickRowButton.
    const QRect cell = grid->visualItemRect(grid->item(row, column));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, QPoint(cell.left() + 7, cell.center().y()));
}

class ObjectInspectorTest : public DesignerFormTest {
protected:
    // Joins ConfigDir, the form's SaveName and a suffix such as "_S1.fds" or "_ACT.fds".
    QString File(const QString &suffix) const { return ConfigDir + QStringLiteral("FrmAgenda_1") + suffix; }

    // Runs `act` inside the designer's modal loop on the form, then saves and closes (the
    // caller's scripted dialogs answer the reload message).
    static void DesignAndSave(TQuorDBEditForm &form, std::function<void(TDesignForm *, TFrmObjInspector *)> act) {
        // Queued with a zero delay, so act runs only once ShowDesignForm has entered the
        // designer's modal loop. A direct call would run before any designer exists.
        QTimer::singleShot(0, [act] {
            TDesignForm *designer = OpenDesignForm();
            ASSERT_NE(designer, nullptr);
            act(designer, designer->Inspector);
            // Checked again after act, so saving and closing happen only if a designer is still
            // open.
            if (OpenDesignForm()) {
                designer->Inspector->BSaveClick();
                designer->Inspector->BCloseClick();
            }
        });
        // Blocks until BCloseClick closes the designer.
        ShowDesignForm(&form);
    }

    template <class T = QWidget>
    static T *Mirror(TDesignForm *designer, const QString &name) {
        // Searches the designer's own widget tree by object name, recursively, and returns null
        // when no widget of that type and name is found.
        return designer->findChild<T *>(name);
    }
    template <class T>
    static T *Added(TFrmObjInspector *inspector) {
        // The cast yields null when the inspector's current control is not a T, so the ASSERT_NE
        // that follows also checks which kind was added.
        return qobject_cast<T *>(inspector->CurrentControl.data());
    }

    TApplyDesignHook previousApply_;
};

// The mk prefix is dropped and a space goes before each capital that starts a word, but a run of
// capitals stays together. So "mkOK" gives "OK", not "O K", and a bare "mk" is left unchanged.
TEST(InspectorKindNames, AKindIsShownPrettified) {
    const struct {
        const char *value, *shown;
    } cases[] = {{"mkSagDown", "Sag Down"}, {"mkOK", "OK"}, {"mkYesToAll", "Yes To All"}, {"mk", "mk"}};
    for (const auto &c : cases)
        EXPECT_EQ(PrettyKindName(QString::fromLatin1(c.value)), QString::fromLatin1(c.shown)) << c.value;
}

TEST_F(ObjectInspectorTest, KindAndBadgeOfAGlassButtonReachTheButtonAndTheSavedDesign) {
    TFrmAgenda form;
    form.show();
    TScriptedMessageDlg dialogs;
    DesignAndSave(form, [&](TDesignForm *d, TFrmObjInspector *inspector) {
        auto *button = Mirror<TQuorGlassButton>(d, "BAnuleaza");
        ASSERT_NE(button, nullptr);
        d->SetObjSelected(button);
        const QStringList rows = inspector->RowNames();
        // Rows for the form's own controls have no lookup binding rows; only added controls get
        // them.
        EXPECT_TRUE(rows.contains("Kind") && rows.contains("TipBulina"));
        EXPECT_FALSE(rows.contains("LookupSource")) << "binding rows only for added controls";
        EXPECT_EQ(inspector->RowValue("Kind"), ButtonKindNames().value(mkCancel));

        // The kind list offers every kind prettified; the choice shows the raw name.
        QComboBox *kinds = inspector->KindEditor();
        ASSERT_NE(kinds, nullptr);
        EXPECT_EQ(kinds->count(), ButtonKindNames().size());
        const int sagDown = kinds->findText(QStringLiteral("Sag Down"));
        // The list index equals the enum value, so the list keeps the kinds in enum order.
        ASSERT_EQ(sagDown, static_cast<int>(mkSagDown));
        // The popup is opened and Return is pressed on its view, so the choice is committed as a
        // user's pick would be.
        kinds->showPopup();
        kinds->view()->setCurrentIndex(kinds->model()->index(sagDown, 0));
        QTest::keyClick(kinds->view(), Qt::Key_Return);
        EXPECT_EQ(button->Kind(), mkSagDown);
        EXPECT_EQ(inspector->RowValue("Kind"), QStringLiteral("mkSagDown"));
        // After a pick the combo keeps the raw name as its placeholder, while its entries stay
        // prettified.
        EXPECT_EQ(kinds->placeholderText(), QStringLiteral("mkSagDown"));

        QSpinBox *badge = inspector->TipBulinaEditor();
        ASSERT_NE(badge, nullptr);
        // Ctrl+A selects the existing value, so the typed 5 replaces it instead of being appended.
        QTest::keyClick(badge, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(badge, "5");
        QTest::keyClick(badge, Qt::Key_Return);
        EXPECT_EQ(button->TipBulina(), 5);
        EXPECT_EQ(inspector->RowValue("TipBulina"), QStringLiteral("5"));
    });
    form.close();

    // A new form with the same SaveName loads the saved design, so the kind and the number must
    // survive the round trip.
    TFrmAgenda reopened;
    reopened.show();
    EXPECT_EQ(reopened.BAnuleaza->Kind(), mkSagDown);
    EXPECT_EQ(reopened.BAnuleaza->TipBulina(), 5);
}

TEST_F(ObjectInspectorTest, AnAddedLookupButtonTakesItsConnectionAndFieldsFromItsRows) {
    TFDMemTable agenda;
    agenda.FieldDefs().Add(QStringLiteral("CodAgenda"), ftInteger);
    agenda.FieldDefs().Add(QStringLiteral("DenSediu"), ftString, 40);
    agenda.FieldDefs().Add(QStringLiteral("IDSediu"), ftInteger);
    agenda.CreateDataSet();
    TQuorDBDataSource agendaDS;
    agendaDS.setObjectName(QStringLiteral("DcAgenda"));
    agendaDS.SetDataSet(&agenda);
    // Only connection number 5 resolves, to agendaDS. The old hook is kept so it can be put back
    // at the end of the test.
    const auto previous = std::exchange(DesignHooks().LookupConnection,
                                        [&](int number) -> QObject * { return number == 5 ? &agendaDS : nullptr; });
    TFrmAgenda form;
    form.show();
    TScriptedMessageDlg dialogs;
    QString added;
    DesignAndSave(form, [&](TDesignForm *d, TFrmObjInspector *inspector) {
        d->SetObjSelected(Mirror(d, "PDate"));
        // Queued before BaddClick, because BaddClick opens the new-object list.
        PickRow(NewObjectRow("LookupButton"));
        inspector->BaddClick();
        auto *lookup = Added<TQuorDBLookup>(inspector);
        ASSERT_NE(lookup, nullptr);
        added = lookup->objectName();
        for (const char *row : {"DataSource", "DataField", "LookupSource", "LookupField", "LookupDisplay"})
            EXPECT_TRUE(inspector->RowNames().contains(row)) << row;

        // "DcAgenda" is the fifth standard connection: its code field and display follow.
        PickRow(4);
        ClickRowButton(inspector, "LookupSource");
        EXPECT_EQ(inspector->RowValue("LookupSource"), QStringLiteral("DcAgenda"));
        // Choosing a connection fills LookupField with its first field and LookupDisplay with the
        // remaining fields joined by ';'. The control itself holds the names in upper case.
        EXPECT_EQ(inspector->RowValue("LookupField"), QStringLiteral("CodAgenda"));
        EXPECT_EQ(inspector->RowValue("LookupDisplay"), QStringLiteral("DenSediu;IDSediu"));
        EXPECT_EQ(lookup->LookupSource(), &agendaDS);
        EXPECT_EQ(lookup->LookupField(), QStringLiteral("CODAGENDA"));
        EXPECT_EQ(lookup->LookupDisplay().toUpper(), QStringLiteral("DENSEDIU;IDSEDIU"));

        // A lookup field must be numeric: DenSediu is refused, IDSediu taken.
        PickRow(1);
        ClickRowButton(inspector, "LookupField");
        EXPECT_EQ(inspector->RowValue("LookupField"), QString());
        EXPECT_EQ(dialogs.Texts().value(0), QStringLiteral("Numeric field requested!"));
        // Two rows down from the opening row reaches IDSediu, an integer field, which is accepted.
        PickRow(2);
        ClickRowButton(inspector, "LookupField");
        EXPECT_EQ(inspector->RowValue("LookupField"), QStringLiteral("IDSediu"));
        EXPECT_EQ(lookup->LookupField(), QStringLiteral("IDSEDIU"));
        PickRow(1);
        ClickRowButton(inspector, "LookupDisplay");
        EXPECT_EQ(lookup->LookupDisplay().toUpper(), QStringLiteral("DENSEDIU"));

        // The one design data source is taken without a list; its fields from the second on.
        ClickRowButton(inspector, "DataSource");
        EXPECT_EQ(inspector->RowValue("DataSource"), QStringLiteral("DataDS"));
        EXPECT_EQ(lookup->DataSource(), form.DataDS);
        // The field list for DataDS leaves out COD, so one row down gives CODAG.
        PickRow(1);
        ClickRowButton(inspector, "DataField");
        EXPECT_EQ(inspector->RowValue("DataField"), QStringLiteral("CODAG"));
        EXPECT_EQ(lookup->DataField(), QStringLiteral("CODAG"));
    });
    form.close();
    // Exactly one refusal over the whole session; all the texts are joined into the failure
    // message.
    EXPECT_EQ(dialogs.Texts().count(QStringLiteral("Numeric field requested!")), 1)
        << dialogs.Texts().join(u'|').toStdString();

    TFDMemTable company;
    // The saved design is found by the added control's name, and its lookup columns are read from
    // that record.
    LoadDesignFile(company, File("_S1.fds"));
    ASSERT_TRUE(company.Locate(QStringLiteral("Name"), TValue(added)));
    EXPECT_EQ(company.Fields(dfLookupSource)->AsString(), QStringLiteral("DcAgenda"));
    EXPECT_EQ(company.Fields(dfLookupField)->AsString().toUpper(), QStringLiteral("IDSEDIU"));

    // The hook is still installed here, so the reopened lookup resolves DcAgenda to agendaDS
    // again; it is restored only afterwards.
    TFrmAgenda reopened;
    reopened.show();
    auto *lookup = reopened.findChild<TQuorDBLookup *>(added);
    ASSERT_NE(lookup, nullptr);
    EXPECT_EQ(lookup->LookupSource(), &agendaDS);
    EXPECT_EQ(lookup->LookupField(), QStringLiteral("IDSEDIU"));
    EXPECT_EQ(lookup->DataField(), QStringLiteral("CODAG"));
    reopened.close();
    DesignHooks().LookupConnection = previous;
}

TEST_F(ObjectInspectorTest, ItemsAreEditedInTheMemoEditorAndTheAlignmentInTheAlignPicker) {
    TFrmAgenda form;
    form.show();
    TScriptedMessageDlg dialogs;
    QString added;
    DesignAndSave(form, [&](TDesignForm *d, TFrmObjInspector *inspector) {
        d->SetObjSelected(Mirror(d, "PDate"));
        PickRow(NewObjectRow("RadioGroup"));
        inspector->BaddClick();
        auto *group = Added<TQuorDBActiveRadioGroup>(inspector);
        ASSERT_NE(group, nullptr);
        added = group->objectName();

        // Ctrl+A replaces any existing text, and Return starts a second line, so the memo holds
        // two items.
        WhenShown<TEditMemo>([](TEditMemo *memo) {
            EXPECT_EQ(memo->windowTitle(), QStringLiteral("Items"));
            QTest::keyClick(memo->Memo, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(memo->Memo, "Da");
            QTest::keyClick(memo->Memo, Qt::Key_Return);
            QTest::keyClicks(memo->Memo, "Nu");
            QTest::mouseClick(memo->BOk, Qt::LeftButton);
        });
        ClickRowButton(inspector, "Items");
        EXPECT_EQ(group->Items(), QStringList({"Da", "Nu"}));
        // Values left empty are numbered from 1, in item order.
        EXPECT_EQ(group->Values(), QStringList({"1", "2"})) << "empty values are numbered";
        // The row shows the items joined by '@'.
        EXPECT_EQ(inspector->RowValue("Items"), QStringLiteral("Da@Nu"));
        EXPECT_FALSE(inspector->BRiveda->isVisible()) << "the anchor hides again";

        // The values open one a line; cancelling keeps them.
        WhenShown<TEditMemo>([](TEditMemo *memo) {
            EXPECT_EQ(memo->Memo->toPlainText(), QStringLiteral("1\n2"));
            QTest::keyClicks(memo->Memo, "9");
            QTest::mouseClick(memo->QuorGlassButton1, Qt::LeftButton);
        });
        ClickRowButton(inspector, "Values");
        EXPECT_EQ(group->Values(), QStringList({"1", "2"}));

        // A newly added control starts with no alignment; Panel1 gives Top.
        WhenShown<TEInputAlign>([](TEInputAlign *dialog) {
            EXPECT_EQ(dialog->Al, alNone);
            QTest::mouseClick(dialog->Panel1, Qt::LeftButton);
            QTest::mouseClick(dialog->BOk, Qt::LeftButton);
        });
        ClickRowButton(inspector, "Align");
        EXPECT_EQ(inspector->RowValue("Align"), QStringLiteral("Top"));
        EXPECT_EQ(AlignOf(group), alTop);
    });
    form.close();

    TFrmAgenda reopened;
    reopened.show();
    auto *group = reopened.findChild<TQuorDBActiveRadioGroup *>(added);
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->Items(), QStringList({"Da", "Nu"}));
    EXPECT_EQ(AlignOf(group), alTop);
    reopened.close();
}

TEST_F(ObjectInspectorTest, TheActionsPageAddsNamesDeletesAndSavesActions) {
    TFrmAgenda form;
    form.show();
    TScriptedMessageDlg dialogs;
    DesignAndSave(form, [&](TDesignForm *d, TFrmObjInspector *inspector) {
        // Index 1 is the actions page.
        inspector->Tab->setCurrentIndex(1);
        EXPECT_FALSE(inspector->PMesaj->isVisibleTo(inspector)) << "an empty table hides the message";
        EXPECT_EQ(inspector->LSQL->text(), QString());

        // Sorted: ".Notificare", ".Validare", then the added data-aware glass buttons.
        PickRow(1);
        QTest::mouseClick(inspector->btAddA, Qt::LeftButton);
        ASSERT_EQ(inspector->GAct->rowCount(), 1);
        EXPECT_EQ(inspector->GAct->item(0, 1)->text(), QStringLiteral(".Validare"));
        // The action name is drawn in red.
        EXPECT_EQ(inspector->GAct->item(0, 1)->foreground().color(), QColor(Qt::red));
        EXPECT_TRUE(inspector->PMesaj->isVisibleTo(inspector));
        EXPECT_EQ(inspector->LMesaj->text(), QStringLiteral("Mesaj validare pentru OK=0"));
        EXPECT_EQ(inspector->LSQL->text(), QStringLiteral("SQL (Camp1: OK = 0/1; Camp2: Item = Descriere)"));
        QTest::keyClicks(inspector->MemoSQL, "select 1, 'x'");

        // Without a connection the documents list holds only "... nedefinit"; cancelling
        // keeps the document.
        CancelList();
        ClickCell(inspector->GAct, 0, 2);
        EXPECT_EQ(inspector->GAct->item(0, 2)->text(), QString());

        // ".Notificare" sorts before ".Validare", so it goes in at row 0 and becomes the current
        // row.
        PickRow(0);
        QTest::mouseClick(inspector->btAddA, Qt::LeftButton);
        ASSERT_EQ(inspector->GAct->rowCount(), 2);
        EXPECT_EQ(inspector->GAct->item(0, 1)->text(), QStringLiteral(".Notificare"));
        EXPECT_EQ(inspector->GAct->currentRow(), 0);
        EXPECT_EQ(inspector->LMesaj->text(), QStringLiteral("Mesaj atentionare pentru OK=0"));
        QTest::keyClicks(inspector->MemoMesaj, "Verifica");

        // Selecting the other row loads that action's own SQL and message into the memos. This
        // shows each row keeps its own text.
        ClickCell(inspector->GAct, 1, 0);
        EXPECT_EQ(inspector->MemoSQL->toPlainText(), QStringLiteral("select 1, 'x'"));
        EXPECT_TRUE(inspector->MemoMesaj->toPlainText().isEmpty());
        // Deletes the current row, ".Validare"; the remaining action's message then shows again.
        QTest::mouseClick(inspector->BDelA, Qt::LeftButton);
        ASSERT_EQ(inspector->GAct->rowCount(), 1);
        EXPECT_EQ(inspector->MemoMesaj->toPlainText(), QStringLiteral("Verifica"));
        (void)d;
    });
    form.close();

    TFDMemTable actions;
    // Only the surviving action is saved, together with its message.
    LoadDesignActionsFile(actions, File("_ACT.fds"));
    ASSERT_EQ(actions.RecordCount(), 1);
    actions.First();
    EXPECT_EQ(actions.FieldByName("NAME")->AsString(), QStringLiteral(".Notificare"));
    EXPECT_EQ(actions.FieldByName("Mesaj")->AsString(), QStringLiteral("Verifica"));
}

// What a pick list showed when it opened: its set-up, its entries and the row it opened on.
struct TShownList {
    QString caption;
    int rows = 0;
    bool sorted = true;
    QStringList entries;
    // The bold and silver flags start true and are only ever ANDed over the entries, so a list
    // with no entries leaves them true. openedOn stays -1 if no list was shown.
    bool bold = true;
    bool silver = true;
    int openedOn = -1;
    QImage picture;
};

// Notes the next pick list, then presses `key` on it (Return takes the row it opened on).
void NoteList(TShownList &shown, Qt::Key key, bool picture = false) {
    // `shown` is captured by reference, so it must outlive the list being shown.
    WhenShown<TQuorListDialogFrm>([&shown, key, picture](TQuorListDialogFrm *form) {
        TQuorListDlg *list = form->Dlg;
        shown.caption = list->Caption();
        shown.rows = list->VisibleItems();
        shown.sorted = list->Sorted();
        for (int i = 0; i < list->Count(); ++i) {
            shown.entries << list->Items(i)->Display;
            // An entry counts as bold only if the list uses colours and that entry's style has
            // fsBold.
            shown.bold = shown.bold && list->UseColors() && (list->Items(i)->FntStyle & fsBold);
            shown.silver = shown.silver && list->Items(i)->BkColor == clSilver;
        }
        // Read before the key is pressed, so Return takes exactly this row.
        shown.openedOn = form->Grid->Row();
        if (picture)
            shown.picture = form->grab().toImage();
        QTest::keyClick(form->Grid, key);
    });
}

TEST_F(ObjectInspectorTest, ThePickersListBoldEntriesInTheirOwnOrderWithTheCurrentOneChosen) {
    TFDMemTable articles;
    for (const char *field : {"COD", "DENUMIRE", "CANT", "PRET"})
        articles.FieldDefs().Add(QString::fromLatin1(field), ftString, 20);
    articles.CreateDataSet();
    TFDMemTable agenda;
    for (const char *field : {"CodAgenda", "DenSediu", "IDSediu"})
        agenda.FieldDefs().Add(QString::fromLatin1(field), ftString, 20);
    agenda.CreateDataSet();
    TQuorDBDataSource agendaDS;
    agendaDS.SetDataSet(&agenda);
    const auto previous = std::exchange(DesignHooks().LookupConnection,
                                        [&](int number) -> QObject * { return number == 5 ? &agendaDS : nullptr; });
    TFrmAgenda form;
    // A second design data source, so choosing a data source opens a list of two.
    auto *articlesDS = new TQuorDBDataSource(&form);
    articlesDS->setObjectName(QStringLiteral("ArticoleDS"));
    articlesDS->SetDataSet(&articles);
    form.DSDesignList << articlesDS;
    form.show();
    TScriptedMessageDlg dialogs;
    DesignAndSave(form, [&](TDesignForm *d, TFrmObjInspector *inspector) {
        QWidget *anchor = inspector->BRiveda;
        TShownList sources, fields, connections, lookupFields;
        NoteList(sources, Qt::Key_Return);
        // The name is matched without regard to case. The list opens on row 1, ArticoleDS, the
        // current source, and Return keeps it.
        EXPECT_EQ(d->SetDatasource(QStringLiteral("articoleds"), anchor), articlesDS);
        NoteList(fields, Qt::Key_Return);
        EXPECT_EQ(d->SetField(QStringLiteral("ARTICOLEDS"), QStringLiteral("cant"), anchor), QStringLiteral("CANT"));
        // Tag is reset to 0, so the 5 read afterwards comes from the pick: row 4 plus 1.
        anchor->setProperty("Tag", 0);
        NoteList(connections, Qt::Key_Return);
        EXPECT_EQ(d->SetLookupSource(QStringLiteral("dcagenda"), anchor), &agendaDS);
        EXPECT_EQ(anchor->property("Tag").toInt(), 5) << "the chosen entry's number";
        NoteList(lookupFields, Qt::Key_Escape);
        // Escape returns the value that was passed in, with its case unchanged.
        EXPECT_EQ(d->SetLookupField(QStringLiteral("DcAgenda"), QStringLiteral("idsediu"), anchor),
                  QStringLiteral("idsediu"))
            << "cancelling keeps the current value";

        const struct {
            const char *name;
            const TShownList &shown;
            const char *caption;
            int rows;
            QStringList entries;
            int openedOn;
        } cases[] = {
            {"data source", sources, "DS", 5, {"DataDS", "ArticoleDS"}, 1},
            {"field", fields, "Fields", 15, {"DENUMIRE", "CANT", "PRET"}, 1},
            {"connection", connections, "DC", 5, {}, 4},
            {"lookup field", lookupFields, "Fields", 15, {"CodAgenda", "DenSediu", "IDSediu"}, 2},
        };
        for (const auto &c : cases) {
            EXPECT_EQ(c.shown.caption, QString::fromLatin1(c.caption)) << c.name;
            EXPECT_EQ(c.shown.rows, c.rows) << c.name;
            EXPECT_FALSE(c.shown.sorted) << c.name;
            EXPECT_TRUE(c.shown.bold) << c.name;
            // The connection entries are left empty here and checked separately below.
            if (!c.entries.isEmpty())
                EXPECT_EQ(c.shown.entries, c.entries) << c.name;
            EXPECT_EQ(c.shown.openedOn, c.openedOn) << c.name;
        }
        ASSERT_EQ(connections.entries.size(), 15);
        EXPECT_EQ(connections.entries.first(), QStringLiteral("DcNArtObj"));
        EXPECT_EQ(connections.entries.last(), QStringLiteral("DcSubunit"));
    });
    form.close();
    DesignHooks().LookupConnection = previous;
}

TEST_F(ObjectInspectorTest, TheControlsListHasAFilterRowThatTheInspectorClearsWhereItFindsControls) {
    TFrmAgenda form;
    form.show();
    TScriptedMessageDlg dialogs;
    int beeps = 0;
    // The beep is replaced with a counter; the previous hook is put back after the designer
    // closes.
    const TBeepHook previousBeep = SetBeepHook([&beeps] { ++beeps; });
    DesignAndSave(form, [&](TDesignForm *d, TFrmObjInspector *inspector) {
        TFDMemTable &controls = *d->ControlsTbl;
        const int all = controls.RecordCount();
        // At least three rows are needed, so a filter that leaves one row is clearly narrower than
        // the full list.
        ASSERT_GE(all, 3);
        ASSERT_NE(inspector->GFilter, nullptr);
        EXPECT_EQ(inspector->Grid->FilterGrid(), inspector->GFilter);
        EXPECT_EQ(inspector->Grid->DataSource()->DataSet(), &controls) << "the list shows the designer's table";
        EXPECT_TRUE(inspector->GFilter->isVisible());
        EXPECT_TRUE(inspector->GFilter->isEnabled());
        const QRect filter = inspector->GFilter->geometry(), grid = inspector->Grid->geometry();
        EXPECT_EQ(filter.height(), 22);
        EXPECT_EQ(filter.width(), grid.width());
        // The filter row sits above the list, 22 px high and exactly as wide as the grid.
        EXPECT_LE(filter.bottom(), grid.top()) << "the filter row sits over the list";
        Save(inspector->grab().toImage(), "inspector_controls_filter_row.png");

        // A filter on the names leaves one row; inspecting a control clears it.
        auto filterOn = [&](const QString &text) {
            inspector->Grid->SetColFilterValue(QStringLiteral("ControlName"), text);
            inspector->Grid->DoFiltrate();
        };
        // PDATE in upper case still matches PDate.
        filterOn(QStringLiteral("PDATE"));
        EXPECT_EQ(controls.RecordCount(), 1);
        // Selecting a control clears every filter cell, restores all rows and moves to that
        // control's row without a beep.
        d->SetObjSelected(Mirror(d, "BAnuleaza"));
        EXPECT_EQ(controls.RecordCount(), all);
        EXPECT_EQ(controls.FieldByName(QStringLiteral("ControlName"))->AsString(), QStringLiteral("BAnuleaza"));
        for (int col = 0; col < inspector->GFilter->ColCount(); ++col)
            EXPECT_EQ(inspector->GFilter->Cells(col, 0), QString()) << col;
        EXPECT_EQ(beeps, 0);

        // The Boolean "Visible" path clears them too.
        filterOn(QStringLiteral("PDATE"));
        QWidget *button = Mirror(d, "BAnuleaza");
        // The negated dfVisible in HelpContext makes BooleanSelected toggle the Visible flag,
        // which hides the button.
        button->setProperty("HelpContext", -dfVisible);
        d->BooleanSelected(button);
        EXPECT_EQ(controls.RecordCount(), all);
        EXPECT_FALSE(button->isVisible());

        // A control without a row in the list beeps.
        auto *stray = new TQuorPaintedPanel(d);
        stray->setObjectName(QStringLiteral("Stray"));
        SetComponentTag(stray, dkPaintedPanel);
        inspector->InspectObj(stray);
        EXPECT_EQ(beeps, 1);
        delete stray;
        d->SetObjSelected(d);

        // The "New object" list: sorted, bold on silver, fifteen rows.
        TShownList added;
        // Escape cancels the list, so nothing is added.
        NoteList(added, Qt::Key_Escape, true);
        inspector->BaddClick();
        EXPECT_EQ(added.caption, QStringLiteral("New object"));
        EXPECT_EQ(added.rows, 15);
        EXPECT_TRUE(added.sorted);
        EXPECT_TRUE(added.bold);
        EXPECT_TRUE(added.silver);
        EXPECT_EQ(added.entries.first(), QStringLiteral("Button"));
        // The twelve names of NewObjectRow without TabSheet leave 11.
        EXPECT_EQ(added.entries.size(), 11) << "no TabSheet without a tab control";
        ASSERT_FALSE(added.picture.isNull());
        Save(added.picture, "inspector_new_object_list.png");
        // Sampled 20 px in from the right edge at mid height, inside the list rows.
        const QRgb row = added.picture.pixel(added.picture.width() - 20, added.picture.height() / 2);
        EXPECT_NE(row, qRgb(255, 255, 255)) << "the rows are silver, not white";
    });
    SetBeepHook(previousBeep);
    form.close();
}

TEST_F(ObjectInspectorTest, AHiddenControlIsSavedHiddenWhileTheListsFilterRowHidesItsRow) {
    TFrmAgenda form;
    form.show();
    TScriptedMessageDlg dialogs;
    DesignAndSave(form, [&](TDesignForm *d, TFrmObjInspector *inspector) {
        TFDMemTable &controls = *d->ControlsTbl;
        QWidget *button = Mirror(d, "BAnuleaza");
        button->setProperty("HelpContext", -dfVisible);
        d->BooleanSelected(button);
        ASSERT_FALSE(button->isVisible());
        // Checking BInvisible shows hidden controls again, with their marker.
        inspector->BInvisible->setChecked(true);
        EXPECT_TRUE(button->isVisible()) << "shown with its marker";

        // The filter leaves the panel's row only; the save still hides the button.
        inspector->Grid->SetColFilterValue(QStringLiteral("ControlName"), QStringLiteral("PDATE"));
        inspector->Grid->DoFiltrate();
        ASSERT_EQ(controls.RecordCount(), 1);
        // Unchecking hides the button again, but the filter is not reset.
        inspector->BInvisible->setChecked(false);
        EXPECT_FALSE(button->isVisible());
        EXPECT_EQ(controls.RecordCount(), 1) << "the filter stays as the user left it";
        // Checked again before saving; the reopened form must still load the button hidden.
        inspector->BInvisible->setChecked(true);
    });
    form.close();

    TFrmAgenda reopened;
    reopened.show();
    EXPECT_TRUE(reopened.BAnuleaza->isHidden());
    EXPECT_TRUE(reopened.PDate->isVisible());
}

TEST_F(ObjectInspectorTest, GalleryInspectorPropertiesAndActions) {
    TFrmAgenda form;
    form.show();
    TScriptedMessageDlg dialogs;
    DesignAndSave(form, [&](TDesignForm *d, TFrmObjInspector *inspector) {
        d->SetObjSelected(Mirror(d, "BAnuleaza"));
        Save(inspector->grab().toImage(), "inspector_properties_button.png");
        inspector->Tab->setCurrentIndex(1);
        // Two actions are added and the second row is selected, so the picture shows a row with
        // both memos filled.
        PickRow(1);
        QTest::mouseClick(inspector->btAddA, Qt::LeftButton);
        QTest::keyClicks(inspector->MemoSQL, "select case when 1=1 then 1 else 0 end ok, 'Cod lipsa' item");
        QTest::keyClicks(inspector->MemoMesaj, "Completati codul!");
        PickRow(0);
        QTest::mouseClick(inspector->btAddA, Qt::LeftButton);
        ClickCell(inspector->GAct, 1, 0);
        Save(inspector->grab().toImage(), "inspector_actions.png");
    });
    form.close();
}

}  // namespace
