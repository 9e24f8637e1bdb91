// The ways annotations of copied pages lead to pages of their own document: link destinations and
// GoTo actions (of links, widgets, any annotation). Grafting such a way as it is would drag the
// page it names, and through its /Parent the whole page tree, into the other document. Taken out
// of a throwaway copy of the source before grafting, each names its page by its index there; once
// the copies are in place, a way to a page that was copied along leads to that copy, any other is
// cut. Private to the PDF layer; used under the locks of the documents involved.
#pragma once

#include "platform/pdf/mu/MuContext.h"

#include <vector>

namespace platform::detail {

struct DocumentData;

class CopiedPageLinks {
public:
    // In source, a throwaway copy: the ways of the annotations of the pages at sourceIndices
    // (copied in that order) that lead to a page of source name that page's index instead.
    static CopiedPageLinks take(DocumentData &source, const std::vector<int> &sourceIndices);

    // Then, in the same throwaway: every annotation of every page loses its /P and each way that
    // still names a page object, so that grafting one brings no page along.
    static void detach(DocumentData &source);

    // In the target, after grafting: annots[k] is the /Annots of the k-th copy (in the order of
    // sourceIndices), pages[k] a reference to that copy. A way to a page copied along leads to
    // its first copy; any other way to a page is taken away.
    void restore(const std::vector<int> &sourceIndices, const std::vector<pdf_obj *> &annots,
                 const std::vector<pdf_obj *> &pages) const;

private:
    struct Annotation {
        size_t copy; // k
        int index;   // its place in that copy's /Annots
    };
    std::vector<Annotation> m_changed;
};

} // namespace platform::detail
