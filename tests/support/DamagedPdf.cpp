#include "support/DamagedPdf.h"

#include <vector>

namespace testsupport {
namespace {

QByteArray bigEndian(quint64 value, int bytes)
{
    QByteArray out;
    for (int shift = 8 * (bytes - 1); shift >= 0; shift -= 8)
        out += char((value >> shift) & 0xff);
    return out;
}

} // namespace

QByteArray pdfWithUnloadableObjectStream()
{
    const QByteArray content = "BT /F1 24 Tf 72 700 Td (Damaged but readable) Tj ET";
    // Holds object 9, out of the table's range: MuPDF skips it and finds nothing for object 6.
    const QByteArray objects = "9 0 << /Producer (elsewhere) >>";
    const std::vector<QByteArray> bodies = {
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 4 0 R /Resources << /Font << /F1 8 0 "
        "R "
        ">> >> >>",
        "<< /Length " + QByteArray::number(content.size()) + " >>\nstream\n" + content + "\nendstream",
        "<< /Type /ObjStm /N 1 /First 4 /Length " + QByteArray::number(objects.size()) + " >>\nstream\n" +
            objects + "\nendstream",
    };
    QByteArray out = "%PDF-1.5\n%\xe2\xe3\xcf\xd3\n";
    std::vector<qsizetype> offsets(9, 0);
    const auto write = [&](int number, const QByteArray &body) {
        offsets[size_t(number)] = out.size();
        out += QByteArray::number(number) + " 0 obj\n" + body + "\nendobj\n";
    };
    for (int number = 1; number <= 5; ++number)
        write(number, bodies[size_t(number - 1)]);
    write(8, "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>");

    // Entries of 1 + 4 + 2 bytes: type, offset (or object stream), generation (or index).
    offsets[7] = out.size();
    QByteArray table = bigEndian(0, 1) + bigEndian(0, 4) + bigEndian(0xffff, 2);
    for (int number = 1; number <= 8; ++number) {
        if (number == 6)
            table += bigEndian(2, 1) + bigEndian(5, 4) + bigEndian(0, 2);
        else
            table += bigEndian(1, 1) + bigEndian(quint64(offsets[size_t(number)]), 4) + bigEndian(0, 2);
    }
    out += "7 0 obj\n<< /Type /XRef /Size 9 /W [1 4 2] /Root 1 0 R /Length " +
           QByteArray::number(table.size()) + " >>\nstream\n" + table + "\nendstream\nendobj\nstartxref\n" +
           QByteArray::number(offsets[7]) + "\n%%EOF\n";
    return out;
}

} // namespace testsupport
