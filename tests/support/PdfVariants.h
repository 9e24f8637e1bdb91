// One PDF as other producers store the same document: rewritten by qpdf with its objects in
// object streams, linearized by qpdf, or followed by an incremental update (made with MuPDF) that
// moves the first page to an object of generation 1, as an editor reusing object numbers makes
// them. What any write of ours must survive.
#pragma once

#include <QByteArray>
#include <QString>

#include <vector>

namespace testsupport {

enum class PdfVariant { plain, objectStreams, incrementalUpdate, linearized };

inline const std::vector<PdfVariant> &allPdfVariants()
{
    static const std::vector<PdfVariant> all{PdfVariant::plain, PdfVariant::objectStreams,
                                             PdfVariant::incrementalUpdate, PdfVariant::linearized};
    return all;
}

// "plain", "objectStreams", …: for test names.
const char *variantName(PdfVariant variant);

// pdf stored as variant; password opens a locked file (and the variant keeps its lock). Throws
// std::runtime_error, saying why, when the variant cannot be made.
QByteArray pdfVariant(const QByteArray &pdf, PdfVariant variant, const QString &password = {});

} // namespace testsupport
