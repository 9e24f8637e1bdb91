#include "assistantpane/UboInlineMarkdown.h"

#include <gtest/gtest.h>

namespace {

// The HTML of lines written with "<br>" between them: one paragraph per line.
std::string paragraphs(const char *lines)
{
    QString html;
    for (const QString &line : QString::fromUtf8(lines).split(QStringLiteral("<br>")))
        html += UboInlineMarkdown::kParagraphStart + line + QStringLiteral("</p>");
    return html.toStdString();
}

} // namespace

TEST(UboInlineMarkdown, RendersInlineMarksToEscapedHtml)
{
    const struct {
        const char *markdown;
        const char *html;
    } cases[] = {
        {"a < b & c > d", "a &lt; b &amp; c &gt; d"},
        {"<b>html</b> \"citat\"", "&lt;b&gt;html&lt;/b&gt; &quot;citat&quot;"},
        {"**fet**", "<b>fet</b>"},
        {"*kursiv*", "<i>kursiv</i>"},
        {"~~struken~~", "<s>struken</s>"},
        {"`kod <x>`", "<code>kod &lt;x&gt;</code>"},
        {"``a ` b``", "<code>a ` b</code>"},
        {"**fet *och kursiv* text**", "<b>fet <i>och kursiv</i> text</b>"},
        {"*kursiv **och fet** text*", "<i>kursiv <b>och fet</b> text</i>"},
        {"~~**båda**~~", "<s><b>båda</b></s>"},
        {"`**inte fet**`", "<code>**inte fet**</code>"},
        {"\\*inte kursiv\\*", "*inte kursiv*"},
        {"2 * 3 * 4", "2 * 3 * 4"},
        {"**ofullständig", "**ofullständig"},
        {"`ofullständig", "`ofullständig"},
        {"# Rubrik\n- punkt\n1. ett", "# Rubrik<br>- punkt<br>1. ett"},
        {"rad ett\n\nrad tre", "rad ett<br><br>rad tre"},
        {"**över\nrader**", "**över<br>rader**"},
        {"[mirvo](https://mirvo.se/a?b=1&c=2)", "<a href=\"https://mirvo.se/a?b=1&amp;c=2\">mirvo</a>"},
        {"[sida](http://example.se/x)", "<a href=\"http://example.se/x\">sida</a>"},
        {"[skriv](mailto:a@x.se)", "<a href=\"mailto:a@x.se\">skriv</a>"},
        {"[**fet** länk](https://a.se)", "<a href=\"https://a.se\"><b>fet</b> länk</a>"},
        {"[wiki](https://sv.wikipedia.org/wiki/A_(B))",
         "<a href=\"https://sv.wikipedia.org/wiki/A_(B)\">wiki</a>"},
        {"[klicka](javascript:alert(1))", "klicka"},
        {"[lokal](file:///etc/passwd)", "lokal"},
        {"[app](mirvo://open?x=1) sedan", "app sedan"},
        {"[x](data:text/html,<script>)", "x"},
        {"[text](https://a.se \"titel\")", "[text](https://a.se &quot;titel&quot;)"},
        {"[bara hakar]", "[bara hakar]"},
        {"[a\"b](https://a.se/\"><img>)", "a&quot;b"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.markdown);
        EXPECT_EQ(UboInlineMarkdown::toHtml(QString::fromUtf8(c.markdown)).toStdString(), paragraphs(c.html));
    }
}

TEST(UboInlineMarkdown, OpensOnlyWebAndMailAddresses)
{
    const struct {
        const char *url;
        bool allowed;
    } cases[] = {
        {"https://mirvo.se", true},    {"HTTP://mirvo.se", true},      {"mailto:a@x.se", true},
        {"file:///etc/passwd", false}, {"javascript:alert(1)", false}, {"mirvo://callback", false},
        {"ftp://x.se", false},         {"relative/path", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.url);
        EXPECT_EQ(UboInlineMarkdown::isAllowedLink(QUrl(QString::fromUtf8(c.url))), c.allowed);
    }
}
