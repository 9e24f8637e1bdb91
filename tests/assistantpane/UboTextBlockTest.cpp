#include "assistantpane/UboTextBlock.h"

#include <QLabel>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

QStringList shownHtml(const UboTextBlock &block)
{
    QStringList texts;
    for (const QLabel *label : block.lineLabels())
        texts.append(label->isVisibleTo(&block) ? label->text() : QStringLiteral("(hidden)"));
    return texts;
}

QString line(const char *html)
{
    return QStringLiteral("<p style=\"margin:0;white-space:pre-wrap\">") + QString::fromUtf8(html) +
           QStringLiteral("</p>");
}

} // namespace

TEST(UboTextBlock, OneLabelPerLineEachWithItsOwnMarks)
{
    UboTextBlock block;
    block.show();
    block.setText(QStringLiteral("Se **villkoren**\n\n*sista* rad"));
    EXPECT_EQ(shownHtml(block),
              (QStringList{line("Se <b>villkoren</b>"), line(""), line("<i>sista</i> rad")}));
}

TEST(UboTextBlock, AGrowingTextLeavesTheEarlierLinesAlone)
{
    UboTextBlock block;
    block.show();
    block.setText(QStringLiteral("Första raden\nandra"));
    const QList<QLabel *> before = block.lineLabels();
    ASSERT_EQ(before.size(), 2);
    // The user selects in the first line while the reply streams on: the selection stays.
    before[0]->setSelection(0, 6);
    ASSERT_EQ(before[0]->selectedText(), QStringLiteral("Första"));

    block.setText(QStringLiteral("Första raden\nandra raden\ntredje"));
    const QList<QLabel *> after = block.lineLabels();
    ASSERT_EQ(after.size(), 3);
    EXPECT_EQ(after[0], before[0]);
    EXPECT_EQ(after[1], before[1]);
    EXPECT_EQ(after[0]->selectedText(), QStringLiteral("Första"));
    EXPECT_EQ(shownHtml(block), (QStringList{line("Första raden"), line("andra raden"), line("tredje")}));
}

TEST(UboTextBlock, AShorterTextHidesTheLinesItNoLongerHas)
{
    UboTextBlock block;
    block.show();
    block.setText(QStringLiteral("a\nb\nc"));
    block.setText(QStringLiteral("a"));
    EXPECT_EQ(shownHtml(block), QStringList{line("a")});
    block.setText(QStringLiteral("a\n**b**"));
    EXPECT_EQ(shownHtml(block), (QStringList{line("a"), line("<b>b</b>")}));
    EXPECT_EQ(block.text(), QStringLiteral("a\n**b**"));
}

TEST(UboTextBlock, ALinkClickedInAnyLineIsHandedOn)
{
    UboTextBlock block;
    block.setText(QStringLiteral("först\n[villkoren](https://example.se/villkor)"));
    QSignalSpy links(&block, &UboTextBlock::linkActivated);
    ASSERT_EQ(block.lineLabels().size(), 2);
    emit block.lineLabels()[1]->linkActivated(QStringLiteral("https://example.se/villkor"));
    ASSERT_EQ(links.size(), 1);
    EXPECT_EQ(links[0][0].toString(), QStringLiteral("https://example.se/villkor"));
}

TEST(UboTextBlock, ALinesHeightFollowsItsTextAndFont)
{
    UboTextBlock block;
    block.setText(QStringLiteral("kort"));
    QLabel *label = block.lineLabels().value(0);
    ASSERT_TRUE(label);
    const int oneLine = label->heightForWidth(200);
    EXPECT_EQ(label->heightForWidth(200), oneLine);

    // A longer line at the same width wraps: the height asked again is the new one.
    block.setText(QStringLiteral("en mycket längre rad ").repeated(10));
    EXPECT_GT(label->heightForWidth(200), oneLine);

    block.setText(QStringLiteral("kort"));
    EXPECT_EQ(label->heightForWidth(200), oneLine);
    QFont larger = label->font();
    larger.setPointSizeF(larger.pointSizeF() * 3);
    label->setFont(larger);
    EXPECT_GT(label->heightForWidth(200), oneLine);
}

TEST(UboTextBlock, ALongLineIsShownInPiecesAndOnlyTheLastChangesWhileItGrows)
{
    UboTextBlock block;
    block.show();
    QString reply = QStringLiteral("Inledning\n");
    while (reply.size() < 6000)
        reply += QStringLiteral("En mening om **avtalet** och dess villkor. ");
    block.setText(reply);
    const QList<QLabel *> before = block.lineLabels();
    ASSERT_GE(before.size(), 3);
    const QString firstPiece = before[1]->text();

    reply += QStringLiteral("En mening till. Och en till");
    block.setText(reply);
    const QList<QLabel *> after = block.lineLabels();
    ASSERT_GE(after.size(), before.size());
    for (qsizetype i = 0; i + 1 < before.size(); ++i)
        EXPECT_EQ(after[i], before[i]);
    EXPECT_EQ(after[1]->text(), firstPiece);

    // The pieces together are the line, each with its marks whole.
    QString shown;
    for (qsizetype i = 1; i < after.size(); ++i) {
        EXPECT_EQ(after[i]->text().count(QStringLiteral("<b>")),
                  after[i]->text().count(QStringLiteral("</b>")));
        shown += after[i]->text();
    }
    EXPECT_FALSE(shown.contains(QStringLiteral("**")));
    EXPECT_TRUE(after.last()->text().contains(QStringLiteral("Och en till")));

    // A different line from the start is split anew.
    block.setText(QStringLiteral("Inledning\nkort"));
    EXPECT_EQ(block.lineLabels().size(), 2);
}
