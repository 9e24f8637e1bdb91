#include "pagetools/XLSXWriter.h"

#include "tables/CellNumber.h"
#include "pagetools/ZipArchiveWriter.h"

#include <QTextBoundaryFinder>

#include <charconv>
#include <cmath>
#include <limits>
#include <string>

namespace {

const QString kContentTypesNamespace =
    QStringLiteral("http://schemas.openxmlformats.org/package/2006/content-types");
const QString kRelationshipsNamespace =
    QStringLiteral("http://schemas.openxmlformats.org/package/2006/relationships");
const QString kSpreadsheetNamespace =
    QStringLiteral("http://schemas.openxmlformats.org/spreadsheetml/2006/main");
const QString kOfficeRelationshipsNamespace =
    QStringLiteral("http://schemas.openxmlformats.org/officeDocument/2006/relationships");
const QString kOfficeDocumentType =
    QStringLiteral("http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument");
const QString kWorksheetType =
    QStringLiteral("http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet");

constexpr int kSheetNameLength = 31; // user-perceived characters

QString attribute(const char *name, const QString &value)
{
    return QLatin1Char(' ') + QLatin1String(name) + QStringLiteral("=\"") + value + QLatin1Char('"');
}

} // namespace

QByteArray XLSXWriter::workbookData(const QList<XLSXSheet> &sheets)
{
    ZipArchiveWriter zip;

    QString types =
        QStringLiteral("<Types") + attribute("xmlns", kContentTypesNamespace) +
        QStringLiteral(">"
                       "<Default Extension=\"rels\" "
                       "ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
                       "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
                       "<Override PartName=\"/xl/workbook.xml\" ContentType=\"application/"
                       "vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/>");
    for (qsizetype i = 1; i <= sheets.size(); ++i)
        types += QStringLiteral("<Override PartName=\"/xl/worksheets/sheet%1.xml\" ContentType=\"application/"
                                "vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/>")
                     .arg(i);
    types += QStringLiteral("</Types>");
    zip.addStoredEntry(QStringLiteral("[Content_Types].xml"), xmlData(types));

    zip.addStoredEntry(
        QStringLiteral("_rels/.rels"),
        xmlData(QStringLiteral("<Relationships") + attribute("xmlns", kRelationshipsNamespace) +
                QStringLiteral("><Relationship Id=\"rId1\"") + attribute("Type", kOfficeDocumentType) +
                QStringLiteral(" Target=\"xl/workbook.xml\"/></Relationships>")));

    QString workbook = QStringLiteral("<workbook") + attribute("xmlns", kSpreadsheetNamespace) +
                       attribute("xmlns:r", kOfficeRelationshipsNamespace) + QStringLiteral("><sheets>");
    for (qsizetype i = 0; i < sheets.size(); ++i)
        workbook += sheetXML(int(i), sheets[i].name);
    workbook += QStringLiteral("</sheets></workbook>");
    zip.addStoredEntry(QStringLiteral("xl/workbook.xml"), xmlData(workbook));

    QString relationships =
        QStringLiteral("<Relationships") + attribute("xmlns", kRelationshipsNamespace) + QLatin1Char('>');
    for (qsizetype i = 1; i <= sheets.size(); ++i)
        relationships += QStringLiteral("<Relationship Id=\"rId%1\"").arg(i) +
                         attribute("Type", kWorksheetType) +
                         QStringLiteral(" Target=\"worksheets/sheet%1.xml\"/>").arg(i);
    relationships += QStringLiteral("</Relationships>");
    zip.addStoredEntry(QStringLiteral("xl/_rels/workbook.xml.rels"), xmlData(relationships));

    for (qsizetype i = 0; i < sheets.size(); ++i)
        zip.addStoredEntry(QStringLiteral("xl/worksheets/sheet%1.xml").arg(i + 1),
                           worksheetXML(sheets[i].rows, sheets[i].numbers, sheets[i].direction));
    return std::move(zip).finish();
}

QByteArray XLSXWriter::xmlData(const QString &xml)
{
    return QByteArrayLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n") +
           xml.toUtf8();
}

QString XLSXWriter::sheetXML(int position, const QString &name)
{
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, name);
    qsizetype end = name.size();
    for (int kept = 0; kept < kSheetNameLength; ++kept) {
        if (graphemes.toNextBoundary() < 0) {
            end = name.size();
            break;
        }
        end = graphemes.position();
    }
    const QString shown = escapeXML(removeControlCharacters(name.left(end)));
    // One pass over the template, so a name holding "%1" stays as it is.
    return QStringLiteral("<sheet name=\"%1\" sheetId=\"%2\" r:id=\"rId%2\"/>")
        .arg(shown, QString::number(position + 1));
}

QByteArray XLSXWriter::worksheetXML(const QList<QStringList> &rows, const XLSXSheet::Numbers &numbers,
                                    Qt::LayoutDirection direction)
{
    QString xml = QStringLiteral("<worksheet") + attribute("xmlns", kSpreadsheetNamespace) + QStringLiteral(">");
    // Before the data, as the schema orders a worksheet's parts; the view names the workbook's
    // one view, which it must.
    if (direction == Qt::RightToLeft)
        xml += QStringLiteral("<sheetViews><sheetView") + attribute("rightToLeft", QStringLiteral("1")) +
               attribute("workbookViewId", QStringLiteral("0")) + QStringLiteral("/></sheetViews>");
    xml += QStringLiteral("<sheetData>");
    for (qsizetype i = 0; i < rows.size(); ++i)
        xml += rowXML(int(i), rows[i], numbers.isEmpty() ? nullptr : &numbers.at(i));
    xml += QStringLiteral("</sheetData></worksheet>");
    return xmlData(xml);
}

QString XLSXWriter::rowXML(int row, const QStringList &cells, const QList<std::optional<QString>> *numbers)
{
    QString xml = QStringLiteral("<row r=\"%1\">").arg(row + 1);
    for (qsizetype column = 0; column < cells.size(); ++column) {
        if (!numbers)
            xml += cellXML(int(column), cells[column], row);
        else
            xml += cellXML(int(column), cells[column], row,
                           column < numbers->size() ? numbers->at(column) : std::nullopt);
    }
    xml += QStringLiteral("</row>");
    return xml;
}

QString XLSXWriter::cellXML(int column, const QString &text, int row)
{
    return cellXML(column, text, row, numericValue(text));
}

QString XLSXWriter::cellXML(int column, const QString &text, int row, const std::optional<QString> &number)
{
    if (text.isEmpty())
        return {};
    const QString reference = columnName(column) + QString::number(row + 1);
    if (number)
        return QStringLiteral("<c r=\"") + reference + QStringLiteral("\"><v>") + *number +
               QStringLiteral("</v></c>");
    return QStringLiteral("<c r=\"") + reference +
           QStringLiteral("\" t=\"inlineStr\"><is><t xml:space=\"preserve\">") +
           escapeXML(removeControlCharacters(text)) + QStringLiteral("</t></is></c>");
}

std::optional<QString> XLSXWriter::numericValue(const QString &text)
{
    const std::optional<double> value = CellNumber::read(text).value();
    return value ? std::optional<QString>(CellNumber::text(*value)) : std::nullopt;
}

QString XLSXWriter::columnName(int column)
{
    QString name;
    long long k = column;
    while (true) {
        name.prepend(QChar(char16_t(u'A' + k % 26)));
        if (k <= 25)
            break;
        k = k / 26 - 1;
    }
    return name;
}

QString XLSXWriter::removeControlCharacters(const QString &text)
{
    QString kept;
    kept.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            kept += c;
            kept += text[++i];
            continue;
        }
        if (c.isSurrogate())
            continue;
        const char16_t u = c.unicode();
        if (u < 0x20 && u != 0x09 && u != 0x0A && u != 0x0D)
            continue;
        if (u == 0xFFFE || u == 0xFFFF)
            continue;
        kept += c;
    }
    return kept;
}

QString XLSXWriter::escapeXML(const QString &text)
{
    QString escaped;
    escaped.reserve(text.size());
    for (const QChar c : text) {
        switch (c.unicode()) {
        case u'&':
            escaped += QStringLiteral("&amp;");
            break;
        case u'<':
            escaped += QStringLiteral("&lt;");
            break;
        case u'>':
            escaped += QStringLiteral("&gt;");
            break;
        case u'"':
            escaped += QStringLiteral("&quot;");
            break;
        default:
            escaped += c;
        }
    }
    return escaped;
}
