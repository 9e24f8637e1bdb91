// The "Arbetsyta" picker of the account pane: the user's workspaces grouped by organisation, in
// the session's order. An organisation with one workspace is one option under its own name; one
// with more is a heading followed by its workspaces. The picker keeps no choice of its own: it
// always shows the workspace the session's user names as active, and a choice only asks the
// session to switch.
#pragma once

#include "service/AccountWireTypes.h"

#include <QComboBox>

class AppSession;

class WorkspacePicker : public QComboBox {
    Q_OBJECT

public:
    struct Organization {
        QString id;
        QString name; // from the organisation's first workspace
        QList<WorkspaceSummary> workspaces;
    };

    // Organisations in the order of their first workspace, each with its workspaces in order.
    static QList<Organization> organizations(const QList<WorkspaceSummary> &workspaces);

    explicit WorkspacePicker(AppSession &session, QWidget *parent = nullptr);

    // The workspace id of an option, none for a heading.
    std::optional<QString> workspaceAt(int index) const;

private:
    void rebuild();
    void showActive();
    void choose(int index);

    AppSession &m_session;
};
