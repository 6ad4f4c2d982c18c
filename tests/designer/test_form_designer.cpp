// The run-time form designer and its object inspector: the mirror of a live form, selection,
// moves by step, alignment, adding, deleting and re-parenting added controls, saving into the
// form's design files, and what the live form shows afterwards.

#include "controls/buttons/older_buttons.h"
#include "controls/buttons/touch_buttons.h"
#include "controls/dialogs/pick_list.h"
#include "controls/edits/active_edits.h"
#include "controls/edits/choice_controls.h"
#include "controls/forms/control_helpers.h"
#include "controls/forms/panels.h"
#include "controls/forms/tab_control.h"
#include "controls/modal_answer.h"
#include "core/persistence.h"
#include "data/extension_defs.h"
#include "data/user_rights.h"
#include "designer/design_layer.h"
#include "designer/design_record.h"
#include "designer/form_designer.h"
#include "designer/object_inspector.h"
#include "editforms/db_controls.h"
#include "designer/design_tool.h"
#include "editforms/edit_form.h"
#include "editforms/lookup_button.h"
#include "grids/db_grid.h"
#include "platform/data/memtable.h"
#include "platform/os/paths.h"
#include "platform/ui/seams.h"
#include "platform/widgets/program_switches.h"
#include "designer_fixture.h"
#include "support/gallery.h"

#include <QApplication>
#include <QFile>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <ostream>
#include <stdexcept>
#include <utility>

// gtest uses this overload when printing a QString argument of a failed expectation, so the
// message shows the text in quotes instead of the raw bytes of the object.
inline void PrintTo(const QString &text, std::ostream *os) { *os << '"' << text.toStdString() << '"'; }

namespace {

using enum TFieldType;

// A client form: a panel with a plain edit, a data-aware edit and a button.
class TFrmPartener : public TQuorDBEditForm {
public:
    // Builds the live form the designer mirrors: panel PDate holding eCod at (10,10), eNume at
    // (10,40) and BSalveaza at (10,100). The mirror and design-file tests compare against these
    // names and geometries.
    TFrmPartener() {
        setObjectName(QStringLiteral("FrmPartener"));
        // File() in the fixture builds design file names from this same string, so a change here
        // must be made there too.
        SaveName = QStringLiteral("FrmPartener_1");
        resize(520, 260);
        // The form and PDate get different colours.
        SetColor(0xC8D0D4);
        setWindowTitle(QStringLiteral("Partener"));
        PDate = new TQuorPaintedPanel(this);
        PDate->setObjectName(QStringLiteral("PDate"));
        PDate->setGeometry(10, 60, 480, 170);
        PDate->SetColor(0xE0E8EC);
        eCod = new TQuorActiveEdit(PDate);
        eCod->setObjectName(QStringLiteral("eCod"));
        eCod->setGeometry(10, 10, 200, 20);
        // eCod is unbound and carries a literal text, unlike eNume, which takes its text from the
        // data set.
        eCod->setText(QStringLiteral("RO123"));
        eNume = new TQuorDBActiveEdit(PDate);
        eNume->setObjectName(QStringLiteral("eNume"));
        eNume->setGeometry(10, 40, 200, 20);
        BSalveaza = new TQuorButton(PDate);
        BSalveaza->setObjectName(QStringLiteral("BSalveaza"));
        BSalveaza->SetCaption(QStringLiteral("Salveaza"));
        BSalveaza->setGeometry(10, 100, 100, 30);
        // The field definitions must exist before CreateDataSet, and AppendRecord fills them in
        // that order: COD = 1, NUME = "Alfa Distributie".
        Data.FieldDefs().Add(QStringLiteral("COD"), ftInteger);
        Data.FieldDefs().Add(QStringLiteral("NUME"), ftString, 40);
        Data.CreateDataSet();
        Data.AppendRecord({1, QStringLiteral("Alfa Distributie")});
        DataDS = new TQuorDBDataSource(this);
        DataDS->setObjectName(QStringLiteral("DataDS"));
        DataDS->SetDataSet(&Data);
        // eNume is bound only after DataDS points at Data, so the live edit shows "Alfa
        // Distributie", the text the second test checks before and after designing.
        eNume->SetDataSource(DataDS);
        eNume->SetDataField(QStringLiteral("NUME"));
        // DataDS goes into DSDesignList; later tests expect the mirrors' data sources to be this
        // same object, form.DataDS.
        DSDesignList << DataDS;
    }
    TQuorPaintedPanel *PDate;
    TQuorActiveEdit *eCod;
    TQuorDBActiveEdit *eNume;
    TQuorButton *BSalveaza;
    // The memory table is held by value, so it lives exactly as long as the form, and DataDS keeps
    // only a pointer to it.
    TFDMemTable Data;
    TQuorDBDataSource *DataDS;
};

// The entries of the "New object" list, sorted as it shows them.
int NewObjectRow(const QString &name) {
    // The index of a name in this alphabetical list is its row in the pick list; "Edit" gives 3
    // and "Panel" gives 8. An unknown name gives -1.
    const QStringList rows = {"Button", "CheckBox", "ComboBox", "Edit",       "Grid", "Label",
                              "LookupButton", "Memo", "Panel", "RadioGroup", "Tab",  "TabSheet"};
    return rows.indexOf(name);
}

// Answers the next pick list with its row.
void PickRow(int row) {
    // The answer is registered before the list appears. From the grid's starting row it presses
    // Down `row` times, then Return; for row 3 that is three Downs. With -1 the loop does not run
    // and the starting row is taken.
    WhenShown<TQuorListDialogFrm>([row](TQuorListDialogFrm *form) {
        for (int i = 0; i < row; ++i)
            QTest::keyClick(form->Grid, Qt::Key_Down);
        QTest::keyClick(form->Grid, Qt::Key_Return);
    });
}

// Fixture for every designer test below; ConfigDir comes from DesignerFormTest and is where the
// design files and the inspector's own settings end up.
class FormDesignerTest : public DesignerFormTest {
protected:
    // Example: File("_All.fds") gives ConfigDir + "FrmPartener_1_All.fds", the file written for
    // every company.
    QString File(const QString &suffix) const { return ConfigDir + QStringLiteral("FrmPartener_1") + suffix; }

    // Opens the designer on the form; `act` runs inside its modal loop, then the designer is
    // closed (unless `act` closed it). Answers what the launcher answered.
    static bool Design(TQuorDBEditForm &form, std::function<void(TDesignForm *, TFrmObjInspector *)> act) {
        // ShowDesignForm blocks in its modal loop until the designer closes, so `act` is queued
        // with a zero-delay timer. It then runs inside that loop, once the designer exists. A
        // failed ASSERT here returns only from this lambda.
        QTimer::singleShot(0, [act] {
            TDesignForm *designer = OpenDesignForm();
            ASSERT_NE(designer, nullptr);
            ASSERT_NE(designer->Inspector, nullptr);
            act(designer, designer->Inspector);
            // The designer is closed only if it is still open and visible. An `act` that already
            // pressed the inspector's Close is therefore not closed a second time.
            if (OpenDesignForm() && OpenDesignForm()->isVisible())
                OpenDesignForm()->close();
        });
        // The answer is what the tests treat as "saved": true after BSaveClick, false when nothing
        // was saved or the launch was refused.
        return ShowDesignForm(&form);
    }

    // findChild searches every descendant of the designer by object name. It answers nullptr when
    // no widget has that name or the one found is not a T, which is why callers check it before
    // use.
    template <class T = QWidget>
    static T *Mirror(TDesignForm *designer, const QString &name) {
        return designer->findChild<T *>(name);
    }

    TApplyDesignHook previousApply_;
};

// --- Arithmetic --------------------------------------------------------------------------------

TEST(DesignerArithmetic, StepsLandOnTheGridAndAStepOfZeroOrTextIsRefused) {
    // Each row fits "add the step, then cut toward zero to a multiple of its size": 23+10=33 gives
    // 30, 23-10=13 gives 10, 20-10=10 stays 10, and -7+5=-2 gives 0.
    struct Case {
        int value, step, expected;
    };
    for (const Case &c : {Case{23, 10, 30}, Case{23, -10, 10}, Case{20, -10, 10}, Case{0, 5, 5}, Case{-7, 5, 0}})
        EXPECT_EQ(SteppedValue(c.value, c.step), c.expected) << c.value << " by " << c.step;
    // Surrounding spaces are ignored. A zero, an empty text, letters, a negative or a fraction all
    // come back as 0, the value callers take as "refused".
    EXPECT_EQ(StepFromText("10"), 10);
    EXPECT_EQ(StepFromText(" 5 "), 5);
    for (const char *bad : {"0", "", "abc", "-5", "2.5"})
        EXPECT_EQ(StepFromText(QString::fromLatin1(bad)), 0) << bad;
}

TEST(DesignerArithmetic, EqualSpacingKindNamesAndParentCycles) {
    // Pairs are (start, extent). The first and last keep their places, 10 and 200. The span
    // 10..230 is 220 wide, less 70 of extents, leaving two gaps of 75, so the middle one starts at
    // 10+20+75=105.
    EXPECT_EQ(EqualSpacing({{10, 20}, {40, 20}, {200, 30}}), QList<int>({10, 105, 200}));
    // Selection order decides who follows whom; the leftmost keeps its place.
    EXPECT_EQ(EqualSpacing({{200, 30}, {10, 20}, {40, 20}}), QList<int>({105, 10, 210}));
    // The "mk" prefix is dropped and a space goes before each capital that starts a new word, but
    // a run of capitals stays whole ("OK"). The bare prefix comes back unchanged.
    EXPECT_EQ(PrettyKindName("mkSagDown"), QStringLiteral("Sag Down"));
    EXPECT_EQ(PrettyKindName("mkOK"), QStringLiteral("OK"));
    EXPECT_EQ(PrettyKindName("mk"), QStringLiteral("mk"));

    // deeper sits inside inner, which sits inside a; b is unrelated. Moving a onto itself or onto
    // anything below it makes a cycle. Moving it onto b, or moving deeper into a, does not.
    QWidget a, b;
    auto *inner = new QWidget(&a);
    auto *deeper = new QWidget(inner);
    EXPECT_TRUE(MakesParentCycle(&a, {&a}));
    EXPECT_TRUE(MakesParentCycle(deeper, {&a}));
    EXPECT_FALSE(MakesParentCycle(&b, {&a}));
    EXPECT_FALSE(MakesParentCycle(&a, {deeper}));
}

// --- The designer ------------------------------------------------------------------------------

TEST_F(FormDesignerTest, AFormIsDesignedSavedAndShowsTheChangeWhenReopened) {
    // The single scripted answer is for the reload message at close. The object outlives the inner
    // scope, so Unexpected() at the end also counts messages from the reopened form.
    TScriptedMessageDlg dialogs({mrOk});  // the reload message at close
    {
        TFrmPartener form;
        form.show();
        const bool saved = Design(form, [&](TDesignForm *d, TFrmObjInspector *inspector) {
            EXPECT_TRUE(ProgramSwitches().DesignerOpen);
            // The mirror: the same names, places and captions; the live form is untouched.
            auto *panel = Mirror<TQuorPaintedPanel>(d, "PDate");
            auto *code = Mirror<TQuorActiveEdit>(d, "eCod");
            auto *button = Mirror<TQuorButton>(d, "BSalveaza");
            ASSERT_TRUE(panel && code && button);
            EXPECT_EQ(code->parentWidget(), panel);
            EXPECT_EQ(code->geometry(), QRect(10, 10, 200, 20));
            EXPECT_EQ(button->Caption(), QStringLiteral("Salveaza"));
            EXPECT_EQ(ComponentTag(code), dkActiveEdit);
            EXPECT_EQ(ComponentTag(Mirror(d, "eNume")), dkDBActiveEdit);

            // Selected by a click, moved by the keys.
            QTest::mouseClick(code, Qt::LeftButton, {}, QPoint(100, 10));
            EXPECT_EQ(inspector->CurrentControl, code);
            EXPECT_TRUE(IsSelectedMark(code));
            EXPECT_EQ(inspector->RowValue("Left"), QStringLiteral("10"));
            // Ctrl+Right moves by the inspector's step. From Left 10 the mirror lands on 20,
            // matching SteppedValue(10, 10), and the Left row follows at once.
            QTest::keyClick(d, Qt::Key_Right, Qt::ControlModifier);
            EXPECT_EQ(code->x(), 20);
            EXPECT_EQ(inspector->RowValue("Left"), QStringLiteral("20"));
            EXPECT_EQ(form.eCod->x(), 10) << "the live form is never changed";

            // An edit added inside the panel.
            d->SetObjSelected(panel);
            // PickRow must come before BaddClick, because the pick list is modal inside BaddClick
            // and the queued answer is what chooses "Edit".
            PickRow(NewObjectRow("Edit"));
            inspector->BaddClick();
            // The first added data-aware edit is named with suffix 1; UniqueName, tested further
            // down, gives 1 when no such name exists yet.
            auto *added = Mirror<TQuorDBActiveEdit>(d, "QRX_DBEdit1");
            ASSERT_NE(added, nullptr);
            EXPECT_EQ(added->parentWidget(), panel);
            EXPECT_EQ(inspector->CurrentControl, added);
            // Only added controls get the binding rows; InspectorRowsEditTheMirror checks that a
            // form's own button has none.
            EXPECT_TRUE(inspector->RowNames().contains("DataSource")) << "binding rows for added controls";

            // Save writes the design files, then Close ends the modal loop from inside `act`, so
            // Design's own close step finds nothing left to close.
            inspector->BSaveClick();
            inspector->BCloseClick();
        });
        EXPECT_TRUE(saved);
        EXPECT_FALSE(ProgramSwitches().DesignerOpen);
        EXPECT_EQ(OpenDesignForm(), nullptr);
        EXPECT_EQ(form.eCod->x(), 10);
        form.close();
    }
    // Only the moved edit is written for every company, with only its Left.
    TFDMemTable all;
    LoadDesignFile(all, File("_All.fds"));
    ASSERT_EQ(all.RecordCount(), 1);
    all.First();
    EXPECT_EQ(all.Fields(dfName)->AsString(), QStringLiteral("eCod"));
    EXPECT_EQ(all.Fields(dfNull)->AsInteger(), 1 << (dfLeft - 5));
    EXPECT_EQ(all.Fields(dfLeft)->AsInteger(), 20);
    // The added edit is written to the per-company file instead of the file for every company, and
    // it is that file's only record.
    TFDMemTable company;
    LoadDesignFile(company, File("_S1.fds"));
    ASSERT_EQ(company.RecordCount(), 1);
    EXPECT_EQ(company.Fields(dfName)->AsString(), QStringLiteral("QRX_DBEdit1"));

    // A fresh form applies both files when shown: eCod at x 20, and the added edit inside PDate
    // with HelpKeyword "New".
    TFrmPartener reopened;
    reopened.show();
    EXPECT_EQ(reopened.eCod->x(), 20);
    auto *added = reopened.findChild<TQuorDBActiveEdit *>("QRX_DBEdit1");
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(added->parentWidget(), reopened.PDate);
    EXPECT_EQ(added->property("HelpKeyword").toString(), QStringLiteral("New"));
    reopened.close();
    // Unexpected counts messages beyond the scripted answers; on failure their texts are printed,
    // joined by "|".
    EXPECT_EQ(dialogs.Unexpected(), 0) << dialogs.Texts().join(u'|').toStdString();
}

TEST_F(FormDesignerTest, ASecondDesignerIsRefusedAndTheLiveEditsShowTheirFieldsAfterwards) {
    TScriptedMessageDlg dialogs;
    TFrmPartener form;
    form.show();
    ASSERT_EQ(form.eNume->text(), QStringLiteral("Alfa Distributie"));
    // The designer is already open while `act` runs, so a second ShowDesignForm on the same form
    // must answer false and leave the same designer open.
    const bool saved = Design(form, [&](TDesignForm *d, TFrmObjInspector *) {
        // From inside the designer's own loop: nothing happens.
        EXPECT_FALSE(ShowDesignForm(&form));
        EXPECT_EQ(OpenDesignForm(), d);
        // What the designer's close used to do to the live form.
        form.eNume->clear();
    });
    // Nothing was saved, so the launcher answers false. No message at all may appear, which
    // Calls().isEmpty() checks.
    EXPECT_FALSE(saved);
    EXPECT_EQ(form.eNume->text(), QStringLiteral("Alfa Distributie"));
    EXPECT_EQ(form.Data.FieldByName("NUME")->AsString(), QStringLiteral("Alfa Distributie"));
    EXPECT_TRUE(dialogs.Calls().isEmpty()) << dialogs.Texts().join(u'|').toStdString();
    form.close();
}

TEST_F(FormDesignerTest, AStepOfZeroOrTextIsRefusedAndNothingMoves) {
    TFrmPartener form;
    form.show();
    // Three OK answers, one for each refused step text; the count check after the designer closes
    // expects exactly three messages.
    TScriptedMessageDlg dialogs({mrOk, mrOk, mrOk});
    Design(form, [&](TDesignForm *d, TFrmObjInspector *inspector) {
        QWidget *code = Mirror(d, "eCod");
        d->SetObjSelected(code);
        // "0", "abc" and "-10" are each refused as StepFromText refuses them, and the mirror's
        // geometry stays (10,10,200,20) after every Ctrl+Right.
        for (const char *text : {"0", "abc", "-10"}) {
            inspector->eWidth->setText(QString::fromLatin1(text));
            QTest::keyClick(d, Qt::Key_Right, Qt::ControlModifier);
            EXPECT_EQ(code->geometry(), QRect(10, 10, 200, 20)) << text;
        }
        // With a valid step of 5, Shift+Down resizes instead of moving: the height goes from 20 to
        // 25.
        inspector->eWidth->setText("5");
        QTest::keyClick(d, Qt::Key_Down, Qt::ShiftModifier);
        EXPECT_EQ(code->height(), 25);
    });
    EXPECT_EQ(dialogs.Calls().size(), 3);
    form.close();
}

TEST_F(FormDesignerTest, AlignmentNeedsMultiSelection) {
    TFrmPartener form;
    form.show();
    TScriptedMessageDlg dialogs;
    Design(form, [&](TDesignForm *d, TFrmObjInspector *inspector) {
        // The designer form itself answers 0 from ComponentTag, unlike mirrored controls such as
        // eCod, which carry their kind.
        EXPECT_EQ(ComponentTag(d), 0) << "the designer's own tag";
        QWidget *code = Mirror(d, "eCod");
        QWidget *button = Mirror(d, "BSalveaza");
        d->SetObjSelected(code);
        // With only eCod selected, alignment code 2 leaves BSalveaza where it was.
        inspector->AlignClick(2);
        EXPECT_EQ(button->x(), 10) << "single selection: alignment does nothing";

        // BSingleClick(true) turns multi-selection on; eCod stays first, so it is the reference.
        // Its right side is 10+200=210, and the 100-wide button moves to x 110.
        inspector->BSingleClick(true);
        d->SetObjSelected(button);
        inspector->AlignClick(2);
        EXPECT_EQ(button->x(), 210 - 100) << "right sides on the first selected one";
    });
    form.close();
}

TEST_F(FormDesignerTest, DeleteTakesTheAddedTargetOrInMultiSelectionEverySelectedControl) {
    // "+" is an edit added in the designer; the last control selected is the target.
    struct Case {
        bool multi;
        QStringList selected, gone, kept;
    };
    const Case cases[] = {
        {false, {"eCod", "+"}, {"+"}, {"eCod"}},
        {true, {"eCod", "+"}, {"+", "eCod"}, {"eNume", "BSalveaza"}},
        {true, {"eNume", "BSalveaza", "+"}, {"+", "eNume", "BSalveaza"}, {"eCod"}},
        {true, {"+", "eCod"}, {}, {"+", "eCod"}},  // the target is not added: nothing goes
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.selected.join(u',').toStdString() + (c.multi ? " multi" : " single"));
        TFrmPartener form;
        form.show();
        // One Yes answers the delete confirmation. The count check after closing expects one
        // message when something goes and none otherwise.
        TScriptedMessageDlg dialogs({mrYes});
        Design(form, [&](TDesignForm *d, TFrmObjInspector *inspector) {
            // Every case first adds an edit inside PDate, so "+" always maps to QRX_DBEdit1.
            d->SetObjSelected(Mirror(d, "PDate"));
            PickRow(NewObjectRow("Edit"));
            inspector->BaddClick();
            ASSERT_NE(Mirror(d, "QRX_DBEdit1"), nullptr);
            const auto name = [](const QString &entry) { return entry == u'+' ? QStringLiteral("QRX_DBEdit1") : entry; };
            for (int i = 0; i < c.selected.size(); ++i) {
                d->SetObjSelected(Mirror(d, name(c.selected[i])));
                // Multi-selection is switched on only after the first selection, so the first
                // control already selected stays in the list.
                if (i == 0 && c.multi)
                    inspector->BSingleClick(true);
            }
            ASSERT_EQ(inspector->CurrentControl, Mirror(d, name(c.selected.last())));
            QTest::keyClick(d, Qt::Key_Delete);
            for (const QString &entry : c.gone) {
                EXPECT_EQ(Mirror(d, name(entry)), nullptr) << entry.toStdString();
                // A deleted control must leave both the mirror and its row in ControlsTbl; a kept
                // one must still have both.
                EXPECT_FALSE(d->ControlsTbl->Locate("ControlName", TValue(name(entry)))) << entry.toStdString();
            }
            for (const QString &entry : c.kept) {
                EXPECT_NE(Mirror(d, name(entry)), nullptr) << entry.toStdString();
                EXPECT_TRUE(d->ControlsTbl->Locate("ControlName", TValue(name(entry)))) << entry.toStdString();
            }
        });
        EXPECT_EQ(dialogs.Calls().size(), c.gone.isEmpty() ? 0 : 1);
        form.close();
    }
}

TEST_F(FormDesignerTest, AnAddedPanelCannotGoInsideItselfButAnAddedEditMovesIntoIt) {
    TFrmPartener form;
    form.show();
    TScriptedMessageDlg dialogs({mrOk, mrOk});
    Design(form, [&](TDesignForm *d, TFrmObjInspector *inspector) {
        // With the designer form selected, the first panel becomes its direct child. Since an
        // added control becomes current, the second panel goes inside the first.
        d->SetObjSelected(d);
        PickRow(NewObjectRow("Panel"));
        inspector->BaddClick();
        auto *outer = Mirror<TQuorPaintedPanel>(d, "QRX_Panel1");
        ASSERT_NE(outer, nullptr);
        PickRow(NewObjectRow("Panel"));
        inspector->BaddClick();  // inside the selected panel
        auto *inner = Mirror<TQuorPaintedPanel>(d, "QRX_Panel2");
        ASSERT_NE(inner, nullptr);
        ASSERT_EQ(inner->parentWidget(), outer);

        d->SetObjSelected(outer);
        // Putting the outer panel inside its own child, or inside itself, is refused, and both
        // parents stay as they were. MakesParentCycle covers the same cases.
        EXPECT_FALSE(inspector->ChangeParent(outer, inner));
        EXPECT_FALSE(inspector->ChangeParent(outer, outer));
        EXPECT_EQ(outer->parentWidget(), d);
        EXPECT_EQ(inner->parentWidget(), outer);

        d->SetObjSelected(d);
        PickRow(NewObjectRow("Edit"));
        inspector->BaddClick();
        QWidget *edit = Mirror(d, "QRX_DBEdit1");
        ASSERT_NE(edit, nullptr);
        ASSERT_EQ(edit->parentWidget(), d);
        // The list's filter row hides the edit's row: the row follows the move all the same.
        inspector->Grid->SetColFilterValue(QStringLiteral("ControlName"), QStringLiteral("PDATE"));
        inspector->Grid->DoFiltrate();
        ASSERT_EQ(d->ControlsTbl->RecordCount(), 1);
        // The move must still update the hidden row and leave the filter as it was; only after
        // ClearControlFilters can the row be found, now with ParentName QRX_Panel2.
        EXPECT_TRUE(inspector->ChangeParent(edit, inner));
        EXPECT_EQ(edit->parentWidget(), inner);
        EXPECT_EQ(d->ControlsTbl->RecordCount(), 1) << "the filter stays";
        inspector->ClearControlFilters();
        ASSERT_TRUE(d->ControlsTbl->Locate("ControlName", TValue(QStringLiteral("QRX_DBEdit1"))));
        EXPECT_EQ(d->ControlsTbl->FieldByName("ParentName")->AsString(), QStringLiteral("QRX_Panel2"));
    });
    // The test expects exactly two messages from this run, both with this text, matching the two
    // OK answers scripted at the start.
    EXPECT_EQ(dialogs.Texts(), QStringList({"Zero CustomControls detected!", "Zero CustomControls detected!"}));
    form.close();
}

TEST_F(FormDesignerTest, InspectorRowsEditTheMirror) {
    TFrmPartener form;
    form.show();
    TScriptedMessageDlg dialogs;
    TScriptedInputBox inputs;
    // The input box answers are used in order: the caption first, then the width.
    inputs.Answer("Inregistreaza");
    inputs.Answer("150");
    Design(form, [&](TDesignForm *d, TFrmObjInspector *inspector) {
        auto *button = Mirror<TQuorButton>(d, "BSalveaza");
        d->SetObjSelected(button);
        EXPECT_TRUE(inspector->RowNames().contains("Caption"));
        EXPECT_FALSE(inspector->RowNames().contains("DataSource")) << "binding rows only for added controls";
        inspector->EditRow("Caption");
        EXPECT_EQ(button->Caption(), QStringLiteral("Inregistreaza"));
        inspector->EditRow("Width");
        EXPECT_EQ(button->width(), 150);
        EXPECT_EQ(inspector->RowValue("Width"), QStringLiteral("150"));
        // IsBold takes no typed input; editing the row sets the mirror's font to bold.
        inspector->EditRow("IsBold");
        EXPECT_TRUE(button->font().bold());
        // Esc selects the parent.
        QTest::keyClick(d, Qt::Key_Escape);
        EXPECT_EQ(inspector->CurrentControl, Mirror(d, "PDate"));
    });
    // Unexpected() is 0 only if no input was asked beyond the two answers queued.
    EXPECT_EQ(inputs.Unexpected(), 0);
    form.close();
}

TEST_F(FormDesignerTest, AnAddedLookupButtonIsMadeCapturedAndAppliedWithItsBindings) {
    TFrmPartener form;
    TFDMemTable parts;
    parts.FieldDefs().Add(QStringLiteral("CodPart"), ftInteger);
    parts.FieldDefs().Add(QStringLiteral("Den_Part"), ftString, 40);
    parts.CreateDataSet();
    TQuorDBDataSource partsDS;
    partsDS.setObjectName(QStringLiteral("DcPart"));
    partsDS.SetDataSet(&parts);
    // partsDS is a local object and not a child of the form, so applying a design can reach it
    // only through this hook, which answers it for number 2 and nullptr otherwise. The old hook is
    // put back at the end.
    const auto previous = std::exchange(DesignHooks().LookupConnection,
                                        [&](int number) -> QObject * { return number == 2 ? &partsDS : nullptr; });
    TDesignTool factory(&form, false, nullptr, nullptr, nullptr);
    // A newly made lookup shows its own name as caption, "?" as text and a size of 100x42.
    auto *made = qobject_cast<TQuorDBLookup *>(factory.NewControl(dkDBLookup, form.PDate));
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->Caption(), made->objectName());
    EXPECT_EQ(made->Text(), QStringLiteral("?"));
    EXPECT_EQ(made->size(), QSize(100, 42));
    EXPECT_EQ(DesignKindOf(made), dkDBLookup);
    made->SetDataSource(form.DataDS);
    made->SetDataField(QStringLiteral("COD"));
    made->SetLookupSource(&partsDS);
    made->SetLookupField(QStringLiteral("CodPart"));
    made->SetLookupDisplay(QStringLiteral("Den_Part"));

    TFDMemTable captured, prior;
    MakeTblDesign(captured);
    MakeTblDesign(prior);
    // Capturing writes the lookup's bindings into `captured` by name: the lookup source as
    // "DcPart", the data field as "COD".
    TDesignTool capture(&form, false, &captured, nullptr, nullptr);
    ASSERT_TRUE(capture.Init(made, dkDBLookup));
    captured.First();
    EXPECT_EQ(captured.Fields(dfLookupSource)->AsString(), QStringLiteral("DcPart"));
    EXPECT_EQ(captured.Fields(dfDataField)->AsString(), QStringLiteral("COD"));

    // Applying builds a fresh lookup from the captured row and resolves the names back to objects.
    // The data source resolves to form.DataDS and the lookup source to partsDS.
    TDesignTool apply(&form, true, &prior, &captured, nullptr);
    auto *again = qobject_cast<TQuorDBLookup *>(apply.NewControl(dkDBLookup, form.PDate));
    ASSERT_NE(again, nullptr);
    ASSERT_TRUE(apply.Init(again, dkDBLookup));
    EXPECT_EQ(again->DataSource(), form.DataDS);
    EXPECT_EQ(again->DataField(), QStringLiteral("COD"));
    EXPECT_EQ(again->LookupSource(), &partsDS);
    // The lookup field comes back upper-cased, so "CodPart" returns as "CODPART", and the display
    // is compared without regard to case.
    EXPECT_EQ(again->LookupField(), QStringLiteral("CODPART"));
    EXPECT_EQ(again->LookupDisplay().toUpper(), QStringLiteral("DEN_PART"));
    DesignHooks().LookupConnection = previous;
}

// A form whose own data-aware memo, combo and lookup the design never added.
class TFrmFactura : public TFrmPartener {
public:
    // Adds a data set with no rows and three bound controls inside PDate: a memo and a combo on
    // DataDS, and a lookup whose lookup source is PartsDS.
    TFrmFactura() {
        Parts.FieldDefs().Add(QStringLiteral("CODPART"), ftInteger);
        Parts.FieldDefs().Add(QStringLiteral("DENPART"), ftString, 40);
        Parts.CreateDataSet();
        PartsDS = new TQuorDBDataSource(this);
        PartsDS->setObjectName(QStringLiteral("DcPart"));
        PartsDS->SetDataSet(&Parts);
        mNote = new TQuorDBActiveMemo(PDate);
        mNote->setObjectName(QStringLiteral("mNote"));
        mNote->setGeometry(230, 10, 160, 50);
        mNote->SetDataSource(DataDS);
        mNote->SetDataField(QStringLiteral("NUME"));
        cCod = new TQuorDBActiveCombo(PDate);
        cCod->setObjectName(QStringLiteral("cCod"));
        cCod->setGeometry(230, 70, 120, 22);
        // Items and the translate flag are set before the binding; the mirror test checks that the
        // flag reaches the mirror's combo.
        cCod->SetItems({QStringLiteral("1==Da"), QStringLiteral("2==Nu")});
        cCod->SetTranslateValue(true);
        cCod->SetDataSource(DataDS);
        cCod->SetDataField(QStringLiteral("COD"));
        lPart = new TQuorDBLookup(PDate);
        lPart->setObjectName(QStringLiteral("lPart"));
        lPart->setGeometry(230, 100, 200, 42);
        lPart->SetCaption(QStringLiteral("Partener"));
        // Show options, separator, text-to-right width and text are all compared one by one on the
        // mirror.
        lPart->SetLookupShowOptions(lsoShowCaption | lsoShowText | lsoTextRight);
        lPart->SetSeparator(QStringLiteral(" / "));
        lPart->SetTextToRightWidth(80);
        lPart->SetDataSource(DataDS);
        lPart->SetDataField(QStringLiteral("COD"));
        lPart->SetLookupSource(PartsDS);
        lPart->SetLookupField(QStringLiteral("CODPART"));
        lPart->SetLookupDisplay(QStringLiteral("DENPART"));
        lPart->SetText(QStringLiteral("Alfa Distributie"));
    }
    TFDMemTable Parts;
    TQuorDBDataSource *PartsDS;
    TQuorDBActiveMemo *mNote;
    TQuorDBActiveCombo *cCod;
    TQuorDBLookup *lPart;
};

TEST_F(FormDesignerTest, MirrorsOfTheFormsOwnDataControlsCarryTheirBindings) {
    TFrmFactura form;
    form.show();
    TScriptedMessageDlg dialogs;
    Design(form, [&](TDesignForm *d, TFrmObjInspector *) {
        auto *edit = Mirror<TQuorDBActiveEdit>(d, "eNume");
        auto *memo = Mirror<TQuorDBActiveMemo>(d, "mNote");
        auto *combo = Mirror<TQuorDBActiveCombo>(d, "cCod");
        auto *lookup = Mirror<TQuorDBLookup>(d, "lPart");
        ASSERT_TRUE(edit && memo && combo && lookup);
        EXPECT_EQ(edit->DataSource(), form.DataDS);
        EXPECT_EQ(edit->DataField(), QStringLiteral("NUME"));
        EXPECT_EQ(memo->DataSource(), form.DataDS);
        EXPECT_EQ(combo->DataSource(), form.DataDS);
        EXPECT_EQ(combo->DataField(), QStringLiteral("COD"));
        EXPECT_TRUE(combo->TranslateValue());
        EXPECT_EQ(lookup->DataSource(), form.DataDS);
        EXPECT_EQ(lookup->DataField(), QStringLiteral("COD"));
        EXPECT_EQ(lookup->LookupSource(), form.PartsDS);
        EXPECT_EQ(lookup->LookupField(), QStringLiteral("CODPART"));
        EXPECT_EQ(lookup->LookupDisplay(), QStringLiteral("DENPART"));
        EXPECT_EQ(lookup->LookupShowOptions(), lsoShowCaption | lsoShowText | lsoTextRight);
        EXPECT_EQ(lookup->Separator(), QStringLiteral(" / "));
        EXPECT_EQ(lookup->TextToRightWidth(), 80);
        EXPECT_EQ(lookup->Text(), QStringLiteral("Alfa Distributie"));
        // While designing the memo shows the field it is bound to, as the edit does.
        const QImage shown = d->grab().toImage();
        EXPECT_EQ(memo->toPlainText(), QStringLiteral("NUME"));
        Save(shown, "designer_mirror_bindings.png");
    });
    // The live memo is checked after the designer closes, so designing must not have changed its
    // text.
    EXPECT_EQ(form.mNote->toPlainText(), QStringLiteral("Alfa Distributie")) << "the live memo keeps its value";
    form.close();
}

// A form whose own panel, buttons, radio group, edit and fold bar carry looks the factory's
// new controls do not have.
class TFrmAspect : public TFrmPartener {
public:
    TFrmAspect() {
        // Each setting differs from what the factory gives a new control, so a mirror built only
        // from the kind would fail these checks.
        eCod->SetBorderStyle(TBorderStyle::bsNone);
        BSalveaza->SetMargin(3);
        BSalveaza->SetSpacing(2);
        BSalveaza->SetButtonLayout(blGlyphRight);
        PChenar = new TQuorPaintedPanel(this);
        PChenar->setObjectName(QStringLiteral("PChenar"));
        PChenar->setGeometry(300, 40, 200, 100);
        PChenar->SetBevelOuter(bvLowered);
        PChenar->SetBevelInner(bvRaised);
        PChenar->SetBevelWidth(2);
        PChenar->SetBorderWidth(4);
        bTrimite = new TQuorTouchButton(PChenar, mkOK);
        bTrimite->setObjectName(QStringLiteral("bTrimite"));
        bTrimite->setGeometry(10, 10, 120, 40);
        bTrimite->SetCaption(QStringLiteral("Trimite"));
        bTrimite->SetMargin(4);
        bTrimite->SetSpacing(6);
        bTrimite->SetButtonLayout(blGlyphTop);
        bTrimite->SetUseBorderColor(true);
        bTrimite->SetUsedBorderColor(clRed);
        bTrimite->SetCaptionOver(true);
        rgTip = new TQuorRadioGroup(PDate);
        rgTip->setObjectName(QStringLiteral("rgTip"));
        rgTip->setGeometry(230, 10, 200, 60);
        rgTip->SetItems({QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("D")});
        rgTip->SetColumns(2);
        // The fold bar has no mirror of its own kind; the test finds its mirror as a
        // TQuorPaintedPanel captioned with its name.
        tbSus = new TQuorNetscapeToolbar(this);
        tbSus->setObjectName(QStringLiteral("tbSus"));
        tbSus->setGeometry(10, 235, 480, 20);
        gLinii = new TQuorDBGrid(this);
        gLinii->setObjectName(QStringLiteral("gLinii"));
        gLinii->setGeometry(10, 150, 280, 80);
        // A fixed colour and an italic dark-blue title font, both compared on the grid's mirror.
        gLinii->SetFixedColor(QColor(200, 220, 240));
        TFont title = gLinii->TitleFont();
        title.Font.setItalic(true);
        title.Color = QColor(Qt::darkBlue);
        gLinii->SetTitleFont(title);
        gLinii->SetDataSource(DataDS);
    }
    TQuorDBGrid *gLinii;
    TQuorPaintedPanel *PChenar;
    TQuorTouchButton *bTrimite;
    TQuorRadioGroup *rgTip;
    TQuorNetscapeToolbar *tbSus;
};

TEST_F(FormDesignerTest, MirrorsOfTheFormsOwnControlsLookLikeThem) {
    TFrmAspect form;
    form.show();
    TScriptedMessageDlg dialogs;
    Design(form, [&](TDesignForm *d, TFrmObjInspector *inspector) {
        // The inspector stands at the screen's right edge, from its top to 100 pixels short of
        // its bottom.
        const QRect screen = QApplication::primaryScreen()->availableGeometry();
        EXPECT_EQ(inspector->y(), screen.top());
        EXPECT_EQ(inspector->geometry().right(), screen.right());
        EXPECT_EQ(inspector->height(), screen.bottom() + 1 - inspector->y() - 100);
        // ToLeft moves the inspector to the screen's left edge and ToRight back to the right edge.
        inspector->ToLeft->click();
        EXPECT_EQ(inspector->x(), screen.left());
        inspector->ToRight->click();
        EXPECT_EQ(inspector->geometry().right(), screen.right());
        auto *panel = Mirror<TQuorPaintedPanel>(d, "PChenar");
        auto *touch = Mirror<TQuorTouchButton>(d, "bTrimite");
        auto *plain = Mirror<TQuorButton>(d, "BSalveaza");
        auto *group = Mirror<TQuorRadioGroup>(d, "rgTip");
        auto *edit = Mirror<TQuorActiveEdit>(d, "eCod");
        auto *bar = Mirror<TQuorPaintedPanel>(d, "tbSus");
        auto *grid = Mirror<TQuorDBGrid>(d, "gLinii");
        ASSERT_TRUE(panel && touch && plain && group && edit && bar && grid);
        EXPECT_EQ(grid->FixedColor(), QColor(200, 220, 240));
        EXPECT_EQ(grid->TitleFont(), form.gLinii->TitleFont());
        // The grid's mirror is read-only whatever the live grid is.
        EXPECT_TRUE(grid->ReadOnly());
        EXPECT_EQ(panel->BevelOuter(), bvLowered);
        EXPECT_EQ(panel->BevelInner(), bvRaised);
        EXPECT_EQ(panel->BevelWidth(), 2);
        EXPECT_EQ(panel->BorderWidth(), 4);
        EXPECT_EQ(touch->Margin(), 4);
        EXPECT_EQ(touch->Spacing(), 6);
        EXPECT_EQ(touch->ButtonLayout(), blGlyphTop);
        EXPECT_TRUE(touch->UseBorderColor());
        EXPECT_EQ(touch->UsedBorderColor(), clRed);
        EXPECT_TRUE(touch->CaptionOver());
        EXPECT_EQ(touch->Kind(), mkOK);
        // The touch button's mirror keeps its kind, mkOK, but its modal result is mrNone.
        EXPECT_EQ(touch->ModalResult(), mrNone);
        EXPECT_EQ(plain->Margin(), 3);
        EXPECT_EQ(plain->Spacing(), 2);
        EXPECT_EQ(plain->ButtonLayout(), blGlyphRight);
        EXPECT_EQ(group->Columns(), 2);
        EXPECT_EQ(edit->BorderStyle(), TBorderStyle::bsNone);
        // A fold bar is shown as a panel captioned with its name.
        EXPECT_EQ(bar->Caption(), QStringLiteral("tbSus"));
        // The designer's own title bar writes its caption in black.
        ASSERT_NE(d->TitleBar(), nullptr);
        EXPECT_EQ(d->TitleBar()->CaptionColor(), clBlack);
        EXPECT_EQ(d->BorderStyle(), bsSizeable);
        Save(d->grab().toImage(), "designer_mirror_look.png");
    });
    form.close();
}

// A form with a tab control of two pages, an edit on each.
class TFrmPagini : public TFrmPartener {
public:
    TFrmPagini() {
        tPagini = new TQuorTabCtrl32(this);
        tPagini->setObjectName(QStringLiteral("tPagini"));
        tPagini->setGeometry(300, 40, 200, 120);
        // The caption is the name minus its first two letters ("shGeneral" gives "General"), and
        // the edit's name is "e" plus the same part, so "eGeneral" and "eAdrese".
        for (const char *name : {"shGeneral", "shAdrese"}) {
            auto *sheet = new TQuorTabSheet(tPagini);
            sheet->setObjectName(QLatin1String(name));
            sheet->SetCaption(QLatin1String(name).mid(2));
            auto *edit = new TQuorActiveEdit(sheet);
            edit->setObjectName(QStringLiteral("e") + QLatin1String(name).mid(2));
            edit->setGeometry(10, 10, 120, 20);
        }
        // The first page is active at the start, which the test asserts before clicking the second
        // tab.
        tPagini->SetActivePageIndex(0);
    }
    TQuorTabCtrl32 *tPagini;
};

TEST_F(FormDesignerTest, AClickOnATabOfTheMirrorTurnsThePageAndSelectsTheTabControl) {
    TFrmPagini form;
    form.show();
    TScriptedMessageDlg dialogs;
    Design(form, [&](TDesignForm *d, TFrmObjInspector *inspector) {
        auto *tabs = Mirror<TQuorTabCtrl32>(d, "tPagini");
        ASSERT_NE(tabs, nullptr);
        ASSERT_EQ(tabs->PageCount(), 2);
        ASSERT_EQ(tabs->ActivePageIndex(), 0);
        // A click at the centre of tab 1's rectangle turns the page and makes the tab control
        // itself the current control.
        QTest::mouseClick(tabs, Qt::LeftButton, Qt::NoModifier, tabs->TabRect(1).center());
        EXPECT_EQ(tabs->ActivePageIndex(), 1) << "the page under the tab comes up";
        EXPECT_EQ(inspector->CurrentControl, tabs);
        // The edit of the second page can now be reached with the mouse.
        auto *edit = Mirror<QWidget>(d, "eAdrese");
        ASSERT_NE(edit, nullptr);
        // The second page's edit is only visible after its page comes up; then a click on it
        // selects it.
        EXPECT_TRUE(edit->isVisible());
        QTest::mouseClick(edit, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
        EXPECT_EQ(inspector->CurrentControl, edit);
    });
    form.close();
}

TEST_F(FormDesignerTest, TheDesignButtonFollowsTheExportRight) {
    struct TCase {
        qint64 user;
        int access;
        bool enabled;
    };
    // User 0 gets the button with access 2, while user 7 needs access 3; with access 2 the button
    // is disabled.
    const TCase cases[] = {{0, 2, true}, {7, 3, true}, {7, 2, false}};
    for (const TCase &c : cases) {
        // Rights are dropped before each case so that the scripted loader is asked again for the
        // current user.
        FreeUserRights();
        CurrentUserCode() = c.user;
        const auto previous = SetUserRightsLoader([&c](qint64, TFDMemTable &rows) {
            rows.FieldDefs().Add(QStringLiteral("codexternfunctie"), ftString, 30);
            rows.FieldDefs().Add(QStringLiteral("acces"), ftInteger);
            rows.FieldDefs().Add(QStringLiteral("Prot"), ftInteger);
            rows.FieldDefs().Add(QStringLiteral("denfunctie"), ftString, 60);
            rows.CreateDataSet();
            // Only the EXPORTCFGMACH row is loaded, with the case's access; the other columns keep
            // the table's shape.
            rows.AppendRecord({QStringLiteral("EXPORTCFGMACH"), c.access, 0, QStringLiteral("Export configurare")});
        });
        TFrmPartener form;
        form.show();
        TScriptedMessageDlg dialogs;
        Design(form, [&](TDesignForm *, TFrmObjInspector *inspector) {
            EXPECT_EQ(inspector->BDesign->isEnabled(), c.enabled) << c.user << " " << c.access;
        });
        // Deciding the right must not show any message.
        EXPECT_EQ(dialogs.Calls().size(), 0) << "the check is silent";
        form.close();
        // The previous loader and user are restored each pass, so later tests and cases start from
        // the same state.
        SetUserRightsLoader(previous);
        FreeUserRights();
        CurrentUserCode() = 0;
    }
}

// --- Pictures ----------------------------------------------------------------------------------

TEST_F(FormDesignerTest, InMultiSelectionAClickTogglesASiblingAndAnotherParentStartsAgain) {
    TScriptedMessageDlg dialogs;
    TFrmPartener form;
    form.show();
    Design(form, [&](TDesignForm *d, TFrmObjInspector *inspector) {
        QWidget *code = Mirror(d, "eCod");
        QWidget *button = Mirror(d, "BSalveaza");
        QWidget *panel = Mirror(d, "PDate");
        // Clicks at (5,5) hit eCod and then BSalveaza, both children of PDate; with
        // multi-selection on, both are listed in order of selection.
        QTest::mouseClick(code, Qt::LeftButton, {}, QPoint(5, 5));
        inspector->BSingleClick(true);
        QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(5, 5));
        ASSERT_EQ(inspector->SelectedList, QList<QPointer<QWidget>>({code, button}));

        // Clicking an already marked sibling takes it out of the selection, and the one left
        // becomes current.
        QTest::mouseClick(code, Qt::LeftButton, {}, QPoint(5, 5));
        EXPECT_FALSE(IsSelectedMark(code)) << "a marked sibling clicked again leaves the selection";
        EXPECT_EQ(inspector->SelectedList, QList<QPointer<QWidget>>({button}));
        EXPECT_EQ(inspector->CurrentControl, button);

        // (400,150) lies in PDate outside every child. A click on a control with another parent
        // starts a new selection with only that control.
        QTest::mouseClick(panel, Qt::LeftButton, {}, QPoint(400, 150));
        EXPECT_EQ(inspector->SelectedList, QList<QPointer<QWidget>>({panel}));
        EXPECT_FALSE(IsSelectedMark(button));
        EXPECT_TRUE(IsSelectedMark(panel));
    });
    form.close();
}

// A provider of extension definitions that records why it is asked and then fails.
class TFailingExtensionDefs : public IQuorExtensionDefsProvider {
public:
    // Records the number asked for before throwing, so a test can see that the provider was told
    // even though it failed.
    TDataSet *ExtensionDefs(int n) override {
        Asked << n;
        throw std::runtime_error("definitions unavailable");
    }
    QList<int> Asked;
};

TEST_F(FormDesignerTest, ASavedDesignTellsTheDefinitionsProviderAndAFailureThereStillReleasesTheDesigner) {
    TScriptedMessageDlg dialogs;
    TFailingExtensionDefs defs;
    IQuorExtensionDefsProvider *previous = SetExtensionDefsProvider(&defs);
    TFrmPartener form;
    form.show();
    // Without a save, Design answers false and the provider is never asked.
    EXPECT_FALSE(Design(form, [](TDesignForm *, TFrmObjInspector *) {}));
    EXPECT_TRUE(defs.Asked.isEmpty()) << "nothing saved, nothing to tell";
    // After a save the provider is asked once, with 1. Its exception must not keep the designer
    // open or leave DesignerOpen set.
    EXPECT_TRUE(Design(form, [](TDesignForm *, TFrmObjInspector *inspector) { inspector->BSaveClick(); }));
    EXPECT_EQ(defs.Asked, QList<int>({1}));
    EXPECT_EQ(OpenDesignForm(), nullptr);
    EXPECT_FALSE(ProgramSwitches().DesignerOpen);
    bool reopened = false;
    // A third designer must still open; `reopened` is set only if its `act` runs.
    Design(form, [&](TDesignForm *, TFrmObjInspector *) { reopened = true; });
    EXPECT_TRUE(reopened) << "the failed release would keep every later designer shut";
    SetExtensionDefsProvider(previous);
    form.close();
}

TEST_F(FormDesignerTest, TheNextNameFollowsTheLargestSuffixWithoutRegardToCase) {
    const struct {
        QStringList present;
        const char *next;
    } cases[] = {
        {{"QRX_Label1", "qrx_label7", "QRX_LabelX"}, "QRX_Label8"},
        {{}, "QRX_Label1"},
        {{"QRX_Label2147483647"}, "QRX_Label2147483648"},
    };
    for (const auto &c : cases) {
        TFrmPartener form;
        for (const QString &name : c.present)
            (new QWidget(&form))->setObjectName(name);
        TDesignTool tool(&form, false, nullptr, nullptr, nullptr);
        EXPECT_EQ(tool.UniqueName("QRX_Label"), QString::fromLatin1(c.next)) << c.present.join(',').toStdString();
    }
}

// The inspector keeps its place in the test's own configuration folder, never the working one.
TEST_F(FormDesignerTest, InspectorStepBoxArrowsStepFromZeroToThirtyByFive) {
    // The inspector is used on its own here, without a designer.
    TFrmObjInspector inspector;
    inspector.show();
    const struct {
        const char *text;
        bool up;
        const char *after;
    } cases[] = {{"10", true, "15"}, {"12", true, "17"}, {"30", true, "30"},
                 {"5", false, "0"},  {"0", false, "0"},  {"abc", true, "5"}};
    for (const auto &c : cases) {
        inspector.eWidth->setText(QString::fromLatin1(c.text));
        QTest::mouseClick(c.up ? inspector.StepUp : inspector.StepDown, Qt::LeftButton);
        EXPECT_EQ(inspector.eWidth->text(), QString::fromLatin1(c.after)) << c.text << (c.up ? " up" : " down");
    }
    inspector.close();
    // Closing writes the inspector's settings file into ConfigDir under its SaveName.
    EXPECT_TRUE(QFile::exists(ConfigDir + inspector.SaveName)) << inspector.SaveName.toStdString();
}

TEST_F(FormDesignerTest, InspectorSpacingBringsOnlyTheControlThatKeepsItsPlaceToTheFront) {
    TFrmObjInspector inspector;
    // Multi-selection is turned on before SelectedList is set by hand.
    inspector.BSingleClick(true);
    for (const bool horizontal : {true, false}) {
        QWidget parent;
        QList<QWidget *> controls;
        // Starts 10, 40 and 200 with extents 20, 20 and 30: the last one stays where it is too.
        for (const auto &[start, extent] : {std::pair{10, 20}, std::pair{40, 20}, std::pair{200, 30}}) {
            auto *w = new QWidget(&parent);
            w->setGeometry(horizontal ? QRect(start, 0, extent, 10) : QRect(0, start, 10, extent));
            controls << w;
        }
        inspector.SelectedList = {controls[0], controls[1], controls[2]};
        inspector.AlignClick(horizontal ? 4 : 14);
        const QList<int> starts = {horizontal ? controls[0]->x() : controls[0]->y(),
                                   horizontal ? controls[1]->x() : controls[1]->y(),
                                   horizontal ? controls[2]->x() : controls[2]->y()};
        EXPECT_EQ(starts, QList<int>({10, 105, 200})) << horizontal;
        // In Qt, raise() moves a widget to the end of its parent's children list. Only
        // controls[0], the one that keeps its place, must be last.
        EXPECT_EQ(parent.children().last(), controls[0]) << horizontal;
    }
    // The listed widgets were destroyed with `parent` at the end of each pass; the list is emptied
    // before the inspector closes.
    inspector.SelectedList.clear();
    inspector.close();
}

TEST_F(FormDesignerTest, GalleryDesignerWithMarksAndInspector) {
    TFrmPartener form;
    form.show();
    TScriptedMessageDlg dialogs;
    Design(form, [&](TDesignForm *d, TFrmObjInspector *inspector) {
        d->SetObjSelected(Mirror(d, "eCod"));
        // One picture with eCod selected, then one with BSalveaza and eNume added in
        // multi-selection. The two must differ, since the marks follow the selection.
        const QImage single = d->grab().toImage();
        inspector->BSingleClick(true);
        d->SetObjSelected(Mirror(d, "BSalveaza"));
        d->SetObjSelected(Mirror(d, "eNume"));
        const QImage multi = d->grab().toImage();
        EXPECT_NE(multi, single) << "the marks follow the selection";
        Save(Row({single, multi}), "designer_form_with_marks.png");
        Save(inspector->grab().toImage(), "designer_object_inspector.png");
    });
    form.close();
}

}  // namespace
