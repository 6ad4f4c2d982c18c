/*
 * Tests for the stored XML form. ScrambleXMLFile rewrites a file in place, giving it a marked
 * declaration and rotating a few lines among evenly spaced places. UnscrambleXMLFile,
 * LoadUnscrambledXML and UnscrambleXMLLines each give back the plain text, with the declaration's
 * encoding name in upper case. The fixture gives every test its own temporary folder, with helpers
 * that write, read and find the inode of a file there. Plain files must pass the readers
 * unchanged, a second scramble must change nothing, and a missing file must raise EFileError
 * naming it.
 */
#include "decl/stored_form.h"
#include "efactura/ubl_names.h"

#include "platform/os/paths.h"
#include "platform/xml/xml_writer.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <libxml/parser.h>

#include <sys/stat.h>

namespace {

// The declaration the test files are written with; after a round trip it comes back as
// UpperDeclaration.
const QByteArray LowerDeclaration = "<?xml version=\"1.0\" encoding=\"utf-8\"?>";
const QByteArray UpperDeclaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";
// The first line of every scrambled file; the tests look for it, followed by a line end, to tell a
// stored file from a plain one.
const QByteArray StoredDeclaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"/?>";

// The declaration, then "L1", "L2", ... up to `count` lines in all.
QList<QByteArray> NumberedLines(int count, const QByteArray &declaration = LowerDeclaration) {
    // The declaration counts as the first line, so a count of 1 gives the declaration alone, and
    // lines[i] holds "Li" for every later i.
    QList<QByteArray> lines{declaration};
    for (int i = 1; i < count; ++i)
        lines << "L" + QByteArray::number(i);
    return lines;
}

// Every line, the last included, gets lineEnd, so n lines give exactly n line ends, which the
// count check in RoundTripForEveryLength relies on.
QByteArray Joined(const QList<QByteArray> &lines, const QByteArray &lineEnd = "\n") {
    QByteArray bytes;
    for (const QByteArray &line : lines)
        bytes += line + lineEnd;
    return bytes;
}

class StoredForm : public ::testing::Test {
protected:
    QString In(const QString &name) const { return dir_.filePath(name); }

    // WriteOnly truncates, so a loop can write "EF.XML" again and again; the returned path is the
    // one handed to the code under test.
    QString Write(const QString &name, const QByteArray &bytes) const {
        QFile file(In(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return In(name);
    }

    // A file that cannot be opened reads as "<unreadable>", so it can never match an expected
    // empty file.
    static QByteArray Read(const QString &path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
    }

    // The zero-initialised record leaves 0 if stat fails; comparing a path's inode before and
    // after a call tells whether the file was replaced by a new one.
    static ino_t Inode(const QString &path) {
        struct stat info {};
        ::stat(QFile::encodeName(path).constData(), &info);
        return info.st_ino;
    }

    QTemporaryDir dir_;
};

// The lines that move, worked out by hand: 40 lines give n = 39 and the stride 7; 36 lines
// give n = 35, a multiple of 5, so n = 34 and the stride 6.
TEST_F(StoredForm, ScrambleMovesEachMovedLineToTheNextPlace) {
    struct Case {
        int lineCount;
        QList<int> places;  // the moved places, in order
    };
    for (const Case &c : {Case{40, {7, 14, 21, 28, 35}}, Case{36, {6, 12, 18, 24, 30}}}) {
        const QList<QByteArray> plain = NumberedLines(c.lineCount);
        QList<QByteArray> expected = plain;
        expected[0] = StoredDeclaration;
        // Each moved line goes one place on and the last wraps to the first: for 40 lines L7 lands
        // at place 14, L14 at 21, and L35 at place 7.
        for (int k = 0; k < c.places.size(); ++k)
            expected[c.places[(k + 1) % c.places.size()]] = plain[c.places[k]];

        const QString path = Write("EF.XML", Joined(plain));
        ScrambleXMLFile(path);
        EXPECT_EQ(Read(path), Joined(expected)) << c.lineCount;

        // The plain copy goes to another file, and its declaration comes back in upper case, not
        // in the lower case it was written with.
        UnscrambleXMLFile(path, In("plain.xml"));
        QList<QByteArray> restored = plain;
        restored[0] = UpperDeclaration;
        EXPECT_EQ(Read(In("plain.xml")), Joined(restored)) << c.lineCount;
        EXPECT_EQ(Read(path), Joined(expected)) << "the source stays as it was";
    }
}

// Every length round-trips, short files included: there the lines stay in place (the stride
// is below the divisor), nothing hangs and no line is lost.
TEST_F(StoredForm, RoundTripForEveryLength) {
    for (int count = 1; count <= 160; ++count) {
        const QList<QByteArray> plain = NumberedLines(count);
        QList<QByteArray> restored = plain;
        restored[0] = UpperDeclaration;

        const QString path = Write("EF.XML", Joined(plain));
        ScrambleXMLFile(path);
        const QByteArray stored = Read(path);
        ASSERT_TRUE(stored.startsWith(StoredDeclaration + "\n")) << count;
        EXPECT_EQ(stored.count('\n'), count);
        // Both sides are cut at the first line end, so the rewritten declaration alone does not
        // count as a move.
        const bool moved = stored.mid(stored.indexOf('\n')) != Joined(plain).mid(Joined(plain).indexOf('\n'));
        EXPECT_EQ(moved, count >= 27) << count;  // n div 5 reaches 5 from n = 26 on

        UnscrambleXMLFile(path, In("plain.xml"));
        EXPECT_EQ(Read(In("plain.xml")), Joined(restored)) << count;
        // The file-based and list-based readers must give the same text as the copy just checked.
        EXPECT_EQ(LoadUnscrambledXML(path), QString::fromUtf8(Joined(restored))) << count;
        QStringList storedLines = QString::fromUtf8(stored).split(u'\n');
        // Splitting after the final line end leaves an empty last element, which the list passed
        // on must not contain.
        storedLines.removeLast();
        EXPECT_EQ(UnscrambleXMLLines(storedLines), QString::fromUtf8(Joined(restored))) << count;
    }
}

TEST_F(StoredForm, GeneratedInvoiceIsStoredUnreadableAndReadBackWhole) {
    // The invoice is built with the program's own XML writer, with Romanian diacritics in every
    // item name, so the round trip covers that writer's output and multi-byte UTF-8.
    auto document = CreateXmlWriterDocument(TXmlEngine::NativeXml);
    TXmlNode root = document->CreateRoot("Invoice");
    document->SetAttribute(root, "xmlns", UBL_XSD_NS "Invoice-2");
    document->SetAttribute(root, "xmlns:cbc", UBL_XSD_NS "CommonBasicComponents-2");
    document->SetAttribute(root, "xmlns:cac", UBL_XSD_NS "CommonAggregateComponents-2");
    for (int line = 1; line <= 8; ++line) {
        document->AddComment(root, "BG-25 INVOICE LINE");
        TXmlNode invoiceLine = document->AddElement(root, "cac:InvoiceLine");
        document->AddText(document->AddElement(invoiceLine, "cbc:ID"), QString::number(line));
        TXmlNode amount = document->AddElement(invoiceLine, "cbc:LineExtensionAmount");
        document->SetAttribute(amount, "currencyID", "RON");
        document->AddText(amount, "100.00");
        document->AddText(document->AddElement(document->AddElement(invoiceLine, "cac:Item"), "cbc:Name"),
                          QStringLiteral("Prestări servicii și mărfuri"));
    }
    const QString path = In("EF_F1.XML");
    document->SaveToFile(path);
    const QByteArray plain = Read(path);

    ScrambleXMLFile(path);
    const QByteArray stored = Read(path);
    EXPECT_TRUE(stored.startsWith(StoredDeclaration + "\n"));
    // libxml2 parses the stored bytes without network access and without printing errors; a null
    // result means the bytes are not accepted as XML.
    xmlDocPtr parsed = xmlReadMemory(stored.constData(), int(stored.size()), "x.xml", nullptr,
                                     XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
    EXPECT_EQ(parsed, nullptr) << "the stored form is not well-formed XML";
    xmlFreeDoc(parsed);

    EXPECT_EQ(LoadUnscrambledXML(path), QString::fromUtf8(plain));
    // The source is named in lower case though it was saved as "EF_F1.XML", and the read must
    // still succeed.
    UnscrambleXMLFile(In("ef_f1.xml"), In("WEB$.xml"));  // the name as the readers spell it
    EXPECT_EQ(Read(In("WEB$.xml")), plain);
}

TEST_F(StoredForm, PlainFilesPassThroughUnchanged) {
    // Files without the stored declaration: a plain declaration, CR LF ends with no final one, a
    // UTF-8 byte order mark, a single element, and an empty file.
    const QByteArray cases[] = {
        Joined(NumberedLines(60)),
        Joined(NumberedLines(60), "\r\n").chopped(2),  // CR LF, no final line end
        "\xEF\xBB\xBF" + Joined(NumberedLines(40, UpperDeclaration)),
        "<eTransport/>",
        "",
    };
    for (const QByteArray &bytes : cases) {
        const QString path = Write("SAF.XML", bytes);
        UnscrambleXMLFile(path, In("copy.xml"));
        EXPECT_EQ(Read(In("copy.xml")), bytes);
        // LoadUnscrambledXML drops a leading UTF-8 byte order mark, while the file copy above
        // keeps every byte.
        const QByteArray withoutBom = bytes.startsWith("\xEF\xBB\xBF") ? bytes.mid(3) : bytes;
        EXPECT_EQ(LoadUnscrambledXML(path), QString::fromUtf8(withoutBom));
    }
    const QStringList lines{QString::fromUtf8(LowerDeclaration), "<a>ș</a>"};
    // Plain lines are joined with a line end after each one, and an empty list gives an empty
    // string.
    EXPECT_EQ(UnscrambleXMLLines(lines), QString::fromUtf8(LowerDeclaration) + "\n<a>ș</a>\n");
    EXPECT_EQ(UnscrambleXMLLines({}), QString());

    Write("ANSI.XML", "<a>\xBA</a>\n");  // Windows-1250 s-cedilla, not UTF-8
    EXPECT_EQ(LoadUnscrambledXML(In("ANSI.XML")), QStringLiteral("<a>ş</a>\n"));
}

TEST_F(StoredForm, ScrambleChangesOnlyWhatItMust) {
    // Declaration already in upper case and no "?>" on the first line: not even rewritten.
    const QByteArray untouched = Joined(QList<QByteArray>{"<?xml version=\"1.0\" encoding=\"UTF-8\""} + NumberedLines(40).mid(1));
    QString path = Write("A.XML", untouched);
    // Taken before the call, so the comparison below shows whether the file was replaced.
    const ino_t before = Inode(path);
    ScrambleXMLFile(path);
    EXPECT_EQ(Read(path), untouched);
    EXPECT_EQ(Inode(path), before);

    // "utf-8" without "?>": only the encoding name changes.
    QList<QByteArray> lines = NumberedLines(40, "<?xml version=\"1.0\" encoding=\"utf-8\"");
    path = Write("B.XML", Joined(lines));
    ScrambleXMLFile(path);
    lines[0] = "<?xml version=\"1.0\" encoding=\"UTF-8\"";
    EXPECT_EQ(Read(path), Joined(lines));

    // A stored file is not scrambled a second time; it still reads back whole.
    const QList<QByteArray> plain = NumberedLines(50, UpperDeclaration);
    // Written with CR LF ends, which the round trip must keep.
    path = Write("C.XML", Joined(plain, "\r\n"));
    ScrambleXMLFile(path);
    const QByteArray stored = Read(path);
    const ino_t storedInode = Inode(path);
    // The file now starts with StoredDeclaration, so this call must leave both its bytes and its
    // inode as they were.
    ScrambleXMLFile(path);
    EXPECT_EQ(Read(path), stored);
    EXPECT_EQ(Inode(path), storedInode);
    UnscrambleXMLFile(path, In("c-plain.xml"));
    EXPECT_EQ(Read(In("c-plain.xml")), Joined(plain, "\r\n")) << "CR LF kept";
}

TEST_F(StoredForm, MissingFileThrowsNamingIt) {
    const QString missing = In("missing.XML");
    // All three entry points get the same missing path, and each must throw an EFileError that
    // carries that path.
    for (const auto &call : {std::function<void()>([&] { ScrambleXMLFile(missing); }),
                             std::function<void()>([&] { LoadUnscrambledXML(missing); }),
                             std::function<void()>([&] { UnscrambleXMLFile(missing, In("out.xml")); })}) {
        try {
            call();
            ADD_FAILURE() << "no error";
        } catch (const EFileError &error) {
            EXPECT_EQ(error.FileName(), missing);
        }
    }
    // The failed UnscrambleXMLFile must leave no output file behind.
    EXPECT_FALSE(QFile::exists(In("out.xml")));
}

TEST(StoredFormKinds, OnlyEFacturaWithoutNoEncrypt) {
    // Among these cases, only the "EF_" prefix with the flag false selects the stored form;
    // setting the flag turns it off.
    EXPECT_TRUE(UsesStoredXmlForm("EF_", false));
    EXPECT_FALSE(UsesStoredXmlForm("EF_", true));
    EXPECT_FALSE(UsesStoredXmlForm("SAF_", false));
    EXPECT_FALSE(UsesStoredXmlForm("TR_", false));
}

}  // namespace
