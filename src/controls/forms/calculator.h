#pragma once
// The calculator strip of the edit forms ("SmartComputer"): a one-line expression with its
// live value, Clear and Back keys, "=" that takes the value back into the expression, and four
// operator buttons that choose the operator put before each number the grids add.
//
// The strip lives on TFrmSmartComp, which is never shown: AttachCalculator moves its panel
// CompPanel into the edit form, folded, and hands the form its calculator (SComp). Grids reach
// it through AddCellToCalculator.

#include "controls/forms/base_form.h"
#include "core/colors.h"
#include "platform/widgets/form.h"

#include <QImage>
#include <QToolButton>

class QButtonGroup;
class TPanel;
class TQuorActiveEdit;
class TQuorNetscapeToolbar;
class TQuorTouchButton;

inline constexpr TColor SmartCompColor = 0xC2A54B;
inline constexpr TColor SmartResultColor = 0xA9CC68;
inline constexpr TColor SmartEgalColor = 0x95C043;
// The placeholder the expression shows until the user enters it.
inline const QString SmartCompPlaceholder = QStringLiteral("SmartComputer");

// The strip's pictures: "=" and the operators "+", "-", "*", "/", drawn in black on a
// transparent ground (its pixel (0, 0)); `frames` side by side, the second one greyed.
QImage CalculatorGlyph(QChar sign, int frames = 1);

// An operator button: one of a group, pressed by a click, appending its operator on a double click.
class TCalcOperatorButton : public QToolButton {
    Q_OBJECT
public:
    using QToolButton::QToolButton;
signals:
    void DoubleClicked();

protected:
    void mouseDoubleClickEvent(QMouseEvent *event) override;
};

class TFrmSmartComp : public TForm, public TQuorCalculator {
    Q_OBJECT
public:
    explicit TFrmSmartComp(QWidget *owner = nullptr);
    ~TFrmSmartComp() override;

    // Adds X to the expression, after the pressed operator when the expression ends with a
    // digit or ")"; a negative X goes in parentheses.
    void SCAdd(double X);
    void SCScrollToEnd();

    // TQuorCalculator
    void AddOperand(double X) override { SCAdd(X); }
    bool Unfolded() const override;

    // Handlers (public so that the form's owner and tests reach them as the user does).
    void SCSCompChange();
    void SCompEnter();
    void SCSmartResultClick();
    void SCBBackClick();
    void SCBClearClick();
    // Double clicks on the operator buttons append their operator.
    void SCBPlusDblClick();
    void SCBMinusDblClick();
    void SCBOriDblClick();
    void BPeClick();
    // Handlers of keys the strip does not have (nothing binds them): each appends its text and
    // scrolls to the end. SCBCifraClick appends the caption of the clicked button (Sender).
    void SCBCifraClick(QObject *Sender);
    void SCSpeedButton1Click();
    void SpeedButton1Click();
    void SCBLParClick();
    void SCBRParClick();
    void SCBPeDblClick();
    // The operator of the pressed button: "+", "-", "*" or "/".
    QString PressedOperator() const;

    // Components, in the strip's order.
    TQuorNetscapeToolbar *CompPanel = nullptr;
    TQuorTouchButton *BClear = nullptr;
    TPanel *Panel2 = nullptr;
    TQuorActiveEdit *SComp = nullptr;
    TQuorTouchButton *BBack = nullptr;
    TQuorTouchButton *BEgal = nullptr;
    TPanel *SmartResult = nullptr;
    TPanel *Panel1 = nullptr;
    TCalcOperatorButton *BPlus = nullptr;
    TCalcOperatorButton *BMinus = nullptr;
    TCalcOperatorButton *BOri = nullptr;
    TCalcOperatorButton *BPe = nullptr;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    TCalcOperatorButton *MakeOperator(const QString &name, QChar op, int left, int width);
    void AppendText(const QString &text);
    void AppendAndScroll(const QString &text);

    QButtonGroup *operators_ = nullptr;
};

// Makes the calculator of an edit form: a TFrmSmartComp owned by the form, its strip moved into
// the form at top 5 and folded. Does nothing when the form has one already.
TFrmSmartComp *AttachCalculator(TQuorForm *form);

// True when the form has a calculator whose strip is unfolded.
bool CalculatorOpen(const TQuorForm *form);

// A grid's double click on a cell with the form's calculator open: the cell's text goes to the
// clipboard (an empty text empties it) and, when `add` is set and the text is a number (thousand
// separators removed, "," and "." read as the decimal separator), the number goes to the
// calculator. True when the number was added: the double click is handled. False, with nothing
// done, while the calculator is folded or missing.
bool AddCellToCalculator(TQuorForm *form, const QString &text, bool add = true);
