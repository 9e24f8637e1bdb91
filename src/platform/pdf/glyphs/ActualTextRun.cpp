#include "platform/pdf/glyphs/ActualTextRun.h"

namespace platform::detail {
namespace {

// The run processor's own marked-content operators, and where the spans stand. The processor is
// MuPDF's; its operators are replaced for one run on this thread.
struct Hooks {
    ActualTextSink *sink;
    void (*q)(fz_context *, pdf_processor *);
    void (*Q)(fz_context *, pdf_processor *);
    void (*bmc)(fz_context *, pdf_processor *, const char *);
    void (*bdc)(fz_context *, pdf_processor *, const char *, pdf_obj *, pdf_obj *);
    void (*emc)(fz_context *, pdf_processor *);
    int depth;     // marked-content sequences open
    int spanDepth; // the depth at which the open span began; -1 when none is open
};

thread_local Hooks *current = nullptr;

// The processor gathers a text object's glyphs until the graphics state changes; a save and a
// restore hand them to the device without changing anything.
void flushText(fz_context *ctx, pdf_processor *proc)
{
    current->q(ctx, proc);
    current->Q(ctx, proc);
}

void beginSequence(fz_context *ctx, pdf_processor *proc, const char *tag)
{
    ++current->depth;
    if (current->bmc)
        current->bmc(ctx, proc, tag);
}

void beginSequenceWithProperties(fz_context *ctx, pdf_processor *proc, const char *tag, pdf_obj *raw,
                                 pdf_obj *cooked)
{
    pdf_obj *actualText = pdf_dict_get(ctx, cooked, PDF_NAME(ActualText));
    if (current->spanDepth < 0 && pdf_is_string(ctx, actualText)) {
        flushText(ctx, proc);
        current->sink->beginActualText(ctx, pdf_to_text_string(ctx, actualText));
        current->spanDepth = current->depth;
    }
    ++current->depth;
    if (current->bdc)
        current->bdc(ctx, proc, tag, raw, cooked);
}

void endSequence(fz_context *ctx, pdf_processor *proc)
{
    if (current->depth > 0) {
        --current->depth;
        if (current->depth == current->spanDepth) {
            flushText(ctx, proc);
            current->sink->endActualText(ctx);
            current->spanDepth = -1;
        }
    }
    if (current->emc)
        current->emc(ctx, proc);
}

} // namespace

void runContentsWithActualText(fz_context *ctx, fz_page *page, fz_device *dev, ActualTextSink &sink)
{
    pdf_page *pdfPage = pdf_page_from_fz_page(ctx, page);
    if (!pdfPage) {
        fz_run_page_contents(ctx, page, dev, fz_identity, nullptr);
        return;
    }
    Hooks hooks{&sink, nullptr, nullptr, nullptr, nullptr, nullptr, 0, -1};
    Hooks *previous = current;
    fz_default_colorspaces *defaultColorspaces = nullptr;
    pdf_processor *proc = nullptr;
    fz_var(defaultColorspaces);
    fz_var(proc);
    fz_try(ctx)
    {
        defaultColorspaces = pdf_load_default_colorspaces(ctx, pdfPage->doc, pdfPage);
        if (defaultColorspaces)
            fz_set_default_colorspaces(ctx, dev, defaultColorspaces);
        fz_rect mediabox;
        fz_matrix ctm;
        pdf_page_transform(ctx, pdfPage, &mediabox, &ctm);
        proc = pdf_new_run_processor(ctx, dev, ctm, "View", nullptr, defaultColorspaces, nullptr);
        hooks.q = proc->op_q;
        hooks.Q = proc->op_Q;
        hooks.bmc = proc->op_BMC;
        hooks.bdc = proc->op_BDC;
        hooks.emc = proc->op_EMC;
        if (hooks.q && hooks.Q) {
            proc->op_BMC = beginSequence;
            proc->op_BDC = beginSequenceWithProperties;
            proc->op_EMC = endSequence;
        }
        current = &hooks;
        pdf_process_contents(ctx, proc, pdfPage->doc, pdf_page_resources(ctx, pdfPage),
                             pdf_page_contents(ctx, pdfPage), nullptr);
        // A span the content never closed ends with it.
        if (hooks.spanDepth >= 0)
            sink.endActualText(ctx);
        pdf_close_processor(ctx, proc);
    }
    fz_always(ctx)
    {
        current = previous;
        pdf_drop_processor(ctx, proc);
        fz_drop_default_colorspaces(ctx, defaultColorspaces);
    }
    fz_catch(ctx)
    {
        fz_rethrow(ctx);
    }
}

} // namespace platform::detail
