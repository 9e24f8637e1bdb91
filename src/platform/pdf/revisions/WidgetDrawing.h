// Whether a widget of the whole file draws nothing a reader could see, on screen or on paper: it
// is hidden (/F Hidden, or NoView without ToggleNoView and without Print), its /Rect has no area,
// or it has no /MK background or border colour (which readers draw when they make an appearance
// of their own) and every appearance stream of /AP (/N, /R, /D and each of their states) paints
// nothing as MuPDF draws it (AppearancePainting). Without /AP only /MK could draw. Whether it runs
// actions is another question (FormFieldTree::runsActions). Private to src/platform/.
#pragma once

#include "platform/pdf/mu/MuContext.h"

#include <QtGlobal>

namespace platform::detail {

class RevisionSide;

class WidgetDrawing {
public:
    // bytesLeft: what may still be decoded; each appearance stream decoded uses its share, and a
    // stream past it counts as painting. Throws PdfError as RevisionSide does.
    static bool drawsNothing(const RevisionSide &side, pdf_obj *widget, qint64 streamBytes, qint64 &bytesLeft);
};

} // namespace platform::detail
