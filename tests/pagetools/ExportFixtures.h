// Generated documents for the export tests: one with tables on its first and fourth pages, one of
// three pages of text whose middle page is empty, and the corpus files.
#pragma once

#include "support/HelveticaText.h"
#include "support/PdfFixture.h"

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>
#include <QStringList>

namespace exporttest {

inline const QString kCorpus = QStringLiteral(MIRVO_TEST_SUPPORT_DIR "/../data/corpus/");

inline QByteArray corpusFile(const QString &name)
{
    QFile file(kCorpus + name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

using testsupport::helveticaWidth;
using testsupport::textAt;

// Rows of cells at the columns' x positions, 20 pt apart from y down.
inline QByteArray tableAt(double y, const QList<QList<QByteArray>> &rows)
{
    const double columns[] = {72, 250, 400, 500};
    QByteArray content;
    for (const QList<QByteArray> &row : rows) {
        for (qsizetype c = 0; c < row.size(); ++c) {
            if (!row[c].isEmpty())
                content += textAt(columns[c], y, row[c]);
        }
        y -= 20;
    }
    return content;
}

inline QByteArray runningText(double y, int lines)
{
    QByteArray content;
    for (int i = 0; i < lines; ++i)
        content +=
            textAt(72, y - 14 * i, "Det h\xe4r \xe4r en rad l\xf6ptext som inte \xe4r n\xe5gon tabell.");
    return content;
}

// Five pages: a table on page 1, text on pages 2 and 3, two tables with a heading between them on
// page 4, nothing on page 5.
inline QByteArray tableDocument()
{
    testsupport::PdfFixture pdf;
    pdf.addPage(textAt(72, 750, "Prislista") +
                tableAt(700, {{"Vara", "Antal", "Pris"},
                              {"\xc4pple", "12", "3,50"},
                              {"P\xe4ron", "", "1 234,5"},
                              {"Summa", "12", "-7"}}) +
                runningText(560, 3));
    pdf.addPage(runningText(700, 20));
    pdf.addPage(runningText(700, 5));
    pdf.addPage(tableAt(700, {{"Datum", "Belopp"}, {"2024-01-31", "100"}}) + textAt(72, 640, "Bilaga") +
                tableAt(600, {{"Kod", "Namn", "Niv\xe5"}, {"A1", "Alfa", "007"}, {"B2", "Beta", "2,0"}}));
    pdf.addPage("");
    return pdf.build();
}

// Page 1 and page 3 hold two lines of text each; page 2 is empty.
inline QByteArray threePageText()
{
    testsupport::PdfFixture pdf;
    pdf.addPage(textAt(72, 700, "Sida ett, rad ett") + textAt(72, 680, "Sida ett, rad tv\xe5"));
    pdf.addPage("");
    pdf.addPage(textAt(72, 700, "Sida tre i fet stil", "/F4") + textAt(72, 680, "Sista raden"));
    return pdf.build();
}

} // namespace exporttest
