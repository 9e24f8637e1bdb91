#include "pagetools/PageOrganizerToolBar.h"

#include "widgets/Divider.h"
#include "widgets/SystemSymbol.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>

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
        secondary->setForegroundRole(QPalette::PlaceholderText);
    connect(m_selectAll, &QPushButton::clicked, this, &PageOrganizerToolBar::selectAll);
    connect(m_selectNone, &QPushButton::clicked, this, &PageOrganizerToolBar::selectNone);

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(16, 10, 16, 10);
    row->setSpacing(6);
    row->addWidget(m_count);
    row->addWidget(m_selection);
    row->addStretch(1);
    row->addWidget(m_lock);
    row->addWidget(m_lockDivider);
    row->addWidget(m_buttons[int(Button::rotateLeft)]);
    row->addWidget(m_buttons[int(Button::rotateRight)]);
    row->addWidget(shortDivider());
    row->addWidget(m_buttons[int(Button::copy)]);
    row->addWidget(m_buttons[int(Button::paste)]);
    row->addWidget(m_buttons[int(Button::blankPage)]);
    row->addWidget(shortDivider());
    row->addWidget(m_buttons[int(Button::deleteSelection)]);
    row->addWidget(shortDivider());
    row->addWidget(m_selectAll);
    row->addWidget(m_selectNone);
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
    m_count->setText(tr("%1 sidor").arg(pages));
    m_selection->setText(tr("· %1 markerade").arg(selected));
    m_selection->setVisible(selected > 0);
    m_lock->setText(lockReason.value_or(QString()));
    m_lock->setVisible(locked);
    m_lockDivider->setVisible(locked);
    button(Button::rotateLeft)->setEnabled(selected > 0 && !locked);
    button(Button::rotateRight)->setEnabled(selected > 0 && !locked);
    button(Button::copy)->setEnabled(selected > 0 && !written);
    button(Button::paste)->setEnabled(!locked);
    button(Button::blankPage)->setEnabled(!locked);
    // A document keeps at least one page: a selection of every page cannot be deleted.
    button(Button::deleteSelection)->setEnabled(selected > 0 && selected < pages && !locked);
    m_selectAll->setEnabled(pages > 0);
    m_selectNone->setEnabled(selected > 0);
}
