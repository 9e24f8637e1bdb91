/*
 * Tables fix how a QString becomes a PDF string token and how such a token is read back, and a
 * last test sends text through both. A token carries its own delimiters, ( ) or < >. Reading gives
 * nullopt for what is no complete string, which is not the same as an empty text.
 */
#include "pdfsyntax/PdfTextString.h"

#include <gtest/gtest.h>

using namespace pdfsyntax;

struct EncodeCase {
    QString text;
    QByteArray written;
};

TEST(CatalogTextString, EncodesLiteralWhenPdfDocEncodingAgreesElseUtf16Hex)
{
    // One character that does not agree turns the whole string to hex. U+00E5 stays the byte E5,
    // but U+0080 cannot stay 80, since that byte is a bullet in PDFDocEncoding.
    const EncodeCase cases[] = {
        {QStringLiteral("sv-SE"), "(sv-SE)"},
        {QStringLiteral("a(b)c\\"), "(a\\(b\\)c\\\\)"},
        {QStringLiteral("sv-å"), "(sv-\xE5)"},
        {QStringLiteral(""), "()"},
        {QStringLiteral("ру"), "<FEFF04400443>"},
        {QStringLiteral("zh-中文"), "<FEFF007A0068002D4E2D6587>"},
        {QString(QChar(0xAD)), "<FEFF00AD>"},
        {QString(QChar(0x80)), "<FEFF0080>"},
        {QStringLiteral("a\tb"), "<FEFF006100090062>"},
    };
    for (const EncodeCase &c : cases)
        EXPECT_EQ(encodeTextString(c.text), c.written) << c.text.toStdString();
}

struct DecodeCase {
    QByteArray token;
    std::optional<QString> text;
};

TEST(CatalogTextString, DecodesLiteralAndHexStrings)
{
    // An octal escape takes at most three digits, so \1022 is B followed by 2. A missing last hex
    // digit counts as 0: <737> is 73 70, "sp".
    const DecodeCase cases[] = {
        {"(sv)", QStringLiteral("sv")},
        {"(a\\)b)", QStringLiteral("a)b")},
        {"(a(b)c)", QStringLiteral("a(b)c")},
        {"(\\101\\1022)", QStringLiteral("AB2")},
        {"(a\\\nb\\\r\nc)", QStringLiteral("abc")},
        {"(\\n\\t\\q)", QStringLiteral("\n\tq")},
        {"(a\r\nb)", QStringLiteral("a\nb")},
        {"(\xE5)", QStringLiteral("å")},
        {"(\xFE\xFF\x04\x40)", QStringLiteral("р")},
        {"<FEFF0073 0076>", QStringLiteral("sv")},
        {"<7376>", QStringLiteral("sv")},
        {"<737>", QStringLiteral("sp")},
        {"<FEFF>", QStringLiteral("")},
        {"<EFBBBFC3A5>", QStringLiteral("å")},
        {"<zz>", std::nullopt},
        {"<<>>", std::nullopt},
        {"/sv", std::nullopt},
        {"(open", std::nullopt},
    };
    for (const DecodeCase &c : cases)
        EXPECT_EQ(decodeTextString(c.token), c.text) << c.token.constData();
}

TEST(CatalogTextString, WhatIsWrittenReadsBackTheSame)
{
    // QString() is written as "()" and still compares equal when read back, as Qt holds null and
    // empty strings equal.
    for (const QString &text : {QStringLiteral("sv-SE"), QStringLiteral("(x)\\y"), QStringLiteral("fr-ç"),
                                QStringLiteral("ja-日本"), QStringLiteral("a\nb"), QString()})
        EXPECT_EQ(decodeTextString(encodeTextString(text)), text) << text.toStdString();
}
