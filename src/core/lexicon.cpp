#include "core/lexicon.h"

#include "platform/data/fds_file.h"
#include "platform/data/memtable.h"
#include "core/trace.h"
#include "platform/os/paths.h"
#include "platform/rtl/parse_number.h"

QString CurrentLang = QStringLiteral("RO");
bool TranslationOn = false;
bool LexiconOn = false;
TQuorLexicon *LocalLexicon = nullptr;

namespace {

const QString KeyField = QStringLiteral("Key");
const QString TextField = QStringLiteral("Text");
const QString UniqueIndex = QStringLiteral("Unic");

// Texts that are never worth translating.
bool IsIgnoredText(const QString &value) {
    return value.isEmpty() || value == QLatin1String("...") || value == QLatin1String("=") ||
           value == QLatin1String("%") || value == QLatin1String("-");
}

bool IsNumber(const QString &value) {
    double number = 0;
    return TryStrToFloat(value, number);
}

bool IsInteger(const QString &value) {
    int number = 0;
    return TryStrToInt(value, number);
}

QString ExistingOrExact(const QString &folder, const QString &name) {
    const QString found = FindFileNoCase(folder, name);
    return found.isEmpty() ? folder + name : found;
}

}  // namespace

QString NormalizeLexiconKey(const QString &Text) {
    static const QString removed = QStringLiteral(" .,;[]()-_&*!'?\"#/\\|^@\n\r");
    QString key;
    key.reserve(Text.size());
    for (const QChar c : Text)
        if (!removed.contains(c))
            key.append(c);
    key = key.toUpper();
    if (key.startsWith(QLatin1String("SHOWRECORDCODEFIELD=")))
        return {};
    return key;
}

TQuorLexicon::TQuorLexicon(const QString &aLang, const QString &aFName, bool Restructure, bool LoadEmpty)
    : Lang(aLang), FName(aFName + QStringLiteral(".FDS")) {
    Path = ProgramDir() + QStringLiteral("Multilang/");
    if (!aLang.isEmpty())
        Path += aLang + QLatin1Char('/');
    restructured_ = Restructure;
    const QString file = FindFileNoCase(Path, FName);
    LexTbl = NewTable();
    if (LoadEmpty || file.isEmpty())
        return;
    try {
        LoadOrSetAside(file);
    } catch (const EFdsError &error) {
        // Busy or unreadable is not damaged: the file stays, and Flush reads it again.
        unread_ = true;
        TraceAlways(QStringLiteral("Lexicon necitit: "), error.Message());
    }
}

bool TQuorLexicon::LoadOrSetAside(const QString &file) {
    try {
        Load(file, restructured_);
        return true;
    } catch (const EFdsError &error) {
        if (!error.FileDamaged()) {
            LexTbl = NewTable();
            MaxKeyLen = 0;
            MaxValLen = 0;
            throw;
        }
    } catch (const std::exception &) {
    }
    // A damaged lexicon must not stop the program: it is kept aside and a new one begins.
    const QString aside = MoveFileAside(file, QStringLiteral(".damaged"));
    TraceAlways(QStringLiteral("Lexicon deteriorat, mutat in "), aside.isEmpty() ? file : aside);
    LexTbl = NewTable();
    MaxKeyLen = 0;
    MaxValLen = 0;
    return false;
}

void TQuorLexicon::Load(const QString &file, bool Restructure) {
    if (!Restructure) {
        LexTbl->LoadFromFile(file);
        LexTbl->FieldByName(KeyField);
        LexTbl->FieldByName(TextField);
        if (!LexTbl->IndexDefs().Find(UniqueIndex))
            LexTbl->AddIndex(UniqueIndex, KeyField);
        LexTbl->SetIndexName(UniqueIndex);
        return;
    }
    TFDMemTable stored;
    stored.LoadFromFile(file);
    for (stored.First(); !stored.Eof(); stored.Next()) {
        const QString key = stored.FieldByName(KeyField)->AsString();
        const QString text = stored.FieldByName(TextField)->AsString();
        MaxKeyLen = qMax(MaxKeyLen, static_cast<int>(key.size()));
        MaxValLen = qMax(MaxValLen, static_cast<int>(text.size()));
        LexTbl->AppendRecord({key, text});
    }
}

TQuorLexicon::~TQuorLexicon() = default;

std::unique_ptr<TFDMemTable> TQuorLexicon::NewTable() const {
    auto table = std::make_unique<TFDMemTable>();
    table->FieldDefs().Add(KeyField, TFieldType::ftString, qMax(1, KeyLen));
    table->FieldDefs().Add(TextField, TFieldType::ftWideString, qMax(1, ValLen));
    table->AddIndex(UniqueIndex, KeyField);
    table->SetIndexName(UniqueIndex);
    table->CreateDataSet();
    return table;
}

// The key as the table keeps it, so that a long key is found again rather than added twice.
bool TQuorLexicon::Locate(const QString &key) const {
    const TField *field = LexTbl->FieldByName(KeyField);
    const int size = field->Size();
    return LexTbl->FindKey({size > 0 ? key.left(size) : key});
}

void TQuorLexicon::Write(const QString &Key, const QString &Value) {
    if (IsIgnoredText(Value) || IsNumber(Value))
        return;
    const QString key = NormalizeLexiconKey(Key);
    if (key.isEmpty())
        return;
    if (unread_)
        pending_.emplace_back(Key, Value);
    MaxKeyLen = qMax(MaxKeyLen, static_cast<int>(key.size()));
    MaxValLen = qMax(MaxValLen, static_cast<int>(Value.size()));
    // A lexicon read as stored has fields as wide as its longest texts: a longer one widens
    // them rather than being cut (a cut key would land on another text's row).
    const int keySize = LexTbl->FieldByName(KeyField)->Size();
    const int textSize = LexTbl->FieldByName(TextField)->Size();
    if ((keySize > 0 && key.size() > keySize) || (textSize > 0 && Value.size() > textSize)) {
        KeyLen = qMax(KeyLen, qMax(keySize, static_cast<int>(key.size())));
        ValLen = qMax(ValLen, qMax(textSize, static_cast<int>(Value.size())));
        auto wider = NewTable();
        for (LexTbl->First(); !LexTbl->Eof(); LexTbl->Next())
            wider->AppendRecord({LexTbl->FieldByName(KeyField)->AsString(), LexTbl->FieldByName(TextField)->AsString()});
        LexTbl = std::move(wider);
    }
    if (Locate(key)) {
        LexTbl->Edit();
        LexTbl->FieldByName(TextField)->SetAsString(Value);
        LexTbl->Post();
        return;
    }
    LexTbl->AppendRecord({key, Value});
}

QString TQuorLexicon::Find(const QString &Key, const QString &Value) const {
    if (IsIgnoredText(Value) || IsInteger(Value))
        return Value;
    const QString key = NormalizeLexiconKey(Key);
    if (key.isEmpty() || !Locate(key))
        return Value;
    return LexTbl->FieldByName(TextField)->AsString();
}

void TQuorLexicon::Flush(bool Restructure) {
    if (unread_) {
        // What the file holds is read now, or the file is not replaced.
        const QString stored = FindFileNoCase(Path, FName);
        auto learned = std::move(LexTbl);
        const int maxKey = MaxKeyLen, maxVal = MaxValLen;
        LexTbl = NewTable();
        MaxKeyLen = MaxValLen = 0;
        try {
            if (!stored.isEmpty())
                LoadOrSetAside(stored);
        } catch (const EFdsError &) {
            LexTbl = std::move(learned);
            MaxKeyLen = maxKey;
            MaxValLen = maxVal;
            throw;
        }
        unread_ = false;
        for (const auto &[key, value] : pending_)
            Write(key, value);
        pending_.clear();
    }
    ForceDirectories(Path);
    const QString file = ExistingOrExact(Path, FName);
    if (!Restructure) {
        LexTbl->SaveToFile(file);
        return;
    }
    KeyLen = MaxKeyLen;
    ValLen = MaxValLen;
    auto narrowed = NewTable();
    for (LexTbl->First(); !LexTbl->Eof(); LexTbl->Next())
        narrowed->AppendRecord({LexTbl->FieldByName(KeyField)->AsString(), LexTbl->FieldByName(TextField)->AsString()});
    narrowed->SaveToFile(file);
    LexTbl = std::move(narrowed);
}
