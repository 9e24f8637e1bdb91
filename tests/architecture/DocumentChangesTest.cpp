// Only the edit layer changes a document: a call of one of the PDF layer's changing operations
// anywhere else in src/ fails here, with the file and line.
#include "Layering.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <sstream>

namespace {

const std::filesystem::path kSrc = std::filesystem::path(MIRVO_SOURCE_DIR) / "src";

// The calls that change a document's pages or their content. A call on the edit layer itself
// (`edits().movePage(…)`), or on the page overview's model member, whose edits go through it
// (`m_model->insertBlankPage()`), is not one of them.
const std::regex kChangingCall(
    R"(((\.|->)(removePage|movePage|exchangePages|insertPageCopy|insertPageCopies|insertBlankPage|)"
    R"(setPageOrder|setRotation)|\bdrawOnPage|::drawInPlace|PdfAnnotation::(create|restore)|)"
    R"(AnnotationFactory::make)\s*\()");
const std::regex kEditLayerCall(R"((edits\(\)|[eE]dits|\bm_model)\s*(\.|->)\w+\s*\($)");

// Where changing calls belong: the PDF layer and the engine that define them, the edit layer, and
// the merge, which fills a new document before any tab holds it.
bool mayChangeDocuments(const std::string &path)
{
    return path.starts_with("platform/pdf/") || path == "pdf/CorePDFEngine.cpp" ||
           path.starts_with("annotations/") || path == "document/AnnotationCreation.cpp" ||
           path.starts_with("document/DocumentEdits") || path == "document/AppStateTabs.cpp";
}

// The changing calls of a source text, as "line: text".
std::vector<std::string> changingCalls(const std::string &text)
{
    std::vector<std::string> found;
    std::istringstream lines(text);
    std::string line;
    for (int number = 1; std::getline(lines, line); ++number) {
        for (auto it = std::sregex_iterator(line.begin(), line.end(), kChangingCall);
             it != std::sregex_iterator(); ++it) {
            const std::string upToCall = line.substr(0, size_t(it->position() + it->length()));
            if (!std::regex_search(upToCall, kEditLayerCall))
                found.push_back(std::to_string(number) + ": " + line);
        }
    }
    return found;
}

} // namespace

TEST(DocumentChanges, TheScanFindsChangingCallsButNotTheEditLayers)
{
    EXPECT_EQ(changingCalls("    document.removePage(index);").size(), 1u);
    EXPECT_EQ(changingCalls("tab->document().page(2).setRotation(90);").size(), 1u);
    EXPECT_EQ(changingCalls("CorePDFDocument::drawInPlace(doc, 0, drawing);").size(), 1u);
    EXPECT_EQ(changingCalls("platform::drawOnPage(document, pageIndex, drawing);").size(), 1u);
    EXPECT_EQ(changingCalls("AnnotationFactory::make(page, spec);").size(), 1u);
    EXPECT_EQ(changingCalls("platform::PdfAnnotation::restore(page, saved)").size(), 1u);
    EXPECT_EQ(changingCalls("copy.insertPageCopy(0, other, 1); x.exchangePages(0, 1);").size(), 2u);
    EXPECT_EQ(changingCalls("doc.setPageOrder(order); doc.insertBlankPage(1, size);").size(), 2u);
    EXPECT_EQ(changingCalls("doc.insertPageCopies(0, other, {1});").size(), 1u);
    EXPECT_TRUE(changingCalls("m_tab.edits().arrangePages(m_sync, order);").empty());
    EXPECT_TRUE(changingCalls("m_model->insertBlankPage();").empty());
    EXPECT_EQ(changingCalls("document.insertBlankPage(1, size);").size(), 1u);
    EXPECT_EQ(changingCalls("model.insertBlankPage(1, size);").size(), 1u);
    EXPECT_TRUE(changingCalls("tab.edits().movePage(m_sync, from, to);").empty());
    EXPECT_TRUE(changingCalls("m_tab->edits().deletePage(m_sync, index);").empty());
    EXPECT_TRUE(
        changingCalls("bool ThumbnailListView::movePage(const std::optional<QList<qint64>> &i)").empty());
    EXPECT_TRUE(changingCalls("// pages move; nothing is called here").empty());
}

TEST(DocumentChanges, OnlyTheEditLayerChangesADocument)
{
    for (const auto &entry : std::filesystem::recursive_directory_iterator(kSrc)) {
        const std::string extension = entry.path().extension().string();
        if (!entry.is_regular_file() || (extension != ".h" && extension != ".cpp"))
            continue;
        const std::string path = entry.path().lexically_relative(kSrc).generic_string();
        if (mayChangeDocuments(path))
            continue;
        for (const std::string &call : changingCalls(layering::readFile(entry.path())))
            ADD_FAILURE()
                << "src/" << path << ":" << call
                << "\n  changes a document outside the edit layer: go through the tab's DocumentEdits";
    }
}
