// The detailed search form against the run's PostgreSQL server, driven offscreen by real keys
// and clicks: server filtering from the filter row with hostile texts kept as values, picking
// and editing a record, the delete rules, the change history's 64-bit code, the translation
// file of the view's module, and its gallery picture.

#include "search/search_form_ext.h"
#include "search/search_form.h"
#include "search/search_base_form.h"
#include "search/search_globals.h"
#include "search/search_grid.h"
#include "search/sel_col.h"
#include "search/view_cols.h"
#include "search/view_design.h"

#include "controls/buttons/touch_buttons.h"
#include "controls/edits/choice_controls.h"
#include "controls/forms/qa_marks.h"
#include "controls/dialogs/find_text.h"
#include "controls/themes/themes.h"
#include "../controls/modal_answer.h"
#include "support/stub_main_window.h"
#include "core/trace.h"
#include "data/customizers.h"
#include "support/qa_main_window.h"
#include "support/trace_lines.h"
#include "controls/edits/label.h"
#include "controls/forms/panel.h"
#include "core/lexicon.h"
#include "core/program_folders.h"
#include "core/text_modules.h"
#include "core/translation.h"
#include "data/connections.h"
#include "data/data_modules.h"
#include "data/data_view_runtime.h"
#include "data/data_views.h"
#include "data/server_tables.h"
#include "data/user_rights.h"
#include "editforms/db_controls.h"
#include "editforms/edit_form_class.h"
#include "editforms/translation_editors.h"
#include "grids/db_grid.h"
#include "grids/grid_layout.h"
#include "grids/string_grid.h"
#include "platform/os/paths.h"
#include "platform/rtl/format_settings.h"
#include "platform/ui/seams.h"
#include "platform/widgets/program_switches.h"
#include "search_fixture.h"
#include "support/gallery.h"
#include "support/postgres_server.h"
#include "support/translation_files.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QFile>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QScopeGuard>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

std::string S(const QString &s) { return s.toStdString(); }

// A code past 32 bits whose low half is 50: read as 32 bits it would be a system code.
constexpr qint64 WideCode = 4294967346LL;

}  // namespace

class PgSearchFormExtTest : public PgSearchFixture {
protected:
    void SetUp() override {
        SetRunFormatSettings();
        SearchFormSwitches().DataEditingAllowed = true;
        PgSearchFixture::SetUp();
        if (HasFatalFailure())
            return;
        SetProgramDirOverride(scratch_.path());
        ASSERT_TRUE(db_->Exec(QStringLiteral("INSERT INTO s1.doc VALUES (100, 'S-100', '2024-03-10', 10, NULL), "
                                             "(101, 'S-101', '2024-03-11', 11, NULL), "
                                             "(4294967346, 'W-1', '2024-03-12', 12, NULL)")))
            << S(db_->LastError());
        OpenDocuments(2);
        oldDialog_ = SetMessageDlgHook([this](const TMessageDlgCall &call) {
            shown_.push_back(call);
            if (answers_.empty())
                return call.defaultButton == mbNo ? mrNo : mrYes;
            const TModalResult answer = answers_.front();
            answers_.erase(answers_.begin());
            return answer;
        });
        // The program's own factory, as the start-up installs it.
        oldFactory_ = InstallSearchForms();
        host_ = std::make_unique<QWidget>();
        host_->resize(900, 480);
        host_->show();
        host_->activateWindow();
    }
    void TearDown() override {
        host_.reset();
        PgSearchFixture::TearDown();
        SetSearchFormFactory(oldFactory_);
        SetMessageDlgHook(oldDialog_);
        NavigatorHook = nullptr;
        ChangeLogHook = nullptr;
        SearchFormSwitches().DataEditingAllowed = true;
        ClearProgramDirOverride();
    }
    // The documents' list, filtered on the server or whole; its third column is the total or
    // another column of the documents.
    TQuorDBDataViewInfo *MakeInfo(bool filtered, const QString &third = QStringLiteral("total")) {
        auto *info = new TQuorDBDataViewInfo(module_);
        info->setObjectName(QStringLiteral("Documente"));
        info->SetCaption(QStringLiteral("Documente"));
        info->ViewMode = TQuorDBViewMode::vmQuery;
        info->Detailed = true;
        info->SetSQLFiltered(filtered);
        info->SQL().SetText(QStringLiteral("SELECT coddoc, nrdoc, ") + third +
                            QStringLiteral(", CASE WHEN coddoc = 4 THEN 1 ELSE 0 END AS "
                                           "\"CannotBeDeleted\" FROM <owner>.doc ") +
                            (filtered ? QStringLiteral("<where_filter> ") : QString()) +
                            QStringLiteral("ORDER BY coddoc"));
        info->SQLFilteredByPK().SetText(QStringLiteral("SELECT coddoc, nrdoc, ") + third +
                                        QStringLiteral(", 0 AS \"CannotBeDeleted\" FROM <owner>.doc WHERE coddoc = <pk_code>"));
        info->SetTable(master_);
        info->Package = QStringLiteral("PKG_DOC");
        info->PermissionName = QStringLiteral("DOCUMENTE");
        info->EditMode = AllOperations;
        info->EditClass = EditFormClassOf<TFrmDoc>();
        info->Width = 300;
        info->Height = 360;
        for (const auto &[field, title, width] : {std::tuple{"coddoc", "Cod", 60}, std::tuple{"nrdoc", "Numar", 120},
                                                  std::tuple{"", "Total", 90}}) {
            TColumn *column = info->Columns().Add();
            column->SetFieldName(*field ? QString::fromLatin1(field) : third);
            column->Title()->SetCaption(QString::fromLatin1(title));
            column->SetWidth(width);
        }
        return info;
    }
    // Opens the view's search docked in the host window.
    TQuorSFormExt *OpenDocked(TQuorDBDataViewInfo *info, QWidget *host = nullptr) {
        props_ = GetDataViewProps(info->GetView(1));
        QChar key(13);
        EXPECT_EQ(props_->ShowSearch(key, host ? host : host_.get(), -1, 0, -1), 0);
        QApplication::processEvents();
        return Form();
    }
    // The detailed form the program's factory made for the view.
    TQuorSFormExt *Form() const {
        IQuorDBSearchForm *form = props_ ? props_->SearchForm() : nullptr;
        return form ? qobject_cast<TQuorSFormExt *>(form->Form()) : nullptr;
    }
    static QStringList Codes(TDataSet &view) {
        QStringList values;
        for (view.First(); !view.Eof(); view.Next())
            values << view.Fields(0)->AsString();
        return values;
    }
    // Acts once the window `shown` answers is open (a modal window opens within the key or the
    // click that the test sends next).
    static void WhenShown(const std::function<QWidget *()> &shown, const std::function<void()> &act, int tries = 200) {
        QTimer::singleShot(0, [=] {
            QWidget *window = shown();
            if (window && window->isVisible())
                act();
            else if (tries > 0)
                WhenShown(shown, act, tries - 1);
        });
    }
    // Types into the filter row's cell of the given column and presses Enter.
    void Filter(TQuorSFormExt &form, int cell, const QString &text) {
        QTest::mouseClick(form.GFilter->viewport(), Qt::LeftButton, Qt::NoModifier,
                          form.GFilter->CellRect(cell, 0).ToQRect().center());
        form.GFilter->SetCol(cell);
        QApplication::processEvents();
        for (const QChar ch : text)
            QTest::keyClick(KeyTarget(form), ch.toLatin1());
        QTest::keyClick(KeyTarget(form), Qt::Key_Return);
        QApplication::processEvents();
    }
    // A modal window that closed may leave no active window: the host takes the focus back.
    QWidget *KeyTarget(TQuorSFormExt &form) {
        if (!QApplication::focusWidget()) {
            host_->activateWindow();
            form.GFilter->setFocus(Qt::OtherFocusReason);
        }
        return QApplication::focusWidget() ? QApplication::focusWidget() : form.GFilter;
    }
    // Moves the grid to the row of that code with the arrow keys.
    static void GoTo(TQuorSFormExt &form, TDataSet &view, qint64 code) {
        form.Grid->setFocus();
        QTest::keyClick(form.Grid, Qt::Key_Home, Qt::ControlModifier);
        for (int guard = 0; guard < 20 && view.Fields(0)->AsLargeInt() != code && !view.Eof(); ++guard)
            QTest::keyClick(form.Grid, Qt::Key_Down);
        ASSERT_EQ(view.Fields(0)->AsLargeInt(), code);
    }

    TQuorDBDataViewProps *props_ = nullptr;
    TQuorDBSearchFormFactory oldFactory_;
    std::unique_ptr<QWidget> host_;
    std::vector<TMessageDlgCall> shown_;
    std::vector<TModalResult> answers_;
    TMessageDlgHook oldDialog_;
};

TEST_F(PgSearchFormExtTest, PgServerFilterKeepsTypedTextsAsValues) {
    TQuorDBDataViewInfo *info = MakeInfo(true);
    TQuorSFormExt *form = OpenDocked(info);
    ASSERT_NE(form, nullptr);
    TDataSet &view = *props_->View();
    EXPECT_EQ(form->parentWidget(), host_.get()) << "docked in the control it was opened for";
    EXPECT_EQ(form->width(), 450) << "never narrower than 450";
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(view.RecordCount(), 0) << "a server-filtered view shows nothing before a filter";
    EXPECT_TRUE(form->BFilter->isVisibleTo(form));

    // Column 2 of the filter row is the number (cell 0 is the row's own).
    Filter(*form, 2, QStringLiteral("F-3"));
    EXPECT_EQ(Codes(view), QStringList({"3"}));
    EXPECT_TRUE(props_->SQLFilterText().contains(QLatin1String(":QRXF1")));
    EXPECT_FALSE(props_->SQLFilterText().contains(QLatin1String("F-3"))) << "the value goes bound";
    EXPECT_TRUE(form->LAll->Caption().startsWith(QLatin1String("Filtru : o linie")));

    // Hostile texts change no statement: they are looked for as values, and nothing matches.
    for (const char *hostile : {"X' OR '1'='1", "1); DELETE FROM s1.doc; --", "$1 OR 1=1"}) {
        SCOPED_TRACE(hostile);
        form->Grid->ClearFilterCells(-1);
        Filter(*form, 2, QString::fromLatin1(hostile));
        EXPECT_EQ(view.RecordCount(), 0);
        EXPECT_FALSE(props_->SQLFilterText().contains(QLatin1String("DELETE"), Qt::CaseInsensitive));
        EXPECT_FALSE(props_->SQLFilterText().contains(QLatin1String("'1'")));
        EXPECT_FALSE(props_->SQLFilterText().contains(QLatin1String("$1")));
    }
    EXPECT_EQ(S(One(QStringLiteral("SELECT count(*) FROM s1.doc"))), "8");

    // An empty filter shows no rows unless the user's rights allow a view of every row.
    info->FiltruVid = false;
    form->Grid->ClearFilterCells(-1);
    Filter(*form, 2, QString());
    EXPECT_EQ(props_->SQLFilterText(), "1=0");

    Filter(*form, 2, QStringLiteral("F-4"));
    EXPECT_EQ(Codes(view), QStringList({"4"}));
    EXPECT_TRUE(form->BEdit->isEnabled());

    // Closing a docked form lets the view go with it.
    QPointer<QWidget> gone = form;
    form->BClose->click();
    QApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(gone.isNull());
    EXPECT_EQ(info->FindView(1), nullptr);
    delete info;
}

TEST_F(PgSearchFormExtTest, PgOneDayFilterOnADateColumnReturnsThatDaysRows) {
    ASSERT_TRUE(db_->Exec(QStringLiteral("INSERT INTO s1.doc VALUES (102, 'S-102', '2024-03-11', 12, NULL)")))
        << S(db_->LastError());
    TQuorDBDataViewInfo *info = MakeInfo(true, QStringLiteral("datadoc"));
    TQuorSFormExt *form = OpenDocked(info);
    ASSERT_NE(form, nullptr);
    TDataSet &view = *props_->View();

    // Typed as the user types a day: the condition spans the day from 00:00:00 to 23:59:59.
    Filter(*form, 3, QStringLiteral("11.3.2024"));
    EXPECT_EQ(Codes(view), QStringList({"101", "102"})) << S(props_->SQLFilterText());
    EXPECT_TRUE(props_->SQLFilterText().contains(QLatin1String("00:00:00"))) << S(props_->SQLFilterText());
    EXPECT_FALSE(props_->SQLFilterText().contains(QLatin1String("QRXF")))
        << "a day goes as written, no placeholder is named inside its text";
    EXPECT_TRUE(form->LAll->Caption().startsWith(QLatin1String("Filtru : 2 linii"))) << S(form->LAll->Caption());

    // With a bound value beside it, only the value is named.
    form->Grid->ClearFilterCells(-1);
    form->GFilter->SetCells(2, 0, QStringLiteral("S-102"));
    Filter(*form, 3, QStringLiteral("11.3.2024"));
    EXPECT_EQ(Codes(view), QStringList({"102"})) << S(props_->SQLFilterText());
    EXPECT_TRUE(props_->SQLFilterText().contains(QLatin1String(":QRXF1"))) << S(props_->SQLFilterText());
    EXPECT_TRUE(shown_.empty()) << "no message: the server took every filter";
    delete info;
}

TEST_F(PgSearchFormExtTest, PgFilteringSortsOnTheFirstColumnKeepingTheDirection) {
    TQuorDBDataViewInfo *info = MakeInfo(true);
    info->FiltruVid = true;
    TQuorSFormExt *form = OpenDocked(info);
    ASSERT_NE(form, nullptr);
    TDataSet &view = *props_->View();
    // The number column sorted descending (two title clicks), then a filter.
    TQuorDBColumn *number = form->Grid->QuorColumn(1);
    form->Grid->SetSortedColumn(number);
    form->Grid->SetSortedColumn(number);
    ASSERT_EQ(number->SortedWay(), 2);
    Filter(*form, 2, QString());
    EXPECT_EQ(form->Grid->SortedColumn(), form->Grid->QuorColumn(0));
    EXPECT_EQ(form->Grid->QuorColumn(0)->SortedWay(), 2);
    EXPECT_EQ(number->SortedWay(), 0);
    EXPECT_EQ(Codes(view), QStringList({"4294967346", "101", "100", "5", "4", "3", "2", "1"}));
    delete info;
}

TEST_F(PgSearchFormExtTest, PgTouchKeysAndTheDeveloperToolAsOnTheStandardForm) {
    ProgramSwitches().TouchScreenMode = true;
    SearchFormSwitches().DeveloperMode = true;
    int edits = 0;
    TQuorDBSearchBaseForm::EditFormShower() = [&](TQuorForm &) {
        ++edits;
        return mrCancel;
    };
    struct TReset {
        ~TReset() {
            TQuorDBSearchBaseForm::EditFormShower() = nullptr;
            TQuorDBSearchBaseForm::TouchKeysRunner() = nullptr;
        }
    } reset;
    TQuorDBDataViewInfo *info = MakeInfo(false);
    TQuorSFormExt *form = OpenDocked(info);
    ASSERT_NE(form, nullptr);
    EXPECT_TRUE(form->BTestViews->isVisible());
    EXPECT_TRUE(form->BTouchScreen->isVisible());
    const struct {
        const char *what;
        int answer;
        int edits;
        bool open;
    } steps[] = {{"Detalii edits", 14, 1, true}, {"Adaug adds", 6, 2, true}, {"Enter edits", 1, 3, true},
                 {"Esc closes", 2, 3, false}};
    int rightClicks = 0;
    TQuorDBSearchBaseForm::TouchKeysRunner() = [&](TQuorDBSearchBaseForm &, int, QString &) {
        ++rightClicks;
        return int(mrNone);
    };
    QTest::mouseClick(form->GFilter->viewport(), Qt::RightButton, Qt::NoModifier,
                      form->GFilter->CellRect(1, 0).ToQRect().center());
    QApplication::processEvents();
    EXPECT_EQ(rightClicks, 0) << "a right click in the filter row only beeps";
    QPointer<QWidget> alive = form;
    for (const auto &step : steps) {
        int opened = 0;
        TQuorDBSearchBaseForm::TouchKeysRunner() = [&](TQuorDBSearchBaseForm &, int focusIndex, QString &data) {
            ++opened;
            EXPECT_EQ(focusIndex, 0) << step.what;
            EXPECT_EQ(data, QStringLiteral("AD")) << step.what;
            return step.answer;
        };
        QTest::mouseClick(form->Grid->viewport(), Qt::LeftButton, Qt::NoModifier,
                          form->Grid->CellRect(2, 1).ToQRect().center());
        QApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(opened, 1) << step.what;
        EXPECT_EQ(edits, step.edits) << step.what;
        EXPECT_EQ(!alive.isNull(), step.open) << step.what;
    }
    delete info;
}

// The caption double-click, the size buttons and the system menu share one state: the form
// fills the host, the restore button shows, and any road brings back the size it had; the
// keyboard stays in the grid.
TEST_F(PgSearchFormExtTest, PgTitleDoubleClickFillsTheHostAndRestores) {
    TQuorDBDataViewInfo *info = MakeInfo(false);
    TQuorSFormExt *form = OpenDocked(info);
    ASSERT_NE(form, nullptr);
    ASSERT_NE(form->TitleBar(), nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowActive(host_.get()));
    enum TRoad { ByCaption, ByButton, BySystemMenu };
    const auto take = [form](TRoad road, bool maximize) {
        if (road == ByCaption) {
            QTest::mouseDClick(form->TitleBar(), Qt::LeftButton);
        } else if (road == ByButton) {
            QWidget *button = maximize ? form->BMAx : form->BMin;
            QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
        } else {
            QAction *action = form->SystemMenu()->findChild<QAction *>(maximize ? "maximize" : "restore");
            ASSERT_NE(action, nullptr);
            action->trigger();
        }
        QApplication::processEvents();
    };
    const struct {
        const char *name;
        TRoad maximize;
        TRoad restore;
    } cases[] = {
        {"caption", ByCaption, ByCaption},
        {"buttons", ByButton, ByButton},
        {"system menu, then the caption", BySystemMenu, ByCaption},
        {"button, then the system menu", ByButton, BySystemMenu},
    };
    const QRect before = form->geometry();
    for (const auto &c : cases) {
        form->Grid->setFocus();
        take(c.maximize, true);
        EXPECT_TRUE(form->FMaximized) << c.name;
        EXPECT_TRUE(form->FormState() & Qt::WindowMaximized) << c.name;
        EXPECT_EQ(form->geometry(), host_->rect()) << c.name;
        EXPECT_TRUE(form->BMin->isVisibleTo(form)) << c.name;
        EXPECT_FALSE(form->BMAx->isVisibleTo(form)) << c.name;
        take(c.restore, false);
        EXPECT_FALSE(form->FMaximized) << c.name;
        EXPECT_EQ(form->geometry(), before) << c.name;
        EXPECT_TRUE(form->BMAx->isVisibleTo(form)) << c.name;
        EXPECT_TRUE(form->Grid->hasFocus()) << c.name << ": the keyboard stays in the grid";
    }
    delete info;
}

TEST_F(PgSearchFormExtTest, PgDeleteFollowsTheCodeTheEditingSwitchAndTheRowsOwnMark) {
    TQuorDBDataViewInfo *info = MakeInfo(false);
    TQuorSFormExt *form = OpenDocked(info);
    ASSERT_NE(form, nullptr);
    TDataSet &view = *props_->View();
    ASSERT_EQ(view.RecordCount(), 8);

    struct Case {
        qint64 code;
        const char *package;
        bool editing;
        bool deletable;
    };
    const Case cases[] = {
        {100, "PKG_DOC", true, false},        // the system's own codes
        {101, "PKG_DOC", true, true},
        {100, "pkg_cheltavans", true, true},  // except in that package's views
        {101, "PKG_DOC", false, false},       // editing not allowed: no delete on a move either
        {WideCode, "PKG_DOC", true, true},    // read as 64 bits, not as its low half 50
        {4, "PKG_CHELTAVANS", true, false},   // the row says it cannot be deleted
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.code);
        info->Package = QString::fromLatin1(c.package);
        SearchFormSwitches().DataEditingAllowed = c.editing;
        GoTo(*form, view, c.code);
        form->RecordChanged();
        EXPECT_EQ(form->BDelete->isEnabled(), c.deletable);
        EXPECT_EQ(form->MSterg->isEnabled(), c.deletable);
    }
    SearchFormSwitches().DataEditingAllowed = true;
    info->Package = QStringLiteral("PKG_DOC");

    // Delete 101 with the button; the question is answered No first, then Yes.
    GoTo(*form, view, 101);
    ASSERT_TRUE(form->BDelete->isEnabled());
    answers_ = {mrNo};
    QTest::mouseClick(form->BDelete, Qt::LeftButton);
    EXPECT_EQ(S(One(QStringLiteral("SELECT count(*) FROM s1.doc WHERE coddoc = 101"))), "1");
    ASSERT_FALSE(shown_.empty());
    EXPECT_TRUE(shown_.back().text.contains(QLatin1String("Stergi inregistrarea curenta.")));
    answers_ = {mrYes};
    QTest::mouseClick(form->BDelete, Qt::LeftButton);
    EXPECT_EQ(S(One(QStringLiteral("SELECT count(*) FROM s1.doc WHERE coddoc = 101"))), "0");
    EXPECT_FALSE(master_->Active()) << "the table is closed after the delete";

    // Through the view: DeleteCode reaches the form's own rule.
    EXPECT_FALSE(props_->DeleteCode(100));
    delete info;
}

TEST_F(PgSearchFormExtTest, PgEachMarkedRowPassesTheDeleteRuleAndTheKeptOnesAreNamed) {
    ASSERT_TRUE(db_->Exec(QStringLiteral("INSERT INTO s1.doc VALUES (50, 'S-50', '2024-03-13', 13, NULL), "
                                         "(200, 'S-200', '2024-03-14', 14, NULL)")))
        << S(db_->LastError());
    TQuorDBDataViewInfo *info = MakeInfo(false);
    TQuorSFormExt *form = OpenDocked(info);
    ASSERT_NE(form, nullptr);
    TDataSet &view = *props_->View();
    form->Grid->SetMultiSelectField(0);
    for (const qint64 code : {50, 200}) {
        GoTo(*form, view, code);
        QTest::keyClick(form->Grid, Qt::Key_Return, Qt::ControlModifier);
    }
    ASSERT_EQ(form->Grid->MultiSelectCount(), 2);
    GoTo(*form, view, 200);
    form->RecordChanged();
    ASSERT_TRUE(form->BDelete->isEnabled());

    shown_.clear();
    answers_ = {mrYes};
    QTest::mouseClick(form->BDelete, Qt::LeftButton);
    EXPECT_EQ(S(One(QStringLiteral("SELECT count(*) FROM s1.doc WHERE coddoc = 50"))), "1") << "a system code stays";
    EXPECT_EQ(S(One(QStringLiteral("SELECT count(*) FROM s1.doc WHERE coddoc = 200"))), "0");
    ASSERT_EQ(shown_.size(), 2u) << "one question, for 200, then what was kept";
    EXPECT_TRUE(shown_[0].text.contains(QLatin1String("Stergi inregistrarea curenta.")));
    EXPECT_EQ(S(shown_[1].text), "Inregistrarea nu poate fi stearsa !##50");
    delete info;
}

TEST_F(PgSearchFormExtTest, PgALayoutThatCannotBeSavedAtCloseIsToldAndTheFormStillCloses) {
    TQuorDBDataViewInfo *info = MakeInfo(false);
    QPointer<TQuorSFormExt> form = OpenDocked(info);
    ASSERT_NE(form, nullptr);
    const TUnwritableConfigDir unwritable;
    ASSERT_TRUE(unwritable.Made());
    shown_.clear();
    QTest::mouseClick(form->BClose, Qt::LeftButton);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(form.isNull());
    ASSERT_EQ(shown_.size(), 1u);
    EXPECT_TRUE(shown_[0].text.startsWith(QStringLiteral("Configurarea grilei nu a putut fi salvata!#"))) << S(shown_[0].text);
    delete info;
}

TEST_F(PgSearchFormExtTest, PgModalShowIsFullWidthAndLogHandsTheWideCodeThenEndsWithRetry) {
    TQuorDBDataViewInfo *info = MakeInfo(false);
    props_ = GetDataViewProps(info->GetView(1));
    qint64 logged = 0;
    QString loggedTable;
    ChangeLogHook = [&](QObject *, const QString &table, int, int, qint64 code) {
        loggedTable = table;
        logged = code;
    };
    QTimer::singleShot(0, [&] {
        TQuorSFormExt *form = Form();
        ASSERT_NE(form, nullptr);
        EXPECT_TRUE(form->FModalShow);
        if (const QScreen *screen = QGuiApplication::primaryScreen()) {
            EXPECT_EQ(form->width(), screen->availableGeometry().width());
        }
        GoTo(*form, *props_->View(), WideCode);
        QTest::mouseClick(form->BLog, Qt::LeftButton);
    });
    QChar key(13);
    EXPECT_EQ(props_->ShowSearch(key, nullptr, -1, 0, -1), mrRetry);
    EXPECT_EQ(logged, WideCode);
    EXPECT_EQ(loggedTable, "TMP_DOC");
    delete info;
}

TEST_F(PgSearchFormExtTest, PgTranslatedSearchFormReadsItsModulesFileAndItsEditorWritesThere) {
    CurrentLang = QStringLiteral("EN");
    TranslationOn = true;
    LexiconOn = true;
    InstallTranslation();
    WriteTranslationFile("RO", "ModDoc", {{"Documente", 1, "Documente"}, {"Documente.Title.nrdoc", 1, "nrdoc"}});
    WriteTranslationFile("EN", "ModDoc",
                         {{"Documente", 1, "Documents"}, {"Documente.Title.nrdoc", 1, "Number"}, {"BAdaug", 1, "&Add"}});
    struct TReset {
        ~TReset() {
            SetShowTranslationEditor(nullptr);
            SetTranslationReaderFactory(nullptr);
            SetTranslateControlHook(nullptr);
            TQuorPersistenceTrad::Finalize();
            CurrentLang = QStringLiteral("RO");
            TranslationOn = false;
            LexiconOn = false;
        }
    } reset;
    TQuorDBDataViewInfo *info = MakeInfo(false);
    TQuorSFormExt *form = OpenDocked(info);
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->TranslationFileName(), "ModDoc");
    EXPECT_EQ(form->GetCaption(), "Documents");
    EXPECT_EQ(form->BAdaug->Caption(), "&Add");
    EXPECT_EQ(form->Grid->Columns()->Items(1)->Title()->Caption(), "Number");
    EXPECT_EQ(TranslationFileOf(form->Grid), "ModDoc");

    // The grid editor keys the titles by the view's name in the module's file.
    SetShowTranslationEditor([](TQuorDBEditForm *shown) {
        auto *editor = static_cast<TFrmTradGrid *>(shown);
        editor->show();
        QApplication::processEvents();
        EXPECT_EQ(editor->FormaName, "ModDoc");
        EXPECT_EQ(editor->GridOrigName, "Documente");
        TFDMemTable &cd = *editor->CD;
        cd.SetRecNo(2);
        cd.Edit();
        cd.FieldByName("total")->SetAsString("Amount");
        cd.Post();
        return mrOk;
    });
    EXPECT_TRUE(TranslateControl(form->Grid));
    EXPECT_TRUE(TranslationRows("EN", "ModDoc").contains("Documente.Title.total/1=Amount"));
    EXPECT_FALSE(QFile::exists(MultilangFolder("EN") + form->objectName() + ".FDS"));
    delete info;
}

TEST_F(PgSearchFormExtTest, PgEnterOrDoubleClickOnARowEditsIt) {
    TQuorDBDataViewInfo *info = MakeInfo(false);
    TQuorSFormExt *form = OpenDocked(info);
    ASSERT_NE(form, nullptr);
    TDataSet &view = *props_->View();
    struct TReset {
        ~TReset() { TQuorDBSearchBaseForm::EditFormShower() = nullptr; }
    } reset;

    struct Case {
        const char *how;
        qint64 code;
        const char *before;
        const char *number;
    };
    const Case cases[] = {{"Enter", 101, "S-101", "S-101 bis"}, {"double click", 3, "F-3", "F-3 bis"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.how);
        GoTo(*form, view, c.code);
        QString shown;
        int shows = 0;
        TQuorDBSearchBaseForm::EditFormShower() = [&](TQuorForm &window) {
            ++shows;
            auto *edit = dynamic_cast<TFrmDoc *>(&window);
            EXPECT_NE(edit, nullptr);
            if (!edit)
                return mrCancel;
            edit->show();
            shown = edit->number->text();
            EXPECT_FALSE(form->BEdit->isEnabled()) << "the buttons wait while the record is edited";
            QTest::mouseClick(edit->modify, Qt::LeftButton);
            edit->number->setFocus();
            edit->number->selectAll();
            QTest::keyClicks(edit->number, QString::fromLatin1(c.number));
            QTest::mouseClick(edit->save, Qt::LeftButton);
            return mrOk;
        };
        if (std::string(c.how) == "Enter") {
            QTest::keyClick(form->Grid, Qt::Key_Return);
        } else {
            const int row = form->Grid->Row();
            QTest::mouseDClick(form->Grid->viewport(), Qt::LeftButton, Qt::NoModifier,
                               form->Grid->CellRect(2, row).ToQRect().center());
        }
        EXPECT_EQ(shows, 1);
        EXPECT_EQ(shown, QString::fromLatin1(c.before));
        EXPECT_EQ(One(QStringLiteral("SELECT nrdoc FROM s1.doc WHERE coddoc = %1").arg(c.code)),
                  QString::fromLatin1(c.number));
        EXPECT_EQ(form->EditForm(), nullptr) << "the edit form is freed after the edit";
        EXPECT_FALSE(master_->Active()) << "the table is closed after the edit";
        EXPECT_TRUE(form->BEdit->isEnabled());
    }
    EXPECT_TRUE(shown_.empty());
    delete info;
}

// The form at a laptop's and at a desktop's size: the title bar on top, the filter row right
// above the grid's titles, the counter's caption whole and the columns fitted to the grid.
TEST_F(PgSearchFormExtTest, PgGalleryDetailedSearchForm) {
    TQuorDBDataViewInfo *info = MakeInfo(false);
    info->Width = 720;
    TQuorSFormExt *form = OpenDocked(info);
    ASSERT_NE(form, nullptr);
    form->MakeSpecialBtn(1, QStringLiteral("Tiparire"), [] {}, true);
    EXPECT_EQ(form->PopupMenu1->actions().value(0)->text(), "Tiparire");
    GoTo(*form, *props_->View(), 3);
    for (const QSize size : {QSize(800, 600), QSize(1280, 800)}) {
        SCOPED_TRACE(size.width());
        host_->resize(size);
        form->resize(size);
        QApplication::processEvents();
        const auto below = [form](QWidget *w) { return w->mapTo(form, QPoint(0, 0)).y(); };
        EXPECT_LT(below(form->TitleBar()), below(form->Toolbar));
        EXPECT_LT(below(form->Toolbar), below(form->GFilter));
        EXPECT_EQ(below(form->GFilter) + form->GFilter->height(), below(form->Grid))
            << "the filter row sits right on the grid's titles";
        EXPECT_EQ(form->GFilter->mapTo(form, QPoint(0, 0)).x(), form->Grid->mapTo(form, QPoint(0, 0)).x());
        EXPECT_GE(form->LAll->width(), form->LAll->fontMetrics().horizontalAdvance(form->LAll->Caption()))
            << "the caption is whole";
        int used = 0;
        for (int i = 0; i < form->Grid->Columns()->Count(); ++i) {
            used += form->Grid->Columns()->Items(i)->Width();
            EXPECT_TRUE(form->Grid->QuorColumn(i)->DynamicWidth()) << "codes and amounts share the width too: " << i;
        }
        EXPECT_LE(used, form->Grid->width()) << "no column runs past the grid";
        EXPECT_LT(form->Grid->Columns()->Items(2)->Width(), form->Grid->width() / 2)
            << "the last column does not take the grid";
        Save(form->grab().toImage(), QStringLiteral("search_form_ext_%1.png").arg(size.width()));
    }
    delete info;
}

namespace {
// Hides the change-history button of the detailed forms while a test wants it.
class THideLogCustomizer : public TQuorCustomizer {
public:
    THideLogCustomizer() { ++Alive; }
    ~THideLogCustomizer() override { --Alive; }
    void Customize(QObject *sender) override {
        if (auto *form = qobject_cast<TQuorSFormExt *>(sender); form && Active)
            form->BLog->hide();
    }
    static inline int Alive = 0;
    static inline bool Active = false;
};
}  // namespace

// A docked form: the focus leaving it greys its title bar and stops its buttons; a press on it
// brings it in front of the host's other controls, takes the focus back, makes it the current
// detailed form and its view's module current. It carries the customizers registered for the
// detailed form, and the grid's "all records" event filters as the filter row does.
TEST_F(PgSearchFormExtTest, PgDockedFormFollowsTheFocusAndComesInFront) {
    static const bool registered = [] {
        GlobalCustomizersManager().RegisterCustomizer(QStringLiteral("TQuorSFormExt"),
                                                      [] { return new THideLogCustomizer; });
        return true;
    }();
    (void)registered;
    THideLogCustomizer::Active = true;
    struct TReset {
        ~TReset() { THideLogCustomizer::Active = false; }
    } reset;
    TQuorDBDataViewInfo *info = MakeInfo(true);
    QPointer<TQuorSFormExt> form = OpenDocked(info);
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(THideLogCustomizer::Alive, 1);
    EXPECT_TRUE(form->BLog->isHidden());
    auto *other = new QLineEdit(host_.get());
    other->setGeometry(0, 0, 200, 30);
    other->show();
    other->setFocus();
    QApplication::processEvents();
    EXPECT_FALSE(form->HasFocus());
    EXPECT_FALSE(form->TitleBar()->isEnabled());
    CurrentSearchFormExt = nullptr;
    SetComponentTag(module_, 0);
    QTest::mouseClick(form->Grid->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(10, 30));
    QApplication::processEvents();
    EXPECT_TRUE(form->HasFocus());
    EXPECT_TRUE(form->TitleBar()->isEnabled());
    EXPECT_EQ(CurrentSearchFormExt, form.data());
    EXPECT_EQ(ComponentTag(module_), props_->View()->Tag()) << "the view's module is current";
    QWidget *top = nullptr;
    for (QObject *child : host_->children())
        if (child->isWidgetType() && static_cast<QWidget *>(child)->isVisible())
            top = static_cast<QWidget *>(child);
    EXPECT_EQ(top, form.data()) << "in front of the host's other controls";

    bool sqlFiltering = false;
    form->Grid->OnDoToate(form->Grid, sqlFiltering, true);
    EXPECT_TRUE(sqlFiltering);
    EXPECT_TRUE(form->LAll->Caption().startsWith(QStringLiteral("Filtru : "))) << S(form->LAll->Caption());

    QTest::mouseClick(form->BClose, Qt::LeftButton);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(form.isNull());
    EXPECT_EQ(THideLogCustomizer::Alive, 0);
    delete info;
}

// In developer mode on PostgreSQL the QA panel shows; it marks the option that was current when
// the form opened, for the main window that hosts the form, as a programmer or a tester.
TEST_F(PgSearchFormExtTest, PgTesterPanelMarksTheFormsOptionForItsMainWindow) {
    QTemporaryDir folder;
    const TQuorQASettings old = QuorQASettings();
    SearchFormSwitches().DeveloperMode = true;
    struct TReset {
        TQuorQASettings old;
        ~TReset() {
            QuorQASettings() = old;
            SearchFormSwitches().DeveloperMode = false;
            CurrentAction = nullptr;
        }
    } reset{old};
    QuorQASettings().On = true;
    QuorQASettings().Folder = folder.path();
    QuorQASettings().UserName = QStringLiteral("ana");
    QuorQASettings().TesterDefault = true;
    auto *main = new TQAMainWindow;
    QAction *option = main->AddOption(QStringLiteral("OptDocumente"), QStringLiteral("Documente"), 7);
    main->resize(900, 480);
    host_.reset(main);
    main->show();
    main->activateWindow();
    CurrentAction = option;
    TQuorDBDataViewInfo *info = MakeInfo(false);
    TQuorSFormExt *form = OpenDocked(info);
    ASSERT_NE(form, nullptr);
    ASSERT_TRUE(form->PTester->isVisible());
    EXPECT_TRUE(form->BQA->Checked());
    EXPECT_TRUE(form->PGTester);
    QFile file(QAFileName(mDate));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("[OptDocumente]\n");
    file.close();
    answers_ = {mrYes};
    QTest::mouseClick(form->BMark, Qt::LeftButton);
    EXPECT_EQ(ReadQAFile(QAFileName(mDate)), QStringList{"[OptDocumente]...ana"});
    EXPECT_EQ(option->text(), QStringLiteral("Documente...ana"));
    QTest::mouseClick(form->BQA, Qt::LeftButton);
    EXPECT_FALSE(form->PGTester);
    answers_ = {mrYes};
    QTest::mouseClick(form->BUnmark, Qt::LeftButton);
    EXPECT_EQ(ReadQAFile(QAFileName(mDate)), QStringList{"ana.[OptDocumente]"}) << "the programmer takes it back";
    EXPECT_EQ(option->text(), QStringLiteral("ana.Documente"));
    delete info;
}

// In automation with the controls' listing on, a docked form opens its edit form once on a new
// record only to list the controls, drops the record and closes.
TEST_F(PgSearchFormExtTest, PgAutomationListsTheEditFormsControlsAndCloses) {
    SearchFormSwitches().AutomationMode = true;
    SearchFormSwitches().DumpControlsMode = true;
    // The trace window as a memo of lines, its trace tick off.
    TTraceLines memo;
    memo.trace = false;
    RegisterMsgHolder(&memo);
    SetMsgHolderOpen(true);
    const QStringList &lines = memo.lines;
    struct TReset {
        ~TReset() {
            SetMsgHolderOpen(false);
            RegisterMsgHolder(nullptr);
            SearchFormSwitches().AutomationMode = SearchFormSwitches().DumpControlsMode = false;
        }
    } reset;
    const QString rows = One(QStringLiteral("SELECT count(*) FROM s1.doc"));
    TQuorDBDataViewInfo *info = MakeInfo(false);
    props_ = GetDataViewProps(info->GetView(1));
    props_->CreateSearch();
    const QPointer<TQuorSFormExt> form = Form();
    ASSERT_NE(form, nullptr);
    QChar key(13);
    EXPECT_EQ(props_->ShowSearch(key, host_.get(), -1, 0, -1), 0);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(form.isNull()) << "the form closes and goes with its view";
    EXPECT_FALSE(lines.filter(QStringLiteral("FrmDoc.ENrDoc : TQuorDBActiveEdit")).isEmpty())
        << S(lines.join(u'\n'));
    EXPECT_FALSE(master_->Active());
    EXPECT_EQ(One(QStringLiteral("SELECT count(*) FROM s1.doc")), rows) << "no record added";
    delete info;
}

// ---- the program's factory, the extra columns, the find panel and a child-form host ----

// The program's own factory makes the detailed form of a detailed view. The view's design file
// gives it an extra column (its caption from the captions block, read-only, sortable, centred
// title) whose values the view's query brings; "Coloane suplimentare" opens the designer for
// this view, and what it saves shows at once.
TEST_F(PgSearchFormExtTest, PgProgramsFactoryFormShowsTheDesignsExtraColumnsAndOpensTheDesigner) {
    ASSERT_TRUE(db_->Exec(ReadTestSql("search_config_schema.sql"))) << S(db_->LastError());
    // The designer names the file after the current connection's company.
    CurrentConnection() = connection_.get();
    TViewDesign design;
    design.Columns.push_back({QStringLiteral("lower(nrdoc)"), QStringLiteral("NR_MIC"), QStringLiteral("NUMAR MIC")});
    const QString file =
        ViewDesignFileName(QStringLiteral("ModDoc_Documente"), false, GetDenFirmaPresc(connection_.get()));
    ASSERT_FALSE(file.isEmpty());
    ASSERT_TRUE(WriteDesignFile(ConfigDir + file, design));
    TQuorDBDataViewInfo *info = MakeInfo(false);
    info->AreColoaneSuplimentare = true;
    // The application's step: the design's extra columns join the view's query.
    const QString sql = info->SQL().Text();
    info->OnCustomizeSqlText = [info, sql](QObject *) {
        QString text = sql;
        info->SQL().SetText(text.replace(QStringLiteral("total, "), QStringLiteral("total") + info->SuplimCols +
                                                                        QStringLiteral(", ")));
    };
    TQuorSFormExt *form = OpenDocked(info);
    ASSERT_NE(form, nullptr);
    const auto column = [form](const QString &field) -> TQuorDBColumn * {
        for (int i = 0; i < form->Grid->QuorColumns()->Count(); ++i)
            if (form->Grid->QuorColumn(i)->FieldName() == field)
                return form->Grid->QuorColumn(i);
        return nullptr;
    };
    TQuorDBColumn *small = column(QStringLiteral("NR_MIC"));
    ASSERT_NE(small, nullptr);
    EXPECT_EQ(small->Title()->Caption(), QStringLiteral("Numar mic"));
    EXPECT_TRUE(small->ReadOnly());
    EXPECT_TRUE(small->Sortable());
    GoTo(*form, *props_->View(), 101);
    ASSERT_NE(small->Field(), nullptr);
    EXPECT_EQ(small->Field()->AsString(), QStringLiteral("s-101"));

    ASSERT_TRUE(form->btnColoaneSuplimentareView->isVisible());
    answers_ = {mrYes};  // saved in the designer's format
    QString designed;
    ::WhenShown<TFrmViewCols>([&designed](TFrmViewCols *d) {
        designed = d->FViewName;
        d->Design.Columns.push_back(
            {QStringLiteral("upper(nrdoc)"), QStringLiteral("NR_MARE"), QStringLiteral("NUMAR MARE")});
        d->LoadTables();
        QTest::mouseClick(d->BtnOK, Qt::LeftButton);
    });
    QTest::mouseClick(form->btnColoaneSuplimentareView, Qt::LeftButton);
    EXPECT_EQ(designed, QStringLiteral("ModDoc_Documente"));
    TQuorDBColumn *big = column(QStringLiteral("NR_MARE"));
    ASSERT_NE(big, nullptr);
    EXPECT_EQ(big->Title()->Caption(), QStringLiteral("Numar mare"));
    EXPECT_NE(column(QStringLiteral("NR_MIC")), nullptr) << "the columns already shown stay, once";
    delete info;
}

// "?" asks for a text and goes to the first row holding it; ">" goes to the next one.
TEST_F(PgSearchFormExtTest, PgFindTextPanelFindsAndFindsNext) {
    TQuorDBDataViewInfo *info = MakeInfo(false);
    TQuorSFormExt *form = OpenDocked(info);
    ASSERT_NE(form, nullptr);
    TDataSet &view = *props_->View();
    ASSERT_TRUE(form->PFindText->isVisible());
    GoTo(*form, view, 1);
    form->Grid->SetSelectedIndex(1);
    ::WhenShown<TFrmFindText>([](TFrmFindText *dialog) {
        QTest::keyClicks(dialog->Combo->lineEdit(), QStringLiteral("S-10"));
        QTest::keyClick(dialog->Combo->lineEdit(), Qt::Key_Return);
        QTest::keyClick(dialog, Qt::Key_Escape);
    });
    QTest::mouseClick(form->BFindText, Qt::LeftButton);
    EXPECT_EQ(view.Fields(0)->AsLargeInt(), 100);
    QTest::mouseClick(form->BFindTextNext, Qt::LeftButton);
    EXPECT_EQ(view.Fields(0)->AsLargeInt(), 101);
    TFrmFindText::ReleaseInstance();
    delete info;
}

namespace {
// A main window that keeps its child forms and lets them cover everything below its top band.
class TChildFormHost : public QWidget, public TStubMainWindow {
public:
    QWidget *Window() override { return this; }
    QList<QPointer<QWidget>> *ChildForms() override { return &children; }
    QRect WorkArea() const override { return QRect(mapToGlobal(QPoint(0, Band)), QSize(width(), height() - Band)); }
    static constexpr int Band = 40;
    QList<QPointer<QWidget>> children;
};
}  // namespace

// Docked in a child-form host, the form joins the host's child forms, is placed in its working
// rectangle and maximises over exactly that rectangle; closing it takes it out of the list and,
// the last one gone, it is no longer the current detailed form.
TEST_F(PgSearchFormExtTest, PgFormDockedInAChildFormHostIsRegisteredMaximisedAndRemovedOnClose) {
    auto *main = new TChildFormHost;
    main->setGeometry(60, 50, 900, 560);
    host_.reset(main);
    main->show();
    main->activateWindow();
    TQuorDBDataViewInfo *info = MakeInfo(false);
    QPointer<TQuorSFormExt> form = OpenDocked(info);
    ASSERT_NE(form, nullptr);
    ASSERT_EQ(main->children.size(), 1);
    EXPECT_EQ(main->children.front(), form.data());
    EXPECT_GE(form->y(), TChildFormHost::Band) << "inside the working rectangle, below the band";
    EXPECT_FALSE(form->FMaximized);
    QTest::mouseClick(form->BMAx, Qt::LeftButton);
    EXPECT_EQ(form->geometry(), QRect(0, TChildFormHost::Band, 900, 560 - TChildFormHost::Band));
    EXPECT_TRUE(form->FMaximized);
    EXPECT_TRUE(form->BMin->isVisible());
    QTest::mouseClick(form->BMin, Qt::LeftButton);
    EXPECT_FALSE(form->FMaximized);
    EXPECT_LT(form->width(), 900);

    form->Grid->setFocus();
    QApplication::processEvents();
    ASSERT_EQ(CurrentSearchFormExt, form.data());
    QTest::mouseClick(form->BClose, Qt::LeftButton);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(form.isNull());
    EXPECT_TRUE(main->children.isEmpty());
    EXPECT_EQ(CurrentSearchFormExt, nullptr);
    delete info;
}

// The grid's cell, node-type and tree-icon events reach the view's info with their arguments.
TEST_F(PgSearchFormExtTest, PgGridDrawingEventsReachTheViewsInfo) {
    TQuorDBDataViewInfo *info = MakeInfo(false);
    int cells = 0, nodes = 0, icons = 0;
    QObject *cellSender = nullptr;
    bool iconLeaf = true;
    int iconLevel = 0;
    info->OnDrawACell = [&](QObject *sender, QPainter *canvas, const QRect &rect, int, TColumn *, unsigned, bool &) {
        ++cells;
        cellSender = sender;
        EXPECT_NE(canvas, nullptr);
        EXPECT_FALSE(rect.isEmpty());
    };
    info->OnCheckNodeType = [&](QObject *, TColumn *column, int, int, bool &isLeaf, int &level) {
        ++nodes;
        EXPECT_NE(column, nullptr);
        isLeaf = false;
        level = 2;
    };
    info->OnDrawTreeIcon = [&](QObject *, QPainter *, QPixmap *, TColumn *, int, int, bool isLeaf, int level, bool &) {
        ++icons;
        iconLeaf = isLeaf;
        iconLevel = level;
    };
    TQuorSFormExt *form = OpenDocked(info);
    ASSERT_NE(form, nullptr);
    form->Grid->QuorColumn(1)->SetTreeColumn(true);
    (void)form->grab();
    EXPECT_GT(cells, 0);
    EXPECT_EQ(cellSender, form->Grid);
    EXPECT_GT(nodes, 0);
    EXPECT_GT(icons, 0);
    EXPECT_FALSE(iconLeaf) << "the node type the info answered reaches its icon event";
    EXPECT_EQ(iconLevel, 2);
    delete info;
}

// The detailed form in the colours of the design theme, its title in the theme's title font,
// the find-text pair at the right end of the filter strip.
TEST_F(PgSearchFormExtTest, PgGalleryDetailedFormWithFindPanelAndTitleFont) {
    const TTitleFontTheme font;
    TQuorDBDataViewInfo *info = MakeInfo(false);
    TQuorSFormExt *form = OpenDocked(info);
    ASSERT_NE(form, nullptr);
    const TDesignObj &theme = font.theme;
    const QImage image = form->grab().toImage();
    Save(image, QStringLiteral("search_form_ext_find_title.png"));
    const QRect title(form->TitleBar()->mapTo(form, QPoint(0, 0)), form->TitleBar()->size());
    QRect caption;
    EXPECT_GT(PixelsOf(image, title, 0x000000FF, &caption), 40) << "the caption in the theme's colour";
    EXPECT_GE(caption.height(), 12) << "in the theme's 14 points";
    EXPECT_GT(PixelsOf(image, title, theme.ViewColor), title.width() * title.height() / 3)
        << "the bar in the theme's view colour";
    const QRect find(form->PFindText->mapTo(form, QPoint(0, 0)), form->PFindText->size());
    EXPECT_GE(find.left(), form->LAll->mapTo(form, QPoint(0, 0)).x() + form->LAll->width() - 1)
        << "right of the filter caption";
    EXPECT_GE(find.right(), form->Grid->mapTo(form, QPoint(0, 0)).x() + form->Grid->width() - 2)
        << "at the strip's right end";
    EXPECT_TRUE(find.contains(QRect(form->BFindText->mapTo(form, QPoint(0, 0)), form->BFindText->size())));
    EXPECT_TRUE(find.contains(QRect(form->BFindTextNext->mapTo(form, QPoint(0, 0)), form->BFindTextNext->size())));
    EXPECT_GT(PixelsOf(image, find, LightenColor(theme.ViewColor, 40)), 20) << "the panel in the strip's colour";
    delete info;
}

// "Vizibilitate coloane" opens the grid's column chooser as the search form's own (its choice is
// saved with the form) for a user who may configure views.
TEST_F(PgSearchFormExtTest, PgColumnChooserOpensFromTheMenuAsTheSearchFormsOwn) {
    TQuorDBDataViewInfo *info = MakeInfo(false);
    TQuorSFormExt *form = OpenDocked(info);
    ASSERT_NE(form, nullptr);
    const TQuorGridLayout::TShowSelCol oldDialog = TQuorGridLayout::ShowSelCol();
    std::vector<bool> opened;
    TQuorGridLayout::ShowSelCol() = [&](TQuorDBCustomGrid *grid, bool fromSearchForm) {
        EXPECT_EQ(grid, form->Grid);
        opened.push_back(fromSearchForm);
    };
    form->MVizibilitate->trigger();
    TQuorGridLayout::ShowSelCol() = oldDialog;
    EXPECT_EQ(opened, std::vector<bool>{true});
    delete info;
}

// A view without a selector column, its form's layout not read (automation runs keep none):
// the chooser lists every column, the first one too, and can hide it.
TEST_F(PgSearchFormExtTest, PgChooserOfAViewWithoutASelectorColumnListsItsFirstColumn) {
    SearchFormSwitches().AutomationMode = true;
    const auto restore = qScopeGuard([] { SearchFormSwitches().AutomationMode = false; });
    TQuorDBDataViewInfo *info = MakeInfo(false);
    TQuorSFormExt *form = OpenDocked(info);
    ASSERT_NE(form, nullptr);
    TFrmSelCol chooser(form->Grid, true);
    EXPECT_TRUE(chooser.Slim);
    QStringList listed;
    for (int i = 0; i < chooser.Baza->count(); ++i)
        listed << chooser.Baza->item(i)->text();
    EXPECT_EQ(listed, QStringList({"Cod", "Numar", "Total"}));
    ASSERT_EQ(chooser.Baza->count(), 3);
    chooser.Baza->item(0)->setCheckState(Qt::Unchecked);
    chooser.ApplyToGrid();
    EXPECT_EQ(form->Grid->QuorColumn(0)->FieldName(), QStringLiteral("coddoc"));
    EXPECT_FALSE(form->Grid->QuorColumn(0)->Visible());
    delete info;
}

// A local filter counts the rows it leaves in the caption line, as a server filter does; a
// column moved afterwards empties the filter row, whose cells no longer sit over their columns.
TEST_F(PgSearchFormExtTest, PgLocalFilterCountsItsRowsAndAMovedColumnClearsTheFilterRow) {
    TQuorDBDataViewInfo *info = MakeInfo(false);
    TQuorSFormExt *form = OpenDocked(info);
    ASSERT_NE(form, nullptr);
    ASSERT_TRUE(form->Grid->UseFilter) << "a view read whole filters locally";
    EXPECT_TRUE(form->GFilter->EditorMode()) << "the filter row takes typing at once";
    Filter(*form, 2, QStringLiteral("S-10"));
    EXPECT_EQ(Codes(*props_->View()), QStringList({"100", "101"}));
    EXPECT_TRUE(form->LAll->Caption().startsWith(QLatin1String("Filtru : 2 linii"))) << S(form->LAll->Caption());

    form->GFilter->SetCells(2, 0, QStringLiteral("S-10"));
    form->Grid->MoveColumn(1, 2);
    EXPECT_EQ(form->Grid->QuorColumn(0)->FieldName(), QStringLiteral("nrdoc"));
    for (int cell = 0; cell < form->GFilter->ColCount(); ++cell)
        EXPECT_TRUE(form->GFilter->Cells(cell, 0).isEmpty()) << cell;
    delete info;
}

// F3 typed in the filter row of a modal detailed form switches the grid's column groups: the
// secondary columns after the selector show instead of the principal ones.
TEST_F(PgSearchFormExtTest, PgF3InTheFilterRowSwitchesTheColumnGroups) {
    TQuorDBDataViewInfo *info = MakeInfo(false);
    props_ = GetDataViewProps(info->GetView(1));
    bool ran = false;
    QTimer::singleShot(0, [&] {
        TQuorSFormExt *form = Form();
        ASSERT_NE(form, nullptr);
        ran = true;
        TQuorDBSearchGrid &grid = *form->Grid;
        // Code | selector | number (principal) | total (secondary).
        TQuorDBColumn *selector = grid.QuorColumns()->Add();
        selector->SetIsSelector(true);
        selector->SetIndex(1);
        grid.QuorColumn(3)->SetIsSecondary(true);
        for (int i = 0; i < grid.QuorColumns()->Count(); ++i)
            grid.QuorColumn(i)->OldVisible = true;
        grid.InitForLoaded();
        grid.ShowSecundary = true;  // as a layout read leaves it
        ASSERT_GT(grid.SeparatorColumn(), 0);
        const bool numberShown = grid.QuorColumn(2)->Visible();
        form->GFilter->setFocus(Qt::OtherFocusReason);
        form->GFilter->SetEditorMode(true);
        QApplication::processEvents();
        QWidget *target = QApplication::focusWidget() ? QApplication::focusWidget() : form->GFilter;
        QTest::keyClick(target, Qt::Key_F3);
        QApplication::processEvents();
        EXPECT_EQ(grid.SeparatorMode, smsSecundare);
        EXPECT_NE(grid.QuorColumn(2)->Visible(), numberShown) << "the principal column changed with the group";
        form->BClose->click();
    });
    QChar key(13);
    EXPECT_EQ(props_->ShowSearch(key, nullptr, -1, 0, -1), mrCancel);
    EXPECT_TRUE(ran);
    delete info;
}
