#include "NestedPageTree.h"

#include <QList>

namespace testsupport {

namespace {

QByteArray content(char letter)
{
    return QByteArray("BT /F1 14 Tf 40 60 Td (Sida ") + letter + ") Tj ET";
}

} // namespace

QByteArray nestedPageTreePdf()
{
    // 1 catalog, 2 root, 3 node AB, 4 node CDE, 5 node CD, 6–10 pages A–E, 11–15 contents,
    // 16 Helvetica, 17 Courier.
    QList<QByteArray> objects = {
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R 4 0 R] /Count 5 /MediaBox [0 0 612 792]"
        " /Resources << /Font << /F1 16 0 R >> >> >>",
        "<< /Type /Pages /Parent 2 0 R /Kids [6 0 R 7 0 R] /Count 2 /MediaBox [0 0 300 400] /Rotate 90 >>",
        "<< /Type /Pages /Parent 2 0 R /Kids [5 0 R 10 0 R] /Count 3 /CropBox [10 10 510 710]"
        " /Resources << /Font << /F1 17 0 R >> >> >>",
        "<< /Type /Pages /Parent 4 0 R /Kids [8 0 R 9 0 R] /Count 2 /MediaBox [0 0 842 595] /Rotate 180 >>",
    };
    const int parents[] = {3, 3, 5, 5, 4};
    for (int i = 0; i < 5; ++i)
        objects << "<< /Type /Page /Parent " + QByteArray::number(parents[i]) + " 0 R /Contents " +
                       QByteArray::number(11 + i) + " 0 R >>";
    for (char letter = 'A'; letter <= 'E'; ++letter) {
        const QByteArray data = content(letter);
        objects << "<< /Length " + QByteArray::number(data.size()) + " >>\nstream\n" + data + "\nendstream";
    }
    objects << "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>";
    objects << "<< /Type /Font /Subtype /Type1 /BaseFont /Courier /Encoding /WinAnsiEncoding >>";

    QByteArray file = "%PDF-1.7\n";
    QList<qsizetype> offsets;
    for (int i = 0; i < objects.size(); ++i) {
        offsets << file.size();
        file += QByteArray::number(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    const qsizetype xref = file.size();
    file += "xref\n0 " + QByteArray::number(objects.size() + 1) + "\n0000000000 65535 f \n";
    for (qsizetype offset : offsets)
        file += QByteArray::number(offset).rightJustified(10, '0') + " 00000 n \n";
    file += "trailer << /Size " + QByteArray::number(objects.size() + 1) + " /Root 1 0 R >>\nstartxref\n" +
            QByteArray::number(xref) + "\n%%EOF\n";
    return file;
}

std::vector<NestedPage> nestedPageTreePages()
{
    // The crop box of C, D and E is cut to their media box: C and D 500×585 (10…510, 10…595).
    return {
        {QStringLiteral("Sida A"), QSizeF(400, 300), 90},  {QStringLiteral("Sida B"), QSizeF(400, 300), 90},
        {QStringLiteral("Sida C"), QSizeF(500, 585), 180}, {QStringLiteral("Sida D"), QSizeF(500, 585), 180},
        {QStringLiteral("Sida E"), QSizeF(500, 700), 0},
    };
}

} // namespace testsupport
