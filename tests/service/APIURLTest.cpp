#include "service/APIURL.h"

#include <gtest/gtest.h>

TEST(APIURL, ExactlyOneSlashBetweenBaseRootAndPath)
{
    struct Case {
        const char *base;
        QString path;
        APIQuery query;
        const char *url;
    };
    const Case cases[] = {
        {"https://app.mirvo.se", QStringLiteral("me"), {}, "https://app.mirvo.se/api/mobile/v1/me"},
        {"https://app.mirvo.se/", QStringLiteral("me"), {}, "https://app.mirvo.se/api/mobile/v1/me"},
        {"http://127.0.0.1:8080",
         QStringLiteral("documents/d1/pdf-blocks/b1/placed-fields"),
         {},
         "http://127.0.0.1:8080/api/mobile/v1/documents/d1/pdf-blocks/b1/placed-fields"},
        {"https://app.mirvo.se",
         QStringLiteral("documents/d1/download"),
         {{"type", QStringLiteral("SIGNED")}},
         "https://app.mirvo.se/api/mobile/v1/documents/d1/download?type=SIGNED"},
        {"https://app.mirvo.se",
         QStringLiteral("contacts"),
         {{"search", QString()}},
         "https://app.mirvo.se/api/mobile/v1/contacts?search="},
        {"https://app.mirvo.se",
         QStringLiteral("documents/") + encodePathSegment(QStringLiteral("100%/ä")),
         {},
         "https://app.mirvo.se/api/mobile/v1/documents/100%25%2F%C3%A4"},
        {"https://app.mirvo.se",
         QStringLiteral("a b/ä"),
         {},
         "https://app.mirvo.se/api/mobile/v1/a%20b/%C3%A4"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.url);
        EXPECT_EQ(apiURL(QUrl(QString::fromLatin1(c.base)), c.path, c.query).toEncoded(), QByteArray(c.url));
    }
}
