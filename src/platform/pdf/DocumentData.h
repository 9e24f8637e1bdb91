// The shared state behind a PdfDocument and its pages: the document's own MuPDF context, the
// MuPDF document and the bytes it was opened from, which must outlive it. Private to
// src/platform/.
#pragma once

#include "platform/pdf/MuHandles.h"

#include <QByteArray>

namespace platform::detail {

struct DocumentData {
    DocumentData() = default;
    ~DocumentData();
    DocumentData(const DocumentData &) = delete;
    DocumentData &operator=(const DocumentData &) = delete;

    mu::BaseContext base{mu::kDocumentStoreBytes}; // first made, last dropped
    QByteArray bytes; // fz_open_memory does not copy: kept for the document's whole life
    mu::Owned<pdf_document> doc;
    bool unlocked = false; // a password was accepted
};

// This thread's MuPDF work runs in the document's context while it is alive (with the lock
// held). Work on two documents runs in the one that changes.
class UseDocument : public mu::Use {
public:
    explicit UseDocument(const DocumentData &data) : mu::Use(data.base.get()) {}
};

inline DocumentData::~DocumentData()
{
    const UseDocument use(*this);
    doc.reset();
}

} // namespace platform::detail
