// The optional content that goes with copied pages: the groups of the source's /OCProperties that
// the copied pages use (in their content's resources, the forms and images they draw, their
// annotations), listed in the target's /OCProperties and shown or hidden there as the source's
// default configuration shows them. Readers show a group no /OCProperties lists, so without it a
// copied page shows what its source keeps hidden. Private to the PDF layer; used under the locks
// of the documents involved.
#pragma once

#include "platform/pdf/mu/MuHandles.h"

#include <vector>

namespace platform::detail {

struct DocumentData;

class CopiedOptionalContent {
public:
    // In source, the document the pages at sourceIndices are grafted from: the groups they use.
    static CopiedOptionalContent take(DocumentData &source, const std::vector<int> &sourceIndices);

    // In the target, after the copied pages and their annotations were grafted with map: those
    // groups' copies listed in its optional content, each in the state it had in the source.
    void addTo(pdf_document *target, pdf_graft_map *map) const;

private:
    struct Group {
        mu::Owned<pdf_obj> group; // in the source
        bool shown = true;
    };
    std::vector<Group> m_groups;
};

} // namespace platform::detail
