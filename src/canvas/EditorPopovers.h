// Fills the page view's editor hooks with the comment popover, the text-box editor and the
// signature panel, each committing through the view's handlers, so every change is an edit of the
// tab's document.
#pragma once

class DrawablePDFView;

void installEditorPopovers(DrawablePDFView &view);
