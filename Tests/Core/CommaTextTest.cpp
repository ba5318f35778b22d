/*
 * Checks two reversible text forms: lines packed into one comma-separated string, and bytes
 * written as hex digits. Each is tested in both directions, with the cases where going there and
 * back does not restore the input, such as trailing breaks, and with damaged hex input.
 */
#include "Core/AppUtils.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

// Items with blanks or quotes are quoted, and inner quotes doubled. A text of one empty line
// becomes a pair of quotes, which keeps it apart from a text with no lines, encoded as nothing.
TEST(CommaTextLines, EncodesLinesOfAText) {
    struct Case {
        QString Text;
        QString Encoded;
    } Cases[] = {
        {u"date()"_s, u"date()"_s},
        {u"'abc' + date()"_s, uR"x("'abc' + date()")x"_s},
        {u"a b\r\nc"_s, uR"("a b",c)"_s},
        {u"a\nb\rc\r\n"_s, u"a,b,c"_s}, // every break kind; a final break adds no line
        {u"a\r\n\r\nb"_s, u"a,,b"_s},
        {u"\r\n"_s, uR"("")"_s},
        {u""_s, u""_s},
        {uR"(say "hi")"_s, uR"("say ""hi""")"_s},
    };
    for (const Case& C : Cases)
        EXPECT_EQ(LinesToCommaText(C.Text), C.Encoded) << C.Text.toStdString();
}

// Decoding loses what encoding could still tell: a pair of quotes and an empty string both give an
// empty text, and "a,b,," loses its two empty items at the end.
TEST(CommaTextLines, DecodingJoinsWithCrLfAndDropsTrailingBreaks) {
    struct Case {
        QString Encoded;
        QString Text;
    } Cases[] = {
        {uR"("a b",c)"_s, u"a b\r\nc"_s},
        {u"a,,b"_s, u"a\r\n\r\nb"_s},
        {u"a,b,,"_s, u"a\r\nb"_s},
        {uR"("")"_s, u""_s},
        {u""_s, u""_s},
        {uR"("x""y")"_s, uR"(x"y)"_s},
        {u"\"a\r\n\",b"_s, u"a\r\n\r\nb"_s}, // breaks inside an item are kept
    };
    for (const Case& C : Cases)
        EXPECT_EQ(CommaTextToLines(C.Encoded), C.Text) << C.Encoded.toStdString();
    const QString Text = QString::fromUtf8("第一行 \"引号\"\r\n,second\r\n\r\nlast");
    // Holds because the text uses CR LF throughout and has no final break; a lone LF would come
    // back as CR LF.
    EXPECT_EQ(CommaTextToLines(LinesToCommaText(Text)), Text);
}

TEST(HexText, BytesAndBack) {
    EXPECT_EQ(BytesToHex(QByteArray("\x0A\xFF", 2)), u"0AFF"_s);
    EXPECT_EQ(BytesToHex(QByteArray()), u""_s);
    EXPECT_EQ(BytesToHex("date()"), u"646174652829"_s);
    QByteArray Bytes;
    EXPECT_TRUE(HexToBytes(u"0aff"_s, Bytes));
    EXPECT_EQ(Bytes, QByteArray("\x0A\xFF", 2));
    // Bytes still holds 0A FF from the call before, so this shows that the result replaces the old
    // content instead of being appended to it.
    EXPECT_TRUE(HexToBytes(u""_s, Bytes));
    EXPECT_TRUE(Bytes.isEmpty());
    EXPECT_TRUE(HexToBytes(u"00"_s, Bytes));
    EXPECT_EQ(Bytes, QByteArray(1, '\0'));
}

// On failure the output holds the whole bytes read before the damage. "0AZZ41" gives just 0A:
// reading stops at ZZ and does not pick up again at 41.
TEST(HexText, DamagedTextIsReported) {
    struct Case {
        QString Text;
        QByteArray Readable;
    } Cases[] = {
        {u"0AF"_s, QByteArray("\x0A")},    // odd length
        {u"0AZZ41"_s, QByteArray("\x0A")}, // a character that is no hex digit
        {u"G0"_s, QByteArray()},
        {u" 0A"_s, QByteArray()},
        {QString::fromUtf8("０Ａ"), QByteArray()}, // full-width digits are not hex digits
    };
    for (const Case& C : Cases) {
        QByteArray Bytes("stale");
        EXPECT_FALSE(HexToBytes(C.Text, Bytes)) << C.Text.toStdString();
        EXPECT_EQ(Bytes, C.Readable) << C.Text.toStdString();
    }
}
