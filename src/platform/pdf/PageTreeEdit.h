// The frame of every change of a document's page tree. Private to the PDF layer; used under the
// document's lock.
#pragma once

#include "platform/pdf/DocumentData.h"

namespace platform::detail {

// MuPDF's page table must not be loaded while the tree changes, and loaded pages must learn their
// new numbers after it, even when the edit failed half way. Images drawn before are out of date.
template <class Edit> void editPageTree(DocumentData &data, Edit &&edit)
{
    pdf_document *doc = data.doc.get();
    data.changedAll();
    data.pages.drop(doc);
    try {
        edit(doc);
    } catch (...) {
        data.forgetPageTree();
        data.pages.afterEdit(doc);
        throw;
    }
    data.forgetPageTree();
    data.pages.afterEdit(doc);
}

} // namespace platform::detail
