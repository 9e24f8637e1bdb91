#include "platform/pdf/PdfDocument.h"
#include "platform/pdf/PdfPage.h"
#include "platform/pdf/drawing/DrawContext.h"
#include "platform/pdf/drawing/Font.h"
#include "support/PdfFixture.h"

#include <QtConcurrent/QtConcurrentMap>

#include <gtest/gtest.h>

#include <mutex>

using platform::DrawContext;
using platform::PdfDocument;

namespace {

// Three lines and a shading, all inside one Form XObject: taking text out of the page makes a
// copy of the form with the shading in its resources, under an object number the first
// document does not have.
QByteArray shadedPage()
{
    testsupport::PdfFixture pdf;
    const QByteArray shading =
        "/Shading << /Sh0 << /ShadingType 2 /ColorSpace /DeviceRGB /Coords [0 0 200 0] "
        "/Function << /FunctionType 2 /Domain [0 1] /C0 [1 0 0] /C1 [0 0 1] /N 1 >> >> >>";
    const int form =
        pdf.addStream("/Type /XObject /Subtype /Form /BBox [0 0 612 792] /Resources << " + shading +
                          " /Font << /F1 << /Type /Font /Subtype /Type1 /BaseFont /Helvetica >> >> >>",
                      "q 0 0 200 100 re W n /Sh0 sh Q BT /F1 12 Tf 72 700 Td (First line) Tj 0 -14 Td "
                      "(Second line) Tj 0 -14 Td "
                      "(Third line) Tj ET");
    pdf.addPage("/Fm0 Do", {}, "[0 0 612 792]", "/XObject << /Fm0 " + QByteArray::number(form) + " 0 R >>");
    return pdf.build();
}

QString textOf(const platform::PdfPage &page)
{
    QString text;
    for (const auto &c : page.characters())
        text += c.text();
    return text;
}

// The page holds the first and third line and the given one, each once (in any order).
bool holdsLines(const QString &text, const QString &middle)
{
    return text.size() == QStringLiteral("First lineThird line").size() + middle.size() &&
           text.contains("First line") && text.contains("Third line") && text.contains(middle);
}

// Takes out the second line and writes a new one in its place.
void replaceSecondLine(PdfDocument &document, const QString &text)
{
    const platform::Font font = platform::Font::resolve("Helvetica");
    platform::drawOnPage(document, 0, [&](DrawContext &draw) {
        draw.removeText(QRectF(70, 683, 200, 12));
        draw.fillRect(QRectF(70, 683, 200, 12), Qt::white);
        draw.drawText(text, font, 12, QPointF(72, 686), Qt::black);
    });
}

} // namespace

// MuPDF 1.21 compares a resource key of one document with another's by looking the second one's
// object number up in the first one's xref, and writes past its end when the number is larger.
// Here the edited copy's shading sits in a new, larger object: the tab's own document must not be
// written into (valgrind reported an invalid write in pdf_get_xref_entry before documents had
// stores of their own).
TEST(DocumentIsolation, EditingASecondDocumentFromTheSameBytesLeavesTheFirstAlone)
{
    const QByteArray bytes = shadedPage();
    PdfDocument tab = PdfDocument::fromData(bytes);
    ASSERT_FALSE(tab.page(0).render(1.0).isNull());

    for (int round = 0; round < 3; ++round) {
        PdfDocument copy = PdfDocument::fromData(tab.write());
        replaceSecondLine(copy, "Ny rad " + QString::number(round));
        EXPECT_FALSE(copy.page(0).render(1.0).isNull());
        EXPECT_FALSE(tab.page(0).render(1.0).isNull());
        const QByteArray written = copy.write();
        EXPECT_TRUE(
            holdsLines(textOf(PdfDocument::fromData(written).page(0)), "Ny rad " + QString::number(round)));
        EXPECT_TRUE(testsupport::qpdfCheck(written));
        tab = PdfDocument::fromData(written);
        ASSERT_FALSE(tab.page(0).render(1.0).isNull());
    }
    EXPECT_EQ(PdfDocument::fromData(bytes).write(), PdfDocument::fromData(bytes).write());
}

// Two documents from the same bytes, each used by one thread at a time (as the layer promises),
// worked on by four threads: rendering, reading text, editing and writing all at once.
TEST(DocumentIsolation, TwoDocumentsOnFourThreads)
{
    const QByteArray bytes = shadedPage();
    struct Shared {
        PdfDocument document;
        std::mutex inUse;
        int edits = 0;
    };
    Shared documents[2] = {{PdfDocument::fromData(bytes), {}, 0}, {PdfDocument::fromData(bytes), {}, 0}};

    constexpr int kRounds = 200;
    const QList<int> workers{0, 1, 2, 3};
    const QList<QString> failures = QtConcurrent::blockingMapped(workers, [&](int worker) {
        try {
            for (int round = 0; round < kRounds; ++round) {
                Shared &shared = documents[(worker + round) % 2];
                const std::lock_guard<std::mutex> held(shared.inUse);
                switch ((worker + round / 2) % 4) {
                case 0:
                    if (shared.document.page(0).render(0.5).isNull())
                        return QStringLiteral("no image");
                    break;
                case 1:
                    if (!textOf(shared.document.page(0)).contains("First line"))
                        return QStringLiteral("first line lost");
                    break;
                case 2:
                    replaceSecondLine(shared.document, "Rad " + QString::number(++shared.edits));
                    break;
                default:
                    if (!textOf(PdfDocument::fromData(shared.document.write()).page(0))
                             .contains("Third line"))
                        return QStringLiteral("third line lost");
                    break;
                }
            }
        } catch (const std::exception &error) {
            return QString::fromUtf8(error.what());
        }
        return QString();
    });
    for (const QString &failure : failures)
        EXPECT_TRUE(failure.isEmpty()) << failure.toStdString();
    for (Shared &shared : documents) {
        const QByteArray written = shared.document.write();
        const QString text = textOf(PdfDocument::fromData(written).page(0));
        EXPECT_TRUE(holdsLines(text, "Rad " + QString::number(shared.edits))) << text.toStdString();
        EXPECT_TRUE(testsupport::qpdfCheck(written));
    }
}
