#include "QpdfCheck.h"

#include <qpdf/Pl_Discard.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFExc.hh>
#include <qpdf/QPDFLogger.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <exception>
#include <sstream>

namespace testsupport {

namespace {

class DiscardContents : public QPDFObjectHandle::ParserCallbacks {
public:
    void handleObject(QPDFObjectHandle) override {}
    void handleEOF() override {}
};

} // namespace

QpdfCheckResult runQpdfCheck(const QByteArray &pdf, const QString &password)
{
    std::ostringstream messages;
    const auto logger = QPDFLogger::create();
    logger->setOutputStreams(&messages, &messages);
    QPDF qpdf;
    qpdf.setLogger(logger);
    bool okay = true;
    try {
        const std::string secret = password.toStdString();
        qpdf.processMemoryFile("written.pdf", pdf.constData(), size_t(pdf.size()),
                               password.isEmpty() ? nullptr : secret.c_str());
        // Its problems are warnings.
        if (qpdf.isLinearized())
            qpdf.checkLinearization();
        QPDFWriter writer(qpdf);
        Pl_Discard discard;
        writer.setOutputPipeline(&discard);
        writer.setDecodeLevel(qpdf_dl_all);
        writer.write();
        DiscardContents contents;
        int number = 0;
        for (QPDFPageObjectHelper &page : QPDFPageDocumentHelper(qpdf).getAllPages()) {
            ++number;
            try {
                page.parseContents(&contents);
            } catch (const QPDFExc &error) {
                okay = false;
                messages << "ERROR: page " << number << ": " << error.what() << "\n";
            }
        }
    } catch (const std::exception &error) {
        okay = false;
        messages << "ERROR: " << error.what() << "\n";
    }
    QpdfCheckResult result;
    result.exitCode = !okay ? 2 : qpdf.anyWarnings() ? 3 : 0;
    result.report = QString::fromStdString(messages.str());
    return result;
}

} // namespace testsupport
