#pragma once
// The stored form of generated e-Factura XML. Right after saving, the writer moves a few of
// the file's lines around and writes the declaration's "?>" as "/?>", which marks the file;
// every reader inside the program (validation, the XML view, the upload) puts the lines back
// first. SAF-T and e-Transport files are stored plain. The rearrangement has no key: with
// N lines (numbered from 0), n = N - 1, less one more when n is a multiple of D = 5, and the
// stride s = n div D, the lines at s, 2s, ..., D*s each move to the next of these places and
// the last one to the first. A file shorter than that (s < D) keeps its lines in place, as
// the cycle could not be undone there; it is still marked.
//
// Lines are the file's bytes between LF; a CR before the LF stays with its line, and a file
// without a final line end keeps lacking it, so both directions keep every byte that they do
// not deliberately change.

#include <QString>
#include <QStringList>

// Whether the generated XML of a kind goes into the stored form: the e-Factura kind (node
// prefix "EF_") unless `NoEncrypt` is set.
bool UsesStoredXmlForm(const QString &prefixNumeNod, bool noEncrypt);

// Puts a plain file into the stored form, in place (atomically). The declaration's "utf-8"
// becomes "UTF-8" as well; a first line without "?>" only gets that change. A file already in
// the stored form is left as it is, so a second call cannot scramble it twice. Throws
// EFileError. The file is found without regard to the case of its name.
void ScrambleXMLFile(const QString &fileName);

// The plain text of a list of lines, each followed by LF; a list whose first line has no
// "/?>" comes back unchanged. The declaration's encoding reads "UTF-8" afterwards.
QString UnscrambleXMLLines(QStringList lines);

// The plain text of a file in either form, decoded as UTF-8 (byte-order mark dropped), or as
// Windows-1250 when it is not valid UTF-8. Throws EFileError.
QString LoadUnscrambledXML(const QString &fileName);

// Writes the plain form of `source` to `destination` (atomically); `source` stays as it is,
// and a plain source is copied byte for byte. Throws EFileError.
void UnscrambleXMLFile(const QString &source, const QString &destination);
