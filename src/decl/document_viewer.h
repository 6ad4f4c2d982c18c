#pragma once
// TFrmWEB: one document shown modally, an XML file, an HTML page or a PDF, with buttons to
// print it and to preview the print. No web engine and no script engine: XML is shown as plain
// text (Ctrl+F finds), HTML in a text browser that follows no link and fetches nothing from
// the network, PDF through Qt's PDF module. Printing goes through Qt's print support, and
// through a hook in tests.

#include "editforms/edit_form.h"

#include <QPageLayout>
#include <QPointer>
#include <QString>
#include <functional>
#include <memory>

class QPdfDocument;
class QPdfView;
class QPlainTextEdit;
class QPrinter;
class QStackedWidget;
class QTextBrowser;
class QTextDocument;
class TField;
class TPanel;
class TQuorNiceButton;

// --- The rules of the viewer, on their own so they can be checked.

enum class TDocumentKind { Xml, Pdf, Html };
// "XML" without regard to case; "PDF" exactly; anything else is HTML.
TDocumentKind DocumentKindOf(const QString &type);
// Every "<td><img src=\"./" gets the folder (ending with "/") in place of the "./".
QString RewriteImagePaths(const QString &html, const QString &folder);
// True when the text holds "@media print" and the next 100 characters, blanks removed, hold
// "{@page{size:landscape}".
bool AsksLandscape(const QString &html);
// The PDF written from a source field: the file's name made safe for a file name, with
// ".pdf", in `pdfFolder` when that (trimmed) is an existing folder, else in the program's
// folder.
QString SourcePdfFileName(const QString &file, const QString &pdfFolder);

// --- Printing.

// One print or preview. Paint draws the document on a printer set up by the caller and
// answers false when it could not.
struct TDocumentPrintCall {
    bool Preview = false;
    TDocumentKind Kind = TDocumentKind::Html;
    QPageLayout::Orientation Orientation = QPageLayout::Portrait;
    QString FileName;  // the PDF printed; empty for HTML
    std::function<bool(QPrinter &)> Paint;
};
enum class TPrintOutcome { Printed, Cancelled, Failed };
// Answers in place of the printer and the preview dialog; an empty function clears it.
// Returns the hook it replaces.
using TDocumentPrintHook = std::function<TPrintOutcome(const TDocumentPrintCall &)>;
TDocumentPrintHook SetDocumentPrintHook(TDocumentPrintHook hook);

// --- The window.

class TFrmWEB : public TQuorDBEditForm {
    Q_OBJECT
public:
    explicit TFrmWEB(QWidget *owner = nullptr);
    ~TFrmWEB() override;

    // Steps 1 to 4 of ShowDocument: false (after the message) when the document is missing.
    bool Load(const QString &file, const QString &type, const QString &title, bool printAtOnce,
              const QString &pdfFolder, TField *source);

    void BPrintClick();
    void BPrintCfgClick();

    // The widget showing the document now: XmlView, WebBrowser or PdfView.
    QWidget *CurrentView() const;

    QPointer<QTextBrowser> WebBrowser;
    QPointer<QPlainTextEdit> XmlView;
    QPointer<QPdfView> PdfView;
    QPointer<QStackedWidget> Views;
    QPointer<TPanel> PDoc;
    QPointer<TQuorNiceButton> BPrint;
    QPointer<TQuorNiceButton> BPrintCfg;
    QPointer<TQuorNiceButton> BClose;
    QString fileType;
    QString fileName;
    QPageLayout::Orientation PageOrientation = QPageLayout::Portrait;
    bool StartPrinting = false;

    // Ctrl+F in the XML view: asks for a text and selects its next occurrence; false when
    // there is none.
    bool FindInXml(const QString &text);

protected:
    void changeEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    TDocumentKind Kind() const { return DocumentKindOf(fileType); }
    TPrintOutcome RunPrint(bool preview);
    bool PaintDocument(QPrinter &printer);
    void PrintNow();

    std::unique_ptr<QPdfDocument> pdf_;
    QString findText_;
};

// Makes, fills and shows the viewer modally, then frees it. `source`, when given and not
// empty, is shown in place of the file. Errors are not passed on.
void ShowDocument(const QString &file, const QString &type, const QString &title, bool printAtOnce,
                  const QString &pdfFolder, TField *source);
