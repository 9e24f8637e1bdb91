// Tabs over generated text PDFs for the page sidebar tests, and a search run to its end.
#pragma once

#include "document/DocumentSearch.h"
#include "document/DocumentTab.h"
#include "support/AwaitTask.h"
#include "support/TabTestPdfs.h"

#include <gtest/gtest.h>

#include <memory>

namespace sidebartest {

inline std::unique_ptr<DocumentTab> tabOf(const QStringList &pages)
{
    return std::make_unique<DocumentTab>(platform::PdfDocument::fromData(tabtest::textPdf(pages)),
                                         std::nullopt);
}

// Sets the query and waits for the search it starts (also for a blank one, which runs at once).
inline void searchFor(DocumentTab &tab, const QString &query)
{
    const int generation = tab.search().generation();
    tab.search().setQuery(query);
    ASSERT_TRUE(testsupport::runUntil([&] {
        return tab.search().generation() > generation && !tab.search().isPending() &&
               !tab.search().isSearching();
    }));
}

} // namespace sidebartest
