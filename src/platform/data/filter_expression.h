#pragma once
// The data set's Filter text: comparisons of fields with literals or other fields
// (= <> != < > <= >=), IS [NOT] NULL, AND, OR, NOT and parentheses. Literals are numbers,
// TRUE / FALSE, NULL and texts in single quotes ('' is a quote); a text ending in "*"
// compared with "=" or "<>" matches by its start unless partial compare is switched off.
// Field names stand bare or in square brackets ([Data doc]). The text is compiled once
// against the data set's fields; literals are converted to the field's type then.

#include "platform/data/value.h"

#include <QString>
#include <memory>
#include <vector>

class TDataSet;
class TField;

class TFilterExpression {
public:
    // Throws EDatabaseError for a malformed text, an unknown field or a literal that does
    // not fit its field.
    TFilterExpression(const QString &text, const TDataSet &dataSet, bool caseInsensitive,
                      bool partialCompare);
    ~TFilterExpression();
    TFilterExpression(const TFilterExpression &) = delete;
    TFilterExpression &operator=(const TFilterExpression &) = delete;

    // Evaluates on the record the data set's fields are reading.
    bool Matches() const;

    struct TNode;

private:
    std::unique_ptr<TNode> root_;
};
