/*
 * Shows the recent files as one box per age group, each with a heading and a flow of cards.
 * setFiles rebuilds the boxes on each call but carries over the cards whose URL is still listed,
 * and cardFor makes the missing ones. The cards' signals are passed on as the section's own, so
 * the owner connects only once.
 */
#include "welcome/RecentFilesSection.h"

#include "welcome/RecentFileCard.h"
#include "widgets/CardFlow.h"
#include "widgets/ToneLabel.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

RecentFilesSection::RecentFilesSection(QWidget *parent) : QWidget(parent), m_layout(new QVBoxLayout(this))
{
    m_layout->setContentsMargins(20, 20, 20, 20);
    m_layout->setSpacing(24);
    // This stretch stays the last layout item; setFiles inserts each group box just before it.
    m_layout->addStretch();
}

RecentFileCard *RecentFilesSection::cardFor(const QUrl &url)
{
    if (RecentFileCard *card = m_cards.value(url))
        return card;
    auto *card = new RecentFileCard(url, this);
    connect(card, &RecentFileCard::openRequested, this, &RecentFilesSection::openRequested);
    connect(card, &RecentFileCard::revealRequested, this, &RecentFilesSection::revealRequested);
    connect(card, &RecentFileCard::removeRequested, this, &RecentFilesSection::removeRequested);
    m_cards.insert(url, card);
    return card;
}

void RecentFilesSection::setFiles(const QList<RecentFile> &files, const QDateTime &now)
{
    m_groups = groupRecentFiles(files, now);

    // Cards move from previous back into m_cards as their files turn up, so what is left in
    // previous at the end belongs to files no longer listed.
    QHash<QUrl, RecentFileCard *> previous = m_cards;
    QList<QWidget *> oldGroups = m_groupWidgets;
    m_groupWidgets.clear();
    m_cards.clear();
    for (const RecentFileGroup &group : std::as_const(m_groups)) {
        auto *box = new QWidget(this);
        auto *column = new QVBoxLayout(box);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(10);
        auto *heading = new QHBoxLayout;
        heading->setSpacing(6);
        auto *title = new ToneLabel(RecentFile::title(group.period), TextTone::secondary);
        title->setRelativeFont(0.9, QFont::DemiBold);
        auto *count = new ToneLabel(QString::number(group.files.size()), TextTone::tertiary);
        count->setRelativeFont(0.9);
        heading->addWidget(title, 0, Qt::AlignBaseline);
        heading->addWidget(count, 0, Qt::AlignBaseline);
        heading->addStretch();
        column->addLayout(heading);

        auto *flow = new CardFlow(box);
        QList<QWidget *> cards;
        for (const RecentFile &file : group.files) {
            RecentFileCard *card = previous.take(file.url);
            if (card)
                m_cards.insert(file.url, card);
            else
                card = cardFor(file.url);
            cards.append(card);
        }
        flow->setCards(cards);
        column->addWidget(flow);
        // With two old boxes and the stretch, count() is 3 and the new box goes in at index 2,
        // after the old boxes, which stay until their deferred deletion.
        m_layout->insertWidget(m_layout->count() - 1, box);
        m_groupWidgets.append(box);
    }
    // Deferred because a removal reaches this point from within the card's own removeRequested
    // signal; deleting the card at once would destroy the sender while it is still emitting.
    for (RecentFileCard *card : std::as_const(previous))
        card->deleteLater();
    for (QWidget *box : std::as_const(oldGroups))
        box->deleteLater();
}
