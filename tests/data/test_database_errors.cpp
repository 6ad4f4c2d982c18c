// The application-wide handler: driver texts cleaned and turned into the messages a user can
// act on, in Oracle and PostgreSQL mode, and an exception escaping an event handler shown as
// an error through the message dialog.

#include "core/text_modules.h"
#include "data/database_errors.h"
#include "platform/data/database_error.h"
#include "platform/ui/application.h"
#include "platform/ui/seams.h"
#include "platform/widgets/program_switches.h"

#include <QCoreApplication>
#include <QEvent>
#include <gtest/gtest.h>

// Checks ReadableDatabaseError against raw driver texts and against the switches that change its
// rules, checks CleanDatabaseErrorText alone, and then sends exceptions thrown inside
// QObject::event to a scripted message dialog through the installed handler. The fixture resets
// ProgramSwitches around every test, because the mode switches and the post flag are shared state:
// the conversion reads them, and it also clears one of them. PrintTo lets gtest print a QString as
// quoted text when an EXPECT_EQ fails. The handler test installs the handler before it sends any
// event and removes it before it asserts.
inline void PrintTo(const QString &text, std::ostream *os) { *os << '"' << text.toStdString() << '"'; }

namespace {

class DatabaseErrorTest : public ::testing::Test {
protected:
    // Resetting first means a switch left set elsewhere, such as PostgreSQL or interactive mode,
    // cannot change which rules apply here.
    void SetUp() override { ProgramSwitches().Reset(); }
    // Resetting again keeps the switches set by these tests from reaching later tests in the same
    // run.
    void TearDown() override { ProgramSwitches().Reset(); }
};

TEST_F(DatabaseErrorTest, OracleTextsBecomeTheirMessages) {
    // Both ORA-02292 cases share this message; a \r and the constraint name are added only when
    // the driver text has the name in parentheses.
    const QString reference = QStringLiteral("Exista referinte in baza de date la aceasta inregistrare !");
    struct Case {
        const char *raw;
        QString shown;
    } cases[] = {
        {"[FireDAC][Phys][Ora] ORA-00054: resource busy and acquire with NOWAIT specified",
         QStringLiteral("Aceasta inregistrare este blocata si nu poate fi editata ")},
        {"[FireDAC][Phys][Ora] ORA-02292: integrity constraint (QX.FK_DOC_ART) violated - child record found",
         reference + QStringLiteral("\r(QX.FK_DOC_ART)")},
        {"ORA-02292: integrity constraint violated - child record found", reference},
        {"ORA-00060: deadlock detected while waiting for resource",
         QStringLiteral("A aparut un conflict cu o alta tranzactie la salvarea documentului.\rIncearca din nou")},
        {"ORA-00001: unique constraint (QX.PK_ART) violated",
         QStringLiteral("Oracle Error: 1 -  unique constraint (QX.PK_ART) violated")},
        {"ORA-12345", QStringLiteral("Oracle Error: -1 - 12345")},
        {"ORA-20999: |Stoc insuficient|ORA-06512: at line 4", QStringLiteral("Stoc insuficient")},
        {"ORA-20999: | Stoc insuficient|ORA-06512: at line 4", QStringLiteral("Stoc insuficient")},
        {"ORA-20999: no bars here", QStringLiteral("Oracle Error: 20999 -  no bars here")},
        {"ORA-ABC: not ours", QStringLiteral("ORA-ABC: not ours")},
        {"[FireDAC][FireDAC] Conversion error\nline two\r\nline three",
         QStringLiteral("[FireDAC][FireDAC] Conversion error\rline two\r\rline three")},
    };
    // For codes without their own message, the expected text is "Oracle Error: " plus the number
    // without leading zeros, so 00001 gives 1, plus " - " plus the text after the colon, whose own
    // leading space gives two spaces. A missing colon gives -1, text between bars is trimmed, a
    // non-numeric code stays as raised, and every \n becomes \r.
    for (const Case &c : cases)
        EXPECT_EQ(ReadableDatabaseError(QString::fromUtf8(c.raw)), c.shown) << c.raw;
}

TEST_F(DatabaseErrorTest, LockDuringAPostHasItsOwnMessageAndClearsTheFlag) {
    const QString lock = QStringLiteral("[FireDAC][Phys][Ora] ORA-00054: resource busy");
    // A lock raised while a post is in progress gets its own message, and the call clears the
    // flag, so the identical second call below gets the ordinary lock text.
    ProgramSwitches().NetPostInProgress = true;
    EXPECT_TRUE(ReadableDatabaseError(lock).startsWith(QStringLiteral("Aceasta salvare incearca")));
    EXPECT_FALSE(ProgramSwitches().NetPostInProgress);
    EXPECT_TRUE(ReadableDatabaseError(lock).startsWith(QStringLiteral("Aceasta inregistrare este blocata")));
    EXPECT_FALSE(ProgramSwitches().NetPostInProgress);
}

TEST_F(DatabaseErrorTest, PostgreSQLReferenceErrorsNameTheirConstraint) {
    ProgramSwitches().PostgreSQLMode = true;
    const QString reference = QStringLiteral("Exista referinte in baza de date la aceasta inregistrare !");
    // The name is taken from the quoted foreign key constraint and upper-cased, so fk_doc_art
    // becomes FK_DOC_ART; text without that phrase gives only the reference message.
    EXPECT_EQ(ReadableDatabaseError(QStringLiteral(
                  "[FireDAC][Phys][PG][libpq] ERROR: update or delete on table \"art\" violates foreign key "
                  "constraint \"fk_doc_art\" on table \"doc\"")),
              reference + QStringLiteral("\r(FK_DOC_ART)"));
    EXPECT_EQ(ReadableDatabaseError(QStringLiteral("ERROR: update or delete on table \"art\" violates a rule")),
              reference);
    const QString other = QStringLiteral("[FireDAC][Phys][PG] ERROR: division by zero");
    EXPECT_EQ(ReadableDatabaseError(other), other) << "shown as raised, prefixes included";
    EXPECT_EQ(ReadableDatabaseError(QStringLiteral("ORA-00060: deadlock")), QStringLiteral("Oracle Error: 60 -  deadlock"))
        << "Oracle rules are off in PostgreSQL mode";
}

TEST_F(DatabaseErrorTest, OnlyTheFirstDriverPrefixOfEachKindGoes) {
    EXPECT_EQ(CleanDatabaseErrorText(QStringLiteral("[FireDAC][FireDAC][Phys][Ora] ORA-00060: x")),
              QStringLiteral("[FireDAC][FireDAC][Phys][Ora] ORA-00060: x"))
        << "a second [FireDAC] stays, so the text does not begin with ORA-";
}

// An object whose event handler raises, as a button handler of a window would.
class TRaisingObject : public QObject {
public:
    // The callable stays stored for the object's lifetime and runs on each User event.
    explicit TRaisingObject(std::function<void()> raise) : raise_(std::move(raise)) {}
    bool event(QEvent *event) override {
        // Only QEvent::User raises; every other event goes straight to the base class.
        if (event->type() == QEvent::User)
            raise_();
        return QObject::event(event);
    }

private:
    std::function<void()> raise_;
};

TEST_F(DatabaseErrorTest, AnExceptionEscapingAnEventHandlerIsShownAsAnError) {
    ProgramSwitches().InteractiveMode = true;
    CreateFrameworkTextModules();
    InstallDatabaseErrorHandler();
    // Two mrOk answers match the two exceptions that are expected to open a dialog.
    TScriptedMessageDlg dialogs({mrOk, mrOk});
    TRaisingObject database([] { throw EDatabaseError(QStringLiteral("[FireDAC][Phys][Ora] ORA-00060: deadlock")); });
    TRaisingObject plain([] { throw std::runtime_error("Fisierul nu poate fi citit"); });
    TRaisingObject silent([] { Abort(); });
    // sendEvent delivers synchronously, so each throw reaches the handler before the next object
    // is sent, and this order fixes the order of Calls().
    for (TRaisingObject *object : {&database, &plain, &silent}) {
        QEvent event(QEvent::User);
        QCoreApplication::sendEvent(object, &event);
    }
    // Removing the handler before the ASSERT means a failed assertion cannot leave it installed
    // for later tests.
    RemoveDatabaseErrorHandler();
    ASSERT_EQ(dialogs.Calls().size(), 2) << "the silent abort shows nothing";
    // The EDatabaseError text goes through the same conversion as ReadableDatabaseError, while the
    // std::runtime_error text is shown unchanged.
    EXPECT_EQ(dialogs.Calls()[0].text,
              QStringLiteral("A aparut un conflict cu o alta tranzactie la salvarea documentului.\rIncearca din nou"));
    EXPECT_EQ(dialogs.Calls()[0].caption, QStringLiteral("Eroare"));
    EXPECT_EQ(dialogs.Calls()[0].type, mtError);
    EXPECT_EQ(dialogs.Calls()[0].buttons, TMsgDlgButtons(mbOK));
    EXPECT_EQ(dialogs.Calls()[1].text, QStringLiteral("Fisierul nu poate fi citit"));
    EXPECT_FALSE(ApplicationOnException()) << "removed with the handler";
}

}  // namespace
