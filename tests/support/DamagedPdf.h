// PDFs damaged as files from other programs are: they open and show their pages, but a write
// stumbles on what they hold.
#pragma once

#include <QByteArray>

namespace testsupport {

// One page of text; its cross-reference stream places object 6 in object stream 5, which holds
// another object instead, so loading object 6 fails with "cannot load object stream containing
// object" (as every full write does).
QByteArray pdfWithUnloadableObjectStream();

} // namespace testsupport
