/*
 * Runs the dialog that sends a draft for signing. A click goes through sendAction(), which checks
 * the parties, to the coroutine send(), which signs in if needed, switches workspace if another
 * was chosen, and then awaits the engine. Signals from the session, the tab, the engine and the
 * repository arrive meanwhile, and update() rewrites the widgets from the state of that moment.
 * Three flags, for a send running here, an already-sent notice and a not-in-step error, decide
 * whether such news may close the sheet or clear its error, so the order in which they are set
 * matters.
 */
#include "signing/SendSheet.h"

#include "document/DocumentTab.h"
#include "drafts/DraftRepository.h"
#include "drafts/DraftStoreError.h"
#include "drafts/SyncEngine.h"
#include "drafts/SyncError.h"
#include "service/AppSession.h"
#include "tasks/StartTask.h"
#include "widgets/BusyIndicator.h"
#include "widgets/PaddedPushButton.h"
#include "widgets/ToneLabel.h"

#include <QComboBox>
#include <QFormLayout>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace {

const QString kDraftStatus = QStringLiteral("DRAFT");

// Yields one label per party for recipientsText(), falling from the name to the e-mail address to
// a fixed text.
QString partyLabel(const DraftParty &party)
{
    if (!party.name.isEmpty())
        return party.name;
    if (party.email)
        return *party.email;
    return SendSheet::tr("Namnlös part");
}

bool isMissing(const std::optional<QString> &value)
{
    return !value || value->isEmpty();
}

// Hands back two things: the frame as the result and its form through the reference, so the caller
// can add rows. The frame has no parent yet; it gets one when the layout holding it is added to
// the sheet's layout.
QFrame *section(QFormLayout *&form)
{
    auto *frame = new QFrame;
    frame->setObjectName(QStringLiteral("sendSheetSection"));
    frame->setFrameShape(QFrame::StyledPanel);
    form = new QFormLayout(frame);
    form->setContentsMargins(12, 10, 12, 10);
    form->setRowWrapPolicy(QFormLayout::DontWrapRows);
    form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    return frame;
}

} // namespace

SendSheet::SendSheet(DocumentTab &tab, DraftDocument draft, SyncEngine &sync, QWidget *parent)
    : QDialog(parent), m_tab(&tab), m_draft(std::move(draft)), m_sync(sync), m_documentValue(new QLabel),
      m_recipientsValue(new QLabel), m_workspaceLabel(new QLabel(tr("Arbetsyta"))),
      m_workspaceBox(new QComboBox), m_errorLabel(new ToneLabel(QString(), TextTone::error)),
      m_message(new QPlainTextEdit), m_indicator(new BusyIndicator(16)),
      m_cancel(new PaddedPushButton(tr("Avbryt"))), m_send(new PaddedPushButton)
{
    setObjectName(QStringLiteral("sendSheet"));
    setWindowTitle(tr("Skicka för signering"));
    setWindowModality(Qt::WindowModal);
    setFixedWidth(440);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto *title = new QLabel(tr("Skicka för signering"));
    QFont titleFont = title->font();
    titleFont.setWeight(QFont::DemiBold);
    title->setFont(titleFont);
    title->setAlignment(Qt::AlignHCenter);
    title->setContentsMargins(20, 20, 20, 8);
    layout->addWidget(title);

    auto *body = new QVBoxLayout;
    body->setContentsMargins(20, 4, 20, 12);
    body->setSpacing(10);
    QFormLayout *first = nullptr;
    body->addWidget(section(first));
    m_documentValue->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_recipientsValue->setWordWrap(true);
    m_documentValue->setWordWrap(true);
    first->addRow(tr("Dokument"), m_documentValue);
    first->addRow(tr("Mottagare"), m_recipientsValue);
    first->addRow(m_workspaceLabel, m_workspaceBox);

    QFormLayout *second = nullptr;
    body->addWidget(section(second));
    m_errorLabel->setObjectName(QStringLiteral("sendSheetError"));
    m_errorLabel->setWordWrap(true);
    second->addRow(m_errorLabel);
    m_message->setPlaceholderText(tr("Valfritt"));
    m_message->setTabChangesFocus(true);
    // The field's height is counted in text lines, four at least and eight at most. With a line
    // spacing of 16 and a frame width of 1, the extra is 10 and the limits are 74 and 138 pixels.
    const int line = m_message->fontMetrics().lineSpacing();
    const int frame = 2 * m_message->frameWidth() + 8;
    m_message->setMinimumHeight(4 * line + frame);
    m_message->setMaximumHeight(8 * line + frame);
    second->addRow(tr("Meddelande"), m_message);
    layout->addLayout(body);

    auto *buttons = new QHBoxLayout;
    buttons->setContentsMargins(20, 0, 20, 20);
    buttons->addWidget(m_indicator);
    buttons->addStretch(1);
    buttons->addWidget(m_cancel);
    buttons->addWidget(m_send);
    layout->addLayout(buttons);

    // Without this the dialog could make the cancel button the default when it has focus, and
    // Enter would then cancel instead of send.
    m_cancel->setAutoDefault(false);
    m_send->setDefault(true);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_send, &QPushButton::clicked, this, &SendSheet::sendAction);
    // The activated signal comes only from a choice by the user, so refilling the box in update()
    // does not overwrite the stored workspace.
    connect(m_workspaceBox, &QComboBox::activated, this,
            [this](int index) { m_workspaceID = m_workspaceBox->itemData(index).toString(); });

    AppSession &session = m_sync.session();
    // Taken before meChanged is connected, so that activeWorkspaceChanged() has a value to compare
    // with and can tell a real switch from other news about the user.
    m_lastActiveWorkspace = activeWorkspaceID();
    connect(&session, &AppSession::stateChanged, this, &SendSheet::update);
    connect(&session, &AppSession::meChanged, this, &SendSheet::activeWorkspaceChanged);
    connect(&tab, &DocumentTab::draftChanged, this, &SendSheet::update);
    connect(&m_sync, &SyncEngine::sendingChanged, this, &SendSheet::engineSendingChanged);
    connect(&m_sync, &SyncEngine::statusChanged, this, &SendSheet::engineStatusChanged);
    // Learned sent by any road (a read after a failed send, a sync, another sheet): nothing is
    // left to send here.
    connect(&m_sync.repository(), &DraftRepository::draftChanged, this, [this](const QUuid &draftID) {
        if (draftID == m_draft.id)
            closeIfSent();
    });
    update();
}

bool SendSheet::showsWorkspacePicker(AppSessionState state, const std::optional<Me> &me,
                                     const DraftDocument &draft)
{
    return state == AppSession::State::signedIn && !draft.serverID && me && me->workspaces.size() >= 2;
}

QString SendSheet::recipientsText(const DraftDocument &draft)
{
    QStringList labels;
    for (const DraftParty &party : draft.sortedParties())
        labels.append(partyLabel(party));
    // No parties give an empty text and a single one its bare label. For A, B and C the last is
    // taken off, the rest join to "A, B", and " och C" is added.
    if (labels.size() < 2)
        return labels.value(0);
    const QString last = labels.takeLast();
    return labels.join(QStringLiteral(", ")) + QStringLiteral(" och ") + last;
}

std::optional<QString> SendSheet::validationMessage(const DraftDocument &draft)
{
    const QList<DraftParty> parties = draft.sortedParties();
    if (parties.isEmpty())
        return tr("Lägg till minst en part.");
    for (const DraftParty &party : parties) {
        const QString name = party.name.isEmpty() ? tr("En part") : party.name;
        // A party without a stored delivery method is checked as if it were to be reached by
        // e-mail. A method other than the three named here requires neither address nor number.
        const QString method = party.deliveryMethod.value_or(QStringLiteral("EMAIL"));
        const bool needsEmail =
            method == QStringLiteral("EMAIL") || method == QStringLiteral("EMAIL_AND_SMS");
        const bool needsPhone = method == QStringLiteral("SMS") || method == QStringLiteral("EMAIL_AND_SMS");
        // With both channels required, a missing e-mail address is reported first, and the
        // telephone number only once that is filled in.
        if (needsEmail && isMissing(party.email))
            return name + QStringLiteral(" saknar e-post.");
        if (needsPhone && isMissing(party.phone))
            return tr("%1 saknar telefonnummer.").arg(name);
    }
    return std::nullopt;
}

bool SendSheet::showsWorkspacePicker() const
{
    return showsWorkspacePicker(m_sync.session().state(), m_sync.session().me(), currentDraft());
}

bool SendSheet::isSending() const
{
    // The engine knows only of its own part of the work. The local flag also covers the sign-in
    // and workspace switch before it, so a second click then starts nothing.
    return m_isSendingHere || m_sync.isSending(m_draft.id);
}

void SendSheet::setWorkspaceID(const std::optional<QString> &id)
{
    m_workspaceID = id;
    update();
}

void SendSheet::sendAction()
{
    // Passing on an empty result also clears the error of an earlier attempt, so a retry starts
    // without the old text.
    setErrorMessage(validationMessage());
    if (m_errorMessage || isSending())
        return;
    startTask(send());
}

void SendSheet::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // A spontaneous show comes from the window system, as when a minimised window is restored.
    // Resetting the workspace then would discard the user's choice.
    if (event->spontaneous())
        return;
    m_workspaceID = activeWorkspaceID();
    m_lastActiveWorkspace = m_workspaceID;
    update();
}

DraftDocument SendSheet::currentDraft() const
{
    // The tab's copy is preferred because it follows edits made after the sheet was created. The
    // ids are compared since the tab may hold another draft by now, and the tab itself may be
    // gone.
    if (m_tab && m_tab->draft() && m_tab->draft()->id == m_draft.id)
        return *m_tab->draft();
    return m_draft;
}

QCoro::Task<> SendSheet::send()
{
    // The coroutine can outlive the sheet, so members may be touched after an await only once this
    // pointer has been checked. What the engine call needs is copied into locals.
    QPointer<SendSheet> self(this);
    AppSession &session = m_sync.session();
    SyncEngine *sync = &m_sync;
    const QUuid draftID = m_draft.id;
    setSendingHere(true);

    if (session.state() != AppSession::State::signedIn) {
        const bool signedIn = co_await session.ensureSignedIn(QPointer<QObject>(this));
        // If the sheet was destroyed during sign-in, nothing is sent.
        if (!self)
            co_return;
        if (!signedIn) {
            setErrorMessage(session.errorMessage());
            setSendingHere(false);
            co_return;
        }
        // The active workspace is known only after sign-in. If the user turns out to have several,
        // the send stops here so that one can be chosen in the row that now appears; the next
        // click goes on from there.
        m_workspaceID = activeWorkspaceID();
        if (showsWorkspacePicker()) {
            setSendingHere(false);
            co_return;
        }
    }

    // While the picker is hidden the stored workspace is ignored, so a draft already on the
    // service, or a user with a single workspace, causes no switch.
    const std::optional<QString> chosen = showsWorkspacePicker() ? m_workspaceID : std::nullopt;
    if (chosen && *chosen != activeWorkspaceID()) {
        co_await session.selectWorkspace(*chosen);
        if (!self)
            co_return;
        // The switch never fails loudly: a user still in another workspace would get the
        // document created there.
        if (activeWorkspaceID() != chosen) {
            setErrorMessage(session.errorMessage().value_or(AppSession::message(nullptr)));
            setSendingHere(false);
            co_return;
        }
    }

    const QString text = m_message->toPlainText();
    // An empty field is sent as no message rather than as an empty one.
    const std::optional<QString> message = text.isEmpty() ? std::nullopt : std::optional<QString>(text);
    SyncEngine::SendOutcome outcome = SyncEngine::SendOutcome::sent;
    try {
        outcome = co_await sync->send(draftID, message);
    } catch (...) {
        if (self) {
            const std::exception_ptr failure = std::current_exception();
            // This must come before the flag below is set, because setErrorMessage() resets it.
            // The exception is rethrown only to learn its type; errors other than SyncError leave
            // the flag false.
            setErrorMessage(SyncEngine::userText(failure));
            try {
                std::rethrow_exception(failure);
            } catch (const SyncError &error) {
                m_errorIsNotInStep = error.kind() == SyncError::Kind::notSynced;
            } catch (...) {
            }
            // Ends the local send first, since closeIfSent() refuses to close while one is marked
            // as running.
            setSendingHere(false);
            // The send failed, yet the draft may have been learned sent meanwhile.
            closeIfSent();
        }
        co_return;
    }
    if (!self)
        co_return;
    if (outcome == SyncEngine::SendOutcome::alreadySent) {
        // Stays until the user closes it: the document went out, but not with what was typed.
        m_shownAlreadySent = true;
        setErrorMessage(alreadySentText());
        setSendingHere(false);
        co_return;
    }
    accept();
    setSendingHere(false);
}

QString SendSheet::alreadySentText()
{
    return tr("Dokumentet var redan skickat. Det nya meddelandet skickades inte.");
}

bool SendSheet::isDraftSent() const
{
    try {
        // Asks the store rather than the tab's copy. A draft that is not found, or a store that
        // cannot be read, counts as not sent, which keeps the sheet open.
        const std::optional<DraftDocument> stored = m_sync.repository().draft(m_draft.id);
        return stored && stored->status != kDraftStatus;
    } catch (const DraftStoreError &) {
        return false;
    }
}

bool SendSheet::closeIfSent()
{
    // A send of this sheet decides for itself how the sheet ends.
    if (m_isSendingHere || m_shownAlreadySent || !isDraftSent())
        return false;
    accept();
    return true;
}

void SendSheet::setErrorMessage(std::optional<QString> message)
{
    m_errorMessage = std::move(message);
    // Each new text starts without the mark, so engineStatusChanged() cannot clear an unrelated
    // error such as a missing e-mail address.
    m_errorIsNotInStep = false;
    update();
}

void SendSheet::setSendingHere(bool sending)
{
    m_isSendingHere = sending;
    update();
    emit isSendingChanged();
}

void SendSheet::activeWorkspaceChanged()
{
    const std::optional<QString> active = activeWorkspaceID();
    if (active != m_lastActiveWorkspace) {
        m_lastActiveWorkspace = active;
        // Follows a switch only when no workspace is set, so a choice already made stays. A hidden
        // sheet needs nothing here, because showEvent() reads the active workspace again.
        if (!m_workspaceID && isVisible())
            m_workspaceID = active;
    }
    update();
}

void SendSheet::engineSendingChanged(const QUuid &draftID)
{
    if (draftID != m_draft.id)
        return;
    // A send started by an earlier sheet has ended: a sent draft needs this sheet no more.
    if (!m_sync.isSending(draftID) && closeIfSent())
        return;
    update();
    emit isSendingChanged();
}

void SendSheet::engineStatusChanged(const QUuid &draftID)
{
    if (draftID != m_draft.id || !m_errorIsNotInStep || m_sync.status(draftID) != DraftSyncStatus::synced())
        return;
    // What the send could not save has been saved since.
    setErrorMessage(std::nullopt);
}

// Hides QWidget::update(), so a call within this class refreshes the contents and does not merely
// request a repaint. It can run at any time, as it reads its inputs anew and stores no state
// beyond the widgets.
void SendSheet::update()
{
    const DraftDocument draft = currentDraft();
    const AppSession &session = m_sync.session();
    m_documentValue->setText(draft.name);
    m_recipientsValue->setText(recipientsText(draft));

    const bool picker = showsWorkspacePicker();
    m_workspaceLabel->setVisible(picker);
    m_workspaceBox->setVisible(picker);
    if (picker) {
        // Clearing and refilling moves the current index, and the blocker keeps those passing
        // changes from listeners. The user data is present here, since the picker shows only when
        // it is.
        const QSignalBlocker blocker(m_workspaceBox);
        m_workspaceBox->clear();
        for (const WorkspaceSummary &workspace : session.me()->workspaces)
            m_workspaceBox->addItem(workspace.name, workspace.id);
        // With no workspace set, or one missing from the list, the index is -1 and the box shows
        // no selection.
        m_workspaceBox->setCurrentIndex(m_workspaceID ? m_workspaceBox->findData(*m_workspaceID) : -1);
    }

    m_errorLabel->setVisible(m_errorMessage.has_value());
    m_errorLabel->setText(m_errorMessage.value_or(QString()));

    const bool sending = isSending();
    m_indicator->setVisible(sending);
    // A draft whose status has moved on can no longer be sent, even when no send is running.
    m_send->setEnabled(!sending && draft.status == kDraftStatus);
    m_send->setText(session.state() == AppSession::State::signedIn ? tr("Skicka")
                                                                   : tr("Logga in och skicka"));
}

std::optional<QString> SendSheet::activeWorkspaceID() const
{
    const std::optional<Me> &me = m_sync.session().me();
    return me ? std::optional<QString>(me->workspace.id) : std::nullopt;
}
