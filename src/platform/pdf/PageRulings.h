// The lines a page's content draws (rulings), read together with its text.
#pragma once

#include "platform/pdf/PageScan.h"
#include "platform/pdf/PdfRuling.h"
#include "platform/pdf/PdfTextChar.h"

#include <functional>
#include <vector>

namespace platform {

class PdfPage;

// Visits the page's characters as PdfPage::forEachCharacter does, and returns the rulings its
// content draws, in content order, from the same reading; and in scan, when given, the scanned
// image the page's text is an OCR layer over (none for any other page).
std::vector<PdfRuling> forEachCharacterAndRuling(const PdfPage &page,
                                                 const std::function<void(const PdfTextChar &)> &visit,
                                                 PageScan *scan = nullptr);

} // namespace platform
