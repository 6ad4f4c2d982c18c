#pragma once
// Ini files with the semantics of the Windows profile routines, so that files written by
// the Windows programs we share them with read the same here:
// - section and key names are compared without regard to case, surrounding blanks ignored;
// - the first occurrence of a duplicate section or key is the one read and written;
// - a value is read trimmed of surrounding blanks, and one pair of surrounding double or
//   single quotes is removed;
// - lines starting with ";" or "#", blank lines, malformed lines and duplicates are no keys
//   and are written back byte for byte, in their place;
// - a file in valid UTF-8 (with or without a byte-order mark) is read as UTF-8, any other as
//   Windows-1250, and written back the same way; a value that Windows-1250 cannot hold turns
//   the file into UTF-8 rather than lose the character;
// - line ends stay as they are; new lines take the file's own (CRLF for a new file);
// - the file is replaced atomically (temporary file in the same folder, then a rename).
//
// TMemIniFile keeps the changes in memory until UpdateFile; TIniFile writes each change
// through at once.

#include "platform/os/paths.h"

#include <QString>
#include <QStringList>
#include <vector>

class EIniFileException : public EFileError {
public:
    using EFileError::EFileError;
};

class TMemIniFile {
public:
    // Reads the whole file; a missing file reads as an empty one. Throws EIniFileException
    // when the file exists but cannot be read.
    explicit TMemIniFile(const QString &fileName);
    virtual ~TMemIniFile() = default;
    TMemIniFile(const TMemIniFile &) = delete;
    TMemIniFile &operator=(const TMemIniFile &) = delete;

    const QString &FileName() const { return fileName_; }

    QString ReadString(const QString &section, const QString &ident, const QString &defaultValue) const;
    // Decimal, or hexadecimal after "$" or "0x"; anything else gives the default.
    int ReadInteger(const QString &section, const QString &ident, int defaultValue) const;
    // An integer other than 0 is true.
    bool ReadBool(const QString &section, const QString &ident, bool defaultValue) const;
    // "." is the decimal separator whatever the run's format settings say.
    double ReadFloat(const QString &section, const QString &ident, double defaultValue) const;

    // Throw EIniFileException for a name or value that cannot be written as one line (line
    // breaks, "]" in a section name, "=" in a key name, an empty name).
    void WriteString(const QString &section, const QString &ident, const QString &value);
    void WriteInteger(const QString &section, const QString &ident, int value);
    void WriteBool(const QString &section, const QString &ident, bool value);  // "1" or "0"

    QStringList ReadSection(const QString &section) const;        // key names
    QStringList ReadSections() const;                             // section names
    QStringList ReadSectionValues(const QString &section) const;  // "key=value" lines
    bool SectionExists(const QString &section) const;
    bool ValueExists(const QString &section, const QString &ident) const;

    // Remove every occurrence, so that the key or section reads as missing afterwards.
    void DeleteKey(const QString &section, const QString &ident);
    void EraseSection(const QString &section);

    // Writes the file when something changed. Throws EIniFileException; the old file is
    // then unchanged.
    void UpdateFile();

protected:
    virtual void Changed() {}

private:
    enum class TLineKind { Other, Section, Key };
    enum class TEncoding { Utf8, Utf8Bom, Windows1250 };
    struct TLine {
        QString text;
        QString end;  // "\r\n", "\n", or empty for a last line without one
        TLineKind kind = TLineKind::Other;
        QString name;  // section or key name, trimmed
    };

    void Load();
    static TLine MakeLine(const QString &text, const QString &end);
    static QString ValueOf(const TLine &line);
    qsizetype FindSection(const QString &section) const;
    qsizetype SectionEnd(qsizetype header) const;
    qsizetype FindKey(qsizetype header, const QString &ident) const;
    const TLine *FindValue(const QString &section, const QString &ident) const;
    void InsertLine(qsizetype position, const QString &text);
    void MarkChanged();

    QString fileName_;
    std::vector<TLine> lines_;
    TEncoding encoding_ = TEncoding::Utf8;
    QString newLineEnd_ = QStringLiteral("\r\n");
    bool modified_ = false;
};

class TIniFile : public TMemIniFile {
public:
    using TMemIniFile::TMemIniFile;

protected:
    void Changed() override { UpdateFile(); }
};
