// The lines a page's content draws (rulings), read together with its text.
#pragma once

#include "platform/pdf/PdfRuling.h"
#include "platform/pdf/PdfTextChar.h"

#include <functional>
#include <vector>

namespace platform {

class PdfPage;

// Visits the page's characters as PdfPage::forEachCharacter does, and returns the rulings its
// content draws, in content order, from the same reading.
std::vector<PdfRuling> forEachCharacterAndRuling(const PdfPage &page,
                                                 const std::function<void(const PdfTextChar &)> &visit);

} // namespace platform
