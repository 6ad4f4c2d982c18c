// The view design file, the alias checks, the filter-cell editor and the column chooser,
// driven through real keys and clicks offscreen.

#include "controls/themes/image_source.h"
#include "core/persistence.h"
#include "core/text_modules.h"
#include "data/data_sources.h"
#include "grids/db_grid.h"
#include "grids/db_grid_mouse.h"
#include "grids/filter_terms.h"
#include "grids/grid_layout.h"
#include "grids/string_grid.h"
#include "platform/data/memtable.h"
#include "platform/rtl/format_settings.h"
#include "platform/widgets/form.h"
#include "platform/widgets/program_switches.h"
#include "data/data_modules.h"
#include "data/data_views.h"
#include "search/mini_filter.h"
#include "search/search_base_form.h"
#include "search/sel_col.h"
#include "search/view_cols.h"
#include "search/view_design.h"
#include "support/gallery.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QSplitter>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// The design and layout files of this program's tests go to a folder of each run's own, so
// tests running side by side never read each other's files.
class TPrivateConfigDir : public ::testing::Environment {
public:
    // Saves the folder the run started with and points ConfigDir at the scratch folder. The
    // trailing slash matters: the tests build paths as ConfigDir plus a bare file name, as the
    // layout and design file paths below do.
    void SetUp() override {
        previous_ = ConfigDir;
        ConfigDir = dir_.path() + QLatin1Char('/');
    }
    // Puts back the folder saved in SetUp. The scratch folder itself goes when gtest deletes the
    // environment object after the run, since gtest owns what AddGlobalTestEnvironment receives.
    void TearDown() override { ConfigDir = previous_; }

private:
    // Created with the environment and valid for the whole run. Each run of the program gets a
    // different path, so parallel runs never share design or layout files.
    QTemporaryDir dir_;
    QString previous_;
};
// Registering at static initialisation runs SetUp before the first test and TearDown after the
// last. The pointer is kept only so the call has somewhere to go.
[[maybe_unused]] ::testing::Environment *const privateConfigDir = ::testing::AddGlobalTestEnvironment(new TPrivateConfigDir);

// Runs `steps` once the modal window is up (checked at every turn of the event loop); the
// caller stops the watch when the window never came.
std::unique_ptr<QTimer> WhenShown(std::function<void()> steps, std::function<bool()> up = [] {
    // The default readiness test is any modal widget at all. The filter-cell editor passes its own
    // test, because something else may be modal first.
    return QApplication::activeModalWidget() != nullptr;
}) {
    // With a zero interval the timeout fires on every pass of the event loop. That includes the
    // nested loop the caller's modal call runs, which is where the steps must execute.
    auto timer = std::make_unique<QTimer>();
    timer->setInterval(0);
    // A raw pointer is captured because the unique_ptr is moved out to the caller. The connection
    // lives exactly as long as that timer.
    QTimer *watch = timer.get();
    QObject::connect(watch, &QTimer::timeout, [watch, steps = std::move(steps), up = std::move(up)] {
        // Until the window is up, each tick returns at once and the timer keeps running.
        if (!up())
            return;
        // Stopped before the steps run, so that their own event processing (processEvents, waits,
        // key clicks) cannot fire the lambda a second time and re-enter it.
        watch->stop();
        // Activates the modal form so key clicks reach it offscreen. A failed wait is ignored,
        // because Focused() falls back to the modal window's own focus widget.
        if (auto *form = qobject_cast<TForm *>(QApplication::activeModalWidget())) {
            form->activateWindow();
            (void)QTest::qWaitForWindowActive(form);
        }
        // The steps must end the window, for example with OK, Return or Escape. The check below
        // catches those that do not.
        steps();
        // A window the steps left open would hold the test: it is closed, and that fails.
        if (auto *form = qobject_cast<TForm *>(QApplication::activeModalWidget()); form && form->ModalResult() == mrNone) {
            ADD_FAILURE() << "the window was left open";
            // Setting a result here, rather than leaving the form open, lets the caller's modal
            // call return, so one failing test cannot hang the whole run.
            form->SetModalResult(mrCancel);
        }
    });
    // The watch runs only while the returned object lives. Callers hold it in a local across the
    // call that opens the window, and it is stopped when that local goes out of scope.
    timer->start();
    return timer;
}

// The widget keys go to: the focused one of the modal window when the platform gives none.
QWidget *Focused() {
    // Offscreen the platform may report no focus widget even while a window is active. Hence the
    // fallback below.
    if (QWidget *focus = QApplication::focusWidget())
        return focus;
    QWidget *modal = QApplication::activeModalWidget();
    // If the modal window has no focused child, the keys go to the window itself. The result is
    // null only when no modal window is up.
    return modal && modal->focusWidget() ? modal->focusWidget() : modal;
}

// Each character becomes one key click with no modifier, so the text passes through the widget's
// own key handling. That is how the numeric edit refuses the x of "1x0". Only Latin-1 text can be
// typed this way.
void TypeInto(QWidget *widget, const QString &text) {
    for (const QChar ch : text)
        QTest::keyClick(widget, ch.toLatin1());
}

}  // namespace

// ---- View design file ------------------------------------------------------------------------

TEST(ViewDesignFile, RoundTripKeepsExpressionsJoinsAndCaptions) {
    // A scratch folder: the program's configuration folder is read by the designer's tests.
    QTemporaryDir scratch;
    ASSERT_TRUE(scratch.isValid());
    // Each column is expression, alias, caption. The fourth has no alias and is dropped on write,
    // which is why three columns come back.
    TViewDesign design;
    design.Columns = {{QStringLiteral("CAST(P.SOLD AS numeric(15,2))"), QStringLiteral("SOLD_PART"), QStringLiteral("Sold partener")},
                      {QStringLiteral("case when X.A > 0\r\nthen 1 else 0 end"), QStringLiteral("ARE_A"), QStringLiteral("Are A")},
                      {QStringLiteral("cast(d.total as text)"), QStringLiteral("TOTAL_TEXT"), QString()},
                      {QStringLiteral("fara_alias"), QString(), QStringLiteral("ignorat")}};
    // Each join carries a leading number, then alias, table, condition and SQL text. The second is
    // a subquery with no table name. The third has no alias and is dropped, which is why two joins
    // come back.
    design.Joins = {{1, QStringLiteral("P"), QStringLiteral("PARTENERI"), QStringLiteral("P.CODPART = V.CODPART"), QString()},
                    {2, QStringLiteral("X"), QString(), QStringLiteral("X.COD = V.COD\r\nand X.A is not null"),
                     QStringLiteral("select COD, A\r\nfrom T")},
                    {3, QString(), QStringLiteral("FARA_ALIAS"), QStringLiteral("1=1"), QString()}};
    // The same name ViewDesignFileName gives for "VDOC" with the company suffix "S1".
    const QString path = scratch.filePath(QStringLiteral("VDOC_Design_S1"));
    ASSERT_TRUE(WriteDesignFile(path, design));

    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(file.readAll());
    EXPECT_TRUE(text.startsWith(QStringLiteral("<SuplimJoins \r /*lj*/ left join PARTENERI P on P.CODPART = V.CODPART  /*lj*/ left join /*clj*/(")));
    EXPECT_TRUE(text.contains(QStringLiteral(
        "<SuplimCols \rCAST(P.SOLD AS numeric(15,2)) as SOLD_PART /*lc*/, case when X.A > 0\r\nthen 1 else 0 end as ARE_A /*lc*/, "
        "cast(d.total as text) as TOTAL_TEXT   SuplimCols> \r\n")));
    // Only columns with a caption appear here. TOTAL_TEXT has none, so the block holds two
    // entries.
    EXPECT_TRUE(text.contains(QStringLiteral("<SuplimColsDisplay \r<SOLD_PART Sold partener SOLD_PART>, <ARE_A Are A ARE_A>   SuplimColsDisplay> ")));
    // Every written alias is listed, the captionless TOTAL_TEXT included.
    EXPECT_TRUE(text.contains(QStringLiteral("<SuplimColsAlias \rSOLD_PART, ARE_A, TOTAL_TEXT   SuplimColsAlias> ")));

    TViewDesign read;
    ASSERT_TRUE(ReadDesignFile(path, read));
    ASSERT_EQ(read.Columns.size(), 3u);
    // The alias follows the last " as ": the casts keep their own.
    EXPECT_EQ(read.Columns[0].Expr, "CAST(P.SOLD AS numeric(15,2))");
    EXPECT_EQ(read.Columns[0].Alias, "SOLD_PART");
    EXPECT_EQ(read.Columns[0].Display, "Sold partener");
    // The line break inside an expression survives the round trip unchanged.
    EXPECT_EQ(read.Columns[1].Expr, "case when X.A > 0\r\nthen 1 else 0 end");
    EXPECT_EQ(read.Columns[2].Expr, "cast(d.total as text)");
    EXPECT_EQ(read.Columns[2].Alias, "TOTAL_TEXT");
    EXPECT_EQ(read.Columns[2].Display, "");
    ASSERT_EQ(read.Joins.size(), 2u);
    EXPECT_EQ(read.Joins[0].TableName, "PARTENERI");
    EXPECT_EQ(read.Joins[0].Alias, "P");
    EXPECT_EQ(read.Joins[0].JoinCond, "P.CODPART = V.CODPART");
    // A subquery join reads back with an empty table name and its SQL text in place of the table.
    EXPECT_EQ(read.Joins[1].TableName, "");
    EXPECT_EQ(read.Joins[1].SQL, "select COD, A\r\nfrom T");
    EXPECT_EQ(read.Joins[1].Alias, "X");
    EXPECT_EQ(read.Joins[1].JoinCond, "X.COD = V.COD\r\nand X.A is not null");

    // Only joins: all four blocks, the column blocks empty.
    TViewDesign joinsOnly;
    joinsOnly.Joins = {design.Joins[0]};
    // The strings come in file order: joins, columns, captions, aliases. Index 1 and index 3 are
    // the two column blocks, present even when empty.
    const QStringList strings = DesignFileStrings(joinsOnly);
    ASSERT_EQ(strings.size(), 4);
    EXPECT_EQ(strings[1], "<SuplimCols \r   SuplimCols> ");
    EXPECT_EQ(strings[3], "<SuplimColsAlias \r   SuplimColsAlias> ");
}

TEST(ViewDesignFile, WrittenThroughATemporaryNameAndNamedInsideTheFolder) {
    QTemporaryDir scratch;
    ASSERT_TRUE(scratch.isValid());
    const QString folder = scratch.path() + QLatin1Char('/');
    const QString path = folder + QStringLiteral("V_Design_S1");
    TViewDesign design;
    design.Columns = {{QStringLiteral("1"), QStringLiteral("UNU_X"), QStringLiteral("Unu")}};
    // This first write succeeds, so V_Design_S1 exists when the failing write is tried beside it.
    ASSERT_TRUE(WriteDesignFile(path, design));
    // A folder in the file's place: the write fails and says why, the folder is left as it was.
    QDir().mkpath(folder + QStringLiteral("blocat_Design_S1"));
    QString error;
    // The third argument receives the reason for the failure. A false return with an empty message
    // would fail the next check.
    EXPECT_FALSE(WriteDesignFile(folder + QStringLiteral("blocat_Design_S1"), design, &error));
    EXPECT_FALSE(error.isEmpty());
    // QDir::Files leaves out the blocking folder, so the list shows only the earlier file. Neither
    // a temporary file nor a second copy may remain after the failed write.
    EXPECT_EQ(QDir(folder).entryList({QStringLiteral("V_Design_S1*"), QStringLiteral("*.tmp")}, QDir::Files),
              QStringList{QStringLiteral("V_Design_S1")})
        << "no temporary file is left behind";

    // With false the company code is appended after "_Design"; with true it is left off.
    EXPECT_EQ(ViewDesignFileName(QStringLiteral("VDOC"), false, QStringLiteral("S1")), "VDOC_Design_S1");
    EXPECT_EQ(ViewDesignFileName(QStringLiteral("VDOC"), true, QStringLiteral("S1")), "VDOC_Design");
    // A "../" in either the view name or the company code gives an empty name, so no design file
    // name can point outside the configuration folder.
    EXPECT_EQ(ViewDesignFileName(QStringLiteral("../VDOC"), true, QString()), "");
    EXPECT_EQ(ViewDesignFileName(QStringLiteral("VDOC"), false, QStringLiteral("../../etc")), "");
}

TEST(ViewDesignFile, InTheSuitesCodePageBothWays) {
    QTemporaryDir scratch;
    ASSERT_TRUE(scratch.isValid());
    // The source literals are UTF-8, so each expected caption is decoded from them explicitly.
    const auto u8 = [](const char *text) { return QString::fromUtf8(text); };
    // EXPECT rather than ASSERT, because an ASSERT cannot return from a lambda that returns a
    // value. The file name is returned even if opening failed, and the read below then fails.
    const auto write = [&](const QString &name, const QByteArray &bytes) {
        QFile file(scratch.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return file.fileName();
    };
    const auto bytesOf = [](const QString &path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };

    // Written by the suite in Windows-1250: "Țară" with the cedilla T, "Cantitate Înșiruită"
    // (its ș as the code page's ş), "Preț ÎMPĂRȚIT" (Ţ), every Romanian letter the page has.
    const QByteArray suite = "<SuplimJoins \r   SuplimJoins> \r\n"
                             "<SuplimCols \rp.tara as TARA_P /*lc*/, d.cant as CANT_D /*lc*/, d.pret as PRET_D   SuplimCols> \r\n"
                             "<SuplimColsDisplay \r<TARA_P \xDE\x61r\xE3 TARA_P>, <CANT_D Cantitate \xCEn\xBAiruit\xE3 CANT_D>, "
                             "<PRET_D Pre\xFE \xCEMP\xC3R\xDEIT \xC2\xE2\xAA\xEE PRET_D>   SuplimColsDisplay> \r\n"
                             "<SuplimColsAlias \rTARA_P, CANT_D, PRET_D   SuplimColsAlias> \r\n";
    TViewDesign read;
    // This file has no byte-order mark, so the reader takes it as Windows-1250.
    ASSERT_TRUE(ReadDesignFile(write(QStringLiteral("V_Design_S1"), suite), read));
    ASSERT_EQ(read.Columns.size(), 3u);
    EXPECT_EQ(read.Columns[0].Display, u8("Ţară"));
    EXPECT_EQ(read.Columns[1].Display, u8("Cantitate Înşiruită"));
    EXPECT_EQ(read.Columns[2].Display, u8("Preţ ÎMPĂRŢIT ÂâŞî"));

    // What we write the suite reads: every letter in the code page, the comma-below letters
    // as the page's cedilla ones (as Windows writes them).
    TViewDesign design;
    // The caption mixes the comma-below letters with the cedilla ones, to see how both kinds are
    // stored.
    design.Columns = {{QStringLiteral("d.x"), QStringLiteral("LITERE"), u8("ă â î ș ț Ș Ț ş ţ Ă Â Î")}};
    const QString path = scratch.filePath(QStringLiteral("W_Design_S1"));
    ASSERT_TRUE(WriteDesignFile(path, design));
    EXPECT_TRUE(bytesOf(path).contains("<LITERE \xE3 \xE2 \xEE \xBA \xFE \xAA \xDE \xBA \xFE \xC3 \xC2 \xCE LITERE>"))
        << bytesOf(path).toHex(' ').toStdString();
    TViewDesign back;
    ASSERT_TRUE(ReadDesignFile(path, back));
    ASSERT_EQ(back.Columns.size(), 1u);
    // The comma-below letters come back as their cedilla forms. The code-page file keeps only one
    // spelling of each pair, so the mapping is one-way.
    EXPECT_EQ(back.Columns[0].Display, u8("ă â î ş ţ Ş Ţ ş ţ Ă Â Î"));

    // A text the code page cannot hold is written whole, in UTF-8; a file of ours written in
    // UTF-8 reads as it was.
    design.Columns[0].Display = u8("Preț € 中");
    // The euro sign and the CJK character are not in the code page, so the whole file is written
    // as UTF-8 instead of dropping or replacing them.
    ASSERT_TRUE(WriteDesignFile(path, design));
    TViewDesign whole;
    ASSERT_TRUE(ReadDesignFile(path, whole));
    ASSERT_EQ(whole.Columns.size(), 1u);
    // Read back unchanged, since no letter was folded into the code page.
    EXPECT_EQ(whole.Columns[0].Display, u8("Preț € 中"));
}

TEST(ViewDesignFile, RomanianCaptionsReadAsWrittenByTheFormAndTheViewAndSavedAgainUnchanged) {
    // Windows-1250 bytes such as "ÂŞ" or "ÎŞ" are also valid UTF-8: only the byte-order mark
    // tells the two apart, for both readers of the file.
    QTemporaryDir scratch;
    ASSERT_TRUE(scratch.isValid());
    // TQuorDBDataViewInfo::LoadSQLConfig takes its file from ConfigDir, so ConfigDir points at the
    // scratch folder. The guard restores it even when an ASSERT leaves the test early.
    const QString previousDir = ConfigDir;
    ConfigDir = scratch.path() + QLatin1Char('/');
    const auto restore = qScopeGuard([&] { ConfigDir = previousDir; });
    const auto u8 = [](const char *text) { return QString::fromUtf8(text); };
    const auto bytesOf = [](const QString &path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    // The second reader: a view info for VDOC marked as a custom form, whose display block is
    // compared below. The path it is expected to read has no company suffix, matching
    // ViewDesignFileName with true.
    const auto viewReads = [&] {
        TQuorDBDataViewInfo info;
        info.SaveName = QStringLiteral("VDOC");
        info.SetIsCustomForm(true);
        info.LoadSQLConfig();
        return info.SuplimColsDisplay;
    };
    const QString path = ConfigDir + QStringLiteral("VDOC_Design");

    struct Case {
        const char *written, *read;
        QByteArray bytes;  // "" when the file holds UTF-8 behind its mark
    };
    // The first two captions are the ones whose code-page bytes would also pass as UTF-8. The last
    // cannot be held by the code page, so it goes to UTF-8.
    const Case cases[] = {
        {"CÂȘTIG", "CÂŞTIG", "C\xC2\xAATIG"},
        {"ÎȘI", "ÎŞI", "\xCE\xAAI"},
        {"Sumă", "Sumă", "Sum\xE3"},
        {"Câștig", "Câştig", "C\xE2\xBAtig"},
        {"Preț € 中", "Preț € 中", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.written);
        TViewDesign design;
        design.Columns = {{QStringLiteral("d.x"), QStringLiteral("COL_X"), u8(c.written)}};
        ASSERT_TRUE(WriteDesignFile(path, design));
        const QByteArray first = bytesOf(path);
        // A UTF-8 file must start with the byte-order mark, so neither reader takes it for the
        // code page. A code-page file starts directly with the joins block and has no mark.
        if (c.bytes.isEmpty())
            EXPECT_TRUE(first.startsWith("\xEF\xBB\xBF") && first.contains(QString(u8(c.written)).toUtf8()));
        else
            EXPECT_TRUE(first.startsWith("<SuplimJoins") && first.contains("<COL_X " + c.bytes + " COL_X>"))
                << first.toHex(' ').toStdString();

        TViewDesign read;
        ASSERT_TRUE(ReadDesignFile(path, read));
        ASSERT_EQ(read.Columns.size(), 1u);
        // The design reader returns the cedilla spelling for a comma-below caption, as in the
        // code-page test above.
        EXPECT_EQ(read.Columns[0].Display, u8(c.read));
        // The view's reader must decode the same file identically. Otherwise captions shown in the
        // search form would differ from the designer's.
        EXPECT_TRUE(viewReads().contains(QStringLiteral("<COL_X ") + u8(c.read) + QStringLiteral(" COL_X>")))
            << viewReads().toStdString();

        // The next save writes the same bytes, in the same code page.
        ASSERT_TRUE(WriteDesignFile(path, read));
        EXPECT_EQ(bytesOf(path), first);
    }
}

TEST(ViewDesignFile, AliasChecks) {
    // Each column's expression is "E_" plus its alias. Messages about an empty alias name the
    // column by that expression.
    auto messages = [](std::vector<QString> aliases) {
        std::vector<TViewExtraColumn> columns;
        for (const QString &alias : aliases)
            columns.push_back({QStringLiteral("E_") + alias, alias, QString()});
        return AliasMessages(columns);
    };
    // A valid alias here begins with a letter, has at least five characters, and may hold digits
    // and an underscore.
    EXPECT_TRUE(messages({QStringLiteral("Pret_2025")}).isEmpty());
    EXPECT_EQ(messages({QStringLiteral("Pret")}), QStringList{"Aliasul trebuie sa aiba minim 5 caractere##'Pret'"});
    EXPECT_EQ(messages({QStringLiteral("2Pret")}), QStringList{"Aliasul trebuie sa inceapa cu o litera##'2Pret'"});
    EXPECT_EQ(messages({QStringLiteral("Pret-X")}),
              QStringList{"Aliasul nu poate contine caracterul special: '-' ##Alias: Pret-X"});
    // Two empty aliases give one missing-alias message and one uniqueness message, because the two
    // empty aliases also count as equal.
    EXPECT_EQ(messages({QString(), QString()}),
              (QStringList{"Alege un alias (coloana E_)", "Aliasurile trebuie sa fie unice (coloana E_)"}));
    // The reserved name is matched regardless of case and named in upper case. With it in the
    // list, the result is that single message; the too-short "Pret" beside it is not reported.
    EXPECT_EQ(messages({QStringLiteral("unitar"), QStringLiteral("Pret")}),
              QStringList{"UNITAR este un nume rezervat. Gaseste alt nume!"});
    EXPECT_EQ(messages({QStringLiteral("Ab-c")}).size(), 2) << "one alias can give several messages";
}

// ---- Filter-cell editor ------------------------------------------------------------------------

TEST(MiniFilterText, ConditionsByKindAndPosition) {
    // A global setting: the range ends in the expected texts are joined by "/" because of this
    // assignment.
    FilterRangeSeparator() = QStringLiteral("/");
    // Kind is the column's data type as the UI test sets it: 1 on COD, 2 on DATA, 3 on ACTIV, 0
    // left on the text column. Position is the row chosen in the editor's list. For example, kind
    // 1 at position 4 with 10 and 20 gives "10/20", and at position 1 with 5 gives "!=5".
    const struct {
        int kind, position;
        const char *value, *end;
        TMiniFilterNull null;
        const char *expected;
    } cases[] = {
        {1, 4, "10", "20", mfnNotNull, "10/20"},
        {0, 2, "abc", "", mfnNotNull, "!abc"},
        {0, 1, "ab", "", mfnNotNull, "ab/"},
        {1, 0, "5", "", mfnNotNull, "=5"},
        {1, 1, "5", "", mfnNone, "!=5"},
        {1, 3, "7", "", mfnNotNull, "/7"},
        {3, 1, "", "", mfnNotNull, "n"},
        {3, 0, "", "", mfnNull, "?;d"},
        {2, 0, "", "", mfnNull, "?"},
        {2, 0, "01.01.2024", "", mfnNull, "?;01.01.2024"},
        {2, 1, "01.01.2024", "", mfnNotNull, "!01.01.2024"},
        {0, 0, "", "", mfnNotNull, "!?"},
        {0, 0, "", "", mfnNone, ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(BuildMiniFilter(c.kind, c.position, QString::fromLatin1(c.value), QString::fromLatin1(c.end), c.null),
                  QString::fromLatin1(c.expected))
            << c.kind << "/" << c.position << " " << c.value;
}

// Declared ahead of the fixture, because ShowSearchForm returns a reference to it before the class
// is defined further down.
class TPlainSearchForm;

class SearchConfigUiTest : public ::testing::Test {
protected:
    // Text modules and program switches are set up before any form is built, and undone in
    // TearDown. The separator is reset here, since the expected cell texts assume "/".
    void SetUp() override {
        SetRunFormatSettings();
        ProgramSwitches().Reset();
        ProgramSwitches().InteractiveMode = true;
        CreateFrameworkTextModules();
        FilterRangeSeparator() = QStringLiteral("/");
        InstallSearchConfigHooks();
    }
    // The window goes first, taking its child grid and filter row with it, before the data source
    // they point to is freed.
    void TearDown() override {
        window.reset();
        module.reset();
        source.reset();
        // The hook installed by a test captures that test's locals by reference. Clearing it keeps
        // a later test from calling into a finished frame.
        SetEditMiniFilterHook({});
        TQuorGridLayout::ShowSelCol() = nullptr;
        TQuorGridLayout::SaveSearchFormConfig() = nullptr;
        // Back to a chooser that returns its input, since one test replaces it with a lambda that
        // captures a local.
        TFrmSelCol::ColorChooser() = [](TColor c) { return c; };
        ProgramSwitches().Reset();
        FreeFrameworkTextModules();
    }
    // A plain search form over the grid, its layout persisted under `saveName`.
    TPlainSearchForm &ShowSearchForm(const QString &saveName);
    // A grid of five columns (COD, DENUMIRE, SUMA, DATA, ACTIV) with a filter row.
    void ShowGrid() {
        table.FieldDefs().Add(QStringLiteral("COD"), TFieldType::ftLargeint);
        table.FieldDefs().Add(QStringLiteral("DENUMIRE"), TFieldType::ftString, 40);
        table.FieldDefs().Add(QStringLiteral("SUMA"), TFieldType::ftFloat);
        table.FieldDefs().Add(QStringLiteral("DATA"), TFieldType::ftDate);
        table.FieldDefs().Add(QStringLiteral("ACTIV"), TFieldType::ftString, 1);
        // One row: COD 1, DENUMIRE Alfa, the other fields null.
        table.CreateDataSet();
        table.Append();
        table.FieldByName(QStringLiteral("COD"))->SetAsString(QStringLiteral("1"));
        table.FieldByName(QStringLiteral("DENUMIRE"))->SetAsString(QStringLiteral("Alfa"));
        table.Post();
        // A display format on SUMA, which the column chooser is expected to show for that column.
        table.FieldByName(QStringLiteral("SUMA"))->SetDisplayFormat(QStringLiteral("#,##0.00"));
        // ShowSearchForm may already have placed its search form here. The grid then lives inside
        // that form.
        if (!window)
            window = std::make_unique<TForm>();
        window->resize(560, 300);
        source = std::make_unique<TQuorDBDataSource>();
        source->SetDataSet(&table);
        // Grid and filter row are children of the window, so the window owns them and the raw
        // pointers stay valid until TearDown resets it.
        grid = new TQuorDBGrid(window.get());
        grid->setObjectName(QStringLiteral("GridFacturi"));
        grid->setGeometry(0, 0, 560, 240);
        for (const char *field : {"COD", "DENUMIRE", "SUMA", "DATA", "ACTIV"}) {
            TQuorDBColumn *column = grid->QuorColumns()->Add();
            column->SetFieldName(QString::fromLatin1(field));
            column->SetWidth(100);
            column->LayoutRead();
        }
        grid->SetDataSource(source.get());
        grid->InitForLoaded();
        // The filter row has one editable row and no fixed rows. Its first column belongs to the
        // indicator.
        filterRow = new TQuorStringGrid(window.get());
        filterRow->setGeometry(0, 240, 560, 30);
        filterRow->SetFixedRows(0);
        filterRow->SetRowCount(1);
        // Filtering is switched on before the filter grid is attached and initialised.
        grid->UseFilter = true;
        grid->SetFilterGrid(filterRow);
        grid->InitFilter();
        window->show();
        window->activateWindow();
        // Key clicks need an active window offscreen. Without this wait the first Alt+F1 could be
        // lost.
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        QApplication::processEvents();
    }
    // Alt+F1 in the filter cell of the column: the editor opens modally; `steps` drive it.
    void OpenEditor(int cell, std::function<void(TEditMiniFilterForm &)> steps) {
        // Filter cells start after the indicator's.
        filterRow->SetCol(cell + 1);
        filterRow->setFocus();
        bool ran = false;
        // Ready only when the editor itself is visible, not when just any modal window is up.
        auto watch = WhenShown(
            [&ran, steps] {
                ran = true;
                steps(*OpenMiniFilter());
            },
            [] { return OpenMiniFilter() && OpenMiniFilter()->isVisible(); });
        // The key click returns only after the editor closes. The steps run inside its modal loop
        // in the meantime.
        QTest::keyClick(filterRow, Qt::Key_F1, Qt::AltModifier);
        // The flag stays false when the editor never opened; the watch is then stopped as it goes
        // out of scope.
        EXPECT_TRUE(ran) << "the editor opened";
    }

    TFDMemTable table;
    std::unique_ptr<TQuorDBDataSource> source;
    std::unique_ptr<TForm> window;
    std::unique_ptr<TQuorDBModule> module;  // the view info's, for the search forms
    TQuorDBGrid *grid = nullptr;
    TQuorStringGrid *filterRow = nullptr;
};

TEST_F(SearchConfigUiTest, FilterCellEditorBuildsConditionsThroughKeys) {
    ShowGrid();
    grid->QuorColumn(0)->SetDataType(1);
    grid->QuorColumn(3)->SetDataType(2);
    grid->QuorColumn(4)->SetDataType(3);
    QString lastBuilt;
    // Records the text each editor builds, because the grid can change the cell afterwards. The
    // date case below checks only the built text.
    SetEditMiniFilterHook([&](TQuorStringGrid *row, const QString &caption, int kind) {
        return lastBuilt = EditMiniFilter(row, caption, kind);
    });

    // A number between 10 and 20: Down to the interval, 10, Enter, 20, Enter.
    QString caption;
    QPoint placed;
    // The number kind offers five positions, and the focus starts in the value edit.
    OpenEditor(0, [&](TEditMiniFilterForm &editor) {
        caption = editor.PDisplayName->text();
        placed = editor.pos();
        EXPECT_EQ(editor.Pozitie->count(), 5);
        EXPECT_TRUE(editor.EEgal->hasFocus());
        // Four Downs go from position 0 to position 4, the interval, which shows the start and end
        // edits.
        for (int i = 0; i < 4; ++i)
            QTest::keyClick(Focused(), Qt::Key_Down);
        EXPECT_EQ(editor.Pozitie->currentRow(), 4);
        EXPECT_TRUE(editor.EStart->isVisible() && editor.EEnd->isVisible());
        TypeInto(Focused(), QStringLiteral("1x0"));  // the letter is refused
        // The first Return moves on to the end edit; the second confirms and closes. The cell then
        // holds "10/20".
        QTest::keyClick(Focused(), Qt::Key_Return);
        EXPECT_TRUE(editor.EEnd->hasFocus());
        TypeInto(Focused(), QStringLiteral("20"));
        QTest::keyClick(Focused(), Qt::Key_Return);
    });
    // The caption is the column's field name with two leading spaces.
    EXPECT_EQ(caption, "  COD");
    const TRect cell = filterRow->CellRect(filterRow->Col(), 0);
    // The editor opens just below its cell, at the cell's left edge and one row height down, in
    // screen coordinates.
    EXPECT_EQ(placed, filterRow->mapToGlobal(QPoint(cell.Left, cell.Top + filterRow->RowHeights(0))));
    EXPECT_EQ(filterRow->Cells(filterRow->Col(), 0), "10/20");

    // A second condition on the same cell follows a ";": not equal to 5.
    OpenEditor(0, [&](TEditMiniFilterForm &) {
        // One Down gives position 1, which for a number is "not equal": "!=5".
        QTest::keyClick(Focused(), Qt::Key_Down);
        TypeInto(Focused(), QStringLiteral("5"));
        QTest::keyClick(Focused(), Qt::Key_Return);
    });
    EXPECT_EQ(filterRow->Cells(filterRow->Col(), 0), "10/20;!=5");

    // Text that does not contain abc.
    OpenEditor(1, [&](TEditMiniFilterForm &) {
        // Two Downs give position 2, which for text is "does not contain": "!abc".
        QTest::keyClick(Focused(), Qt::Key_Down);
        QTest::keyClick(Focused(), Qt::Key_Down);
        TypeInto(Focused(), QStringLiteral("abc"));
        QTest::keyClick(Focused(), Qt::Key_Return);
    });
    EXPECT_EQ(filterRow->Cells(filterRow->Col(), 0), "!abc");

    // A date with "null" chosen (a click on the radio) and no value.
    OpenEditor(3, [&](TEditMiniFilterForm &editor) {
        // The click at x 6 lands on the radio's indicator, at mid height.
        QTest::mouseClick(editor.RNull, Qt::LeftButton, {}, QPoint(6, editor.RNull->height() / 2));
        EXPECT_TRUE(editor.RNull->isChecked());
        editor.EEgal->setFocus();
        // Return with an empty value and null chosen builds "?", the same as the date case of the
        // text test.
        QTest::keyClick(editor.EEgal, Qt::Key_Return);
    });
    EXPECT_EQ(lastBuilt, "?") << "the grid then checks it as a pasted date";

    // Yes/no at position 1: the list has the focus, Down, Enter.
    OpenEditor(4, [&](TEditMiniFilterForm &editor) {
        // For yes/no there is no value edit, so the list takes the focus. One Down gives position
        // 1, which builds "n".
        EXPECT_TRUE(editor.Pozitie->hasFocus());
        QTest::keyClick(editor.Pozitie, Qt::Key_Down);
        QTest::keyClick(editor.Pozitie, Qt::Key_Return);
    });
    EXPECT_EQ(filterRow->Cells(filterRow->Col(), 0), "n");

    // Escape leaves the cell as it was.
    OpenEditor(1, [&](TEditMiniFilterForm &) {
        TypeInto(Focused(), QStringLiteral("zzz"));
        // Escape closes without writing. Cell 2 keeps "!abc", and no editor remains behind
        // afterwards.
        QTest::keyClick(Focused(), Qt::Key_Escape);
    });
    EXPECT_EQ(filterRow->Cells(2, 0), "!abc");
    EXPECT_EQ(OpenMiniFilter(), nullptr);
}

TEST_F(SearchConfigUiTest, FilterCellEditorPicture) {
    ShowGrid();
    grid->QuorColumn(0)->SetDataType(1);
    QImage picture;
    OpenEditor(0, [&](TEditMiniFilterForm &editor) {
        for (int i = 0; i < 4; ++i)
            QTest::keyClick(Focused(), Qt::Key_Down);
        TypeInto(Focused(), QStringLiteral("10"));
        // Right arrow rather than Return, so the editor stays open for the picture with both ends
        // typed.
        QTest::keyClick(Focused(), Qt::Key_Right);
        TypeInto(Focused(), QStringLiteral("20"));
        QApplication::processEvents();
        // Grabbed before Escape, so the image shows the editor as filled. Escape then leaves the
        // cell untouched.
        picture = editor.grab().toImage();
        QTest::keyClick(Focused(), Qt::Key_Escape);
    });
    Save(picture, QStringLiteral("search_filter_cell_editor.png"));
}

// ---- Column chooser ------------------------------------------------------------------------

TEST_F(SearchConfigUiTest, ColumnChooserWithoutSeparatorShowsOnlyTheBaseList) {
    ShowGrid();
    // The layout gets a name of its own before the chooser opens.
    GridLayout(grid)->SaveName = QStringLiteral("Frm_GridFacturi_");
    // Both the stored and the current visibility are cleared, so the chooser sees SUMA as hidden.
    grid->QuorColumn(2)->OldVisible = false;
    grid->QuorColumn(2)->SetVisible(false);
    QImage picture;
    bool slim = false;
    QString remark;
    auto watch = WhenShown([&] {
        auto *dialog = qobject_cast<TFrmSelCol *>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        // Slim means that with no separator only the base list is shown.
        slim = dialog->Slim && !dialog->PPrincipale->isVisible() && dialog->PBaza->isVisible();
        QListWidget *list = dialog->Baza;
        ASSERT_EQ(list->count(), 5);
        EXPECT_EQ(list->item(0)->text(), "Cod");
        EXPECT_EQ(list->item(4)->text(), "Suma") << "the hidden column comes after the shown ones";
        EXPECT_EQ(list->item(4)->checkState(), Qt::Unchecked);
        // Tick SUMA back on (a click on its box), untick DENUMIRE, select SUMA for its properties.
        const QRect suma = list->visualItemRect(list->item(4));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, QPoint(suma.left() + 30, suma.center().y()));
        // The click above selects SUMA so its properties show. Setting the state here makes sure
        // it is ticked, whatever the click did to the box.
        list->item(4)->setCheckState(Qt::Checked);
        list->item(1)->setCheckState(Qt::Unchecked);
        // The label shows the field name, not the caption "Suma".
        EXPECT_EQ(dialog->LColoana->text(), "SUMA");
        EXPECT_EQ(dialog->eFormat->text(), "#,##0.00") << "a float column shows its field's format";
        // A remark of 300 characters is stored cut to 250.
        dialog->MObs->setFocus();
        QTest::keyClicks(dialog->MObs, QString(300, u'r'));
        dialog->eTit->setFocus();
        QTest::keyClicks(dialog->eTit, QStringLiteral("Suma neta"));
        // The Tab moves the focus out of the title edit before the picture and OK are taken.
        QTest::keyClick(dialog->eTit, Qt::Key_Tab);
        QApplication::processEvents();
        picture = dialog->grab().toImage();
        QTest::mouseClick(dialog->btOK, Qt::LeftButton);
    });
    // Tag 0 opens the chooser without the search form's save, as the save test below shows.
    GridLayout(grid)->AratacoloaneClick(0);
    EXPECT_TRUE(slim);
    Save(picture, QStringLiteral("search_column_chooser_slim.png"));
    TQuorDBColumn *suma = nullptr;
    // Found by field name, since the chooser may have changed the column order.
    for (int i = 0; i < grid->Columns()->Count(); ++i)
        if (grid->QuorColumn(i)->FieldName() == u"SUMA")
            suma = grid->QuorColumn(i);
    ASSERT_NE(suma, nullptr);
    EXPECT_TRUE(suma->Visible());
    EXPECT_EQ(suma->Observatii().size(), 250);
    EXPECT_EQ(suma->Titlu(), "Suma neta");
    // DENUMIRE keeps its place and is only hidden.
    EXPECT_EQ(grid->QuorColumn(1)->FieldName(), "DENUMIRE");
    EXPECT_FALSE(grid->QuorColumn(1)->Visible());
    for (int i = 0; i < grid->Columns()->Count(); ++i)
        EXPECT_TRUE(grid->QuorColumn(i)->DynamicWidth()) << "no separator: every column keeps its dynamic width";
}

TEST_F(SearchConfigUiTest, ColumnChooserMovesAColumnToTheSecondaryGroupByDragging) {
    ShowGrid();
    // A separator column after COD: DENUMIRE, SUMA, DATA, ACTIV are main columns.
    TQuorDBColumn *separator = grid->QuorColumns()->Add();
    separator->SetIsSelector(true);
    separator->LayoutRead();
    separator->SetIndex(1);
    grid->SeparatorMode = smsPrincipale;
    grid->SetSeparatorColumn(1);
    TColor chosen = 0;
    // Records any call. The final check expects none, because the colour panel is hidden for a
    // search form.
    TFrmSelCol::ColorChooser() = [&](TColor) { return chosen = 0x00336699; };
    QImage picture;
    auto watch = WhenShown([&] {
        auto *dialog = qobject_cast<TFrmSelCol *>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        EXPECT_FALSE(dialog->Slim);
        EXPECT_TRUE(dialog->PSecundare->isVisible());
        EXPECT_FALSE(dialog->PColors->isVisible()) << "opened from a search form: no colours";
        EXPECT_FALSE(dialog->TLeft->isVisible());
        // One base column (COD) before the separator, and the four after it in the main list.
        ASSERT_EQ(dialog->Baza->count(), 1);
        ASSERT_EQ(dialog->Principale->count(), 4);
        // Press on "Suma" in the main list and release over the secondary list.
        QListWidget *from = dialog->Principale;
        // Item 1 of the main list is Suma: Denumire, Suma, Data, Activ.
        const QPoint press = from->visualItemRect(from->item(1)).center();
        // Mouse events of the drag all go to the source viewport, so the drop point inside the
        // secondary list is converted into that viewport's coordinates.
        const QPoint drop = from->viewport()->mapFromGlobal(dialog->Secundare->viewport()->mapToGlobal(QPoint(20, 5)));
        QTest::mousePress(from->viewport(), Qt::LeftButton, {}, press);
        QTest::mouseMove(from->viewport(), drop);
        QTest::mouseRelease(from->viewport(), Qt::LeftButton, {}, drop);
        ASSERT_EQ(dialog->Secundare->count(), 1);
        EXPECT_EQ(dialog->Secundare->item(0)->text(), "Suma");
        EXPECT_EQ(dialog->Secundare->item(0)->checkState(), Qt::Checked) << "the tick travels with the column";
        // Untick every main column: none is forced visible.
        for (int i = 0; i < dialog->Principale->count(); ++i)
            dialog->Principale->item(i)->setCheckState(Qt::Unchecked);
        // Bold title for the selected column through the three-state box: one click ticks it.
        QTest::mouseClick(dialog->Secundare->viewport(), Qt::LeftButton, {},
                          dialog->Secundare->visualItemRect(dialog->Secundare->item(0)).center());
        // The click at x 8 hits the box of the three-state bold control, at mid height.
        QTest::mouseClick(dialog->TBold, Qt::LeftButton, {}, QPoint(8, dialog->TBold->height() / 2));
        QApplication::processEvents();
        picture = dialog->grab().toImage();
        QTest::mouseClick(dialog->btOK, Qt::LeftButton);
    });
    // Tag 999 is the one the search form's menu uses; the save test below saves the layout only
    // for it.
    GridLayout(grid)->AratacoloaneClick(999);
    Save(picture, QStringLiteral("search_column_chooser_groups.png"));
    const int count = grid->Columns()->Count();
    // Six columns: the five fields plus the separator.
    ASSERT_EQ(count, 6);
    TQuorDBColumn *last = nullptr;
    for (int i = 0; i < count; ++i)
        if (grid->QuorColumn(i)->FieldName() == u"SUMA")
            last = grid->QuorColumn(i);
    ASSERT_NE(last, nullptr);
    EXPECT_TRUE(last->IsSecondary());
    // Index 5 is the last place, after the separator and the remaining main columns.
    EXPECT_EQ(last->Index(), 5) << "placed after the main columns";
    EXPECT_EQ(last->TitluBold(), 1);
    for (const char *name : {"DENUMIRE", "DATA", "ACTIV"})
        for (int i = 0; i < count; ++i)
            if (grid->QuorColumn(i)->FieldName() == QLatin1String(name)) {
                // Unticked main columns are stored as not visible.
                EXPECT_FALSE(grid->QuorColumn(i)->OldVisible) << name;
            }
    EXPECT_EQ(chosen, 0);
}

TEST_F(SearchConfigUiTest, ColumnChooserDropsADraggedColumnAtTheDropRowOfItsOwnList) {
    ShowGrid();
    struct Case {
        int from, to;  // rows; past the last row: below the items
        QStringList order;
    };
    // Dropping on a row puts the item at that row, pushing the others down. For example, Cod
    // dropped on row 3 lands after Data, and a row past the items (7) puts it last.
    const Case cases[] = {
        {0, 1, {"Denumire", "Cod", "Suma", "Data", "Activ"}},  // the next row: the two swap
        {1, 0, {"Denumire", "Cod", "Suma", "Data", "Activ"}},
        {0, 3, {"Denumire", "Suma", "Data", "Cod", "Activ"}},
        {3, 1, {"Cod", "Data", "Denumire", "Suma", "Activ"}},
        {2, 2, {"Cod", "Denumire", "Suma", "Data", "Activ"}},
        {0, 7, {"Denumire", "Suma", "Data", "Activ", "Cod"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.from) + " -> " + std::to_string(c.to));
        // A fresh dialog for each case, built straight from the grid and shown without a modal
        // loop, so one drag never affects the next.
        TFrmSelCol dialog(grid, false);
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        QListWidget *list = dialog.Baza;
        ASSERT_EQ(list->count(), 5);
        const QRect first = list->visualItemRect(list->item(0));
        const QPoint press = list->visualItemRect(list->item(c.from)).center();
        // The drop row's centre is worked out from the first item's rectangle, assuming every row
        // has that height. For row 3 that is the first top plus 3.5 heights.
        const QPoint drop(first.center().x(), first.top() + c.to * first.height() + first.height() / 2);
        // Row 7 still falls inside the viewport, below the last item, so that case drops into
        // empty space.
        ASSERT_TRUE(list->viewport()->rect().contains(drop));
        QTest::mousePress(list->viewport(), Qt::LeftButton, {}, press);
        QTest::mouseMove(list->viewport(), drop);
        QTest::mouseRelease(list->viewport(), Qt::LeftButton, {}, drop);
        QStringList order;
        for (int i = 0; i < list->count(); ++i)
            order << list->item(i)->text();
        EXPECT_EQ(order, c.order);
        // The current item is the one at the drop row, clamped to the last row. In every case that
        // is the dragged column.
        EXPECT_EQ(list->currentItem()->text(), c.order.value(std::min(c.to, 4)));
    }
}

// A search form of the base class with a persisted view.
class TPlainSearchForm : public TQuorDBSearchBaseForm {
public:
    using TQuorDBSearchBaseForm::TQuorDBSearchBaseForm;
    // Returns without showing anything. The tests show the form through ShowGrid instead.
    TModalResult ShowForm(QWidget *, int, int) override { return mrNone; }
};

TPlainSearchForm &SearchConfigUiTest::ShowSearchForm(const QString &saveName) {
    auto owned = std::make_unique<TPlainSearchForm>();
    TPlainSearchForm &form = *owned;
    // Made the window before ShowGrid, so the grid and the filter row are built inside this search
    // form.
    window = std::move(owned);
    ShowGrid();
    module = std::make_unique<TQuorDBModule>(nullptr, nullptr);
    // The view info is created with the module as its owner argument. The module is reset in
    // TearDown after the window.
    auto *info = new TQuorDBDataViewInfo(module.get());
    info->PersistanceEnabled = true;
    auto *props = new TQuorDBDataViewProps(&table);
    props->SetInfo(info);
    // The save name is set before the view, so the layout file becomes ConfigDir plus this name.
    form.SaveName = saveName;
    form.SetView(props);
    return form;
}

TEST_F(SearchConfigUiTest, ColumnChooserFromASearchFormsMenuSavesTheFormsLayout) {
    ShowSearchForm(QStringLiteral("Frm_Salvare_"));
    const QString file = ConfigDir + QStringLiteral("Frm_Salvare_");
    for (const int tag : {0, 999}) {
        // A new watch for each pass; each one clicks OK on that pass's chooser.
        auto watch = WhenShown([] {
            auto *dialog = qobject_cast<TFrmSelCol *>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            QTest::mouseClick(dialog->btOK, Qt::LeftButton);
        });
        GridLayout(grid)->AratacoloaneClick(tag);
        // The same OK click writes the file only for tag 999.
        EXPECT_EQ(QFile::exists(file), tag == 999) << "saved only when opened from the search form's menu, tag " << tag;
    }
}

// A store writer whose next `failures` flushes fail, as a full disk would fail them.
class TFailingWriter : public TQuorXMLControlWriter {
public:
    // One counter shared by every writer, since the persistence layer creates its writers from the
    // class it is given.
    static inline int failures = 0;
    void Flush() override {
        if (failures > 0) {
            --failures;
            // Thrown before the base Flush, so a failing writer writes nothing at all.
            throw std::runtime_error("disc plin");
        }
        TQuorXMLControlWriter::Flush();
    }
};

QByteArray FileBytes(const QString &path) {
    QFile file(path);
    // Empty when the file cannot be read, which a missing baseline turns into a failure.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A save that fails once is tried again; one that fails twice goes to the caller and leaves
// the layout saved before it whole.
TEST_F(SearchConfigUiTest, AFailedLayoutSaveKeepsTheOldFile) {
    TPlainSearchForm &form = ShowSearchForm(QStringLiteral("Frm_Esuat_"));
    const QString file = ConfigDir + form.SaveName;
    // Restores the counter and the ordinary writer even when an ASSERT ends the test early, so
    // later tests write normally.
    struct TRestore {
        ~TRestore() {
            TFailingWriter::failures = 0;
            TQuorPersistenceConfig::SetWriterClass(&QuorWriterClass<TQuorXMLControlWriter>);
        }
    } restore;
    for (const int failures : {1, 2}) {
        SCOPED_TRACE(failures);
        QFile::remove(file);
        // The baseline is saved at 300 by 200 with the ordinary writer.
        TQuorPersistenceConfig::SetWriterClass(&QuorWriterClass<TQuorXMLControlWriter>);
        form.resize(300, 200);
        form.SaveConfig();
        const QByteArray old = FileBytes(file);
        ASSERT_FALSE(old.isEmpty());

        TQuorPersistenceConfig::SetWriterClass(&QuorWriterClass<TFailingWriter>);
        // With one failure the retry succeeds and the new width 500 is stored. With two, both
        // attempts fail, so the exception reaches the caller and the file keeps the baseline
        // bytes.
        TFailingWriter::failures = failures;
        form.resize(500, 400);
        if (failures == 1) {
            EXPECT_NO_THROW(form.SaveConfig());
            // The saved file is read back through the persistence reader and released at once, so
            // the next pass starts clean.
            TQuorPersistenceConfig::SetPersistencePath(file);
            QString width;
            TQuorPersistenceConfig::GetReader()->ReadProperty(QStringLiteral("Form@Frm_Esuat_"), QStringLiteral("Width"), width);
            TQuorPersistenceConfig::ReleaseReader();
            EXPECT_EQ(width, QStringLiteral("500"));
        } else {
            EXPECT_ANY_THROW(form.SaveConfig());
            EXPECT_EQ(FileBytes(file), old);
        }
    }
}

// ---- The designer's layout ----------------------------------------------------------------

TEST_F(SearchConfigUiTest, DesignerLayoutWithAMalformedNumberKeepsTheDefault) {
    TFrmViewCols dialog;
    dialog.SaveName = QStringLiteral("ViewCols");
    dialog.KeySaveName = QStringLiteral("Form@ViewCols");
    dialog.show();
    QApplication::processEvents();
    // The top pane's height before any layout is read, printed if the check below fails.
    const int top = dialog.Pall->sizes().value(0);
    // The properties are written straight into the layout file, including the malformed "3x0" for
    // the top pane's height.
    TQuorPersistenceConfig::SetPersistencePath(ConfigDir + QStringLiteral("ViewCols"));
    IQuorWriter *writer = TQuorPersistenceConfig::GetWriter();
    writer->WriteProperty(dialog.KeySaveName, QStringLiteral("PTop_Height"), QStringLiteral("3x0"));
    writer->WriteProperty(dialog.KeySaveName, QStringLiteral("PJoinuri_Height"), QStringLiteral("250"));
    writer->WriteProperty(dialog.KeySaveName, QStringLiteral("PExp_Height"), QStringLiteral("400"));
    writer->WriteProperty(dialog.KeySaveName, QStringLiteral("PS2_Width"), QStringLiteral("300"));
    // Flushed and released, so the file is complete before it is opened again for reading.
    writer->Flush();
    TQuorPersistenceConfig::ReleaseWriter();
    TQuorPersistenceConfig::SetPersistencePath(ConfigDir + QStringLiteral("ViewCols"));
    // The malformed height is skipped; the others are read.
    EXPECT_NO_THROW(dialog.ReadObj(TQuorPersistenceConfig::GetReader()));
    TQuorPersistenceConfig::ReleaseReader();
    QApplication::processEvents();
    EXPECT_GE(dialog.Pall->sizes().value(0), 100) << top;
    // The splitter width is read back within two pixels of the stored 300, so a readable value
    // still applies beside the malformed one.
    EXPECT_NEAR(dialog.PS2->sizes().value(0), 300, 2);
    dialog.close();
}
