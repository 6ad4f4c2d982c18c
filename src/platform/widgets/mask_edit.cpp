#include "platform/widgets/mask_edit.h"

#include "platform/rtl/format_settings.h"

#include <vector>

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

namespace {

// The places of a Qt input mask in display order: the literal character, or a null character
// for a place that takes input.
std::vector<QChar> MaskPlaces(const QString &inputMask) {
    static const QString PlaceCharacters = QStringLiteral("AaNnXx90DdHhBb#");
    std::vector<QChar> places;
    const qsizetype end = inputMask.lastIndexOf(u';');
    for (qsizetype i = 0; i < (end < 0 ? inputMask.size() : end); ++i) {
        const QChar c = inputMask[i];
        if (c == u'\\') {
            ++i;
            places.push_back(i < inputMask.size() ? inputMask[i] : QChar(u'\\'));
        } else if (c == u'>' || c == u'<' || c == u'!') {
            continue;
        } else {
            places.push_back(PlaceCharacters.contains(c) ? QChar() : c);
        }
    }
    return places;
}

struct TMaskReading {
    std::vector<QChar> places;
    bool saveLiterals = true;
    QChar blank = u'_';
};

TMaskReading ReadMask(const QString &editMask) {
    TMaskReading reading;
    const TFormatSettings &settings = FormatSettings();
    reading.places = MaskPlaces(EditMaskToInputMask(editMask, settings.DateSeparator, settings.TimeSeparator));
    const qsizetype end = MaskFieldEnd(editMask);
    reading.blank = BlankOf(editMask, end);
    if (end < editMask.size()) {
        const QString save = editMask.mid(end + 1).section(u';', 0, 0);
        reading.saveLiterals = save != QStringLiteral("0");
    }
    return reading;
}

}  // namespace

QString MaskedEditText(const QString &editMask, const QString &displayText) {
    if (editMask.isEmpty())
        return displayText;
    const TMaskReading mask = ReadMask(editMask);
    QString text;
    for (qsizetype i = 0; i < displayText.size(); ++i) {
        const bool literal = i < static_cast<qsizetype>(mask.places.size()) && !mask.places[static_cast<std::size_t>(i)].isNull();
        if (literal) {
            if (mask.saveLiterals)
                text += displayText[i];
        } else {
            text += displayText[i] == mask.blank ? QChar(u' ') : displayText[i];
        }
    }
    return text;
}

bool MaskedTextIsBlank(const QString &editMask, const QString &text) {
    if (editMask.isEmpty())
        return text.isEmpty();
    const TMaskReading mask = ReadMask(editMask);
    // Only blanks and the mask's own literals, wherever the text keeps them.
    QString literals;
    for (const QChar place : mask.places)
        if (!place.isNull())
            literals += place;
    for (const QChar c : text)
        if (c != u' ' && c != mask.blank && !literals.contains(c))
            return false;
    return true;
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
