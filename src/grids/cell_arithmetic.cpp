/*
 * Finds arithmetic in a cell's text and replaces it by its value; only results that multiplied or
 * divided are rounded.
 */
#include "grids/cell_arithmetic.h"

#include "core/expression.h"
#include "core/rounding.h"

bool HoldsArithmetic(const QString &text) {
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar ch = text.at(i);
        if (ch == u'*' || ch == u'/' || ch == u'(' || ch == u')' || ((ch == u'+' || ch == u'-') && i > 0))
            return true;
    }
    return false;
}

bool EvaluateCellText(QString &text) {
    bool error = false;
    bool mulDiv = false;
    // EvalExpression reports failure and any product or quotient through its flags; on failure the
    // text is left unchanged.
    double value = EvalExpression(text, error, mulDiv);
    if (error)
        return false;
    if (mulDiv)
        value = RoundDec(CalcDecimals, value);
    text = FloatToText(value);
    return true;
}
