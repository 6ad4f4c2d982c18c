/*
 * Shows a stored document (HTML, XML or PDF), read either from a file or from a database field, in
 * one window whose stacked view switches between a link-less text browser, a read-only plain-text
 * pane and a PDF view. Load keeps the type, fills the view that fits it, sets the caption and can
 * arm printing at once; ShowDocument makes the window, loads it and runs it modally. Printing goes
 * through RunPrint, which gives an installed print hook a description of the job plus a paint
 * callback, or else drives a Qt printer or preview dialog itself. PaintDocument does the drawing:
 * HTML through the browser's text document, PDF as one rendered image per page.
 */
#include "decl/document_viewer.h"

#include "controls/buttons/buttons.h"
#include "controls/dialogs/input_boxes.h"
#include "controls/forms/panel.h"
#include "core/message_call.h"
#include "core/text_modules.h"
#include "core/utilities.h"
#include "platform/data/field.h"
#include "platform/os/paths.h"

#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QPainter>
#include <QPdfDocument>
#include <QPdfView>
#include <QPlainTextEdit>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QScreen>
#include <QStackedWidget>
#include <QStringDecoder>
#include <QTextBrowser>
#include <QTextCursor>
#include <QTextDocument>
#include <QTimer>

#include <algorithm>

namespace {

// Height of the strip above the views; the buttons are centred in it, so 30-pixel buttons in 36
// pixels sit 3 pixels below its top.
constexpr int BarHeight = 36;
constexpr int ButtonSize = 30;
// How many characters after "@media print" AsksLandscape inspects for the landscape page rule.
constexpr int LandscapeWindow = 100;
// Upper bound on the resolution at which PDF pages are rendered for printing.
constexpr double PrintDpi = 300.0;

// One hook shared by every viewer, made on first use and empty until SetDocumentPrintHook installs
// one; RunPrint tests it for emptiness.
TDocumentPrintHook &PrintHook() {
    static TDocumentPrintHook hook;
    return hook;
}

// The path goes into the message's placeholder with its backslashes doubled.
QString MissingFileText(const QString &path) {
    return FormatPlaceholders(TextOf(MLCtrl32, &TMLCtrl32::mlNuGasescFisieruls), {DoubledBackslashes(path)});
}

void ShowMissing(const QString &path) { QuorMessageDlgCall(MissingFileText(path), QString(), mtError, mbOK, mbOK); }

// The file's text; false when it cannot be read.
bool ReadText(const QString &path, QString &text) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    // The bytes are decoded as UTF-8 whatever encoding the file declares; invalid sequences become
    // replacement characters rather than failing the read.
    QStringDecoder decoder(QStringDecoder::Utf8);
    text = decoder(file.readAll());
    return true;
}

// A field holding bytes is returned as it is; any other value is taken as text and encoded as
// UTF-8, so a PDF kept as a string is written from its text.
QByteArray SourceBytes(TField *source) {
    const TValue value = source->Value();
    if (value.Is<QByteArray>())
        return value.Get<QByteArray>();
    return source->AsString().toUtf8();
}

// The caption is set but hidden, so the tooltip carries the meaning; mrNone keeps a click from
// ending the modal run, and NoFocus leaves keyboard focus in the document view.
TQuorNiceButton *MakeViewerButton(QWidget *parent, const QString &name, TQuorButtonKind kind, const QString &caption,
                                  const QString &hint) {
    auto *button = new TQuorNiceButton(parent, kind);
    button->setObjectName(name);
    button->SetCaption(caption);
    button->SetCaptionVisible(false);
    button->SetModalResult(mrNone);
    button->setToolTip(hint);
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

}  // namespace

// ---------------------------------------------------------------- rules

TDocumentKind DocumentKindOf(const QString &type) {
    if (type.toUpper() == u"XML")
        return TDocumentKind::Xml;
    if (type == u"PDF")
        return TDocumentKind::Pdf;
    return TDocumentKind::Html;
}

// Only image sources in table cells that start with "./" are rewritten, by exact and
// case-sensitive match: with folder "/rep", `<td><img src="./a.png">` becomes a source of "/rep"
// plus a trailing delimiter and "a.png"; `<TD>` or extra spaces are left alone.
QString RewriteImagePaths(const QString &html, const QString &folder) {
    static const QString marker = QStringLiteral("<td><img src=\"./");
    QString out = html;
    const QString replacement = QStringLiteral("<td><img src=\"") + IncludeTrailingPathDelimiter(folder);
    out.replace(marker, replacement);
    return out;
}

// Only the first "@media print" counts, and whitespace is dropped from the text after it, so
// "@media print { @page { size : landscape } }" reduces to "{@page{size:landscape}}" and matches;
// a rule beyond 100 characters is missed.
bool AsksLandscape(const QString &html) {
    static const QString media = QStringLiteral("@media print");
    const qsizetype at = html.indexOf(media);
    if (at < 0)
        return false;
    QString next = html.mid(at + media.size(), LandscapeWindow);
    next.removeIf([](QChar ch) { return ch.isSpace(); });
    return next.contains(QLatin1String("{@page{size:landscape}"));
}

// The PDF written from a field's bytes is named after the given file's base name, stripped of path
// separators and control characters, and falls back to "document" when that is not a usable path
// component. It goes into pdfFolder when that names an existing directory, else into the program's
// directory.
QString SourcePdfFileName(const QString &file, const QString &pdfFolder) {
    const QString name = ExtractFileName(NormalizePathDelimiters(file));
    QString safe = SanitizeIdentifier(QFileInfo(name).completeBaseName());
    safe.removeIf([](QChar ch) { return ch == u'\\' || ch == u'/' || ch.category() == QChar::Other_Control; });
    if (!IsSafePathComponent(safe))
        safe = QStringLiteral("document");
    const QString folder = pdfFolder.trimmed();
    const QString dir = !folder.isEmpty() && QFileInfo(folder).isDir() ? IncludeTrailingPathDelimiter(folder) : ProgramDir();
    return dir + safe + QStringLiteral(".pdf");
}

// Swaps in the new hook and returns the old one so a caller can put it back; installing an empty
// hook brings back the built-in printing.
TDocumentPrintHook SetDocumentPrintHook(TDocumentPrintHook hook) {
    TDocumentPrintHook previous = std::move(PrintHook());
    PrintHook() = std::move(hook);
    return previous;
}

// ---------------------------------------------------------------- the window

TFrmWEB::TFrmWEB(QWidget *owner) : TQuorDBEditForm(owner) {
    setObjectName(QStringLiteral("FrmWEB"));
    setWindowTitle(QStringLiteral("FrmWEB"));
    SetCaption(QStringLiteral("FrmWEB"));
    SetColor(clGray);
    resize(900, 640);

    // The caption strip between the print buttons and Close; resizeEvent gives it whatever width
    // is left.
    PDoc = new TPanel(this);
    PDoc->setObjectName(QStringLiteral("PDoc"));
    PDoc->SetBevelOuter(bvNone);
    PDoc->SetBevelInner(bvNone);
    PDoc->SetParentColor(true);
    PDoc->SetCaption(QString());

    BPrint = MakeViewerButton(this, QStringLiteral("BPrint"), mkPrint, QStringLiteral("&P"),
                              QStringLiteral("Print <Alt P>"));
    BPrintCfg = MakeViewerButton(this, QStringLiteral("BPrintCfg"), mkView, QStringLiteral("&V"),
                                 QStringLiteral("Preview <Alt V>"));
    BClose = MakeViewerButton(this, QStringLiteral("BClose"), mkClose, QStringLiteral("&E"), QString());
    // Only Close ends the modal run by itself, with mrCancel, and it also answers Escape.
    BClose->SetModalResult(mrCancel);
    BClose->SetCancel(true);
    BPrint->setShortcut(QKeySequence(Qt::ALT | Qt::Key_P));
    BPrintCfg->setShortcut(QKeySequence(Qt::ALT | Qt::Key_V));
    connect(BPrint, &TButtonControl::OnClick, this, [this] { BPrintClick(); });
    connect(BPrintCfg, &TButtonControl::OnClick, this, [this] { BPrintCfgClick(); });
    connect(BClose, &TButtonControl::OnClick, this, [this] { close(); });

    // All three views live here at once; Load makes the one for the document's kind current.
    Views = new QStackedWidget(this);
    Views->setObjectName(QStringLiteral("Views"));
    WebBrowser = new QTextBrowser(Views);
    WebBrowser->setObjectName(QStringLiteral("WebBrowser"));
    // Links lead nowhere: nothing is opened, fetched or run from a shown page.
    WebBrowser->setOpenLinks(false);
    WebBrowser->setOpenExternalLinks(false);
    XmlView = new QPlainTextEdit(Views);
    XmlView->setObjectName(QStringLiteral("XmlView"));
    XmlView->setReadOnly(true);
    XmlView->setLineWrapMode(QPlainTextEdit::NoWrap);
    XmlView->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    QFont mono(QStringLiteral("DejaVu Sans Mono"));
    mono.setStyleHint(QFont::Monospace);
    mono.setPointSize(9);
    XmlView->setFont(mono);
    // The filter sends Ctrl+F and F3 pressed in the XML pane to the search in eventFilter.
    XmlView->installEventFilter(this);
    PdfView = new QPdfView(Views);
    PdfView->setObjectName(QStringLiteral("PdfView"));
    PdfView->setPageMode(QPdfView::PageMode::MultiPage);
    PdfView->setZoomMode(QPdfView::ZoomMode::FitToWidth);
    Views->addWidget(WebBrowser);
    Views->addWidget(XmlView);
    Views->addWidget(PdfView);
    Views->setCurrentWidget(WebBrowser);
}

TFrmWEB::~TFrmWEB() {
    // pdf_ is freed with the window's own members, before the base class deletes child widgets
    // such as PdfView, so the view is detached first to keep it from holding a freed document.
    if (PdfView)
        PdfView->setDocument(nullptr);
}

QWidget *TFrmWEB::CurrentView() const { return Views ? Views->currentWidget() : nullptr; }

void TFrmWEB::resizeEvent(QResizeEvent *event) {
    TQuorDBEditForm::resizeEvent(event);
    const QMargins frame = contentsMargins();
    // The client area starts below the title bar only while that bar is shown.
    const int titleHeight = TitleBar() && !TitleBar()->isHidden() ? TitleBar()->height() : 0;
    const int left = frame.left();
    const int top = frame.top() + titleHeight;
    const int clientWidth = width() - frame.left() - frame.right();
    const int clientHeight = height() - top - frame.bottom();
    const int buttonTop = top + (BarHeight - ButtonSize) / 2;
    int x = left + 4;
    // Hidden buttons still get a geometry but do not advance x, so the visible ones pack to the
    // left and PDoc starts right after them.
    for (TQuorNiceButton *button : {BPrint.data(), BPrintCfg.data()}) {
        button->setGeometry(x, buttonTop, ButtonSize, ButtonSize);
        if (!button->isHidden())
            x += ButtonSize + 4;
    }
    BClose->setGeometry(left + clientWidth - ButtonSize - 4, buttonTop, ButtonSize, ButtonSize);
    // PDoc fills the gap up to Close with a 4-pixel margin on each side; max keeps the width from
    // going negative in a narrow window.
    PDoc->setGeometry(x + 4, top, std::max(0, BClose->x() - x - 8), BarHeight);
    Views->setGeometry(left, top + BarHeight, clientWidth, std::max(0, clientHeight - BarHeight));
}

bool TFrmWEB::Load(const QString &file, const QString &type, const QString &title, bool printAtOnce,
                   const QString &pdfFolder, TField *source) {
    fileType = type;
    // A field that is non-null and holds non-empty text wins over the file; otherwise the file
    // must be readable, or the user is told and false is returned.
    const bool useSource = source && !source->IsNull() && !source->AsString().isEmpty();
    switch (Kind()) {
    case TDocumentKind::Xml: {
        BPrint->hide();
        BPrintCfg->hide();
        PDoc->SetCaption(QStringLiteral("...apasa Ctrl F pentru cautare..."));
        QString text;
        if (useSource)
            text = source->AsString();
        else if (!ReadText(file, text)) {
            ShowMissing(file);
            return false;
        }
        XmlView->setPlainText(text);
        Views->setCurrentWidget(XmlView);
        break;
    }
    case TDocumentKind::Pdf: {
        BPrintCfg->hide();
        if (useSource) {
            fileName = SourcePdfFileName(file, pdfFolder);
            // The field's bytes are written to disk because the PDF document is loaded from
            // fileName, and the same file is overwritten on each load.
            AtomicWriteFile(fileName, SourceBytes(source));
        } else {
            if (!QFileInfo(file).isFile()) {
                ShowMissing(file);
                return false;
            }
            fileName = file;
        }
        pdf_ = std::make_unique<QPdfDocument>();
        // A load failure is not reported here; PaintDocument checks the status and page count
        // before printing.
        pdf_->load(fileName);
        PdfView->setDocument(pdf_.get());
        Views->setCurrentWidget(PdfView);
        break;
    }
    case TDocumentKind::Html: {
        // Preview exists only for HTML; XML hides both buttons, PDF hides only Preview.
        BPrintCfg->show();
        WebBrowser->clear();
        QString text;
        if (useSource)
            text = source->AsString();
        else if (!ReadText(file, text)) {
            ShowMissing(file);
            return false;
        }
        const QString folder = ExtractFilePath(NormalizePathDelimiters(file));
        // With no folder, "./" is put back, so the image paths stay relative.
        text = RewriteImagePaths(text, folder.isEmpty() ? QStringLiteral("./") : folder);
        // Orientation is only ever switched to landscape here, never reset to portrait.
        if (AsksLandscape(text))
            PageOrientation = QPageLayout::Landscape;
        if (!folder.isEmpty())
            WebBrowser->setSearchPaths({folder});
        WebBrowser->setHtml(text);
        Views->setCurrentWidget(WebBrowser);
        break;
    }
    }

    SetCaption(title);
    setWindowTitle(title);
    // The window is only shrunk to fit the screen, never enlarged; without any screen it keeps its
    // size.
    if (const QScreen *screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen()) {
        const QSize room = screen->size();
        if (width() > room.width() || height() > room.height())
            resize(std::min(width(), room.width()), std::min(height(), room.height()));
    }
    if (printAtOnce) {
        // The window is made invisible rather than left unshown; the print starts from changeEvent
        // once the modal window is first activated.
        setWindowOpacity(0.0);
        StartPrinting = true;
    }
    return true;
}

void TFrmWEB::changeEvent(QEvent *event) {
    TQuorDBEditForm::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && StartPrinting) {
        // The flag is cleared so that a later activation does not print again, and the zero-delay
        // timer runs the print after the activation event has been handled.
        StartPrinting = false;
        QTimer::singleShot(0, this, [this] { PrintNow(); });
    }
}

// Printing at once: the window is invisible, so it closes once the print is handed over
// rather than staying modal where nobody can see it.
void TFrmWEB::PrintNow() {
    BPrintClick();
    close();
}

// Answers whether anything was drawn: XML is never printable, and a PDF that failed to load, or
// has no pages, gives false.
bool TFrmWEB::PaintDocument(QPrinter &printer) {
    switch (Kind()) {
    case TDocumentKind::Html:
        printer.setPageOrientation(PageOrientation);
        WebBrowser->document()->print(&printer);
        return true;
    case TDocumentKind::Pdf: {
        if (!pdf_ || pdf_->status() != QPdfDocument::Status::Ready || pdf_->pageCount() <= 0)
            return false;
        const QSizeF first = pdf_->pagePointSize(0);
        // The first page's shape decides the orientation of every page.
        printer.setPageOrientation(first.width() > first.height() ? QPageLayout::Landscape : QPageLayout::Portrait);
        QPainter painter;
        if (!painter.begin(&printer))
            return false;
        for (int page = 0; page < pdf_->pageCount(); ++page) {
            if (page > 0 && !printer.newPage())
                return false;
            const QRect area = painter.viewport();
            // The page is scaled to fit the printable area with its aspect kept; an A4 page of
            // 595×842 points at 300 dpi gives a limit of about 2479×3508 pixels, and the smaller
            // of the two sizes is rendered.
            const QSize size = pdf_->pagePointSize(page).toSize().scaled(area.size(), Qt::KeepAspectRatio);
            // 300 dpi is plenty for paper; the printer's full resolution only costs memory.
            const QSize sharp = (pdf_->pagePointSize(page) * PrintDpi / 72.0).toSize();
            const QImage image = pdf_->render(page, size.width() > sharp.width() ? sharp : size);
            painter.setViewport(area);
            painter.setWindow(area);
            // The rendered image is drawn into the fitted rectangle at the area's top-left,
            // stretched when the render was capped.
            painter.drawImage(QRect(area.topLeft(), size), image);
        }
        return painter.end();
    }
    case TDocumentKind::Xml:
        break;
    }
    return false;
}

TPrintOutcome TFrmWEB::RunPrint(bool preview) {
    TDocumentPrintCall call;
    call.Preview = preview;
    call.Kind = Kind();
    call.Orientation = PageOrientation;
    if (call.Kind == TDocumentKind::Pdf)
        call.FileName = fileName;
    call.Paint = [this](QPrinter &printer) { return PaintDocument(printer); };
    if (PrintHook())
        return PrintHook()(call);

    QPrinter printer(QPrinter::HighResolution);
    printer.setPageOrientation(PageOrientation);
    if (preview) {
        QPrintPreviewDialog dialog(&printer, this);
        connect(&dialog, &QPrintPreviewDialog::paintRequested, this, [this](QPrinter *p) { PaintDocument(*p); });
        // An accepted preview dialog counts as printed even though the dialog does the printing
        // itself.
        return dialog.exec() == QDialog::Accepted ? TPrintOutcome::Printed : TPrintOutcome::Cancelled;
    }
    // With no printer installed, or an invalid one, the print fails without painting.
    if (QPrinterInfo::availablePrinters().isEmpty() || !printer.isValid())
        return TPrintOutcome::Failed;
    return call.Paint(printer) ? TPrintOutcome::Printed : TPrintOutcome::Failed;
}

void TFrmWEB::BPrintClick() {
    // A PDF whose file has gone does nothing at all: no print and no message.
    if (Kind() == TDocumentKind::Pdf && !QFileInfo(fileName).isFile())
        return;
    switch (RunPrint(false)) {
    case TPrintOutcome::Printed:
        break;
    case TPrintOutcome::Cancelled:
        QuorMessageDlgCall(QStringLiteral("Aborted by user"), QString(), mtInformation, mbOK, mbOK);
        break;
    case TPrintOutcome::Failed:
        QuorMessageDlgCall(QStringLiteral("Error"), QString(), mtError, mbOK, mbOK);
        break;
    }
}

void TFrmWEB::BPrintCfgClick() { RunPrint(true); }

bool TFrmWEB::FindInXml(const QString &text) {
    if (text.isEmpty())
        return false;
    // The search runs forward from the cursor and then from the top; when neither pass finds the
    // text, the cursor goes back where it was.
    if (XmlView->find(text))
        return true;
    // From the top again, as a search that reached the end goes on.
    const QTextCursor keep = XmlView->textCursor();
    XmlView->moveCursor(QTextCursor::Start);
    if (XmlView->find(text))
        return true;
    XmlView->setTextCursor(keep);
    return false;
}

bool TFrmWEB::eventFilter(QObject *watched, QEvent *event) {
    if (watched == XmlView && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_F && (key->modifiers() & Qt::ControlModifier)) {
            // The last search text is offered again. Both keys are consumed even when the input is
            // cancelled, and F3 repeats the last search without asking.
            QString text = findText_;
            if (MessageInputText(QStringLiteral("Cautare"), QStringLiteral("Text cautat:"), text, false, false)) {
                findText_ = text;
                FindInXml(findText_);
            }
            return true;
        }
        if (key->key() == Qt::Key_F3) {
            FindInXml(findText_);
            return true;
        }
    }
    return TQuorDBEditForm::eventFilter(watched, event);
}

// ---------------------------------------------------------------- ShowDocument

void ShowDocument(const QString &file, const QString &type, const QString &title, bool printAtOnce,
                  const QString &pdfFolder, TField *source) {
    try {
        // The window is freed when this scope ends, whether Load failed and nothing was shown or
        // the modal run is over.
        auto form = std::make_unique<TFrmWEB>();
        if (!form->Load(file, type, title, printAtOnce, pdfFolder, source))
            return;
        form->ShowModal();
    } catch (...) {
        // The viewer only shows; a failure here must not reach the main window.
    }
}
