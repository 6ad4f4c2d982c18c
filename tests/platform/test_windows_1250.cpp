// The Windows-1250 table: every byte and every letter of the code page both ways, the best fit
// for the Romanian comma-below letters, and the reading of a file that may be UTF-8.

#include "platform/os/windows_1250.h"

#include <gtest/gtest.h>

namespace {

TEST(Windows1250, EveryByteAndEveryLetterOfThePageRoundTrips) {
    QByteArray all;
    for (int b = 0; b < 256; ++b)
        all.append(char(b));
    const QString text = DecodeWindows1250(all);
    ASSERT_EQ(text.size(), 256);
    QByteArray back;
    ASSERT_TRUE(EncodeWindows1250(text, back));
    EXPECT_EQ(back, all);

    // Each letter alone, with and without the best fit; the page has 83 letters above ASCII.
    int letters = 0;
    for (int b = 0x80; b < 256; ++b) {
        const QChar letter = text.at(b);
        if (!letter.isLetter())
            continue;
        ++letters;
        for (const bool bestFit : {false, true}) {
            QByteArray one;
            ASSERT_TRUE(EncodeWindows1250(QString(letter), one, bestFit)) << b;
            EXPECT_EQ(one, QByteArray(1, char(b))) << b;
        }
        EXPECT_EQ(DecodeWindows1250(QByteArray(1, char(b))), QString(letter));
    }
    EXPECT_EQ(letters, 83);
    // The Romanian ones at their places.
    EXPECT_EQ(DecodeWindows1250("\xC3\xE3\xC2\xE2\xCE\xEE\xAA\xBA\xDE\xFE"), QString::fromUtf8("ĂăÂâÎîŞşŢţ"));
}

TEST(Windows1250, CommaBelowLettersFitTheirCedillaOnesOnlyWhenAsked) {
    const QString commaBelow = QString::fromUtf8("ȘșȚț");
    QByteArray out("x");
    EXPECT_FALSE(EncodeWindows1250(commaBelow, out));
    EXPECT_TRUE(out.isEmpty());
    ASSERT_TRUE(EncodeWindows1250(commaBelow, out, true));
    EXPECT_EQ(out, QByteArray("\xAA\xBA\xDE\xFE"));
    // Beyond the page, the best fit fails as well.
    EXPECT_FALSE(EncodeWindows1250(QString::fromUtf8("ș中"), out, true));
}

TEST(Windows1250, AFileReadsAsUtf8WhenItIsUtf8) {
    const struct {
        QByteArray bytes;
        const char *text;
    } cases[] = {
        {"plain ASCII", "plain ASCII"},
        {"\xC8\x99i \xC8\x9B", "și ț"},               // UTF-8
        {"\xEF\xBB\xBF\xC4\x83", "ă"},                 // UTF-8 with its byte-order mark
        {"\xBAi \xFE\xE3r\xE3", "şi ţără"},            // Windows-1250
        {"cap\xE3t \xC3", "capăt Ă"},                   // a last byte that only starts UTF-8
    };
    for (const auto &c : cases)
        EXPECT_EQ(DecodeUtf8OrWindows1250(c.bytes), QString::fromUtf8(c.text)) << c.text;
}

}  // namespace
