#include "PopplerReading.h"

#include "PdfFixture.h"

#include <poppler-document.h>
#include <poppler-global.h>
#include <poppler-page.h>

#include <memory>

namespace testsupport {

namespace {

// poppler's library sets up its global state (encodings, font lookup) with its first open document
// and tears it down with its last: one document kept open keeps it for every reading.
void keepPopplerReady()
{
    // Its complaints about a file (a font it lacks for a character) are not ours to print: what
    // it reads is what is checked.
    static const bool quiet = [] {
        poppler::set_debug_error_function([](const std::string &, void *) {}, nullptr);
        return true;
    }();
    (void)quiet;
    static const QByteArray bytes = [] {
        PdfFixture pdf;
        pdf.addPage({});
        return pdf.build();
    }();
    static const std::unique_ptr<poppler::document> kept(
        poppler::document::load_from_raw_data(bytes.constData(), int(bytes.size())));
}

} // namespace

PopplerReading popplerReading(const QByteArray &pdf, const QString &password)
{
    keepPopplerReady();
    PopplerReading reading;
    const std::string secret = password.toStdString();
    const std::unique_ptr<poppler::document> document(
        poppler::document::load_from_raw_data(pdf.constData(), int(pdf.size()), secret, secret));
    if (!document || document->is_locked())
        return reading;
    reading.pageCount = document->pages();
    for (int i = 0; i < reading.pageCount; ++i) {
        QStringList words;
        if (const std::unique_ptr<poppler::page> page(document->create_page(i)); page) {
            for (const poppler::text_box &box : page->text_list()) {
                const poppler::byte_array utf8 = box.text().to_utf8();
                words << QString::fromUtf8(utf8.data(), qsizetype(utf8.size()));
            }
        }
        reading.pageWords.push_back(words);
    }
    return reading;
}

} // namespace testsupport
