// The real application quit right after a large document's tab was shown: closing the window
// lets go of the tab's document, which is freed on a thread of its own; that thread is joined
// before the process ends, which ends cleanly (exit code 0, no crash).
#include "support/PdfFixture.h"
#include "support/RunningApp.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using testsupport::RunningApp;

TEST(QuitAfterClose, QuittingRightAfterALargeTabShowedEndsTheProcessCleanly)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("Stor.pdf"));
    {
        testsupport::PdfFixture pdf;
        for (int page = 0; page < 5000; ++page)
            pdf.addPage("BT /F1 12 Tf 72 720 Td (Sida " + QByteArray::number(page + 1) + ") Tj ET");
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_TRUE(file.write(pdf.build()) > 0);
    }

    RunningApp app(dir.path());
    ASSERT_TRUE(app.start({path}));
    ASSERT_TRUE(app.waitForLine(QStringLiteral("tabs Stor.pdf"))) << app.standardError().toStdString();
    app.send(QStringLiteral("quit"));

    ASSERT_TRUE(app.waitForExit());
    EXPECT_EQ(app.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(app.exitCode(), 0) << app.standardError().toStdString();
}
