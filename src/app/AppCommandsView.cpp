// The "Visa" menu: zoom, reading mode, the page sidebar and the page layout of the current tab.
#include "app/AppCommands.h"

#include "document/AppState.h"
#include "document/DocumentTab.h"
#include "document/PDFViewerViewModel.h"

#include <QAction>
#include <QActionGroup>
#include <QKeySequence>
#include <QMenu>

namespace {

QKeySequence ctrlShift(Qt::Key key)
{
    return QKeySequence(Qt::CTRL | Qt::SHIFT | key);
}

} // namespace

void AppCommands::buildViewMenu()
{
    const auto onViewer = [this](void (*change)(PDFViewerViewModel &)) {
        return [this, change] {
            if (DocumentTab *tab = m_state.activeTab())
                change(tab->viewerViewModel());
        };
    };
    // Ctrl+= is the key as printed; Ctrl++ is what layouts with a plus key of its own send.
    m_view->addAction(make(Command::zoomIn, QT_TR_NOOP("Zooma in"),
                           {QKeySequence(Qt::CTRL | Qt::Key_Equal), QKeySequence(Qt::CTRL | Qt::Key_Plus)},
                           onViewer([](PDFViewerViewModel &viewer) { viewer.zoomIn(); })));
    m_view->addAction(make(Command::zoomOut, QT_TR_NOOP("Zooma ut"), {QKeySequence(Qt::CTRL | Qt::Key_Minus)},
                           onViewer([](PDFViewerViewModel &viewer) { viewer.zoomOut(); })));
    m_view->addAction(make(Command::actualSize, QT_TR_NOOP("Anpassa till fönstret"),
                           {QKeySequence(Qt::CTRL | Qt::Key_0)},
                           onViewer([](PDFViewerViewModel &viewer) { viewer.fitToWidth(); })));

    m_readingMenu = m_view->addMenu(tr("Läsläge"));
    connect(m_readingMenu, &QMenu::aboutToShow, this, &AppCommands::refresh);
    m_readingModes = new QActionGroup(this);
    m_readingModes->setExclusive(true);
    const struct {
        Command command;
        const char *title;
        ReadingMode mode;
    } modes[] = {
        {Command::readingStandard, QT_TR_NOOP("Standard"), ReadingMode::standard},
        {Command::readingNight, QT_TR_NOOP("Natt"), ReadingMode::night},
        {Command::readingSepia, QT_TR_NOOP("Sepia"), ReadingMode::sepia},
    };
    for (const auto &entry : modes) {
        QAction *item = make(entry.command, entry.title, {}, [this, mode = entry.mode] {
            if (DocumentTab *tab = m_state.activeTab())
                tab->setReadingMode(mode);
            // The checkmark shows the tab's mode, whatever was clicked.
            refresh();
        });
        item->setCheckable(true);
        m_readingModes->addAction(item);
        m_readingMenu->addAction(item);
    }

    m_view->addSeparator();
    m_view->addAction(make(Command::toggleSidebar, QT_TR_NOOP("Visa eller dölj sidor"),
                           {ctrlShift(Qt::Key_S)},
                           [this] { m_state.setSidebarVisible(!m_state.isSidebarVisible()); }));
    m_view->addSeparator();
    const auto showAs = [this](ViewMode mode) {
        return [this, mode] {
            if (DocumentTab *tab = m_state.activeTab())
                tab->setViewMode(mode);
        };
    };
    // Shift+digit arrives on some keyboards as the shifted symbol: those sequences are accepted too.
    m_view->addAction(make(Command::continuous, QT_TR_NOOP("Kontinuerlig"),
                           {ctrlShift(Qt::Key_1), ctrlShift(Qt::Key_Exclam)}, showAs(ViewMode::scroll)));
    m_view->addAction(make(Command::pageOverview, QT_TR_NOOP("Sidöversikt"),
                           {ctrlShift(Qt::Key_2), ctrlShift(Qt::Key_At), ctrlShift(Qt::Key_QuoteDbl)},
                           showAs(ViewMode::grid)));
}

void AppCommands::refreshView(DocumentTab *tab)
{
    m_readingMenu->menuAction()->setEnabled(tab != nullptr);
    m_readingModes->setEnabled(tab != nullptr);
    const ReadingMode mode = tab ? tab->readingMode() : ReadingMode::standard;
    action(Command::readingStandard)->setChecked(mode == ReadingMode::standard);
    action(Command::readingNight)->setChecked(mode == ReadingMode::night);
    action(Command::readingSepia)->setChecked(mode == ReadingMode::sepia);
    action(Command::continuous)->setEnabled(tab != nullptr);
    action(Command::pageOverview)->setEnabled(tab != nullptr);
}
