/*
 * Waits for a pause in typing, runs a cancellable search and draws the answer in a floating frame.
 * A new text passes queryChanged(), which starts the timer; the timer starts search(), whose
 * answer goes through setSuggestions() to layOutList(), where the rows are rebuilt. m_run ties an
 * answer to its text: each change of m_key raises it, and a search that resumes with an older
 * number leaves without touching anything. Mouse events on the rows arrive in eventFilter() and
 * keys in keyPressEvent(), and both can end in pick().
 */
#include "signing/ContactSearchField.h"

#include "service/APIClient.h"
#include "signing/BlankTrim.h"
#include "signing/ContactSuggestions.h"
#include "tasks/StartTask.h"
#include "widgets/ToneLabel.h"

#include <QEvent>
#include <QFrame>
#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

namespace {

constexpr int kDebounceMs = 200;
// Vertical distance from the top of the box to the top of the list.
constexpr int kListOffset = 36;

} // namespace

// m_rows is built on m_list, so m_list has to stay declared before it in the class.
ContactSearchField::ContactSearchField(APIClient &api, QSet<QString> existingEmails,
                                       std::function<void(const Contact &)> onPick, QWidget *overlayParent,
                                       QWidget *parent)
    : QLineEdit(parent), m_api(api), m_existingEmails(std::move(existingEmails)), m_onPick(std::move(onPick)),
      m_debounce(new QTimer(this)), m_overlayParent(overlayParent), m_list(new QFrame(overlayParent)),
      m_rows(new QVBoxLayout(m_list))
{
    setObjectName(QStringLiteral("contactSearch"));
    setPlaceholderText(tr("Sök kontakter"));
    setClearButtonEnabled(true);
    m_debounce->setSingleShot(true);
    m_debounce->setInterval(kDebounceMs);
    // m_key and m_run are read when the timer fires, so the search gets the text and run number of
    // the latest change.
    connect(m_debounce, &QTimer::timeout, this, [this] { startTask(search(m_key, m_run)); });
    connect(this, &QLineEdit::textChanged, this, &ContactSearchField::queryChanged);

    m_list->setObjectName(QStringLiteral("contactSuggestions"));
    m_list->setFrameShape(QFrame::StyledPanel);
    m_list->setAutoFillBackground(true);
    m_list->setBackgroundRole(QPalette::Base);
    auto *shadow = new QGraphicsDropShadowEffect(m_list);
    shadow->setBlurRadius(16);
    shadow->setOffset(0, 4);
    shadow->setColor(QColor(0, 0, 0, 31));
    m_list->setGraphicsEffect(shadow);
    m_rows->setContentsMargins(4, 4, 4, 4);
    m_rows->setSpacing(0);
    m_list->hide();
    // No layout places the list, so the overlay parent is watched to move the list when its size
    // or position changes.
    if (overlayParent)
        overlayParent->installEventFilter(this);
}

ContactSearchField::~ContactSearchField()
{
    cancelRequest();
    // The list is not a child of this box, so it is deleted here. If the overlay parent went
    // first, the QPointer is null and the delete does nothing.
    delete m_list.data();
}

void ContactSearchField::cancelRequest()
{
    if (m_cancellation)
        m_cancellation->cancel();
    m_cancellation.reset();
}

void ContactSearchField::queryChanged()
{
    const QString key = trimBlanks(text());
    // Blanks at the ends do not count: going from "anna" to "anna " neither restarts the timer nor
    // cancels a running request.
    if (key == m_key)
        return;
    m_key = key;
    // Raised before the request is cancelled, so a search that resumes because of the cancellation
    // already finds itself outdated.
    ++m_run;
    // The branch for an empty key returns without restarting the timer, so a pending timeout has
    // to be stopped here or it would search for nothing.
    m_debounce->stop();
    cancelRequest();
    m_highlighted.reset();
    if (key.isEmpty()) {
        setSuggestions({}, std::nullopt);
        emit searchFinished();
        return;
    }
    // The earlier rows stay until the answer comes, but without a highlight, so Return cannot pick
    // a contact found for the previous text.
    setSuggestions(m_suggestions, std::nullopt);
    m_debounce->start();
}

// The parameters are taken by value and live in the coroutine, so they keep the text and number of
// this run while m_key and m_run move on.
QCoro::Task<> ContactSearchField::search(QString query, quint64 run)
{
    QPointer<ContactSearchField> self(this);
    m_cancellation = std::make_shared<RequestCancellation>();
    std::optional<ContactList> answer;
    try {
        QCoro::Task<ContactList> request = m_api.contacts(query, 1, 20, m_cancellation);
        answer = co_await std::move(request);
    } catch (const std::exception &) {
        // A failed or replaced search keeps the rows shown, with nothing highlighted.
    }
    // The box may have been destroyed during the wait, so self is tested before the member m_run
    // is read. An outdated run also leaves m_cancellation alone, as that may belong to a newer
    // search.
    if (!self || run != m_run)
        co_return;
    m_cancellation.reset();
    if (answer) {
        const QList<Contact> kept = ContactSuggestions::filter(answer->data, m_existingEmails);
        // The first row is highlighted so that Return can pick it at once.
        setSuggestions(kept, kept.isEmpty() ? std::nullopt : std::optional<int>(0));
    }
    emit searchFinished();
}

void ContactSearchField::setSuggestions(QList<Contact> suggestions, std::optional<int> highlighted)
{
    m_suggestions = std::move(suggestions);
    m_highlighted = highlighted;
    layOutList();
}

void ContactSearchField::layOutList()
{
    // takeAt() gives up the layout item but not its widget, so both are deleted. The rows go
    // immediately, so this must not run while one of them is still handling an event.
    while (QLayoutItem *item = m_rows->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    const QColor accent = palette().color(QPalette::Highlight);
    for (int i = 0; i < m_suggestions.size(); ++i) {
        const Contact &contact = m_suggestions.at(i);
        const bool lit = m_highlighted == i;
        auto *row = new QFrame;
        row->setObjectName(QStringLiteral("contactRow"));
        // eventFilter() knows a row by this property and reads its index from it.
        row->setProperty("row", i);
        row->setMinimumHeight(26);
        row->setAttribute(Qt::WA_Hover);
        row->installEventFilter(this);
        if (lit)
            row->setStyleSheet(QStringLiteral("QFrame#contactRow { background: %1; border-radius: 5px; }")
                                   .arg(accent.name()));
        auto *content = new QHBoxLayout(row);
        content->setContentsMargins(8, 0, 8, 0);
        content->setSpacing(6);
        auto *name = new QLabel(ContactSuggestions::displayName(contact));
        // Keeps QLabel from treating a name that looks like markup as rich text.
        name->setTextFormat(Qt::PlainText);
        QColor nameColor = lit ? QColor(Qt::white) : palette().color(QPalette::Text);
        name->setStyleSheet(QStringLiteral("color: %1;").arg(nameColor.name()));
        content->addWidget(name);
        if (contact.email) {
            auto *email = new QLabel(fontMetrics().elidedText(*contact.email, Qt::ElideMiddle, 200));
            email->setTextFormat(Qt::PlainText);
            QColor emailColor = lit ? QColor(255, 255, 255, 204) : textToneColor(TextTone::secondary);
            // HexArgb keeps the alpha of 204 used on a highlighted row; plain name() would drop
            // it.
            email->setStyleSheet(QStringLiteral("color: %1;").arg(emailColor.name(QColor::HexArgb)));
            content->addWidget(email, 1);
        } else {
            content->addStretch(1);
        }
        m_rows->addWidget(row);
    }
    const bool shown = hasFocus() && !m_suggestions.isEmpty() && m_overlayParent;
    if (shown) {
        // mapTo() needs the overlay parent to be an ancestor of this box.
        const QPoint at = mapTo(m_overlayParent, QPoint(0, kListOffset));
        m_list->setFixedWidth(width());
        m_list->adjustSize();
        m_list->move(at);
        m_list->raise();
    }
    m_list->setVisible(shown);
}

void ContactSearchField::hoverRow(int index)
{
    // Leaving early for the row already highlighted also prevents a loop: a rebuild puts a new row
    // under a resting pointer, which can bring another enter event for the same index.
    if (index < 0 || index >= m_suggestions.size() || m_highlighted == index)
        return;
    m_highlighted = index;
    layOutList();
}

void ContactSearchField::pick(int index)
{
    if (index < 0 || index >= m_suggestions.size())
        return;
    // A copy, because the callback and clear() may change m_suggestions while the contact is in
    // use.
    const Contact contact = m_suggestions.at(index);
    m_onPick(contact);
    // Clearing the text runs queryChanged(), which raises m_run and cancels any request, so a late
    // answer cannot bring the list back.
    clear();
    setSuggestions({}, std::nullopt);
}

bool ContactSearchField::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_overlayParent && (event->type() == QEvent::Resize || event->type() == QEvent::Move)) {
        // A hidden list needs no move now, since layOutList() places it whenever it shows it.
        if (m_list->isVisible())
            layOutList();
        return false;
    }
    const QVariant row = watched->property("row");
    if (row.isValid()) {
        if (event->type() == QEvent::HoverEnter || event->type() == QEvent::Enter) {
            // Deferred: the rows are rebuilt, and the one under the pointer is the one watched.
            const int index = row.toInt();
            QTimer::singleShot(0, this, [this, index] { hoverRow(index); });
        } else if (event->type() == QEvent::MouseButtonRelease) {
            const int index = row.toInt();
            // Deferred because pick() rebuilds the rows and would delete the one whose release
            // event is still being delivered.
            QTimer::singleShot(0, this, [this, index] { pick(index); });
            return true;
        }
    }
    return QLineEdit::eventFilter(watched, event);
}

void ContactSearchField::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // Return belongs to the search: it picks the highlighted row, and never adds the party.
        if (m_highlighted && *m_highlighted < m_suggestions.size())
            pick(*m_highlighted);
        // An accepted event does not travel on to the dialog, where Return would press the default
        // button.
        event->accept();
        return;
    }
    const int step = event->key() == Qt::Key_Down ? 1 : event->key() == Qt::Key_Up ? -1 : 0;
    // Without rows the arrow keys fall through to the line edit's own handling.
    if (step != 0 && !m_suggestions.isEmpty()) {
        m_highlighted = ContactSuggestions::moveHighlight(m_highlighted, step, int(m_suggestions.size()));
        layOutList();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void ContactSearchField::focusInEvent(QFocusEvent *event)
{
    QLineEdit::focusInEvent(event);
    layOutList();
}

void ContactSearchField::focusOutEvent(QFocusEvent *event)
{
    QLineEdit::focusOutEvent(event);
    // Only the frame is hidden; the rows and the highlight are kept, so focusInEvent() can show
    // them again.
    m_list->hide();
}
