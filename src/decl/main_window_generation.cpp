// The main window's generation of the filing's XML, its validation, the SAF-T segment join,
// the XML preview and the errors memo.

#include "decl/main_window.h"
#include "decl/window_texts.h"
#include "editforms/db_controls.h"

#include "controls/buttons/touch_buttons.h"
#include "controls/dialogs/input_boxes.h"
#include "controls/dialogs/progress_window.h"
#include "controls/edits/active_edits.h"
#include "controls/edits/choice_controls.h"
#include "controls/edits/label.h"
#include "controls/edits/tree_view.h"
#include "controls/forms/panel.h"
#include "controls/forms/tab_control.h"
#include "core/default_browser.h"
#include "core/message_call.h"
#include "core/text_modules.h"
#include "decl/busy_window.h"
#include "decl/filing_files.h"
#include "decl/filing_object.h"
#include "decl/startup.h"
#include "decl/stored_form.h"
#include "decl/validation.h"
#include "decl/xml_generation.h"
#include "platform/data/field.h"
#include "platform/os/paths.h"
#include "platform/ui/seams.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QStringDecoder>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QTextCursor>

#include <memory>

namespace {

using decl_texts::Fill;
using decl_texts::M;
using decl_texts::Shown;

// Asks a yes/no question with Yes as the default button; callers go on only when the answer is
// mrYes, so closing the dialog counts as No.
TModalResult Ask(const QString &text, TMsgDlgType type = mtConfirmation, const QString &caption = {}) {
    return QuorMessageDlgCall(text, caption, type, mbYes | mbNo, mbYes);
}
// An error box with only an OK button; the caption is empty unless one is given.
void ShowError(const QString &text, const QString &caption = {}) {
    QuorMessageDlgCall(text, caption, mtError, mbOK, mbOK);
}
void ShowInfo(const QString &text) { QuorMessageDlgCall(text, QString(), mtInformation, mbOK, mbOK); }

// The existing file of that name (any case), else the name itself.
QString Existing(const QString &fileName) {
    // An empty answer means no file of that name in any case; the name then stands as given, so
    // opening it fails with its own error message.
    const QString found = ResolveExistingFileNoCase(fileName);
    return found.isEmpty() ? fileName : found;
}

// Repeats `attempt` one second apart (through the sleeper); after every tenth failure asks
// `question` whether to go on.
bool Retry(const std::function<bool()> &attempt, const QString &question) {
    // Never ends by itself: `tries` counts failures from 1, so the question comes after the 10th,
    // 20th, 30th failure and so on, about ten seconds apart. Any answer but Yes gives false; a
    // later success gives true.
    for (int tries = 1;; ++tries) {
        if (attempt())
            return true;
        // The pause comes after every failure, including the one just before the question.
        SleepMs(1000);
        if (tries % 10 == 0 && Ask(question) != mrYes)
            return false;
    }
}

// Tries UTF-8 first; if any sequence is invalid, the whole buffer is decoded again as local 8-bit.
// A leading byte-order mark is removed in either case.
QString DecodedText(const QByteArray &bytes) {
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8(bytes);
    if (utf8.hasError())
        text = QString::fromLocal8Bit(bytes);
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    return text;
}

// Lines of a text file, without their line ends.
bool ReadLines(const QString &fileName, QStringList &lines, QString &error) {
    // Existing() finds the file in any letter case.
    QFile file(Existing(fileName));
    if (!file.open(QIODevice::ReadOnly)) {
        error = file.fileName() + QStringLiteral(": ") + file.errorString();
        return false;
    }
    QString text = DecodedText(file.readAll());
    // Turning CRLF into LF lets the split give lines without a trailing '\r'; a lone '\r' stays
    // inside its line.
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    lines = text.split(u'\n');
    // A final line end leaves an empty last piece, which is dropped: "a\nb\n" gives two lines, and
    // an empty file gives no lines.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return true;
}

// Clicks and double clicks of controls that have no such signal.
class TClickFilter : public QObject {
public:
    // The parent owns the filter, so it is deleted with the control it watches.
    TClickFilter(QObject *parent, QEvent::Type type, std::function<void()> action)
        : QObject(parent), type_(type), action_(std::move(action)) {}

protected:
    // Never consumes the event: the action runs, then the event goes on to the watched object as
    // usual.
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (event->type() == type_)
            action_();
        return QObject::eventFilter(watched, event);
    }

private:
    QEvent::Type type_;
    std::function<void()> action_;
};

}  // namespace

// ---------------------------------------------------------------- wiring

void TDECLFrm::SetUpActions() {
    // The packet size takes digits only; backspace still works.
    eCate->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), eCate));
    // A release of any mouse button over the label counts as its click.
    LUrl->installEventFilter(new TClickFilter(LUrl, QEvent::MouseButtonRelease, [this] { LUrlClick(); }));
    // The filter is installed on the viewport because a plain text edit receives its mouse events
    // there, not on itself.
    Errors->viewport()->installEventFilter(
        new TClickFilter(Errors, QEvent::MouseButtonDblClick, [this] { ErrorsDblClick(); }));
    // The environment combos on the top bar and on the status page share one handler; activated
    // fires on the user's choice, not when the code sets the index.
    for (TQuorActiveCombo *combo : {Testare1, Testare2})
        connect(combo, &QComboBox::activated, this, [this](int index) { EnvironmentChosen(index); });
}

// Must run before the pages are built, because their lookup columns switch tables to the key
// index. ReferenceField and ResetTableIndexes read what is recorded here.
void TDECLFrm::RememberWriterIndexes() {
    if (CurrentDECL)
        for (const auto &entry : CurrentDECL->TableVars)
            if (entry.second)
                writerIndexes_[entry.second] = entry.second->IndexName();
}

namespace {

// A detail table: its second field links its rows to their master row.
bool IsDetailTable(const TFDMemTable &table) {
    // Case-insensitive through toUpper; the search starts at position 1, so a name that begins
    // with "_MASTER" does not mark a detail table.
    return table.FieldCount() > 1 && table.Fields(1)->FieldName().toUpper().indexOf(QLatin1String("_MASTER"), 1) >= 0;
}

}  // namespace

// A missing table or one without fields gives an empty name.
QString TDECLFrm::ReferenceField(const QString &tableName, TFDMemTable *table) const {
    if (!table || table->FieldCount() == 0)
        return QString();
    const QString key = table->Fields(0)->FieldName();
    // A table not referred to by value gives field 1 (the master link) for a detail table,
    // otherwise field 0 (the key).
    if (!ReferenceZeroIsValue(tableName)) {
        // Generation searches a detail table on its master index (ResetTableIndexes).
        return IsDetailTable(*table) ? table->Fields(1)->FieldName() : key;
    }
    // A table referred to by value whose index was never recorded falls back to the key.
    const auto kept = writerIndexes_.find(table);
    if (kept == writerIndexes_.end())
        return key;
    // Takes the first field of the recorded index: fields "RATE;CODE" give "RATE". The key is used
    // instead when the index or that field no longer exists.
    const TIndexDef *index = table->IndexDefs().Find(kept->second);
    const QString first = index ? index->Fields.section(u';', 0, 0).trimmed() : QString();
    return first.isEmpty() || !table->FindField(first) ? key : table->FindField(first)->FieldName();
}

bool TDECLFrm::ReferenceZeroIsValue(const QString &tableName) const {
    // A filing object that does not implement TXmlWriterRules never refers to a table by value.
    const auto *rules = dynamic_cast<const TXmlWriterRules *>(CurrentDECL);
    return rules && rules->ReferencesByValue(tableName);
}

// Made once per process and made again only if it is no longer valid; the folder is removed when
// the static object is destroyed. Throws when it cannot be made, and the answer always ends in
// '/'.
QString TDECLFrm::WorkFolder() {
    static std::unique_ptr<QTemporaryDir> folder;
    if (!folder || !folder->isValid()) {
        folder = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/qrdecl-XXXXXX"));
        if (!folder->isValid())
            throw std::runtime_error("Cannot make a work folder: " + folder->errorString().toStdString());
    }
    return folder->path() + u'/';
}

// ---------------------------------------------------------------- journal packet size

void TDECLFrm::eCateChange() {
    // Empty or unparsable text gives 0 and the floor is 10: "5" gives 10, "250" gives 250, ""
    // gives 10. A number too long for int fails toInt and also gives 10.
    bool ok = false;
    const int value = eCate->text().toInt(&ok);
    JournalPacketSize = std::max(ok ? value : 0, 10);
}

// ---------------------------------------------------------------- generation

void TDECLFrm::ResetTableIndexes() {
    // Every table's range and filter are cleared first, so the writer sees all of its rows.
    if (!CurrentDECL)
        return;
    const auto *rules = dynamic_cast<const TXmlWriterRules *>(CurrentDECL);
    for (const auto &[name, table] : CurrentDECL->TableVars) {
        if (!table)
            continue;
        try {
            table->CancelRange();
            table->SetFiltered(false);
            QString index;
            // A table the writer searches by value (e-Factura's tax categories, by rate) keeps
            // the index its kind gave it; a lookup column may have switched it to the key.
            const auto kept = writerIndexes_.find(table);
            if (rules && rules->ReferencesByValue(name) && kept != writerIndexes_.end())
                index = kept->second;
            // Any other table is indexed by its master link (field 1) if it is a detail table,
            // otherwise by its key (field 0).
            if (index.isEmpty() && table->FieldCount() > 0)
                index = table->Fields(IsDetailTable(*table) ? 1 : 0)->FieldName();
            // The index is set only when it differs, which spares a needless re-sort.
            if (!index.isEmpty() && table->IndexName() != index)
                table->SetIndexName(index);
        } catch (const std::exception &) {
            // A table that refuses any of these steps just beeps; the rest of the tables are still
            // reset.
            QApplication::beep();
        }
    }
}

void TDECLFrm::BExportClick() {
    if (!CurrentDECL)
        return;
    TDECL_FDSObj &obj = *CurrentDECL;
    // The engine follows TipXML's index: 0, or -1 with nothing chosen, selects the native engine,
    // 1 the very simple one and 2 MSXML.
    const int engine = TipXML->currentIndex();
    UseNativeXML = engine <= 0;
    UseVerySimpleXML = engine == 1;
    UseMSXML = engine == 2;
    // A missing HEADER.FDS means an upload has already deleted the table files, so there is
    // nothing to generate from.
    if (!FileExistsNoCase(obj.DECL_Cale + obj.PrefixNumeNod + QStringLiteral("HEADER.FDS"))) {
        ShowError(M(Ml6->mlFisiereleFdsAuFostSterseDeUploadnuAiDateSaGenereziXmlNou));
        return;
    }
    // For e-Factura, the status is reloaded from disk first. In production, either forced or with
    // TipMediu "2", generating again is allowed only while the state is "XML" or "nok". Other
    // kinds must first write any status row an earlier action left unsaved.
    if (obj.PrefixNumeNod == QLatin1String("EF_")) {
        if (!ReloadStatus())
            return;
        RefreshStatus();
        const QString stare = StatusText(QStringLiteral("Stare"));
        if ((TestAsProduction || StatusText(QStringLiteral("TipMediu")) == QLatin1String("2")) &&
            stare != QLatin1String("XML") && stare != QLatin1String("nok")) {
            ShowError(M(Ml6->mlFacturaAFostIncarcatanuAiVoieSaGenereziXmlNou));
            return;
        }
    } else if (!TakeBackStatusRescue()) {
        return;
    }
    if (UploadDisabled &&
        Ask(QStringLiteral("Generarea XML in timp ce serverul eFactura este in rulare este periculoasa.##"
                           "Sigur serverul e oprit?"),
            mtWarning) != mrYes)
        return;
    if (Ask(M(Ml6->mlGenerezFisierXml)) != mrYes)
        return;
    ResetTableIndexes();
    // The names of nodes 1 to CateDECL that are marked Skip are joined with '#' and put to the
    // user before going on.
    QString skipped;
    for (int i = 1; i <= obj.CateDECL; ++i)
        if (obj.DECLNivel[i].Skip)
            skipped += obj.DECLNivel[i].Nume + u'#';
    if (!skipped.isEmpty() &&
        Ask(skipped + M(Ml6->mlGenerezXmlFaraAcesteNoduri), mtConfirmation, M(Ml6->mlNoduriExcluseDinXml)) != mrYes)
        return;

    // Clears the memo and processes events so the cleared memo is painted before the long
    // generation starts.
    Errors->clear();
    QApplication::processEvents();
    // The page on view comes back afterwards, also the first table page shown before any tree
    // node was chosen.
    TQuorTabSheet *shown = Tab->ActivePage();
    // The table pages give way to Nuda while the work runs.
    Tab->SetActivePage(Nuda);
    PWait->show();
    InitProgress(PTitlu, PTab, PTree, QStringLiteral("Generare XML"), false);
    const QString xmlFile = obj.DECL_Cale + obj.DECL_File + QStringLiteral(".XML");
    QString errMess;
    QString mergeError;
    // Runs both on success and before an exception is rethrown. It restores the page that was
    // shown, or, when none was, shows the page of the current tree node. It then refreshes the
    // preview if one was loaded.
    const auto finish = [&] {
        DoneProgress();
        PWait->hide();
        if (shown) {
            Tab->SetActivePage(shown);
            TabChange();
        } else {
            TreeChange(Tree->currentItem());
        }
        TimedMessageDlg(QStringLiteral("Done..."), QString(), mtInformation, 0, mbOK, mbOK);
        if (XMLIncarcat)
            BViewClick();
    };
    try {
        if (obj.DECL_Alias == QLatin1String("SAF") && obj.HeaderTbl) {
            // Segment count for SAF-T: reporting type 0 gives 1, 3 gives 3, and any other type
            // gives 2.
            obj.TipRaportare = Raportare->ItemIndex();
            obj.TOTALSEGMENTSINSEQUENCE = obj.TipRaportare == 0 ? 1 : obj.TipRaportare == 3 ? 3 : 2;
        }
        // Nothing of an earlier generation may pass for this one's: the filing and every
        // segment file go, whatever the mode was then.
        for (const QString &suffix : {QString(), QStringLiteral("_1"), QStringLiteral("_2"), QStringLiteral("_3")}) {
            // Removes the filing and its _1 to _3 segment files from any earlier generation, so
            // that no stale file passes for this one.
            const QString stale = ResolveExistingFileNoCase(obj.DECL_Cale + obj.DECL_File + suffix + QStringLiteral(".XML"));
            if (!stale.isEmpty())
                QFile::remove(stale);
        }
        obj.GenerareXML(
            errMess,
            [](const QString &Msg, int sval, int eval) { ShowProgress(Msg, sval, eval, QStringLiteral(" ")); },
            [] { StepProgress(QStringLiteral(" ")); });
        SaveStatus();
        // Segments are joined only when the reporting type is above 0.
        if (obj.TipRaportare > 0)
            mergeError = MergeSegments();
        if (!FileExistsNoCase(xmlFile))
            ShowInfo(Fill(M(Ml6->mlNuGasescFisierulS), Shown(xmlFile)));
    } catch (...) {
        finish();
        throw;
    }
    finish();
    // Validation replaces the memo's text, so the generation's own errors are inserted at the top
    // only after it has run.
    ValidateAfterGenerate();
    // What went wrong in the generation itself goes above the validation's verdict.
    QString generation = errMess.trimmed();
    if (!mergeError.isEmpty())
        generation += (generation.isEmpty() ? QString() : QStringLiteral("\r\n")) + mergeError;
    if (!generation.isEmpty()) {
        generation.replace(u'\r', u'\n');
        QTextCursor cursor(Errors->document());
        cursor.movePosition(QTextCursor::Start);
        cursor.insertText(QStringLiteral("Generare XML:\n") + generation + u'\n');
    }
}

// An existing whole XML file means there is nothing to join, and the answer is empty. Otherwise _1
// must exist, _2 is optional, and _3 is read only when _2 exists.
QString TDECLFrm::MergeSegments() {
    if (!CurrentDECL)
        return {};
    TDECL_FDSObj &obj = *CurrentDECL;
    const QString base = obj.DECL_Cale + obj.DECL_File;
    if (FileExistsNoCase(base + QStringLiteral(".XML")))
        return {};
    const auto failed = [](const QString &cause) { return QStringLiteral("Segmentele nu au putut fi unite: ") + cause; };
    QStringList first;
    QStringList second;
    QStringList third;
    QString error;
    if (!ReadLines(base + QStringLiteral("_1.XML"), first, error))
        return failed(error);
    const bool hasSecond = FileExistsNoCase(base + QStringLiteral("_2.XML"));
    if (hasSecond) {
        if (!ReadLines(base + QStringLiteral("_2.XML"), second, error))
            return failed(error);
        if (FileExistsNoCase(base + QStringLiteral("_3.XML")) && !ReadLines(base + QStringLiteral("_3.XML"), third, error))
            return failed(error);
    }
    // With _1 alone, its lines are written unchanged as the whole filing.
    QStringList merged = first;
    if (hasSecond) {
        const QString tag = QStringLiteral("<nsSAFT:TotalSegmentsInsequence>");
        for (int i = 20; i < merged.size(); ++i) {
            if (!merged[i].contains(tag))
                continue;
            merged[i].replace(tag + QString::number(obj.TOTALSEGMENTSINSEQUENCE) +
                                  QStringLiteral("</nsSAFT:TotalSegmentsInsequence>"),
                              tag + QStringLiteral("1</nsSAFT:TotalSegmentsInsequence>"), Qt::CaseInsensitive);
            break;
        }
        // Drops the last line (the closing root tag) of every segment that has at least two lines;
        // a single closing tag is added after the join.
        for (QStringList *segment : {&merged, &second, &third})
            if (segment->size() >= 2)
                segment->removeLast();
        // Removes a later segment's leading lines up to, but not including, the line holding the
        // marker. A missing marker throws, and the catch below turns it into the cause.
        const auto dropUntil = [&](QStringList &segment, const QString &marker, const QString &name) {
            while (!segment.isEmpty() && !segment.first().contains(marker))
                segment.removeFirst();
            if (segment.isEmpty())
                throw std::runtime_error((name + QStringLiteral(": lipseste ") + marker).toStdString());
        };
        try {
            // Type 2 takes the second segment from SourceDocuments; types 1 and 3 take it from
            // GeneralLedgerEntries. The third segment, used only for type 3, starts at
            // SourceDocuments.
            const QString marker2 = obj.TipRaportare == 2 ? QStringLiteral("<nsSAFT:SourceDocuments>")
                                                          : QStringLiteral("<nsSAFT:GeneralLedgerEntries>");
            dropUntil(second, marker2, obj.DECL_File + QStringLiteral("_2.XML"));
            merged += second;
            if (obj.TipRaportare == 3) {
                dropUntil(third, QStringLiteral("<nsSAFT:SourceDocuments>"), obj.DECL_File + QStringLiteral("_3.XML"));
                merged += third;
            }
        } catch (const std::exception &e) {
            return failed(QString::fromUtf8(e.what()));
        }
        merged += QStringLiteral("</nsSAFT:AuditFile>");
    }
    try {
        // Lines end as in the segments and in a one-file generation.
        AtomicWriteFile(base + FilingXmlSuffix, (merged.join(u'\n') + u'\n').toUtf8());
    } catch (const std::exception &e) {
        return failed(QString::fromUtf8(e.what()));
    }
    return {};
}

// ---------------------------------------------------------------- validation

void TDECLFrm::ValidateAfterGenerate() {
    // Filings with alias "TR" are not validated after generation.
    if (!CurrentDECL || CurrentDECL->DECL_Alias == QLatin1String("TR"))
        return;
    ValidateIntoErrors();
}

QString TDECLFrm::ValidateIntoErrors() {
    if (!CurrentDECL)
        return {};
    TDECL_FDSObj &obj = *CurrentDECL;
    // The paths are built from the window's Cale, not from the filing's folder.
    const QString base = Cale + obj.DECL_File;
    const QString result = base + VerdictSuffix;
    QString error;
    bool validated = false;
    // The validator may take its time (about ten seconds when it writes no results file).
    Errors->setPlainText(M(Ml6->mlValidareXmlInCursAsteptVerdictulValidatorului));
    const TBusyWindow busy(this);
    if (FileExistsNoCase(base + QStringLiteral(".XML"))) {
        try {
            // The validator gets the certificate series from the status row as its token.
            obj.SPV_Token = StatusText(QStringLiteral("SERIE_CERTIF"));
            // The old verdict file goes first, so a verdict found afterwards belongs to this run.
            // If the user gives up on deleting it, no validation runs and the reason is reported.
            if (DeleteFileRetry(result)) {
                validated = true;
                // Awaited, never started detached: the user is owed the verdict or the reason.
                ValidareXML(obj, false, error, isApi, 0, 0, {}, {});
            } else {
                error = QStringLiteral("Nu pot sterge ") + result;
            }
        } catch (const std::exception &e) {
            // The verdict file is what counts; a failure only shows when it is missing.
            if (error.isEmpty())
                error = QString::fromUtf8(e.what());
        }
    } else {
        error = QStringLiteral("Nu gasesc ") + base + QStringLiteral(".XML");
    }
    QString text;
    // On a failure, the memo shows the reason and then that the XML was not validated. If the
    // validator ran and left a verdict, its lines follow; if it left none, this text is written as
    // the verdict so that BErrorsClick shows the same reason later.
    if (!error.isEmpty()) {
        // The reason once, then what it means for the file.
        text = error + u'\n' + M(Ml6->mlXmlulNuAPututFiValidat) + u'\n';
        if (validated && FileExistsNoCase(result)) {
            // A validator that failed on the file's contents says why in its results file.
            QStringList lines;
            LoadTextRetry(lines, result);
            text += lines.join(u'\n') + u'\n';
        } else if (validated) {
            // No verdict came: the reason is kept in its place, as the memo shows it, for "Err".
            try {
                AtomicWriteFile(result, text.toUtf8());
            } catch (const std::exception &) {
                // the memo still says why
            }
        }
    } else if (WaitForFile(result)) {
        QStringList lines;
        LoadTextRetry(lines, result);
        text = lines.join(u'\n');
        if (text.startsWith(QLatin1String("ok")))
            text = QStringLiteral("Validare ok!");
        text += u'\n';
    }
    Errors->setPlainText(text);
    return error;
}

void TDECLFrm::BValidClick() {
    const QString error = ValidateIntoErrors();
    if (!error.isEmpty())
        ShowError(error, M(Ml6->mlXmlulNuAPututFiValidat));
}

// ---------------------------------------------------------------- preview and errors

void TDECLFrm::BViewClick() {
    if (!CurrentDECL)
        return;
    // The lower-case ".xml" does not matter, because Existing() finds the file in any case.
    const QString xml = Cale + CurrentDECL->DECL_File + QStringLiteral(".xml");
    QString shown = Existing(xml);
    try {
        // For e-Factura, the preview shows a plain copy made by UnscrambleXMLFile. A missing XML
        // removes the old copy, so the preview comes up empty.
        if (CurrentDECL->PrefixNumeNod == QLatin1String("EF_")) {
            // The plain copy lives in this run's own folder, out of reach of other users.
            shown = WorkFolder() + QStringLiteral("WEB$.xml");
            if (FileExistsNoCase(xml))
                UnscrambleXMLFile(Existing(xml), shown);
            else
                QFile::remove(shown);
        }
    } catch (const std::exception &e) {
        WebBrowser->setPlainText(QString::fromUtf8(e.what()));
        return;
    }
    // Quote marks are removed from the path before it is opened.
    shown.remove(u'"');
    QFile file(shown);
    // A file that cannot be opened gives an empty preview. XMLIncarcat is set either way, so each
    // later generation refreshes the preview.
    WebBrowser->setPlainText(file.open(QIODevice::ReadOnly) ? DecodedText(file.readAll()) : QString());
    XMLIncarcat = true;
}

void TDECLFrm::BErrorsClick() {
    if (!CurrentDECL)
        return;
    Errors->clear();
    const QString result = Cale + CurrentDECL->DECL_File + VerdictSuffix;
    QString text;
    // Waits for the verdict file with the same retry and question as validation; giving up shows
    // which file was not found.
    if (WaitForFile(result)) {
        QStringList lines;
        LoadTextRetry(lines, result);
        text = lines.join(u'\n');
        if (text.startsWith(QLatin1String("ok")))
            text = QStringLiteral("Validare ok!");
    } else {
        text = QStringLiteral("Nu gasesc ") + result;
    }
    // An empty verdict file leaves the memo cleared.
    if (!text.isEmpty())
        Errors->setPlainText(text);
}

void TDECLFrm::ErrorsDblClick() {
    // A selection spanning several lines keeps the paragraph separator characters Qt uses in
    // selectedText.
    const QString selected = Errors->textCursor().selectedText().trimmed();
    if (!selected.isEmpty())
        QApplication::clipboard()->setText(selected);
}

void TDECLFrm::LUrlClick() {
    // Nothing opens when ErrorsDocURL is empty.
    if (!ErrorsDocURL.isEmpty())
        OpenInDefaultBrowser(ErrorsDocURL);
}

// ---------------------------------------------------------------- retrying file operations

bool TDECLFrm::DeleteFileRetry(const QString &fileName) {
    // Succeeds when no file of that name exists in any case, or when the one found is removed.
    return Retry(
        [&] {
            const QString found = ResolveExistingFileNoCase(fileName);
            return found.isEmpty() || QFile::remove(found);
        },
        Fill(M(Ml6->mlNuPotStergeSmaiIncerc), Shown(fileName)));
}

bool TDECLFrm::WaitForFile(const QString &fileName) {
    // Retries until the file exists in any case, or until the user stops the search.
    return Retry([&] { return FileExistsNoCase(fileName); }, Fill(M(Ml6->mlNuGasescsmaiCaut), Shown(fileName)));
}

void TDECLFrm::LoadTextRetry(QStringList &lines, const QString &fileName) {
    // The lines start out as a message naming the file, so giving up leaves that message in place.
    // What was read replaces it only on success.
    lines = QStringList{QStringLiteral("Nu pot deschide ") + fileName};
    QStringList read;
    QString error;
    if (Retry([&] { return ReadLines(fileName, read, error); },
              Fill(M(Ml6->mlNuPotDeschidesmaiIncerc), Shown(fileName))))
        lines = read;
}
