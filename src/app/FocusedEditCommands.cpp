#include "app/FocusedEditCommands.h"

#include "app/ContentView.h"
#include "app/DocumentSplitView.h"
#include "app/DocumentWindow.h"
#include "widgets/TextFieldEditCommands.h"

#include <QApplication>
#include <QWidget>

FocusedEditCommands::FocusedEditCommands(QObject *parent) : QObject(parent)
{
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) { follow(now); });
    follow(QApplication::focusWidget());
}

FocusedEditCommands::~FocusedEditCommands()
{
    dropWatch();
}

void FocusedEditCommands::dropWatch()
{
    for (const QMetaObject::Connection &connection : std::as_const(m_watch))
        disconnect(connection);
    m_watch.clear();
}

void FocusedEditCommands::follow(QWidget *focus)
{
    // The menu bar's menus take the focus while they are open; the items act where it was.
    if (focus && focus->window()->windowType() == Qt::Popup)
        return;
    dropWatch();
    m_widget = nullptr;
    m_view = nullptr;
    m_field = TextFieldEditCommands::of(focus);
    if (m_field) {
        m_widget = m_field->field();
    } else {
        for (QWidget *widget = focus; widget; widget = widget->isWindow() ? nullptr : widget->parentWidget())
            if (auto *view = dynamic_cast<EditCommandTarget *>(widget)) {
                m_widget = widget;
                m_view = view;
                break;
            }
    }
    if (!m_widget)
        followDocument(focus ? focus->window() : QApplication::activeWindow());
    if (EditCommandTarget *commands = target())
        m_watch += commands->watchEditCommands([this] { emit changed(); });
    emit changed();
}

// Anywhere else in a document window (the page sidebar, the toolbar, a button), the commands are
// those of the document it shows: the page, or the page overview.
void FocusedEditCommands::followDocument(QWidget *window)
{
    auto *documentWindow = qobject_cast<DocumentWindow *>(window);
    if (!documentWindow)
        return;
    DocumentSplitView *split = documentWindow->content().splitView();
    // Another tab or layout: the commands go with the document shown.
    m_watch << connect(split, &DocumentSplitView::documentViewChanged, this,
                       [this] { follow(QApplication::focusWidget()); });
    if (documentWindow->content().isShowingWelcome())
        return;
    QWidget *view = split->documentView();
    if (auto *commands = dynamic_cast<EditCommandTarget *>(view)) {
        m_widget = view;
        m_view = commands;
    }
}

EditCommandTarget *FocusedEditCommands::target() const
{
    if (!m_widget)
        return nullptr;
    return m_field ? static_cast<EditCommandTarget *>(m_field.get()) : m_view;
}

bool FocusedEditCommands::canPerform(Command command) const
{
    const EditCommandTarget *commands = target();
    return commands && commands->canPerform(command);
}

void FocusedEditCommands::perform(Command command)
{
    if (EditCommandTarget *commands = target(); commands && commands->canPerform(command))
        commands->perform(command);
}
