/*
 * Builds four sections of account rows and keeps them matched to the session. The constructor
 * creates the widgets once and connects five session signals to showSession(), which re-reads
 * everything it displays, so no handler has to know what changed. The buttons start session
 * operations as tasks. Sign-out also sets a flag in the pane, which is cleared when the operation
 * returns and the pane still exists.
 */
#include "settingswindow/AccountSettingsPane.h"

#include "service/AppSession.h"
#include "settingswindow/WorkspacePicker.h"
#include "tasks/StartTask.h"
#include "widgets/ToneLabel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include <qcoro/qcorotask.h>

namespace {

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

// As a free coroutine it keeps copies of its parameters in its own frame, so they outlive the
// click handler. The pane can be destroyed while signOut() is awaited, and reset captures the bare
// pane pointer, so it may run only after the QPointer check.
QCoro::Task<> signOutThenReset(QPointer<AccountSettingsPane> pane, AppSession *session,
                               std::function<void()> reset)
{
    co_await session->signOut();
    if (pane)
        reset();
}

} // namespace

AccountSettingsPane::AccountSettingsPane(AppSession &session, QWidget *parent)
    : SettingsForm(parent), m_session(session)
{
    // Each addBareSection() call points this at the new section's rows, so a section's rows must
    // be added before the next section is created.
    QVBoxLayout *rows = nullptr;

    m_signIn = new QPushButton(tr("Logga in"));
    m_error = noteLabel();
    followTextTone(*m_error, TextTone::error);
    m_signedOutSection = addBareSection(rows, m_error);
    addLabelledRow(rows, tr("Du är inte inloggad."), m_signIn);

    m_name = valueLabel();
    m_email = valueLabel();
    m_userSection = addBareSection(rows);
    addLabelledRow(rows, tr("Namn"), m_name);
    addLabelledRow(rows, tr("E-post"), m_email);

    m_organization = valueLabel();
    m_picker = new WorkspacePicker(session);
    m_organizationSection = addBareSection(rows);
    addLabelledRow(rows, tr("Organisation"), m_organization);
    addLabelledRow(rows, tr("Arbetsyta"), m_picker);

    m_signOut = new QPushButton(tr("Logga ut"));
    m_persistence = noteLabel();
    m_persistence->setText(tr("Inloggningen sparas bara tills appen avslutas, eftersom ingen "
                              "nyckelring är tillgänglig."));
    m_signOutSection = addBareSection(rows, m_persistence);
    auto *row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(m_signOut);
    rows->addLayout(row);

    connect(m_signIn, &QPushButton::clicked, this, [this] { startTask(m_session.signIn(this)); });
    connect(m_signOut, &QPushButton::clicked, this, &AccountSettingsPane::startSignOut);
    for (auto signal : {&AppSession::stateChanged, &AppSession::meChanged, &AppSession::isSigningInChanged,
                        &AppSession::errorMessageChanged, &AppSession::signInPersistsChanged})
        connect(&m_session, signal, this, &AccountSettingsPane::showSession);
    showSession();
}

// Relies on SettingsForm placing the box directly inside the section and on the header's object
// name. The note joins the section's own layout, so it lies outside the box yet is shown and
// hidden with the section.
QWidget *AccountSettingsPane::addBareSection(QVBoxLayout *&rows, QLabel *note)
{
    rows = addSection(QString());
    // The section is the box's parent; the account rows need no header over them.
    QWidget *section = rows->parentWidget()->parentWidget();
    if (auto *header = section->findChild<QLabel *>(QStringLiteral("sectionHeader")))
        header->hide();
    if (note)
        section->layout()->addWidget(note);
    return section;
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

    // A session that is not signed out but has no user data yet hides both user sections, while
    // sign-out is already offered.
    const bool showsUser = !signedOut && me.has_value();
    m_userSection->setVisible(showsUser);
    m_organizationSection->setVisible(showsUser);
    if (me) {
        // Without a name, the e-mail address appears in both rows.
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
    // Set before the task starts, so the button is disabled at once and a sign-out that finishes
    // immediately still clears the flag afterwards.
    m_isSigningOut = true;
    showSession();
    startTask(signOutThenReset(QPointer<AccountSettingsPane>(this), &m_session, [this] {
        m_isSigningOut = false;
        showSession();
    }));
}
