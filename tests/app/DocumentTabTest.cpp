/*
 * Checks a tab's title, file URL and id, with and without a file, and when its title signal fires.
 */
#include "app/DocumentTab.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

TEST(DocumentTab, TitleIsTheFileNameOrNamnlosWithoutAFile)
{
    const DocumentTab withFile(QUrl::fromLocalFile(QStringLiteral("/tmp/Offert 12.pdf")));
    EXPECT_EQ(withFile.title(), QStringLiteral("Offert 12.pdf"));
    const DocumentTab merged(std::nullopt);
    EXPECT_EQ(merged.title(), QStringLiteral("Namnlös"));
    EXPECT_FALSE(merged.url().has_value());
}

TEST(DocumentTab, EveryTabHasItsOwnIdAndTitleNotifiesOnlyOnChange)
{
    DocumentTab a(std::nullopt);
    const DocumentTab b(std::nullopt);
    EXPECT_NE(a.id(), b.id());
    EXPECT_FALSE(a.id().isNull());

    QSignalSpy spy(&a, &DocumentTab::titleChanged);
    // A tab without a file already has this title, so setting it again leaves the count at 0; the
    // new text after it raises the count to 1.
    a.setTitle(QStringLiteral("Namnlös"));
    EXPECT_EQ(spy.count(), 0);
    a.setTitle(QStringLiteral("Ny"));
    EXPECT_EQ(spy.count(), 1);
    EXPECT_EQ(a.title(), QStringLiteral("Ny"));
}
