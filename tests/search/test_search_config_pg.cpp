// SQL autocompletion and the view-columns designer against the run's PostgreSQL server:
// tables, columns and aliases learnt from what the user types, the designer's available
// columns, joins, subqueries, import and save; hostile texts change no statement.

#include "core/persistence.h"
#include "core/text_modules.h"
#include "data/record_road_fixture.h"
#include "search/sql_editor.h"
#include "search/view_cols.h"
#include "support/gallery.h"
#include "platform/widgets/form.h"

#include <Qsci/qsciscintilla.h>

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFile>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

namespace {

// Runs `steps` once the modal window is up (checked at every turn of the event loop).
std::unique_ptr<QTimer> WhenShown(std::function<void()> steps) {
    auto timer = std::make_unique<QTimer>();
    timer->setInterval(0);
    QTimer *watch = timer.get();
    // The closure captures the raw timer pointer, not the owning pointer, so ownership stays with
    // the caller. The steps are moved in, so the closure owns its own copy.
    QObject::connect(watch, &QTimer::timeout, [watch, steps = std::move(steps)] {
        if (!QApplication::activeModalWidget())
            return;
        // The timer is stopped before the steps run. The steps spin the event loop themselves
        // through clicks and waits, which would otherwise fire this timeout again and run the
        // steps a second time.
        watch->stop();
        // Activating the form and waiting for it gives it keyboard focus, which the steps' key
        // clicks depend on.
        if (auto *form = qobject_cast<TForm *>(QApplication::activeModalWidget())) {
            form->activateWindow();
            (void)QTest::qWaitForWindowActive(form);
        }
        steps();
        // A window the steps left open would hold the test: it is closed, and that fails.
        if (auto *form = qobject_cast<TForm *>(QApplication::activeModalWidget()); form && form->ModalResult() == mrNone) {
            ADD_FAILURE() << "the window was left open";
            form->SetModalResult(mrCancel);
        }
    });
    timer->start();
    return timer;
}

// Typed key by key, as the user types (blanks and commas reach the alias learning).
void TypeSql(QsciScintilla *editor, const QString &text) {
    // A space is sent as an explicit Key_Space click. Every other character goes through keyClicks
    // on its own, so the editor gets one key event per character.
    for (const QChar ch : text) {
        if (ch == u' ')
            QTest::keyClick(editor, Qt::Key_Space);
        else
            QTest::keyClicks(editor, QString(ch));
    }
}

// The texts come from column 0 of the top-level items, in order. The designer tests compare them
// with the view name followed by the join aliases in grid row order.
QStringList TopLevelTexts(QTreeWidget *tree) {
    QStringList texts;
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        texts << tree->topLevelItem(i)->text(0);
    return texts;
}

// The search covers every level for an exact match in column 0. It returns the first match or
// null, so callers assert on null before using the item.
QTreeWidgetItem *Leaf(QTreeWidget *tree, const QString &text) {
    const QList<QTreeWidgetItem *> found = tree->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
    return found.isEmpty() ? nullptr : found.front();
}

}  // namespace

class PgSearchConfigTest : public RecordRoadTest {
protected:
    // The schema script runs on db_ before the test connection is opened. The connection is then
    // published as CurrentConnection so the code under test can find it, and proposals are
    // switched on for the completion tests.
    void SetUp() override {
        RecordRoadTest::SetUp();
        ProgramSwitches().InteractiveMode = true;  // the dialogs' messages reach the scripted answers
        ASSERT_TRUE(db_->Exec(ReadTestSql("search_config_schema.sql"))) << db_->LastError().toStdString();
        connection_ = Connect();
        ASSERT_TRUE(connection_->Connected());
        CurrentConnection() = connection_.get();
        SQLProposalsOff() = false;
    }
    void TearDown() override {
        // Proposals are reset again here so that a test which changed the global setting does not
        // carry it into the next test.
        SQLProposalsOff() = false;
        connection_.reset();
        RecordRoadTest::TearDown();
    }
    void ShowEditor(const QStringList &keywords = {QStringLiteral("Select"), QStringLiteral("From")}) {
        window_ = std::make_unique<QsciScintilla>();
        window_->resize(500, 200);
        // The editor works on window_, which must outlive it. Members are destroyed in reverse
        // order of declaration, so editor_, declared after window_, is destroyed first.
        editor_ = std::make_unique<TSQLEditor>(window_.get(), QStringLiteral("?"), keywords, connection_.get());
        probes_.clear();
        // Every query text the editor would run is recorded before it is passed on to
        // ProbeQueryFields. Tests compare the size of probes_ to prove that a case ran no query.
        editor_->Probe = [this](const QString &sql) {
            probes_ << sql;
            return ProbeQueryFields(connection_.get(), sql);
        };
        // Key clicks only reach an active, focused widget. An ASSERT inside this helper returns
        // only from the helper, not from the test.
        window_->show();
        window_->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window_.get()));
        window_->setFocus();
    }
    QStringList CompleteNow() {
        // Ctrl+Space opens the widget's completion list. The proposals are then computed again
        // from the text left of the caret, so the result matches what was offered at that point.
        QTest::keyClick(window_.get(), Qt::Key_Space, Qt::ControlModifier);
        const long pos = window_->SendScintilla(QsciScintillaBase::SCI_GETCURRENTPOS);
        return editor_->Proposals(window_->text(0, static_cast<int>(pos)));
    }
    // The count is taken before and after a step to show that no row of s1.doc was deleted.
    QString DocCount() { return One(QStringLiteral("SELECT count(*) FROM s1.doc")); }

    std::unique_ptr<TQuorSQLConnection> connection_;
    std::unique_ptr<QsciScintilla> window_;
    std::unique_ptr<TSQLEditor> editor_;
    QStringList probes_;
};

TEST_F(PgSearchConfigTest, TableCatalogueBindsTheSchemaAndLeavesWorkingTablesOut) {
    // Only membership is checked, so other tables in the schema do not affect this test.
    const QStringList tables = SchemaTableNames(connection_.get());
    EXPECT_TRUE(tables.contains("PARTENERI"));
    EXPECT_TRUE(tables.contains("DOC"));
    EXPECT_FALSE(tables.contains("J_LUCRU"));
    EXPECT_FALSE(tables.contains("TMP_LIST_COLS"));
    EXPECT_FALSE(tables.contains("VDOC")) << "views are not tables";
}

TEST_F(PgSearchConfigTest, CompletionProposesTablesColumnsAndLearntAliases) {
    ShowEditor();
    // The trailing blank ends the alias token, so P is learnt before "where" is typed.
    TypeSql(window_.get(), QStringLiteral("select * from PARTENERI P "));
    EXPECT_EQ(editor_->AliasValue("P"), "PARTENERI");
    TypeSql(window_.get(), QStringLiteral("where P."));
    const QStringList columns = CompleteNow();
    EXPECT_EQ(editor_->LastList, TSQLEditor::ColumnList);
    // The whole list is compared, order included, so a change to PARTENERI's columns in the schema
    // script changes this expectation.
    EXPECT_EQ(columns, (QStringList{"CODPART", "DEN_PART", "CUI", "SOLD", "DATACRE", "ACTIV", "CREAT"}));
    ASSERT_TRUE(window_->isListActive()) << "the completion list is open";
    // Return accepts the first proposal, CODPART, and appends it after "P.".
    QTest::keyClick(window_.get(), Qt::Key_Return);
    EXPECT_TRUE(window_->text().endsWith("where P.CODPART")) << window_->text().toStdString();

    // A subquery's alias: its columns are proposed without a further query.
    window_->setText(QString());
    TypeSql(window_.get(), QStringLiteral("select * from (select CODPART, DEN_PART from PARTENERI) X "));
    // A subquery alias is stored as "Local" followed by each selected column and a comma. For
    // example, two columns give "LocalCODPART,DEN_PART,". Proposals read the columns back from
    // this text, which is why probes_ does not grow.
    EXPECT_EQ(editor_->AliasValue("X"), "LocalCODPART,DEN_PART,");
    const qsizetype probesBefore = probes_.size();
    TypeSql(window_.get(), QStringLiteral("where X."));
    EXPECT_EQ(CompleteNow(), (QStringList{"CODPART", "DEN_PART"}));
    EXPECT_EQ(probes_.size(), probesBefore);

    // The record of a cursor loop.
    window_->setText(QString());
    // A loop record gets the same form: the single column CUI gives "LocalCUI,".
    TypeSql(window_.get(), QStringLiteral("FOR r IN (select CUI from PARTENERI) LOOP "));
    EXPECT_EQ(editor_->AliasValue("r"), "LocalCUI,");

    // FROM brings the tables; "INNER JOIN" as two words the keywords, INNERJOIN the tables.
    window_->setText(QString());
    TypeSql(window_.get(), QStringLiteral("select * from"));
    EXPECT_TRUE(CompleteNow().contains("PARTENERI"));
    EXPECT_EQ(editor_->LastList, TSQLEditor::TableList);
    TypeSql(window_.get(), QStringLiteral(" DOC inner join"));
    // After the two words the list is exactly the two keywords passed to ShowEditor.
    EXPECT_EQ(CompleteNow(), (QStringList{"Select", "From"}));
    EXPECT_EQ(editor_->LastList, TSQLEditor::KeywordList);
    // Proposals is called directly with a text, without typing into the widget.
    EXPECT_TRUE(editor_->Proposals(QStringLiteral("x innerjoin")).contains("DOC"));

    // An alias already known is not redefined by a later one.
    window_->setText(QString());
    TypeSql(window_.get(), QStringLiteral("from PARTENERI A , DOC A "));
    // A is learnt from PARTENERI first, and the later "DOC A" leaves that value unchanged.
    EXPECT_EQ(editor_->AliasValue("A"), "PARTENERI");

    // Pasted text is scanned whole.
    QApplication::clipboard()->setText(QStringLiteral("select * from DOC D where D.COD = 1"));
    window_->setText(QString());
    // The pasted text has no trailing blank, yet D is still learnt.
    QTest::keyClick(window_.get(), Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(editor_->AliasValue("D"), "DOC");
}

TEST_F(PgSearchConfigTest, ProbesAreReadOnlySingleStatements) {
    ShowEditor();
    // The document count and the sequence value are taken first. They are compared afterwards to
    // show that neither the delete nor nextval took effect.
    const QString before = DocCount();
    const QString sequence = One(QStringLiteral("SELECT last_value FROM s1.seq_doc"));
    // A second statement in the subquery: refused whole.
    TypeSql(window_.get(), QStringLiteral("from (select 1 as a from DOC; delete from s1.doc) Q "));
    EXPECT_FALSE(editor_->HasAlias("Q"));
    // A subquery that writes: the read-only transaction stops it.
    TypeSql(window_.get(), QStringLiteral("from (select nextval('s1.seq_doc') as n) S "));
    EXPECT_FALSE(editor_->HasAlias("S"));
    // Probe records each text before calling ProbeQueryFields. At least two entries therefore show
    // that both texts reached the probe, and the unchanged values come from how it ran them.
    ASSERT_GE(probes_.size(), 2);
    EXPECT_EQ(DocCount(), before);
    EXPECT_EQ(One(QStringLiteral("SELECT last_value FROM s1.seq_doc")), sequence);
    // A name that is not a plain identifier never reaches a probe text.
    editor_->AddAlias(QStringLiteral("Z"), QStringLiteral("DOC;DROP TABLE s1.doc"));
    probes_.clear();
    EXPECT_TRUE(editor_->Proposals(QStringLiteral("where Z.")).isEmpty());
    EXPECT_TRUE(probes_.isEmpty());
    // Inside the caller's transaction the probe is not run at all.
    connection_->Executor().StartTransaction();
    EXPECT_TRUE(ProbeQueryFields(connection_.get(), QStringLiteral("select 1 as a")).isEmpty());
    connection_->Executor().Rollback();
    EXPECT_EQ(ProbeQueryFields(connection_.get(), QStringLiteral("select 1 as a")), QStringList{"A"});
}

class PgViewColsTest : public PgSearchConfigTest {
protected:
    // Opens the designer for the view modally; `steps` drive it.
    TModalResult OpenDesigner(const QString &view, std::function<void(TFrmViewCols &)> steps) {
        // The dialog lives on the stack. The steps capture it by reference, which holds because
        // they run inside ShowModal, before the dialog goes out of scope.
        TFrmViewCols dialog;
        dialog.FViewName = view;
        dialog.FConnection = connection_.get();
        auto watch = WhenShown([&dialog, steps] { steps(dialog); });
        return dialog.ShowModal();
    }
    // F2 on the cell, the text typed into its editor, Enter.
    void EditCell(QTableWidget *grid, int row, int col, const QString &text) {
        // F2 opens the cell's editor, which takes the focus. The focus widget is checked not to be
        // the grid itself, Ctrl+A selects any old text so the typed text replaces it, and Return
        // commits the edit.
        grid->setCurrentCell(row, col);
        grid->setFocus();
        QTest::keyClick(grid, Qt::Key_F2);
        QWidget *editor = QApplication::focusWidget();
        ASSERT_NE(editor, nullptr);
        ASSERT_NE(editor, grid);
        QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(editor, text);
        QTest::keyClick(editor, Qt::Key_Return);
    }
};

TEST_F(PgViewColsTest, DesignerListsColumnsTakesJoinsAndSavesTheDesignFile) {
    // The sequence value is kept to show that listing W's columns, a subquery calling nextval, did
    // not advance it.
    const QString sequence = One(QStringLiteral("SELECT last_value FROM s1.seq_doc"));
    QImage picture;
    // The Yes answers the question that BtnOK asks before saving.
    answers_ = {mrYes};
    const TModalResult result = OpenDesigner(QStringLiteral("VDOC"), [&](TFrmViewCols &d) {
        EXPECT_EQ(TopLevelTexts(d.tree), QStringList{"VDOC"});
        EXPECT_FALSE(d.bImport->isEnabled());
        // A join to a table: "+", the table and alias typed into the grid, the condition into its editor.
        QTest::mouseClick(d.joinTableAddBtn, Qt::LeftButton);
        EditCell(d.GJoin, 0, 0, QStringLiteral("PARTENERI"));
        EditCell(d.GJoin, 0, 1, QStringLiteral("P"));
        // The selected grid row decides which join the condition editor MemoS edits. Row 0 makes
        // it the P join.
        d.GJoin->setCurrentCell(0, 0);
        d.MemoS->setFocus();
        TypeSql(d.MemoS, QStringLiteral("P.CODPART = VDOC.CODDOC"));
        // Joins to subqueries (one calls a writing function: opened with no rows, it writes nothing).
        QTest::mouseClick(d.joinTableAddBtn, Qt::LeftButton);
        // No table is typed for row 1, so this join's query is taken from MSQL.
        EditCell(d.GJoin, 1, 1, QStringLiteral("X"));
        d.GJoin->setCurrentCell(1, 1);
        d.MemoS->setFocus();
        TypeSql(d.MemoS, QStringLiteral("X.K = VDOC.CODDOC"));
        d.MSQL->setFocus();
        TypeSql(d.MSQL, QStringLiteral("select CODPART as K, CAST(SOLD AS text) as S from PARTENERI"));
        QTest::mouseClick(d.joinTableAddBtn, Qt::LeftButton);
        EditCell(d.GJoin, 2, 1, QStringLiteral("W"));
        d.GJoin->setCurrentCell(2, 1);
        d.MSQL->setFocus();
        TypeSql(d.MSQL, QStringLiteral("select nextval('s1.seq_doc') as n"));
        // BCols rebuilds the tree: VDOC first, then each join alias in row order.
        QTest::mouseClick(d.BCols, Qt::LeftButton);
        EXPECT_EQ(TopLevelTexts(d.tree), (QStringList{"VDOC", "P", "X", "W"}));
        ASSERT_NE(Leaf(d.tree, "X.K"), nullptr);
        // The second data role holds the type name, so K, taken from CODPART, reports NUMBER.
        EXPECT_EQ(Leaf(d.tree, "X.K")->data(0, Qt::UserRole + 1).toString(), "NUMBER");
        // An empty shown_ means no message came up while the three joins were listed.
        EXPECT_TRUE(shown_.empty());
        // Joins without a condition are not written: drop the writing one.
        d.GJoin->setCurrentCell(2, 0);
        QTest::mouseClick(d.joinTableDelBtn, Qt::LeftButton);
        // Pick two columns by double clicks on their leaves.
        for (const char *name : {"P.DEN_PART", "VDOC.TOTAL"}) {
            QTreeWidgetItem *leaf = Leaf(d.tree, QString::fromLatin1(name));
            ASSERT_NE(leaf, nullptr) << name;
            d.tree->scrollToItem(leaf);
            const QRect rect = d.tree->visualItemRect(leaf);
            // A click selects the leaf and the double click adds it to oGrid. The alias is the
            // leaf text with the dot replaced, so "P.DEN_PART" gives "P_DEN_PART", and column 1
            // gets the field name DEN_PART.
            QTest::mouseClick(d.tree->viewport(), Qt::LeftButton, {}, rect.center());
            QTest::mouseDClick(d.tree->viewport(), Qt::LeftButton, {}, rect.center());
        }
        ASSERT_EQ(d.oGrid->rowCount(), 2);
        EXPECT_EQ(d.oGrid->item(0, 0)->text(), "P_DEN_PART");
        EXPECT_EQ(d.oGrid->item(0, 1)->text(), "DEN_PART");
        // An expression of the user's own, with a cast.
        d.oGrid->setCurrentCell(1, 0);
        d.MExpresie->setFocus();
        QTest::keyClick(d.MExpresie, Qt::Key_End, Qt::ControlModifier);
        d.MExpresie->setText(QStringLiteral("CAST(VDOC.TOTAL AS text)"));
        // Pending events are processed so the grid takes the new expression and repaints before
        // the grab.
        QApplication::processEvents();
        picture = d.grab().toImage();
        QTest::mouseClick(d.BtnOK, Qt::LeftButton);
    });
    EXPECT_EQ(result, mrOk);
    Save(picture, QStringLiteral("search_view_columns_designer.png"));
    EXPECT_EQ(One(QStringLiteral("SELECT last_value FROM s1.seq_doc")), sequence);

    TViewDesign read;
    ASSERT_TRUE(ReadDesignFile(ConfigDir + QStringLiteral("VDOC_Design_S1"), read));
    // Two joins are read back, P and X, because W was removed before saving.
    ASSERT_EQ(read.Joins.size(), 2u);
    EXPECT_EQ(read.Joins[0].TableName, "PARTENERI");
    EXPECT_EQ(read.Joins[0].JoinCond, "P.CODPART = VDOC.CODDOC");
    EXPECT_EQ(read.Joins[1].SQL, "select CODPART as K, CAST(SOLD AS text) as S from PARTENERI");
    ASSERT_EQ(read.Columns.size(), 2u);
    EXPECT_EQ(read.Columns[0].Expr, "P.DEN_PART");
    EXPECT_EQ(read.Columns[1].Expr, "CAST(VDOC.TOTAL AS text)");
    EXPECT_EQ(read.Columns[1].Alias, "VDOC_TOTAL");

    // Opened again: the file fills the tables and the joined columns are listed.
    OpenDesigner(QStringLiteral("VDOC"), [&](TFrmViewCols &d) {
        EXPECT_EQ(d.oGrid->rowCount(), 2);
        EXPECT_EQ(d.GJoin->rowCount(), 2);
        // The tree lists P and X without a click on BCols, because the design file fills it when
        // the dialog opens.
        EXPECT_EQ(TopLevelTexts(d.tree), (QStringList{"VDOC", "P", "X"}));
        QTest::mouseClick(d.BClose, Qt::LeftButton);
    });
}

TEST_F(PgViewColsTest, TheAliasBuilderLearnsTheAliasesInsideAJoinedSubquery) {
    // The subquery uses its own lower-case aliases d and p, which are later looked up as D and P.
    const QString sql = QStringLiteral("select d.CODDOC as K from DOC d, PARTENERI p where p.CODPART = d.CODDOC");
    TViewDesign design;
    // With an empty table name and the SQL as the last member, this is a subquery join under the
    // alias X.
    design.Joins = {{1, QStringLiteral("X"), QString(), QStringLiteral("X.K = VDOC.CODDOC"), sql}};
    ASSERT_TRUE(WriteDesignFile(ConfigDir + QStringLiteral("VDOC_Design_S1"), design));
    // The global setting is saved here and restored after ShowModal, so it is left as it was
    // found.
    const bool proposalsOff = SQLProposalsOff();
    TFrmViewCols dialog;
    // The dialog turns proposals off for its editors; on, its alias builder runs at the show.
    SQLProposalsOff() = false;
    dialog.FViewName = QStringLiteral("VDOC");
    dialog.FConnection = connection_.get();
    bool ran = false;
    auto watch = WhenShown([&] {
        // The flag shows that the steps ran at all. If the dialog never became modal, the checks
        // inside would be skipped without any failure.
        ran = true;
        for (TSQLEditorX *editor : {dialog.SQLEditorE, dialog.SQLEditorS}) {
            ASSERT_TRUE(editor->ProposalOn());
            EXPECT_EQ(editor->AliasValue("X"), sql) << "the joined subquery under its alias";
            EXPECT_EQ(editor->AliasValue("D"), "DOC") << "and the aliases inside it";
            EXPECT_EQ(editor->AliasValue("P"), "PARTENERI");
            // The view's own name is also known as an alias for itself.
            EXPECT_EQ(editor->AliasValue("VDOC"), "VDOC");
        }
        QTest::mouseClick(dialog.BClose, Qt::LeftButton);
    });
    dialog.ShowModal();
    SQLProposalsOff() = proposalsOff;
    EXPECT_TRUE(ran);
}

TEST_F(PgViewColsTest, HostileNamesAndQueriesChangeNoStatement) {
    const QString before = DocCount();
    const QString hostile = QStringLiteral("VDOC'); DELETE FROM s1.doc; --");
    OpenDesigner(hostile, [&](TFrmViewCols &d) {
        // No view has this name, so nothing is listed.
        EXPECT_TRUE(TopLevelTexts(d.tree).isEmpty());
        QTest::mouseClick(d.joinTableAddBtn, Qt::LeftButton);
        EditCell(d.GJoin, 0, 0, QStringLiteral("PARTENERI P'); DELETE FROM s1.doc; --"));
        EditCell(d.GJoin, 0, 1, QStringLiteral("P"));
        QTest::mouseClick(d.joinTableAddBtn, Qt::LeftButton);
        EditCell(d.GJoin, 1, 1, QStringLiteral("Q"));
        d.GJoin->setCurrentCell(1, 1);
        d.MSQL->setText(QStringLiteral("select 1 as a) x; DELETE FROM s1.doc; select * from (select 1"));
        // Two OK answers are queued for the messages that listing the columns may raise.
        answers_ = {mrOk, mrOk};
        QTest::mouseClick(d.BCols, Qt::LeftButton);
        QTest::mouseClick(d.BClose, Qt::LeftButton);
    });
    // The row count is unchanged and information_schema still lists s1.doc.
    EXPECT_EQ(DocCount(), before);
    EXPECT_EQ(One(QStringLiteral("SELECT count(*) FROM information_schema.tables WHERE table_schema = 's1' AND table_name = 'doc'")),
              "1");
}

TEST_F(PgViewColsTest, ImportOffersOtherCompaniesAndValidationKeepsTheDialogOpen) {
    TViewDesign own, other;
    own.Columns = {{QStringLiteral("VDOC.NRDOC"), QStringLiteral("NUMAR_DOC"), QStringLiteral("Numar")}};
    other.Columns = {{QStringLiteral("VDOC.TOTAL"), QStringLiteral("Pret"), QStringLiteral("Pret")}};
    ASSERT_TRUE(WriteDesignFile(ConfigDir + QStringLiteral("VDOC_Design_S1"), own));
    ASSERT_TRUE(WriteDesignFile(ConfigDir + QStringLiteral("VDOC_Design_S2"), other));
    // ALTVIEW_Design_S2 belongs to another view. The combo lists only the other design files of
    // VDOC, not VDOC's own S1 file.
    ASSERT_TRUE(WriteDesignFile(ConfigDir + QStringLiteral("ALTVIEW_Design_S2"), other));
    bool stayedOpen = false;
    const TModalResult result = OpenDesigner(QStringLiteral("VDOC"), [&](TFrmViewCols &d) {
        EXPECT_EQ(d.cboFile->count(), 1);
        EXPECT_EQ(d.cboFile->itemText(0), "VDOC_Design_S2");
        ASSERT_EQ(d.oGrid->rowCount(), 1);
        EXPECT_EQ(d.oGrid->item(0, 0)->text(), "NUMAR_DOC");
        d.cboFile->setCurrentIndex(0);
        EXPECT_TRUE(d.bImport->isEnabled());
        answers_ = {mrYes};
        // The Yes answers the import question. The grid is replaced rather than added to, leaving
        // one row, Pret.
        QTest::mouseClick(d.bImport, Qt::LeftButton);
        ASSERT_EQ(d.oGrid->rowCount(), 1);
        EXPECT_EQ(d.oGrid->item(0, 0)->text(), "Pret");
        // Saving: Yes, then the alias is too short: the message, and the dialog stays.
        answers_ = {mrYes, mrOk};
        shown_.clear();
        QTest::mouseClick(d.BtnOK, Qt::LeftButton);
        // The state is captured right after OK: the dialog is still visible with no result, so
        // validation kept it open.
        stayedOpen = d.isVisible() && d.ModalResult() == mrNone;
        ASSERT_EQ(shown_.size(), 2u);
        // The message and the quoted alias are joined by "\r".
        EXPECT_EQ(shown_[1].text, "Aliasul trebuie sa aiba minim 5 caractere\r'Pret'") << "the alias on a line of its own";
        // The four-character 'Pret' was refused, while this nine-character alias passes.
        EditCell(d.oGrid, 0, 0, QStringLiteral("Pret_2025"));
        answers_ = {mrYes};
        QTest::mouseClick(d.BtnOK, Qt::LeftButton);
    });
    EXPECT_TRUE(stayedOpen);
    EXPECT_EQ(result, mrOk);
    TViewDesign read;
    ASSERT_TRUE(ReadDesignFile(ConfigDir + QStringLiteral("VDOC_Design_S1"), read));
    ASSERT_EQ(read.Columns.size(), 1u);
    EXPECT_EQ(read.Columns[0].Alias, "Pret_2025");

    // Nothing defined and no file: the information, worded as the text module holds it now, and Cancel.
    QFile::remove(ConfigDir + QStringLiteral("VDOC_Design_S1"));
    // A null Ml1 means the text modules did not exist. In that case they are created here and
    // freed afterwards; otherwise the original text is put back, so the global modules are left as
    // found.
    const bool madeTexts = !Ml1;
    CreateFrameworkTextModules();
    Ml1->mlNuExistaColoaneSuplimentareDefinite->SetText(QStringLiteral("No extra columns defined!"));
    shown_.clear();
    answers_ = {mrOk};
    // With no columns and no design file, OK shows the information and the dialog ends with
    // Cancel.
    EXPECT_EQ(OpenDesigner(QStringLiteral("VDOC"), [](TFrmViewCols &d) { QTest::mouseClick(d.BtnOK, Qt::LeftButton); }),
              mrCancel);
    if (madeTexts)
        FreeFrameworkTextModules();
    else
        Ml1->mlNuExistaColoaneSuplimentareDefinite->SetText(QStringLiteral("Nu exista coloane suplimentare definite!"));
    ASSERT_EQ(shown_.size(), 1u);
    EXPECT_EQ(shown_[0].text, "No extra columns defined!");
}
