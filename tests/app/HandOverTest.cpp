// Two real instances of the application: later launches hand their files to the running one.
#include "platform/os/FileHandOver.h"
#include "settings/SettingsStore.h"
#include "support/MinimalPdf.h"
#include "support/RunningApp.h"
#include "support/TabTestPdfs.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstring>
#include <thread>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

using testsupport::RunningApp;

namespace {

// Each test gets a fresh folder holding four small PDFs, one of them in a subfolder, and a text
// file. The tests start RunningApp instances in it and read the lines those print, such as
// "launched", "tabs ..." and "dialog ...".
class HandOver : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp makes googletest skip the test body, so no application is
        // started without its files.
        ASSERT_TRUE(dir.isValid());
        // The subfolder has to exist before the loop below writes docs/Faktura.pdf into it.
        ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("docs")));
        for (const char *name : {"Avtal.pdf", "Bilaga.pdf", "Offert.pdf", "docs/Faktura.pdf"})
            ASSERT_TRUE(testsupport::writeMinimalPdf(dir.filePath(QString::fromUtf8(name))));
        // The QFile closes as it goes out of scope at the end of SetUp, which puts the text on
        // disk before an application can look at it.
        QFile text(dir.filePath(QStringLiteral("notes.txt")));
        ASSERT_TRUE(text.open(QIODevice::WriteOnly));
        text.write("not a pdf");
    }

    // A later launch from `workingDirectory`: it must reach the running instance and exit 0.
    void handOver(const QStringList &arguments, const QString &workingDirectory)
    {
        // Returns only after the later launch has ended, so whatever a test does next happens with
        // the sender gone. A fatal assertion here leaves this helper alone; the calling test runs
        // on, already marked as failed.
        RunningApp second(workingDirectory);
        ASSERT_TRUE(second.start(arguments));
        ASSERT_TRUE(second.waitForExit());
        EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(second.exitCode(), 0) << second.standardError().toStdString();
        // An instance that comes up by itself prints "launched", so its absence shows that the
        // launch did not become a second running application.
        EXPECT_FALSE(second.lines().contains(QStringLiteral("launched")));
    }

    // A FIFO named like a PDF, with no writer: anything that opens it to read waits for ever.
    QString makeFifo(const QString &name)
    {
        const QString path = dir.filePath(name);
        // An empty string reports failure, which callers assert on before using the name.
        return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0 ? path : QString();
    }

    // Belongs to the fixture, so it outlives the RunningApp objects local to a test body; the
    // folder is removed only after they are destroyed.
    QTemporaryDir dir;
};

// Holds the hand-over socket but drops every connection unanswered. It accepts on a thread of its
// own: the test's waits for the launch do not turn an event loop.
class UnansweringInstance {
public:
    // Any step that fails returns early with m_listening still false and no thread started, so the
    // test must check isListening() before relying on the object.
    explicit UnansweringInstance(const QString &path) : m_socket(::socket(AF_UNIX, SOCK_STREAM, 0))
    {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const QByteArray name = QFile::encodeName(path);
        // Using >= keeps one byte for the terminating zero, which the zeroed address supplies.
        // With the 108-byte sun_path of Linux, a name of 107 bytes fits and one of 108 is refused.
        if (m_socket < 0 || std::size_t(name.size()) >= sizeof address.sun_path)
            return;
        std::memcpy(address.sun_path, name.constData(), std::size_t(name.size()));
        // bind creates the socket file itself and fails if the path already exists, so a leftover
        // file has to be removed beforehand.
        if (::bind(m_socket, reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0 ||
            ::listen(m_socket, 8) != 0)
            return;
        m_listening = true;
        // The descriptor is captured by value, so the thread never touches the object's members.
        // The loop runs until accept returns a negative value.
        m_accepting = std::thread([socket = m_socket] {
            for (int connection; (connection = ::accept(socket, nullptr, nullptr)) >= 0;)
                ::close(connection);
        });
    }

    // The order matters: shutdown wakes the thread, join waits for it, and only then is the
    // descriptor closed. Closing it earlier could let its number be reused while the thread still
    // calls accept on it.
    ~UnansweringInstance()
    {
        // Ends the blocked accept.
        ::shutdown(m_socket, SHUT_RDWR);
        // Not joinable when the constructor returned early, and joining then would throw.
        if (m_accepting.joinable())
            m_accepting.join();
        if (m_socket >= 0)
            ::close(m_socket);
    }

    bool isListening() const { return m_listening; }

private:
    int m_socket;
    bool m_listening = false;
    std::thread m_accepting;
};

} // namespace

TEST_F(HandOver, ASecondLaunchWithARelativePathOpensItInTheRunningInstance)
{
    RunningApp first(dir.path());
    ASSERT_TRUE(first.start({dir.filePath(QStringLiteral("Avtal.pdf"))}));
    ASSERT_TRUE(first.waitForLine(QStringLiteral("launched")));
    ASSERT_TRUE(first.waitForLine(QStringLiteral("tabs Avtal.pdf")));

    // Faktura.pdf exists only in docs while the first instance runs in the folder above, so the
    // tab can appear only if the name is resolved against the sender's working directory.
    handOver({QStringLiteral("Faktura.pdf")}, dir.filePath(QStringLiteral("docs")));
    EXPECT_TRUE(first.waitForLine(QStringLiteral("tabs Avtal.pdf\tFaktura.pdf")));

    // Several files in order; other schemes, non-PDFs and a file already open add no tab.
    handOver({QStringLiteral("mirvo://auth?code=1"), QStringLiteral("Offert.pdf"),
              QStringLiteral("notes.txt"), QStringLiteral("./docs/Faktura.pdf"),
              QStringLiteral("Bilaga.pdf")},
             dir.path());
    EXPECT_TRUE(first.waitForLine(QStringLiteral("tabs Avtal.pdf\tFaktura.pdf\tOffert.pdf\tBilaga.pdf")));
    // One line per added tab: Avtal, then Faktura, Offert and Bilaga, which makes four. A tab line
    // printed for the text file or for the repeated Faktura.pdf would make it five.
    EXPECT_EQ(first.lines().filter(QStringLiteral("tabs ")).size(), 4)
        << first.lines().join('\n').toStdString();
}

TEST_F(HandOver, FilesOfTheFirstLaunchOpenInCommandLineOrder)
{
    RunningApp first(dir.path());
    ASSERT_TRUE(first.start(
        {QStringLiteral("Offert.pdf"), QStringLiteral("notes.txt"), QStringLiteral("Avtal.pdf")}));
    ASSERT_TRUE(first.waitForLine(QStringLiteral("launched")));
    ASSERT_TRUE(first.waitForLine(QStringLiteral("tabs Offert.pdf\tAvtal.pdf")));
    // The files are read in the background once the window is up; the text file is told about,
    // over the window, and opens nothing.
    QStringList opening = first.lines();
    // These lines are dropped so that the comparison covers only the order of tabs and dialogs.
    opening.removeAll(QStringLiteral("launched"));
    opening.removeIf([](const QString &line) { return line.startsWith(QLatin1String("opening ")); });
    // No answer is ever sent to the dialog, so Avtal.pdf opening after it shows that the message
    // does not hold back the files that follow.
    EXPECT_EQ(opening,
              (QStringList{QStringLiteral("tabs Offert.pdf"), QStringLiteral("dialog Kunde inte öppna"),
                           QStringLiteral("tabs Offert.pdf\tAvtal.pdf")}));
}

TEST_F(HandOver, AnInstanceStartsOverTheStaleSocketOfAKilledOneAndReceivesHandOvers)
{
    const QString socket = platform::FileHandOver::defaultSocketPath();
    {
        // The block ends the killed instance's object before the next instance starts.
        RunningApp crashed(dir.path());
        ASSERT_TRUE(crashed.start({}));
        ASSERT_TRUE(crashed.waitForLine(QStringLiteral("launched")));
        crashed.kill();
    }
    // Without a leftover socket the rest would test only an ordinary start.
    ASSERT_TRUE(QFileInfo::exists(socket)) << "a killed instance leaves its socket behind";

    RunningApp first(dir.path());
    ASSERT_TRUE(first.start({QStringLiteral("Bilaga.pdf")}));
    ASSERT_TRUE(first.waitForLine(QStringLiteral("launched"))) << first.standardError().toStdString();
    ASSERT_TRUE(first.waitForLine(QStringLiteral("tabs Bilaga.pdf")));

    handOver({QStringLiteral("docs/Faktura.pdf")}, dir.path());
    EXPECT_TRUE(first.waitForLine(QStringLiteral("tabs Bilaga.pdf\tFaktura.pdf")));
}

TEST_F(HandOver, ALaunchTheRunningInstanceDoesNotAnswerTellsTheUserAndFails)
{
    const QString socket = platform::FileHandOver::defaultSocketPath();
    // Clears a socket file left by an earlier instance, which would make the bind in
    // UnansweringInstance fail.
    QLocalServer::removeServer(socket);
    UnansweringInstance unanswering(socket);
    ASSERT_TRUE(unanswering.isListening());

    // The message depends on the arguments: with a file it says the file could not be opened,
    // without one that the application does not answer.
    const struct {
        QStringList arguments;
        QString dialog;
    } cases[] = {
        {{QStringLiteral("Avtal.pdf")}, QStringLiteral("dialog Kunde inte öppna")},
        {{}, QStringLiteral("dialog Mirvo svarar inte")},
    };
    for (const auto &launch : cases) {
        SCOPED_TRACE(launch.dialog.toStdString());
        RunningApp second(dir.path());
        ASSERT_TRUE(second.start(launch.arguments));
        ASSERT_TRUE(second.waitForLine(launch.dialog)) << second.standardError().toStdString();
        // Sent only once the dialog is reported, since the launch is expected to end after its
        // message has been answered.
        second.send(QStringLiteral("answer"));
        ASSERT_TRUE(second.waitForExit());
        EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(second.exitCode(), 1);
        // Comparing the whole list also rules out "launched" and any tab line.
        EXPECT_EQ(second.lines(), QStringList{launch.dialog}) << "no window of its own";
    }
}

TEST_F(HandOver, ALaunchWithoutFilesWhileOneRunsExitsAtOnce)
{
    RunningApp first(dir.path());
    ASSERT_TRUE(first.start({}));
    ASSERT_TRUE(first.waitForLine(QStringLiteral("launched")));
    handOver({}, dir.path());
    // The launch without files has already exited, and the running instance has reported nothing
    // new: no tab and no dialog.
    EXPECT_EQ(first.lines(), QStringList{QStringLiteral("launched")});
}

// The running instance asks for the password of a handed-over file; the later launch does not wait
// for the answer, and answering after it has gone opens the file.
TEST_F(HandOver, ALockedFileHandedOverOpensOnceItsPasswordIsGivenAfterTheSenderHasGone)
{
    ASSERT_FALSE(
        tabtest::writeFile(dir.filePath(QStringLiteral("Låst.pdf")), tabtest::lockedPdf()).isEmpty());
    RunningApp first(dir.path());
    ASSERT_TRUE(first.start({}));
    ASSERT_TRUE(first.waitForLine(QStringLiteral("launched")));

    // Returns once the sender has exited, although the password has not been given yet.
    handOver({QStringLiteral("Låst.pdf")}, dir.path());
    ASSERT_TRUE(first.waitForLine(QStringLiteral("dialog Lösenordsskyddad PDF")));
    EXPECT_FALSE(first.lines().contains(QStringLiteral("tabs Låst.pdf")));

    // The word after "answer" is what gets entered as the password.
    first.send(QStringLiteral("answer hemligt"));
    ASSERT_TRUE(first.waitForLine(QStringLiteral("tabs Låst.pdf"))) << first.standardError().toStdString();

    // Still running and still listening.
    handOver({QStringLiteral("Avtal.pdf")}, dir.path());
    EXPECT_TRUE(first.waitForLine(QStringLiteral("tabs Låst.pdf\tAvtal.pdf")));
}

TEST_F(HandOver, AFileThatIsNotAPdfIsToldAboutInTheRunningInstance)
{
    RunningApp first(dir.path());
    ASSERT_TRUE(first.start({}));
    ASSERT_TRUE(first.waitForLine(QStringLiteral("launched")));

    // This argument is a folder that exists, so it is handed over like a file and refused by the
    // running instance.
    handOver({QStringLiteral("docs")}, dir.path());
    ASSERT_TRUE(first.waitForLine(QStringLiteral("dialog Kunde inte öppna")));
    first.send(QStringLiteral("answer"));
    handOver({QStringLiteral("Avtal.pdf")}, dir.path());
    EXPECT_TRUE(first.waitForLine(QStringLiteral("tabs Avtal.pdf")));
}

TEST_F(HandOver, AFifoOnTheCommandLineIsRefusedAndLaterHandOversStillOpen)
{
    ASSERT_FALSE(makeFifo(QStringLiteral("Rör.pdf")).isEmpty());
    RunningApp first(dir.path());
    ASSERT_TRUE(first.start({QStringLiteral("Rör.pdf")}));
    // Seeing the dialog at all shows that the launch did not get stuck reading the FIFO, which has
    // no writer.
    ASSERT_TRUE(first.waitForLine(QStringLiteral("dialog Kunde inte öppna")))
        << first.standardError().toStdString();

    // Acknowledged while the message is still up, and opened once it is answered.
    handOver({QStringLiteral("Avtal.pdf")}, dir.path());
    // Answered only after handOver has returned, so the later launch cannot have depended on the
    // message being closed.
    first.send(QStringLiteral("answer"));
    ASSERT_TRUE(first.waitForLine(QStringLiteral("tabs Avtal.pdf")))
        << first.lines().join('\n').toStdString();
    handOver({QStringLiteral("Bilaga.pdf")}, dir.path());
    EXPECT_TRUE(first.waitForLine(QStringLiteral("tabs Avtal.pdf\tBilaga.pdf")));
}

TEST_F(HandOver, AFifoAmongTheRecentFilesBlocksNeitherTheWelcomeScreenNorHandOvers)
{
    const QString fifo = makeFifo(QStringLiteral("Rör.pdf"));
    ASSERT_FALSE(fifo.isEmpty());
    // The first instance's own settings, whose recent files list the FIFO beside a real PDF.
    const QString config = dir.filePath(QStringLiteral("config"));
    {
        // The store is destroyed at the end of this block, before the application starts and reads
        // the same settings.
        SettingsStore store(config + QStringLiteral("/Mirvo/desktop.conf"));
        store.addRecentFile(QUrl::fromLocalFile(dir.filePath(QStringLiteral("Offert.pdf"))));
        store.addRecentFile(QUrl::fromLocalFile(fifo));
        // Makes sure the FIFO really is listed; had the store dropped it, the test would pass
        // without trying anything.
        ASSERT_EQ(store.recentFiles().size(), 2);
    }
    RunningApp first(dir.path());
    // Must come before start, because a process receives its environment when it is launched. The
    // settings file above lies under this folder as Mirvo/desktop.conf.
    first.environment().insert(QStringLiteral("XDG_CONFIG_HOME"), config);
    ASSERT_TRUE(first.start({}));
    ASSERT_TRUE(first.waitForLine(QStringLiteral("launched"))) << first.standardError().toStdString();

    handOver({QStringLiteral("Avtal.pdf")}, dir.path());
    ASSERT_TRUE(first.waitForLine(QStringLiteral("tabs Avtal.pdf")))
        << first.lines().join('\n').toStdString();
    handOver({QStringLiteral("Bilaga.pdf")}, dir.path());
    // A second hand-over shows that the instance keeps receiving files after the first one.
    EXPECT_TRUE(first.waitForLine(QStringLiteral("tabs Avtal.pdf\tBilaga.pdf")));
}
