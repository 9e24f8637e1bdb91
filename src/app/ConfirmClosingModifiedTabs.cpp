#include "app/ConfirmClosingModifiedTabs.h"

#include "app/UnsavedChangesBox.h"
#include "document/AppState.h"
#include "document/DocumentTab.h"
#include "tasks/NextSignal.h"

#include <QPointer>
#include <QWidget>

namespace {

// Marks the window state while a question runs, so a second one does not stack on it.
class QuestionRunning {
public:
    explicit QuestionRunning(AppState &state) : m_marker(new QObject(&state))
    {
        m_marker->setObjectName(name());
    }
    ~QuestionRunning() { delete m_marker.data(); }
    QuestionRunning(const QuestionRunning &) = delete;
    QuestionRunning &operator=(const QuestionRunning &) = delete;

    static bool isRunning(const AppState &state)
    {
        return state.findChild<QObject *>(name(), Qt::FindDirectChildrenOnly) != nullptr;
    }

private:
    static QString name() { return QStringLiteral("confirmClosingModifiedTabs"); }
    QPointer<QObject> m_marker;
};

QList<QPointer<DocumentTab>> tabsWhere(const AppState &state, bool (DocumentTab::*holds)() const)
{
    QList<QPointer<DocumentTab>> found;
    for (DocumentTab *tab : state.tabs()) {
        if ((tab->*holds)())
            found.append(tab);
    }
    return found;
}

} // namespace

QCoro::Task<bool> confirmClosingModifiedTabs(AppState &state, QWidget *parent)
{
    const QList<QPointer<DocumentTab>> saving = tabsWhere(state, &DocumentTab::isSaveRunning);
    if (saving.isEmpty() && tabsWhere(state, &DocumentTab::isModified).isEmpty())
        co_return true;
    if (QuestionRunning::isRunning(state))
        co_return false;
    const QuestionRunning running(state);
    const QPointer<AppState> guard(&state);
    const QPointer<QWidget> anchor(parent);

    // A running save ends first, with its own questions; then its tab is asked about as any other.
    for (const QPointer<DocumentTab> &tab : saving) {
        while (tab && tab->isSaveRunning())
            co_await NextSignal(tab.data(), &DocumentTab::saveRunningChanged);
    }
    if (!guard)
        co_return false;
    const QList<QPointer<DocumentTab>> modified = tabsWhere(*guard, &DocumentTab::isModified);
    if (modified.isEmpty())
        co_return true;
    // This question covers the tab waiting to close, too.
    guard->setTabPendingClose(nullptr);
    for (const QPointer<DocumentTab> &tab : modified) {
        if (!guard)
            co_return false;
        // Tabs closed or saved meanwhile are not asked about.
        if (!tab || !guard->tabs().contains(tab.data()) || !tab->isModified())
            continue;
        guard->setActiveTabID(tab->id());

        QPointer<UnsavedChangesBox> box = new UnsavedChangesBox(anchor);
        box->setTabTitle(tab->title());
        box->open();
        co_await NextSignal(box.data(), &QDialog::finished);
        // A box destroyed with its window answers cancel.
        const UnsavedChangesAnswer answer = box ? box->answer() : UnsavedChangesAnswer::cancel;
        if (box)
            box->deleteLater();

        if (answer == UnsavedChangesAnswer::cancel)
            co_return false;
        if (answer == UnsavedChangesAnswer::save && tab) {
            co_await tab->save();
            if (guard && tab && guard->tabs().contains(tab.data()) && tab->isModified())
                co_return false;
        }
    }
    co_return !guard.isNull();
}
