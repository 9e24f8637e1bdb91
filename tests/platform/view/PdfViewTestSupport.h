// Waiting in tests until the page view has drawn every visible tile.
#pragma once

#include "platform/view/PdfView.h"
#include "support/PageViewTesting.h"
#include "support/PdfFixture.h"

namespace pdfviewtest {

// Processes events until every visible tile is drawn (or a generous deadline passes).
inline bool waitForRender(platform::PdfView &view)
{
    return testsupport::waitUntil([&] { return view.isRenderComplete(); });
}

} // namespace pdfviewtest
