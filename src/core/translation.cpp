#include "core/translation.h"

#include "core/lexicon.h"
#include "core/message_call.h"
#include "core/text_modules.h"
#include "core/trace.h"
#include "platform/data/fds_file.h"
#include "platform/data/memtable.h"
#include "platform/os/paths.h"
#include "platform/rtl/parse_number.h"
#include "platform/ui/seams.h"

#include <QDir>
#include <QFileInfo>

namespace {

const QString ObjField = QStringLiteral("Obj");
const QString PropField = QStringLiteral("Prop");
const QString TradField = QStringLiteral("Trad");
const QString UniqueIndex = QStringLiteral("Unic");
const QString FdsExtension = QStringLiteral(".FDS");

TPersistenceHolder &Holder() {
    static TPersistenceHolder holder(&QuorReaderClass<TQuorXMLControlReaderT>, &QuorWriterClass<TQuorXMLControlWriterT>);
    return holder;
}

TLanguageProgress SeamProgress() {
    TLanguageProgress progress;
    progress.Init = [](const QString &title) {
        if (TProgressHook *hook = ProgressHook())
            hook->Init(title, true);
    };
    progress.Show = [](const QString &message, int min, int max) {
        if (TProgressHook *hook = ProgressHook())
            hook->Show(message, min, max, QStringLiteral(" "));
    };
    progress.Step = [](const QString &message) {
        TProgressHook *hook = ProgressHook();
        return !hook || !hook->Step(message);
    };
    progress.Done = [] {
        if (TProgressHook *hook = ProgressHook())
            hook->Done();
    };
    return progress;
}

TLanguageProgress &Progress() {
    static TLanguageProgress progress = SeamProgress();
    return progress;
}

// Closes the progress window however the operation ends.
class TProgressScope {
public:
    explicit TProgressScope(const QString &title) { Progress().Init(title); }
    ~TProgressScope() { Progress().Done(); }
    TProgressScope(const TProgressScope &) = delete;
    TProgressScope &operator=(const TProgressScope &) = delete;
};

// The key as the table keeps it, so that a long key is found again rather than added twice.
bool LocateRow(TFDMemTable &table, const QString &key, int prop) {
    const int size = table.FieldByName(ObjField)->Size();
    return table.FindKey({size > 0 ? key.left(size) : key, prop});
}

// The Romanian translation files, in the order the folder lists them by name.
QStringList RomanianFiles() {
    const QDir folder(MultilangFolder(QStringLiteral("RO")));
    QStringList names;
    for (const QFileInfo &info : folder.entryInfoList(QDir::Files, QDir::Name)) {
        if (info.fileName().startsWith(u'.') || !info.fileName().endsWith(FdsExtension, Qt::CaseInsensitive))
            continue;
        names.append(info.fileName());
    }
    return names;
}

bool IsLexiconFile(const QString &name) { return name.toUpper().startsWith(QLatin1String("LEXICON")); }

bool SkippedForLexicon(const QString &text) {
    static const QStringList marks = {QStringLiteral("-"),  QStringLiteral("!"),  QStringLiteral("'"), QStringLiteral("?"),
                                      QStringLiteral("\""), QStringLiteral("#"),  QStringLiteral("%"), QStringLiteral("%="),
                                      QStringLiteral("/"),  QStringLiteral("\\"), QStringLiteral("|"), QStringLiteral("^"),
                                      QStringLiteral("||"), QStringLiteral("@"),  QStringLiteral("~>"), QStringLiteral(">"),
                                      QStringLiteral("<"),  QStringLiteral(">>"), QStringLiteral("<<")};
    double number = 0;
    return text.isEmpty() || text.contains(QLatin1String("[SHOWRECORD]")) || marks.contains(text) ||
           TryStrToFloat(text, number);
}

QStringList SplitLines(const QString &text) {
    QString plain = text;
    plain.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    plain.replace(u'\r', u'\n');
    return plain.split(u'\n');
}

// A translated pick list is learned only when its values match the Romanian one line by line.
QString PickListTranslation(const QString &romanian, const QString &translated) {
    const QStringList ro = SplitLines(romanian);
    const QStringList tr = SplitLines(translated);
    if (ro.size() != tr.size())
        return romanian;
    for (qsizetype i = 0; i < ro.size(); ++i) {
        const qsizetype mark = ro[i].indexOf(QLatin1String("=="));
        if (mark < 0)
            continue;
        if (tr[i].indexOf(QLatin1String("==")) != mark || tr[i].left(mark) != ro[i].left(mark))
            return romanian;
    }
    return translated;
}

void ShowFileError(const QString &file) {
    QuorMessageDlgCall(FormatPlaceholders(TextOf(MLCtrl32, &TMLCtrl32::mlEroareS), {file}), QString(), mtError, mbOK, mbOK);
}

}  // namespace

QString LanguageFolderCode(const QString &Lang) {
    const QString code = Lang.trimmed().toUpper();
    if (code.size() < 2 || code.size() > 3)
        return QStringLiteral("RO");
    for (const QChar c : code)
        if (c < u'A' || c > u'Z')
            return QStringLiteral("RO");
    return code;
}

QString MultilangFolder(const QString &Lang) {
    QString folder = ProgramDir() + QStringLiteral("Multilang/");
    if (!Lang.isEmpty())
        folder += Lang + u'/';
    return folder;
}

bool IsUntranslatableText(const QString &Value) {
    int number = 0;
    return Value.isEmpty() || Value == QLatin1String("...") || Value == QLatin1String("=") ||
           Value == QLatin1String("%") || Value == QLatin1String("-") || TryStrToInt(Value, number);
}

std::unique_ptr<TFDMemTable> NewTranslationTable(int KeyLen, int ValLen) {
    auto table = std::make_unique<TFDMemTable>();
    table->FieldDefs().Add(ObjField, TFieldType::ftString, qMax(1, KeyLen));
    table->FieldDefs().Add(PropField, TFieldType::ftInteger);
    table->FieldDefs().Add(TradField, TFieldType::ftWideString, qMax(1, ValLen));
    table->AddIndex(UniqueIndex, QStringLiteral("Obj;Prop"));
    table->SetIndexName(UniqueIndex);
    table->CreateDataSet();
    return table;
}

std::unique_ptr<TFDMemTable> LoadTranslationTable(const QString &FileName) {
    auto table = std::make_unique<TFDMemTable>();
    table->LoadFromFile(FileName);
    if (table->FieldDefs().IndexOf(ObjField) < 0 || table->FieldDefs().IndexOf(PropField) < 0 ||
        table->FieldDefs().IndexOf(TradField) < 0)
        throw EFdsError(FileName, QStringLiteral("nu este un fisier de traducere"));
    if (!table->IndexDefs().Find(UniqueIndex))
        table->AddIndex(UniqueIndex, QStringLiteral("Obj;Prop"));
    table->SetIndexName(UniqueIndex);
    return table;
}

// --- Reader -------------------------------------------------------------------------------

TQuorXMLControlReaderT::TQuorXMLControlReaderT() = default;

TQuorXMLControlReaderT::~TQuorXMLControlReaderT() {
    FInput.reset();
    TraceCronoStep(QStringLiteral("DESTROY reader ") + FFileName);
}

void TQuorXMLControlReaderT::SetFileName(const QString &FileName) {
    if (FileName == FFileName)
        return;
    FFileName = FileName;
    TraceCronoStart(QStringLiteral(" Reader: SetFilename ") + FileName);
    FInput.reset();
    if (!QFileInfo::exists(FileName))
        return;
    try {
        FInput = LoadTranslationTable(FileName);
    } catch (const std::exception &error) {
        // A damaged file must not stop a form from opening: it reads as untranslated.
        TraceAlways(QStringLiteral("Fisier de traducere deteriorat: "), FileName + QStringLiteral(" ") + QString::fromUtf8(error.what()));
    }
}

QString TQuorXMLControlReaderT::ReadValue(const QString &Key, int Prop, const QString &Value) {
    if (!FInput || !LocateRow(*FInput, Key, Prop))
        return Value;
    return FInput->FieldByName(TradField)->AsString();
}

// --- Writer -------------------------------------------------------------------------------

TQuorXMLControlWriterT::TQuorXMLControlWriterT() = default;
TQuorXMLControlWriterT::~TQuorXMLControlWriterT() = default;

void TQuorXMLControlWriterT::SetFileName(const QString &FileName) {
    if (FileName == FFileName && FOutput)
        return;
    FFileName = FileName;
    tdKeyLen = 0;
    tdValLen = 0;
    auto output = NewTranslationTable();
    if (QFileInfo::exists(FileName)) {
        std::unique_ptr<TFDMemTable> stored = LoadTranslationTable(FileName);
        for (stored->First(); !stored->Eof(); stored->Next()) {
            const QString key = stored->FieldByName(ObjField)->AsString();
            const QString text = stored->FieldByName(TradField)->AsString();
            tdKeyLen = qMax(tdKeyLen, static_cast<int>(key.size()));
            tdValLen = qMax(tdValLen, static_cast<int>(text.size()));
            output->AppendRecord({key, stored->FieldByName(PropField)->AsInteger(), text});
        }
    }
    FOutput = std::move(output);
}

void TQuorXMLControlWriterT::WriteProperty(const QString &Key, int Prop, const QString &Value) {
    if (!FOutput || IsUntranslatableText(Value))
        return;
    tdKeyLen = qMax(tdKeyLen, static_cast<int>(Key.size()));
    tdValLen = qMax(tdValLen, static_cast<int>(Value.size()));
    if (LocateRow(*FOutput, Key, Prop)) {
        FOutput->Edit();
        FOutput->FieldByName(TradField)->SetAsString(Value);
        FOutput->Post();
        return;
    }
    FOutput->AppendRecord({Key, Prop, Value});
}

void TQuorXMLControlWriterT::Flush() {
    if (!FOutput)
        return;
    auto narrowed = NewTranslationTable(tdKeyLen, tdValLen);
    for (FOutput->First(); !FOutput->Eof(); FOutput->Next())
        narrowed->AppendRecord({FOutput->FieldByName(ObjField)->AsString(), FOutput->FieldByName(PropField)->AsInteger(),
                                FOutput->FieldByName(TradField)->AsString()});
    ForceDirectories(QFileInfo(FFileName).absolutePath());
    narrowed->SaveToFile(FFileName);
    // Back to the open widths, so that further writes are not cut.
    FOutput = NewTranslationTable();
    for (narrowed->First(); !narrowed->Eof(); narrowed->Next())
        FOutput->AppendRecord({narrowed->FieldByName(ObjField)->AsString(), narrowed->FieldByName(PropField)->AsInteger(),
                               narrowed->FieldByName(TradField)->AsString()});
}

// --- Holder -------------------------------------------------------------------------------

void TQuorPersistenceTrad::SetPersistencePath(const QString &FName) {
    QString path = MultilangFolder(CurrentLang) + FName;
    if (!FName.contains(FdsExtension))
        path += FdsExtension;
    // The file as it lies in the folder when only its case differs.
    const QFileInfo info(path);
    const QString found = FindFileNoCase(info.absolutePath() + u'/', info.fileName());
    if (!found.isEmpty())
        path = found;
    Holder().path = path;
}

QString TQuorPersistenceTrad::GetPersistencePath() { return Holder().path; }

IQuorReader *TQuorPersistenceTrad::GetReader() {
    TPersistenceHolder &holder = Holder();
    if (!holder.reader)
        TraceMsg(QStringLiteral(" TQuorPersistenceTrad.GetReader "), QString());
    return holder.Reader();
}

IQuorWriter *TQuorPersistenceTrad::GetWriter() {
    TPersistenceHolder &holder = Holder();
    if (!holder.writer)
        TraceMsg(QStringLiteral(" TQuorPersistenceTrad.GetWriter "), QString());
    return holder.Writer();
}

void TQuorPersistenceTrad::ReleaseReader() { Holder().reader.reset(); }
void TQuorPersistenceTrad::ReleaseWriter() { Holder().writer.reset(); }

void TQuorPersistenceTrad::SetReaderClass(TQuorReaderClass ReaderClass) {
    ReleaseReader();
    Holder().readerClass = ReaderClass;
}

void TQuorPersistenceTrad::SetWriterClass(TQuorWriterClass WriterClass) {
    ReleaseWriter();
    Holder().writerClass = WriterClass;
}

void TQuorPersistenceTrad::Finalize() {
    ReleaseReader();
    ReleaseWriter();
    Holder().path.clear();
}

// --- Text modules and folders ---------------------------------------------------------------

bool ForceMultilangFolders() {
    for (const QString &folder : {MultilangFolder(QString()), MultilangFolder(QStringLiteral("RO")), MultilangFolder(CurrentLang)}) {
        if (ForceDirectories(folder))
            continue;
        QuorMessageDlgCall(CannotCreateFolderText(QDir::toNativeSeparators(folder)), QString(), mtInformation, mbOK, mbOK);
        return false;
    }
    return true;
}

bool TranslateTextModule(TTextModule *Module) {
    const bool isCtrl32 = Module && Module == MLCtrl32;
    if (isCtrl32)
        ForceMultilangFolders();
    if (!TranslationOn || !Module)
        return false;
    TQuorPersistenceTrad::SetPersistencePath(Module->objectName());
    if (isCtrl32 && !QFileInfo::exists(TQuorPersistenceTrad::GetPersistencePath()) && CurrentLang != QLatin1String("RO")) {
        if (!UpdateLanguageFiles())
            return true;
        // The update may have made the file: bind the path to it again.
        TQuorPersistenceTrad::SetPersistencePath(Module->objectName());
    }
    IQuorReader *reader = TQuorPersistenceTrad::GetReader();
    if (!reader)
        return true;
    for (TmlText *text : Module->Texts())
        text->SetText(reader->ReadValue(text->objectName(), TradPropText, text->Text()));
    TQuorPersistenceTrad::ReleaseReader();
    if (isCtrl32)
        RefreshCtrl32Captions();
    return true;
}

// --- Bulk operations ----------------------------------------------------------------------

TLanguageProgress SetLanguageProgress(TLanguageProgress progress) {
    TLanguageProgress previous = Progress();
    Progress() = progress.Step ? std::move(progress) : SeamProgress();
    return previous;
}

void GenerateLexicon() {
    if (CurrentLang == QLatin1String("RO"))
        return;
    if (QuorMessageDlgCall(TextOf(MLCtrl32, &TMLCtrl32::mlRefaciLexiconul), QString(), mtWarning, mbYes | mbNo, mbNo) != mrYes)
        return;
    const QStringList files = RomanianFiles();
    const QString roFolder = MultilangFolder(QStringLiteral("RO"));
    const QString langFolder = MultilangFolder(CurrentLang);
    TProgressScope scope(QStringLiteral("Generare lexicon"));
    Progress().Show(QStringLiteral("Parcurgere foldere"), 0, static_cast<int>(files.size()));
    TQuorLexicon lexicon(QStringLiteral("RO"), QStringLiteral("Lexicon_") + CurrentLang, true, true);
    for (const QString &name : files) {
        // A cancel or a file that cannot be read ends the generation unsaved: the lexicon on
        // disk stays whole rather than being replaced by part of a new one.
        if (!Progress().Step(name))
            return;
        if (IsLexiconFile(name))
            continue;
        std::unique_ptr<TFDMemTable> romanian;
        std::unique_ptr<TFDMemTable> language;
        try {
            romanian = LoadTranslationTable(roFolder + name);
            const QString langFile = FindFileNoCase(langFolder, name);
            language = LoadTranslationTable(langFile.isEmpty() ? langFolder + name : langFile);
        } catch (const std::exception &error) {
            QuorMessageDlgCall(QString::fromUtf8(error.what()), QString(), mtError, mbOK, mbOK);
            return;
        }
        for (romanian->First(); !romanian->Eof(); romanian->Next()) {
            const QString key = romanian->FieldByName(ObjField)->AsString();
            const int prop = romanian->FieldByName(PropField)->AsInteger();
            const QString text = romanian->FieldByName(TradField)->AsString();
            // The row of the same property: a hint never teaches the caption's translation.
            if (SkippedForLexicon(text) || !LocateRow(*language, key, prop))
                continue;
            QString learned = language->FieldByName(TradField)->AsString();
            if (key.contains(QLatin1String(".PickList")))
                learned = PickListTranslation(text, learned);
            lexicon.Write(text, learned);
        }
    }
    lexicon.Flush(true);
}

bool UpdateLanguageFiles() {
    if (CurrentLang == QLatin1String("RO"))
        return false;
    const QStringList files = RomanianFiles();
    const QString roFolder = MultilangFolder(QStringLiteral("RO"));
    const QString langFolder = MultilangFolder(CurrentLang);
    TProgressScope scope(QStringLiteral("Multilanguage update..."));
    Progress().Show(QStringLiteral("Wait a little bit!"), 0, static_cast<int>(files.size()));
    TQuorLexicon lexicon(QStringLiteral("RO"), QStringLiteral("Lexicon_") + CurrentLang, false, false);
    {
        TQuorLexicon local(QStringLiteral("RO"), QStringLiteral("LexiconLocal_") + CurrentLang, false, false);
        // Without its lexicons the update would drop what they teach: told, and nothing changes.
        for (const TQuorLexicon *read : {&lexicon, &local})
            if (read->Unread()) {
                ShowFileError(read->Path + read->FName);
                return true;
            }
        TFDMemTable *table = local.Table();
        for (table->First(); !table->Eof(); table->Next())
            lexicon.Write(table->FieldByName(QStringLiteral("Key"))->AsString(),
                          table->FieldByName(QStringLiteral("Text"))->AsString());
    }
    ForceDirectories(langFolder);
    for (const QString &name : files) {
        if (!Progress().Step(name))
            break;
        if (IsLexiconFile(name))
            continue;
        const QString found = FindFileNoCase(langFolder, name);
        const QString langFile = found.isEmpty() ? langFolder + name : found;
        try {
            std::unique_ptr<TFDMemTable> romanian = LoadTranslationTable(roFolder + name);
            // An unreadable language file is reported and left alone (the catch below).
            std::unique_ptr<TFDMemTable> language;
            if (QFileInfo::exists(langFile))
                language = LoadTranslationTable(langFile);
            int keyLen = 0;
            int valLen = 0;
            auto updated = NewTranslationTable();
            for (romanian->First(); !romanian->Eof(); romanian->Next()) {
                const QString key = romanian->FieldByName(ObjField)->AsString();
                const int prop = romanian->FieldByName(PropField)->AsInteger();
                const QString text = romanian->FieldByName(TradField)->AsString();
                QString translated = lexicon.Find(text, text);
                if (translated == text && language && LocateRow(*language, key, prop))
                    translated = language->FieldByName(TradField)->AsString();
                keyLen = qMax(keyLen, static_cast<int>(key.size()));
                valLen = qMax(valLen, static_cast<int>(translated.size()));
                updated->AppendRecord({key, prop, translated});
            }
            auto narrowed = NewTranslationTable(keyLen, valLen);
            for (updated->First(); !updated->Eof(); updated->Next())
                narrowed->AppendRecord({updated->FieldByName(ObjField)->AsString(), updated->FieldByName(PropField)->AsInteger(),
                                        updated->FieldByName(TradField)->AsString()});
            narrowed->SaveToFile(langFile);
        } catch (const std::exception &error) {
            TraceAlways(QStringLiteral("Actualizare traducere: "), name + QStringLiteral(" ") + QString::fromUtf8(error.what()));
            ShowFileError(name);
        }
    }
    return true;
}
