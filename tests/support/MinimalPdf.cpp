#include "MinimalPdf.h"

#include "PdfFixture.h"

#include <QFile>

namespace testsupport {

bool writeMinimalPdf(const QString &path, int pages)
{
    PdfFixture fixture;
    for (int i = 0; i < pages; ++i)
        fixture.addPage(QByteArray());
    const QByteArray bytes = fixture.build();
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size() &&
           file.flush();
}

} // namespace testsupport
