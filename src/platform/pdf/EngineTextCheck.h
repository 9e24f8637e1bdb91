// A page's characters read after a look at the engine's text of the page, the one the characters
// would be read from: a reader above the core (a search's plain text) tells from it cheaply that
// the characters are not worth reading. Private to src/platform/.
#pragma once

#include "platform/pdf/PdfTextChar.h"
#include "platform/pdf/mu/MuContext.h"

#include <functional>

namespace platform {
class PdfPage;
} // namespace platform

namespace platform::detail {

struct PageData;

// Looks at the engine's text of page (after the glyphs no one sees were taken out) under the
// document's lock; false when the characters are not worth reading.
using EngineTextCheck = std::function<bool(fz_context *ctx, const fz_stext_page *text, const PageData &page)>;

// PdfPage::forEachCharacter, but nothing visited when check says the page's characters are not
// worth reading.
void forEachCharacterIf(const PdfPage &page, const EngineTextCheck &check,
                        const std::function<void(const PdfTextChar &)> &visit);

// Gives look the engine's text of page, under the document's lock.
void lookAtEngineText(const PdfPage &page, const EngineTextCheck &look);

} // namespace platform::detail
