// The search box over the service's contacts: 200 ms after the trimmed text last changed it asks
// for one page of matches and shows up to six under the box, without contacts whose address a
// party of the draft already has. The arrow keys move the highlight (no wrapping), Return or a
// click picks, the pointer highlights the row under it. A failed search keeps the rows it showed.
#pragma once

#include "service/ContactWireTypes.h"
#include "service/RequestCancellation.h"

#include <QLineEdit>
#include <QPointer>
#include <QSet>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

class APIClient;
class QFrame;
class QTimer;
class QVBoxLayout;

class ContactSearchField : public QLineEdit {
    Q_OBJECT

public:
    // `overlayParent` holds the floating list, so it lies over what follows the box.
    ContactSearchField(APIClient &api, QSet<QString> existingEmails,
                       std::function<void(const Contact &)> onPick, QWidget *overlayParent,
                       QWidget *parent = nullptr);
    ~ContactSearchField() override;

    const QList<Contact> &suggestions() const { return m_suggestions; }
    const std::optional<int> &highlighted() const { return m_highlighted; }
    // The floating list (shown while the box has focus and there are rows).
    QFrame *suggestionList() const { return m_list; }
    // Hovering the row at the index, as the pointer does.
    void hoverRow(int index);
    void pick(int index);

signals:
    // A search run ended: answered, failed, or found the query blank.
    void searchFinished();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void queryChanged();
    QCoro::Task<> search(QString query, quint64 run);
    void setSuggestions(QList<Contact> suggestions, std::optional<int> highlighted);
    void layOutList();
    void cancelRequest();

    APIClient &m_api;
    QSet<QString> m_existingEmails;
    std::function<void(const Contact &)> m_onPick;
    QList<Contact> m_suggestions;
    std::optional<int> m_highlighted;
    QString m_key;
    quint64 m_run = 0;
    QTimer *m_debounce;
    RequestCancellationPtr m_cancellation;
    QPointer<QWidget> m_overlayParent;
    QPointer<QFrame> m_list; // a child of the overlay parent, which may go first
    QVBoxLayout *m_rows;
};
