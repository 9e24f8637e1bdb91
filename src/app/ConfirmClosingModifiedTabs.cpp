#include "app/ConfirmClosingModifiedTabs.h"

#include "app/AppState.h"
#include "app/DocumentTab.h"
#include "app/UnsavedChangesBox.h"

#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <coroutine>

namespace {

// Resumes the awaiting coroutine from the event loop once the box is dismissed, or destroyed
// with its window (which answers cancel).
class Dismissal {
public:
    explicit Dismissal(UnsavedChangesBox *box) : m_box(box) {}

    bool await_ready() const noexcept { return !m_box; }
    void await_suspend(std::coroutine_handle<> awaiting)
    {
        const auto resume = [this, awaiting] {
            QObject::disconnect(m_finished);
            QObject::disconnect(m_destroyed);
            QTimer::singleShot(0, [awaiting] { awaiting.resume(); });
        };
        m_finished = QObject::connect(m_box, &QDialog::finished, resume);
        m_destroyed = QObject::connect(m_box, &QObject::destroyed, resume);
    }
    UnsavedChangesAnswer await_resume() const
    {
        return m_box ? m_box->answer() : UnsavedChangesAnswer::cancel;
    }

private:
    QPointer<UnsavedChangesBox> m_box;
    QMetaObject::Connection m_finished;
    QMetaObject::Connection m_destroyed;
};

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

} // namespace

QCoro::Task<bool> confirmClosingModifiedTabs(AppState &state, QWidget *parent)
{
    QList<QPointer<DocumentTab>> modified;
    for (DocumentTab *tab : state.tabs()) {
        if (tab->isModified())
            modified.append(tab);
    }
    if (modified.isEmpty())
        co_return true;
    if (QuestionRunning::isRunning(state))
        co_return false;

    const QuestionRunning running(state);
    const QPointer<AppState> guard(&state);
    const QPointer<QWidget> anchor(parent);
    // This question covers the tab waiting to close, too.
    state.setTabPendingClose(nullptr);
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
        const UnsavedChangesAnswer answer = co_await Dismissal(box);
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
