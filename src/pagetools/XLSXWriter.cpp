#include "pagetools/XLSXWriter.h"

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
constexpr double kLargestPlainInteger = 1e15;

bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

bool isGroupSeparator(QChar c)
{
    return c == u' ' || c == QChar(0x00A0);
}

// Reads a number's text from its start; each step consumes what it matches.
class NumberScanner {
public:
    explicit NumberScanner(QStringView text) : m_text(text) {}

    bool take(QChar c)
    {
        return takeIf([c](QChar x) { return x == c; });
    }
    template <class Matches> bool takeIf(Matches matches)
    {
        if (m_at < m_text.size() && matches(m_text[m_at])) {
            ++m_at;
            return true;
        }
        return false;
    }
    // Up to most ASCII digits; answers how many.
    int digits(int most = std::numeric_limits<int>::max())
    {
        int taken = 0;
        while (taken < most && takeIf(isDigit))
            ++taken;
        return taken;
    }
    // A separator and one or more digits, or nothing; false for a separator without digits.
    bool optionalFraction(QStringView separators)
    {
        if (!takeIf([separators](QChar c) { return separators.contains(c); }))
            return true;
        return digits() > 0;
    }
    bool atEnd() const { return m_at == m_text.size(); }

private:
    QStringView m_text;
    qsizetype m_at = 0;
};

bool isNonZeroDigit(QChar c)
{
    return isDigit(c) && c != u'0';
}

// -?(0|[1-9][0-9]*)([.,][0-9]+)? over the whole text.
bool isPlainNumber(QStringView s)
{
    NumberScanner scan(s);
    scan.take(u'-');
    if (!scan.take(u'0')) {
        if (!scan.takeIf(isNonZeroDigit))
            return false;
        scan.digits();
    }
    return scan.optionalFraction(u".,") && scan.atEnd();
}

// -?[1-9][0-9]{0,2}([ \u00A0][0-9]{3})+(,[0-9]+)? over the whole text.
bool isGroupedNumber(QStringView s)
{
    NumberScanner scan(s);
    scan.take(u'-');
    if (!scan.takeIf(isNonZeroDigit))
        return false;
    scan.digits(2);
    int groups = 0;
    for (; scan.takeIf(isGroupSeparator); ++groups) {
        if (scan.digits(3) != 3)
            return false;
    }
    return groups > 0 && scan.optionalFraction(u",") && scan.atEnd();
}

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
                           worksheetXML(sheets[i].rows));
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

QByteArray XLSXWriter::worksheetXML(const QList<QStringList> &rows)
{
    QString xml = QStringLiteral("<worksheet") + attribute("xmlns", kSpreadsheetNamespace) +
                  QStringLiteral("><sheetData>");
    for (qsizetype i = 0; i < rows.size(); ++i)
        xml += rowXML(int(i), rows[i]);
    xml += QStringLiteral("</sheetData></worksheet>");
    return xmlData(xml);
}

QString XLSXWriter::rowXML(int row, const QStringList &cells)
{
    QString xml = QStringLiteral("<row r=\"%1\">").arg(row + 1);
    for (qsizetype column = 0; column < cells.size(); ++column)
        xml += cellXML(int(column), cells[column], row);
    xml += QStringLiteral("</row>");
    return xml;
}

QString XLSXWriter::cellXML(int column, const QString &text, int row)
{
    if (text.isEmpty())
        return {};
    const QString reference = columnName(column) + QString::number(row + 1);
    if (const std::optional<QString> number = numericValue(text))
        return QStringLiteral("<c r=\"") + reference + QStringLiteral("\"><v>") + *number +
               QStringLiteral("</v></c>");
    return QStringLiteral("<c r=\"") + reference +
           QStringLiteral("\" t=\"inlineStr\"><is><t xml:space=\"preserve\">") +
           escapeXML(removeControlCharacters(text)) + QStringLiteral("</t></is></c>");
}

std::optional<QString> XLSXWriter::numericValue(const QString &text)
{
    if (!isPlainNumber(text) && !isGroupedNumber(text))
        return std::nullopt;
    std::string plain;
    plain.reserve(std::size_t(text.size()));
    for (const QChar c : text) {
        if (isGroupSeparator(c))
            continue;
        plain.push_back(c == u',' ? '.' : char(c.unicode()));
    }
    double value = 0;
    const auto [end, error] = std::from_chars(plain.data(), plain.data() + plain.size(), value);
    // Beyond a double's range (or below its smallest step) there is no faithful number: the cell
    // stays text rather than an infinity that spreadsheet programs refuse.
    if (error != std::errc() || end != plain.data() + plain.size() || !std::isfinite(value))
        return std::nullopt;
    if (std::trunc(value) == value && std::abs(value) < kLargestPlainInteger)
        return QString::number(static_cast<long long>(value));
    char buffer[64];
    const auto written = std::to_chars(buffer, buffer + sizeof buffer, value);
    return QString::fromLatin1(buffer, written.ptr - buffer);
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
