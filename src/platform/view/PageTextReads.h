// The text of pages a view paints a selection on, read on a worker, so that painting never reads
// a page on the GUI thread. A page is read once until its text arrives or the reads are forgotten
// (the document or the page changed): what was on its way then is dropped.
#pragma once

#include "platform/pdf/PdfDocument.h"
#include "platform/pdf/PdfTextChar.h"

#include <QHash>
#include <QObject>

#include <functional>
#include <vector>

namespace platform {

class PageTextReads : public QObject {
    Q_OBJECT

public:
    // arrived gets each page's characters in reading order (PdfPage::readingCharacters), on the
    // GUI thread; none for a page that cannot be read.
    using Arrived = std::function<void(int page, std::vector<PdfTextChar> characters)>;
    explicit PageTextReads(Arrived arrived, QObject *parent = nullptr);
    ~PageTextReads() override;

    // Reads page of document on a worker, unless it is being read.
    void read(const PdfDocument &document, int page);
    bool isReading(int page) const { return m_reading.contains(page); }
    void forget();
    void forget(int page);

private:
    Arrived m_arrived;
    QHash<int, quint64> m_reading; // page → its read's number
    quint64 m_reads = 0;
};

} // namespace platform
