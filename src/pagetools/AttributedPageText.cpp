#include "pagetools/AttributedPageText.h"

#include "platform/pdf/PdfPage.h"
#include "platform/pdf/text/PdfPageSearch.h"
#include "tables/DisplayedPage.h"

#include <algorithm>
#include <cmath>

class AttributedPageText::Builder {
public:
    Builder(int rotation, const std::vector<bool> &rightToLeftLines)
        : m_shown(rotation), m_rightToLeftLines(rightToLeftLines)
    {
    }

    void add(const platform::PdfTextChar &c)
    {
        // Line breaks come from the reader's lines; a glyph without text adds nothing.
        if (c.code == 0 || c.code == U'\n' || c.code == U'\r')
            return;
        const bool lineRightToLeft = c.line >= 0 && std::size_t(c.line) < m_rightToLeftLines.size() &&
                                     m_rightToLeftLines[std::size_t(c.line)];
        bool opensParagraph = !m_open;
        if (m_open && c.line != m_line) {
            const bool continues = continuesRow(c, m_paragraphRightToLeft);
            m_runs.back().text +=
                continues ? (m_lastCode == U' ' ? QString() : QStringLiteral(" ")) : QStringLiteral("\n");
            opensParagraph = !continues;
        }
        m_open = true;
        m_line = c.line;
        m_lastCode = c.code;
        if (c.box.height() > 0) {
            m_lastBox = alongItsLine(c);
            m_hasBox = true;
        }
        // A paragraph's direction goes with the run that opens it.
        const bool newDirection = opensParagraph && (lineRightToLeft || m_paragraphRightToLeft);
        if (opensParagraph)
            m_paragraphRightToLeft = lineRightToLeft;
        if (m_runs.empty() || newDirection || !carriesAttributesOf(m_runs.back(), c))
            m_runs.push_back({QString(), c.fontFamily, c.fontSize, c.red, c.green, c.blue, c.bold, c.italic,
                              c.rightToLeft, opensParagraph && lineRightToLeft});
        appendCode(m_runs.back().text, c.code);
    }

    std::vector<AttributedRun> finish()
    {
        if (m_open)
            m_runs.back().text += QLatin1Char('\n');
        return std::move(m_runs);
    }

private:
    static bool carriesAttributesOf(const AttributedRun &run, const platform::PdfTextChar &c)
    {
        return run.fontSize == c.fontSize && run.red == c.red && run.green == c.green && run.blue == c.blue &&
               run.bold == c.bold && run.italic == c.italic && run.rightToLeft == c.rightToLeft &&
               run.fontFamily == c.fontFamily;
    }

    static void appendCode(QString &text, char32_t code)
    {
        if (QChar::requiresSurrogates(code)) {
            text += QChar(QChar::highSurrogate(code));
            text += QChar(QChar::lowSurrogate(code));
        } else {
            text += QChar(char16_t(code));
        }
    }

    // The character's box as the page is shown, turned so that its line reads left to right.
    QRectF alongItsLine(const platform::PdfTextChar &c) const
    {
        const QRectF shown = m_shown.rect(c.box);
        const int turns = DisplayedPage::quarterTurns(m_shown.vector(c.direction));
        return QRectF(DisplayedPage::alongReading(shown.topLeft(), turns),
                      DisplayedPage::alongReading(shown.bottomRight(), turns))
            .normalized();
    }

    // The reader starts a new line within one visual row where the text jumps (wider spaces after
    // a sentence, a tab stop, a table's next cell): such a line goes on the row, after a space,
    // where it reads on from the last the way the row's paragraph reads: further right, or further
    // left in a right-to-left one (a number's cell in a Hebrew table's row too).
    bool continuesRow(const platform::PdfTextChar &c, bool rightToLeft) const
    {
        if (!(c.box.height() > 0) || !m_hasBox)
            return false;
        const QRectF box = alongItsLine(c);
        const double tolerance = 0.5 * std::min(box.height(), m_lastBox.height());
        const bool onwards = rightToLeft ? box.right() <= m_lastBox.right() : box.left() >= m_lastBox.left();
        return std::abs(box.center().y() - m_lastBox.center().y()) < tolerance && onwards;
    }

    DisplayedPage m_shown;
    const std::vector<bool> &m_rightToLeftLines;
    std::vector<AttributedRun> m_runs;
    bool m_open = false;
    int m_line = 0;
    bool m_paragraphRightToLeft = false;
    char32_t m_lastCode = 0;
    QRectF m_lastBox;
    bool m_hasBox = false;
};

std::vector<AttributedRun> AttributedPageText::of(const platform::PdfPage &page)
{
    const std::vector<platform::PageTextLine> lines = platform::textLines(page);
    std::vector<bool> rightToLeft(lines.size());
    Builder builder(page.rotation(), rightToLeft);
    for (std::size_t l = 0; l < lines.size(); ++l) {
        rightToLeft[l] = lines[l].rightToLeft;
        for (platform::PdfTextChar c : lines[l].characters) {
            c.line = int(l);
            builder.add(c);
        }
    }
    return builder.finish();
}

std::vector<AttributedRun>
AttributedPageText::fromCharacters(const std::vector<platform::PdfTextChar> &characters, int rotation,
                                   const std::vector<bool> &rightToLeftLines)
{
    Builder builder(rotation, rightToLeftLines);
    for (const platform::PdfTextChar &c : characters)
        builder.add(c);
    return builder.finish();
}
