/*
 * Builds the calculator panel: a strip of clear, operator, back and equals buttons around an
 * expression edit and a result panel. Every change to the edit re-evaluates the whole expression
 * into the result panel, which turns red on an error. SCAdd and the buttons only append text to
 * the edit, with the checked operator button giving the sign SCAdd puts between operands.
 * AttachCalculator moves the strip into a form, hidden, and gives the form ownership of the
 * calculator. AddCellToCalculator reads a grid cell as a plain number for a calculator that is
 * open.
 */
#include "controls/forms/calculator.h"

#include "controls/buttons/touch_buttons.h"
#include "controls/edits/active_edits.h"
#include "controls/forms/panel.h"
#include "controls/forms/panels.h"
#include "core/expression.h"
#include "core/rounding.h"
#include "platform/rtl/format_float.h"
#include "platform/rtl/format_settings.h"
#include "platform/rtl/parse_number.h"
#include "platform/widgets/align_layout.h"

#include <QApplication>
#include <QAbstractButton>
#include <QButtonGroup>
#include <QIcon>
#include <QPainter>
#include <QPixmap>
#include <QClipboard>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QRegularExpression>
#include <cmath>

namespace {

// Every strip part takes StripHeight; StripTop is where AttachCalculator places the strip inside
// the host form.
constexpr int StripHeight = 25;
constexpr int StripTop = 5;

// The strip and its buttons use 11 pixels; the result panel and the edit use 13, the edit's
// placeholder unbolded and italic.
QFont TahomaBold(int pixels) {
    QFont font(QStringLiteral("Tahoma"));
    font.setPixelSize(pixels);
    font.setBold(true);
    return font;
}

// Sets the text, window-text and button-text roles, so the colour shows whichever role the widget
// paints its text with.
void SetTextColor(QWidget *widget, TColor color) {
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Text, ToQColor(color));
    palette.setColor(QPalette::WindowText, ToQColor(color));
    palette.setColor(QPalette::ButtonText, ToQColor(color));
    widget->setPalette(palette);
}

TPanel *FlatPanel(QWidget *parent, const QString &name) {
    auto *panel = new TPanel(parent);
    panel->setObjectName(name);
    panel->SetBevelOuter(bvNone);
    panel->SetBevelInner(bvNone);
    return panel;
}

// The buttons take no focus, so a click leaves the keyboard in the expression edit.
TQuorTouchButton *StripButton(QWidget *parent, const QString &name, const QString &caption, int width) {
    auto *button = new TQuorTouchButton(parent);
    button->setObjectName(name);
    button->SetCaption(caption);
    button->setFont(TahomaBold(11));
    button->setFocusPolicy(Qt::NoFocus);
    button->SkipAutoDisableParent();
    button->resize(width, StripHeight);
    return button;
}

}  // namespace

// Draws the sign once per frame, 11 x 11 pixels each, side by side on a magenta background with a
// 2-pixel flat-capped pen; frames = 3 gives a 33 x 11 image. Any sign other than + - * / draws
// "=".
QImage CalculatorGlyph(QChar sign, int frames) {
    constexpr int Size = 11;
    QImage image(Size * frames, Size, QImage::Format_RGB32);
    image.fill(QColor(255, 0, 255));
    QPainter painter(&image);
    for (int frame = 0; frame < frames; ++frame) {
        // Frame 1 is drawn grey and every other frame black.
        painter.setPen(QPen(frame == 1 ? QColor(128, 128, 128) : QColor(0, 0, 0), 2, Qt::SolidLine, Qt::FlatCap));
        const int x = frame * Size;
        const int mid = Size / 2;
        switch (sign.unicode()) {
        case '+':
            painter.drawLine(x + 1, mid, x + Size - 1, mid);
            painter.drawLine(x + mid, 1, x + mid, Size - 1);
            break;
        case '-':
            painter.drawLine(x + 1, mid, x + Size - 1, mid);
            break;
        case '*':
            painter.drawLine(x + 2, 2, x + Size - 2, Size - 2);
            painter.drawLine(x + 2, Size - 2, x + Size - 2, 2);
            break;
        case '/':
            painter.drawLine(x + Size - 2, 1, x + 2, Size - 1);
            break;
        default:  // "="
            painter.drawLine(x + 1, mid - 2, x + Size - 1, mid - 2);
            painter.drawLine(x + 1, mid + 2, x + Size - 1, mid + 2);
            break;
        }
    }
    return image;
}

// A left double-click is consumed and reported as DoubleClicked; other double-clicks go to
// QToolButton's own handling.
void TCalcOperatorButton::mouseDoubleClickEvent(QMouseEvent *event) {
    if (event->button() == Qt::LeftButton) {
        emit DoubleClicked();
        event->accept();
        return;
    }
    QToolButton::mouseDoubleClickEvent(event);
}

TFrmSmartComp::TFrmSmartComp(QWidget *owner) : TForm(owner, Qt::Window) {
    setObjectName(QStringLiteral("FrmSmartComp"));
    setWindowTitle(QStringLiteral("SmartComputer"));
    setFont(TahomaBold(11));
    resize(1029, 58);

    CompPanel = new TQuorNetscapeToolbar(this);
    CompPanel->setObjectName(QStringLiteral("CompPanel"));
    CompPanel->SetBevelOuter(bvNone);
    CompPanel->SetBevelInner(bvNone);
    CompPanel->SetBorderWidth(2);
    CompPanel->SetColor(SmartCompColor);
    CompPanel->setGeometry(0, 0, width(), StripHeight);
    SetAlign(CompPanel, alTop);

    BClear = StripButton(CompPanel, QStringLiteral("BClear"), QStringLiteral("Clr"), 33);
    SetAlign(BClear, alLeft);

    Panel1 = FlatPanel(CompPanel, QStringLiteral("Panel1"));
    Panel1->resize(93, StripHeight);
    SetAlign(Panel1, alRight);
    // The exclusive group keeps a single operator checked, and BPlus starts checked. A single
    // click only selects the operator SCAdd uses.
    operators_ = new QButtonGroup(this);
    operators_->setExclusive(true);
    BPlus = MakeOperator(QStringLiteral("BPlus"), u'+', 0, 22);
    BMinus = MakeOperator(QStringLiteral("BMinus"), u'-', 22, 22);
    BOri = MakeOperator(QStringLiteral("BOri"), u'*', 44, 22);
    BPe = MakeOperator(QStringLiteral("BPe"), u'/', 66, 21);
    BPlus->setChecked(true);
    // A double-click appends that operator's sign to the expression.
    connect(BPlus, &TCalcOperatorButton::DoubleClicked, this, [this] { SCBPlusDblClick(); });
    connect(BMinus, &TCalcOperatorButton::DoubleClicked, this, [this] { SCBMinusDblClick(); });
    connect(BOri, &TCalcOperatorButton::DoubleClicked, this, [this] { SCBOriDblClick(); });
    connect(BPe, &TCalcOperatorButton::DoubleClicked, this, [this] { BPeClick(); });

    Panel2 = FlatPanel(CompPanel, QStringLiteral("Panel2"));
    Panel2->resize(600, StripHeight);
    SetAlign(Panel2, alClient);

    SmartResult = FlatPanel(Panel2, QStringLiteral("SmartResult"));
    SmartResult->SetColor(SmartResultColor);
    SmartResult->setFont(TahomaBold(13));
    SmartResult->SetFontColor(clBlack);
    SmartResult->SetCaption(QStringLiteral("0"));
    SmartResult->resize(158, StripHeight);
    SmartResult->installEventFilter(this);
    SetAlign(SmartResult, alRight);
    BEgal = StripButton(Panel2, QStringLiteral("BEgal"), QString(), 33);
    BEgal->SetColor(SmartEgalColor);
    BEgal->SetGlyph(CalculatorGlyph(u'=', 3));
    BEgal->SetNumGlyphs(3);
    BEgal->SetCaptionVisible(false);
    SetAlign(BEgal, alRight);
    BBack = StripButton(Panel2, QStringLiteral("BBack"), QStringLiteral("Bk"), 32);
    SetAlign(BBack, alRight);

    // This SComp is the expression edit, not the form's calculator pointer. It starts with
    // SmartCompPlaceholder in white italics, which SCompEnter removes.
    SComp = new TQuorActiveEdit(Panel2);
    SComp->setObjectName(QStringLiteral("SComp"));
    SComp->SetBorderStyle(TBorderStyle::bsNone);
    SComp->setFrame(false);
    SComp->SetColor(SmartCompColor);
    QFont italic = TahomaBold(13);
    italic.setBold(false);
    italic.setItalic(true);
    SComp->setFont(italic);
    SetTextColor(SComp, clWhite);
    SComp->setText(SmartCompPlaceholder);
    SComp->installEventFilter(this);
    SetAlign(SComp, alClient);

    // Each text change, including those made by setText in this file, re-evaluates the expression.
    connect(SComp, &QLineEdit::textChanged, this, [this] { SCSCompChange(); });
    connect(BEgal, &TButtonControl::OnClick, this, [this] { SCSmartResultClick(); });
    connect(BBack, &TButtonControl::OnClick, this, [this] { SCBBackClick(); });
    connect(BClear, &TButtonControl::OnClick, this, [this] { SCBClearClick(); });
}

// Without the check below, Qt's child deletion already frees the strip while it is still a child
// of this form.
TFrmSmartComp::~TFrmSmartComp() {
    // The strip lives in the edit form; it goes with the calculator that drives it.
    if (CompPanel && CompPanel->parent() != this)
        delete CompPanel;
}

// Each operator icon is a one-frame glyph whose background colour, read from its top-left pixel,
// becomes fully transparent, so only the stroke shows.
TCalcOperatorButton *TFrmSmartComp::MakeOperator(const QString &name, QChar op, int left, int width) {
    auto *button = new TCalcOperatorButton(Panel1);
    button->setObjectName(name);
    button->setText(QString(op));
    const QImage glyph = CalculatorGlyph(op);
    QImage shown = glyph.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x)
            if (shown.pixel(x, y) == glyph.pixel(0, 0))
                shown.setPixel(x, y, qRgba(0, 0, 0, 0));
    button->setIcon(QIcon(QPixmap::fromImage(shown)));
    button->setIconSize(glyph.size());
    button->setToolButtonStyle(Qt::ToolButtonIconOnly);
    button->setCheckable(true);
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::NoFocus);
    // Placed left to right before aligning, so that they keep the order "+ - * /".
    button->setGeometry(left, 0, width, StripHeight);
    SetAlign(button, alLeft);
    operators_->addButton(button);
    return button;
}

// AttachCalculator leaves the strip hidden, so this stays false until the strip is shown.
bool TFrmSmartComp::Unfolded() const { return CompPanel && !CompPanel->Hidden(); }

// Checks the operators in turn; "+" is also the answer when none is checked.
QString TFrmSmartComp::PressedOperator() const {
    if (BMinus->isChecked())
        return QStringLiteral("-");
    if (BOri->isChecked())
        return QStringLiteral("*");
    if (BPe->isChecked())
        return QStringLiteral("/");
    return QStringLiteral("+");
}

// Puts the cursor at the end of the text, so the latest input stays in view.
void TFrmSmartComp::SCScrollToEnd() {
    const int length = SComp->text().size();
    SComp->setCursorPosition(length);
    SComp->setSelection(length, 1);
}

// On an error the result panel keeps its last caption and only turns red. A valid expression
// restores the colour and shows the value through FloatToText.
void TFrmSmartComp::SCSCompChange() {
    bool error = false, hasMulDiv = false;
    const double value = EvalExpression(SComp->text(), error, hasMulDiv);
    if (error) {
        SmartResult->SetColor(clRed);
        return;
    }
    SmartResult->SetColor(SmartResultColor);
    SmartResult->SetCaption(FloatToText(value));
}

// Acts only while the placeholder is shown: it empties the edit and switches to upright bold
// black. Clearing it also re-evaluates the now empty text.
void TFrmSmartComp::SCompEnter() {
    if (SComp->text() != SmartCompPlaceholder)
        return;
    SComp->clear();
    QFont font = SComp->font();
    font.setItalic(false);
    font.setBold(true);
    SComp->setFont(font);
    SetTextColor(SComp, clBlack);
}

// Thousand separators are removed before the result goes back into the edit; with "," as the
// separator, "1,234.5" becomes "1234.5".
void TFrmSmartComp::SCSmartResultClick() {
    QString value = SmartResult->Caption();
    value.remove(FormatSettings().ThousandSeparator);
    SComp->setText(value);
}

// chop on an empty text leaves it empty.
void TFrmSmartComp::SCBBackClick() {
    QString text = SComp->text();
    text.chop(1);
    SComp->setText(text);
    SCScrollToEnd();
}

void TFrmSmartComp::SCBClearClick() { SComp->clear(); }

// Replaces the whole text, so textChanged fires and the result updates.
void TFrmSmartComp::AppendText(const QString &text) { SComp->setText(SComp->text() + text); }

void TFrmSmartComp::AppendAndScroll(const QString &text) {
    AppendText(text);
    SCScrollToEnd();
}

void TFrmSmartComp::SCBPlusDblClick() { AppendAndScroll(QStringLiteral("+")); }
void TFrmSmartComp::SCBMinusDblClick() { AppendAndScroll(QStringLiteral("-")); }
void TFrmSmartComp::SCBOriDblClick() { AppendAndScroll(QStringLiteral("*")); }
void TFrmSmartComp::BPeClick() { AppendAndScroll(QStringLiteral("/")); }

// A sender that is not a button appends an empty string.
void TFrmSmartComp::SCBCifraClick(QObject *Sender) {
    QString caption;
    if (auto *button = qobject_cast<QAbstractButton *>(Sender))
        caption = button->text();
    AppendAndScroll(caption);
}

// Appends the separator from the format settings, not a fixed dot.
void TFrmSmartComp::SCSpeedButton1Click() { AppendAndScroll(QString(FormatSettings().DecimalSeparator)); }
void TFrmSmartComp::SpeedButton1Click() { AppendAndScroll(QString(FormatSettings().DecimalSeparator)); }
void TFrmSmartComp::SCBLParClick() { AppendAndScroll(QStringLiteral("(")); }
void TFrmSmartComp::SCBRParClick() { AppendAndScroll(QStringLiteral(")")); }
void TFrmSmartComp::SCBPeDblClick() { AppendAndScroll(QStringLiteral("/")); }

// Clears a placeholder first. A negative number goes in brackets, and the checked operator is
// inserted only after a digit or ")". If FloatToStr gives "-3", the text "12" with "-" checked
// becomes "12-(-3)", while an empty text or one ending in an operator or "(" takes the number
// bare.
void TFrmSmartComp::SCAdd(double X) {
    SCompEnter();
    QString number = FloatToStr(X);
    if (X < 0)
        number = QLatin1Char('(') + number + QLatin1Char(')');
    const QString text = SComp->text();
    const bool afterOperand = !text.isEmpty() && (text.back().isDigit() || text.back() == QLatin1Char(')'));
    AppendText(afterOperand ? PressedOperator() + number : number);
    SCScrollToEnd();
}

// In the edit, Enter or Return clicks BEgal, which copies the result into the edit, and both ","
// and "." insert the format's decimal separator. A double-click on the result panel copies the
// result into the edit. Everything else goes to TForm.
bool TFrmSmartComp::eventFilter(QObject *watched, QEvent *event) {
    if (watched == SComp) {
        if (event->type() == QEvent::FocusIn)
            SCompEnter();
        if (event->type() == QEvent::KeyPress) {
            auto *key = static_cast<QKeyEvent *>(event);
            if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
                BEgal->Click();
                SComp->setCursorPosition(SComp->text().size());
                return true;  // the form's default button stays out of it
            }
            if (key->text() == QLatin1String(",") || key->text() == QLatin1String(".")) {
                SComp->insert(QString(FormatSettings().DecimalSeparator));
                return true;
            }
        }
    }
    if (watched == SmartResult && event->type() == QEvent::MouseButtonDblClick) {
        SCSmartResultClick();
        return true;
    }
    return TForm::eventFilter(watched, event);
}

// Returns the calculator the form already holds when it is a TFrmSmartComp. Otherwise the strip
// moves to the top of the form, shown but set Hidden, and the form takes ownership, freeing any
// other calculator it held. The calculator's own window is not shown.
TFrmSmartComp *AttachCalculator(TQuorForm *form) {
    if (!form)
        return nullptr;
    if (auto *existing = dynamic_cast<TFrmSmartComp *>(form->SComp.get()))
        return existing;
    auto calculator = std::make_unique<TFrmSmartComp>();
    TFrmSmartComp *result = calculator.get();
    TQuorNetscapeToolbar *strip = result->CompPanel;
    strip->setParent(form);
    strip->setGeometry(0, StripTop, form->width(), StripHeight);
    SetAlign(strip, alTop);
    strip->show();
    strip->SetHidden(true);
    form->SComp = std::move(calculator);
    return result;
}

bool CalculatorOpen(const TQuorForm *form) { return form && form->SComp && form->SComp->Unfolded(); }

// Returns true only when a number was handed to AddOperand. An open calculator always gets the
// cell text on the clipboard, even when add is false or the text is empty.
bool AddCellToCalculator(TQuorForm *form, const QString &text, bool add) {
    if (!CalculatorOpen(form))
        return false;
    QApplication::clipboard()->setText(text);
    if (!add || text.isEmpty())
        return false;
    const QChar decimal = FormatSettings().DecimalSeparator;
    QString number = text;
    number.remove(FormatSettings().ThousandSeparator);
    // After the thousand separators are removed, both "," and "." become the decimal separator.
    // With "." for thousands and "," for decimals, "1.234,5" becomes "1234,5".
    number.replace(QLatin1Char(','), decimal).replace(QLatin1Char('.'), decimal);
    // Plain decimal digits only: no exponent, hexadecimal, infinity or "nan" from a cell.
    const QRegularExpression pattern(QStringLiteral("^\\s*[+-]?(\\d+(%1\\d*)?|%1\\d+)\\s*$")
                                         .arg(QRegularExpression::escape(QString(decimal))));
    double value = 0;
    if (!pattern.match(number).hasMatch() || !TryStrToFloat(number, value) || !std::isfinite(value))
        return false;
    form->AddOperand(value);
    return true;
}
