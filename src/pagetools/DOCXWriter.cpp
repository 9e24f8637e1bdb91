/*
 * Turns attributed runs into the three parts of a Word package and stores them in a ZIP archive.
 * documentXML passes the runs in order to one BodyBuilder, which cuts their text at line feeds,
 * form feeds, tabs and carriage returns and appends the markup to a single string. The builder
 * remembers whether a paragraph and a run are open, because a paragraph may span several runs and
 * one run may hold several paragraphs. After the last run, finish must be called to close what is
 * still open. Escaping and the XML data of each part come from XLSXWriter.
 */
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
// The target must be the name under which documentData stores the main part, or Word does not find
// the text.
const QString kPackageRelationships = QStringLiteral(
    "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
    "<Relationship Id=\"rId1\" "
    "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" "
    "Target=\"word/document.xml\"/></Relationships>");
const QString kDocumentStart = QStringLiteral(
    "<w:document xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\"><w:body>");
const QString kDocumentEnd = QStringLiteral("</w:body></w:document>");
// The break is a complete run of its own, so it may only be written when no other run is open.
const QString kPageBreak = QStringLiteral("<w:r><w:br w:type=\"page\"/></w:r>");

// Word keeps sizes in half points, from 1 pt to 1638 pt.
constexpr int kSmallestHalfPoints = 2;
constexpr int kLargestHalfPoints = 3276;

QString hexColour(float red, float green, float blue)
{
    // Values outside 0 to 1 are clamped, and two digits are kept for small ones: 1.0, 0.5 and 0.0
    // give FF, 80 (127.5 rounds to 128) and 00, together "FF8000".
    const auto channel = [](float value) {
        const int byte = int(std::lround(std::clamp(value, 0.0f, 1.0f) * 255.0f));
        return QStringLiteral("%1").arg(byte, 2, 16, QLatin1Char('0')).toUpper();
    };
    return channel(red) + channel(green) + channel(blue);
}

// Writes the body's paragraphs straight into the document's XML.
class BodyBuilder {
public:
    // The builder keeps a reference, so the string must outlive it.
    explicit BodyBuilder(QString &xml) : m_xml(xml) {}

    // For "a\tb\nc" the first paragraph gets one run with a, a tab element and b; the line feed
    // closes both, and c opens a new paragraph and a new run with the same properties. That
    // paragraph stays open for the next run.
    void add(const AttributedRun &run)
    {
        const QString &text = run.text;
        qsizetype start = 0;
        // Writes the text from start up to, but not including, end, and moves start past the
        // character at end. Between two adjacent separators nothing is written, so no empty text
        // elements arise.
        const auto flushText = [&](qsizetype end) {
            if (end > start) {
                openRun(run);
                // Without this attribute, spaces at the start and end of the piece could be lost.
                m_xml += QStringLiteral("<w:t xml:space=\"preserve\">");
                // XML 1.0 cannot carry most control characters, not even escaped, and one of them
                // would make the part unreadable.
                m_xml += XLSXWriter::escapeXML(
                    XLSXWriter::removeControlCharacters(text.sliced(start, end - start)));
                m_xml += QStringLiteral("</w:t>");
            }
            start = end + 1;
        };
        for (qsizetype i = 0; i < text.size(); ++i) {
            switch (text[i].unicode()) {
            case u'\n':
                flushText(i);
                endParagraph();
                break;
            case u'\f':
                flushText(i);
                // Runs cannot be nested, so the current one ends before the break. The paragraph
                // goes on, and text after the break opens a new run in it.
                closeRun();
                openParagraph();
                m_xml += kPageBreak;
                break;
            case u'\t':
                flushText(i);
                openRun(run);
                m_xml += QStringLiteral("<w:tab/>");
                break;
            case u'\r':
                // The character itself is dropped, so "\r\n" ends one paragraph, not two.
                flushText(i);
                break;
            default:
                break;
            }
        }
        flushText(text.size());
        closeRun();
    }

    void finish()
    {
        // Text without a final line feed still needs its last paragraph closed, and empty input
        // gets one empty paragraph. After "a\n" there is nothing left to do.
        if (m_paragraphOpen || !m_anyParagraph)
            endParagraph();
    }

private:
    void openParagraph(bool rightToLeft = false)
    {
        // The run that opens a paragraph decides its direction. Later runs cannot change it, since
        // the paragraph properties have to come before the content.
        if (m_paragraphOpen)
            return;
        m_xml += rightToLeft ? QStringLiteral("<w:p><w:pPr><w:bidi/></w:pPr>") : QStringLiteral("<w:p>");
        m_paragraphOpen = true;
    }

    void openRun(const AttributedRun &run)
    {
        if (m_runOpen)
            return;
        // The paragraph must exist before the run, and the run's properties must precede its text.
        openParagraph(run.rightToLeftParagraph);
        m_xml += QStringLiteral("<w:r>");
        m_xml += DOCXWriter::runPropertiesXML(run);
        m_runOpen = true;
    }

    void closeRun()
    {
        if (!m_runOpen)
            return;
        m_xml += QStringLiteral("</w:r>");
        m_runOpen = false;
    }

    void endParagraph()
    {
        closeRun();
        // For an empty line no paragraph is open yet, so one is opened just to be closed: "a\n\nb"
        // gives three paragraphs, the middle one empty.
        openParagraph();
        m_xml += QStringLiteral("</w:p>");
        m_paragraphOpen = false;
        m_anyParagraph = true;
    }

    QString &m_xml;
    bool m_paragraphOpen = false;
    bool m_runOpen = false;
    bool m_anyParagraph = false;
};

} // namespace

QByteArray DOCXWriter::documentData(const std::vector<AttributedRun> &text)
{
    ZipArchiveWriter zip;
    // The entry names have to agree with the paths in the constants above, where the main part is
    // named as /word/document.xml.
    zip.addStoredEntry(QStringLiteral("[Content_Types].xml"), XLSXWriter::xmlData(kContentTypes));
    zip.addStoredEntry(QStringLiteral("_rels/.rels"), XLSXWriter::xmlData(kPackageRelationships));
    zip.addStoredEntry(QStringLiteral("word/document.xml"), XLSXWriter::xmlData(documentXML(text)));
    return std::move(zip).finish();
}

QString DOCXWriter::documentXML(const std::vector<AttributedRun> &text)
{
    QString xml = kDocumentStart;
    // The count only sizes the buffer: 1000 characters in 3 runs reserve 2000 + 768 + 256 beyond
    // the opening tags. If the markup needs more, the string simply grows.
    qsizetype characters = 0;
    for (const AttributedRun &run : text)
        characters += run.text.size();
    // Room for the text and the markup of a run per line, so the text is copied in once.
    xml.reserve(kDocumentStart.size() + 2 * characters + 256 * qsizetype(text.size()) + 256);
    // One builder serves all runs, as an open paragraph has to carry over from one run to the
    // next.
    BodyBuilder body(xml);
    for (const AttributedRun &run : text)
        body.add(run);
    body.finish();
    xml += kDocumentEnd;
    return xml;
}

QString DOCXWriter::runPropertiesXML(const AttributedRun &run)
{
    // The schema fixes the order: fonts, bold, italic, colour, size, right to left.
    QString xml = QStringLiteral("<w:rPr>");
    const QString family = XLSXWriter::escapeXML(XLSXWriter::removeControlCharacters(run.fontFamily));
    // Without a family the element is left out, and the document's default font applies.
    if (!family.isEmpty())
        xml += QStringLiteral("<w:rFonts w:ascii=\"%1\" w:hAnsi=\"%1\" w:eastAsia=\"%1\" w:cs=\"%1\"/>")
                   .arg(family);
    // The second element is the twin for complex scripts; without it, Arabic or Hebrew text would
    // not turn bold. Italic and size are doubled for the same reason.
    if (run.bold)
        xml += QStringLiteral("<w:b/><w:bCs/>");
    if (run.italic)
        xml += QStringLiteral("<w:i/><w:iCs/>");
    xml += QStringLiteral("<w:color w:val=\"%1\"/>").arg(hexColour(run.red, run.green, run.blue));
    // Zero, negative, infinite and NaN sizes write no size at all.
    if (run.fontSize > 0 && std::isfinite(run.fontSize)) {
        // The cap at 1e6 comes before the conversion, so the doubled value fits an int. 10.75 pt
        // becomes 21.5 and rounds to 22, 0.3 pt is raised to 2, and 5000 pt is lowered to 3276.
        const int halfPoints = std::clamp(int(std::lround(std::min(run.fontSize, 1e6) * 2)),
                                          kSmallestHalfPoints, kLargestHalfPoints);
        xml += QStringLiteral("<w:sz w:val=\"%1\"/><w:szCs w:val=\"%1\"/>").arg(halfPoints);
    }
    // This marks the run's own text; the direction of the whole paragraph is set separately, when
    // the paragraph is opened.
    if (run.rightToLeft)
        xml += QStringLiteral("<w:rtl/>");
    xml += QStringLiteral("</w:rPr>");
    return xml;
}
