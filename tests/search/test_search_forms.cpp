// The standard search form of a document list on the run's PostgreSQL server, driven by real
// keys and clicks: filter, type ahead, pick, edit, add, delete, and its stored layout.
#include "controls/buttons/touch_buttons.h"
#include "core/persistence.h"
#include "core/text_modules.h"
#include "data/connections.h"
#include "controls/forms/control_helpers.h"
#include "data/customizers.h"
#include "grids/db_grid.h"
#include "data/data_modules.h"
#include "data/data_view_runtime.h"
#include "data/data_views.h"
#include "data/search_tables.h"
#include "data/server_tables.h"
#include "data/user_rights.h"
#include "editforms/db_controls.h"
#include "editforms/edit_form_class.h"
#include "grids/grid_layout.h"
#include "grids/string_grid.h"
#include "platform/ui/seams.h"
#include "platform/widgets/program_switches.h"
#include "controls/buttons/older_buttons.h"
#include "controls/dialogs/pick_list.h"
#include "controls/edits/choice_controls.h"
#include "controls/edits/fmt_labels.h"
#include "controls/forms/form_helpers.h"
#include "controls/forms/panel.h"
#include "controls/themes/image_source.h"
#include "core/lexicon.h"
#include "core/trace.h"
#include "data/server_texts.h"
#include "editforms/multi_forms.h"
#include "search/search_form.h"
#include "search/search_globals.h"
#include "search/search_grid.h"
#include "search/view_cols.h"
#include "search/view_design.h"
#include "controls/dialogs/find_text.h"
#include "controls/dialogs/message_dlg.h"
#include "controls/themes/themes.h"
#include "../controls/modal_answer.h"
#include "search_fixture.h"
#include "support/gallery.h"
#include "support/postgres_server.h"

#include <QApplication>
#include <QComboBox>
#include <QMenu>
#include <QFile>
#include <QTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QScopeGuard>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <functional>
#include <memory>

namespace {

// Converts a QString for gtest's `<<` failure messages, which print std::string but not QString.
std::string S(const QString &s) { return s.toStdString(); }

// Every test runs against the fixture's PostgreSQL documents. SetUp installs the search-form
// factory and a message-dialog hook. The hook records each shown text in shown_ and answers from
// the answers_ queue. TearDown puts back whatever it replaced.
class PgSearchFormTest : public PgSearchFixture {
protected:
    // The switches are reset before the base SetUp so that no earlier test's developer or editing
    // switch reaches this test's connection or forms.
    void SetUp() override {
        SearchFormSwitches() = {};
        PgSearchFixture::SetUp();
        // When the base fixture failed fatally, the connection may not exist, so nothing below may
        // run.
        if (HasFatalFailure())
            return;
        // The fixture's connection becomes the current one before OpenDocuments and the form
        // factory are used.
        CurrentConnection() = connection_.get();
        OpenDocuments();
        oldFactory_ = InstallSearchForms();
        // Answers are consumed front first, and an empty queue answers mrOk. Example: with
        // answers_ = {mrYes, mrNo}, the first dialog gets mrYes, the second mrNo and a third mrOk,
        // while shown_ holds all three texts.
        oldDialogs_ = SetMessageDlgHook([this](const TMessageDlgCall &call) {
            shown_.push_back(call.text);
            if (answers_.empty())
                return mrOk;
            const TModalResult answer = answers_.front();
            answers_.erase(answers_.begin());
            return answer;
        });
    }
    // The per-test hooks (touch keys, edit-form shower, clock) are cleared before the base
    // TearDown, so no closing form can call back into a lambda whose captures belong to a finished
    // test body.
    void TearDown() override {
        TQuorSForm::TouchKeysRunner() = nullptr;
        TQuorDBSearchBaseForm::EditFormShower() = nullptr;
        SetClockHook(nullptr);
        PgSearchFixture::TearDown();
        // The dialog hook and factory saved in SetUp are restored only after the base TearDown, so
        // messages raised while the fixture closes still go to this test's hook.
        SetMessageDlgHook(oldDialogs_);
        SetSearchFormFactory(oldFactory_);
        SearchFormSwitches() = {};
    }
    // The documents' list: number and total in the grid, the code first in the query.
    TQuorDBDataViewInfo *MakeInfo(bool filtered) {
        // The view is built over master_ so that edits, inserts and deletes go through the table
        // whose state the tests inspect (CurrentEditForm, NetState, Locked, Active).
        auto *info = new TQuorDBDataViewInfo(module_);
        info->setObjectName(QStringLiteral("Documente"));
        info->SetCaption(QStringLiteral("Documente"));
        info->ViewMode = TQuorDBViewMode::vmQuery;
        // A filtered view sends the typed filter to the server through the `<where_filter>` slot
        // and opens empty. An unfiltered one reads all rows, and the tests expect its server
        // filter button to be hidden.
        info->SetSQLFiltered(filtered);
        info->SQL().SetText(filtered ? QStringLiteral("SELECT coddoc, nrdoc, total FROM <owner>.doc <where_filter> "
                                                      "ORDER BY coddoc")
                                     : QStringLiteral("SELECT coddoc, nrdoc, total FROM <owner>.doc ORDER BY coddoc"));
        // The by-key statement rereads a single row through `<pk_code>`. The edit test relies on
        // this kind of reread when it expects the list to show the new number after a save.
        info->SQLFilteredByPK().SetText(
            QStringLiteral("SELECT coddoc, nrdoc, total FROM <owner>.doc WHERE coddoc = <pk_code>"));
        info->SetTable(master_);
        info->Package = QStringLiteral("PKG_DOC");
        info->PermissionName = QStringLiteral("DOCUMENTE");
        // Full rights by default. The delete test narrows them per case with `AllOperations &
        // ~eoDelete`.
        info->EditMode = AllOperations;
        // The edit button, the Enter key in the editing tests and the touch "Detalii" answer all
        // open this class of form.
        info->EditClass = EditFormClassOf<TFrmDoc>();
        // The default size when nothing is stored. The layout test expects a malformed stored
        // width to fall back to a width above 244, not to the stored 600.
        info->Width = 520;
        info->Height = 360;
        // Only nrdoc and total are grid columns, and coddoc stays in the query only. The filter
        // row has one extra leading cell, so filter cell 1 is the nrdoc column: with two columns,
        // GFilter has three cells.
        const struct {
            const char *field, *title;
            int width;
        } columns[] = {{"nrdoc", "Numar", 160}, {"total", "Total", 100}};
        for (const auto &c : columns) {
            TColumn *column = info->Columns().Add();
            column->SetFieldName(QString::fromLatin1(c.field));
            column->Title()->SetCaption(QString::fromLatin1(c.title));
            column->SetWidth(c.width);
        }
        return info;
    }
    // Runs `steps` inside the search form's modal show; the answer of the show.
    TModalResult Search(TQuorDBDataViewProps *props, const std::function<void(TQuorSForm &)> &steps,
                        int initCode = 0) {
        // `ran` proves that the steps really ran inside the modal show. If the form never
        // appeared, the timer's asserts would fail and the test would report the missing run.
        bool ran = false;
        // A zero-delay single shot fires only when an event loop turns, and here that is the modal
        // loop started by ShowSearch, so the form is already visible. An ASSERT inside the lambda
        // returns only from the lambda.
        QTimer::singleShot(0, [&] {
            auto *form = dynamic_cast<TQuorSForm *>(props->SearchForm());
            ASSERT_NE(form, nullptr);
            ASSERT_TRUE(form->isVisible());
            ran = true;
            steps(*form);
            // When the steps leave the form open without a result, it is cancelled, so ShowSearch
            // returns instead of blocking the test. That is why several tests expect mrCancel from
            // Search.
            if (form->isVisible() && form->ModalResult() == mrNone)
                form->SetModalResult(mrCancel);
        });
        QChar key(13);
        // initCode is passed through unchanged. The tests use its default of 0.
        const TModalResult result = props->ShowSearch(key, nullptr, -1, initCode, -1);
        EXPECT_TRUE(ran);
        return result;
    }
    // Clicks the centre of filter cell `cell` to open its in-place editor. It then processes
    // events so the focus moves, types into whatever took focus (the filter grid if nothing did),
    // and presses Return, which applies the filter.
    static void TypeFilter(TQuorSForm &form, int cell, const QString &text) {
        QTest::mouseClick(form.GFilter->viewport(), Qt::LeftButton, Qt::NoModifier,
                          form.GFilter->CellRect(cell, 0).ToQRect().center());
        QApplication::processEvents();
        // The in-place editor only exists after the click is processed, so the focus widget is
        // read afterwards rather than assumed.
        QWidget *target = QApplication::focusWidget() ? QApplication::focusWidget() : form.GFilter;
        QTest::keyClicks(target, text);
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : target, Qt::Key_Return);
        QApplication::processEvents();
    }
    // Walks the whole view from First to Eof, collecting nrdoc. It returns to the saved bookmark,
    // so the caller's current row and any following type-ahead or edit are unaffected.
    static QStringList Numbers(TDataSet &view) {
        QStringList values;
        const TBookmark here = view.GetBookmark();
        for (view.First(); !view.Eof(); view.Next())
            values << view.FieldByName(QStringLiteral("nrdoc"))->AsString();
        view.GotoBookmark(here);
        return values;
    }

    // Filled by TQuorDBModule::AllocModule in the multi-document test. The test expects it back to
    // nullptr once the document window that borrowed the module closes.
    TQuorDBModule *docModule_ = nullptr;
    // The factory and the dialog hook replaced in SetUp, restored in TearDown.
    TQuorDBSearchFormFactory oldFactory_;
    TMessageDlgHook oldDialogs_;
    // shown_ holds the texts of the message dialogs in order. answers_ holds the replies still to
    // give, consumed front first.
    std::vector<QString> shown_;
    std::vector<TModalResult> answers_;
};

TEST_F(PgSearchFormTest, PgServerFilterTypeAheadAndEnterPickARecord) {
    TQuorDBDataViewInfo *info = MakeInfo(true);
    std::unique_ptr<TDataSet> view(info->GetView(1));
    TQuorDBDataViewProps *props = GetDataViewProps(view.get());
    const TModalResult result = Search(props, [&](TQuorSForm &form) {
        // The form's object name joins the module's and the view's names. The same
        // "ModDoc_Documente" is the name of the stored layout file used by later tests.
        EXPECT_EQ(form.objectName(), QStringLiteral("V_ModDoc_Documente"));
        EXPECT_TRUE(form.BFilter->isVisible()) << "a server-filtered view";
        EXPECT_EQ(view->RecordCount(), 0) << "nothing until a filter is given";
        Save(form.grab().toImage(), QStringLiteral("search_form_empty.png"));
        EXPECT_TRUE(form.GFilter->InplaceEditor() && form.GFilter->InplaceEditor()->isVisible())
            << "the filter cell is an edit box";

        // An empty filter shows every row only where the user's rights allow it (FiltruVid).
        info->FiltruVid = false;
        // With FiltruVid off, an empty filter becomes the server condition `1=0`, so the server
        // returns no rows. With it on, all five documents of the fixture come back.
        form.Grid->DoFiltrate();
        EXPECT_EQ(form.LastServerFilter(), QStringLiteral("1=0"));
        EXPECT_EQ(view->RecordCount(), 0);
        info->FiltruVid = true;
        form.Grid->DoFiltrate();
        EXPECT_EQ(view->RecordCount(), 5);

        // "F-" goes into cell 1, the nrdoc column. All five numbers match. The check on
        // LastServerFilter shows that the typed text is not written into the filter statement
        // itself.
        TypeFilter(form, 1, QStringLiteral("F-"));
        EXPECT_EQ(Numbers(*view), QStringList({"F-1", "F-2", "F-3", "F-4", "F-5"}));
        EXPECT_FALSE(form.LastServerFilter().contains(QStringLiteral("F-"))) << S(form.LastServerFilter());
        // The caption counts the filtered rows, so five matches read "Filtru : 5 linii".
        EXPECT_TRUE(form.LAll->Caption().startsWith(QStringLiteral("Filtru : 5 linii"))) << S(form.LAll->Caption());

        // Type ahead in the grid, then Enter picks the row.
        form.Grid->setFocus(Qt::OtherFocusReason);
        QApplication::processEvents();  // a late focus-in would clear the first typed key
        // Typing "f-4" in lower case leaves "F-4" as the search text and moves the current row to
        // F-4. Return then ends the show with mrOk, as the row's pick.
        QTest::keyClicks(form.Grid, QStringLiteral("f-4"));
        QApplication::processEvents();
        EXPECT_EQ(form.Grid->SearchText(), QStringLiteral("F-4"));
        EXPECT_EQ(view->FieldByName(QStringLiteral("nrdoc"))->AsString(), QStringLiteral("F-4"));
        Save(form.grab().toImage(), QStringLiteral("search_form_type_ahead.png"));
        QTest::keyClick(form.Grid, Qt::Key_Return);
    });
    EXPECT_EQ(result, mrOk);
}

// Every filter cell over its grid column: left and right edges in the form's coordinates.
void ExpectFilterOverColumns(TQuorSForm &form, const char *what) {
    // The filter grid must have exactly one more column than the data grid. The loop then pairs
    // filter cell i+1 with data column i, mapped through DataToRawColumn to its raw grid position.
    const int columns = form.Grid->QuorColumns()->Count();
    ASSERT_EQ(form.GFilter->ColCount(), columns + 1) << what;
    for (int i = 0; i < columns; ++i) {
        const QRect column = form.Grid->CellRect(form.Grid->DataToRawColumn(i), 0).ToQRect();
        const QRect cell = form.GFilter->CellRect(i + 1, 0).ToQRect();
        ASSERT_FALSE(column.isEmpty()) << what << " column " << i;
        // The two grids are separate widgets, so both rectangles are mapped into the form's
        // coordinates before their left edges are compared.
        const QPoint columnAt = form.Grid->mapTo(&form, column.topLeft());
        const QPoint cellAt = form.GFilter->mapTo(&form, cell.topLeft());
        EXPECT_EQ(cellAt.x(), columnAt.x()) << what << " column " << i;
        EXPECT_EQ(cell.width(), column.width()) << what << " column " << i;
        // Each filter cell's bottom edge must not pass the grid's top edge in form coordinates,
        // which keeps the filter row above the first data row.
        EXPECT_LE(form.GFilter->mapTo(&form, cell.bottomLeft()).y(), form.Grid->mapTo(&form, QPoint()).y())
            << what << ": the filter row sits above the grid";
    }
}

TEST_F(PgSearchFormTest, PgFilterCellsSitOverTheirColumnsAfterEveryResize) {
    TQuorDBDataViewInfo *info = MakeInfo(true);
    // With barcode scanning on, the scan panel is shown too, so the alignment is checked with that
    // extra panel in the layout.
    info->ScanareCodBare = true;
    std::unique_ptr<TDataSet> view(info->GetView(1));
    Search(GetDataViewProps(view.get()), [&](TQuorSForm &form) {
        ExpectFilterOverColumns(form, "at show");
        const struct {
            const char *what;
            QSize size;
        } sizes[] = {{"wider", {900, 420}}, {"narrower", {420, 300}}, {"back", {560, 400}}};
        for (const auto &c : sizes) {
            form.resize(c.size);
            QApplication::processEvents();
            ExpectFilterOverColumns(form, c.what);
        }
        // A column the user widens takes its cell along.
        form.Grid->QuorColumn(0)->SetWidth(form.Grid->QuorColumn(0)->Width() - 40);
        QApplication::processEvents();
        ExpectFilterOverColumns(form, "a narrower first column");
        form.resize(800, 420);
        QApplication::processEvents();
        Save(form.grab().toImage(), QStringLiteral("search_form_filter_row.png"));
    });
}

TEST_F(PgSearchFormTest, PgBarCodeBoxHandsTheFilterRowToTheViewOnEnter) {
    TQuorDBDataViewInfo *info = MakeInfo(true);
    info->FiltruVid = true;
    QStringList scanned;
    // The barcode handler gets the filter-row grid as sender and records its cell 1, the nrdoc
    // text at the time Enter was pressed.
    info->OnProcessCodBare = [&](QObject *sender) {
        auto *row = qobject_cast<TQuorStringGrid *>(sender);
        ASSERT_NE(row, nullptr);
        scanned << row->Cells(1, 0);
    };
    std::unique_ptr<TDataSet> view(info->GetView(1));
    TQuorDBDataViewProps *props = GetDataViewProps(view.get());
    // Without ScanareCodBare the scan panel stays hidden. The same props are then shown again with
    // it on.
    Search(props, [&](TQuorSForm &form) { EXPECT_FALSE(form.PScanare->isVisible()) << "a view without scanning"; });
    info->ScanareCodBare = true;
    Search(props, [&](TQuorSForm &form) {
        ASSERT_TRUE(form.PScanare->isVisible());
        const struct {
            const char *what;
            bool click;
            QString text;
            QStringList scanned;
        } steps[] = {{"unchecked: no scan", false, QStringLiteral("F-1"), {}},
                     {"checked: the row goes to the view", true, QStringLiteral("F-2"), {QStringLiteral("F-2")}},
                     {"unchecked again", true, QStringLiteral("F-3"), {QStringLiteral("F-2")}}};
        for (const auto &step : steps) {
            if (step.click)
                QTest::mouseClick(form.CScanare, Qt::LeftButton);
            // The filter cells are cleared before each step so the previous step's text does not
            // combine with the next one's.
            form.Grid->ClearFilterCells(-1);
            TypeFilter(form, 1, step.text);
            EXPECT_EQ(scanned, step.scanned) << step.what;
            // Scanning does not replace filtering: each step's view still shows only the typed
            // number's row.
            EXPECT_EQ(Numbers(*view), QStringList{step.text}) << step.what << ": the filter still applies";
        }
    });
}

TEST_F(PgSearchFormTest, PgHostileFilterTextsStayValuesAndChangeNoStatement) {
    TQuorDBDataViewInfo *info = MakeInfo(true);
    std::unique_ptr<TDataSet> view(info->GetView(1));
    TQuorDBDataViewProps *props = GetDataViewProps(view.get());
    // The filtered view must be a TQuorDBFilteredDirectSearchTable, because only that class
    // exposes the SimpleSQLFilter that is inspected below.
    auto *query = dynamic_cast<TQuorDBFilteredDirectSearchTable *>(view.get());
    ASSERT_NE(query, nullptr);
    const QStringList hostile{QStringLiteral("x' OR '1'='1"), QStringLiteral("'; DROP TABLE s1.doc; --"),
                              QStringLiteral("$1"), QStringLiteral(":QRXFX")};
    Search(props, [&](TQuorSForm &form) {
        for (const QString &text : hostile) {
            TypeFilter(form, 1, text);
            // No document number matches these texts, so every one leaves the view empty. The
            // built filter holds neither the text itself nor any quote other than its own `ESCAPE
            // '\'` clauses.
            EXPECT_EQ(view->RecordCount(), 0) << S(text);
            EXPECT_FALSE(query->SimpleSQLFilter().contains(text)) << S(query->SimpleSQLFilter());
            // The only quotes are the filter's own escape clauses.
            EXPECT_FALSE(QString(query->SimpleSQLFilter()).remove(QStringLiteral("ESCAPE '\\'")).contains(u'\''))
                << S(query->SimpleSQLFilter());
        }
        // A text in the typed-ahead search never reaches the server at all.
        form.Grid->setFocus(Qt::OtherFocusReason);
        // Type-ahead only moves through rows already read. The count after the show proves the
        // table still holds its five documents.
        QTest::keyClicks(form.Grid, QStringLiteral("'; DELETE FROM s1.doc; --"));
    });
    EXPECT_EQ(One(QStringLiteral("SELECT count(*) FROM s1.doc")), QStringLiteral("5"));
}

TEST_F(PgSearchFormTest, PgEditTheCurrentRecordFromTheForm) {
    TQuorDBDataViewInfo *info = MakeInfo(false);
    std::unique_ptr<TDataSet> view(info->GetView(1));
    TQuorDBDataViewProps *props = GetDataViewProps(view.get());
    bool edited = false;
    Search(props, [&](TQuorSForm &form) {
        // The unfiltered view has no server filter button, but it does offer editing.
        EXPECT_FALSE(form.BFilter->isVisible()) << "a local filter";
        EXPECT_TRUE(form.BEdit->isVisible());
        form.Grid->setFocus(Qt::OtherFocusReason);
        QTest::keyClicks(form.Grid, QStringLiteral("f-2"));
        ASSERT_EQ(view->FieldByName(QStringLiteral("coddoc"))->AsLargeInt(), 2);
        // Queued before BEdit is clicked: the click runs the edit form modally, and this timer
        // fires inside that run. Without the queue the test would block on the edit form.
        QTimer::singleShot(0, [&] {
            auto *edit = dynamic_cast<TFrmDoc *>(form.EditForm());
            ASSERT_NE(edit, nullptr);
            // The edit form points back at its search form, and master_ names it as its current
            // edit form while the edit runs.
            EXPECT_EQ(edit->FSearchForm.data(), &form);
            EXPECT_EQ(master_->CurrentEditForm(), edit) << "the table follows its list's edit form";
            EXPECT_EQ(edit->number->text(), QStringLiteral("F-2"));
            Save(edit->grab().toImage(), QStringLiteral("search_form_edit.png"));
            // The form opens read-only: "modify" enters editing, the number is replaced in full
            // through selectAll, and "save" stores it.
            QTest::mouseClick(edit->modify, Qt::LeftButton);
            edit->number->setFocus();
            edit->number->selectAll();
            QTest::keyClicks(edit->number, QStringLiteral("F-2 bis"));
            QTest::mouseClick(edit->save, Qt::LeftButton);
            edited = true;
        });
        QTest::mouseClick(form.BEdit, Qt::LeftButton);
        // By the time the click returns, the edit form is gone and master_ is closed. The list's
        // current row already shows the saved number.
        EXPECT_EQ(form.EditForm(), nullptr) << "the edit form is freed after the edit";
        EXPECT_FALSE(master_->Active());
        EXPECT_EQ(view->FieldByName(QStringLiteral("nrdoc"))->AsString(), QStringLiteral("F-2 bis"));
    });
    EXPECT_TRUE(edited);
    EXPECT_EQ(One(QStringLiteral("SELECT nrdoc FROM s1.doc WHERE coddoc = 2")), QStringLiteral("F-2 bis"));
    // An edit that goes through raises no message dialog.
    EXPECT_TRUE(shown_.empty()) << S(shown_.front());
}

TEST_F(PgSearchFormTest, PgDeleteFollowsTheButtonRuleOnEveryPath) {
    TQuorDBDataViewInfo *info = MakeInfo(false);
    std::unique_ptr<TDataSet> view(info->GetView(1));
    TQuorDBDataViewProps *props = GetDataViewProps(view.get());
    struct Case {
        const char *what;
        bool editingAllowed;
        TQuorDBEditMode mode;
        bool deletes;
    };
    // The cases run in this order on purpose. Only "allowed" deletes F-5, so the cases before it
    // still find the row.
    const Case cases[] = {{"editing off", false, AllOperations, false},
                          {"no delete right", true, AllOperations & ~eoDelete, false},
                          {"allowed", true, AllOperations, true}};
    for (const Case &c : cases) {
        // A delete is possible only when editing is allowed globally and the view's mode keeps
        // eoDelete. Each case leaves one of the two out, except the last.
        SearchFormSwitches().DataEditingAllowed = c.editingAllowed;
        info->EditMode = c.mode;
        // One mrYes is queued so that a delete confirmation, if asked, is accepted. A refusal is
        // therefore caused by the rules, never by the answer.
        answers_ = {mrYes};
        Search(props, [&](TQuorSForm &form) {
            form.Grid->setFocus(Qt::OtherFocusReason);
            QTest::keyClicks(form.Grid, QStringLiteral("f-5"));
            EXPECT_EQ(form.DeleteButtonEnabled(), c.deletes) << c.what;
            // The button's state is checked again after a key that goes through the grid's
            // row-change handling, so both ways of setting it follow the same rule.
            QTest::keyClick(form.Grid, Qt::Key_Down);  // the row-changed path
            EXPECT_EQ(form.DeleteButtonEnabled(), c.deletes) << c.what;
            QTest::keyClicks(form.Grid, QStringLiteral("f-5"));
            // The row is typed ahead to again before the direct delete. Its result, and the server
            // count of coddoc 5, must agree with the button's state.
            EXPECT_EQ(form.GridDeleteCurrentRecord(), c.deletes) << c.what;
        });
        EXPECT_EQ(One(QStringLiteral("SELECT count(*) FROM s1.doc WHERE coddoc = 5")), c.deletes ? "0" : "1") << c.what;
    }
}

TEST_F(PgSearchFormTest, PgStoredLayoutKeepsTheSizeAndAMalformedNumberFallsBackToTheDefault) {
    TQuorDBDataViewInfo *info = MakeInfo(false);
    std::unique_ptr<TDataSet> view(info->GetView(1));
    TQuorDBDataViewProps *props = GetDataViewProps(view.get());
    // Closing the form stores its layout, including the width of 600, in a file named after the
    // module and view in ConfigDir.
    Search(props, [&](TQuorSForm &form) { form.resize(600, 420); });
    const QString path = ConfigDir + QStringLiteral("ModDoc_Documente");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << S(path);
    QString stored = QString::fromUtf8(file.readAll());
    file.close();
    ASSERT_TRUE(stored.contains(QStringLiteral("600"))) << S(stored);

    Search(props, [&](TQuorSForm &form) { EXPECT_EQ(form.width(), 600); });

    // Damaged by hand: the width is no number.
    stored.replace(QStringLiteral("600"), QStringLiteral("6x0"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(stored.toUtf8());
    file.close();
    Search(props, [&](TQuorSForm &form) {
        EXPECT_NE(form.width(), 600);
        EXPECT_GT(form.width(), 244);
    });
}

TEST_F(PgSearchFormTest, PgALayoutThatCannotBeSavedAtCloseIsToldAndTheCloseGoesOn) {
    TQuorDBDataViewInfo *info = MakeInfo(false);
    std::unique_ptr<TDataSet> view(info->GetView(1));
    TQuorDBDataViewProps *props = GetDataViewProps(view.get());
    // The config folder stays unwritable while `unwritable` lives, so the layout save at close
    // fails.
    const TUnwritableConfigDir unwritable;
    ASSERT_TRUE(unwritable.Made());
    shown_.clear();
    // The failed save does not stop the close: Search's cancel still comes back as mrCancel.
    EXPECT_EQ(Search(props, [&](TQuorSForm &form) { form.resize(600, 420); }), mrCancel);
    ASSERT_EQ(shown_.size(), 1u);
    // A single message is shown: the fixed text, a '#', and then a non-empty reason after it.
    EXPECT_TRUE(shown_[0].startsWith(QStringLiteral("Configurarea grilei nu a putut fi salvata!#"))) << S(shown_[0]);
    EXPECT_GT(shown_[0].size(), QStringLiteral("Configurarea grilei nu a putut fi salvata!#").size()) << "with the reason";
}

TEST_F(PgSearchFormTest, PgAFormWithAFixedPositionOpensWhereItWasLeftOtherwiseCentred) {
    TQuorDBDataViewInfo *info = MakeInfo(false);
    std::unique_ptr<TDataSet> view(info->GetView(1));
    TQuorDBDataViewProps *props = GetDataViewProps(view.get());
    QPoint centred, moved;
    // The first show is centred. Its position is recorded, then FixedPosition is set and the form
    // is moved 37 and 23 pixels right and down.
    Search(props, [&](TQuorSForm &form) {
        centred = form.pos();
        moved = centred + QPoint(37, 23);
        form.FixedPosition = true;
        form.move(moved);
    });
    // With FixedPosition kept, the next show opens exactly where the form was left. Clearing the
    // flag here makes the third show centred at the first position again.
    Search(props, [&](TQuorSForm &form) {
        EXPECT_EQ(form.pos(), moved);
        form.FixedPosition = false;
    });
    Search(props, [&](TQuorSForm &form) { EXPECT_EQ(form.pos(), centred); });
}

// The grid's layout commands ("Import configurari", the column chooser's file) know the view's
// store; a close forced by the disconnection leaves the stored layout as it was.
TEST_F(PgSearchFormTest, PgGridLayoutKnowsTheViewsStoreAndAForcedCloseKeepsIt) {
    TQuorDBDataViewInfo *info = MakeInfo(false);
    std::unique_ptr<TDataSet> view(info->GetView(1));
    TQuorDBDataViewProps *props = GetDataViewProps(view.get());
    Search(props, [&](TQuorSForm &form) {
        EXPECT_EQ(form.SaveName, QStringLiteral("ModDoc_Documente"));
        // The form and its grid's layout share the same store name, so layout commands started
        // from the grid read and write the view's file.
        EXPECT_EQ(GridLayout(form.Grid)->SaveName, form.SaveName);
        form.resize(610, 420);
    });
    const auto stored = [] {
        QFile file(ConfigDir + QStringLiteral("ModDoc_Documente"));
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    };
    ASSERT_TRUE(stored().contains(QStringLiteral("610")));
    Search(props, [&](TQuorSForm &form) {
        form.resize(700, 420);
        // ForcedClosing is raised before the show ends, so the close does not store the 700 width.
        // The global is cleared right after, for the tests that follow.
        ForcedClosing = true;
    });
    ForcedClosing = false;
    EXPECT_TRUE(stored().contains(QStringLiteral("610")));
    EXPECT_FALSE(stored().contains(QStringLiteral("700")));
}

TEST_F(PgSearchFormTest, PgColumnVisibilityFromTheMenuIsSavedWithTheFormsConfiguration) {
    TQuorDBDataViewInfo *info = MakeInfo(false);
    std::unique_ptr<TDataSet> view(info->GetView(1));
    TQuorDBDataViewProps *props = GetDataViewProps(view.get());
    // The column chooser dialog is replaced for this test, and the hook records whether it was
    // opened as the search form's. The original is restored after the show.
    const TQuorGridLayout::TShowSelCol oldDialog = TQuorGridLayout::ShowSelCol();
    std::vector<bool> opened;
    TQuorGridLayout::ShowSelCol() = [&](TQuorDBCustomGrid *, bool fromSearchForm) { opened.push_back(fromSearchForm); };
    Search(props, [&](TQuorSForm &form) {
        // The menu item is found by its caption and triggered directly. Exactly one call with
        // `true` must result.
        for (QAction *action : form.PopupMenu1->actions())
            if (action->text() == QStringLiteral("Vizibilitate coloane"))
                action->trigger();
    });
    TQuorGridLayout::ShowSelCol() = oldDialog;
    EXPECT_EQ(opened, std::vector<bool>{true}) << "the dialog is opened as the search form's, so its choice is saved";
}

TEST_F(PgSearchFormTest, PgTheViewOwnsItsFormAndTheFormOnlyBorrowsTheData) {
    TQuorDBDataViewInfo *info = MakeInfo(false);
    std::unique_ptr<TDataSet> view(info->GetView(1));
    TQuorDBDataViewProps *props = GetDataViewProps(view.get());
    Search(props, [](TQuorSForm &) {});
    // A QPointer is used because the form is deleted below by other owners. Reading the deleted
    // form through a raw pointer would not show whether it is gone.
    QPointer<QWidget> form = props->SearchForm()->Form();
    ASSERT_FALSE(form.isNull());

    // Freed from outside (an embedding parent going away): the view and its data live on.
    delete form.data();
    EXPECT_TRUE(view->Active());
    EXPECT_EQ(props->SearchForm(), nullptr);
    Search(props, [](TQuorSForm &) {});

    // The view going first takes its form with it.
    form = props->SearchForm()->Form();
    // Destroying the view destroys its current form, which the QPointer then reports as null.
    view.reset();
    EXPECT_TRUE(form.isNull());
}

// ---- the info panel ----

struct TInfoCall {
    // One record per OnInfo call: the number of the row the panel showed, and the check and store
    // arguments it was called with.
    QString nrdoc;
    bool stoc, rezervari, previzionat, alte;
    int gestiune, cont;
};

TEST_F(PgSearchFormTest, PgInfoPanelFollowsTheSettledRowAndKeepsItsChecks) {
    TQuorDBDataViewInfo *info = MakeInfo(false);
    info->UseInfo = true;
    info->UseDate = true;
    info->Width = 800;
    info->Height = 600;
    std::vector<TInfoCall> calls;
    info->OnInfo = [&](TDataSet *dataSet, QTextEdit *text, const QDateTime &, bool stoc, bool rezervari,
                       bool previzionat, bool alte, int gestiune, int cont) {
        const QString nrdoc = dataSet->FieldByName(QStringLiteral("nrdoc"))->AsString();
        calls.push_back({nrdoc, stoc, rezervari, previzionat, alte, gestiune, cont});
        text->setPlainText(QStringLiteral("Stoc pentru ") + nrdoc + QStringLiteral(": 12 buc."));
    };
    QObject *resized = nullptr;
    info->OnResizeInfo = [&](QObject *panel) { resized = panel; };
    // BeforeShowInfo fills the store list only while it is empty, so showing the panel again adds
    // no duplicates. The stores carry 7 and 9 as item data, and GetGestInfoStoc reports that data.
    info->BeforeShowInfo = [](QObject *sender) {
        auto *form = static_cast<TQuorSForm *>(sender);
        if (form->CmbDoarGestiunea->count() == 0) {
            form->CmbDoarGestiunea->addItem(QStringLiteral("Depozit central"), 7);
            form->CmbDoarGestiunea->addItem(QStringLiteral("Magazin"), 9);
        }
    };
    // The clock hook lets the test move time by hand, so the delay before the panel refreshes is
    // checked without waiting.
    QDateTime clock(QDate(2024, 5, 2), QTime(10, 0));
    SetClockHook([&] { return clock; });
    std::unique_ptr<TDataSet> view(info->GetView(1));
    TQuorDBDataViewProps *props = GetDataViewProps(view.get());
    Search(props, [&](TQuorSForm &form) {
        EXPECT_TRUE(form.SpeedB->isVisible());
        EXPECT_FALSE(form.PInfo->isVisible());
        form.Grid->setFocus(Qt::OtherFocusReason);
        QTest::keyClicks(form.Grid, QStringLiteral("f-2"));
        // Showing the panel calls OnInfo once, for the current row F-2. The splitter bar's bottom
        // edge touches the panel's top.
        QTest::mouseClick(form.SpeedB, Qt::LeftButton);
        ASSERT_TRUE(form.PInfo->isVisible());
        EXPECT_TRUE(form.Splitter->isVisible());
        EXPECT_EQ(form.Splitter->geometry().bottom() + 1, form.PInfo->y()) << "the bar sits on the panel";
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(calls.back().nrdoc, QStringLiteral("F-2"));

        // The checks re-run the event with their states; a store's list shows once checked.
        QTest::mouseClick(form.DetaliatStoc, Qt::LeftButton);
        ASSERT_EQ(calls.size(), 2u);
        EXPECT_TRUE(calls.back().stoc);
        EXPECT_FALSE(form.CmbDoarGestiunea->isVisibleTo(&form));
        QTest::mouseClick(form.CDoarGestiunea, Qt::LeftButton);
        EXPECT_TRUE(form.CmbDoarGestiunea->isVisibleTo(&form));
        form.CmbDoarGestiunea->setFocus(Qt::OtherFocusReason);
        // Down moves from the first store to the second, so the store argument becomes 9. Typing
        // "D" leaves index 1, although the first store's name begins with that letter.
        QTest::keyClick(form.CmbDoarGestiunea, Qt::Key_Down);
        EXPECT_EQ(form.GetGestInfoStoc(), 9);
        EXPECT_EQ(calls.back().gestiune, 9);
        QTest::keyClicks(form.CmbDoarGestiunea, QStringLiteral("D"));
        EXPECT_EQ(form.CmbDoarGestiunea->currentIndex(), 1) << "typed keys choose nothing";

        // A row change waits until the row has stood still for a quarter of a second.
        const size_t before = calls.size();
        // A row change only marks NeedShowInfo. Ticks call OnInfo once a quarter of a second has
        // passed: after 100 ms nothing, after 300 ms in all one call for F-3, still with stoc on.
        // A further tick adds nothing.
        QTest::keyClick(form.Grid, Qt::Key_Down);
        EXPECT_TRUE(form.NeedShowInfo);
        clock = clock.addMSecs(100);
        form.ShowInfoTick();
        EXPECT_EQ(calls.size(), before);
        clock = clock.addMSecs(200);
        form.ShowInfoTick();
        ASSERT_EQ(calls.size(), before + 1);
        EXPECT_EQ(calls.back().nrdoc, QStringLiteral("F-3"));
        EXPECT_TRUE(calls.back().stoc);
        form.ShowInfoTick();
        EXPECT_EQ(calls.size(), before + 1) << "once per row change";

        // Dragging the bar up gives the panel more room and tells the view.
        const int height = form.PInfo->height();
        const QPoint grip = form.Splitter->rect().center();
        QTest::mousePress(form.Splitter, Qt::LeftButton, {}, grip);
        // The move event is built by hand so that it carries the held left button, which the
        // splitter needs in order to drag.
        QMouseEvent move(QEvent::MouseMove, QPointF(grip.x(), grip.y() - 40),
                         form.Splitter->mapToGlobal(QPointF(grip.x(), grip.y() - 40)), Qt::NoButton, Qt::LeftButton,
                         Qt::NoModifier);
        QApplication::sendEvent(form.Splitter, &move);
        QTest::mouseRelease(form.Splitter, Qt::LeftButton, {}, QPoint(grip.x(), grip.y() - 40));
        // Dragging up 40 pixels grows the panel by 40 and reports the panel to OnResizeInfo. The
        // form keeps its 800 by 600 size.
        EXPECT_EQ(form.PInfo->height(), height + 40);
        EXPECT_EQ(resized, form.PInfo);
        QApplication::processEvents();
        EXPECT_EQ(form.size(), QSize(800, 600));
        Save(form.grab().toImage(), QStringLiteral("search_form_info_panel.png"));
    });
    // The checks and the panel's height come back at the next show.
    Search(props, [&](TQuorSForm &form) {
        EXPECT_FALSE(form.PInfo->isVisible());
        EXPECT_TRUE(form.DetaliatStoc->Checked());
        EXPECT_TRUE(form.CDoarGestiunea->Checked());
        EXPECT_FALSE(form.AlteSubunitati->Checked());
        EXPECT_EQ(form.PInfo->height(), 140);
    });
}

// ---- select all ----

TEST_F(PgSearchFormTest, PgSelectAllChoosesEveryRowAfterAskingTwiceAboveAHundred) {
    struct Case {
        const char *what;
        int rows;
        std::vector<TModalResult> answers;
        int questions, chosen;
    };
    // Up to a hundred rows ask once; above that a second question follows. Example: 101 rows
    // answered yes then no gives two questions and nothing chosen, the second question being "Sunt
    // 101 inregistrari...".
    const Case cases[] = {{"five rows, yes", 5, {mrYes}, 1, 5},
                          {"five rows, no", 5, {mrNo}, 1, 0},
                          {"a hundred rows ask once", 100, {mrYes}, 1, 100},
                          {"a hundred and one ask twice", 101, {mrYes, mrNo}, 2, 0}};
    for (const Case &c : cases) {
        // Document lines are deleted before documents so the delete is not blocked by rows that
        // refer to them. The table is then refilled with exactly `rows` documents numbered F-1
        // onward.
        ASSERT_TRUE(db_->Exec(QStringLiteral("DELETE FROM s1.docline; DELETE FROM s1.doc; INSERT INTO s1.doc "
                                             "SELECT g, 'F-' || g, DATE '2024-03-01', 1, NULL FROM "
                                             "generate_series(1, %1) g")
                                  .arg(c.rows)));
        TQuorDBDataViewInfo *info = MakeInfo(false);
        info->UseSelectAll = true;
        std::unique_ptr<TDataSet> view(info->GetView(1));
        TQuorDBDataViewProps *props = GetDataViewProps(view.get());
        // Select-all is offered when both UseSelectAll and MultiSelect are on. AfterChoose counts
        // each chosen row and records whether InSelectAll was set during the choice.
        props->MultiSelect = true;
        int chosen = 0;
        bool inSelectAll = false;
        props->AfterChoose = [&](QObject *) {
            ++chosen;
            inSelectAll = info->InSelectAll;
        };
        shown_.clear();
        answers_ = c.answers;
        const TModalResult result = Search(props, [&](TQuorSForm &form) {
            EXPECT_TRUE(form.BSelectAll->isVisible()) << c.what;
            QTest::mouseClick(form.BSelectAll, Qt::LeftButton);
            // After a select-all that chose rows the form's result is mrCancel. Otherwise it stays
            // mrNone, and Search's fallback supplies the mrCancel that every case gets.
            EXPECT_EQ(form.ModalResult(), c.chosen ? mrCancel : mrNone) << c.what;
        });
        EXPECT_EQ(result, mrCancel) << c.what;
        EXPECT_EQ(static_cast<int>(shown_.size()), c.questions) << c.what;
        EXPECT_EQ(chosen, c.chosen) << c.what;
        if (c.chosen) {
            EXPECT_TRUE(inSelectAll) << c.what;
        }
        // InSelectAll is off again after the show, whether rows were chosen or not.
        EXPECT_FALSE(info->InSelectAll) << c.what;
        if (c.questions == 2) {
            EXPECT_EQ(shown_.back(), QStringLiteral("Sunt 101 inregistrari. Sigur ai nevoie de toate ?"));
        }
        // The view and the info are freed in every case so the next row count starts with a fresh
        // view and form.
        view.reset();
        delete info;
    }
}

// ---- on-screen keys ----

TEST_F(PgSearchFormTest, PgTouchKeysOpenAtShowAndChooseAddEditOrClose) {
    // Touch-screen mode makes the form open its on-screen keys by itself once it shows.
    ProgramSwitches().TouchScreenMode = true;
    TQuorDBDataViewInfo *info = MakeInfo(false);
    std::unique_ptr<TDataSet> view(info->GetView(1));
    TQuorDBDataViewProps *props = GetDataViewProps(view.get());
    struct Case {
        const char *what;
        int answer;
        TModalResult result;
        int editForms;
    };
    // Each case pairs the code the keys return with the outcome its name states. The two edit-form
    // cases count one edit form, and the other two count none.
    const Case cases[] = {{"Enter chooses", 1, mrOk, 0},
                          {"Adaug adds", 6, mrCancel, 1},
                          {"Detalii edits", 14, mrCancel, 1},
                          {"Esc closes", 2, mrCancel, 0}};
    for (const Case &c : cases) {
        int opened = 0, editForms = 0;
        QString offered;
        // The runner stands in for the on-screen keys. It records the call and the offered data,
        // checks that focus index 0 is passed while the list has rows, and returns the case's
        // code.
        TQuorSForm::TouchKeysRunner() = [&](TQuorDBSearchBaseForm &, int focusIndex, QString &data) {
            ++opened;
            offered = data;
            EXPECT_EQ(focusIndex, 0) << "the list has rows: the grid had the focus";
            return c.answer;
        };
        // The edit-form shower counts each edit form and cancels it, so the add case leaves the
        // table unchanged.
        TQuorDBSearchBaseForm::EditFormShower() = [&](TQuorForm &) {
            ++editForms;
            return mrCancel;
        };
        // The keys open by themselves once the form shows; the answer acts on the form.
        const TModalResult result = Search(props, [&](TQuorSForm &) { QApplication::processEvents(); });
        EXPECT_EQ(opened, 1) << c.what;
        EXPECT_EQ(offered, QStringLiteral("AD")) << c.what;
        EXPECT_EQ(result, c.result) << c.what;
        EXPECT_EQ(editForms, c.editForms) << c.what;
    }
    EXPECT_EQ(One(QStringLiteral("SELECT count(*) FROM s1.doc")), QStringLiteral("5")) << "a cancelled add adds nothing";
}

// ---- multi-document mode ----

TEST_F(PgSearchFormTest, PgMultiDocumentModeOpensDocumentsThroughTheCallbackAndFreesTheirSlots) {
    // The pictures of the title bars, with the logo the bar ends with.
    TQuorDBDataViewInfo *info = MakeInfo(false);
    // Multi-document mode replaces the single edit and add buttons with a toolbar and lets
    // documents open beside the list.
    info->SingleDocument = false;
    std::unique_ptr<TDataSet> view(info->GetView(1));
    TQuorDBDataViewProps *props = GetDataViewProps(view.get());
    // The form is created before Search so On_EDIT_MULTI can be set on it. Search then shows this
    // same form.
    props->CreateSearch();
    auto *form = dynamic_cast<TQuorSForm *>(props->SearchForm());
    ASSERT_NE(form, nullptr);
    std::vector<std::pair<qint64, int>> requests;
    QPointer<TFrmDoc> document;
    // The callback builds a slot with the run's connection and a module allocated into docModule_.
    // It opens a TFrmDoc in that slot, records the code and kind it was asked for, and shows the
    // document.
    form->On_EDIT_MULTI = [&](TMultiFormsObj *multi, qint64 &code, int kind) {
        requests.emplace_back(code, kind);
        auto *item = new TMultiFormsItem(multi);
        item->Connection = connection_.get();
        TQuorDBModule::AllocModule(docModule_, MakeModule, connection_.get());
        item->Modul = docModule_;
        document = new TFrmDoc();
        document->MultiFormItem = item;
        item->EditForm = document.data();
        item->SetCaption(QStringLiteral("Doc %1").arg(code));
        multi->NewItem(item);
        multi->EngageCurrent(item);
        document->show();
    };
    Search(props, [&](TQuorSForm &f) {
        EXPECT_TRUE(f.Toolbar->isVisible());
        EXPECT_FALSE(f.BEdit->isVisible());
        EXPECT_FALSE(f.BAdaug->isVisible());
        ASSERT_NE(f.MultiFormsObj, nullptr);
        f.Grid->setFocus(Qt::OtherFocusReason);
        QTest::keyClicks(f.Grid, QStringLiteral("f-3"));
        // Editing F-3 asks for code 3 with kind 1 and fills one slot, whose button B0 shows the
        // document's caption.
        QTest::mouseClick(f.BEdit1, Qt::LeftButton);
        ASSERT_EQ(requests.size(), 1u);
        EXPECT_EQ(requests.back(), std::make_pair(qint64(3), 1)) << "the code and the module's form ident";
        EXPECT_EQ(f.MultiFormsObj->ItemsCount(), 1);
        auto *b0 = f.PDocs->findChild<TQuorNiceSpeedButton *>(QStringLiteral("B0"));
        ASSERT_NE(b0, nullptr);
        EXPECT_EQ(b0->Caption(), QStringLiteral("Doc 3"));
        Save(f.grab().toImage(), QStringLiteral("search_form_multi_document.png"));

        // Open documents keep the form (and the delete) from going.
        QTest::mouseClick(f.BClose1, Qt::LeftButton);
        EXPECT_EQ(f.ModalResult(), mrNone);
        ASSERT_FALSE(shown_.empty());
        EXPECT_EQ(shown_.back(), QStringLiteral("Inchide documentele..."));

        // The document's window closing frees its slot and gives the module back.
        ASSERT_TRUE(document);
        // Closing the document window empties its slot and gives the module back, leaving
        // docModule_ null. The slot button's caption reads "..." again.
        document->close();
        QApplication::processEvents();
        EXPECT_EQ(f.MultiFormsObj->ItemsCount(), 0);
        EXPECT_TRUE(document.isNull());
        EXPECT_EQ(docModule_, nullptr);
        EXPECT_EQ(b0->Caption(), QStringLiteral("..."));
        // The toolbar's add button asks for code 0, a new document. It opens a second TFrmDoc,
        // which the QPointer now tracks.
        QTest::mouseClick(f.BAdaug1, Qt::LeftButton);
        ASSERT_EQ(requests.size(), 2u);
        EXPECT_EQ(requests.back().first, 0) << "a new document";
        // The logo's double click: disconnected, and the form then closes unasked.
        const QDateTime clock(QDate(2024, 5, 2), QTime(10, 0));
        // The clock is fixed so the stored disconnection time can be compared exactly.
        SetClockHook([&] { return clock; });
        ASSERT_TRUE(f.SiglaBlack100L->isVisible());
        EXPECT_GT(f.SiglaBlack100L->width(), 16) << "the logo's picture";
        // The logo's double click sets the disconnection flags, records the time and turns on
        // restricted mode. In that mode a message dialog returns mrNone without reaching the hook,
        // so shown_ does not grow.
        QTest::mouseDClick(f.SiglaBlack100L, Qt::LeftButton);
        EXPECT_TRUE(AutoDisconnected);
        EXPECT_TRUE(ForcedClosing);
        EXPECT_EQ(AutoDisconnectTime, clock);
        EXPECT_TRUE(AutoDisconnectNoticeMain && AutoDisconnectNoticeForms);
        // The run is restricted from now on: a message dialog returns at once, unseen.
        EXPECT_TRUE(ProgramSwitches().RestrictedMode);
        const size_t messages = shown_.size();
        EXPECT_EQ(QuorMessageDlg(QStringLiteral("Ceva"), QString(), mtConfirmation, 0, mbYes, mbYes | mbNo), mrNone);
        EXPECT_EQ(shown_.size(), messages);
        // Once disconnected, the close button ends the form with mrCancel even though a document
        // is still open.
        QTest::mouseClick(f.BClose1, Qt::LeftButton);
        EXPECT_EQ(f.ModalResult(), mrCancel);
        // These globals are cleared inside the show so later tests and the form's own close do not
        // see a disconnected run.
        AutoDisconnected = ForcedClosing = AutoDisconnectNoticeMain = AutoDisconnectNoticeForms = false;
    });
    // Closing the form releases its multi-document object. The remaining document is deleted by
    // hand, and deleting a null QPointer's target does nothing.
    EXPECT_EQ(form->MultiFormsObj, nullptr);
    delete document.data();
}

// ---- extra columns, translation and the developer test ----

TEST_F(PgSearchFormTest, PgExtraColumnsDesignerButtonShowsTheNewColumns) {
    // The schema loaded here is what the extra-columns designer needs to save its design.
    ASSERT_TRUE(db_->Exec(ReadTestSql("search_config_schema.sql"))) << S(db_->LastError());
    TQuorDBDataViewInfo *info = MakeInfo(false);
    std::unique_ptr<TDataSet> view(info->GetView(1));
    TQuorDBDataViewProps *props = GetDataViewProps(view.get());
    Search(props, [&](TQuorSForm &form) { EXPECT_FALSE(form.btnColoaneSuplimentareView->isVisible()); });
    // The designer button appears only once AreColoaneSuplimentare is on. One mrYes is queued for
    // a question the change may ask.
    info->AreColoaneSuplimentare = true;
    answers_ = {mrYes};
    Search(props, [&](TQuorSForm &form) {
        ASSERT_TRUE(form.btnColoaneSuplimentareView->isVisible());
        // The designer dialog is handled when it shows. It must be opened for "ModDoc_Documente";
        // one computed column aliased NR_MARE is added before OK.
        WhenShown<TFrmViewCols>([](TFrmViewCols *d) {
            EXPECT_EQ(d->FViewName, QStringLiteral("ModDoc_Documente"));
            d->Design.Columns.push_back({QStringLiteral("UPPER(VDOC.NRDOC)"), QStringLiteral("NR_MARE"),
                                         QStringLiteral("NUMAR MARE")});
            d->LoadTables();
            QTest::mouseClick(d->BtnOK, Qt::LeftButton);
        });
        QTest::mouseClick(form.btnColoaneSuplimentareView, Qt::LeftButton);
        TQuorDBColumn *added = nullptr;
        for (int i = 0; i < form.Grid->QuorColumns()->Count(); ++i)
            if (form.Grid->QuorColumn(i)->FieldName() == QStringLiteral("NR_MARE"))
                added = form.Grid->QuorColumn(i);
        ASSERT_NE(added, nullptr);
        // The new column appears in the grid with its caption in sentence case and cannot be
        // edited.
        EXPECT_EQ(added->Title()->Caption(), QStringLiteral("Numar mare"));
        EXPECT_TRUE(added->ReadOnly());
    });
    // The next show reads the design file and shows the column again.
    info->ConfigLoaded = false;
    Search(props, [&](TQuorSForm &form) {
        int found = 0;
        for (int i = 0; i < form.Grid->QuorColumns()->Count(); ++i)
            found += form.Grid->QuorColumn(i)->FieldName() == QStringLiteral("NR_MARE");
        EXPECT_EQ(found, 1);
    });
}

class TEnglishReader : public TTranslationReader {
public:
    // Looks up "key|property" and falls back to the current text. Example: "BAdaug" with property
    // 1 gives "&Add", while "Documente.Title.total" has no entry and keeps "Total".
    QString ReadText(const QString &key, int property, const QString &current) override {
        static const QMap<QString, QString> texts{{QStringLiteral("Documente|1"), QStringLiteral("Documents")},
                                                  {QStringLiteral("BAdaug|1"), QStringLiteral("&Add")},
                                                  {QStringLiteral("BAdaug|2"), QStringLiteral("Adds a document")},
                                                  {QStringLiteral("Documente.Title.nrdoc|1"), QStringLiteral("Number")},
                                                  {QStringLiteral("LAll|1"), QStringLiteral("Type a filter")}};
        return texts.value(key + u'|' + QString::number(property), current);
    }
};

TEST_F(PgSearchFormTest, PgTranslatedFormReadsTheTextsOfItsViewsModule) {
    QStringList opened;
    // The factory records each name it is asked for and hands out an English reader.
    const TTranslationReaderFactory old = SetTranslationReaderFactory([&](const QString &name) {
        opened << name;
        return std::make_unique<TEnglishReader>();
    });
    CurrentLang = QStringLiteral("EN");
    LexiconOn = true;
    // The destructor restores the factory, Romanian and the lexicon switch even when an ASSERT
    // leaves the test early.
    struct TReset {
        TTranslationReaderFactory old;
        ~TReset() {
            SetTranslationReaderFactory(old);
            CurrentLang = QStringLiteral("RO");
            LexiconOn = false;
        }
    } reset{old};
    TQuorDBDataViewInfo *info = MakeInfo(true);
    std::unique_ptr<TDataSet> view(info->GetView(1));
    Search(GetDataViewProps(view.get()), [&](TQuorSForm &form) {
        // The module's texts are read under the module's name. Caption, button caption and hint,
        // filter caption and one column title are translated, and the untranslated title stays as
        // it was.
        EXPECT_TRUE(opened.contains(QStringLiteral("ModDoc")));
        EXPECT_EQ(form.GetCaption(), QStringLiteral("Documents"));
        EXPECT_EQ(form.BAdaug->Caption(), QStringLiteral("&Add"));
        EXPECT_EQ(form.BAdaug->toolTip(), QStringLiteral("Adds a document"));
        EXPECT_EQ(form.LAll->Caption(), QStringLiteral("Type a filter"));
        EXPECT_EQ(form.Grid->Columns()->Items(0)->Title()->Caption(), QStringLiteral("Number"));
        EXPECT_EQ(form.Grid->Columns()->Items(1)->Title()->Caption(), QStringLiteral("Total")) << "no text: kept";
    });
}

TEST_F(PgSearchFormTest, PgDeveloperTestOpensTheModulesViewsAndListsThoseThatFailToOpen) {
    // The QA folder and user name set where the failures are written:
    // `<folder>/tester_TQuorDBModule.txt`.
    QuorQASettings().Folder = scratch_.path();
    CurrentUserName() = QStringLiteral("tester");
    TQuorDBDataViewInfo *info = MakeInfo(false);
    // Three more views of the module: the middle one reads a table that is not there, so its
    // open never finishes; the good one after it must not inherit its failure.
    for (const char *name : {"Bune", "Stricate", "Urmatoare"}) {
        // Each extra view is a copy of the documents view with its own name. Only "Stricate" reads
        // a table the server lacks.
        TQuorDBDataViewInfo *other = MakeInfo(false);
        other->setObjectName(QString::fromLatin1(name));
        if (QString::fromLatin1(name) == QStringLiteral("Stricate"))
            other->SQL().SetText(QStringLiteral("SELECT coddoc, nrdoc, total FROM <owner>.nu_exista"));
    }
    TQuorDBDataViewInfo *detailed = MakeInfo(false);
    detailed->setObjectName(QStringLiteral("Detaliat"));
    // The detailed view belongs to the same module, but the offered list must not contain it.
    detailed->Detailed = true;
    SearchFormSwitches().DeveloperMode = true;
    std::unique_ptr<TDataSet> view(info->GetView(1));
    QStringList offered, tested;
    QStringList sql;
    SetOnTraceMessage(nullptr);
    Search(GetDataViewProps(view.get()), [&](TQuorSForm &form) {
        // The test button is shown only in developer mode.
        ASSERT_TRUE(form.BTestViews->isVisible());
        // Every view the tool opens is closed again at once.
        QTimer closer;
        // The timer runs on every event loop turn and cancels any other search form the tool
        // shows. It records that form's caption and checks that developer mode is off and
        // TestingViews on while the tool runs.
        QObject::connect(&closer, &QTimer::timeout, [&] {
            for (QWidget *w : QApplication::topLevelWidgets())
                if (auto *other = qobject_cast<TQuorSForm *>(w);
                    other && other != &form && other->isVisible() && other->ModalResult() == mrNone) {
                    tested << other->GetCaption();
                    EXPECT_FALSE(SearchFormSwitches().DeveloperMode);
                    EXPECT_TRUE(TestingViews);
                    other->SetModalResult(mrCancel);
                }
        });
        closer.start(0);
        // The first row of the tool's list chooses every view. The rows offered are two "Toate"
        // entries followed by the three extra views; neither the view being shown nor the detailed
        // one is among them.
        WhenShown<TQuorListDialogFrm>([&](TQuorListDialogFrm *list) {
            for (int i = 0; i < list->Dlg->Count(); ++i)
                offered << list->Dlg->Items(i)->Display;
            QTest::keyClick(list->Grid, Qt::Key_Return);  // the first row: all of them
        });
        QTest::mouseClick(form.BTestViews, Qt::LeftButton);
        closer.stop();
    });
    // After the run, developer mode is back on and TestingViews is off.
    EXPECT_TRUE(SearchFormSwitches().DeveloperMode) << "put back";
    EXPECT_FALSE(TestingViews);
    EXPECT_EQ(offered, (QStringList{"....Toate   ", "....Toate din lista cu erori...", "Bune", "Stricate", "Urmatoare"}));
    // Only views whose form showed are recorded, so "Stricate" is missing between the other two.
    // The error file names it alone.
    EXPECT_EQ(tested, (QStringList{"TQuorDBModule.Bune = Documente", "TQuorDBModule.Urmatoare = Documente"}))
        << S(tested.join(u','));
    QFile errors(scratch_.path() + QStringLiteral("/tester_TQuorDBModule.txt"));
    ASSERT_TRUE(errors.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(errors.readAll()).trimmed(), QStringLiteral("Stricate"))
        << "the view whose open failed, and no other";
    QuorQASettings().Folder.clear();
}

// ---- recording ----

class TLineRecorder : public TActionRecorder {
public:
    bool Recording() const override { return true; }
    QString WizFormName(const QWidget *) const override { return QStringLiteral("FrmCaut"); }
    QString WizExecuteFormPrefix(const QWidget *) const override { return QStringLiteral("FrmCaut."); }
    void AddLine(const QString &line) override { lines << line; }
    QStringList lines;
};

TEST_F(PgSearchFormTest, PgAddThatFailsOrIsAbortedDropsTheNewRecord) {
    TQuorDBDataViewInfo *info = MakeInfo(false);
    std::unique_ptr<TDataSet> view(info->GetView(1));
    const struct {
        const char *what;
        std::function<void()> fail;
        bool told;
    } cases[] = {
        {"an error", [] { throw EDatabaseError(QStringLiteral("formular stricat")); }, true},
        {"the silent abort", [] { Abort(); }, false},
    };
    for (const auto &c : cases) {
        // The shower runs while master_ is inserting the new record, and then fails in the case's
        // way before any save.
        TQuorDBSearchBaseForm::EditFormShower() = [&](TQuorForm &) -> TModalResult {
            EXPECT_EQ(master_->NetState(), TQuorDBNetState::dsNetInsert) << c.what;
            c.fail();
            return mrOk;
        };
        shown_.clear();
        Search(GetDataViewProps(view.get()), [&](TQuorSForm &form) {
            bool raised = false;
            // AddNewRecord passes the failure on in both cases. Afterwards master_ is no longer
            // inserting and holds no lock, so the new record was dropped.
            try {
                form.AddNewRecord(0);
            } catch (const std::exception &) {
                raised = true;
            }
            EXPECT_TRUE(raised) << c.what;
            EXPECT_NE(master_->NetState(), TQuorDBNetState::dsNetInsert) << c.what;
            EXPECT_FALSE(master_->Locked()) << c.what << ": the new record was dropped before the table closed";
        });
        const bool told = std::any_of(shown_.begin(), shown_.end(), [](const QString &text) {
            return text.startsWith(QStringLiteral("Cannot edit record!"));
        });
        EXPECT_EQ(told, c.told) << c.what;
    }
    // Neither failed add left a row on the server.
    EXPECT_EQ(One(QStringLiteral("SELECT count(*) FROM s1.doc")), QStringLiteral("5"));
}

TEST_F(PgSearchFormTest, PgRecordedCommandsNameTheRowTheyActOn) {
    TLineRecorder recorder;
    TActionRecorder *old = SetActionRecorder(&recorder);
    TQuorDBDataViewInfo *info = MakeInfo(false);
    std::unique_ptr<TDataSet> view(info->GetView(1));
    TQuorDBSearchBaseForm::EditFormShower() = [](TQuorForm &) { return mrCancel; };
    Search(GetDataViewProps(view.get()), [&](TQuorSForm &form) {
        form.Grid->setFocus(Qt::OtherFocusReason);
        QTest::keyClicks(form.Grid, QStringLiteral("f-2"));
        // Recording starts clean after the type-ahead. Clicking BEdit records two lines: one
        // naming the row F-2 without an Enter, then the button.
        recorder.lines.clear();
        QTest::mouseClick(form.BEdit, Qt::LeftButton);
        ASSERT_EQ(recorder.lines.size(), 2) << S(recorder.lines.join(u'\n'));
        EXPECT_TRUE(recorder.lines[0].contains(QStringLiteral("F-2"))) << S(recorder.lines[0]);
        EXPECT_FALSE(recorder.lines[0].contains(QStringLiteral("[Enter]"))) << S(recorder.lines[0]);
        EXPECT_TRUE(recorder.lines[1].contains(QStringLiteral("BEdit"))) << S(recorder.lines[1]);
        recorder.lines.clear();
        // Enter on the grid records exactly one line with the row text and the Enter together.
        QTest::keyClick(form.Grid, Qt::Key_Return);
        EXPECT_EQ(recorder.lines.filter(QStringLiteral("'F-2[Enter]'")).size(), 1) << S(recorder.lines.join(u'\n'));
    });
    SetActionRecorder(old);
}


// A customizer the tests register once for a form class; it only counts while a test wants it.
class TCountingCustomizer : public TQuorCustomizer {
public:
    // Alive counts the customizers in existence, so the test can see that the form frees the one
    // it made. Sender records which form applied it.
    TCountingCustomizer() { ++Alive; }
    ~TCountingCustomizer() override { --Alive; }
    void Customize(QObject *sender) override {
        if (Counting)
            Sender = sender;
    }
    static inline int Alive = 0;
    static inline bool Counting = false;
    static inline QObject *Sender = nullptr;
};

// On activation the form tells a custom form's code to the server, takes the module back from
// a document's pooled connection, remembers the option that was current, is the current search
// form with its grid (the one before kept), and carries one customizer of those registered for
// its class; a multi-document view shows its module in the caption. Closing drops them all.
TEST_F(PgSearchFormTest, PgActivationTellsTheServerTheCustomFormAndBringsTheModuleBack) {
    // The procedure inserts every code it is given into custom_log, so the server side of the
    // custom form's code can be read back after the show.
    ASSERT_TRUE(db_->Exec(QStringLiteral(
        "CREATE TABLE s1.custom_log (cod numeric); "
        "CREATE PROCEDURE s1.pkg_customform_setcodcustom(p_cod numeric) LANGUAGE sql AS "
        "$$ INSERT INTO s1.custom_log VALUES (p_cod) $$")))
        << S(db_->LastError());
    // The factory is registered once per process through a static. The Counting flag limits its
    // effect to this test.
    static const bool registered = [] {
        GlobalCustomizersManager().RegisterCustomizer(QStringLiteral("TQuorSForm"),
                                                      [] { return new TCountingCustomizer; });
        return true;
    }();
    (void)registered;
    TCountingCustomizer::Counting = true;
    // A second connection stands for a document's pooled connection. The module is moved onto it
    // below, and activation must move it back to connection_.
    TQuorSQLConnection document;
    document.setObjectName(QStringLiteral("QuorConn_2"));
    document.SetAdmin(QStringLiteral("S1"));
    document.Params() = connection_->Params();
    document.SetConnected(true);
    QAction option(QStringLiteral("Documente"));
    QWidget previousGrid;
    // The earlier search grid is a child of a local widget and is freed with it. Activation must
    // keep it as PrevSearchGrid.
    auto *before = new TQuorDBGrid(&previousGrid);
    CurrentSearchGrid = before;
    CurrentAction = &option;
    PooledConnections() = true;
    // The destructor clears the globals this test sets, even when an ASSERT ends the test early.
    struct TReset {
        ~TReset() {
            PooledConnections() = false;
            CurrentAction = nullptr;
            CurrentSearchGrid = PrevSearchGrid = nullptr;
            TCountingCustomizer::Counting = false;
            TCountingCustomizer::Sender = nullptr;
        }
    } reset;

    TQuorDBDataViewInfo *info = MakeInfo(false);
    info->SetIsCustomForm(true);
    // The tag 4321 is the custom form's code sent to the server. DISTINCT in the check below keeps
    // repeated activations to a single "4321".
    SetComponentTag(info, 4321);
    module_->SetSQLConnection(&document);
    std::unique_ptr<TDataSet> view(info->GetView(1));
    Search(GetDataViewProps(view.get()), [&](TQuorSForm &form) {
        QApplication::processEvents();
        EXPECT_EQ(module_->SQLConnection(), connection_.get()) << "the module is back on the current connection";
        EXPECT_TRUE(view->Active());
        EXPECT_EQ(form.Action, &option);
        EXPECT_EQ(CurrentSearchForm, &form);
        EXPECT_EQ(CurrentSearchGrid, form.Grid);
        EXPECT_EQ(PrevSearchGrid, before);
        EXPECT_EQ(TCountingCustomizer::Alive, 1);
        EXPECT_EQ(TCountingCustomizer::Sender, &form) << "applied with the buttons";
        EXPECT_TRUE(form.HasFocus());
        EXPECT_EQ(form.GetCaption(), QStringLiteral("Documente")) << "one document: no module in the caption";
    });
    EXPECT_EQ(One(QStringLiteral("SELECT string_agg(DISTINCT cod::text, ',') FROM s1.custom_log")),
              QStringLiteral("4321"));
    // Closing clears the current search form and frees the customizer the form made.
    EXPECT_EQ(CurrentSearchForm, nullptr);
    EXPECT_EQ(TCountingCustomizer::Alive, 0) << "the form frees the customizers it made";

    TQuorDBDataViewInfo *multi = MakeInfo(false);
    multi->setObjectName(QStringLiteral("Multi"));
    multi->SingleDocument = false;
    std::unique_ptr<TDataSet> multiView(multi->GetView(1));
    Search(GetDataViewProps(multiView.get()), [&](TQuorSForm &form) {
        QApplication::processEvents();
        // A multi-document view adds its connection and module names to the caption, and the
        // filter label mirrors that caption.
        EXPECT_EQ(form.GetCaption(), QStringLiteral("Documente  ***Module: QuorConn_1.ModDoc"));
        EXPECT_EQ(form.LAll->Caption(), form.GetCaption());
    });
}

// The view-specific button shows with its hint, kind and pictures, and runs the view's command.
TEST_F(PgSearchFormTest, PgSpecialButtonRunsTheViewsCommand) {
    TQuorDBDataViewInfo *info = MakeInfo(false);
    std::unique_ptr<TDataSet> view(info->GetView(1));
    Search(GetDataViewProps(view.get()), [&](TQuorSForm &form) {
        EXPECT_TRUE(form.BSpecial1->isHidden());
        int runs = 0;
        // Slot 1 gets a hint, a command, the print kind and two glyphs. Slot 2's call is made with
        // a hint of its own, and the click below must run slot 1's command alone, giving runs 1.
        form.MakeSpecialBtn(1, QStringLiteral("Tiparire"), [&] { ++runs; }, false, mkPrint, 2);
        form.MakeSpecialBtn(2, QStringLiteral("nu exista"), [&] { runs += 100; });
        ASSERT_TRUE(form.BSpecial1->isVisible());
        EXPECT_EQ(form.BSpecial1->toolTip(), QStringLiteral("Tiparire"));
        EXPECT_EQ(form.BSpecial1->Kind(), mkPrint);
        EXPECT_EQ(form.BSpecial1->NumGlyphs(), 2);
        QTest::mouseClick(form.BSpecial1, Qt::LeftButton);
        EXPECT_EQ(runs, 1);
    });
}

}  // namespace

// The standard form in the colours of the design theme, its title in the theme's title font,
// the find-text pair in the filter strip; "?" asks for a text and goes to its row, ">" to the
// next one.
TEST_F(PgSearchFormTest, PgGalleryStandardFormWithFindPanelAndTitleFont) {
    // The title-font theme stays in force for the test's length. Two documents numbered S-100 and
    // S-101 give the find dialog two matches.
    const TTitleFontTheme font;
    ASSERT_TRUE(db_->Exec(QStringLiteral("INSERT INTO s1.doc VALUES (100, 'S-100', '2024-03-10', 10, NULL), "
                                         "(101, 'S-101', '2024-03-11', 11, NULL)")))
        << S(db_->LastError());
    TQuorDBDataViewInfo *info = MakeInfo(false);
    std::unique_ptr<TDataSet> view(info->GetView(1));
    TQuorDBDataViewProps *props = GetDataViewProps(view.get());
    Search(props, [&](TQuorSForm &form) {
        const TDesignObj &theme = font.theme;
        const QImage image = form.grab().toImage();
        Save(image, QStringLiteral("search_form_find_title.png"));
        const QRect title(form.TitleBar()->mapTo(&form, QPoint(0, 0)), form.TitleBar()->size());
        QRect caption;
        // PixelsOf counts the pixels of a colour inside a rectangle. The caption must have over 40
        // in the given colour and be at least 12 pixels tall, and the bar's colour must cover over
        // a third of the title area.
        EXPECT_GT(PixelsOf(image, title, 0x000000FF, &caption), 40) << "the caption in the theme's colour";
        EXPECT_GE(caption.height(), 12) << "in the theme's 14 points";
        EXPECT_GT(PixelsOf(image, title, theme.ViewColor), title.width() * title.height() / 3)
            << "the bar in the theme's view colour";
        ASSERT_TRUE(form.PFindText->isVisible());
        const QRect find(form.PFindText->mapTo(&form, QPoint(0, 0)), form.PFindText->size());
        const QRect strip(form.PSpeedBtn->mapTo(&form, QPoint(0, 0)), form.PSpeedBtn->size());
        EXPECT_TRUE(strip.contains(find)) << "in the filter strip";
        // The find panel sits inside the filter strip, with its left edge at or right of the
        // filter caption's right edge. One pixel is allowed for an edge the two share.
        EXPECT_GE(find.left(), form.LAll->mapTo(&form, QPoint(0, 0)).x() + form.LAll->width() - 1)
            << "right of the filter caption";
        EXPECT_TRUE(find.contains(QRect(form.BFindText->mapTo(&form, QPoint(0, 0)), form.BFindText->size())));
        EXPECT_TRUE(find.contains(QRect(form.BFindTextNext->mapTo(&form, QPoint(0, 0)), form.BFindTextNext->size())));
        EXPECT_GT(PixelsOf(image, find, LightenColor(theme.ViewColor, 40)), 20) << "the panel in the strip's colour";
        // The filter colour is the view colour lightened by 40 and then by 20. The find panel uses
        // the colour lightened by 40 alone.
        EXPECT_EQ(form.FilterColor, LightenColor(LightenColor(theme.ViewColor, 40), 20));

        form.Grid->setFocus();
        // The search starts from the first row, so "S-10" first matches 100 and the next search
        // goes to 101.
        view->First();
        form.Grid->SetSelectedIndex(0);
        WhenShown<TFrmFindText>([](TFrmFindText *dialog) {
            QTest::keyClicks(dialog->Combo->lineEdit(), QStringLiteral("S-10"));
            QTest::keyClick(dialog->Combo->lineEdit(), Qt::Key_Return);
            QTest::keyClick(dialog, Qt::Key_Escape);
        });
        QTest::mouseClick(form.BFindText, Qt::LeftButton);
        EXPECT_EQ(view->Fields(0)->AsLargeInt(), 100);
        QTest::mouseClick(form.BFindTextNext, Qt::LeftButton);
        EXPECT_EQ(view->Fields(0)->AsLargeInt(), 101);
        // The find dialog is released here so later tests start without the instance this one
        // used.
        TFrmFindText::ReleaseInstance();
    });
}
