#include "service/PKCE.h"

#include <QRegularExpression>
#include <QSet>

#include <gtest/gtest.h>

TEST(PKCE, ChallengeIsTheS256TransformOfTheVerifier)
{
    // The worked example of the PKCE standard.
    const PKCE::Pair pair = PKCE::challenge(QStringLiteral("dBjftJeZ4CVP-mB92K27uhbUJU1p1r_wW1gFWFOEjXk"));
    EXPECT_EQ(pair.verifier, QStringLiteral("dBjftJeZ4CVP-mB92K27uhbUJU1p1r_wW1gFWFOEjXk"));
    EXPECT_EQ(pair.challenge, QStringLiteral("E9Melhoa2OwvFrEMTJguCHaoeK1t8URWbuGJSstw-cM"));
}

TEST(PKCE, RandomTextsAreUnpaddedBase64URLOfTheAskedLength)
{
    const QRegularExpression alphabet(QStringLiteral("^[A-Za-z0-9_-]*$"));
    const struct {
        int bytes;
        int characters;
    } cases[] = {{0, 0}, {1, 2}, {2, 3}, {3, 4}, {31, 42}, {32, 43}, {33, 44}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.bytes);
        for (int i = 0; i < 50; ++i) {
            const QString text = PKCE::randomURLSafeString(c.bytes);
            ASSERT_EQ(text.size(), c.characters);
            ASSERT_TRUE(alphabet.match(text).hasMatch()) << text.toStdString();
        }
    }
}

TEST(PKCE, RandomTextsDoNotRepeatAndUseTheWholeAlphabet)
{
    QSet<QString> seen;
    QSet<QChar> characters;
    for (int i = 0; i < 200; ++i) {
        const QString text = PKCE::randomURLSafeString(32);
        seen.insert(text);
        for (QChar c : text)
            characters.insert(c);
    }
    EXPECT_EQ(seen.size(), 200);
    // 200 × 43 draws leave no character of the 64 unseen unless the source is broken.
    EXPECT_EQ(characters.size(), 64);
}
