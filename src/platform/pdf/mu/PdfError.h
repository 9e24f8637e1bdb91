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

// A PDF encrypted for the certificates of its recipients (the public-key security handler), which
// only a recipient's private key opens: no password does.
class PdfEncryptedForCertificates : public PdfError {
public:
    PdfEncryptedForCertificates() : PdfError("encrypted for certificates (public-key security handler)") {}
};

} // namespace platform
