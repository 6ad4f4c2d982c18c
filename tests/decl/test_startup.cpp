/*
 * Drives the declaration program's start-up through StartDeclProgram with a built argv, and
 * through ReadDeclCommandLine directly, checking exit codes, argument parsing, edition prefixes,
 * the version file check, the offer to start a copy program, refused folder names, filing kinds
 * made from registered factories and unattended exits. The fixture points the program folder at a
 * temporary folder holding a matching version file, and replaces the main window runner with one
 * that shuts the window down at once, so a full start-up returns without a user.
 * TScriptedMessageDlg records each dialog and answers from a queued list. TearDown restores the
 * runner, the program folder, the format settings, the switches and the SAF registration, which
 * start-up or the tests change.
 */
#include "decl/startup.h"

#include "controls/framework.h"
#include "controls/themes/image_source.h"
#include "controls/themes/themes.h"
#include "core/options.h"
#include "core/persistence.h"
#include "core/shared_records.h"
#include "core/text_modules.h"
#include "decl/filing_kinds.h"
#include "decl/filing_object.h"
#include "decl/main_window.h"
#include "platform/os/paths.h"
#include "platform/widgets/program_switches.h"
#include "platform/os/process.h"
#include "platform/rtl/format_settings.h"
#include "platform/ui/seams.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

namespace {

// A filing kind that only remembers how it was made.
class TFakeFDSObj : public TDECL_FDSObj {
public:
    TFakeFDSObj(const QString &dir, const QString &month, const QString &year, const QString &schema,
                const QString &kind, const QString &file, int ver)
        : TDECL_FDSObj(dir, month, year, schema, kind, file, ver) {
        Made = QStringList{dir, month, year, schema, kind, file, QString::number(ver)};
    }
    static inline QStringList Made;
};

// Builds a C-style argv: the program name "qrdecl" first, each argument in the local 8-bit
// encoding, then a null pointer that argc does not count. The pointers point into `bytes`, which
// is not resized after they are taken and lives until the call returns.
int StartWith(const QStringList &arguments) {
    std::vector<QByteArray> bytes{"qrdecl"};
    for (const QString &argument : arguments)
        bytes.push_back(argument.toLocal8Bit());
    std::vector<char *> argv;
    for (QByteArray &b : bytes)
        argv.push_back(b.data());
    argv.push_back(nullptr);
    return StartDeclProgram(int(bytes.size()), argv.data());
}

// A failed ASSERT here returns from this helper only; the calling test carries on.
void WriteFile(const QString &fileName, const QByteArray &bytes) {
    QFile file(fileName);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << fileName.toStdString();
    file.write(bytes);
}

// Gives empty bytes for a missing or unreadable file.
QByteArray ReadFile(const QString &fileName) {
    QFile file(fileName);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QString RunningProgramName() { return QFileInfo(QCoreApplication::applicationFilePath()).fileName(); }

class Startup : public ::testing::Test {
protected:
    // After the override, ProgramDir() is the temporary folder, where the version files and copy
    // programs are looked for.
    void SetUp() override {
        ASSERT_TRUE(programDir_.isValid() && scratch_.isValid());
        SetProgramDirOverride(programDir_.path());
        // No window waits for a user: the main window shuts down as made, as its exit does.
        previousRunner_ = SetMainWindowRunner([](TDECLFrm &window) { return window.Shutdown(); });
        // Start-up compares this file's first line with the version it identifies, 24.072
        // according to the mismatch test, so writing 24.072 lets default runs pass the check.
        SetVersionFile("24.072\n");
        TFakeFDSObj::Made.clear();
        // The edition flags are globals that start-up sets from the schema prefix, so each test
        // starts with neither set.
        EditionQRY = EditionQRX = false;
    }
    void TearDown() override {
        UnregisterFilingKind(QStringLiteral("SAF"));
        SetMainWindowRunner(previousRunner_);
        ClearProgramDirOverride();
        // Start-up changes the format settings (a run leaves the decimal separator at ','), so
        // they are put back to the values TFormatSettings::Run() gives.
        FormatSettings() = TFormatSettings::Run();
        ProgramSwitches().Reset();
    }

    // The data folder is only a path and is never made here, so its absence shows that start-up
    // wrote nothing into it.
    QString Data() const { return scratch_.filePath(QStringLiteral("data")); }
    // ProgramDir() is joined without a separator, since start-up's messages use the same
    // ProgramDir() + name form.
    QString InProgramDir(const QString &name) const { return ProgramDir() + name; }
    // The QRX file name is the default; a QRY-edition run reads VersiuneQRY.txt instead.
    void SetVersionFile(const QByteArray &text, const QString &name = QStringLiteral("VersiuneQRX.txt")) {
        WriteFile(InProgramDir(name), text);
    }
    static void RegisterFake() { RegisterFilingKind(QStringLiteral("SAF"), FilingFactoryOf<TFakeFDSObj>()); }
    bool DataFolderUntouched() const { return !QFileInfo::exists(Data()); }

    // A copy program that writes the arguments it got, one a line, to "copy-args" beside it.
    void InstallCopyProgram(const QString &name) {
        const QString path = InProgramDir(name);
        // The script writes to a .part file and renames it, so WaitForCopyArgs never reads a
        // half-written list. The owner execute bit set next is what lets it start.
        WriteFile(path, "#!/bin/sh\nout=\"$(dirname \"$0\")/copy-args\"\n"
                        "printf '%s\\n' \"$@\" > \"$out.part\" && mv \"$out.part\" \"$out\"\n");
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    // Polls up to 500 times every 20 ms, about 10 seconds, because the copy program runs on its
    // own. It gives empty bytes if the file never appears.
    QByteArray WaitForCopyArgs() const {
        const QString path = InProgramDir(QStringLiteral("copy-args"));
        for (int i = 0; i < 500 && !QFileInfo::exists(path); ++i)
            QThread::msleep(20);
        return ReadFile(path);
    }

    QTemporaryDir programDir_;
    QTemporaryDir scratch_;
    TMainWindowRunner previousRunner_;
};

// ---- command line and exit codes ----

TEST_F(Startup, ExitCodesFollowCountMonthAndYearWithoutAMessage) {
    struct TCase {
        QStringList arguments;
        int code;
    };
    const QString d = Data();
    // A count outside 4 to 7 arguments gives 1, a bad month 2 and a bad year 3. " 7 " is accepted
    // as month 7, but a blank year is rejected.
    const TCase cases[] = {
        {{}, 1},
        {{d, "7", "2024"}, 1},
        {{d, "7", "2024", "F", "SAF", "N", "MANUAL", "extra"}, 1},
        {{d, "13", "2024", "F"}, 2},
        {{d, "0", "2024", "F"}, 2},
        {{d, "a", "2024", "F"}, 2},
        {{d, "", "2024", "F"}, 2},
        {{d, "7", "20x4", "F"}, 3},
        {{d, " 7 ", " ", "F"}, 3},
        {{d, "13", "x", "F"}, 2},  // the month is checked first
    };
    for (const TCase &c : cases) {
        TScriptedMessageDlg dialogs;
        EXPECT_EQ(StartWith(c.arguments), c.code) << c.arguments.join('|').toStdString();
        EXPECT_TRUE(dialogs.Calls().isEmpty());
        EXPECT_TRUE(DataFolderUntouched());
        // Dialogs work once the command line was read, and not before.
        EXPECT_EQ(ProgramSwitches().InteractiveMode, c.code != 1);
        ProgramSwitches().Reset();
    }
}

TEST_F(Startup, ReadsEditionPrefixKindFilingNameAndMode) {
    struct TCase {
        QStringList arguments;
        QString schema;
        bool qry;
        bool qrx;
    };
    // A "qrx_" or "qry_" prefix is matched in any letter case and only one is removed: "Qry_QRX_a"
    // keeps "QRX_a" and sets only QRY. Without the underscore, as in "QRXfirma", nothing is
    // removed, and "QRX_" alone leaves an empty schema.
    const TCase cases[] = {
        {{"d", "7", "2024", "qrx_firma"}, "firma", false, true},
        {{"d", "7", "2024", "QRY_Firma"}, "Firma", true, false},
        {{"d", "7", "2024", "Qry_QRX_a"}, "QRX_a", true, false},
        {{"d", "7", "2024", "Firma"}, "Firma", false, false},
        {{"d", "7", "2024", "QRXfirma"}, "QRXfirma", false, false},
        {{"d", "7", "2024", "QRX_"}, "", false, true},
    };
    for (const TCase &c : cases) {
        const auto line = ReadDeclCommandLine(c.arguments);
        ASSERT_TRUE(line);
        EXPECT_EQ(line->Schema, c.schema);
        EXPECT_EQ(line->EditionQRY, c.qry) << c.arguments[3].toStdString();
        EXPECT_EQ(line->EditionQRX, c.qrx) << c.arguments[3].toStdString();
    }

    // Month and year are trimmed of spaces and tabs, but the data folder is kept as given. Kind
    // defaults to SAF, file name to empty and mode to MANUAL.
    const auto defaults = ReadDeclCommandLine({" d ", " 7 ", "\t2024 ", "F"});
    ASSERT_TRUE(defaults);
    EXPECT_EQ(defaults->DataDir, " d ");
    EXPECT_EQ(defaults->Month, "7");
    EXPECT_EQ(defaults->Year, "2024");
    EXPECT_EQ(defaults->Kind, "SAF");
    EXPECT_EQ(defaults->FileName, "");
    EXPECT_EQ(defaults->Mode, "MANUAL");
    EXPECT_FALSE(defaults->UploadDisabled());

    // Kind is kept with its leading space. Mode is upper-cased, so "manual" matches MANUAL, and
    // "auto" is the value that disables the upload.
    const auto lowerManual = ReadDeclCommandLine({"d", "7", "2024", "F", " EF", "F1", "manual"});
    ASSERT_TRUE(lowerManual);
    EXPECT_EQ(lowerManual->Kind, " EF");
    EXPECT_EQ(lowerManual->FileName, "F1");
    EXPECT_EQ(lowerManual->Mode, "MANUAL");
    EXPECT_FALSE(lowerManual->UploadDisabled());
    EXPECT_TRUE(ReadDeclCommandLine({"d", "7", "2024", "F", "EF", "", "auto"})->UploadDisabled());

    // 3 and 8 arguments both fall outside the accepted range, so parsing gives nothing.
    EXPECT_FALSE(ReadDeclCommandLine({"d", "7", "2024"}));
    EXPECT_FALSE(ReadDeclCommandLine({"d", "7", "2024", "F", "EF", "", "M", "x"}));
}

TEST_F(Startup, EditionsChooseTheFrequentErrorsDocument) {
    // Without an edition the errors document stays empty. QRX picks one document for EF and a
    // different one for TR. QRY with EF picks one unlike QRX's, and an unknown kind such as XX
    // clears both the errors and help names.
    EXPECT_EQ(StartWith({Data(), "7", "2024", "Firma", "EF"}), 0);
    EXPECT_FALSE(EditionQRY || EditionQRX);
    EXPECT_TRUE(ErrorsDocURL.isEmpty());

    EXPECT_EQ(StartWith({Data(), "7", "2024", "qrx_Firma", "EF"}), 0);
    EXPECT_TRUE(EditionQRX);
    const QString enterprise = ErrorsDocURL;
    EXPECT_FALSE(enterprise.isEmpty());

    EXPECT_EQ(StartWith({Data(), "7", "2024", "QRX_Firma", "TR"}), 0);
    EXPECT_FALSE(ErrorsDocURL.isEmpty());
    EXPECT_NE(ErrorsDocURL, enterprise);

    // A QRY run reads its own version file, so a matching one is written first.
    SetVersionFile("24.081", QStringLiteral("VersiuneQRY.txt"));
    EXPECT_EQ(StartWith({Data(), "7", "2024", "QRY_Firma", "EF"}), 0);
    EXPECT_TRUE(EditionQRY);
    EXPECT_FALSE(ErrorsDocURL.isEmpty());
    EXPECT_NE(ErrorsDocURL, enterprise);

    EXPECT_EQ(StartWith({Data(), "7", "2024", "QRX_Firma", "XX"}), 0);
    EXPECT_TRUE(ErrorsDocURL.isEmpty());
    EXPECT_TRUE(HelpDocRemoteName.isEmpty());
}

// ---- version check ----

TEST_F(Startup, MissingVersionFileIsReportedBeforeTheMonthIsChecked) {
    QFile::remove(InProgramDir("VersiuneQRX.txt"));
    {
        TScriptedMessageDlg dialogs({mrOk});
        // Month 13 would give exit code 2, but the missing version file is reported first and the
        // run ends with 0.
        EXPECT_EQ(StartWith({Data(), "13", "x", "Firma"}), 0);
        ASSERT_EQ(dialogs.Calls().size(), 1);
        const TMessageDlgCall &call = dialogs.Calls()[0];
        EXPECT_EQ(call.text, "Nu gasesc informatii despre versiune...#" + ProgramDir() + "VersiuneQRX.txt");
        EXPECT_EQ(call.caption, "");
        EXPECT_EQ(call.type, mtError);
        EXPECT_EQ(call.buttons, TMsgDlgButtons(mbOK));
        EXPECT_EQ(call.defaultButton, mbOK);
    }
    // The classic edition reads its own file, even when the other one is there.
    SetVersionFile("24.072");
    TScriptedMessageDlg dialogs({mrOk});
    EXPECT_EQ(StartWith({Data(), "7", "2024", "qry_Firma"}), 0);
    EXPECT_EQ(dialogs.Texts(), QStringList{"Nu gasesc informatii despre versiune...#" + ProgramDir() + "VersiuneQRY.txt"});
    EXPECT_TRUE(DataFolderUntouched());
}

TEST_F(Startup, VersionMismatchEndsTheRunBeforeMonthAndYearAreChecked) {
    SetVersionFile("24.081\r\n24.072\r\n");
    TScriptedMessageDlg dialogs({mrOk, mrOk});
    // Two errors are expected: the version mismatch, then the missing copy program, since no
    // Replikor.exe is in the program folder. The bad month and year are never reached.
    EXPECT_EQ(StartWith({Data(), "13", "x", "Firma"}), 0);
    EXPECT_EQ(dialogs.Texts(),
              (QStringList{"Eroare de versiune!#Versiune asteptata: 24.081#Versiune identificata: 24.072",
                           "Nu gasesc program de copiere automata:##" + ProgramDir() + "Replikor.exe !"}));
    EXPECT_EQ(dialogs.Calls()[0].type, mtError);
    EXPECT_EQ(dialogs.Calls()[1].type, mtError);
    EXPECT_TRUE(DataFolderUntouched());
}

TEST_F(Startup, VersionFileIsReadWithCommaAsPoint) {
    // Before any run the QRX file written in SetUp is read. After the QRY run the value is 24.081,
    // the QRY file's "24,081" with its comma read as a point.
    EXPECT_EQ(ProgramVersionText(), "24.072");
    SetVersionFile("24,081\r\n", QStringLiteral("VersiuneQRY.txt"));
    TScriptedMessageDlg dialogs;
    // Past the check: the bad month is what ends the run.
    EXPECT_EQ(StartWith({Data(), "13", "2024", "QRY_Firma"}), 2);
    EXPECT_TRUE(dialogs.Calls().isEmpty());
    EXPECT_EQ(ProgramVersionText(), "24.081");

    SetVersionFile("24,072");
    EXPECT_EQ(StartWith({Data(), "13", "2024", "Firma"}), 2);
    EXPECT_TRUE(dialogs.Calls().isEmpty());

    // An empty file expects an empty version, so the check fails. Two answers are queued for the
    // mismatch and copy-program dialogs, and only the first text is checked.
    SetVersionFile("");
    dialogs.Answer(mrOk);
    dialogs.Answer(mrOk);
    EXPECT_EQ(StartWith({Data(), "13", "2024", "Firma"}), 0);
    ASSERT_FALSE(dialogs.Texts().isEmpty());
    EXPECT_EQ(dialogs.Texts()[0], "Eroare de versiune!#Versiune asteptata: #Versiune identificata: 24.072");
}

// ---- copy program ----

TEST_F(Startup, AnsweringYesStartsTheCopyProgramWithItsArguments) {
    struct TCase {
        QString schema;
        QString copyProgram;
        QString code;
    };
    // Each edition has its own copy program and first argument: Replikor.exe with 102 for plain
    // schemas, QRXCopy.exe with 90 for QRX. They are followed by the program's own path and the
    // version from the file.
    const TCase cases[] = {
        {"Firma", "Replikor.exe", "102"},
        {"QRX_Firma", "QRXCopy.exe", "90"},
    };
    for (const TCase &c : cases) {
        // Removes the previous case's output so that the wait sees only this run's arguments.
        QFile::remove(InProgramDir("copy-args"));
        InstallCopyProgram(c.copyProgram);
        // 23.999 differs from the identified version, so the mismatch error is answered first and
        // the copy question comes second.
        SetVersionFile("23.999");
        TScriptedMessageDlg dialogs({mrOk, mrYes});
        EXPECT_EQ(StartWith({Data(), "7", "2024", c.schema}), 0);
        ASSERT_EQ(dialogs.Calls().size(), 2);
        const TMessageDlgCall &question = dialogs.Calls()[1];
        EXPECT_EQ(question.text, "Diferenta de versiune intre QRDecl si Brasko#Pornesc copierea automata?");
        EXPECT_EQ(question.caption, "");
        EXPECT_EQ(question.type, mtConfirmation);
        EXPECT_EQ(question.buttons, mbYes | mbNo);
        EXPECT_EQ(question.defaultButton, mbYes);
        EXPECT_EQ(CopyProgramPath, InProgramDir(c.copyProgram));
        EXPECT_EQ(WaitForCopyArgs(),
                  (c.code + "\n" + ProgramDir() + RunningProgramName() + "\n23.999\n").toLocal8Bit());
        QFile::remove(InProgramDir(c.copyProgram));
        EXPECT_TRUE(DataFolderUntouched());
    }
}

TEST_F(Startup, AnsweringNoOrAFailedStartLeavesTheCopyProgramAlone) {
    InstallCopyProgram("Replikor.exe");
    SetVersionFile("23.999");
    {
        // Answering No ends the run with no further dialog, and every queued answer is used.
        TScriptedMessageDlg dialogs({mrOk, mrNo});
        EXPECT_EQ(StartWith({Data(), "7", "2024", "Firma"}), 0);
        EXPECT_EQ(dialogs.Calls().size(), 2);
        EXPECT_EQ(dialogs.Unexpected(), 0);
    }
    // Not executable: it cannot be started.
    QFile::setPermissions(InProgramDir("Replikor.exe"), QFile::ReadOwner | QFile::WriteOwner);
    // The third answer is for the error saying the copy program could not be started. The
    // copy-args file is never written.
    TScriptedMessageDlg dialogs({mrOk, mrYes, mrOk});
    EXPECT_EQ(StartWith({Data(), "7", "2024", "Firma"}), 0);
    ASSERT_EQ(dialogs.Calls().size(), 3);
    EXPECT_EQ(dialogs.Calls()[2].text, "Nu pot lansa copierea:#" + InProgramDir("Replikor.exe"));
    EXPECT_EQ(dialogs.Calls()[2].type, mtError);
    EXPECT_FALSE(QFileInfo::exists(InProgramDir("copy-args")));
}

// Runs only inside the copy made by the next test, from a folder whose name holds "\".
TEST(StartupChild, MissingCopyProgramMessageDoublesBackslashes) {
    if (qEnvironmentVariableIsEmpty("QRX_STARTUP_CHILD"))
        GTEST_SKIP() << "runs as a child of MissingCopyProgramPathHasItsBackslashesDoubled";
    // Without the override, ProgramDir() is the real folder of the copied test program.
    ClearProgramDirOverride();
    EditionQRX = false;
    TScriptedMessageDlg dialogs({mrOk});
    // With no copy program there, the offer returns false after its one error dialog.
    EXPECT_FALSE(OfferAutoCopy());
    QString doubled = ProgramDir();
    doubled.replace("\\", "\\\\");
    // Guards against the path losing its backslash, which would make the comparison prove nothing.
    ASSERT_TRUE(doubled.contains("\\\\"));
    EXPECT_EQ(dialogs.Texts(), QStringList{"Nu gasesc program de copiere automata:##" + doubled + "Replikor.exe !"});
}

TEST_F(Startup, MissingCopyProgramPathHasItsBackslashesDoubled) {
    // The program's folder is where the copy program is looked for: run a copy of this test
    // program from a folder named with backslashes.
    const QString folder = scratch_.filePath(QStringLiteral("Program\\Files"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString copy = folder + "/" + RunningProgramName();
    ASSERT_TRUE(QFile::copy(QCoreApplication::applicationFilePath(), copy));
    TProcessOptions options;
    // The offscreen platform lets the child start without a display.
    options.environment = {{"QRX_STARTUP_CHILD", "1"}, {"QT_QPA_PLATFORM", "offscreen"}};
    options.timeoutMs = 120000;
    const TProcessResult result =
        RunProcess(copy, {"--gtest_filter=StartupChild.MissingCopyProgramMessageDoublesBackslashes"}, options);
    EXPECT_EQ(result.exitCode, 0) << result.standardOutput.toStdString();
    // A child that skipped its test would also exit with 0, so the passed line shows the test
    // actually ran.
    EXPECT_TRUE(result.standardOutput.contains("[  PASSED  ] 1 test")) << result.standardOutput.toStdString();
}

// ---- folders and kinds ----

TEST_F(Startup, UnknownKindStillMakesItsConfigFolder) {
    RegisterFake();
    TScriptedMessageDlg dialogs;
    const QString data = Data() + "/nested/deeper";
    // The kind is registered as SAF, and "saf" does not find it. The config folder is still made
    // under a data path whose parents did not exist, while no schema folder or filing is made.
    EXPECT_EQ(StartWith({data, "7", "2024", "Firma", "saf"}), 0);
    EXPECT_TRUE(QFileInfo(data + "/saf_CONFIG").isDir());
    EXPECT_EQ(ConfigDir, data + "/saf_CONFIG/");
    EXPECT_TRUE(TFakeFDSObj::Made.isEmpty());
    EXPECT_TRUE(dialogs.Calls().isEmpty());
    EXPECT_FALSE(QFileInfo::exists(data + "/Firma"));
}

TEST_F(Startup, NamesThatWouldLeaveTheDataFolderAreRefusedBeforeAnythingIsMade) {
    RegisterFake();
    struct TCase {
        QStringList arguments;
        QString name;
    };
    const QString d = Data();
    // Refused names include a ".." part in schema, kind or file name, any ".." inside a name such
    // as "x..y", a backslash, and the empty schema left by "QRX_". Each is reported once before
    // the data folder is made.
    const TCase cases[] = {
        {{d, "7", "2024", "../Firma"}, "../Firma"},
        {{d, "7", "2024", "QRX_.."}, ".."},
        {{d, "7", "2024", "QRX_"}, ""},
        {{d, "7", "2024", "a\\b"}, "a\\b"},
        {{d, "7", "2024", "Firma", "../SAF"}, "../SAF"},
        {{d, "7", "2024", "Firma", "SAF", ".."}, ".."},
        {{d, "7", "2024", "Firma", "SAF", "x/../../y"}, "x/../../y"},
        {{d, "7", "2024", "Firma", "SAF", "x..y"}, "x..y"},
    };
    for (const TCase &c : cases) {
        TScriptedMessageDlg dialogs({mrOk});
        EXPECT_EQ(StartWith(c.arguments), 0);
        ASSERT_EQ(dialogs.Calls().size(), 1);
        EXPECT_EQ(dialogs.Calls()[0].text, "Nume de folder nepermis: " + c.name);
        EXPECT_EQ(dialogs.Calls()[0].type, mtError);
        EXPECT_TRUE(DataFolderUntouched()) << c.name.toStdString();
        EXPECT_TRUE(TFakeFDSObj::Made.isEmpty());
    }
}

TEST_F(Startup, RegisteredKindRunsToItsEnd) {
    RegisterFake();
    FormatSettings().DecimalSeparator = u'.';
    TScriptedMessageDlg dialogs;
    // Month and year are trimmed, the qrx_ prefix is dropped from the schema, and the kind
    // defaults to SAF with an empty file name and version 1.
    EXPECT_EQ(StartWith({Data(), " 7 ", " 2024 ", "qrx_Firma"}), 0);
    EXPECT_TRUE(dialogs.Calls().isEmpty());
    EXPECT_EQ(TFakeFDSObj::Made, (QStringList{Data(), "7", "2024", "Firma", "SAF", "", "1"}));
    EXPECT_EQ(ConfigDir, Data() + "/SAF_CONFIG/");
    EXPECT_TRUE(QFileInfo(ConfigDir).isDir());
    // Freed as the exit button frees it: its files are written, and the options are gone.
    const QString period = Data() + "/Firma/2024_07/";
    // The period folder is named year_month with a two-digit month, so July 2024 gives 2024_07.
    EXPECT_EQ(ReadFile(period + "StructErr.txt"), "Structura OK\n");
    EXPECT_TRUE(QFileInfo::exists(period + "STATUS.FDS"));
    EXPECT_EQ(CurrentDECL, nullptr);
    EXPECT_EQ(OptObj, nullptr);
    // The run changed no setting, so the exit writes no Defaults.Ini of its own.
    EXPECT_FALSE(QFileInfo::exists(InProgramDir("Defaults.Ini")));
    EXPECT_NE(Ml, nullptr);
    EXPECT_NE(Ml0, nullptr);
    EXPECT_EQ(Ml->parent(), QCoreApplication::instance());
    EXPECT_NE(MLCtrl32, nullptr);
    // The decimal separator was set to '.' before the run; start-up sets it to ',' along with the
    // short date format.
    EXPECT_EQ(FormatSettings().DecimalSeparator, u',');
    EXPECT_EQ(FormatSettings().ShortDateFormat, "dd/mm/yyyy");

    // A file name puts the filing's files one folder deeper, under the period's F1 folder.
    EXPECT_EQ(StartWith({Data(), "7", "2024", "Firma", "SAF", "F1", "AUTO"}), 0);
    EXPECT_EQ(TFakeFDSObj::Made, (QStringList{Data(), "7", "2024", "Firma", "SAF", "F1", "1"}));
    EXPECT_TRUE(QFileInfo::exists(period + "F1/StructErr.txt"));
}

// What the windows paint with comes from the start-up itself, the pictures at the screen's
// scale (1 on the offscreen screen).
TEST_F(Startup, MakesWhatTheWindowsNeed) {
    RegisterFake();
    // With the framework stopped, everything checked below has to be made again by the start-up
    // itself.
    StopFramework();
    TScriptedMessageDlg dialogs;
    EXPECT_EQ(StartWith({Data(), "7", "2024", "Firma"}), 0);
    ASSERT_NE(ImageSource(), nullptr);
    EXPECT_EQ(ImageSource()->Scale(), 1);
    EXPECT_NE(ImageSource()->DlgImg()->DlgGetImage(3), nullptr);
    EXPECT_NE(DesignTheme(mDate), nullptr);
    EXPECT_NE(MLCtrl32, nullptr);
    // At scale 1 a metric keeps its unscaled value, so entry 8 is 8.
    EXPECT_EQ(ScaledMetrics[8], 8);
    EXPECT_NE(ParsingTokens, nullptr);
}

TEST_F(Startup, AnErrorMakingTheFilingIsToldAndEndsTheRun) {
    // A factory that throws shows how an error while making the filing is handled.
    RegisterFilingKind(QStringLiteral("SAF"), [](const TFilingArgs &) -> std::unique_ptr<TDECL_FDSObj> {
        throw std::runtime_error("broken filing");
    });
    TScriptedMessageDlg dialogs({mrOk});
    EXPECT_EQ(StartWith({Data(), "7", "2024", "Firma"}), ExitFilingFailed);
    EXPECT_EQ(dialogs.Texts(), QStringList{"Nu pot deschide declaratia:#broken filing"});
    EXPECT_EQ(dialogs.Calls()[0].type, mtError);
    // The config folder is made before the factory is called, so it remains after the failure.
    EXPECT_TRUE(QFileInfo(Data() + "/SAF_CONFIG").isDir());
    EXPECT_EQ(CurrentDECL, nullptr);
}

TEST_F(Startup, AnEmptyDataFolderIsRefused) {
    RegisterFake();
    for (const QString &data : {QString(), QStringLiteral("  ")}) {
        TScriptedMessageDlg dialogs({mrOk});
        // Both an empty and a blank data folder are refused with one dialog and exit code 0,
        // before any filing is made.
        EXPECT_EQ(StartWith({data, "7", "2024", "Firma"}), 0);
        EXPECT_EQ(dialogs.Texts(), QStringList{"Lipseste folderul de date din linia de comanda"});
        EXPECT_TRUE(TFakeFDSObj::Made.isEmpty());
    }
}

// Without a user the stops a dialog would tell end non-zero, the message on the error stream.
TEST_F(Startup, UnattendedStopsEndNonZeroWithTheMessageOnTheErrorStream) {
    RegisterFake();
    struct TCase {
        const char *why;
        QByteArray versionFile;  // empty: no version file
        QStringList arguments;
        int code;
        const char *message;
    };
    const QString d = Data();
    // Unattended messages join their parts with spaces where the dialog text has '#'. The version
    // check still comes before the month, so month 13 gives ExitVersionStop.
    const TCase cases[] = {
        {"another version", "24.000\n", {d, "13", "x", "Firma"}, ExitVersionStop,
         "Eroare de versiune! Versiune asteptata: 24.000 Versiune identificata: 24.072"},
        {"no version file", "", {d, "7", "2024", "Firma"}, ExitVersionStop, "Nu gasesc informatii despre versiune..."},
        {"empty data folder", "24.072\n", {" ", "7", "2024", "Firma"}, ExitFilingFailed,
         "Lipseste folderul de date din linia de comanda"},
        {"folder name", "24.072\n", {d, "7", "2024", "Firma", "SAF", "../x"}, ExitFilingFailed,
         "Nume de folder nepermis: ../x"},
    };
    // Set for every case and removed after the loop, so later tests show their dialogs again.
    qputenv("QRDECL_UNATTENDED", "1");
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.why);
        // The QRX version file is removed for each case; only cases with text write it back, which
        // is how "no version file" is made.
        QFile::remove(InProgramDir("VersiuneQRX.txt"));
        if (!c.versionFile.isEmpty())
            SetVersionFile(c.versionFile);
        TScriptedMessageDlg dialogs;
        ::testing::internal::CaptureStderr();
        const int code = StartWith(c.arguments);
        const std::string errors = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(code, c.code);
        EXPECT_NE(errors.find(c.message), std::string::npos) << errors;
        EXPECT_TRUE(TFakeFDSObj::Made.isEmpty());
    }
    qunsetenv("QRDECL_UNATTENDED");
}

// ---- the program itself ----

TEST_F(Startup, ProgramEndsWithItsExitCode) {
    // Runs the built program itself, unattended and offscreen, so no dialog can wait for a user.
    const QString program = QStringLiteral(QRX_BINARY_DIR "/bin/qrdecl");
    ASSERT_TRUE(QFileInfo(program).isExecutable()) << "build the qrdecl target first";
    TProcessOptions options;
    options.environment = {{"QT_QPA_PLATFORM", "offscreen"}, {"QRDECL_UNATTENDED", "1"}};
    options.timeoutMs = 60000;

    // Three arguments are too few: exit code 1, and the data folder is not touched.
    EXPECT_EQ(RunProcess(program, {Data(), "7", "2024"}, options).exitCode, 1);
    EXPECT_TRUE(DataFolderUntouched());

    // With the QRX edition and the default SAF kind, the real program runs to its end and leaves
    // the SAF config folder.
    const TProcessResult run = RunProcess(program, {Data(), "7", "2024", "QRX_Firma"}, options);
    EXPECT_EQ(run.exitCode, 0) << run.standardError.toStdString();
    EXPECT_TRUE(QFileInfo(Data() + "/SAF_CONFIG").isDir());
}

}  // namespace
