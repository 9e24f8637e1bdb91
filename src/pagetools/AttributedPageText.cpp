#include "pagetools/AttributedPageText.h"

#include "platform/pdf/PdfPage.h"
#include "platform/pdf/PdfPageSearch.h"
#include "tables/DisplayedPage.h"

#include <algorithm>
#include <cmath>

class AttributedPageText::Builder {
public:
    explicit Builder(int rotation) : m_shown(rotation) {}

    void add(const platform::PdfTextChar &c)
    {
        // Line breaks come from the reader's lines; a glyph without text adds nothing.
        if (c.code == 0 || c.code == U'\n' || c.code == U'\r')
            return;
        if (m_open && c.line != m_line)
            m_runs.back().text += continuesRow(c) ? (m_lastCode == U' ' ? QString() : QStringLiteral(" "))
                                                  : QStringLiteral("\n");
        m_open = true;
        m_line = c.line;
        m_lastCode = c.code;
        if (c.box.height() > 0) {
            m_lastBox = alongItsLine(c);
            m_hasBox = true;
        }
        if (m_runs.empty() || !carriesAttributesOf(m_runs.back(), c))
            m_runs.push_back({QString(), c.fontFamily, c.fontSize, c.red, c.green, c.blue, c.bold, c.italic});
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
               run.bold == c.bold && run.italic == c.italic && run.fontFamily == c.fontFamily;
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
    // a sentence, a tab stop): such a line goes on the row, after a space.
    bool continuesRow(const platform::PdfTextChar &c) const
    {
        if (!(c.box.height() > 0) || !m_hasBox)
            return false;
        const QRectF box = alongItsLine(c);
        const double tolerance = 0.5 * std::min(box.height(), m_lastBox.height());
        return std::abs(box.center().y() - m_lastBox.center().y()) < tolerance &&
               box.left() >= m_lastBox.left();
    }

    DisplayedPage m_shown;
    std::vector<AttributedRun> m_runs;
    bool m_open = false;
    int m_line = 0;
    char32_t m_lastCode = 0;
    QRectF m_lastBox;
    bool m_hasBox = false;
};

std::vector<AttributedRun> AttributedPageText::of(const platform::PdfPage &page)
{
    return fromCharacters(platform::readingCharacters(page), page.rotation());
}

std::vector<AttributedRun>
AttributedPageText::fromCharacters(const std::vector<platform::PdfTextChar> &characters, int rotation)
{
    Builder builder(rotation);
    for (const platform::PdfTextChar &c : characters)
        builder.add(c);
    return builder.finish();
}
