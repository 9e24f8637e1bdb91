/*
 * Checks the WordprocessingML that DOCXWriter makes from a list of attributed runs, at three
 * depths. One test compares the properties of a single run and another the paragraphs and breaks
 * of a whole document, both as exact strings, so element order and spacing count. The last writes
 * a complete file, tests it as a zip archive and reads it back through python-docx, which shows
 * that the package opens and that text and formatting survive. The small helpers build the input
 * runs and the XML shared by the expected strings.
 */
#include "ExportTestSupport.h"

#include "pagetools/DOCXWriter.h"

#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The defaults give a run with a font, a size and black text, so a case that wants an element left
// out must say so: an empty family drops w:rFonts, and a size of 0 drops w:sz and w:szCs.
AttributedRun styled(const QString &text, const QString &family = QStringLiteral("Arial"), double size = 12,
                     bool bold = false, bool italic = false, float red = 0, float green = 0, float blue = 0)
{
    AttributedRun run;
    run.text = text;
    run.fontFamily = family;
    run.fontSize = size;
    run.bold = bold;
    run.italic = italic;
    run.red = red;
    run.green = green;
    run.blue = blue;
    return run;
}

// Leaves all but the text at the defaults of AttributedRun. The expected XML for such a run holds
// a colour but no font or size, so a change to those defaults would show up in the document test.
AttributedRun plain(const QString &text)
{
    AttributedRun run;
    run.text = text;
    return run;
}

// The run read right to left, opening a right-to-left paragraph when paragraph is set.
AttributedRun rightToLeft(AttributedRun run, bool paragraph = false)
{
    // The two flags end up in different places: this one as w:rtl in the run's own properties, the
    // paragraph one as w:bidi in the properties of the paragraph around it.
    run.rightToLeft = true;
    run.rightToLeftParagraph = paragraph;
    return run;
}

// Black is written out rather than left to the reader's default, so this element is expected even
// for runs that set no colour.
const QString kBlack = QStringLiteral("<w:color w:val=\"000000\"/>");

// Wraps the expected paragraphs in the document element, so that a case lists only what differs.
// The result is compared character by character, and a change in the namespace or in whitespace
// fails all the cases at once.
QString body(const QString &xml)
{
    return QStringLiteral(
               "<w:document xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\">"
               "<w:body>") +
           xml + QStringLiteral("</w:body></w:document>");
}

} // namespace

TEST(DOCXWriter, RunPropertiesInTheSchemasOrder)
{
    // w:sz counts half points, so 12 pt gives 24, and 10.3 pt gives 20.6, rounded to 21. Colour
    // parts are held to 0 through 1 and scaled to 255: 0.5 gives 127.5, rounded to 128 or 80 in
    // hex, while 2, -1 and 0.2 give FF, 00 and 33.
    const struct {
        AttributedRun run;
        QString xml;
    } cases[] = {
        {styled(QStringLiteral("x"), QStringLiteral("Times New Roman"), 12),
         QStringLiteral("<w:rPr><w:rFonts w:ascii=\"Times New Roman\" w:hAnsi=\"Times New Roman\" "
                        "w:eastAsia=\"Times New Roman\" w:cs=\"Times New Roman\"/>") +
             kBlack + QStringLiteral("<w:sz w:val=\"24\"/><w:szCs w:val=\"24\"/></w:rPr>")},
        {styled(QStringLiteral("x"), QString(), 10.3, true, true, 1, 0.5f, 0),
         QStringLiteral("<w:rPr><w:b/><w:bCs/><w:i/><w:iCs/><w:color w:val=\"FF8000\"/>"
                        "<w:sz w:val=\"21\"/><w:szCs w:val=\"21\"/></w:rPr>")},
        {styled(QStringLiteral("x"), QStringLiteral("A&B \"C\""), 0),
         QStringLiteral(
             "<w:rPr><w:rFonts w:ascii=\"A&amp;B &quot;C&quot;\" w:hAnsi=\"A&amp;B &quot;C&quot;\" "
             "w:eastAsia=\"A&amp;B &quot;C&quot;\" w:cs=\"A&amp;B &quot;C&quot;\"/>") +
             kBlack + QStringLiteral("</w:rPr>")},
        // Word keeps sizes from 1 pt to 1638 pt.
        {styled(QStringLiteral("x"), QString(), 0.1),
         QStringLiteral("<w:rPr>") + kBlack +
             QStringLiteral("<w:sz w:val=\"2\"/><w:szCs w:val=\"2\"/></w:rPr>")},
        {styled(QStringLiteral("x"), QString(), 5000),
         QStringLiteral("<w:rPr>") + kBlack +
             QStringLiteral("<w:sz w:val=\"3276\"/><w:szCs w:val=\"3276\"/></w:rPr>")},
        {styled(QStringLiteral("x"), QString(), 12, false, false, 2, -1, 0.2f),
         QStringLiteral(
             "<w:rPr><w:color w:val=\"FF0033\"/><w:sz w:val=\"24\"/><w:szCs w:val=\"24\"/></w:rPr>")},
        // Text that reads right to left, after the size.
        {rightToLeft(styled(QStringLiteral("x"), QString(), 12)),
         QStringLiteral("<w:rPr>") + kBlack +
             QStringLiteral("<w:sz w:val=\"24\"/><w:szCs w:val=\"24\"/><w:rtl/></w:rPr>")},
    };
    for (const auto &c : cases)
        EXPECT_EQ(DOCXWriter::runPropertiesXML(c.run), c.xml) << c.xml.toStdString();
}

TEST(DOCXWriter, LineFeedsEndParagraphsAndFormFeedsBreakPages)
{
    const QString props = QStringLiteral("<w:rPr>") + kBlack + QStringLiteral("</w:rPr>");
    const QString rtlProps = QStringLiteral("<w:rPr>") + kBlack + QStringLiteral("<w:rtl/></w:rPr>");
    // The text goes in as it stands, so a caller must pass it already escaped. It suits only text
    // without tabs, since a tab splits the run into several w:t elements; that case spells out its
    // XML instead. xml:space keeps the spaces at either end.
    const auto run = [&](const QString &text) {
        return QStringLiteral("<w:r>") + props + QStringLiteral("<w:t xml:space=\"preserve\">") + text +
               QStringLiteral("</w:t></w:r>");
    };
    // A break stands in a run of its own without properties, whatever formatting the form feed's
    // run carried.
    const QString pageBreak = QStringLiteral("<w:r><w:br w:type=\"page\"/></w:r>");
    const struct {
        const char *name;
        // Paragraphs follow the line feeds, not the run boundaries. In the case with an empty
        // page, "ett\n" closes the first paragraph, both form feeds and "tre" then share the
        // second, and the last line feed closes that without opening a third.
        std::vector<AttributedRun> text;
        QString xml;
    } cases[] = {
        {"nothing: one empty paragraph", {}, QStringLiteral("<w:p></w:p>")},
        {"one line",
         {plain(QStringLiteral("Hej\n"))},
         QStringLiteral("<w:p>") + run(QStringLiteral("Hej")) + QStringLiteral("</w:p>")},
        {"text without a final line feed",
         {plain(QStringLiteral("a\nb"))},
         QStringLiteral("<w:p>") + run(QStringLiteral("a")) + QStringLiteral("</w:p><w:p>") +
             run(QStringLiteral("b")) + QStringLiteral("</w:p>")},
        {"an empty page between two",
         {plain(QStringLiteral("ett\n")), plain(QStringLiteral("\f")), plain(QStringLiteral("\f")),
          plain(QStringLiteral("tre\n"))},
         QStringLiteral("<w:p>") + run(QStringLiteral("ett")) + QStringLiteral("</w:p><w:p>") + pageBreak +
             pageBreak + run(QStringLiteral("tre")) + QStringLiteral("</w:p>")},
        {"pages without text",
         {plain(QStringLiteral("\f"))},
         QStringLiteral("<w:p>") + pageBreak + QStringLiteral("</w:p>")},
        {"tabs, escapes and characters XML cannot carry",
         {plain(QStringLiteral("a\tb<&>\"'\x01\r\n"))},
         QStringLiteral("<w:p><w:r>") + props +
             QStringLiteral("<w:t xml:space=\"preserve\">a</w:t><w:tab/><w:t "
                            "xml:space=\"preserve\">b&lt;&amp;&gt;&quot;'</w:t></w:r></w:p>")},
        {"an empty line keeps its paragraph",
         {plain(QStringLiteral("a\n\nb\n"))},
         QStringLiteral("<w:p>") + run(QStringLiteral("a")) + QStringLiteral("</w:p><w:p></w:p><w:p>") +
             run(QStringLiteral("b")) + QStringLiteral("</w:p>")},
        // A right-to-left paragraph: its number is a run read left to right.
        {"a right-to-left paragraph",
         {rightToLeft(plain(QStringLiteral("מחיר ")), true), plain(QStringLiteral("1250")),
          rightToLeft(plain(QStringLiteral("\n"))), plain(QStringLiteral("b\n"))},
         QStringLiteral("<w:p><w:pPr><w:bidi/></w:pPr><w:r>") + rtlProps +
             QStringLiteral("<w:t xml:space=\"preserve\">מחיר </w:t></w:r>") + run(QStringLiteral("1250")) +
             QStringLiteral("</w:p><w:p>") + run(QStringLiteral("b")) + QStringLiteral("</w:p>")},
    };
    for (const auto &c : cases)
        EXPECT_EQ(DOCXWriter::documentXML(c.text), body(c.xml)) << c.name;
}

// python-docx reads back the paragraphs, the page breaks and every run's attributes.
TEST(DOCXWriter, PythonDocxReadsTheDocument)
{
    // Eight runs make three paragraphs: the heading, ended by a run holding only a line feed, then
    // the mixed line, then the two page breaks with the last line. The sizes are whole or half
    // points, so they come back exactly, as 9.5 does by way of 19 half points.
    const std::vector<AttributedRun> text = {
        styled(QStringLiteral("Rubrik"), QStringLiteral("Helvetica"), 18, true),
        styled(QStringLiteral("\n")),
        styled(QStringLiteral("Vanlig "), QStringLiteral("Times New Roman"), 11),
        styled(QStringLiteral("kursiv"), QStringLiteral("Times New Roman"), 11, false, true, 0.8f, 0, 0),
        styled(QStringLiteral("\tåäö\n")),
        plain(QStringLiteral("\f")),
        plain(QStringLiteral("\f")),
        styled(QStringLiteral("Sista sidan\n"), QStringLiteral("Courier"), 9.5),
    };
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("text.docx"));
    // Stops the test on failure, since both checks below need the file on disk.
    ASSERT_TRUE(exporttest::writeFile(path, DOCXWriter::documentData(text)));
    QString report;
    EXPECT_TRUE(exporttest::unzipTest(path, &report)) << report.toStdString();

    const QJsonArray paragraphs = exporttest::readWordDocument(path);
    // Must stop here on a wrong count, because the code below indexes all three paragraphs.
    ASSERT_EQ(paragraphs.size(), 3) << "python-docx could not read the document";
    const QJsonObject heading = paragraphs[0].toArray()[0].toObject();
    EXPECT_EQ(heading["text"].toString(), QStringLiteral("Rubrik"));
    EXPECT_TRUE(heading["bold"].toBool());
    EXPECT_FALSE(heading["italic"].toBool());
    EXPECT_EQ(heading["size"].toDouble(), 18);
    EXPECT_EQ(heading["font"].toString(), QStringLiteral("Helvetica"));
    EXPECT_EQ(heading["color"].toString(), QStringLiteral("000000"));

    const QJsonArray second = paragraphs[1].toArray();
    // Three runs went into this paragraph but four entries come back: the tab and the text after
    // it, one run in the input, are reported apart.
    ASSERT_EQ(second.size(), 4);
    EXPECT_EQ(second[0].toObject()["text"].toString(), QStringLiteral("Vanlig "));
    const QJsonObject italic = second[1].toObject();
    EXPECT_EQ(italic["text"].toString(), QStringLiteral("kursiv"));
    EXPECT_TRUE(italic["italic"].toBool());
    // 0.8 of 255 is 204, which is CC in hex.
    EXPECT_EQ(italic["color"].toString(), QStringLiteral("CC0000"));
    EXPECT_EQ(italic["size"].toDouble(), 11);
    EXPECT_EQ(second[2].toObject()["text"].toString(), QStringLiteral("\t"));
    EXPECT_EQ(second[3].toObject()["text"].toString(), QStringLiteral("åäö"));

    const QJsonArray last = paragraphs[2].toArray();
    // The two breaks come back as entries of their own ahead of the text, so the empty page
    // between them is kept.
    ASSERT_EQ(last.size(), 3);
    EXPECT_EQ(last[0].toObject()["break"].toString(), QStringLiteral("page"));
    EXPECT_EQ(last[1].toObject()["break"].toString(), QStringLiteral("page"));
    EXPECT_EQ(last[2].toObject()["text"].toString(), QStringLiteral("Sista sidan"));
    EXPECT_EQ(last[2].toObject()["size"].toDouble(), 9.5);
}
