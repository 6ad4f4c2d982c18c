#pragma once
// Run-time translation files: one ".FDS" table per form or text module, in
// "Multilang/<language>/" beside the program, with the Romanian reference files in
// "Multilang/RO/". Each table holds Obj (the key), Prop (1 caption, 2 hint, 3 text) and Trad
// (the text), indexed "Unic" on "Obj;Prop"; keys are compared exactly.
//
// Calling pattern, as for the configuration store: set the path, get the reader (writer),
// read (write, Flush), release it.

#include "core/persistence.h"

#include <QString>
#include <functional>
#include <memory>

class TFDMemTable;
class TTextModule;

// Property numbers of a translation row.
inline constexpr int TradPropCaption = 1;
inline constexpr int TradPropHint = 2;
inline constexpr int TradPropText = 3;

// The language code as a folder name: the LANG value upper-cased when it is two or three
// letters, otherwise "RO" (a value from an ini file never becomes a path of its own).
QString LanguageFolderCode(const QString &Lang);

// The folder of a language's files, with a trailing "/": "Multilang/<Lang>/" beside the program.
QString MultilangFolder(const QString &Lang);

// Texts a translation never stores: empty, "...", "=", "%", "-" and whole numbers.
bool IsUntranslatableText(const QString &Value);

// A new empty translation table with the given field widths.
std::unique_ptr<TFDMemTable> NewTranslationTable(int KeyLen = 500, int ValLen = 3000);
// The translation table of a file, indexed "Unic". Throws EFdsError when it cannot be read or
// is not a translation table.
std::unique_ptr<TFDMemTable> LoadTranslationTable(const QString &FileName);

class TQuorXMLControlReaderT : public TQuorFileReader {
public:
    TQuorXMLControlReaderT();
    ~TQuorXMLControlReaderT() override;
    // Opens the file when it exists. A missing file reads as empty; so does a damaged one,
    // which is traced and left where it is.
    void SetFileName(const QString &FileName) override;
    // The Trad of (Key, Prop), or Value when the file has none.
    QString ReadValue(const QString &Key, int Prop, const QString &Value) override;
    void ReadProperty(const QString &, QObject *, const QString &) override {}
    void ReadProperty(const QString &, const QString &, QString &) override {}
    bool IsOpen() const { return FInput != nullptr; }

private:
    std::unique_ptr<TFDMemTable> FInput;
};

class TQuorXMLControlWriterT : public TQuorFileWriter {
public:
    TQuorXMLControlWriterT();
    ~TQuorXMLControlWriterT() override;
    // Starts from the file's rows when it exists. Throws EFdsError when it exists but cannot
    // be read, so that a damaged file is never overwritten by a partial one.
    void SetFileName(const QString &FileName) override;
    // Replaces or adds the row (Key, Prop); untranslatable values are ignored.
    void WriteProperty(const QString &Key, int Prop, const QString &Value) override;
    void WriteProperty(const QString &, QObject *, const QString &) override {}
    void WriteProperty(const QString &, const QString &, const QString &) override {}
    // Saves the rows narrowed to the longest key and text (atomically). Throws EFdsError.
    void Flush() override;

    int tdKeyLen = 0;
    int tdValLen = 0;

private:
    std::unique_ptr<TFDMemTable> FOutput;
};

// Holder of the one translation reader and writer; paths are under the current language.
class TQuorPersistenceTrad {
public:
    TQuorPersistenceTrad() = delete;
    // Multilang/<CurrentLang>/<FName>, with ".FDS" added unless FName holds it already.
    static void SetPersistencePath(const QString &FName);
    static QString GetPersistencePath();
    // The existing object or a new one of the configured class bound to the current path.
    // Throws EPersistenceError ("Unknown persistence class!").
    static IQuorReader *GetReader();
    static IQuorWriter *GetWriter();
    static void ReleaseReader();
    static void ReleaseWriter();
    static void SetReaderClass(TQuorReaderClass ReaderClass);
    static void SetWriterClass(TQuorWriterClass WriterClass);
    // Program end: frees both and clears the path.
    static void Finalize();
};

// Makes "Multilang", "Multilang/RO" and "Multilang/<CurrentLang>"; false (after a message)
// when one cannot be made.
bool ForceMultilangFolders();

// Applies the module's translation file to its texts; false while TranslationOn is off.
// Kept as the framework's operation; nothing in the program calls it, so the modules keep
// their built-in texts for the whole run.
bool TranslateTextModule(TTextModule *Module);

// What the bulk operations show of their progress; by default the progress seam, replaced by
// the progress window when the framework's windows are installed.
struct TLanguageProgress {
    std::function<void(const QString &Title)> Init;
    std::function<void(const QString &Message, int Min, int Max)> Show;
    std::function<bool(const QString &Message)> Step;  // false once the user cancelled
    std::function<void()> Done;
};
TLanguageProgress SetLanguageProgress(TLanguageProgress progress);

// Builds "Multilang/RO/Lexicon_<CurrentLang>.FDS" from the Romanian files and the language's
// files, after asking. Nothing with CurrentLang "RO". A cancel, or a Romanian or language file
// that is missing or cannot be read (shown as an error), ends it without saving: the lexicon
// file keeps what it held.
void GenerateLexicon();

// Rewrites every language file from its Romanian file, the lexicon (with the local lexicon
// merged in) and the old language file. False only with CurrentLang "RO". A Romanian or
// language file that cannot be read is reported and its language file left as it was.
bool UpdateLanguageFiles();
