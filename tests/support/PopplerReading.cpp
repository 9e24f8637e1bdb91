#include "PopplerReading.h"

#include "ExternalTool.h"

#include <QRegularExpression>
#include <QTemporaryFile>

namespace testsupport {

PopplerReading popplerReading(const QByteArray &pdf, const QString &password)
{
    QTemporaryFile file;
    file.open();
    file.write(pdf);
    file.flush();
    const QStringList locked =
        password.isEmpty() ? QStringList() : QStringList{QStringLiteral("-upw"), password};
    PopplerReading reading;
    int code = -1;
    const QString info = runTool(QStringLiteral("pdfinfo"), locked + QStringList{file.fileName()}, &code,
                                 &reading.pdfinfoErrors);
    static const QRegularExpression pages(QStringLiteral("^Pages:\\s+(\\d+)\\s*$"),
                                          QRegularExpression::MultilineOption);
    if (const QRegularExpressionMatch match = pages.match(info); code == 0 && match.hasMatch())
        reading.pageCount = match.captured(1).toInt();
    const QString text =
        runTool(QStringLiteral("pdftotext"), locked + QStringList{file.fileName(), QStringLiteral("-")});
    // Every page's text ends with a form feed.
    reading.pageTexts = text.split(QLatin1Char('\f'));
    if (!reading.pageTexts.isEmpty())
        reading.pageTexts.removeLast();
    return reading;
}

} // namespace testsupport
