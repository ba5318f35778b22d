#include "Core/AppUtils.h"

#include <gtest/gtest.h>

TEST(CommaTextLines, EncodesLinesOfAText) {
    struct Case {
        QString Text;
        QString Encoded;
    } Cases[] = {
        {"date()", "date()"},
        {"'abc' + date()", R"x("'abc' + date()")x"},
        {"a b\r\nc", R"("a b",c)"},
        {"a\nb\rc\r\n", "a,b,c"}, // every break kind; a final break adds no line
        {"a\r\n\r\nb", "a,,b"},
        {"\r\n", R"("")"},
        {"", ""},
        {R"(say "hi")", R"("say ""hi""")"},
    };
    for (const Case& C : Cases)
        EXPECT_EQ(LinesToCommaText(C.Text), C.Encoded) << C.Text.toStdString();
}

TEST(CommaTextLines, DecodingJoinsWithCrLfAndDropsTrailingBreaks) {
    struct Case {
        QString Encoded;
        QString Text;
    } Cases[] = {
        {R"("a b",c)", "a b\r\nc"},
        {"a,,b", "a\r\n\r\nb"},
        {"a,b,,", "a\r\nb"},
        {R"("")", ""},
        {"", ""},
        {R"("x""y")", R"(x"y)"},
        {"\"a\r\n\",b", "a\r\n\r\nb"}, // breaks inside an item are kept
    };
    for (const Case& C : Cases)
        EXPECT_EQ(CommaTextToLines(C.Encoded), C.Text) << C.Encoded.toStdString();
    const QString Text = QString::fromUtf8("第一行 \"引号\"\r\n,second\r\n\r\nlast");
    EXPECT_EQ(CommaTextToLines(LinesToCommaText(Text)), Text);
}

TEST(HexText, BytesAndBack) {
    EXPECT_EQ(BytesToHex(QByteArray("\x0A\xFF", 2)), "0AFF");
    EXPECT_EQ(BytesToHex(QByteArray()), "");
    EXPECT_EQ(BytesToHex("date()"), "646174652829");
    QByteArray Bytes;
    EXPECT_TRUE(HexToBytes("0aff", Bytes));
    EXPECT_EQ(Bytes, QByteArray("\x0A\xFF", 2));
    EXPECT_TRUE(HexToBytes("", Bytes));
    EXPECT_TRUE(Bytes.isEmpty());
    EXPECT_TRUE(HexToBytes("00", Bytes));
    EXPECT_EQ(Bytes, QByteArray(1, '\0'));
}

TEST(HexText, DamagedTextIsReported) {
    struct Case {
        QString Text;
        QByteArray Readable;
    } Cases[] = {
        {"0AF", QByteArray("\x0A")},    // odd length
        {"0AZZ41", QByteArray("\x0A")}, // a character that is no hex digit
        {"G0", QByteArray()},
        {" 0A", QByteArray()},
        {QString::fromUtf8("０Ａ"), QByteArray()}, // full-width digits are not hex digits
    };
    for (const Case& C : Cases) {
        QByteArray Bytes("stale");
        EXPECT_FALSE(HexToBytes(C.Text, Bytes)) << C.Text.toStdString();
        EXPECT_EQ(Bytes, C.Readable) << C.Text.toStdString();
    }
}
