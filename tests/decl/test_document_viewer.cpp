// The document viewer offscreen: which road a type takes (XML, PDF, HTML and their case
// rules), the missing-file message, images beside an HTML page, the print-landscape rule,
// PDFs from a file and from a source field, printing and its outcomes through the print hook
// (a real PDF printer, never a dialog), printing at once, and Ctrl+F in XML. Pictures of the
// three views go to the gallery.

#include "decl/document_viewer.h"

#include "controls/buttons/buttons.h"
#include "controls/forms/panel.h"
#include "controls/themes/image_source.h"
#include "core/text_modules.h"
#include "platform/data/field.h"
#include "platform/data/memtable.h"
#include "platform/os/paths.h"
#include "platform/ui/seams.h"
#include "platform/widgets/program_switches.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPdfDocument>
#include <QPdfView>
#include <QPdfWriter>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>
#include <gtest/gtest.h>

#include "support/gallery.h"

namespace {

// Overwrites the file at path with bytes; because ASSERT_TRUE sits in a void helper, a failed open
// only returns from this helper, and the calling test then fails at its own later check.
void WriteFile(const QString &path, const QByteArray &bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

// A real PDF of `pages` pages, landscape when asked.
QByteArray MakePdf(int pages, bool landscape = false) {
    QByteArray bytes;
    {
        // The buffer, writer and painter live in an inner block so that they are destroyed in
        // reverse order before bytes is returned; destroying the painter ends painting, which
        // finishes the PDF into bytes.
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter writer(&buffer);
        writer.setPageSize(QPageSize(QPageSize::A4));
        writer.setPageOrientation(landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
        QPainter painter(&writer);
        QFont font = painter.font();
        font.setPointSize(28);
        painter.setFont(font);
        // Each page after the first starts with newPage, so pages=2 gives one newPage call and two
        // pages, titled with page+1, that is 1 and 2.
        for (int page = 0; page < pages; ++page) {
            if (page > 0)
                writer.newPage();
            // The title fills the top quarter of the page; the frame drawn next spans the middle
            // third in height and stops 200 device units short of each side.
            painter.drawText(QRect(0, 0, writer.width(), writer.height() / 4), Qt::AlignCenter,
                             QStringLiteral("Factura pagina %1").arg(page + 1));
            painter.drawRect(QRect(200, writer.height() / 3, writer.width() - 400, writer.height() / 3));
        }
    }
    return bytes;
}

// Whether the area holds something drawn in a dark colour (text, lines).
bool HasDarkPixels(const QImage &image, const QRect &area) {
    // Scans the area inset by 10 pixels at the top, bottom and left and by 30 at the right, and
    // returns on the first pixel whose gray level is below 60.
    for (int y = area.top() + 10; y < area.bottom() - 10; ++y)
        for (int x = area.left() + 10; x < area.right() - 30; ++x)
            if (qGray(image.pixel(x, y)) < 60)
                return true;
    return false;
}

int PdfPageCount(const QString &path) {
    QPdfDocument document;
    document.load(path);
    // Returns -1 when the file did not load as a ready PDF, so a missing or broken output is told
    // apart from a real page count.
    return document.status() == QPdfDocument::Status::Ready ? document.pageCount() : -1;
}

// Prints through the hook onto a PDF file, recording what it was asked.
class TPdfPrinterHook {
public:
    // Installs the hook for the object's lifetime and keeps the hook it replaced, which the
    // destructor puts back; scoped instances, as in PrintOutcomes, therefore restore in reverse
    // order.
    explicit TPdfPrinterHook(QString output, TPrintOutcome outcome = TPrintOutcome::Printed)
        : output_(std::move(output)), outcome_(outcome) {
        // The lambda captures this, so the object must outlive any print call made while it is
        // installed. Each call is recorded before the outcome is checked, so canned outcomes are
        // counted too.
        previous_ = SetDocumentPrintHook([this](const TDocumentPrintCall &call) {
            calls.append(call);
            // A Cancelled or Failed outcome is returned as it is, without building a printer or
            // painting anything.
            if (outcome_ != TPrintOutcome::Printed)
                return outcome_;
            // The printer writes a high-resolution PDF to output_, so printing needs no device or
            // dialog.
            QPrinter printer(QPrinter::HighResolution);
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(output_);
            painted = call.Paint(printer);
            // The orientation is read after Paint, so it shows whatever Paint left set on the
            // printer.
            orientation = printer.pageLayout().orientation();
            // A false result from Paint becomes Failed.
            return painted ? TPrintOutcome::Printed : TPrintOutcome::Failed;
        });
    }
    ~TPdfPrinterHook() { SetDocumentPrintHook(previous_); }

    // Public so that tests can read, after a click, what was asked and what came out.
    QList<TDocumentPrintCall> calls;
    bool painted = false;
    QPageLayout::Orientation orientation = QPageLayout::Portrait;

private:
    QString output_;
    TPrintOutcome outcome_;
    TDocumentPrintHook previous_;
};

class DocumentViewer : public ::testing::Test {
protected:
    // Resets the program switches, turns interactive mode on, creates the text modules and points
    // the program folder at "program/" inside the temporary folder; the form is built last, after
    // all of this is in place.
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        ProgramSwitches().Reset();
        ProgramSwitches().InteractiveMode = true;
        CreateFrameworkTextModules();
        SetProgramDirOverride(Path("program/"));
        QDir().mkpath(Path("program"));
        form = std::make_unique<TFrmWEB>();
    }
    // Undoes SetUp: the form is destroyed first, and then the folder override, the switches and
    // the text modules are cleared.
    void TearDown() override {
        form.reset();
        ClearProgramDirOverride();
        ProgramSwitches().Reset();
        FreeFrameworkTextModules();
    }
    // Joins with '/', so Path("p.html") gives "<temporary folder>/p.html".
    QString Path(const QString &name) const { return dir.path() + u'/' + name; }
    // Passes the fixed caption "Documentul meu", which tests check through GetCaption. The form's
    // own argument order differs: printAtOnce, then pdfFolder, then source.
    bool Load(const QString &file, const QString &type, TField *source = nullptr, const QString &pdfFolder = {},
              bool printAtOnce = false) {
        return form->Load(file, type, QStringLiteral("Documentul meu"), printAtOnce, pdfFolder, source);
    }

    QTemporaryDir dir;
    std::unique_ptr<TFrmWEB> form;
    // Records every message dialog over the fixture's life; tests compare counts and texts taken
    // before and after an action.
    TScriptedMessageDlg dialogs;
};

TEST(DocumentRules, KindOfType) {
    // Only the exact "PDF" maps to Pdf, while "XML" matches in any case; every other string,
    // including "", "pdf" and "XMLX", maps to Html.
    const std::pair<const char *, TDocumentKind> cases[] = {
        {"XML", TDocumentKind::Xml},  {"xml", TDocumentKind::Xml},   {"Xml", TDocumentKind::Xml},
        {"PDF", TDocumentKind::Pdf},  {"pdf", TDocumentKind::Html},  {"Pdf", TDocumentKind::Html},
        {"HTML", TDocumentKind::Html}, {"", TDocumentKind::Html},    {"XMLX", TDocumentKind::Html},
    };
    for (const auto &[type, kind] : cases)
        EXPECT_EQ(DocumentKindOf(type), kind) << type;
}

TEST(DocumentRules, ImagePathsNextToThePage) {
    // Only double-quoted sources that start with "./" are joined to the folder; the single-quoted
    // one and "img/c.png" stay as given.
    const QString page = QStringLiteral(
        "<tr><td><img src=\"./logo.png\"></td><td><img src=\"./semn.png\"></td></tr>"
        "<td><img src='./a.png'><img src=\"./b.png\"><td><img src=\"img/c.png\">");
    EXPECT_EQ(RewriteImagePaths(page, QStringLiteral("/date/facturi")),
              "<tr><td><img src=\"/date/facturi/logo.png\"></td><td><img src=\"/date/facturi/semn.png\"></td></tr>"
              "<td><img src='./a.png'><img src=\"./b.png\"><td><img src=\"img/c.png\">");
}

TEST(DocumentRules, LandscapeRule) {
    // Spaces and line breaks are allowed, but a ";" after the value is not. An @page without
    // @media print, an upper-case @MEDIA PRINT, and an @page beyond 100 characters after the media
    // rule all count as portrait.
    const std::pair<const char *, bool> cases[] = {
        {"<style>@media print { @page { size: landscape } }</style>", true},
        {"@media print\n{\n\t@page\n\t{ size :\r\n landscape; }\n}", false},  // ";" after the value
        {"@media print{@page{size:landscape}}", true},
        {"@media print { @page { size: portrait } }", false},
        {"@page { size: landscape }", false},
        {"@MEDIA PRINT { @page { size: landscape } }", false},
        {"@media print {                                                                                    "
         "@page { size: landscape } }",
         false},  // beyond the next 100 characters
        {"", false},
    };
    for (const auto &[text, landscape] : cases)
        EXPECT_EQ(AsksLandscape(QString::fromUtf8(text)), landscape) << text;
}

TEST_F(DocumentViewer, XmlIsShownAsTextWithFind) {
    // The identifier "F-1" appears twice, once in ID and once in Note, so searching can move
    // forward once and then wrap.
    WriteFile(Path("factura.xml"), "<?xml version=\"1.0\"?>\n<Invoice>\n  <ID>F-1</ID>\n  <Note>F-1 again</Note>\n</Invoice>\n");
    ASSERT_TRUE(Load(Path("factura.xml"), "xml"));
    EXPECT_EQ(form->CurrentView(), form->XmlView.data());
    EXPECT_TRUE(form->XmlView->isReadOnly());
    EXPECT_TRUE(form->XmlView->toPlainText().contains("<ID>F-1</ID>"));
    EXPECT_TRUE(form->BPrint->isHidden());
    EXPECT_TRUE(form->BPrintCfg->isHidden());
    EXPECT_EQ(form->PDoc->Caption(), "...apasa Ctrl F pentru cautare...");
    EXPECT_EQ(form->GetCaption(), "Documentul meu");

    // Ctrl+F asks for the text, F3 goes on, and the search wraps round.
    TScriptedInputBox boxes;
    // Answers the single input box that Ctrl+F opens.
    boxes.Answer(QStringLiteral("F-1"));
    form->show();
    QTest::keyClick(form->XmlView, Qt::Key_F, Qt::ControlModifier);
    ASSERT_EQ(boxes.Calls().size(), 1);
    // The first match is in ID; the first F3 selects the one in Note, and the second F3 wraps back
    // to ID.
    const int first = form->XmlView->textCursor().selectionStart();
    EXPECT_EQ(form->XmlView->textCursor().selectedText(), "F-1");
    QTest::keyClick(form->XmlView, Qt::Key_F3);
    EXPECT_GT(form->XmlView->textCursor().selectionStart(), first);
    QTest::keyClick(form->XmlView, Qt::Key_F3);
    EXPECT_EQ(form->XmlView->textCursor().selectionStart(), first);
    // A search with no match returns false and leaves the selection where it was.
    EXPECT_FALSE(form->FindInXml(QStringLiteral("absent")));
    EXPECT_EQ(form->XmlView->textCursor().selectionStart(), first);
}

TEST_F(DocumentViewer, MissingFilesAreNamed) {
    const QString missing = Path("nu\\exista.html");
    // Each type gets a fresh form, and each load must fail with exactly one error dialog.
    for (const char *type : {"XML", "PDF", "html", "pdf"}) {
        SCOPED_TRACE(type);
        form = std::make_unique<TFrmWEB>();
        const qsizetype before = dialogs.Calls().size();
        EXPECT_FALSE(Load(missing, type));
        ASSERT_EQ(dialogs.Calls().size(), before + 1);
        QString expected = missing;
        // The expected text doubles each backslash, so "nu\exista.html" is expected as
        // "nu\\exista.html".
        expected.replace("\\", "\\\\");
        EXPECT_EQ(dialogs.Calls().last().text, "Nu gasesc fisierul#" + expected);
        EXPECT_EQ(dialogs.Calls().last().type, mtError);
    }
    // ShowDocument stops there too: nothing shows, nothing escapes.
    ShowDocument(missing, "PDF", "x", false, {}, nullptr);
    // Four dialogs come from the loop and one from ShowDocument, which gives five.
    EXPECT_EQ(dialogs.Calls().size(), 5);
}

TEST_F(DocumentViewer, HtmlShowsWithImagesBesideItAndFollowsNoLink) {
    QImage logo(40, 20, QImage::Format_RGB32);
    logo.fill(Qt::red);
    ASSERT_TRUE(logo.save(Path("logo.png")));
    WriteFile(Path("raspuns.html"),
              "<html><body><table><tr><td><img src=\"./logo.png\"></td><td>Factura acceptata</td></tr></table>"
              "<a href=\"https://example.invalid/\">link</a><script>document.write('x')</script></body></html>");
    ASSERT_TRUE(Load(Path("raspuns.html"), "HTML"));
    EXPECT_EQ(form->CurrentView(), form->WebBrowser.data());
    EXPECT_FALSE(form->BPrint->isHidden());
    EXPECT_FALSE(form->BPrintCfg->isHidden());
    // The page holds a link and a script; the browser follows neither kind of link.
    EXPECT_FALSE(form->WebBrowser->openLinks());
    EXPECT_FALSE(form->WebBrowser->openExternalLinks());
    const QString shown = form->WebBrowser->toHtml();
    // The "./logo.png" source has been rewritten to the absolute path in the temporary folder.
    EXPECT_TRUE(shown.contains(dir.path() + "/logo.png")) << shown.toStdString();
    EXPECT_TRUE(form->WebBrowser->toPlainText().contains("Factura acceptata"));
    EXPECT_EQ(form->PageOrientation, QPageLayout::Portrait);

    // "pdf" in lower case takes the same road, even for a PDF file.
    WriteFile(Path("doc.pdf"), MakePdf(1));
    form = std::make_unique<TFrmWEB>();
    ASSERT_TRUE(Load(Path("doc.pdf"), "pdf"));
    EXPECT_EQ(form->CurrentView(), form->WebBrowser.data());
}

TEST_F(DocumentViewer, HtmlFromASourcePrintsInLandscapeWhenItAsks) {
    TFDMemTable table;
    // The page comes from a memo field whose style asks for landscape printing.
    table.FieldDefs().Add(QStringLiteral("DOC"), TFieldType::ftMemo);
    table.CreateDataSet();
    table.Append();
    table.FieldByName("DOC")->SetAsString(QStringLiteral(
        "<html><head><style>@media print { @page { size: landscape } }</style></head>"
        "<body><h2>Lista facturi</h2><p>din sursa</p></body></html>"));
    table.Post();
    // The file name does not exist, yet no dialog appears, because the field supplies the page.
    ASSERT_TRUE(Load(Path("nu-exista.html"), "HTML", table.FieldByName("DOC")));
    EXPECT_TRUE(dialogs.Calls().isEmpty()) << "the source stands in for the file";
    EXPECT_EQ(form->PageOrientation, QPageLayout::Landscape);

    // A print must produce one call with no preview, in landscape, painted onto a one-page PDF.
    TPdfPrinterHook printer(Path("tiparit.pdf"));
    form->BPrint->click();
    ASSERT_EQ(printer.calls.size(), 1);
    EXPECT_FALSE(printer.calls[0].Preview);
    EXPECT_EQ(printer.calls[0].Orientation, QPageLayout::Landscape);
    EXPECT_TRUE(printer.painted);
    EXPECT_EQ(printer.orientation, QPageLayout::Landscape);
    EXPECT_EQ(PdfPageCount(Path("tiparit.pdf")), 1);
    EXPECT_TRUE(dialogs.Calls().isEmpty());

    // The configure button prints with Preview set.
    form->BPrintCfg->click();
    ASSERT_EQ(printer.calls.size(), 2);
    EXPECT_TRUE(printer.calls[1].Preview);
}

TEST_F(DocumentViewer, PrintOutcomes) {
    WriteFile(Path("p.html"), "<p>x</p>");
    ASSERT_TRUE(Load(Path("p.html"), "HTML"));
    {
        TPdfPrinterHook cancelled(Path("x.pdf"), TPrintOutcome::Cancelled);
        form->BPrintClick();
    }
    {
        TPdfPrinterHook failed(Path("x.pdf"), TPrintOutcome::Failed);
        form->BPrintClick();
        form->BPrintCfgClick();  // the preview fails silently
    }
    // A cancelled print gives "Aborted by user" and a failed print gives "Error", while the failed
    // preview adds nothing, so exactly two texts appear, in that order.
    EXPECT_EQ(dialogs.Texts(), QStringList({"Aborted by user", "Error"}));
}

TEST_F(DocumentViewer, PdfFromAFileShowsAndPrints) {
    // Two landscape pages; the PDF view hides the configure button but keeps print.
    WriteFile(Path("factura.pdf"), MakePdf(2, true));
    ASSERT_TRUE(Load(Path("factura.pdf"), "PDF"));
    EXPECT_EQ(form->CurrentView(), static_cast<QWidget *>(form->PdfView.data()));
    EXPECT_FALSE(form->BPrint->isHidden());
    EXPECT_TRUE(form->BPrintCfg->isHidden());
    EXPECT_EQ(form->fileName, Path("factura.pdf"));

    TPdfPrinterHook printer(Path("tiparit.pdf"));
    form->BPrintClick();
    ASSERT_EQ(printer.calls.size(), 1);
    EXPECT_EQ(printer.calls[0].Kind, TDocumentKind::Pdf);
    EXPECT_EQ(printer.calls[0].FileName, Path("factura.pdf"));
    EXPECT_TRUE(printer.painted);
    // The landscape source yields a landscape print of both pages.
    EXPECT_EQ(printer.orientation, QPageLayout::Landscape) << "the PDF's own pages decide";
    EXPECT_EQ(PdfPageCount(Path("tiparit.pdf")), 2);
    EXPECT_TRUE(dialogs.Calls().isEmpty());
}

TEST_F(DocumentViewer, PdfFromASourceGetsASafeNameInItsFolder) {
    TFDMemTable table;
    table.FieldDefs().Add(QStringLiteral("PDF"), TFieldType::ftBlob);
    table.CreateDataSet();
    table.Append();
    table.FieldByName("PDF")->SetValue(TValue(MakePdf(1)));
    table.Post();
    QDir().mkpath(Path("pdfs"));

    // Each case pairs a source name and a folder with the PDF path it should get. "Factura 12,
    // \"final\".xml" in a folder padded with spaces becomes "Factura_12_`final`.pdf"; leading path
    // parts are dropped; ".." alone becomes "document.pdf"; and a folder that does not exist falls
    // back to the program folder.
    const struct {
        const char *file;
        QString folder;
        QString expected;
    } cases[] = {
        {"Factura 12, \"final\".xml", "  " + Path("pdfs") + "  ", Path("pdfs/Factura_12_`final`.pdf")},
        {"../../etc/passwd", Path("pdfs"), Path("pdfs/passwd.pdf")},
        {"C:\\Docs\\..\\raport.x", Path("pdfs"), Path("pdfs/raport.pdf")},
        {"..", Path("pdfs"), Path("pdfs/document.pdf")},
        {"raport.xml", Path("lipsa"), Path("program/raport.pdf")},
    };
    // The name is checked both from SourcePdfFileName and through Load, which must also write a
    // one-page PDF at that path.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.file);
        EXPECT_EQ(SourcePdfFileName(QString::fromUtf8(c.file), c.folder), c.expected);
        form = std::make_unique<TFrmWEB>();
        ASSERT_TRUE(Load(QString::fromUtf8(c.file), "PDF", table.FieldByName("PDF"), c.folder));
        EXPECT_EQ(form->fileName, c.expected);
        EXPECT_EQ(PdfPageCount(c.expected), 1);
    }
    EXPECT_TRUE(dialogs.Calls().isEmpty());
    // The "../../etc/passwd" case must not have written a file one level above the temporary
    // folder.
    EXPECT_FALSE(QFile::exists(dir.path() + "/../etc/passwd.pdf"));
}

TEST_F(DocumentViewer, PrintAtOnceHandsThePageOverAndCloses) {
    WriteFile(Path("p.html"), "<p>de tiparit</p>");
    // The hook is installed before Load, because printing starts once the window is active.
    TPdfPrinterHook printer(Path("tiparit.pdf"));
    ASSERT_TRUE(Load(Path("p.html"), "HTML", nullptr, {}, true));
    EXPECT_TRUE(form->StartPrinting);
    // The window is loaded fully transparent and printing is pending.
    EXPECT_EQ(form->windowOpacity(), 0.0);
    form->show();
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    // Pumps events for at most 50 rounds, stopping as soon as the form hides after printing.
    for (int i = 0; i < 50 && form->isVisible(); ++i)
        QTest::qWait(0), QApplication::processEvents();
    EXPECT_EQ(printer.calls.size(), 1);
    EXPECT_FALSE(form->StartPrinting);
    EXPECT_FALSE(form->isVisible()) << "an invisible window does not stay modal";
}

TEST_F(DocumentViewer, Gallery) {
    WriteFile(Path("factura.xml"),
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Invoice xmlns=\"urn:oasis:names:specification:ubl:"
              "schema:xsd:Invoice-2\">\n  <cbc:ID>F-2024-001</cbc:ID>\n  <cbc:IssueDate>2024-03-01</cbc:IssueDate>\n"
              "  <cac:AccountingSupplierParty>\n    <cac:Party>\n      <cbc:Name>Furnizor SRL</cbc:Name>\n"
              "    </cac:Party>\n  </cac:AccountingSupplierParty>\n</Invoice>\n");
    QImage logo(60, 30, QImage::Format_RGB32);
    logo.fill(QColor(0x30, 0x60, 0xA0));
    ASSERT_TRUE(logo.save(Path("logo.png")));
    WriteFile(Path("raspuns.html"),
              "<html><body><table border=1 cellpadding=4><tr><td><img src=\"./logo.png\"></td>"
              "<td><b>Factura F-2024-001</b><br>Stare: ok</td></tr></table><p>Mesaj de la serviciu.</p></body></html>");
    WriteFile(Path("factura.pdf"), MakePdf(2));

    QList<QImage> shots;
    // The three shots are kept in the order XML, HTML, PDF, and are saved by index below.
    for (const auto &[file, type] : {std::pair{"factura.xml", "XML"}, std::pair{"raspuns.html", "HTML"},
                                      std::pair{"factura.pdf", "PDF"}}) {
        form = std::make_unique<TFrmWEB>();
        ASSERT_TRUE(Load(Path(file), type));
        form->resize(560, 420);
        form->show();
        QApplication::processEvents();
        QImage shot = form->grab().toImage();
        // The PDF view draws its pages as they come back from its render thread.
        for (int i = 0; i < 200 && QString(type) == "PDF" && !HasDarkPixels(shot, form->PdfView->geometry()); ++i) {
            QTest::qWait(10);
            shot = form->grab().toImage();
        }
        shots << shot;
    }
    // Writes each shot to the gallery under its own name.
    Save(shots[0], QStringLiteral("document_viewer_xml.png"));
    Save(shots[1], QStringLiteral("document_viewer_html.png"));
    Save(shots[2], QStringLiteral("document_viewer_pdf.png"));
}

}  // namespace
