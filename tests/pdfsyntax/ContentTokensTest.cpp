// Content cut into tokens as a reader cuts it, each token as it is written.
#include "pdfsyntax/ContentTokens.h"

#include <QByteArray>
#include <QList>

#include <gtest/gtest.h>

using pdfsyntax::ContentTokens;
using Kind = ContentTokens::Kind;

namespace {

struct Expected {
    Kind kind;
    QByteArray text;
    // False only where the content ends before the token is closed; the text is then all that was
    // left. The default lets the other rows leave it out.
    bool complete = true;
};

} // namespace

TEST(ContentTokensTest, EachTokenAsItIsWritten)
{
    // After ID one white space is passed over, and the data runs to an EI that has white space
    // before it and does not go on as a longer word. In "ID x EIx EI" the first EI is followed by
    // x, so the data is "x EIx". Parentheses and % in the data open neither a string nor a
    // comment.
    const struct {
        const char *name;
        // A literal is split after \x80 because a hex escape takes every hex digit that follows,
        // and the E of EI would be one.
        QByteArray content;
        // The closing Kind::end is not listed, as the loop below stops at it without storing it.
        QList<Expected> tokens;
    } rows[] = {
        {"nothing", "", {}},
        {"white space and a comment only", " \t\r\n\f% BT (x) Tj\n", {}},
        {"operators and numbers",
         "BT 12.5 -3 .5 Tf",
         {{Kind::regular, "BT"},
          {Kind::regular, "12.5"},
          {Kind::regular, "-3"},
          {Kind::regular, ".5"},
          {Kind::regular, "Tf"}}},
        {"names, written with their codes",
         "/F1 /He#6Cv/A",
         {{Kind::name, "/F1"}, {Kind::name, "/He#6Cv"}, {Kind::name, "/A"}}},
        {"strings with nested and escaped parentheses",
         "(a (b) c)(\\)x)Tj",
         {{Kind::literalString, "(a (b) c)"}, {Kind::literalString, "(\\)x)"}, {Kind::regular, "Tj"}}},
        {"hex strings and dictionaries",
         "<48 69><</A 1>>",
         {{Kind::hexString, "<48 69>"},
          {Kind::delimiter, "<<"},
          {Kind::name, "/A"},
          {Kind::regular, "1"},
          {Kind::delimiter, ">>"}}},
        {"an array without blanks",
         "[(A)-20<42>]TJ",
         {{Kind::delimiter, "["},
          {Kind::literalString, "(A)"},
          {Kind::regular, "-20"},
          {Kind::hexString, "<42>"},
          {Kind::delimiter, "]"},
          {Kind::regular, "TJ"}}},
        {"a comment ends a token", "12% note\n3", {{Kind::regular, "12"}, {Kind::regular, "3"}}},
        {"inline image data, taken whole (\"EI\" after no white space inside)",
         QByteArray("BI /W 2 ID (\x80"
                    "EI%) EI Q"),
         {{Kind::regular, "BI"},
          {Kind::name, "/W"},
          {Kind::regular, "2"},
          {Kind::regular, "ID"},
          {Kind::inlineImageData, QByteArray("(\x80"
                                             "EI%)")},
          {Kind::regular, "EI"},
          {Kind::regular, "Q"}}},
        {"inline image data that holds \" EI\" inside a longer word",
         "ID x EIx EI",
         {{Kind::regular, "ID"}, {Kind::inlineImageData, "x EIx"}, {Kind::regular, "EI"}}},
        {"no inline image data",
         "ID EI",
         {{Kind::regular, "ID"}, {Kind::inlineImageData, ""}, {Kind::regular, "EI"}}},
        {"a string left open", "(a (b)", {{Kind::literalString, "(a (b)", false}}},
        {"a hex string left open", "<48 6", {{Kind::hexString, "<48 6", false}}},
        {"inline image data without its end",
         "ID \x01\x02 E",
         {{Kind::regular, "ID"}, {Kind::inlineImageData, "\x01\x02 E", false}}},
        {"a lone closing delimiter", ") >", {{Kind::delimiter, ")"}, {Kind::delimiter, ">"}}},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        ContentTokens tokens(row.content);
        QList<Expected> found;
        for (ContentTokens::Token token = tokens.next(); token.kind != Kind::end; token = tokens.next()) {
            // Stops a tokenizer that never reaches the end. One token too many is still let in:
            // with no tokens expected, the first passes as 0 < 1 and the second fails as 1 < 1. A
            // single extra token is thus reported by the size check after the loop.
            ASSERT_LT(found.size(), row.tokens.size() + 1);
            found.append({token.kind, token.text.toByteArray(), token.complete});
        }
        // Must stop the test on a mismatch, since the loop below indexes row.tokens by the size of
        // found.
        ASSERT_EQ(found.size(), row.tokens.size());
        for (qsizetype i = 0; i < found.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(found[i].kind, row.tokens[i].kind);
            EXPECT_EQ(found[i].text, row.tokens[i].text);
            EXPECT_EQ(found[i].complete, row.tokens[i].complete);
        }
        // The end stays the end.
        EXPECT_EQ(tokens.next().kind, Kind::end);
    }
}
