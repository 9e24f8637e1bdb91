// The one exception type of the PDF layer: a MuPDF failure or a refused request, with MuPDF's
// message as its text.
#pragma once

#include <stdexcept>
#include <string>

namespace platform {

class PdfError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

} // namespace platform
