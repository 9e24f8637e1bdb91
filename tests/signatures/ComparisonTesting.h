// Signed one-page documents and later updates of them, for the tests of the revision comparison:
// signed with TestPdfSigner, compared as the validator asks (with the signatures that verify).
#pragma once

#include "platform/pdf/revisions/Comparison.h"
#include "signatures/CMSVerification.h"
#include "signatures/LocatedSignature.h"

#include "support/CatalogFixtures.h"
#include "support/signatures/TestPdfSigner.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

#include <functional>

namespace comparisontesting {

inline testsupport::PdfSignatureSpec signature()
{
    testsupport::PdfSignatureSpec spec;
    spec.signing.signer = &testsupport::TestPki::shared().signer;
    spec.signing.certificates = {testsupport::TestPki::shared().intermediate.certificate};
    return spec;
}

// The comparison as the validator asks it: with the signatures of the whole file that verify.
inline bool equivalent(const QByteArray &signedRevision, const QByteArray &wholeFile,
                       const platform::Comparison::Limits &limits = platform::Comparison::Limits{})
{
    QList<QList<qint64>> verified;
    for (const LocatedSignature &located : LocatedSignature::locate(wholeFile)) {
        const std::optional<QByteArray> cms = located.cmsData(wholeFile);
        const std::optional<CMSVerification> verification =
            cms ? CMSVerification::verify(*cms, located.signedContent(wholeFile)) : std::nullopt;
        if (verification && verification->cmsVerifies)
            verified.append(located.byteRange);
    }
    return platform::Comparison::equivalentRevisions(signedRevision, wholeFile, verified, limits);
}

inline QByteArray signedPdf(const QByteArray &pdf = testsupport::TestPdfSigner::unsignedPdf())
{
    const QByteArray signedFile = testsupport::TestPdfSigner::signPdf(pdf, signature());
    EXPECT_FALSE(signedFile.isEmpty());
    return signedFile;
}

// zlib data of bytes at a compression level.
inline QByteArray deflated(const QByteArray &bytes, int level = -1)
{
    return qCompress(bytes, level).mid(4);
}

// The page of the documents signedWithContents makes.
constexpr int kContentsPage = 3;

// A signed one-page document whose page draws the given streams (objects 4, 5, ...), /Contents
// one stream when there is one, with the font /F1 (Helvetica).
inline QByteArray signedWithContents(const QList<QByteArray> &streams)
{
    QByteArray contents;
    for (qsizetype i = 0; i < streams.size(); ++i)
        contents += QByteArray::number(4 + i) + " 0 R ";
    if (streams.size() != 1)
        contents = "[" + contents + "]";
    QList<QByteArray> objects{
        "<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Contents " + contents +
            " /Resources << /Font << /F1 << /Type /Font /Subtype /Type1 /BaseFont /Helvetica >> >> >> >>"};
    objects.append(streams);
    return signedPdf(testsupport::buildPdf(objects));
}

// The page (object kContentsPage) given new content streams, numbered from the next free object
// on, as /Contents written as an array.
inline QByteArray withContents(const QByteArray &pdf, const QList<QByteArray> &streams)
{
    using testsupport::TestPdfSigner;
    const int next = TestPdfSigner::nextObjectNumber(pdf);
    QList<std::pair<int, QByteArray>> objects;
    QByteArray array;
    for (qsizetype i = 0; i < streams.size(); ++i) {
        objects.append({next + int(i), streams[i]});
        array += QByteArray::number(next + i) + " 0 R ";
    }
    QByteArray page = TestPdfSigner::objectText(pdf, kContentsPage);
    const QRegularExpression contents("/Contents (\\d+ 0 R|\\[[^\\]]*\\])");
    EXPECT_TRUE(contents.match(QString::fromLatin1(page)).hasMatch());
    page = QString::fromLatin1(page).replace(contents, "/Contents [" + array + "]").toLatin1();
    objects.append({kContentsPage, page});
    return TestPdfSigner::appendUpdate(pdf, objects);
}

// A signed revision, what a later update makes of it and whether the two are equivalent.
struct LaterUpdate {
    const char *name;
    const QByteArray &signedRevision;
    std::function<QByteArray(const QByteArray &)> update;
    bool equivalent;
};

// The update made and compared; the later file, empty when the update did not only append.
inline QByteArray expectVerdict(const LaterUpdate &row)
{
    SCOPED_TRACE(row.name);
    const QByteArray later = row.update(row.signedRevision);
    EXPECT_TRUE(later.startsWith(row.signedRevision));
    if (!later.startsWith(row.signedRevision))
        return {};
    EXPECT_EQ(equivalent(row.signedRevision, later), row.equivalent);
    return later;
}

} // namespace comparisontesting
