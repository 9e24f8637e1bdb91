// A canvas in a test window over a generated document of numbered pages, with the default zoom
// setting present or absent as the case needs.
#pragma once

#include "canvas/PDFKitView.h"
#include "document/SearchableDocument.h"
#include "platform/pdf/PdfDocument.h"
#include "platform/pdf/PdfPage.h"
#include "platform/pdf/text/PdfPageSearch.h"
#include "platform/view/PdfView.h"
#include "settings/SettingsStore.h"
#include "support/PageViewTesting.h"

#include <QApplication>
#include <QCoreApplication>
#include <QSettings>

namespace canvastest {

inline void removeDefaultZoom()
{
    QSettings settings(QSettings::IniFormat, QSettings::UserScope, QCoreApplication::organizationName(),
                       QCoreApplication::applicationName());
    settings.remove("settings.defaultZoom");
    settings.sync();
}

// The document's find and page text for a document search.
class SearchablePdf : public SearchableDocument {
public:
    explicit SearchablePdf(platform::PdfDocument document) : doc(std::move(document)) {}

    QList<SearchHit> find(const QString &text, int limit) const override
    {
        QList<SearchHit> hits;
        for (int i = 0; i < doc.pageCount() && hits.size() < limit; ++i)
            for (const platform::PdfSelection &s : platform::find(doc.page(i), text))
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

// View pixels per page point at 100 %: the screen's logical dpi / 72.
inline double unit(const PDFKitView &canvas)
{
    return canvas.pdfView()->logicalDpiX() / 72.0;
}

} // namespace canvastest
