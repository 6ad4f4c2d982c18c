#pragma once
// What the grid says when a typed value cannot be stored, and the check of a typed number
// before it is stored.

#include <QString>
#include <stdexcept>

class TField;

// A typed cell text that cannot be stored, with the reason shown to the user.
class EGridCellText : public std::runtime_error {
public:
    explicit EGridCellText(const QString &reason) : std::runtime_error(reason.toStdString()), reason_(reason) {}
    const QString &Reason() const { return reason_; }

private:
    QString reason_;
};

QString GridTextPrecision();        // "Valoarea depaseste precizia coloanei"
QString GridTextDivisionByZero();
QString GridTextNotANumber();

// Before a typed text is stored: thousand separators out of number texts; an exact-decimal
// text that does not fit the column's precision raises EGridCellText with the reason; an
// untouched date picture becomes empty.
void CheckNumericText(TField *field, QString &text);
