// What the tests of opening files share: a folder for the files, the window state that opens them,
// and the failures it reported instead of showing them.
#pragma once

#include "document/AppState.h"
#include "support/MinimalPdf.h"

#include <QFile>
#include <QList>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

#include <utility>

class OpenFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        state.setOpenFailureReporter([this](const QUrl &url, PdfOpenFailure failure) {
            failures.append({url, failure});
        });
    }

    QUrl pdf(const QString &name, int pages = 1)
    {
        const QString path = dir.filePath(name);
        EXPECT_TRUE(testsupport::writeMinimalPdf(path, pages));
        return QUrl::fromLocalFile(path);
    }

    QUrl file(const QString &name, const QByteArray &bytes)
    {
        QFile f(dir.filePath(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return QUrl::fromLocalFile(f.fileName());
    }

    QTemporaryDir dir;
    AppState state;
    QList<std::pair<QUrl, PdfOpenFailure>> failures;
};
