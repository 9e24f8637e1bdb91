#include "pagetools/PageOrganizerToolBar.h"

#include "widgets/Divider.h"
#include "widgets/SystemSymbol.h"
#include "widgets/ToneLabel.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

QFrame *shortDivider()
{
    QFrame *divider = makeDivider(Qt::Vertical);
    divider->setFixedHeight(16);
    return divider;
}

} // namespace

PageOrganizerToolBar::PageOrganizerToolBar(QWidget *parent)
    : QWidget(parent), m_count(new QLabel), m_selection(new QLabel), m_lock(new QLabel),
      m_lockDivider(shortDivider()), m_selectAll(new QPushButton(tr("Markera alla"))),
      m_selectNone(new QPushButton(tr("Avmarkera")))
{
    struct Entry {
        const char *symbol;
        const char *tooltip;
    };
    const Entry entries[] = {
        {"rotate.left", QT_TR_NOOP("Rotera åt vänster")},
        {"rotate.right", QT_TR_NOOP("Rotera åt höger")},
        {"doc.on.doc", QT_TR_NOOP("Kopiera markerade sidor (Ctrl+C)")},
        {"doc.on.clipboard", QT_TR_NOOP("Klistra in sidor (Ctrl+V)")},
        {"plus.rectangle", QT_TR_NOOP("Lägg till tom sida")},
        {"trash", QT_TR_NOOP("Radera markerade sidor")},
    };
    for (int i = 0; i < 6; ++i) {
        auto *button = new QToolButton(this);
        button->setIcon(systemSymbol(QString::fromLatin1(entries[i].symbol)));
        button->setToolTip(tr(entries[i].tooltip));
        button->setAccessibleName(tr(entries[i].tooltip));
        button->setAutoRaise(true);
        const auto which = Button(i);
        connect(button, &QToolButton::clicked, this, [this, which] { emit triggered(which); });
        m_buttons[i] = button;
    }

    QFont headline = m_count->font();
    headline.setWeight(QFont::DemiBold);
    m_count->setFont(headline);
    for (QLabel *secondary : {m_selection, m_lock})
        followTextTone(*secondary, TextTone::secondary);
    connect(m_selectAll, &QPushButton::clicked, this, &PageOrganizerToolBar::selectAll);
    connect(m_selectNone, &QPushButton::clicked, this, &PageOrganizerToolBar::selectNone);

    const auto group = [this](const QList<QWidget *> &widgets) {
        auto *box = new QWidget(this);
        auto *row = new QHBoxLayout(box);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(6);
        for (QWidget *widget : widgets)
            row->addWidget(widget);
        return box;
    };
    m_selectDivider = shortDivider();
    m_selectDivider->setParent(this);
    m_lockDivider->setParent(this);
    m_groups = {
        group({m_count, m_selection}),
        group({m_lock}),
        group({m_buttons[int(Button::rotateLeft)], m_buttons[int(Button::rotateRight)], shortDivider(),
               m_buttons[int(Button::copy)], m_buttons[int(Button::paste)], m_buttons[int(Button::blankPage)],
               shortDivider(), m_buttons[int(Button::deleteSelection)]}),
        group({m_selectAll, m_selectNone}),
    };
    m_lines = new QVBoxLayout(this);
    m_lines->setContentsMargins(16, 10, 16, 10);
    m_lines->setSpacing(6);
    // Any width is accepted: the groups wrap rather than widen the column.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    setState(0, 0, std::nullopt);
}

QToolButton *PageOrganizerToolBar::button(Button which) const
{
    return m_buttons[int(which)];
}

void PageOrganizerToolBar::setState(int pages, int selected, const std::optional<QString> &lockReason,
                                    bool written)
{
    const bool locked = lockReason.has_value();
    m_count->setText(pages == 1 ? tr("1 sida") : tr("%1 sidor").arg(pages));
    m_selection->setText(tr("· %1 markerade").arg(selected));
    m_selection->setVisible(selected > 0);
    m_lock->setText(lockReason.value_or(QString()));
    m_lock->setVisible(locked);
    button(Button::rotateLeft)->setEnabled(selected > 0 && !locked);
    button(Button::rotateRight)->setEnabled(selected > 0 && !locked);
    button(Button::copy)->setEnabled(selected > 0 && !written);
    button(Button::paste)->setEnabled(!locked);
    button(Button::blankPage)->setEnabled(!locked);
    // A document keeps at least one page: a selection of every page cannot be deleted.
    button(Button::deleteSelection)->setEnabled(selected > 0 && selected < pages && !locked);
    m_selectAll->setEnabled(pages > 0);
    m_selectNone->setEnabled(selected > 0);
    arrange();
}

void PageOrganizerToolBar::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    arrange();
}

void PageOrganizerToolBar::arrange()
{
    const QMargins margins = m_lines->contentsMargins();
    const int available = width() - margins.left() - margins.right();
    const int spacing = 6;
    const bool locked = !m_lock->isHidden();
    m_groups[1]->setVisible(locked);
    // The divider that stands before a group when the group before it shares its line.
    const auto dividerBefore = [this](QWidget *previous, QWidget *group) -> QWidget * {
        if (previous == m_groups[1] && group == m_groups[2])
            return m_lockDivider;
        if (previous == m_groups[2] && group == m_groups[3])
            return m_selectDivider;
        return nullptr;
    };
    QList<QList<QWidget *>> lines{{m_groups[0]}};
    int used = m_groups[0]->sizeHint().width();
    for (qsizetype i = 1; i < m_groups.size(); ++i) {
        QWidget *group = m_groups[i];
        if (group == m_groups[1] && !locked)
            continue;
        int wanted = group->sizeHint().width();
        if (QWidget *divider = dividerBefore(lines.last().last(), group))
            wanted += divider->sizeHint().width() + spacing;
        // The counts stand apart from what follows them: a flexible space at least 24 wide.
        const int gap = lines.size() == 1 && lines.last().size() == 1 ? 24 : spacing;
        if (used + gap + wanted <= available) {
            lines.last() << group;
            used += gap + wanted;
        } else {
            lines << QList<QWidget *>{group};
            used = group->sizeHint().width();
        }
    }
    if (lines == m_arrangement)
        return;
    m_arrangement = lines;
    while (QLayoutItem *item = m_lines->takeAt(0)) {
        if (QLayout *line = item->layout()) {
            while (QLayoutItem *inner = line->takeAt(0))
                delete inner;
        }
        delete item;
    }
    m_lockDivider->hide();
    m_selectDivider->hide();
    for (qsizetype i = 0; i < lines.size(); ++i) {
        auto *line = new QHBoxLayout;
        line->setSpacing(spacing);
        QWidget *previous = nullptr;
        // The counts keep the left edge; everything else keeps to the right.
        for (QWidget *group : lines[i]) {
            if (group != m_groups[0] && line->count() == (i == 0 ? 1 : 0))
                line->addStretch(1);
            if (QWidget *divider = previous ? dividerBefore(previous, group) : nullptr) {
                line->addWidget(divider);
                divider->show();
            }
            line->addWidget(group);
            previous = group;
        }
        if (i == 0 && lines[i].size() == 1)
            line->addStretch(1);
        m_lines->addLayout(line);
    }
    updateGeometry();
}
