#pragma once
// Interface language state and the lexicon: a table from normalised Romanian texts to
// their translations, kept in an ".FDS" file under "Multilang" beside the program.

#include <QString>
#include <memory>
#include <utility>
#include <vector>

class TFDMemTable;
class TQuorLexicon;

// The interface language in force ("RO" at start), whether it is not Romanian, whether the
// lexicon learns translations ("Traducere.dat" beside the program), and the local lexicon.
// The options object sets them at start.
extern QString CurrentLang;
extern bool TranslationOn;
extern bool LexiconOn;
extern TQuorLexicon *LocalLexicon;
// The name the filing code knows the language by.
inline QString &InterfaceLanguage = CurrentLang;

// Without blanks, punctuation and line breaks, upper-cased; empty for a text beginning with
// "SHOWRECORDCODEFIELD=" (in any case). "Salvez modificarile?" gives "SALVEZMODIFICARILE".
QString NormalizeLexiconKey(const QString &Text);

class TQuorLexicon {
public:
    // The file is aFName + ".FDS" in "Multilang/<aLang>/" beside the program ("Multilang/"
    // itself for an empty aLang). With LoadEmpty, or without the file, the lexicon starts
    // empty; otherwise the file is read, with Restructure into fields 3000 wide. A damaged
    // file is moved aside and the lexicon starts empty; one that is busy or unreadable is
    // left as it is, the lexicon starts empty and Unread() says so.
    TQuorLexicon(const QString &aLang, const QString &aFName, bool Restructure, bool LoadEmpty);
    ~TQuorLexicon();
    TQuorLexicon(const TQuorLexicon &) = delete;
    TQuorLexicon &operator=(const TQuorLexicon &) = delete;

    // Learns Value for the normalised Key, the fields widening to hold it whole. Ignored: an
    // empty key, a value that is empty, "...", "=", "%", "-" or any number.
    void Write(const QString &Key, const QString &Value);
    // The translation of Key, or Value when there is none or Value is one of the ignored
    // texts or an integer (other numbers are looked up).
    QString Find(const QString &Key, const QString &Value) const;
    // Writes the file (making its folder); with Restructure the fields first narrow to the
    // longest key and text. A file that could not be read at the start is read first and
    // what was learned laid over it. Throws EFdsError; the file is then unchanged.
    void Flush(bool Restructure);
    // The file was there and could not be read (busy, unreadable).
    bool Unread() const { return unread_; }

    int KeyLen = 3000;
    int ValLen = 3000;
    int MaxKeyLen = 0;
    int MaxValLen = 0;
    QString Lang;
    QString Path;   // folder, with a trailing "/"
    QString FName;  // file name with ".FDS"
    TFDMemTable *Table() const { return LexTbl.get(); }

private:
    std::unique_ptr<TFDMemTable> NewTable() const;
    void Load(const QString &file, bool Restructure);
    bool Locate(const QString &key) const;
    // Reads the file; false when it was damaged (then moved aside); throws EFdsError when it
    // is busy or unreadable.
    bool LoadOrSetAside(const QString &file);

    std::unique_ptr<TFDMemTable> LexTbl;
    bool restructured_ = false;
    bool unread_ = false;
    std::vector<std::pair<QString, QString>> pending_;  // learned while unread_
};
