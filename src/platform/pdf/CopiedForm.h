// The form that goes with copied pages: the fields of the source's form whose widgets are on the
// copied pages (with their parents, cut down to those widgets), listed in the target's form with
// the source form's default appearance (/DA), resources (/DR) and /NeedAppearances; a copied field
// whose name the target's form already has is renamed, so that it never becomes one field with
// the target's. Without it the widgets stay on the page but are no fields, and other readers draw
// them otherwise. Private to the PDF layer; used under the locks of the documents involved.
#pragma once

#include "platform/pdf/mu/MuHandles.h"

#include <vector>

namespace platform::detail {

struct DocumentData;

class CopiedForm {
public:
    // In source, a throwaway copy: the fields that have widgets on the pages at sourceIndices,
    // each field's /Kids cut down to what leads to those widgets.
    static CopiedForm take(DocumentData &source, const std::vector<int> &sourceIndices);

    // In the target, after the copied pages and their annotations were grafted with map: those
    // fields in the target's form (made when it has none), with what they need of the source's.
    void addTo(pdf_document *target, pdf_graft_map *map) const;

private:
    mu::Owned<pdf_obj> m_fields; // an array of source fields, roots of the source's form
    mu::Owned<pdf_obj> m_form;   // the source's /AcroForm
};

} // namespace platform::detail
