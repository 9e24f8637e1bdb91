#include "pagetools/AttributedPageText.h"

#include "platform/PdfPage.h"

class AttributedPageText::Builder {
public:
    void add(const platform::PdfTextChar &c)
    {
        // Line breaks come from the reader's lines; a glyph without text adds nothing.
        if (c.code == 0 || c.code == U'\n' || c.code == U'\r')
            return;
        if (m_open && c.line != m_line)
            m_runs.back().text += QLatin1Char('\n');
        m_open = true;
        m_line = c.line;
        AttributedRun run{QString(), c.fontFamily, c.fontSize, c.red, c.green, c.blue, c.bold, c.italic};
        if (m_runs.empty() || !m_runs.back().sameAttributes(run))
            m_runs.push_back(std::move(run));
        m_runs.back().text += c.text();
    }

    std::vector<AttributedRun> finish()
    {
        if (m_open)
            m_runs.back().text += QLatin1Char('\n');
        return std::move(m_runs);
    }

private:
    std::vector<AttributedRun> m_runs;
    bool m_open = false;
    int m_line = 0;
};

std::vector<AttributedRun> AttributedPageText::of(const platform::PdfPage &page)
{
    Builder builder;
    page.forEachCharacter([&](const platform::PdfTextChar &c) { builder.add(c); });
    return builder.finish();
}

std::vector<AttributedRun>
AttributedPageText::fromCharacters(const std::vector<platform::PdfTextChar> &characters)
{
    Builder builder;
    for (const platform::PdfTextChar &c : characters)
        builder.add(c);
    return builder.finish();
}
