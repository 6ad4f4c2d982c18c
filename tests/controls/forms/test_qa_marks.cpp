/*
 * Tests the QA marks kept for program options. Each module has a text file in a configured folder
 * with one line per option. Marking or unmarking an option asks questions through scripted
 * dialogs, rewrites only that option's line and leaves every other line where it was. The cases
 * use four line forms: "user.[name]" for a programmer holding the option, "[name]" for ready for
 * testing, "[name]...user" for a tester holding it and "[name]...Done" for finished by QA. Each
 * write is guarded by a lock file named as the QA file with "$$$" appended, which holds the
 * locking user's name.
 */
#include "controls/forms/qa_marks.h"

#include "controls/forms/form_helpers.h"
#include "core/text_modules.h"
#include "platform/os/paths.h"
#include "platform/rtl/code_page.h"
#include "platform/ui/seams.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <optional>
#include <sys/stat.h>

namespace {

class QAMarksTest : public ::testing::Test {
protected:
    // The ASSERT stops the test if the temporary folder could not be made. The QA settings then
    // point at that folder with a fixed user name.
    void SetUp() override {
        ASSERT_TRUE(scratch_.isValid());
        CreateFrameworkTextModules();
        QuorQASettings().Folder = scratch_.path();
        QuorQASettings().UserName = QStringLiteral("ana");
        option_.setObjectName(QStringLiteral("actFacturi"));
        // The option's QA name is its bracketed word, as QAOptionName shows in the last test.
        option_.setText(QStringLiteral("???.Lista [Facturi] clienti"));
    }
    void TearDown() override {
        // Resets the settings to default-constructed values, so the folder and user name do not
        // leak into other tests.
        QuorQASettings() = TQuorQASettings();
        FreeFrameworkTextModules();
    }
    QString File() const { return QAFileName(mDate); }
    void Put(const QStringList &lines) const {
        QFile file(File());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // The lines are joined with CRLF, followed by a final CRLF, and encoded in code page 1250.
        file.write(EncodeCp1250(lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")));
    }
    // Returns nullopt when the file is missing, so an absent file can be told apart from an empty
    // one.
    std::optional<QStringList> Lines() const {
        if (!QFileInfo::exists(File()))
            return std::nullopt;
        return ReadQAFile(File());
    }
    // The file's identity: an atomic save gives it a new one.
    ino_t Inode() const {
        // Gives 0 when stat fails, for example when the file is missing.
        struct stat info {};
        return ::stat(QFile::encodeName(File()).constData(), &info) == 0 ? info.st_ino : 0;
    }

    QTemporaryDir scratch_;
    QAction option_;
};

// Each case: the option's line before (none: the file holds only the other lines; "-": no
// file), who acts, the answers, the messages shown, the line after and whether the file was
// written (a question answered No writes it back unchanged).
struct TQACase {
    const char *name;
    bool unmark;
    bool tester;
    const char *before;
    QList<TModalResult> answers;
    QStringList messages;
    const char *after;  // nullptr: no line; "-": no file
    bool written;
};

const QString Verify = QStringLiteral("Optiunea va deveni:# %1!#OK?");

// Each case removes the file, writes the other lines with the case's line at index 1, and then
// marks or unmarks with scripted answers. It then checks the messages shown, that every answer was
// used, that no lock was left behind, the lines that remain and whether the file was rewritten.
TEST_F(QAMarksTest, StateMachine) {
    const QString notVerified = QStringLiteral("Facturi nu e verificata de programatori inca");
    const QString finished = QStringLiteral("Facturi e finalizata de QA");
    const TQACase cases[] = {
        // Programmer marks.
        {"first mark makes the file", false, false, "-", {mrYes}, {Verify.arg("ana.[actFacturi]")}, "ana.[actFacturi]", true},
        {"first mark declined", false, false, nullptr, {mrNo}, {Verify.arg("ana.[actFacturi]")}, nullptr, false},
        {"own line becomes ready", false, false, "ana.[actFacturi]", {mrYes}, {Verify.arg("[actFacturi]")}, "[actFacturi]", true},
        {"take from another programmer", false, false, "dan.[actFacturi]", {mrYes, mrYes},
         {"Facturi luata de dan.# Preiei tu?", Verify.arg("ana.[actFacturi]")}, "ana.[actFacturi]", true},
        {"leave it to the other programmer", false, false, "dan.[actFacturi]", {mrNo},
         {"Facturi luata de dan.# Preiei tu?"}, "dan.[actFacturi]", true},
        {"take back a ready option", false, false, "[actFacturi]", {mrYes, mrYes},
         {"Facturi figureaza gata pt testare.# Preiei tu pentru programare?", Verify.arg("ana.[actFacturi]")},
         "ana.[actFacturi]", true},
        // Tester marks.
        {"tester: no line", false, true, nullptr, {mrOk}, {notVerified}, nullptr, false},
        {"tester: programmer's line", false, true, "dan.[actFacturi]", {mrOk}, {notVerified}, "dan.[actFacturi]", false},
        {"tester: finished", false, true, "[actFacturi]...Done", {mrOk}, {finished}, "[actFacturi]...Done", false},
        {"tester takes a ready option", false, true, "[actFacturi]", {mrYes}, {Verify.arg("[actFacturi]...ana")},
         "[actFacturi]...ana", true},
        {"tester finishes own", false, true, "[actFacturi]...ana", {mrYes}, {Verify.arg("[actFacturi]...Done")},
         "[actFacturi]...Done", true},
        {"tester finishes another's", false, true, "[actFacturi]...dan", {mrYes, mrYes},
         {"Facturi luata de dan.# Markez finalizata QA?", Verify.arg("[actFacturi]...Done")}, "[actFacturi]...Done", true},
        {"tester leaves another's", false, true, "[actFacturi]...dan", {mrCancel},
         {"Facturi luata de dan.# Markez finalizata QA?"}, "[actFacturi]...dan", true},
        // Programmer unmarks.
        {"unmark: take back for programming", true, false, "[actFacturi]...dan", {mrYes}, {Verify.arg("ana.[actFacturi]")},
         "ana.[actFacturi]", true},
        {"unmark: own line goes", true, false, "ana.[actFacturi]", {mrYes}, {"Optiunea va deveni ??? !#OK?"}, nullptr, true},
        {"unmark: own line kept", true, false, "ana.[actFacturi]", {mrNo}, {"Optiunea va deveni ??? !#OK?"},
         "ana.[actFacturi]", false},
        {"unmark: another's line kept", true, false, "dan.[actFacturi]", {mrNo},
         {"Facturi luata de dan.# Markez libera pt programatori?"}, "dan.[actFacturi]", true},
        {"unmark: another's line freed", true, false, "dan.[actFacturi]", {mrYes, mrYes},
         {"Facturi luata de dan.# Markez libera pt programatori?", "Optiunea va deveni ??? !#OK?"}, nullptr, true},
        {"unmark: no line", true, false, nullptr, {}, {}, nullptr, false},
        {"unmark: no file", true, false, "-", {}, {}, "-", false},
        // Tester unmarks.
        {"tester reopens finished", true, true, "[actFacturi]...Done", {mrYes}, {Verify.arg("[actFacturi]...ana")},
         "[actFacturi]...ana", true},
        {"tester frees another's", true, true, "[actFacturi]...dan", {mrYes, mrYes},
         {"Facturi luata de dan.# Markez libera QA?", Verify.arg("[actFacturi]")}, "[actFacturi]", true},
        {"tester: ready and free", true, true, "[actFacturi]", {mrOk}, {finished}, "[actFacturi]", false},
        {"tester: programmer's line", true, true, "ana.[actFacturi]", {mrOk}, {notVerified}, "ana.[actFacturi]", false},
    };
    // Lines of other options keep their place; Romanian letters survive the code page.
    const QStringList others = {QStringLiteral("Ştefan.[actAlta]"), QString(), QStringLiteral("[actTreia]...Done")};
    for (const TQACase &c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(File());
        // The value "-" stands for no file at all.
        const bool noFile = c.before && QLatin1String(c.before) == QLatin1String("-");
        QStringList before = others;
        if (c.before && !noFile)
            before.insert(1, QString::fromUtf8(c.before));
        if (!noFile)
            Put(before);
        const ino_t inode = Inode();

        // The scripted dialog gives its answers in order and records each text. It is scoped to
        // one case.
        TScriptedMessageDlg dialogs(c.answers);
        if (c.unmark)
            UnmarkOptionStatus(mDate, &option_, c.tester);
        else
            MarkOptionStatus(mDate, &option_, c.tester);

        EXPECT_EQ(dialogs.Texts(), c.messages);
        EXPECT_EQ(dialogs.Unanswered(), 0);
        // Every action releases its lock before returning, whatever the answers were.
        EXPECT_FALSE(QFileInfo::exists(File() + QStringLiteral("$$$")));
        if (c.after && QLatin1String(c.after) == QLatin1String("-")) {
            EXPECT_FALSE(Lines().has_value());
            continue;
        }
        // When no file existed before, the expected file holds only the option's line.
        QStringList expected = noFile ? QStringList() : others;
        if (c.after)
            expected.insert(noFile ? 0 : 1, QString::fromUtf8(c.after));
        EXPECT_EQ(Lines().value_or(QStringList{"(no file)"}), expected);
        // An atomic save gives the file a new inode, so a changed inode means the file was
        // written, even when its content is unchanged. A missing file reads as inode 0.
        EXPECT_EQ(Inode() != inode, c.written);
    }
}

// For the list module the option is identified by its Tag, 17, and the first dialog's caption is
// the existing line. A null option is then passed, and the test only requires that the call
// returns.
TEST_F(QAMarksTest, MessagesOnALineCarryItAsCaptionAndListsUseTheOptionNumber) {
    option_.setProperty("Tag", 17);
    QFile::remove(QAFileName(mListe));
    {
        QFile file(QAFileName(mListe));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("dan.[17]\r\n");
    }
    TScriptedMessageDlg dialogs({mrYes, mrYes});
    MarkOptionStatus(mListe, &option_, false);
    ASSERT_EQ(dialogs.Calls().size(), 2);
    EXPECT_EQ(dialogs.Calls()[0].caption, "dan.[17]");
    EXPECT_EQ(ReadQAFile(QAFileName(mListe)), QStringList({"ana.[17]"}));
    MarkOptionStatus(mListe, nullptr, false);
}

// With another user's lock in place, answering No and then Cancel leaves the lock unbroken. A
// Cancel during marking leaves both the QA file and the lock untouched. Answering Yes breaks the
// lock and writes the current user's name into it, the user's own lock is taken again without a
// question, and releasing it leaves only the QA file in the folder.
TEST_F(QAMarksTest, LockOfAnotherUserIsBrokenOnlyOnYes) {
    Put({QStringLiteral("[actFacturi]")});
    const QString lock = File() + QStringLiteral("$$$");
    {
        QFile file(lock);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("dan\r\n");
    }
    {
        TScriptedMessageDlg dialogs({mrNo, mrCancel});
        EXPECT_FALSE(AcquireQALock(File()));
        ASSERT_EQ(dialogs.Calls().size(), 2);
        EXPECT_EQ(dialogs.Calls()[0].text, File() + QStringLiteral(" figureaza blocat de dan.# Fortzez actualizarea?"));
        EXPECT_EQ(dialogs.Calls()[0].caption, QStringLiteral("Lock ") + File());
    }
    {
        // A cancelled lock leaves the QA file as it was.
        TScriptedMessageDlg dialogs({mrCancel});
        MarkOptionStatus(mDate, &option_, true);
        EXPECT_EQ(ReadQAFile(File()), QStringList({"[actFacturi]"}));
        EXPECT_TRUE(QFileInfo::exists(lock));
    }
    TScriptedMessageDlg dialogs({mrYes});
    EXPECT_TRUE(AcquireQALock(File()));
    QFile held(lock);
    ASSERT_TRUE(held.open(QIODevice::ReadOnly));
    EXPECT_EQ(held.readAll(), QByteArray("ana\r\n"));
    // The user's own lock is taken again without a question.
    EXPECT_TRUE(AcquireQALock(File()));
    ReleaseQALock(File());
    EXPECT_FALSE(QFileInfo::exists(lock));
    EXPECT_EQ(QDir(scratch_.path()).entryList(QDir::Files), QStringList({"PGActions.txt"}));
}

// The lock is made by an exclusive creation of its own file, with no second file beside it:
// a file name at the length limit of the folder still takes its lock.
TEST_F(QAMarksTest, LockIsCreatedExclusivelyUnderItsOwnName) {
    // The name is 252 characters, plus "$$$" for 255 in all.
    const QString file = scratch_.filePath(QString(252, u'Q'));
    const QString lock = file + QStringLiteral("$$$");
    EXPECT_TRUE(AcquireQALock(file));
    QFile held(lock);
    ASSERT_TRUE(held.open(QIODevice::ReadOnly));
    EXPECT_EQ(held.readAll(), QByteArray("ana\r\n"));
    EXPECT_EQ(QDir(scratch_.path()).entryList(QDir::Files), QStringList({QString(252, u'Q') + QStringLiteral("$$$")}));
    ReleaseQALock(file);
    EXPECT_FALSE(QFileInfo::exists(lock));

    // A folder where nothing can be made: the platform's file error.
    EXPECT_THROW(AcquireQALock(scratch_.filePath(QStringLiteral("lipsa/PGActions.txt"))), EFileError);
}

// An empty Folder setting falls back to a default ending in "PostGre/". A set folder is joined
// with the module's file name. QAOptionName takes the bracketed word, or the whole text when there
// are no brackets.
TEST_F(QAMarksTest, TheFolderIsASettingWithTheSharedDriveAsDefault) {
    QuorQASettings().Folder.clear();
    EXPECT_TRUE(QAFolder().endsWith(QStringLiteral("PostGre/")));
    QuorQASettings().Folder = QStringLiteral("/srv/qa");
    EXPECT_EQ(QAFileName(mListe), QStringLiteral("/srv/qa/PGActionsLST.txt"));
    EXPECT_EQ(QAOptionName(QStringLiteral("Lista [Facturi] clienti")), QStringLiteral("Facturi"));
    EXPECT_EQ(QAOptionName(QStringLiteral("Facturi")), QStringLiteral("Facturi"));
}

}  // namespace
