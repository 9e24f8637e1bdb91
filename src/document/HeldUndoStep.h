// One entry of a tab's undo stack. It holds its PageUndoCommand shared, so the edit layer can write
// the history anew around the steps it keeps (it drops those whose page was deleted) without
// running any of them again: a step taken into a new entry is marked to skip its next run.
#pragma once

#include "document/PageUndoCommand.h"

#include <QUndoCommand>

#include <memory>

class HeldUndoStep : public QUndoCommand {
public:
    explicit HeldUndoStep(std::shared_ptr<PageUndoCommand> step);

    const std::shared_ptr<PageUndoCommand> &step() const { return m_step; }
    // The next redo or undo only moves the stack's index: the document already is as it would leave it.
    void skipNextRun() { m_skip = true; }

    void redo() override;
    void undo() override;

private:
    std::shared_ptr<PageUndoCommand> m_step;
    bool m_skip = false;
};
