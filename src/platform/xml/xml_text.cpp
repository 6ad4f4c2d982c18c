#include "platform/xml/xml_text.h"

#include <utility>

namespace {

constexpr std::string_view ReplacementCharacter = "\xEF\xBF\xBD";

bool IsContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// The length of the UTF-8 sequence at `pos` when it is a character XML allows, else 0.
size_t AllowedSequenceLength(std::string_view text, size_t pos) {
    const auto at = [&](size_t i) { return static_cast<unsigned char>(text[pos + i]); };
    const size_t left = text.size() - pos;
    const unsigned char lead = at(0);
    if (lead < 0x80)
        return lead >= 0x20 || lead == '\t' || lead == '\n' || lead == '\r' ? 1 : 0;
    if (lead >= 0xC2 && lead <= 0xDF)
        return left >= 2 && IsContinuation(at(1)) ? 2 : 0;
    if (lead >= 0xE0 && lead <= 0xEF) {
        if (left < 3 || !IsContinuation(at(1)) || !IsContinuation(at(2)))
            return 0;
        if (lead == 0xE0 && at(1) < 0xA0)
            return 0;  // overlong
        if (lead == 0xED && at(1) >= 0xA0)
            return 0;  // a surrogate
        if (lead == 0xEF && at(1) == 0xBF && at(2) >= 0xBE)
            return 0;  // U+FFFE, U+FFFF
        return 3;
    }
    if (lead >= 0xF0 && lead <= 0xF4) {
        if (left < 4 || !IsContinuation(at(1)) || !IsContinuation(at(2)) || !IsContinuation(at(3)))
            return 0;
        if ((lead == 0xF0 && at(1) < 0x90) || (lead == 0xF4 && at(1) >= 0x90))
            return 0;  // overlong, or above U+10FFFF
        return 4;
    }
    return 0;
}

// A forbidden but well-formed character is dropped; anything else that is not UTF-8 is
// one bad byte.
bool IsForbiddenCharacter(std::string_view text, size_t pos) {
    const auto lead = static_cast<unsigned char>(text[pos]);
    if (lead < 0x20)
        return true;
    return lead == 0xEF && text.size() - pos >= 3 && static_cast<unsigned char>(text[pos + 1]) == 0xBF &&
           (static_cast<unsigned char>(text[pos + 2]) & 0xFE) == 0xBE;
}

size_t CleanPrefixLength(std::string_view text) {
    size_t pos = 0;
    while (pos < text.size()) {
        const auto c = static_cast<unsigned char>(text[pos]);
        if (c >= 0x20 && c < 0x80) {
            ++pos;
            continue;
        }
        const size_t length = AllowedSequenceLength(text, pos);
        if (length == 0)
            return pos;
        pos += length;
    }
    return pos;
}

}  // namespace

std::string_view CleanXmlText(std::string_view text, bool terminated, std::string &scratch) {
    size_t pos = CleanPrefixLength(text);
    if (pos == text.size() && terminated)
        return text;
    scratch.assign(text.substr(0, pos));
    while (pos < text.size()) {
        const size_t length = AllowedSequenceLength(text, pos);
        if (length > 0) {
            scratch.append(text.substr(pos, length));
            pos += length;
        } else if (IsForbiddenCharacter(text, pos)) {
            pos += static_cast<unsigned char>(text[pos]) < 0x20 ? 1 : 3;
        } else {
            scratch.append(ReplacementCharacter);
            ++pos;
        }
    }
    return scratch;
}

std::string_view CleanXmlComment(std::string_view text, std::string &scratch) {
    if (text.find_first_of('\r') == std::string_view::npos && text.find("--") == std::string_view::npos &&
        (text.empty() || text.back() != '-'))
        return text;
    std::string result;
    result.reserve(text.size() + 8);
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\r') {
            if (i + 1 < text.size() && text[i + 1] == '\n')
                continue;
            result += '\n';
            continue;
        }
        if (c == '-' && !result.empty() && result.back() == '-')
            result += ' ';
        result += c;
    }
    if (!result.empty() && result.back() == '-')
        result += ' ';
    scratch = std::move(result);
    return scratch;
}
