// Makes an annotation on a page from a NewAnnotation: its entries, its kind key, printable, and
// its appearance stream in the file (drawn here for own kinds and images, by the PDF layer for
// shapes and markup). Used by the edit layer only.
#pragma once

#include "annotations/NewAnnotation.h"
#include "platform/pdf/drawing/PdfAnnotation.h"

namespace AnnotationFactory {

// Throws platform::PdfError when the page cannot take it; nothing is left half made.
platform::PdfAnnotation make(const platform::PdfPage &page, const NewAnnotation &spec);

} // namespace AnnotationFactory
