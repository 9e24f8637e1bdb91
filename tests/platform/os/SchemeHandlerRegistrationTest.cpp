// The browser hands "mirvo:" addresses to whatever the desktop names as the scheme's handler. These
// tests run the registration in a desktop of their own and ask the desktop's own tool (xdg-mime)
// what it resolves, as a browser's xdg-open would.
#include "platform/os/SchemeHandlerRegistration.h"
#include "platform/os/DesktopEntry.h"
#include "platform/os/MimeAppsList.h"

#include "support/PrivateDesktop.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

using platform::DesktopEntry;
using platform::MimeAppsList;
using platform::SchemeHandlerRegistration;
using testsupport::PrivateDesktop;

namespace {

const QString kScheme = QStringLiteral("mirvo");
const QString kType = QStringLiteral("x-scheme-handler/mirvo");
const QString kOurId = QStringLiteral("se.mirvo.desktop.desktop");
const QString kMirvo = QStringLiteral(MIRVO_BINARY);

QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void append(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::Append));
    file.write(bytes);
}

QString userList(const PrivateDesktop &desktop)
{
    return desktop.configHome() + QStringLiteral("/mimeapps.list");
}

// A desktop entry of another program, installed system-wide.
void installOther(PrivateDesktop &desktop, const QString &id, const QByteArray &exec)
{
    desktop.writeFile(QStringLiteral("share/applications/") + id,
                      "[Desktop Entry]\nType=Application\nName=Other\nExec=" + exec +
                          " %u\nMimeType=x-scheme-handler/mirvo;\n");
}

} // namespace

TEST(SchemeHandlerRegistration, AFreshDesktopGetsTheEntryOnceAndTheDesktopResolvesIt)
{
    PrivateDesktop desktop;
    const SchemeHandlerRegistration registration(kScheme, kMirvo);
    ASSERT_FALSE(registration.isHandledByMirvo());
    ASSERT_NE(PrivateDesktop::queryDefault(kType), kOurId);

    EXPECT_EQ(registration.ensureRegistered(), SchemeHandlerRegistration::Outcome::registered);
    const QString entryPath = desktop.dataHome() + QStringLiteral("/applications/") + kOurId;
    EXPECT_EQ(SchemeHandlerRegistration::userEntryPath(), entryPath);
    const std::optional<DesktopEntry> entry = DesktopEntry::load(entryPath);
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->execProgram(), kMirvo);
    EXPECT_TRUE(entry->list(QStringLiteral("MimeType")).contains(kType));
    EXPECT_EQ(MimeAppsList::load(userList(desktop)).defaultApplications(kType), QStringList{kOurId});
    EXPECT_EQ(PrivateDesktop::queryDefault(kType), kOurId);
    EXPECT_EQ(registration.currentHandlerProgram(), kMirvo);

    // A second sign-in finds the handler in place and writes nothing.
    append(entryPath, "# untouched\n");
    append(userList(desktop), "# untouched\n");
    EXPECT_EQ(registration.ensureRegistered(), SchemeHandlerRegistration::Outcome::alreadyHandled);
    EXPECT_TRUE(readAll(entryPath).endsWith("# untouched\n"));
    EXPECT_TRUE(readAll(userList(desktop)).endsWith("# untouched\n"));
}

TEST(SchemeHandlerRegistration, TheUsersOtherChoicesStayAsTheyWere)
{
    PrivateDesktop desktop;
    const QByteArray before = "[Added Associations]\napplication/pdf=viewer.desktop;\n\n"
                              "[Default Applications]\ntext/html=browser.desktop;\n"
                              "x-scheme-handler/mirvo=gone.desktop;\n\n"
                              "[Removed Associations]\nimage/png=paint.desktop;\n";
    desktop.writeFile(QStringLiteral("config/mimeapps.list"), before);

    EXPECT_EQ(SchemeHandlerRegistration(kScheme, kMirvo).ensureRegistered(),
              SchemeHandlerRegistration::Outcome::registered);
    EXPECT_EQ(QString::fromUtf8(readAll(userList(desktop))),
              QStringLiteral("[Added Associations]\napplication/pdf=viewer.desktop;\n\n"
                             "[Default Applications]\ntext/html=browser.desktop;\n"
                             "x-scheme-handler/mirvo=se.mirvo.desktop.desktop;\n\n"
                             "[Removed Associations]\nimage/png=paint.desktop;\n"));
    EXPECT_EQ(PrivateDesktop::queryDefault(kType), kOurId);
}

// Each case leaves the scheme to something that cannot hand the address to mirvo.
TEST(SchemeHandlerRegistration, AHandlerThatDoesNotStartMirvoIsReplaced)
{
    const struct {
        const char *name;
        std::function<void(PrivateDesktop &)> arrange;
    } cases[] = {
        {"the installed entry's mirvo is not on the PATH",
         [](PrivateDesktop &d) {
             d.writeFile(QStringLiteral("share/applications/se.mirvo.desktop.desktop"),
                         "[Desktop Entry]\nType=Application\nName=Mirvo\nExec=mirvo %U\n"
                         "MimeType=application/pdf;x-scheme-handler/mirvo;\n");
         }},
        {"an earlier entry whose binary is gone",
         [](PrivateDesktop &d) {
             d.writeFile(QStringLiteral("data/applications/se.mirvo.desktop.desktop"),
                         "[Desktop Entry]\nType=Application\nName=Mirvo\nExec=/nowhere/mirvo %U\n"
                         "MimeType=x-scheme-handler/mirvo;\n");
             d.writeFile(QStringLiteral("config/mimeapps.list"),
                         "[Default Applications]\nx-scheme-handler/mirvo=se.mirvo.desktop.desktop;\n");
         }},
        {"another program is the default",
         [](PrivateDesktop &d) {
             installOther(d, QStringLiteral("other.desktop"), "/bin/true");
             d.writeFile(QStringLiteral("config/mimeapps.list"),
                         "[Default Applications]\nx-scheme-handler/mirvo=other.desktop;\n");
         }},
        {"another program only lists the scheme",
         [](PrivateDesktop &d) { installOther(d, QStringLiteral("other.desktop"), "/bin/true"); }},
        {"the default names an entry that is not installed",
         [](PrivateDesktop &d) {
             d.writeFile(QStringLiteral("share/applications/mimeapps.list"),
                         "[Default Applications]\nx-scheme-handler/mirvo=missing.desktop;\n");
         }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        PrivateDesktop desktop;
        c.arrange(desktop);
        const SchemeHandlerRegistration registration(kScheme, kMirvo);
        EXPECT_FALSE(registration.isHandledByMirvo());
        EXPECT_EQ(registration.ensureRegistered(), SchemeHandlerRegistration::Outcome::registered);
        EXPECT_EQ(PrivateDesktop::queryDefault(kType), kOurId);
        EXPECT_EQ(registration.currentHandlerProgram(), kMirvo);
    }
}

TEST(SchemeHandlerRegistration, AnInstalledMirvoOnThePathIsLeftAlone)
{
    PrivateDesktop desktop;
    QDir().mkpath(desktop.path(QStringLiteral("bin")));
    ASSERT_TRUE(QFile::link(kMirvo, desktop.path(QStringLiteral("bin/mirvo"))));
    desktop.prependToPath(desktop.path(QStringLiteral("bin")));
    desktop.writeFile(QStringLiteral("share/applications/se.mirvo.desktop.desktop"),
                      "[Desktop Entry]\nType=Application\nName=Mirvo\nExec=mirvo %U\n"
                      "MimeType=application/pdf;x-scheme-handler/mirvo;\n");

    const SchemeHandlerRegistration registration(kScheme, QStringLiteral("/elsewhere/mirvo"));
    EXPECT_TRUE(registration.isHandledByMirvo());
    EXPECT_EQ(registration.ensureRegistered(), SchemeHandlerRegistration::Outcome::alreadyHandled);
    EXPECT_FALSE(QFileInfo::exists(SchemeHandlerRegistration::userEntryPath()));
    EXPECT_FALSE(QFileInfo::exists(userList(desktop)));
    EXPECT_EQ(PrivateDesktop::queryDefault(kType), kOurId);
}

TEST(SchemeHandlerRegistration, ADesktopsOwnChoiceOfAnotherHandlerIsReplacedToo)
{
    PrivateDesktop desktop;
    desktop.setVariable("XDG_CURRENT_DESKTOP", QByteArray("Lab:Generic"));
    installOther(desktop, QStringLiteral("other.desktop"), "/bin/true");
    desktop.writeFile(QStringLiteral("config/lab-mimeapps.list"),
                      "[Default Applications]\nx-scheme-handler/mirvo=other.desktop;\n");

    const SchemeHandlerRegistration registration(kScheme, kMirvo);
    EXPECT_EQ(registration.currentHandlerId(), QStringLiteral("other.desktop"));
    EXPECT_EQ(registration.ensureRegistered(), SchemeHandlerRegistration::Outcome::registered);
    EXPECT_EQ(registration.currentHandlerId(), kOurId);
    EXPECT_EQ(MimeAppsList::load(desktop.path(QStringLiteral("config/lab-mimeapps.list")))
                  .defaultApplications(kType),
              QStringList{kOurId});
    EXPECT_EQ(PrivateDesktop::queryDefault(kType), kOurId);
}

TEST(SchemeHandlerRegistration, AnEntryThatCannotBeWrittenIsAFailure)
{
    PrivateDesktop desktop;
    // The applications folder is a file: nothing can be written below it.
    desktop.writeFile(QStringLiteral("data/applications"), "not a folder");
    EXPECT_EQ(SchemeHandlerRegistration(kScheme, kMirvo).ensureRegistered(),
              SchemeHandlerRegistration::Outcome::failed);
    EXPECT_EQ(SchemeHandlerRegistration(kScheme, QStringLiteral("relative/mirvo")).ensureRegistered(),
              SchemeHandlerRegistration::Outcome::failed);
    EXPECT_FALSE(QFileInfo::exists(userList(desktop)));
}

TEST(DesktopEntry, TheExecLineStartsTheBinaryWhateverItsPathHolds)
{
    for (const char *path :
         {"/opt/mirvo/bin/mirvo", "/home/anna/Mina program/mirvo", "/tmp/a\"b/mirvo", "/tmp/$HOME/`x`/mirvo",
          "/tmp/back\\slash/mirvo", "/tmp/100%/mirvo", "/tmp/semi;colon/mirvo", "/tmp/ström/mirvo"}) {
        SCOPED_TRACE(path);
        const std::optional<QByteArray> text =
            DesktopEntry::applicationEntry(QString::fromUtf8(path), {QStringLiteral("application/pdf")});
        ASSERT_TRUE(text);
        EXPECT_EQ(DesktopEntry::parse(*text).execProgram(), QString::fromUtf8(path));
    }
    EXPECT_FALSE(DesktopEntry::applicationEntry(QStringLiteral("/tmp/line\nbreak/mirvo"), {}));
}

TEST(DesktopEntry, ReadsOnlyItsOwnGroupWithEscapesUndone)
{
    const DesktopEntry entry = DesktopEntry::parse("# comment\n[Desktop Entry]\nName = Mirvo\\sDesktop\n"
                                                   "Exec=\"/a b/c\" --flag %U\nMimeType=a/b;c\\;d;;\n"
                                                   "Name=second\n[Desktop Action New]\nExec=/other\n");
    EXPECT_EQ(entry.value(QStringLiteral("Name")), QStringLiteral("Mirvo Desktop"));
    EXPECT_EQ(entry.execProgram(), QStringLiteral("/a b/c"));
    EXPECT_EQ(entry.list(QStringLiteral("MimeType")),
              (QStringList{QStringLiteral("a/b"), QStringLiteral("c;d")}));
    EXPECT_FALSE(entry.isHidden());
    EXPECT_TRUE(DesktopEntry::parse("[Desktop Entry]\nHidden=true\n").isHidden());
}
