#include "core/expression.h"

#include "core/rounding.h"

#include "platform/rtl/format_settings.h"
#include "platform/rtl/parse_number.h"

namespace {

// Characters kept after a resolved parenthesis or product; anything beyond is dropped, as
// the stored expressions have always been read.
constexpr int MaxTail = 255;

bool IsOperator(QChar c) {
    return c == QLatin1Char('*') || c == QLatin1Char('/') || c == QLatin1Char('+') ||
           c == QLatin1Char('-');
}
bool IsSign(QChar c) { return c == QLatin1Char('+') || c == QLatin1Char('-'); }
bool IsMulDiv(QChar c) { return c == QLatin1Char('*') || c == QLatin1Char('/'); }

class TExpressionEvaluator {
public:
    TExpressionEvaluator(bool &error, bool &hasMulDiv, bool *divisionByZero = nullptr)
        : error_(error), hasMulDiv_(hasMulDiv), divisionByZero_(divisionByZero),
          decimalSeparator_(FormatSettings().DecimalSeparator) {}

    double Evaluate(QString text) {
        hasMulDiv_ = false;
        text.remove(QLatin1Char(' '));
        text.remove(FormatSettings().ThousandSeparator);
        if (text.isEmpty())
            return 0;
        ResolveParentheses(text);
        return EvalProducts(text);
    }

private:
    bool IsNumberChar(QChar c) const {
        return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == decimalSeparator_;
    }

    // Innermost parentheses first, left to right; each "(...)" becomes the text of its value,
    // so a number written against a parenthesis joins its digits: 2(3) is 23.
    void ResolveParentheses(QString &text) {
        while (!error_) {
            const qsizetype close = text.indexOf(QLatin1Char(')'));
            if (close < 0) {
                if (text.contains(QLatin1Char('(')))
                    error_ = true;  // not closed
                return;
            }
            const qsizetype open = text.lastIndexOf(QLatin1Char('('), close);
            if (open < 0) {
                error_ = true;  // closed once too often
                return;
            }
            const double value = EvalProducts(text.mid(open + 1, close - open - 1));
            if (error_)
                return;
            text = text.left(open) + FloatToText(value) + text.mid(close + 1, MaxTail);
        }
    }

    double EvalProducts(QString text) {
        while (!error_) {
            if (text.contains(QLatin1Char('*')) || text.contains(QLatin1Char('/')))
                hasMulDiv_ = true;
            const qsizetype at = FirstMulDiv(text);
            if (at < 0)
                return EvalSums(text);
            QString prefix, left, right, suffix;
            SplitAtOperator(at, text, prefix, left, right, suffix);
            if (error_)
                return 0;
            const double leftValue = left.isEmpty() ? 0 : EvalProducts(left);
            const double rightValue = right.isEmpty() ? 0 : EvalProducts(right);
            const double value = ApplyOperator(text.at(at), leftValue, rightValue);
            if (error_)
                return 0;
            text = prefix + FloatToText(value) + suffix;
        }
        return 0;
    }

    static qsizetype FirstMulDiv(const QString &text) {
        for (qsizetype i = 0; i < text.size(); ++i)
            if (IsMulDiv(text.at(i)))
                return i;
        return -1;
    }

    // Cuts the text around the operator at `at`: the unsigned number before it, the number
    // after it with an optional sign, and what lies before and after those.
    void SplitAtOperator(qsizetype at, const QString &text, QString &prefix, QString &left,
                         QString &right, QString &suffix) {
        if (error_)
            return;
        if (at == text.size() - 1) {
            error_ = true;  // nothing to multiply or divide by
            return;
        }
        if (at == 0)
            return;  // no operands: "*5" is 0, "/5" divides by zero
        if (IsOperator(text.at(at - 1))) {
            error_ = true;
            return;
        }
        qsizetype start = at;
        while (start > 0 && IsNumberChar(text.at(start - 1)))
            --start;
        prefix = text.left(start);
        left = text.mid(start, at - start);

        qsizetype end = at + 1;
        if (IsMulDiv(text.at(end))) {
            error_ = true;
            return;
        }
        if (IsSign(text.at(end)))
            ++end;
        while (end < text.size() && IsNumberChar(text.at(end)))
            ++end;
        right = text.mid(at + 1, end - at - 1);
        suffix = text.mid(end, MaxTail);
    }

    // A run of signed numbers that are added; "--" and "++" read as plus, "-+" and "+-" as minus.
    double EvalSums(QString text) {
        double sum = 0;
        while (!error_) {
            if (!text.isEmpty() && IsOperator(text.back()))
                text.chop(1);
            const QStringView head = QStringView(text).left(2);
            if (head == u"--" || head == u"++")
                text.remove(0, 2);
            else if (head == u"-+" || head == u"+-")
                text.replace(0, 2, QLatin1Char('-'));
            qsizetype end = 0;
            if (!text.isEmpty() && IsSign(text.at(0)))
                ++end;
            while (end < text.size() && IsNumberChar(text.at(end)))
                ++end;
            sum += ParseNumber(text.left(end));
            text.remove(0, end);
            if (text.isEmpty())
                break;
        }
        return error_ ? 0 : sum;
    }

    double ParseNumber(const QString &text) {
        if (error_)
            return 0;
        double value = 0;
        if (text.isEmpty() || !TryStrToFloat(text, value)) {
            error_ = true;
            return 0;
        }
        return value;
    }

    double ApplyOperator(QChar op, double left, double right) {
        if (error_)
            return 0;
        switch (op.unicode()) {
        case '*': return left * right;
        case '/':
            if (right == 0) {
                error_ = true;
                if (divisionByZero_)
                    *divisionByZero_ = true;
                return 0;
            }
            return left / right;
        case '+': return left + right;
        case '-': return left - right;
        default: error_ = true; return 0;
        }
    }

    bool &error_;
    bool &hasMulDiv_;
    bool *divisionByZero_;
    QChar decimalSeparator_;
};

}  // namespace

double EvalExpression(const QString &text, bool &error, bool &hasMulDiv) {
    TExpressionEvaluator evaluator(error, hasMulDiv);
    const double value = evaluator.Evaluate(text);
    return error ? 0 : value;
}

double EvalExpression(const QString &text, bool &error, bool &hasMulDiv, bool &divisionByZero) {
    divisionByZero = false;
    TExpressionEvaluator evaluator(error, hasMulDiv, &divisionByZero);
    const double value = evaluator.Evaluate(text);
    return error ? 0 : value;
}
