#include "platform/rtl/code_page.h"

#include <gtest/gtest.h>

namespace {

TEST(CodePage1250, RomanianAndCentralEuropeanLettersRoundTrip) {
    const std::pair<QByteArray, const char *> rows[] = {
        {QByteArray("\xAA\x74\x69\x69\x6E\xFE\xE3", 7), "Ştiinţă"},
        {QByteArray("\xC3\xE2\xEE\xBA\xDE", 5), "ĂâîşŢ"},
        {QByteArray("\x8A\x9A\x80 1", 5), "Šš€ 1"},
        {QByteArray("[Facturi]...Done\r\n"), "[Facturi]...Done\r\n"},
    };
    for (const auto &[bytes, text] : rows) {
        EXPECT_EQ(DecodeCp1250(bytes), QString::fromUtf8(text)) << text;
        EXPECT_EQ(EncodeCp1250(QString::fromUtf8(text)), bytes) << text;
    }
}

TEST(CodePage1250, WhatTheCodePageLacksIsMarked) {
    EXPECT_EQ(EncodeCp1250(QString::fromUtf8("a中b")), QByteArray("a?b"));
    EXPECT_EQ(DecodeCp1250(QByteArray("\x98", 1)), QString(QChar(QChar::ReplacementCharacter)));
}

}  // namespace
