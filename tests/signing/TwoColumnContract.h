// Generated contracts that end in two signature columns, one per party: "Ort och datum",
// "Underskrift" and "Namnförtydligande" under a line each, the lines written as underscores or
// drawn, the labels as separate text objects or as one run spaced apart, on an upright or a
// rotated page.
#pragma once

#include "support/PdfFixture.h"

#include <QByteArray>

namespace testsupport {

struct TwoColumnContract {
    bool drawnLines = false; // lines drawn as paths, else written as underscores
    bool spacedRun = false;  // both columns in one text run, spaced apart, else two text objects
    QByteArray pageExtra;    // e.g. "/Rotate 90"

    static constexpr double kLeft = 72;
    static constexpr double kRight = 330;

    QByteArray content() const
    {
        QByteArray c =
            "BT /F4 14 Tf 72 720 Td (Hyresavtal) Tj ET\n"
            "BT /F1 10 Tf 72 690 Td (Mellan hyresv\\344rden Anna Berg och hyresg\\344sten Bo Ek.) Tj ET\n";
        const QList<QByteArray> labels{"Ort och datum", "Underskrift", "Namnf\\366rtydligande"};
        for (qsizetype row = 0; row < labels.size(); ++row) {
            const int baseline = 560 - int(row) * 100;
            c += line(baseline + 55);
            c += text(labels[row], baseline);
        }
        return c;
    }

    QByteArray build() const
    {
        PdfFixture pdf;
        pdf.addPage(content(), pageExtra);
        return pdf.build();
    }

private:
    QByteArray line(int y) const
    {
        if (drawnLines) {
            const QByteArray ys = QByteArray::number(y);
            return "0.5 w 72 " + ys + " m 252 " + ys + " l S 330 " + ys + " m 510 " + ys + " l S\n";
        }
        return text(QByteArray(32, '_'), y);
    }

    // The text at the left column and again at the right one.
    QByteArray text(const QByteArray &t, int y) const
    {
        const QByteArray ys = QByteArray::number(y);
        if (spacedRun) {
            // Blanks up to the right column, at Helvetica's 0.278 em of 10 points each.
            const double width = textWidth(t);
            const int blanks = int((kRight - kLeft - width) / 2.78);
            return "BT /F1 10 Tf 72 " + ys + " Td (" + t + QByteArray(blanks, ' ') + t + ") Tj ET\n";
        }
        return "BT /F1 10 Tf 72 " + ys + " Td (" + t + ") Tj ET BT /F1 10 Tf 330 " + ys + " Td (" + t +
               ") Tj ET\n";
    }

    // Rough widths of Helvetica at 10 points: enough to put the right column near its place.
    static double textWidth(const QByteArray &t)
    {
        if (t.startsWith('_'))
            return t.size() * 5.56;
        return t.size() * 5.0;
    }
};

} // namespace testsupport
