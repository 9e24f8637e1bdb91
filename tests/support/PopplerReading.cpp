#include "PopplerReading.h"

#include "ExternalTool.h"

#include <QTemporaryFile>

#include <poppler-document.h>

#include <memory>

namespace testsupport {

PopplerReading popplerReading(const QByteArray &pdf, const QString &password)
{
    PopplerReading reading;
    const std::string secret = password.toStdString();
    const std::unique_ptr<poppler::document> document(
        poppler::document::load_from_raw_data(pdf.constData(), int(pdf.size()), secret, secret));
    if (document && !document->is_locked())
        reading.pageCount = document->pages();
    // pdftotext itself: the text a page gives depends on how it is asked for (poppler's own
    // library answers a rectangle's words in another order).
    QTemporaryFile file;
    file.open();
    file.write(pdf);
    file.flush();
    const QStringList locked =
        password.isEmpty() ? QStringList() : QStringList{QStringLiteral("-upw"), password};
    const QString text =
        runTool(QStringLiteral("pdftotext"), locked + QStringList{file.fileName(), QStringLiteral("-")});
    // Every page's text ends with a form feed.
    reading.pageTexts = text.split(QLatin1Char('\f'));
    if (!reading.pageTexts.isEmpty())
        reading.pageTexts.removeLast();
    return reading;
}

} // namespace testsupport
