#include "platform/widgets/mask_edit.h"

#include "platform/rtl/format_settings.h"

namespace {

// Characters that a Qt input mask reads as mask characters: a literal needs a backslash.
const QString QtMaskCharacters = QStringLiteral("AaNnXx90Dd#HhBb><!\\[]{};");

// The end of the mask characters: the first ";" that no backslash escapes.
qsizetype MaskFieldEnd(const QString &editMask) {
    for (qsizetype i = 0; i < editMask.size(); ++i) {
        if (editMask[i] == u'\\')
            ++i;
        else if (editMask[i] == u';')
            return i;
    }
    return editMask.size();
}

QChar BlankOf(const QString &editMask, qsizetype fieldEnd) {
    const QStringList fields = editMask.mid(fieldEnd + 1).split(u';');
    if (fieldEnd < editMask.size() && fields.size() >= 2 && !fields[1].isEmpty())
        return fields[1][0];
    return u'_';
}

QChar QtMaskCharacter(QChar c) {
    switch (c.unicode()) {
    case 'L': return u'A';
    case 'l': return u'a';
    case 'A': return u'N';
    case 'a': return u'n';
    case 'C': return u'X';
    case 'c': return u'x';
    case '0': return u'9';
    case '9': return u'0';
    case '#': return u'#';
    case '>': return u'>';
    default: return {};
    }
}

}  // namespace

QString EditMaskToInputMask(const QString &editMask, QChar dateSeparator, QChar timeSeparator) {
    if (editMask.isEmpty())
        return {};
    const qsizetype end = MaskFieldEnd(editMask);
    QString out;
    auto literal = [&out](QChar c) {
        if (c.isNull())
            return;
        if (QtMaskCharacters.contains(c))
            out += u'\\';
        out += c;
    };
    for (qsizetype i = 0; i < end; ++i) {
        const QChar c = editMask[i];
        if (c == u'\\') {
            if (i + 1 < end)
                literal(editMask[++i]);
        } else if (c == u'!') {
            continue;
        } else if (c == u'<') {
            const bool asTyped = i + 1 < end && editMask[i + 1] == u'>';
            out += asTyped ? u'!' : u'<';
            i += asTyped ? 1 : 0;
        } else if (c == u'/') {
            literal(dateSeparator);
        } else if (c == u':') {
            literal(timeSeparator);
        } else if (c == u'_') {
            literal(u' ');
        } else if (const QChar mapped = QtMaskCharacter(c); !mapped.isNull()) {
            out += mapped;
        } else {
            literal(c);
        }
    }
    return out + u';' + BlankOf(editMask, end);
}

TMaskEdit::TMaskEdit(QWidget *parent) : QLineEdit(parent) {}

void TMaskEdit::SetEditMask(const QString &mask) {
    editMask_ = mask;
    const TFormatSettings &settings = FormatSettings();
    setInputMask(EditMaskToInputMask(mask, settings.DateSeparator, settings.TimeSeparator));
}

void TMaskEdit::SetPasswordChar(QChar value) {
    passwordChar_ = value;
    setEchoMode(value.isNull() ? QLineEdit::Normal : QLineEdit::Password);
}

void TMaskEdit::SetBorderStyle(TBorderStyle value) {
    borderStyle_ = value;
    setFrame(value == TBorderStyle::bsSingle);
}
