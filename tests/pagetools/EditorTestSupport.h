// Helpers of the text-line editor tests: PDFs whose pages hold known lines, tabs over them
// in a temporary folder, and turning the event loop until something has happened.
#pragma once

#include "document/DocumentTab.h"
#include "pdf/CorePDFEngine.h"
#include "platform/pdf/PdfDocument.h"
#include "platform/pdf/PdfPage.h"
#include "support/PdfFixture.h"
#include "support/TabTestPdfs.h"
#include "support/WaitLimit.h"

#include <QCoreApplication>
#include <QStringList>
#include <QTemporaryDir>

#include <functional>
#include <memory>

namespace editortest {

// One page per list; each line in Helvetica 12 pt, 20 pt below the previous one.
inline QByteArray linesPdf(const QList<QStringList> &pages)
{
    testsupport::PdfFixture fixture;
    for (const QStringList &lines : pages) {
        QByteArray content = "BT /F1 12 Tf 72 700 Td";
        for (qsizetype i = 0; i < lines.size(); ++i)
            content += (i ? " 0 -20 Td (" : " (") + lines[i].toLatin1() + ") Tj";
        fixture.addPage(content + " ET");
    }
    return fixture.build();
}

inline QStringList textsOf(const std::vector<PDFTextLine> &lines)
{
    QStringList texts;
    for (const PDFTextLine &line : lines)
        texts << line.text;
    return texts;
}

inline std::vector<PDFTextLine> linesOf(const platform::PdfDocument &document, int page)
{
    return CorePDFDocument::extractTextLines(document.page(page));
}

inline std::vector<PDFTextLine> linesOf(const QByteArray &pdf, int page)
{
    return linesOf(platform::PdfDocument::fromData(pdf), page);
}

// Turns the event loop until done() holds; answers done().
inline bool waitUntil(const std::function<bool()> &done)
{
    testsupport::runUntil(done);
    // Widgets added meanwhile are shown by events posted during that work; let them run too.
    QCoreApplication::processEvents();
    return done();
}

// A tab over a file written into its own temporary folder.
struct TabOnFile {
    explicit TabOnFile(const QByteArray &pdf, const QString &name = QStringLiteral("doc.pdf"))
    {
        url = tabtest::writeFile(dir.filePath(name), pdf);
        tab = std::make_unique<DocumentTab>(platform::PdfDocument::fromFile(url.toLocalFile()), url);
    }
    QByteArray fileBytes() const { return tabtest::readFile(url.toLocalFile()); }

    QTemporaryDir dir;
    QUrl url;
    std::unique_ptr<DocumentTab> tab;
};

} // namespace editortest
