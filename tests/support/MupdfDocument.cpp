#include "MupdfDocument.h"

#include "platform/pdf/mu/MuContext.h"

namespace testsupport {

platform::mu::Owned<pdf_document> openWithMupdf(const QByteArray &pdf)
{
    return platform::mu::Owned<pdf_document>(platform::mu::openDocument(
        reinterpret_cast<const unsigned char *>(pdf.constData()), size_t(pdf.size())));
}

} // namespace testsupport
