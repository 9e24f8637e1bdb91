/*
 * Exercises the recent files list of the settings store against real files in a temporary folder.
 * Tests add, list and remove URLs through a store, then read the INI key through a separate
 * QSettings, so what the store reports and what it has written are checked apart. That split
 * matters because listing hides files that are gone without writing, while adding and removing
 * rewrite the list. Some tests write the INI text by hand first, which has to happen before the
 * store is built over it.
 */
#include "settings/SettingsStore.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// GoogleTest builds a new fixture for each test, so every test starts with its own empty folder
// and no INI file.
class RecentFilesTest : public ::testing::Test {
protected:
    QString iniPath() const { return m_dir.filePath(QStringLiteral("settings.ini")); }

    // Creates a file in the test folder and returns its absolute path.
    QString makeFile(const QString &name)
    {
        const QString path = m_dir.filePath(name);
        QFile file(path);
        // Not an ASSERT, because a fatal check returns without a value and cannot be used in a
        // function that returns one.
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("%PDF-1.7\n");
        return path;
    }

    // Gives the paths newest first, as written. A missing key and an empty list both come back
    // empty, which is why isStored exists.
    QStringList stored() const
    {
        QSettings file(iniPath(), QSettings::IniFormat);
        return file.value(QStringLiteral("settings.recentFiles")).toStringList();
    }
    bool isStored() const
    {
        QSettings file(iniPath(), QSettings::IniFormat);
        return file.contains(QStringLiteral("settings.recentFiles"));
    }

    // Replaces the whole file, so other keys are lost too. QSettings keeps keys without a group
    // under [General], hence that header.
    void writeIni(const QByteArray &line)
    {
        QFile file(iniPath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write("[General]\n" + line + "\n");
    }

    static QList<QUrl> urls(const QStringList &paths)
    {
        QList<QUrl> result;
        for (const QString &path : paths)
            result.append(QUrl::fromLocalFile(path));
        return result;
    }

    QTemporaryDir m_dir;
};

} // namespace

TEST_F(RecentFilesTest, NothingStoredListsNothingAndOneAddStoresOneEntry)
{
    SettingsStore store(iniPath());
    EXPECT_TRUE(store.recentFiles().isEmpty());
    // Neither building the store nor listing may create the key.
    EXPECT_FALSE(isStored());

    const QString a = makeFile(QStringLiteral("a.pdf"));
    store.addRecentFile(QUrl::fromLocalFile(a));
    EXPECT_EQ(stored(), QStringList{a});
    // A second store over the same file must reach the same list from what was written.
    EXPECT_EQ(SettingsStore(iniPath()).recentFiles(), urls({a}));
}

TEST_F(RecentFilesTest, ReopeningMovesTheFileToTheFrontOnce)
{
    const QString a = makeFile(QStringLiteral("a.pdf"));
    const QString b = makeFile(QStringLiteral("b.pdf"));
    SettingsStore store(iniPath());
    // The list goes from a to b, a and then to a, b: the second opening of a moves its entry
    // instead of adding one.
    for (const QString &path : {a, b, a})
        store.addRecentFile(QUrl::fromLocalFile(path));
    EXPECT_EQ(stored(), (QStringList{a, b}));
    EXPECT_EQ(store.recentFiles(), urls({a, b}));
}

TEST_F(RecentFilesTest, KeepsTheTwelveNewest)
{
    SettingsStore store(iniPath());
    QStringList opened;
    for (int i = 0; i < 13; ++i) {
        opened.append(makeFile(QStringLiteral("f%1.pdf").arg(i)));
        store.addRecentFile(QUrl::fromLocalFile(opened.last()));
    }
    // The files f0 to f12 make 13 entries. Reversed, the list runs from f12 to f0, and dropping
    // the last leaves the 12 that should remain.
    QStringList newestFirst(opened.rbegin(), opened.rend());
    newestFirst.removeLast();
    EXPECT_EQ(stored(), newestFirst);
    EXPECT_EQ(stored().size(), 12);
    EXPECT_FALSE(stored().contains(opened.first()));
}

TEST_F(RecentFilesTest, DeletedFileIsHiddenAtOnceAndDroppedAtTheNextWrite)
{
    const QString a = makeFile(QStringLiteral("a.pdf"));
    const QString b = makeFile(QStringLiteral("b.pdf"));
    const QString c = makeFile(QStringLiteral("c.pdf"));
    SettingsStore store(iniPath());
    store.addRecentFile(QUrl::fromLocalFile(a));
    store.addRecentFile(QUrl::fromLocalFile(b));
    ASSERT_TRUE(QFile::remove(a));

    EXPECT_EQ(store.recentFiles(), urls({b}));
    EXPECT_EQ(stored(), (QStringList{b, a})); // listing writes nothing back

    // Adding c rewrites the list, and the entry for the deleted a goes with that write.
    store.addRecentFile(QUrl::fromLocalFile(c));
    EXPECT_EQ(stored(), (QStringList{c, b}));
}

TEST_F(RecentFilesTest, RemovalDropsTheFileAndEveryUnresolvableEntry)
{
    const QString a = makeFile(QStringLiteral("a.pdf"));
    const QString b = makeFile(QStringLiteral("b.pdf"));
    const QString c = makeFile(QStringLiteral("c.pdf"));
    const QString notListed = makeFile(QStringLiteral("d.pdf"));
    SettingsStore store(iniPath());
    for (const QString &path : {a, b, c})
        store.addRecentFile(QUrl::fromLocalFile(path));
    ASSERT_TRUE(QFile::remove(a));

    // The result leaves out both the file asked about, b, and the deleted a, so only c remains.
    EXPECT_EQ(store.recentBookmarks(QUrl::fromLocalFile(b)), QStringList{c});
    EXPECT_EQ(stored(), (QStringList{c, b, a})); // asking writes nothing

    // The file to remove is not in the list, yet the call still rewrites it and thereby drops the
    // deleted a.
    store.removeRecentFile(QUrl::fromLocalFile(notListed));
    EXPECT_EQ(stored(), (QStringList{c, b}));
    store.removeRecentFile(QUrl::fromLocalFile(b));
    EXPECT_EQ(stored(), QStringList{c});
    // A file that is gone can still be removed by its URL.
    ASSERT_TRUE(QFile::remove(c));
    store.removeRecentFile(QUrl::fromLocalFile(c));
    EXPECT_TRUE(stored().isEmpty());
    EXPECT_TRUE(store.recentFiles().isEmpty());
}

TEST_F(RecentFilesTest, IdentityIsTheCleanedPathWithoutFollowingLinks)
{
    const QString a = makeFile(QStringLiteral("a.pdf"));
    const QString link = m_dir.filePath(QStringLiteral("link.pdf"));
    ASSERT_TRUE(QFile::link(a, link));
    SettingsStore store(iniPath());

    // "./" and ".." spell the same entry and are stored cleaned.
    store.addRecentFile(QUrl::fromLocalFile(m_dir.path() + QStringLiteral("/./sub/../a.pdf")));
    // The first spelling went through a "sub" folder that is never created. Both spellings must
    // end up as the one path of a.pdf.
    store.addRecentFile(QUrl::fromLocalFile(a));
    EXPECT_EQ(stored(), QStringList{a});

    // A link to the same file is another entry.
    store.addRecentFile(QUrl::fromLocalFile(link));
    EXPECT_EQ(stored(), (QStringList{link, a}));
}

TEST_F(RecentFilesTest, UrlsThatMakeNoBookmarkLeaveTheListAlone)
{
    const QString a = makeFile(QStringLiteral("a.pdf"));
    SettingsStore store(iniPath());
    store.addRecentFile(QUrl::fromLocalFile(a));
    // A file that does not exist, a URL that is not local and an empty URL: each must leave the
    // stored entry as it is.
    for (const QUrl &url : {QUrl::fromLocalFile(m_dir.filePath(QStringLiteral("missing.pdf"))),
                            QUrl(QStringLiteral("https://example.com/a.pdf")), QUrl()}) {
        SCOPED_TRACE(url.toString().toStdString());
        store.addRecentFile(url);
        EXPECT_EQ(stored(), QStringList{a});
    }
}

TEST_F(RecentFilesTest, PathsWithListSeparatorsAndQuotesSurviveTheFile)
{
    // In an INI value a comma separates list entries and quotes delimit text, so this one name
    // would break into pieces if it were written unescaped.
    const QString odd = makeFile(QStringLiteral("Avtal, \"slutlig\" @ 100%.pdf"));
    const QString plain = makeFile(QStringLiteral("b.pdf"));
    SettingsStore store(iniPath());
    store.addRecentFile(QUrl::fromLocalFile(odd));
    EXPECT_EQ(SettingsStore(iniPath()).recentFiles(), urls({odd}));
    store.addRecentFile(QUrl::fromLocalFile(plain));
    EXPECT_EQ(SettingsStore(iniPath()).recentFiles(), urls({plain, odd}));
}

TEST_F(RecentFilesTest, StoredValuesThatAreNoListOfPathsReadAsEmpty)
{
    const QString a = makeFile(QStringLiteral("a.pdf"));
    const QString b = makeFile(QStringLiteral("b.pdf"));
    // The second row starts with a valid path, yet one entry that is not text voids the whole
    // list. The last row is a relative path, which does not count even though b.pdf exists in the
    // test folder.
    const QByteArray rows[] = {
        "settings.recentFiles=@ByteArray(" + a.toUtf8() + ")",
        "settings.recentFiles=" + a.toUtf8() + ", @ByteArray(" + b.toUtf8() + ")",
        "settings.recentFiles=@Variant(\\0\\0\\0\\x2\\0\\0\\0\\x1)",
        "settings.recentFiles=",
        "settings.recentFiles=b.pdf",
    };
    for (const QByteArray &row : rows) {
        SCOPED_TRACE(row.toStdString());
        writeIni(row);
        SettingsStore store(iniPath());
        EXPECT_TRUE(store.recentFiles().isEmpty());
        // The unusable value must not block later use: the add replaces it with a list of one.
        store.addRecentFile(QUrl::fromLocalFile(a));
        EXPECT_EQ(stored(), QStringList{a});
    }

    // The counterpart to the rows above: two plain absolute paths, written by hand in the same
    // way, do load.
    writeIni("settings.recentFiles=" + a.toUtf8() + ", " + b.toUtf8());
    EXPECT_EQ(SettingsStore(iniPath()).recentFiles(), urls({a, b}));
}
