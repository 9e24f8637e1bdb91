#include "CroppedHalves.h"

#include "PdfFixture.h"

#include <cstdlib>

namespace testsupport {

namespace {

const QColor kBlue(0, 0, 255);
const QColor kOrange(255, 128, 0);

struct Cut {
    QByteArray cropBox;
    CroppedHalf shown;
};

const std::vector<Cut> &cuts()
{
    static const std::vector<Cut> all{
        {"[0 0 300 842]", {kBlue, 0}},        {"[300 0 600 842]", {kOrange, 90}},
        {"[0 0 300 842]", {kBlue, 180}},      {"[300 0 600 842]", {kOrange, 270}},
        {"[300 421 600 842]", {kOrange, 90}},
    };
    return all;
}

} // namespace

QByteArray croppedHalvesPdf()
{
    PdfFixture pdf;
    const QByteArray sheet = "0 0 1 rg 0 0 300 842 re f 1 0.502 0 rg 300 0 300 842 re f";
    for (const Cut &cut : cuts())
        pdf.addPage(sheet, "/CropBox " + cut.cropBox + " /Rotate " + QByteArray::number(cut.shown.rotation),
                    "[0 0 600 842]");
    return pdf.build();
}

std::vector<CroppedHalf> croppedHalves()
{
    std::vector<CroppedHalf> result;
    for (const Cut &cut : cuts())
        result.push_back(cut.shown);
    return result;
}

QColor otherHalf(const QColor &colour)
{
    return colour == kBlue ? kOrange : kBlue;
}

double shareOf(const QImage &image, const QColor &colour)
{
    if (image.isNull())
        return 0;
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    qint64 near = 0;
    for (int y = 0; y < rgb.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(rgb.constScanLine(y));
        for (int x = 0; x < rgb.width(); ++x) {
            const QRgb p = line[x];
            if (std::abs(qRed(p) - colour.red()) < 24 && std::abs(qGreen(p) - colour.green()) < 24 &&
                std::abs(qBlue(p) - colour.blue()) < 24)
                ++near;
        }
    }
    return double(near) / (double(rgb.width()) * rgb.height());
}

} // namespace testsupport
