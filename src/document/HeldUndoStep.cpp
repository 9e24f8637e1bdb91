#include "document/HeldUndoStep.h"

#include <utility>

HeldUndoStep::HeldUndoStep(std::shared_ptr<PageUndoCommand> step)
    : QUndoCommand(step->text()), m_step(std::move(step))
{
}

void HeldUndoStep::redo()
{
    if (std::exchange(m_skip, false))
        return;
    m_step->redo();
    // A step that found nothing to act on leaves the stack with its entry.
    setObsolete(m_step->isObsolete());
}

void HeldUndoStep::undo()
{
    if (std::exchange(m_skip, false))
        return;
    m_step->undo();
    setObsolete(m_step->isObsolete());
}
