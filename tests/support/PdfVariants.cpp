/*
 * Turns a PDF into another stored form of the same document and returns the new bytes. Two of the
 * forms are made by running a qpdf job between two temporary files. The third is made in MuPDF:
 * the first page is copied to a new object, references to the old one are redirected, and the
 * change is saved as an addition to a file that already holds the input. Failures of either
 * library reach the caller as std::runtime_error with the library's message.
 */
#include "PdfVariants.h"

#include "MupdfDocument.h"
#include "platform/pdf/mu/MuContext.h"
#include "platform/pdf/mu/MuHandles.h"

#include <QFile>
#include <QTemporaryDir>

#include <qpdf/QPDFJob.hh>
#include <qpdf/QPDFLogger.hh>

#include <sstream>
#include <stdexcept>

namespace testsupport {

namespace {

using platform::mu::Owned;

// pdf rewritten by qpdf's own library, as `qpdf [--object-streams=generate | --linearize]` does.
QByteArray rewrittenByQpdf(const QByteArray &pdf, PdfVariant variant, const QString &password)
{
    // Removed with both files when the function returns or throws, so the result is read into
    // memory before that.
    QTemporaryDir dir;
    const QString in = dir.filePath(QStringLiteral("in.pdf"));
    const QString out = dir.filePath(QStringLiteral("out.pdf"));
    QFile file(in);
    if (!file.open(QIODevice::WriteOnly) || file.write(pdf) != pdf.size())
        throw std::runtime_error("cannot write " + in.toStdString());
    // Closed before the job starts, so that buffered bytes are on disk when qpdf opens the file by
    // name.
    file.close();
    std::ostringstream messages;
    // Stays -1 when the job throws before giving an exit code, so the check below treats an
    // exception like a failed run.
    int code = -1;
    try {
        QPDFJob job;
        // A logger of this job's own, which collects qpdf's output and errors in messages for the
        // exception text instead of printing them among the test results.
        const auto logger = QPDFLogger::create();
        logger->setOutputStreams(&messages, &messages);
        job.setLogger(logger);
        const auto config = job.config();
        config->inputFile(QFile::encodeName(in).toStdString());
        config->outputFile(QFile::encodeName(out).toStdString());
        if (!password.isEmpty())
            config->password(password.toStdString());
        // The caller passes just the two qpdf variants, so anything other than objectStreams means
        // linearized here.
        if (variant == PdfVariant::objectStreams)
            config->objectStreams("generate");
        else
            config->linearize();
        config->checkConfiguration();
        job.run();
        code = job.getExitCode();
    } catch (const std::exception &error) {
        messages << error.what();
    }
    QFile written(out);
    // A warning about the input still writes the file.
    if ((code != 0 && code != QPDFJob::EXIT_WARNING) || !written.open(QIODevice::ReadOnly))
        throw std::runtime_error(std::string("qpdf: ") + variantName(variant) + ": " + messages.str());
    return written.readAll();
}

// Every reference to object from inside value (not through other references) names to instead.
// Plain C.
void redirect(fz_context *ctx, pdf_obj *value, int from, pdf_obj *to, int depth)
{
    // Bounds the recursion through nested direct values. Indirect ones are not followed, as the
    // caller visits the file's objects by number, so a cycle such as a page and its /Parent cannot
    // trap it.
    if (depth > 64)
        return;
    if (pdf_is_dict(ctx, value)) {
        for (int i = 0, n = pdf_dict_len(ctx, value); i < n; ++i) {
            pdf_obj *item = pdf_dict_get_val(ctx, value, i);
            // Asked before going deeper, because MuPDF's pdf_is_dict and pdf_is_array look through
            // a reference to the object behind it.
            if (pdf_is_indirect(ctx, item)) {
                if (pdf_to_num(ctx, item) == from)
                    pdf_dict_put(ctx, value, pdf_dict_get_key(ctx, value, i), to);
            } else {
                redirect(ctx, item, from, to, depth + 1);
            }
        }
    } else if (pdf_is_array(ctx, value)) {
        for (int i = 0, n = pdf_array_len(ctx, value); i < n; ++i) {
            pdf_obj *item = pdf_array_get(ctx, value, i);
            if (pdf_is_indirect(ctx, item)) {
                if (pdf_to_num(ctx, item) == from)
                    pdf_array_put(ctx, value, i, to);
            } else {
                redirect(ctx, item, from, to, depth + 1);
            }
        }
    }
}

// Moves the first page to a new number at generation 1 and returns the input followed by the
// update. If that page is object 4 and the new number is 10, "4 0 R" becomes "10 1 R", for example
// in the page tree's /Kids or in an annotation's /P.
QByteArray withIncrementalUpdate(const QByteArray &pdf, const QString &password)
{
    using namespace platform;
    const Owned<pdf_document> owner = openWithMupdf(pdf);
    pdf_document *doc = owner.get();
    if (!password.isEmpty() && !pdf_authenticate_password(mu::context(), doc, password.toUtf8().constData()))
        throw std::runtime_error("the password does not open the file");
    if (doc->repair_attempted)
        throw std::runtime_error("MuPDF repaired the file: it cannot update it incrementally");
    mu::guard([&](fz_context *ctx) {
        // A borrowed object, so it is not dropped, unlike the copy made from it below.
        pdf_obj *first = pdf_lookup_page_obj(ctx, doc, 0);
        const int old = pdf_to_num(ctx, first);
        const int number = pdf_create_object(ctx, doc);
        // A shallow copy: the new page names the same contents, resources and annotations as the
        // old one.
        pdf_obj *copy = pdf_copy_dict(ctx, first);
        fz_try(ctx)
        {
            pdf_update_object(ctx, doc, number, copy);
        }
        fz_always(ctx)
        {
            // The document holds its own reference after the update, so this one is dropped
            // whether or not the update succeeded.
            pdf_drop_obj(ctx, copy);
        }
        fz_catch(ctx)
        {
            fz_rethrow(ctx);
        }
        // The number is new to the file, as one freed before would be at its next generation.
        pdf_get_xref_entry_no_null(ctx, doc, number)->gen = 1;
        // Made with generation 1 to agree with the entry set just above; the reference written
        // into the file carries this number and generation.
        pdf_obj *page = pdf_new_indirect(ctx, doc, number, 1);
        fz_try(ctx)
        {
            // Starts at 1 because object 0 heads the list of free entries. The new page and the
            // abandoned old one are left as they are.
            for (int i = 1, n = pdf_xref_len(ctx, doc); i < n; ++i) {
                if (i == number || i == old)
                    continue;
                pdf_obj *object = nullptr;
                fz_try(ctx)
                {
                    object = pdf_load_object(ctx, doc, i);
                }
                fz_catch(ctx)
                {
                    continue; // a free entry
                }
                fz_try(ctx)
                {
                    // Alters an object only where it names the old page, so the others need not be
                    // written again.
                    redirect(ctx, object, old, page, 0);
                }
                fz_always(ctx)
                {
                    pdf_drop_obj(ctx, object);
                }
                fz_catch(ctx)
                {
                    fz_rethrow(ctx);
                }
            }
            // The old object stays, unused: MuPDF 1.21 writes a freed one as in use at offset 0.
            redirect(ctx, pdf_trailer(ctx, doc), old, page, 0);
        }
        fz_always(ctx)
        {
            pdf_drop_obj(ctx, page);
        }
        fz_catch(ctx)
        {
            fz_rethrow(ctx);
        }
    });
    // MuPDF appends an update only to a file that holds the document's bytes already.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("updated.pdf"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(pdf) != pdf.size())
        throw std::runtime_error("cannot write " + path.toStdString());
    file.close();
    pdf_write_options options = pdf_default_write_options;
    // Writes the changed objects and a new cross-reference section after the existing bytes,
    // instead of writing the whole file anew.
    options.do_incremental = 1;
    const QByteArray name = QFile::encodeName(path);
    mu::guard([&](fz_context *ctx) { pdf_save_document(ctx, doc, name.constData(), &options); });
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("cannot read " + path.toStdString());
    const QByteArray updated = file.readAll();
    // The earlier revision must still be there byte for byte with something after it; a full
    // rewrite or a save that added nothing is refused.
    if (!updated.startsWith(pdf) || updated.size() <= pdf.size())
        throw std::runtime_error("MuPDF's update does not follow the file");
    return updated;
}

} // namespace

const char *variantName(PdfVariant variant)
{
    switch (variant) {
    case PdfVariant::plain:
        return "plain";
    case PdfVariant::objectStreams:
        return "objectStreams";
    case PdfVariant::incrementalUpdate:
        return "incrementalUpdate";
    case PdfVariant::linearized:
        return "linearized";
    }
    // Reached only by a value outside the enumeration, since each enumerator returns above.
    return "?";
}

QByteArray pdfVariant(const QByteArray &pdf, PdfVariant variant, const QString &password)
{
    switch (variant) {
    case PdfVariant::plain:
        return pdf;
    case PdfVariant::objectStreams:
        return rewrittenByQpdf(pdf, variant, password);
    case PdfVariant::linearized:
        return rewrittenByQpdf(pdf, variant, password);
    case PdfVariant::incrementalUpdate:
        // The header promises std::runtime_error, so the platform layer's own error type is
        // translated. The runtime errors thrown inside the function pass through unchanged.
        try {
            return withIncrementalUpdate(pdf, password);
        } catch (const platform::PdfError &error) {
            throw std::runtime_error(std::string("MuPDF: ") + error.what());
        }
    }
    return pdf;
}

} // namespace testsupport
