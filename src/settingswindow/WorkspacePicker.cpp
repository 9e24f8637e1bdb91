/*
 * Rebuilds the whole option list when the session reports a changed user, and then selects the
 * option whose id matches the active workspace. A choice by hand goes the other way: the box first
 * returns to the active option, then the session is asked to switch, and the new choice shows only
 * when the session's change signal leads to another rebuild.
 */
#include "settingswindow/WorkspacePicker.h"

#include "service/AppSession.h"
#include "tasks/StartTask.h"

#include <QStandardItemModel>

namespace {

constexpr int kWorkspaceRole = Qt::UserRole + 1;

} // namespace

QList<WorkspacePicker::Organization> WorkspacePicker::organizations(const QList<WorkspaceSummary> &workspaces)
{
    // The search keeps first-seen order even when an organisation's workspaces are not adjacent:
    // A1, B1, A2 becomes A with A1 and A2, then B with B1.
    QList<Organization> result;
    for (const WorkspaceSummary &workspace : workspaces) {
        auto found = std::find_if(result.begin(), result.end(), [&](const Organization &organization) {
            return organization.id == workspace.organizationId;
        });
        if (found != result.end())
            found->workspaces.append(workspace);
        else
            result.append({workspace.organizationId, workspace.organizationName, {workspace}});
    }
    return result;
}

WorkspacePicker::WorkspacePicker(AppSession &session, QWidget *parent) : QComboBox(parent), m_session(session)
{
    setAccessibleName(tr("Arbetsyta"));
    setSizeAdjustPolicy(QComboBox::AdjustToContents);
    connect(&m_session, &AppSession::meChanged, this, &WorkspacePicker::rebuild);
    // activated comes only from the user's choice, so setCurrentIndex in showActive does not lead
    // back into choose.
    connect(this, &QComboBox::activated, this, &WorkspacePicker::choose);
    rebuild();
}

std::optional<QString> WorkspacePicker::workspaceAt(int index) const
{
    // A heading has no data under this role, so its variant is invalid.
    const QVariant id = itemData(index, kWorkspaceRole);
    return id.isValid() ? std::optional<QString>(id.toString()) : std::nullopt;
}

void WorkspacePicker::rebuild()
{
    const std::optional<Me> &me = m_session.me();
    const QList<WorkspaceSummary> workspaces = me ? me->workspaces : QList<WorkspaceSummary>();
    auto *model = new QStandardItemModel(this);
    const auto addOption = [model](const QString &title, const QString &id) {
        auto *item = new QStandardItem(title);
        item->setData(id, kWorkspaceRole);
        model->appendRow(item);
    };
    for (const Organization &organization : organizations(workspaces)) {
        if (organization.workspaces.size() == 1) {
            addOption(organization.name, organization.workspaces.first().id);
            continue;
        }
        auto *heading = new QStandardItem(organization.name);
        // With no flags the heading is disabled and cannot be chosen.
        heading->setFlags(Qt::NoItemFlags);
        QFont bold = font();
        bold.setBold(true);
        heading->setFont(bold);
        model->appendRow(heading);
        for (const WorkspaceSummary &workspace : organization.workspaces)
            addOption(workspace.name, workspace.id);
    }
    setModel(model); // the old model, also parented here, is deleted by the box
    // Has to follow setModel, since the search runs over the rows of the new model.
    showActive();
    setEnabled(workspaces.size() >= 2);
}

void WorkspacePicker::showActive()
{
    const std::optional<Me> &me = m_session.me();
    const QString active = me ? me->workspace.id : QString();
    // Stays -1, which selects nothing, when there is no user or no option has the active id.
    int selected = -1;
    for (int i = 0; i < count() && !active.isEmpty(); ++i) {
        if (workspaceAt(i) == active) {
            selected = i;
            break;
        }
    }
    setCurrentIndex(selected);
}

void WorkspacePicker::choose(int index)
{
    const std::optional<QString> id = workspaceAt(index);
    // Back to what the session names as active until it publishes the new user.
    showActive();
    if (id)
        startTask(m_session.selectWorkspace(*id));
}
