/*
 * Stacks a spacer, a divider and either the recent files or an empty text in a scroll area, with
 * the header laid over the viewport. Scrolling and resizing both lead to updateHeader, which
 * recomputes the geometry and applies it to spacer, empty text and header. Showing the view starts
 * a load on the file thread pool; its result, like a removal or a new clock, goes through
 * setRecent, which keeps list, groups and visibility in step. User requests leave through the
 * callbacks in m_actions.
 */
#include "welcome/WelcomeView.h"

#include "document/FileThreadPool.h"
#include "settings/SettingsStore.h"
#include "welcome/RecentFilesSection.h"
#include "welcome/WelcomeDrop.h"
#include "welcome/WelcomeHeader.h"
#include "widgets/Divider.h"
#include "widgets/ToneLabel.h"

#include <QEvent>
#include <QFrame>
#include <QFutureWatcher>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QShowEvent>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>

WelcomeView::WelcomeView(SettingsStore &settings, WelcomeActions actions, QWidget *parent)
    : QWidget(parent), m_settings(settings), m_actions(std::move(actions)),
      m_clock([] { return QDateTime::currentDateTime(); }), m_scroll(new QScrollArea(this)),
      m_spacer(new QWidget), m_empty(new ToneLabel(tr("Inga nyligen öppnade filer"), TextTone::tertiary)),
      m_section(new RecentFilesSection), m_header(nullptr)
{
    setBackgroundRole(QPalette::Window);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(m_scroll);

    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->viewport()->setBackgroundRole(QPalette::Window);

    auto *content = new QWidget;
    content->setBackgroundRole(QPalette::Window);
    auto *stack = new QVBoxLayout(content);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(0);
    stack->addWidget(m_spacer);
    QFrame *divider = makeDivider(Qt::Horizontal);
    divider->setFixedHeight(1);
    stack->addWidget(divider);
    m_empty->setAlignment(Qt::AlignCenter);
    stack->addWidget(m_empty);
    stack->addWidget(m_section);
    stack->addStretch();
    // Until the first load arrives the list is empty, so the empty text shows instead.
    m_section->hide();
    m_scroll->setWidget(content);

    // The header lies over the scrolling content, pinned to the top of the visible area; wheel
    // events it does not take reach the viewport and scroll.
    m_header = new WelcomeHeader(m_scroll->viewport());
    m_header->setDropHandler([this](const QList<QUrl> &urls) { return handleDrop(urls); });
    connect(m_header, &WelcomeHeader::chooseFileClicked, this, [this] {
        if (m_actions.showOpenPanel)
            m_actions.showOpenPanel();
    });

    connect(m_section, &RecentFilesSection::openRequested, this, [this](const QUrl &url) {
        if (m_actions.open)
            m_actions.open(url);
    });
    connect(m_section, &RecentFilesSection::revealRequested, this, [this](const QUrl &url) {
        if (m_actions.reveal)
            m_actions.reveal(url);
    });
    connect(m_section, &RecentFilesSection::removeRequested, this, &WelcomeView::removeRecent);

    connect(m_scroll->verticalScrollBar(), &QScrollBar::valueChanged, this, &WelcomeView::updateHeader);
    // The viewport can change size while the view does not, for example when the vertical scroll
    // bar appears, so its own resizes are watched too.
    m_scroll->viewport()->installEventFilter(this);
    updateHeader();
}

// The clock must be callable, since setRecent calls it at once to regroup the files already held.
void WelcomeView::setClock(Clock clock)
{
    m_clock = std::move(clock);
    setRecent(m_recent);
}

bool WelcomeView::handleDrop(const QList<QUrl> &urls)
{
    // The leading :: picks the free function; without it the member would be found first and the
    // two arguments would not fit.
    return ::handleDrop(urls, m_actions);
}

WelcomeHeaderGeometry WelcomeView::headerGeometry() const
{
    return WelcomeHeaderGeometry::compute(m_scroll->viewport()->height(),
                                          m_scroll->verticalScrollBar()->value());
}

void WelcomeView::updateHeader()
{
    const WelcomeHeaderGeometry g = headerGeometry();
    const int expanded = qRound(g.expandedHeight);
    // The spacer keeps the full expanded height while the header shrinks, so scrolling never
    // changes the content's height. At a viewport height of 600 it is 300, and the empty text gets
    // at least 299 after the divider's 1.
    m_spacer->setFixedHeight(expanded);
    // With no files the empty text fills the rest of the visible height.
    m_empty->setMinimumHeight(std::max(0, m_scroll->viewport()->height() - expanded - 1));
    // The header's size is set before its geometry, because setHeaderGeometry centres the layers
    // within the current size.
    m_header->setGeometry(0, 0, m_scroll->viewport()->width(), qRound(g.height));
    m_header->setHeaderGeometry(g);
    m_header->raise();
}

bool WelcomeView::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_scroll->viewport() && event->type() == QEvent::Resize)
        updateHeader();
    return QWidget::eventFilter(watched, event);
}

void WelcomeView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    updateHeader();
}

void WelcomeView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // A spontaneous show comes from the window system, such as a restored window, and does not
    // reload the list.
    if (!event->spontaneous())
        loadRecent();
}

void WelcomeView::loadRecent()
{
    // The URLs are read from the settings here on the GUI thread; the worker gets only its own
    // copy of the list.
    const QList<QUrl> urls = m_settings.recentFiles();
    const quint64 generation = ++m_loadGeneration;
    auto *watcher = new QFutureWatcher<QList<RecentFile>>(this);
    // Connected before setFuture so that a load finishing quickly is not missed. The watcher is a
    // child of the view, so no result is delivered to a destroyed view.
    connect(watcher, &QFutureWatcher<QList<RecentFile>>::finished, this, [this, watcher, generation] {
        // Comes before the generation test so that an outdated load's watcher is released too.
        watcher->deleteLater();
        // A later showing started its own load; this one is out of date.
        if (generation != m_loadGeneration)
            return;
        setRecent(watcher->result());
        emit recentLoaded();
    });
    watcher->setFuture(QtConcurrent::run(fileThreadPool(), &RecentFile::load, urls));
}

void WelcomeView::setRecent(const QList<RecentFile> &files)
{
    m_recent = files;
    m_section->setFiles(m_recent, m_clock());
    // Exactly one of the empty text and the section is shown.
    m_empty->setVisible(m_recent.isEmpty());
    m_section->setVisible(!m_recent.isEmpty());
}

void WelcomeView::removeRecent(const QUrl &url)
{
    m_settings.removeRecentFile(url);
    // Filters the list in memory instead of loading again, so the order is kept and the remaining
    // entries are unchanged; setFiles then reuses their cards.
    QList<RecentFile> kept;
    for (const RecentFile &file : std::as_const(m_recent)) {
        if (file.url != url)
            kept.append(file);
    }
    setRecent(kept);
}
