// Layouts that other programs made, each with the rows a person reads from it (tests/data/tables/
// shared, and tests/data/tables/pitfalls when present; their README gives the format), exported to
// Excel and read back by openpyxl: the workbook's rows, sheet after sheet, without the empty rows
// between tables, are the file's rows or one of its other readings, and no sentence of the page's
// running text stands in a cell.
#include "ExportTestSupport.h"

#include "pagetools/PDFTools.h"
#include "pagetools/PDFToolsError.h"
#include "platform/pdf/PdfDocument.h"
#include "tables/CellNumber.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <iostream>

namespace sharedlayouts {

const QString kData = QStringLiteral(MIRVO_TEST_SUPPORT_DIR "/../data/tables/");

// A layout: its rows, its other readings and its sentences that are no table's cells.
struct Layout {
    QString folder;
    QString name;
    QList<QJsonArray> readings; // the first the file's rows, then each `alt` reading
    QStringList prose;
};

QList<Layout> layoutsIn(const QString &folder)
{
    QFile file(kData + folder + QStringLiteral("/expected.json"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QJsonObject all = QJsonDocument::fromJson(file.readAll()).object();
    QList<Layout> layouts;
    for (auto it = all.begin(); it != all.end(); ++it) {
        if (!it.key().contains(QLatin1Char(':')))
            layouts.append({folder, it.key(), {it.value().toArray()}, {}});
    }
    for (auto it = all.begin(); it != all.end(); ++it) {
        const qsizetype colon = it.key().indexOf(QLatin1Char(':'));
        if (colon < 0)
            continue;
        const QString name = it.key().left(colon), kind = it.key().mid(colon + 1);
        for (Layout &layout : layouts) {
            if (layout.name != name)
                continue;
            if (kind.startsWith(QStringLiteral("alt")))
                layout.readings.append(it.value().toArray());
            else if (kind == QStringLiteral("prose"))
                for (const QJsonValue &sentence : it.value().toArray())
                    layout.prose << sentence.toString();
        }
    }
    return layouts;
}

// The printed text without the raised marks after it (a footnote's "¹"), which a number cell
// leaves out.
QString withoutMarks(QString text)
{
    while (!text.isEmpty() &&
           (text.back().category() == QChar::Number_Other || text.back() == u'*' || text.back() == u'\u2020'))
        text.chop(1);
    return text;
}

QString spaced(QString text)
{
    for (QChar &c : text) {
        if (c.isSpace())
            c = u' ';
    }
    return text;
}

// Whether the workbook's cell reads as the printed text: the same text, or a number of the value
// the text prints, read with a decimal comma or a decimal point.
bool sameCell(const QJsonValue &read, const QString &printed)
{
    if (read.isNull() || read.isUndefined())
        return printed.isEmpty();
    // The kind of space (a no-break one, a thin one) does not show on the page.
    if (read.isString())
        return spaced(read.toString()) == spaced(printed);
    const CellNumber number = CellNumber::read(withoutMarks(printed));
    return (number.swedish && *number.swedish == read.toDouble()) ||
           (number.english && *number.english == read.toDouble());
}

// Whether the rows read are the expected rows, cell for cell, trailing empty cells aside.
bool sameRows(const QJsonArray &read, const QJsonArray &expected)
{
    if (read.size() != expected.size())
        return false;
    for (qsizetype r = 0; r < read.size(); ++r) {
        const QJsonArray have = read.at(r).toArray(), want = expected.at(r).toArray();
        for (qsizetype c = 0; c < std::max(have.size(), want.size()); ++c) {
            if (!sameCell(have.at(c), want.at(c).toString()))
                return false;
        }
    }
    return true;
}

// The printed cells of a row that the row read holds at their places.
int rightIn(const QJsonArray &have, const QJsonArray &want)
{
    int right = 0;
    for (qsizetype c = 0; c < want.size(); ++c)
        right += !want.at(c).toString().isEmpty() && sameCell(have.at(c), want.at(c).toString()) ? 1 : 0;
    return right;
}

int printedCells(const QJsonArray &rows)
{
    int cells = 0;
    for (const QJsonValue &row : rows)
        for (const QJsonValue &cell : row.toArray())
            cells += cell.toString().isEmpty() ? 0 : 1;
    return cells;
}

// The most printed cells the rows read hold, each expected row matched to one row read in order
// (a row lost or added shifts none of the others).
int cellsRight(const QJsonArray &read, const QJsonArray &expected)
{
    const qsizetype n = read.size(), m = expected.size();
    std::vector<std::vector<int>> best(std::size_t(n + 1), std::vector<int>(std::size_t(m + 1), 0));
    for (qsizetype i = 1; i <= n; ++i) {
        for (qsizetype j = 1; j <= m; ++j) {
            const auto at = [&](qsizetype a, qsizetype b) { return best[std::size_t(a)][std::size_t(b)]; };
            best[std::size_t(i)][std::size_t(j)] = std::max(
                {at(i - 1, j), at(i, j - 1),
                 at(i - 1, j - 1) + rightIn(read.at(i - 1).toArray(), expected.at(j - 1).toArray())});
        }
    }
    return best[std::size_t(n)][std::size_t(m)];
}

// The workbook's rows, sheet after sheet, without empty rows; a page that repeats at its top the
// header of the table it continues from the page before has that header once, as a person copying
// the document keeps it.
QJsonArray rowsOfWorkbook(const QJsonArray &sheets)
{
    QJsonArray rows;
    QJsonArray lastHeader; // the first row of the last table read
    for (const QJsonValue &sheet : sheets) {
        bool tableStarts = true, sheetStarts = true;
        for (const QJsonValue &row : sheet.toObject()[QStringLiteral("rows")].toArray()) {
            if (row.toArray().isEmpty()) {
                tableStarts = true;
                continue;
            }
            const bool repeated = sheetStarts && !rows.isEmpty() && row.toArray() == lastHeader;
            if (tableStarts)
                lastHeader = row.toArray();
            tableStarts = sheetStarts = false;
            if (!repeated)
                rows.append(row);
        }
    }
    return rows;
}

// Five words of a sentence in a row: enough of it to be running text in a cell.
bool holdsProse(const QJsonArray &rows, const QString &sentence)
{
    const QStringList words = sentence.simplified().split(QLatin1Char(' '));
    const int span = std::min(5, int(words.size()));
    for (const QJsonValue &row : rows) {
        for (const QJsonValue &cell : row.toArray()) {
            const QString text = cell.toString().simplified();
            if (text.isEmpty())
                continue;
            for (int at = 0; at + span <= words.size(); ++at) {
                if (text.contains(words.mid(at, span).join(QLatin1Char(' '))))
                    return true;
            }
        }
    }
    return false;
}

QString compact(const QJsonArray &rows)
{
    QString text;
    for (const QJsonValue &row : rows)
        text += QStringLiteral("\n    ") +
                QString::fromUtf8(QJsonDocument(row.toArray()).toJson(QJsonDocument::Compact));
    return text;
}

// A cell a person reads on the page that the page's text does not hold: an OCR that missed it.
// The layout is judged with that cell empty.
struct Unreadable {
    const char *layout;
    int row, column;
};
// h09: tesseract's text has no "2" for Projektor's count.
const Unreadable kUnreadable[] = {{"shared/h09-scanned-ocr", 4, 2}};

QJsonArray withUnreadableEmptied(const QString &name, QJsonArray rows)
{
    for (const Unreadable &cell : kUnreadable) {
        if (name != QLatin1String(cell.layout) || cell.row >= rows.size())
            continue;
        QJsonArray row = rows[cell.row].toArray();
        row[cell.column] = QString();
        rows[cell.row] = row;
    }
    return rows;
}

// How a layout's export reads.
struct Outcome {
    bool right = false; // its rows or one other reading, and no running text in a cell
    int cells = 0;      // printed cells of the closest reading
    int cellsRight = 0; // of those, in their rows
    std::string shown;  // what was read beside what was expected
};

Outcome outcomeOf(const QString &folder, const Layout &layout, const QString &workbook)
{
    Outcome outcome;
    QFile pdf(kData + folder + QLatin1Char('/') + layout.name + QStringLiteral(".pdf"));
    if (!pdf.open(QIODevice::ReadOnly)) {
        outcome.shown = "no such file";
        return outcome;
    }
    QJsonArray rows;
    try {
        if (!PDFTools::exportExcel(platform::PdfDocument::fromData(pdf.readAll()), workbook)) {
            outcome.shown = "the export failed";
            return outcome;
        }
        rows = rowsOfWorkbook(exporttest::readWorkbook(workbook));
    } catch (const PDFToolsError &error) {
        // A document without tables.
        if (error.description() != QStringLiteral("Hittade inga tabeller i dokumentet."))
            outcome.shown = error.description().toStdString();
    }
    const QString name = folder + QLatin1Char('/') + layout.name;
    bool read = false;
    int best = -1;
    for (const QJsonArray &given : layout.readings) {
        const QJsonArray reading = withUnreadableEmptied(name, given);
        read = read || sameRows(rows, reading);
        const int right = cellsRight(rows, reading), all = printedCells(reading);
        if (best < 0 || double(right) / std::max(all, 1) > double(best) / std::max(outcome.cells, 1)) {
            best = right;
            outcome.cells = all;
        }
    }
    outcome.cellsRight = read ? outcome.cells : best;
    QStringList prose;
    for (const QString &sentence : layout.prose) {
        if (holdsProse(rows, sentence))
            prose << sentence;
    }
    outcome.right = read && prose.isEmpty();
    outcome.shown =
        QStringLiteral("%1 of %2 cells right%3\n  read%4\n  expected%5")
            .arg(outcome.cellsRight)
            .arg(outcome.cells)
            .arg(prose.isEmpty() ? QString()
                                 : QStringLiteral("; running text in a cell: ") + prose.join(u'|'))
            .arg(compact(rows), compact(layout.readings.front()))
            .toStdString();
    return outcome;
}

// The layouts that still read wrong, each with what is wrong; every other layout reads right.
const QStringList kStillWrong = {};

} // namespace sharedlayouts

// Every layout reads as a person reads it (but those known to read wrong, which must still do);
// prints each folder's score: layouts read right, and the printed cells that stand in their rows
// (of the reading closest to what was read).
TEST(ExcelOfOtherPrograms, EverySharedLayoutReadsAsAPersonReadsIt)
{
    const QStringList folders = {QStringLiteral("shared"), QStringLiteral("pitfalls"),
                                 QStringLiteral("turned-scans-tab-stops-headers")};
    ASSERT_EQ(sharedlayouts::layoutsIn(folders.front()).size(), 56);
    QTemporaryDir dir;
    for (const QString &folder : folders) {
        const QList<sharedlayouts::Layout> layouts = sharedlayouts::layoutsIn(folder);
        int whole = 0, right = 0, cells = 0;
        for (const sharedlayouts::Layout &layout : layouts) {
            const QString name = folder + QLatin1Char('/') + layout.name;
            SCOPED_TRACE(name.toStdString());
            const sharedlayouts::Outcome outcome =
                sharedlayouts::outcomeOf(folder, layout, dir.filePath(layout.name + QStringLiteral(".xlsx")));
            whole += outcome.right ? 1 : 0;
            right += outcome.cellsRight;
            cells += outcome.cells;
            if (sharedlayouts::kStillWrong.contains(name))
                EXPECT_FALSE(outcome.right)
                    << "reads right now: take it off the list of those that read wrong";
            else
                EXPECT_TRUE(outcome.right) << outcome.shown;
        }
        std::cout << "[ " << folder.toStdString() << " ] " << whole << " of " << layouts.size()
                  << " layouts right, " << right << " of " << cells << " cells right\n";
    }
}
