/*
 * Builds a five-page PDF in memory, has 24 concurrent jobs each open, read, render and search it,
 * then checks every job's text on the calling thread.
 */
#include "platform/pdf/PdfDocument.h"
#include "platform/pdf/PdfPage.h"
#include "platform/pdf/text/PdfPageSearch.h"
#include "support/PdfFixture.h"

#include <QtConcurrent/QtConcurrentMap>

#include <gtest/gtest.h>

// Each worker thread gets its own MuPDF context; documents opened there work as on the main thread.
TEST(PdfThreads, DocumentsWorkOnManyThreadsAtOnce)
{
    testsupport::PdfFixture pdf;
    for (int i = 0; i < 5; ++i)
        pdf.addPage("BT /F2 14 Tf 72 700 Td (Sida " + QByteArray::number(i) + ") Tj ET");
    const QByteArray bytes = pdf.build();

    QList<int> jobs;
    for (int i = 0; i < 24; ++i)
        jobs << i;
    // blockingMapped keeps the order of its input, so results[i] belongs to job i whichever job
    // finishes first.
    const QList<QString> results = QtConcurrent::blockingMapped(jobs, [bytes](int job) {
        const platform::PdfDocument doc = platform::PdfDocument::fromData(bytes);
        const platform::PdfPage page = doc.page(job % 5);
        QString text;
        for (const auto &c : page.characters())
            text += c.text();
        // A failed render or search returns an empty string, which cannot equal the expected text
        // below: job 7 reads page 2 and must give "Sida 2".
        if (page.render(0.25).isNull() || platform::find(page, "sida").size() != 1)
            return QString();
        return text;
    });
    for (int i = 0; i < 24; ++i)
        EXPECT_EQ(results[i], "Sida " + QString::number(i % 5));
}
