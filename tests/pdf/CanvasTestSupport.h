// A canvas in a test window over a generated document of numbered pages, with the default zoom
// setting present or absent as the case needs.
#pragma once

#include "app/SettingsStore.h"
#include "app/searchable-document.h"
#include "pdf/PDFKitView.h"
#include "platform/PdfDocument.h"
#include "platform/PdfPage.h"
#include "platform/PdfView.h"
#include "support/PdfFixture.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QSettings>

namespace canvastest {

inline QByteArray numberedPages(int count)
{
    testsupport::PdfFixture pdf;
    for (int i = 0; i < count; ++i)
        pdf.addPage("BT /F1 24 Tf 72 720 Td (Sida " + QByteArray::number(i + 1) +
                    ") Tj ET BT /F1 14 Tf 72 650 Td (Hello brave) Tj 0 -20 Td (new world) Tj ET");
    return pdf.build();
}

// The organization and application names must be set before the call, since they choose which
// settings file is opened.
inline void removeDefaultZoom()
{
    QSettings settings(QSettings::IniFormat, QSettings::UserScope, QCoreApplication::organizationName(),
                       QCoreApplication::applicationName());
    settings.remove("settings.defaultZoom");
    settings.sync();
}

// The deadline is looked at only between event passes, so a slow handler can overrun it. The
// condition is asked again after a last pass: one that held only briefly returns false.
inline bool waitFor(const std::function<bool()> &done, int ms = 20000)
{
    QDeadlineTimer deadline(ms);
    QApplication::processEvents();
    while (!done() && !deadline.hasExpired())
        QApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
    QApplication::processEvents();
    return done();
}

// The document's find and page text for a document search.
class SearchablePdf : public SearchableDocument {
public:
    explicit SearchablePdf(platform::PdfDocument document) : doc(std::move(document)) {}

    QList<SearchHit> find(const QString &text, int limit) const override
    {
        QList<SearchHit> hits;
        // With a limit of 3, two hits on the first page and four on the second, the inner test
        // takes one hit from the second page and this condition keeps the third from being
        // searched.
        for (int i = 0; i < doc.pageCount() && hits.size() < limit; ++i)
            for (const platform::PdfSelection &s : doc.page(i).find(text))
                if (hits.size() < limit)
                    hits << SearchHit{SearchSelection{s.pageIndex, s.string, s.rects}, std::nullopt};
        return hits;
    }
    QString pageText(int pageIndex) const override
    {
        QString text;
        for (const auto &c : doc.page(pageIndex).characters())
            text += c.text();
        return text;
    }

    platform::PdfDocument doc;
};

} // namespace canvastest
