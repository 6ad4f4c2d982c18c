/*
 * Keeps a shared text file of QA marks per module side, with one line per option keyed by the
 * option's bracketed code. Through dialogs, programmers and testers take, free and finish options.
 * Each mark or unmark builds a TQAStep, which locks the file through a companion "$$$" file
 * holding the user's name, reads its lines in code page 1250 and finds the option's line. After
 * the user's answers, the edited lines are written back whole only when a decision calls for it;
 * the destructor drops the lock on every exit. The line forms are "user.[code]" (held by a
 * programmer), "[code]" (free), "[code]...user" (held by a tester) and "[code]" followed by the
 * done mark.
 */
#include "controls/forms/qa_marks.h"

#include "controls/forms/control_helpers.h"
#include "controls/forms/form_helpers.h"
#include "core/ini_helpers.h"
#include "core/message_call.h"
#include "core/text_modules.h"
#include "platform/os/paths.h"
#include "platform/rtl/code_page.h"

#include <QAction>
#include <QFile>
#include <QFileInfo>

namespace {

// Takes the text member from MLCtrl32 and fills its placeholders with args in order.
QString Fill(TmlText *TMLCtrl32::*text, const QStringList &args) {
    return FormatPlaceholders(TextOf(MLCtrl32, text), args);
}

const QString &User() { return QuorQASettings().UserName; }
const QString &DoneMark() { return QuorQASettings().DoneMark; }

void SaveQAFile(const QString &file, const QStringList &lines) {
    QString text;
    // Every line, the last included, ends with CRLF, which ReadQAFile strips again.
    for (const QString &line : lines)
        text += line + QStringLiteral("\r\n");
    AtomicWriteFile(file, EncodeCp1250(text));
}

// One mark or unmark: the file's lines, the option's line and what the user decides.
class TQAStep {
public:
    TQAStep(TQuorModuleKind side, QAction *option)
        : file_(QAFileName(side)), code_(QAOptionCode(side, option)), name_(QAOptionName(option->text())) {}
    ~TQAStep() {
        // Only a lock this step took is released, so a step that stopped before locking leaves
        // another user's lock in place.
        if (locked_)
            ReleaseQALock(file_);
    }
    TQAStep(const TQAStep &) = delete;
    TQAStep &operator=(const TQAStep &) = delete;

    // Takes the lock when the file exists; false: stop.
    bool Begin(bool needFile) {
        exists_ = QFileInfo::exists(file_);
        // Marking goes on with a missing file: lines_ stays empty, Confirm appends the first line
        // and Finish creates the file. Unmarking stops.
        if (!exists_)
            return !needFile;
        if (!AcquireQALock(file_))
            return false;
        locked_ = true;
        lines_ = ReadQAFile(file_);
        const QString mark = Bracketed();
        for (qsizetype i = 0; i < lines_.size(); ++i)
            if (!lines_[i].isEmpty() && lines_[i].contains(mark)) {
                index_ = i;
                break;
            }
        return true;
    }

    bool HasLine() const { return index_ >= 0; }
    // Requires HasLine(); Done and HeldByTester read Line() too, and callers check HasLine first.
    const QString &Line() const { return lines_[index_]; }
    QString Bracketed() const { return u'[' + code_ + u']'; }
    QString Caption() const { return HasLine() ? Line() : QString(); }
    bool HeldByProgrammer() const { return HasLine() && !Line().startsWith(u'['); }
    bool Done() const { return Line().contains(DoneMark()); }
    bool HeldByTester() const { return Line().startsWith(Bracketed() + QStringLiteral("...")); }
    QString ProgrammerHolder() const {
        const qsizetype at = Line().indexOf(QStringLiteral(".["));
        // "ana.[12]" gives "ana"; a line without ".[" is returned whole, trimmed.
        return (at < 0 ? Line() : Line().left(at)).trimmed();
    }
    QString TesterHolder() const {
        const qsizetype at = Line().indexOf(QStringLiteral("..."));
        // "[12]...bob" gives "bob", the text after the three dots, trimmed.
        return at < 0 ? QString() : Line().mid(at + 3).trimmed();
    }

    void Inform(TmlText *TMLCtrl32::*text, const QStringList &args) const {
        QuorMessageDlgCall(Fill(text, args), Caption(), mtInformation, mbOK, mbOK);
    }
    // A Yes / No / Cancel question on the line; any answer but Yes writes the file back as it was.
    bool Ask(TmlText *TMLCtrl32::*text, const QStringList &args) {
        if (QuorMessageDlgCall(Fill(text, args), Caption(), mtWarning, mbYes | mbNo | mbCancel, mbCancel) == mrYes)
            return true;
        save_ = true;
        return false;
    }
    // The new line replaces the option's line (or ends the file) on Yes.
    bool Confirm(const QString &line) {
        if (QuorMessageDlgCall(Fill(&TMLCtrl32::mlOptiuneaVaDeveniSok, {line}), Caption(), mtInformation, mbYes | mbNo,
                               mbYes) != mrYes)
            return false;
        if (HasLine())
            lines_[index_] = line;
        else
            lines_.append(line);
        save_ = true;
        return true;
    }
    bool ConfirmRemoval() {
        if (QuorMessageDlgCall(Fill(&TMLCtrl32::mlOptiuneaVaDeveniOk, {}), Caption(), mtInformation, mbYes | mbNo, mbYes) !=
            mrYes)
            return false;
        // Requires HasLine(); index_ is reset so the step no longer points at a line.
        lines_.removeAt(index_);
        index_ = -1;
        save_ = true;
        return true;
    }
    void Finish() {
        // Also runs after a refused Ask, which has set save_ while leaving lines_ unchanged.
        if (save_)
            SaveQAFile(file_, lines_);
    }

    const QString &Name() const { return name_; }

private:
    QString file_;
    QString code_;
    QString name_;
    QStringList lines_;
    qsizetype index_ = -1;
    bool exists_ = false;
    bool locked_ = false;
    bool save_ = false;
};

}  // namespace

QString QAFolder() {
    QString folder = QuorQASettings().Folder;
    // An empty setting falls back to the ini value or its default; the result always ends with a
    // path delimiter.
    if (folder.isEmpty())
        folder = ReadIniString(QStringLiteral("QRX"), QStringLiteral("QAFolder"), QStringLiteral("Z:\\PostGre\\"),
                               QStringLiteral("Defaults.Ini"));
    return IncludeTrailingPathDelimiter(NormalizePathDelimiters(folder));
}

QString QAFileName(TQuorModuleKind Side) {
    // The mListe side reads PGActionsLST.txt; every other side reads PGActions.txt.
    return QAFolder() + QStringLiteral("PGActions") + (Side == mListe ? QStringLiteral("LST") : QString()) +
           QStringLiteral(".txt");
}

QStringList ReadQAFile(const QString &File) {
    QFile file(File);
    if (!file.exists())
        return {};
    if (!file.open(QIODevice::ReadOnly))
        throw EFileError(File, QStringLiteral("nu pot citi fisierul"));
    // Splitting on \n and chopping a trailing \r reads both CRLF and LF files. Example:
    // "a\r\nb\r\n" splits to a, b and an empty last entry, which is dropped.
    QStringList lines = DecodeCp1250(file.readAll()).split(u'\n');
    for (QString &line : lines)
        if (line.endsWith(u'\r'))
            line.chop(1);
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

QString QAOptionCode(TQuorModuleKind Side, const QAction *Option) {
    // List options are keyed by their numeric tag, the others by their object name.
    return Side == mListe ? QString::number(ComponentTag(Option)) : Option->objectName();
}

QString QAOptionName(const QString &Caption) {
    QString name = Caption;
    // "Open [file] now" gives "file"; a caption without brackets is returned unchanged.
    if (const qsizetype open = name.indexOf(u'['); open >= 0)
        name.remove(0, open + 1);
    if (const qsizetype close = name.indexOf(u']'); close >= 0)
        name.truncate(close);
    return name;
}

bool AcquireQALock(const QString &File) {
    const QString lock = File + QStringLiteral("$$$");
    for (;;) {
        QFile held(lock);
        if (!held.exists())
            break;
        QString holder;
        if (held.open(QIODevice::ReadOnly))
            holder = DecodeCp1250(held.readLine()).trimmed();
        held.close();
        // A lock left by the same user counts as taken; the step then owns it and removes it at
        // the end.
        if (holder == User())
            return true;
        const TModalResult answer =
            QuorMessageDlgCall(Fill(&TMLCtrl32::mlSFigureazaBlocatDeSFortzezActualizarea, {File, holder}),
                               QStringLiteral("Lock ") + File, mtWarning, mbYes | mbNo | mbCancel, mbCancel);
        // Yes deletes the lock and checks again; No loops to re-read the holder and ask again; any
        // other answer gives up.
        if (answer == mrYes)
            QFile::remove(lock);
        else if (answer != mrNo)
            return false;
    }
    // Created exclusively: the creation fails when another user made the lock meanwhile. Shared
    // folders without hard links allow this as well.
    QFile made(lock);
    // NewOnly fails when the lock exists, so a user who created it meanwhile wins and this call
    // returns false; any other failure throws.
    if (!made.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
        if (QFileInfo::exists(lock))
            return false;
        throw EFileError(lock, QStringLiteral("nu pot crea blocarea: ") + made.errorString());
    }
    const QByteArray line = EncodeCp1250(User() + QStringLiteral("\r\n"));
    if (made.write(line) != line.size() || !made.flush()) {
        const QString problem = made.errorString();
        made.close();
        // A lock that could not be written fully is deleted before throwing, so no lock with an
        // unreadable holder is left behind.
        made.remove();
        throw EFileError(lock, QStringLiteral("nu pot scrie blocarea: ") + problem);
    }
    return true;
}

void ReleaseQALock(const QString &File) { QFile::remove(File + QStringLiteral("$$$")); }

void MarkOptionStatus(TQuorModuleKind Side, QAction *Option, bool AsTester) {
    if (!Option)
        return;
    TQAStep step(Side, Option);
    if (!step.Begin(false))
        return;
    const QString user = User();
    const QString mine = user + QStringLiteral(".") + step.Bracketed();
    if (!step.HasLine()) {
        // No line yet: a tester is told the option is not checked yet, and a programmer appends
        // "user.[code]".
        if (AsTester)
            step.Inform(&TMLCtrl32::mlSNuEVerificataDeProgramatoriInca, {step.Name()});
        else
            step.Confirm(mine);
    } else if (!AsTester) {
        // A programmer's own line is freed to "[code]"; another programmer's is taken over only
        // after Yes.
        if (step.Line().contains(QStringLiteral(".["))) {
            const QString holder = step.ProgrammerHolder();
            if (holder == user)
                step.Confirm(step.Bracketed());
            else if (step.Ask(&TMLCtrl32::mlSLuataDeSPreieiTu, {step.Name(), holder}))
                step.Confirm(mine);
        } else if (step.Ask(&TMLCtrl32::mlSFigureazaGataPtTestarePreieiTuPentruProgramare, {step.Name()})) {
            step.Confirm(mine);
        }
    } else if (step.HeldByProgrammer()) {
        step.Inform(&TMLCtrl32::mlSNuEVerificataDeProgramatoriInca, {step.Name()});
    } else if (step.Done()) {
        step.Inform(&TMLCtrl32::mlSEFinalizataDeQa, {step.Name()});
    } else if (step.HeldByTester()) {
        const QString holder = step.TesterHolder();
        if (holder == user || step.Ask(&TMLCtrl32::mlSLuataDeSMarkezFinalizataQa, {step.Name(), holder}))
            step.Confirm(step.Bracketed() + DoneMark());
    } else {
        // Free, not done and held by nobody: the tester takes it as "[code]...user".
        step.Confirm(step.Bracketed() + QStringLiteral("...") + user);
    }
    step.Finish();
}

void UnmarkOptionStatus(TQuorModuleKind Side, QAction *Option, bool AsTester) {
    if (!Option)
        return;
    TQAStep step(Side, Option);
    if (!step.Begin(true) || !step.HasLine())
        return;
    const QString user = User();
    if (!AsTester) {
        // A line not held by a programmer (free, tester-held or done) becomes this programmer's.
        if (!step.HeldByProgrammer()) {
            step.Confirm(user + QStringLiteral(".") + step.Bracketed());
        } else {
            const QString holder = step.ProgrammerHolder();
            // A programmer-held line, once own or confirmed, is removed from the file altogether.
            if (holder == user || step.Ask(&TMLCtrl32::mlSLuataDeSMarkezLiberaPtProgramatori, {step.Name(), holder}))
                step.ConfirmRemoval();
        }
    } else if (step.HeldByProgrammer()) {
        step.Inform(&TMLCtrl32::mlSNuEVerificataDeProgramatoriInca, {step.Name()});
    } else if (step.Done()) {
        // A done option goes back to being held by this tester.
        step.Confirm(step.Bracketed() + QStringLiteral("...") + user);
    } else if (step.HeldByTester()) {
        const QString holder = step.TesterHolder();
        // A tester-held line, once own or confirmed, is freed to "[code]".
        if (holder == user || step.Ask(&TMLCtrl32::mlSLuataDeSMarkezLiberaQa, {step.Name(), holder}))
            step.Confirm(step.Bracketed());
    } else {
        // Ready for testing and held by nobody: nothing to give back.
        step.Inform(&TMLCtrl32::mlSEFinalizataDeQa, {step.Name()});
    }
    step.Finish();
}
