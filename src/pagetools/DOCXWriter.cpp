#include "pagetools/DOCXWriter.h"

#include "pagetools/XLSXWriter.h"
#include "pagetools/ZipArchiveWriter.h"

#include <algorithm>
#include <cmath>

namespace {

const QString kContentTypes = QStringLiteral(
    "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
    "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
    "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
    "<Override PartName=\"/word/document.xml\" "
    "ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml\"/>"
    "</Types>");
const QString kPackageRelationships = QStringLiteral(
    "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
    "<Relationship Id=\"rId1\" "
    "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" "
    "Target=\"word/document.xml\"/></Relationships>");
const QString kDocumentStart = QStringLiteral(
    "<w:document xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\"><w:body>");
const QString kDocumentEnd = QStringLiteral("</w:body></w:document>");
const QString kPageBreak = QStringLiteral("<w:r><w:br w:type=\"page\"/></w:r>");

// Word keeps sizes in half points, from 1 pt to 1638 pt.
constexpr int kSmallestHalfPoints = 2;
constexpr int kLargestHalfPoints = 3276;

QString hexColour(float red, float green, float blue)
{
    const auto channel = [](float value) {
        const int byte = int(std::lround(std::clamp(value, 0.0f, 1.0f) * 255.0f));
        return QStringLiteral("%1").arg(byte, 2, 16, QLatin1Char('0')).toUpper();
    };
    return channel(red) + channel(green) + channel(blue);
}

class BodyBuilder {
public:
    explicit BodyBuilder(QString &xml) : m_xml(xml) {}

    void add(const AttributedRun &run)
    {
        QString pending;
        const auto flushText = [&] {
            if (pending.isEmpty())
                return;
            openRun(run);
            m_paragraph += QStringLiteral("<w:t xml:space=\"preserve\">") +
                           XLSXWriter::escapeXML(XLSXWriter::removeControlCharacters(pending)) +
                           QStringLiteral("</w:t>");
            pending.clear();
        };
        for (const QChar c : run.text) {
            switch (c.unicode()) {
            case u'\n':
                flushText();
                endParagraph();
                break;
            case u'\f':
                flushText();
                closeRun();
                m_paragraph += kPageBreak;
                break;
            case u'\t':
                flushText();
                openRun(run);
                m_paragraph += QStringLiteral("<w:tab/>");
                break;
            case u'\r':
                break;
            default:
                pending += c;
            }
        }
        flushText();
        closeRun();
    }

    void finish()
    {
        if (!m_paragraph.isEmpty() || !m_anyParagraph)
            endParagraph();
    }

private:
    void openRun(const AttributedRun &run)
    {
        if (m_runOpen)
            return;
        m_paragraph += QStringLiteral("<w:r>") + DOCXWriter::runPropertiesXML(run);
        m_runOpen = true;
    }

    void closeRun()
    {
        if (!m_runOpen)
            return;
        m_paragraph += QStringLiteral("</w:r>");
        m_runOpen = false;
    }

    void endParagraph()
    {
        closeRun();
        m_xml += QStringLiteral("<w:p>") + m_paragraph + QStringLiteral("</w:p>");
        m_paragraph.clear();
        m_anyParagraph = true;
    }

    QString &m_xml;
    QString m_paragraph;
    bool m_runOpen = false;
    bool m_anyParagraph = false;
};

} // namespace

QByteArray DOCXWriter::documentData(const std::vector<AttributedRun> &text)
{
    ZipArchiveWriter zip;
    zip.addStoredEntry(QStringLiteral("[Content_Types].xml"), XLSXWriter::xmlData(kContentTypes));
    zip.addStoredEntry(QStringLiteral("_rels/.rels"), XLSXWriter::xmlData(kPackageRelationships));
    zip.addStoredEntry(QStringLiteral("word/document.xml"), XLSXWriter::xmlData(documentXML(text)));
    return zip.finish();
}

QString DOCXWriter::documentXML(const std::vector<AttributedRun> &text)
{
    QString xml = kDocumentStart;
    BodyBuilder body(xml);
    for (const AttributedRun &run : text)
        body.add(run);
    body.finish();
    xml += kDocumentEnd;
    return xml;
}

QString DOCXWriter::runPropertiesXML(const AttributedRun &run)
{
    // The schema fixes the order: fonts, bold, italic, colour, size.
    QString xml = QStringLiteral("<w:rPr>");
    const QString family = XLSXWriter::escapeXML(XLSXWriter::removeControlCharacters(run.fontFamily));
    if (!family.isEmpty())
        xml += QStringLiteral("<w:rFonts w:ascii=\"%1\" w:hAnsi=\"%1\" w:eastAsia=\"%1\" w:cs=\"%1\"/>")
                   .arg(family);
    if (run.bold)
        xml += QStringLiteral("<w:b/><w:bCs/>");
    if (run.italic)
        xml += QStringLiteral("<w:i/><w:iCs/>");
    xml += QStringLiteral("<w:color w:val=\"%1\"/>").arg(hexColour(run.red, run.green, run.blue));
    if (run.fontSize > 0 && std::isfinite(run.fontSize)) {
        const int halfPoints = std::clamp(int(std::lround(std::min(run.fontSize, 1e6) * 2)),
                                          kSmallestHalfPoints, kLargestHalfPoints);
        xml += QStringLiteral("<w:sz w:val=\"%1\"/><w:szCs w:val=\"%1\"/>").arg(halfPoints);
    }
    xml += QStringLiteral("</w:rPr>");
    return xml;
}
