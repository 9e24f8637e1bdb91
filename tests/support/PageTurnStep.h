// An undoable change of one page for the edit layer's tests, standing in for an annotation's: it
// turns its page a quarter clockwise, and back on undo. Counts how often it ran.
#pragma once

#include "document/PageUndoCommand.h"
#include "platform/pdf/PdfPage.h"

namespace testsupport {

class PageTurnStep : public PageUndoCommand {
public:
    PageTurnStep(DocumentEdits &edits, int pageIndex)
        : PageUndoCommand(edits, pageIndex, QStringLiteral("Vrid"))
    {
    }
    int runs = 0;

protected:
    void redoOn(platform::PdfDocument &document, int pageIndex) override { turn(document, pageIndex, 90); }
    void undoOn(platform::PdfDocument &document, int pageIndex) override { turn(document, pageIndex, -90); }

private:
    void turn(platform::PdfDocument &document, int pageIndex, int degrees)
    {
        ++runs;
        platform::PdfPage page = document.page(pageIndex);
        page.setRotation(page.rotation() + degrees);
    }
};

} // namespace testsupport
