#include "app/AccountSettingsPane.h"

#include "app/WorkspacePicker.h"
#include "service/app-session.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include <qcoro/qcorotask.h>

namespace {

// A rounded group of rows, with an optional note under it.
QFrame *makeBox(QVBoxLayout *&rows)
{
    auto *box = new QFrame;
    box->setFrameShape(QFrame::StyledPanel);
    rows = new QVBoxLayout(box);
    rows->setContentsMargins(12, 10, 12, 10);
    rows->setSpacing(8);
    return box;
}

void addRow(QVBoxLayout *rows, QWidget *label, QWidget *content)
{
    auto *row = new QHBoxLayout;
    row->setSpacing(10);
    if (label)
        row->addWidget(label);
    row->addStretch();
    row->addWidget(content);
    rows->addLayout(row);
}

// Values from the service are shown as they are, never read as markup.
QLabel *valueLabel()
{
    auto *label = new QLabel;
    label->setTextFormat(Qt::PlainText);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

QLabel *noteLabel()
{
    auto *label = valueLabel();
    label->setWordWrap(true);
    return label;
}

QWidget *section(QFrame *box, QLabel *note = nullptr)
{
    auto *widget = new QWidget;
    auto *column = new QVBoxLayout(widget);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    column->addWidget(box);
    if (note)
        column->addWidget(note);
    return widget;
}

QCoro::Task<> signOutThenReset(QPointer<AccountSettingsPane> pane, AppSession *session,
                               std::function<void()> reset)
{
    co_await session->signOut();
    if (pane)
        reset();
}

} // namespace

AccountSettingsPane::AccountSettingsPane(AppSession &session, QWidget *parent)
    : QWidget(parent), m_session(session)
{
    QVBoxLayout *rows = nullptr;

    m_signIn = new QPushButton(tr("Logga in"));
    m_error = noteLabel();
    QPalette red = m_error->palette();
    red.setColor(QPalette::WindowText, QColor(255, 59, 48)); // the system red
    m_error->setPalette(red);
    QFrame *signedOutBox = makeBox(rows);
    addRow(rows, new QLabel(tr("Du är inte inloggad.")), m_signIn);
    m_signedOutSection = section(signedOutBox, m_error);

    m_name = valueLabel();
    m_email = valueLabel();
    QFrame *userBox = makeBox(rows);
    addRow(rows, new QLabel(tr("Namn")), m_name);
    addRow(rows, new QLabel(tr("E-post")), m_email);
    m_userSection = section(userBox);

    m_organization = valueLabel();
    m_picker = new WorkspacePicker(session);
    QFrame *organizationBox = makeBox(rows);
    addRow(rows, new QLabel(tr("Organisation")), m_organization);
    addRow(rows, new QLabel(tr("Arbetsyta")), m_picker);
    m_organizationSection = section(organizationBox);

    m_signOut = new QPushButton(tr("Logga ut"));
    m_persistence = noteLabel();
    m_persistence->setText(tr("Inloggningen sparas bara tills appen avslutas, eftersom ingen "
                              "nyckelring är tillgänglig."));
    QFrame *signOutBox = makeBox(rows);
    addRow(rows, nullptr, m_signOut);
    m_signOutSection = section(signOutBox, m_persistence);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 8 + 12, 20, 8 + 12);
    layout->setSpacing(18);
    for (QWidget *part : {m_signedOutSection, m_userSection, m_organizationSection, m_signOutSection})
        layout->addWidget(part);
    layout->addStretch();

    connect(m_signIn, &QPushButton::clicked, this, [this] { m_session.signIn(); });
    connect(m_signOut, &QPushButton::clicked, this, &AccountSettingsPane::startSignOut);
    for (auto signal : {&AppSession::stateChanged, &AppSession::meChanged, &AppSession::isSigningInChanged,
                        &AppSession::errorMessageChanged, &AppSession::signInPersistsChanged})
        connect(&m_session, signal, this, &AccountSettingsPane::showSession);
    showSession();
}

void AccountSettingsPane::showSession()
{
    const bool signedOut = m_session.state() == AppSession::State::signedOut;
    const std::optional<Me> &me = m_session.me();

    m_signedOutSection->setVisible(signedOut);
    m_signIn->setEnabled(!m_session.isSigningIn());
    const std::optional<QString> &error = m_session.errorMessage();
    m_error->setText(error.value_or(QString()));
    m_error->setVisible(error.has_value());

    const bool showsUser = !signedOut && me.has_value();
    m_userSection->setVisible(showsUser);
    m_organizationSection->setVisible(showsUser);
    if (me) {
        m_name->setText(me->name.value_or(me->email));
        m_email->setText(me->email);
        m_organization->setText(me->organization.name);
    }

    m_signOutSection->setVisible(!signedOut);
    m_signOut->setEnabled(!m_isSigningOut);
    m_persistence->setVisible(!m_session.signInPersists());
}

void AccountSettingsPane::startSignOut()
{
    m_isSigningOut = true;
    showSession();
    signOutThenReset(QPointer<AccountSettingsPane>(this), &m_session, [this] {
        m_isSigningOut = false;
        showSession();
    });
}
