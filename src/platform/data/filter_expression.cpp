#include "platform/data/filter_expression.h"

#include "platform/data/database_error.h"
#include "platform/data/dataset.h"
#include "platform/data/value_compare.h"
#include "platform/data/value_convert.h"

namespace {

enum class TTok { Name, Text, Number, Op, LParen, RParen, And, Or, Not, Is, Null, True, False, End };

struct TToken {
    TTok kind = TTok::End;
    QString text;
};

enum class TCmp { Eq, Ne, Lt, Gt, Le, Ge };

[[noreturn]] void Malformed(const QString &text) {
    DatabaseError(QStringLiteral("Filter expression incorrectly formatted: %1").arg(text));
}

TTok Keyword(const QString &word) {
    static const std::pair<const char16_t *, TTok> words[] = {
        {u"AND", TTok::And}, {u"OR", TTok::Or},     {u"NOT", TTok::Not},     {u"IS", TTok::Is},
        {u"NULL", TTok::Null}, {u"TRUE", TTok::True}, {u"FALSE", TTok::False}};
    for (const auto &[w, kind] : words)
        if (word.compare(QStringView(w), Qt::CaseInsensitive) == 0)
            return kind;
    return TTok::Name;
}

bool IsNameChar(QChar c) { return c.isLetterOrNumber() || c == u'_' || c == u'.' || c == u'$'; }

std::vector<TToken> Tokenize(const QString &s) {
    std::vector<TToken> out;
    qsizetype i = 0;
    const qsizetype n = s.size();
    while (i < n) {
        const QChar c = s[i];
        if (c.isSpace()) {
            ++i;
        } else if (c == u'(' || c == u')') {
            out.push_back({c == u'(' ? TTok::LParen : TTok::RParen, QString(c)});
            ++i;
        } else if (c == u'\'') {
            QString text;
            ++i;
            for (;;) {
                if (i >= n)
                    Malformed(s);
                if (s[i] == u'\'') {
                    if (i + 1 < n && s[i + 1] == u'\'') {
                        text += u'\'';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                text += s[i++];
            }
            out.push_back({TTok::Text, text});
        } else if (c == u'[') {
            const qsizetype close = s.indexOf(u']', i + 1);
            if (close < 0)
                Malformed(s);
            out.push_back({TTok::Name, s.mid(i + 1, close - i - 1)});
            i = close + 1;
        } else if (c == u'<' || c == u'>' || c == u'=' || c == u'!') {
            QString op(c);
            if (i + 1 < n && (s[i + 1] == u'=' || (c == u'<' && s[i + 1] == u'>')))
                op += s[i + 1];
            if (op == u"!")
                Malformed(s);
            out.push_back({TTok::Op, op});
            i += op.size();
        } else if (c.isDigit() || c == u'-' || (c == u'.' && i + 1 < n && s[i + 1].isDigit())) {
            qsizetype j = i + 1;
            while (j < n && (s[j].isDigit() || s[j] == u'.' ||
                             ((s[j] == u'e' || s[j] == u'E') && j + 1 < n) ||
                             ((s[j] == u'+' || s[j] == u'-') && (s[j - 1] == u'e' || s[j - 1] == u'E'))))
                ++j;
            out.push_back({TTok::Number, s.mid(i, j - i)});
            i = j;
        } else if (IsNameChar(c)) {
            qsizetype j = i;
            while (j < n && IsNameChar(s[j]))
                ++j;
            const QString word = s.mid(i, j - i);
            out.push_back({Keyword(word), word});
            i = j;
        } else {
            Malformed(s);
        }
    }
    out.push_back({TTok::End, QString()});
    return out;
}

TValue NumberLiteral(const QString &text, const QString &whole) {
    bool ok = false;
    const long long n = text.toLongLong(&ok);
    if (ok)
        return TValue(n);
    TBcd b;
    if (TBcd::TryParse(text, b))
        return TValue(b);
    const double d = text.toDouble(&ok);
    if (!ok)
        Malformed(whole);
    return TValue(d);
}

}  // namespace

struct TFilterExpression::TNode {
    enum class Kind { And, Or, Not, Compare, IsNull } kind = Kind::Compare;
    std::unique_ptr<TNode> left, right;
    // comparisons
    TCmp cmp = TCmp::Eq;
    TField *leftField = nullptr, *rightField = nullptr;
    TValue leftValue, rightValue;
    bool partial = false;
    bool negate = false;  // IS NOT NULL
    bool caseInsensitive = false;

    bool Eval() const;
    bool EvalCompare() const;
};

bool TFilterExpression::TNode::Eval() const {
    switch (kind) {
    case Kind::And:
        return left->Eval() && right->Eval();
    case Kind::Or:
        return left->Eval() || right->Eval();
    case Kind::Not:
        return !left->Eval();
    case Kind::IsNull:
        return leftField->IsNull() != negate;
    case Kind::Compare:
        return EvalCompare();
    }
    return false;
}

bool TFilterExpression::TNode::EvalCompare() const {
    const TValue &a = leftField ? leftField->Value() : leftValue;
    const TValue &b = rightField ? rightField->Value() : rightValue;
    if (a.IsNull() || b.IsNull()) {
        // An empty text literal also finds the records that hold nothing.
        const TValue &other = a.IsNull() ? b : a;
        const bool emptyText = other.IsNull() || (other.Is<QString>() && other.Get<QString>().isEmpty());
        if (cmp == TCmp::Eq)
            return emptyText;
        if (cmp == TCmp::Ne)
            return !emptyText;
        return false;
    }
    if (partial) {
        const bool starts = leftField ? TextStartsWith(a, b, caseInsensitive)
                                      : TextStartsWith(b, a, caseInsensitive);
        return cmp == TCmp::Eq ? starts : !starts;
    }
    const int c = CompareValues(a, b, caseInsensitive);
    switch (cmp) {
    case TCmp::Eq: return c == 0;
    case TCmp::Ne: return c != 0;
    case TCmp::Lt: return c < 0;
    case TCmp::Gt: return c > 0;
    case TCmp::Le: return c <= 0;
    case TCmp::Ge: return c >= 0;
    }
    return false;
}

namespace {

class TParser {
public:
    using TNode = TFilterExpression::TNode;

    TParser(const QString &text, const TDataSet &dataSet, bool caseInsensitive, bool partialCompare)
        : text_(text), tokens_(Tokenize(text)), dataSet_(dataSet), caseInsensitive_(caseInsensitive),
          partialCompare_(partialCompare) {}

    std::unique_ptr<TNode> Parse() {
        auto node = ParseOr();
        if (Peek().kind != TTok::End)
            Malformed(text_);
        return node;
    }

private:
    struct TOperand {
        TField *field = nullptr;
        TValue value;
        bool isNull = false;
    };

    const TToken &Peek() const { return tokens_[pos_]; }
    const TToken &Take() { return tokens_[pos_ < tokens_.size() - 1 ? pos_++ : pos_]; }
    void Expect(TTok kind) {
        if (Take().kind != kind)
            Malformed(text_);
    }

    std::unique_ptr<TNode> Join(TNode::Kind kind, std::unique_ptr<TNode> l, std::unique_ptr<TNode> r) {
        auto node = std::make_unique<TNode>();
        node->kind = kind;
        node->left = std::move(l);
        node->right = std::move(r);
        return node;
    }

    std::unique_ptr<TNode> ParseOr() {
        auto node = ParseAnd();
        while (Peek().kind == TTok::Or) {
            Take();
            node = Join(TNode::Kind::Or, std::move(node), ParseAnd());
        }
        return node;
    }

    std::unique_ptr<TNode> ParseAnd() {
        auto node = ParseUnary();
        while (Peek().kind == TTok::And) {
            Take();
            node = Join(TNode::Kind::And, std::move(node), ParseUnary());
        }
        return node;
    }

    std::unique_ptr<TNode> ParseUnary() {
        if (Peek().kind == TTok::Not) {
            Take();
            return Join(TNode::Kind::Not, ParseUnary(), nullptr);
        }
        if (Peek().kind == TTok::LParen) {
            Take();
            auto node = ParseOr();
            Expect(TTok::RParen);
            return node;
        }
        return ParseComparison();
    }

    TOperand ParseOperand() {
        const TToken &t = Take();
        TOperand op;
        switch (t.kind) {
        case TTok::Name:
            op.field = dataSet_.FieldByName(t.text);
            break;
        case TTok::Text:
            op.value = t.text;
            break;
        case TTok::Number:
            op.value = NumberLiteral(t.text, text_);
            break;
        case TTok::True:
        case TTok::False:
            op.value = t.kind == TTok::True;
            break;
        case TTok::Null:
            op.isNull = true;
            break;
        default:
            Malformed(text_);
        }
        return op;
    }

    static TCmp CmpOf(const QString &op) {
        if (op == u"=") return TCmp::Eq;
        if (op == u"<>" || op == u"!=") return TCmp::Ne;
        if (op == u"<") return TCmp::Lt;
        if (op == u">") return TCmp::Gt;
        if (op == u"<=") return TCmp::Le;
        return TCmp::Ge;
    }

    std::unique_ptr<TNode> NullTest(TField *field, bool negate) {
        if (!field)
            Malformed(text_);
        auto node = std::make_unique<TNode>();
        node->kind = TNode::Kind::IsNull;
        node->leftField = field;
        node->negate = negate;
        return node;
    }

    // A literal compared with a field takes the field's type.
    TValue Literal(const TValue &value, const TField *field, bool &partial, TCmp cmp) {
        if (!field)
            return value;
        if (value.Is<QString>() && IsTextType(field->DataType())) {
            const QString &s = value.Get<QString>();
            if (partialCompare_ && s.endsWith(u'*') && (cmp == TCmp::Eq || cmp == TCmp::Ne)) {
                partial = true;
                return TValue(s.left(s.size() - 1));
            }
            return value;
        }
        TValue out;
        if (!TryConvertValue(value, field->DataType(), out))
            DatabaseError(QStringLiteral("Type mismatch in expression"));
        return out;
    }

    std::unique_ptr<TNode> ParseComparison() {
        TOperand left = ParseOperand();
        if (Peek().kind == TTok::Is) {
            Take();
            bool negate = false;
            if (Peek().kind == TTok::Not) {
                Take();
                negate = true;
            }
            Expect(TTok::Null);
            return NullTest(left.field, negate);
        }
        const TToken &opToken = Take();
        if (opToken.kind != TTok::Op)
            Malformed(text_);
        const TCmp cmp = CmpOf(opToken.text);
        TOperand right = ParseOperand();
        if (left.isNull || right.isNull) {
            if (cmp != TCmp::Eq && cmp != TCmp::Ne)
                Malformed(text_);
            return NullTest(left.isNull ? right.field : left.field, cmp == TCmp::Ne);
        }
        auto node = std::make_unique<TNode>();
        node->kind = TNode::Kind::Compare;
        node->cmp = cmp;
        node->caseInsensitive = caseInsensitive_;
        node->leftField = left.field;
        node->rightField = right.field;
        node->leftValue = Literal(left.value, right.field, node->partial, cmp);
        node->rightValue = Literal(right.value, left.field, node->partial, cmp);
        return node;
    }

    QString text_;
    std::vector<TToken> tokens_;
    std::size_t pos_ = 0;
    const TDataSet &dataSet_;
    bool caseInsensitive_;
    bool partialCompare_;
};

}  // namespace

TFilterExpression::TFilterExpression(const QString &text, const TDataSet &dataSet, bool caseInsensitive,
                                     bool partialCompare)
    : root_(TParser(text, dataSet, caseInsensitive, partialCompare).Parse()) {}

TFilterExpression::~TFilterExpression() = default;

bool TFilterExpression::Matches() const { return root_->Eval(); }
