#include "app/OpeningIndicator.h"

#include "document/AppState.h"
#include "widgets/BusyIndicator.h"
#include "widgets/ToneLabel.h"

#include <QHBoxLayout>
#include <QPushButton>

OpeningIndicator::OpeningIndicator(AppState &state, QWidget *parent)
    : QWidget(parent), m_state(state), m_text(new ToneLabel(QString(), TextTone::secondary)),
      m_cancel(new QPushButton(tr("Avbryt")))
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(12, 6, 12, 6);
    row->setSpacing(8);
    row->addWidget(new BusyIndicator(14));
    row->addWidget(m_text, 1);
    row->addWidget(m_cancel);
    connect(m_cancel, &QPushButton::clicked, this, [this] {
        m_state.cancelAllOpens();
        m_state.cancelMerges();
    });
    connect(&m_state, &AppState::pendingOpensChanged, this, &OpeningIndicator::refresh);
    connect(&m_state, &AppState::mergingChanged, this, &OpeningIndicator::refresh);
    refresh();
}

QString OpeningIndicator::text() const
{
    return m_text->text();
}

void OpeningIndicator::refresh()
{
    const QList<PdfOpenQueue::Entry> pending = m_state.pendingOpens();
    setVisible(!pending.isEmpty() || m_state.isMerging());
    if (pending.isEmpty()) {
        if (m_state.isMerging())
            m_text->setText(tr("Sammanfogar PDF-filer …"));
        return;
    }
    const QString name = pending.first().url.fileName();
    m_text->setText(pending.size() == 1
                        ? tr("Öppnar ”%1” …").arg(name)
                        : tr("Öppnar ”%1” och %2 filer till …").arg(name).arg(pending.size() - 1));
}
