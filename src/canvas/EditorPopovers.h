// Fills the page view's editor hooks with the comment popover and the text-box editor, each
// committing through the view's handlers (so every change is an undoable edit of the tab).
#pragma once

class DrawablePDFView;

void installEditorPopovers(DrawablePDFView &view);
