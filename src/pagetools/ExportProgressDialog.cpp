/*
 * Shows how far an export has come and turns the button or a rejected dialog into one cancel
 * signal. The page count given at construction fixes the mode: with pages, the label and bar
 * follow setPagesDone(); without, both stay as they were set up.
 */
#include "pagetools/ExportProgressDialog.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace {
constexpr int kShowAfterMilliseconds = 300;
}

ExportProgressDialog::ExportProgressDialog(int pageCount, QWidget *parent)
    : QDialog(parent), m_pageCount(pageCount), m_label(new QLabel(this)), m_bar(new QProgressBar(this))
{
    setWindowTitle(tr("Exporterar"));
    setWindowModality(Qt::WindowModal);
    setMinimumWidth(360);

    auto *buttons = new QDialogButtonBox(this);
    QPushButton *cancel = buttons->addButton(tr("Avbryt"), QDialogButtonBox::RejectRole);
    connect(cancel, &QPushButton::clicked, this, &ExportProgressDialog::reject);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 20, 20, 20);
    layout->setSpacing(12);
    layout->addWidget(m_label);
    layout->addWidget(m_bar);
    layout->addWidget(buttons);

    m_bar->setTextVisible(false);
    // With 0 pages the range is 0 to 0, which QProgressBar draws as a busy bar.
    m_bar->setRange(0, pageCount);
    if (pageCount > 0)
        setPagesDone(0);
    else
        m_label->setText(tr("Skapar skyddad kopia…"));
}

void ExportProgressDialog::setPagesDone(int pages)
{
    if (m_pageCount <= 0)
        return;
    // Of 5 pages with 2 done, the label names page 3 and the bar stands at 2; with 5 done the
    // label stays at page 5.
    const int done = std::clamp(pages, 0, m_pageCount);
    // The page being read, or the last once all are read and the file is written.
    const int current = std::min(done + 1, m_pageCount);
    m_label->setText(
        tr("Exporterar sida %1 av %2…").arg(QString::number(current), QString::number(m_pageCount)));
    m_bar->setValue(done);
}

void ExportProgressDialog::showSoon()
{
    // The dialog is the timer's context, so one deleted within the 300 ms is not opened.
    QTimer::singleShot(kShowAfterMilliseconds, this, [this] { open(); });
}

QString ExportProgressDialog::labelText() const
{
    return m_label->text();
}

int ExportProgressDialog::value() const
{
    return m_bar->value();
}

int ExportProgressDialog::maximum() const
{
    return m_bar->maximum();
}

void ExportProgressDialog::reject()
{
    emit canceled();
    QDialog::reject();
}
