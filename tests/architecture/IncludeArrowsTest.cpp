#include "Layering.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <regex>
#include <sstream>

namespace {

using layering::Arrows;

const std::filesystem::path kRoot(MIRVO_SOURCE_DIR);
const std::filesystem::path kSrc = kRoot / "src";

Arrows table()
{
    return layering::readTable(layering::readFile(kRoot / "ARCHITECTURE.md"));
}

// The folders of src/ that hold sources, and main.cpp.
std::set<std::string> sourceFolders()
{
    std::set<std::string> folders;
    for (const auto &entry : std::filesystem::recursive_directory_iterator(kSrc)) {
        const std::string extension = entry.path().extension().string();
        if (entry.is_regular_file() && (extension == ".h" || extension == ".cpp"))
            folders.insert(layering::folderOf(entry.path().lexically_relative(kSrc).generic_string()));
    }
    return folders;
}

} // namespace

TEST(Layering, ReadsEachRowsFolderAndItsArrows)
{
    const Arrows arrows = layering::readTable("| `Before` | the section | `x` |\n"
                                              "## Folders and arrows\n"
                                              "Text | with `bars` | outside a table\n"
                                              "| Folder | What | May include |\n"
                                              "|---|---|---|\n"
                                              "| `platform/pdf` | the `PdfDocument` layer | — |\n"
                                              "| `pdf` | the engine | `pdfsyntax`, `platform/pdf` |\n"
                                              "| `folder` | no arrows either | |\n"
                                              "## Glossary\n"
                                              "| `Name` | what it is, `in` backticks |\n");
    EXPECT_EQ(arrows, (Arrows{{"platform/pdf", {}}, {"pdf", {"pdfsyntax", "platform/pdf"}}, {"folder", {}}}));
}

TEST(Layering, PlatformSubfoldersAreFoldersOfTheirOwn)
{
    EXPECT_EQ(layering::folderOf("platform/pdf/PdfPage.h"), "platform/pdf");
    EXPECT_EQ(layering::folderOf("platform/pdf/text/PageTextReader.h"), "platform/pdf/text");
    EXPECT_EQ(layering::folderOf("platform/os/Keychain.h"), "platform/os");
    EXPECT_EQ(layering::folderOf("document/AppState.h"), "document");
    EXPECT_EQ(layering::folderOf("main.cpp"), "main.cpp");
}

TEST(Layering, FindsTheFoldersOnALoop)
{
    EXPECT_EQ(layering::foldersOnLoops({{"a", {"b"}}, {"b", {"c"}}, {"c", {"a"}}, {"d", {"a"}}}),
              (std::set<std::string>{"a", "b", "c"}));
    EXPECT_EQ(layering::foldersOnLoops({{"a", {"a"}}}), (std::set<std::string>{"a"}));
    EXPECT_TRUE(layering::foldersOnLoops({{"a", {"b", "c"}}, {"b", {"c"}}, {"c", {}}}).empty());
}

TEST(Layering, ReadsTheDeclaredDependencies)
{
    EXPECT_EQ(layering::declaredDepends("# a comment\nmirvo_library(DEPENDS document platform/pdf\n"
                                        "              PUBLIC Qt6::Widgets PRIVATE Qt6::Concurrent)\n"),
              (std::set<std::string>{"document", "platform/pdf"}));
    EXPECT_EQ(layering::declaredDepends("mirvo_library(PUBLIC Qt6::Gui)"), std::set<std::string>{});
    EXPECT_EQ(layering::declaredDepends("add_subdirectory(pdf)"), std::nullopt);
}

TEST(Architecture, EveryIncludeBetweenFoldersIsAnArrowOfTheTable)
{
    const Arrows allowed = table();
    for (const auto &[arrow, includes] : layering::includeArrows(kSrc)) {
        const auto row = allowed.find(arrow.first);
        const bool isAllowed = row != allowed.end() && row->second.count(arrow.second);
        EXPECT_TRUE(isAllowed) << arrow.first << " may not include " << arrow.second << ", as "
                               << includes.front().file << " includes \"" << includes.front().included
                               << "\" (" << includes.size() << " such includes)";
    }
}

TEST(Architecture, TheTableHasNoLoops)
{
    EXPECT_EQ(layering::foldersOnLoops(table()), std::set<std::string>{});
}

TEST(Architecture, EveryFolderHasARowAndEveryRowAFolder)
{
    const Arrows allowed = table();
    const std::set<std::string> folders = sourceFolders();
    for (const std::string &folder : folders)
        EXPECT_TRUE(allowed.count(folder)) << "src/" << folder << " has no row in ARCHITECTURE.md's table";
    for (const auto &[folder, targets] : allowed) {
        EXPECT_TRUE(folders.count(folder)) << "the table's row " << folder << " names no folder of src/";
        for (const std::string &target : targets)
            EXPECT_TRUE(folders.count(target)) << folder << "'s arrow to " << target << " names no folder";
    }
}

TEST(Architecture, EachLibraryDeclaresExactlyItsRow)
{
    const Arrows allowed = table();
    for (const std::string &folder : sourceFolders()) {
        if (folder == "main.cpp")
            continue;
        const std::optional<std::set<std::string>> declared =
            layering::declaredDepends(layering::readFile(kSrc / folder / "CMakeLists.txt"));
        ASSERT_TRUE(declared) << "src/" << folder << "/CMakeLists.txt makes no mirvo_library()";
        const auto row = allowed.find(folder);
        if (row != allowed.end()) {
            EXPECT_EQ(*declared, row->second) << "src/" << folder << "/CMakeLists.txt";
        }
    }
}

TEST(Architecture, TheExecutableLinksExactlyItsRow)
{
    const std::string lists = layering::readFile(kSrc / "CMakeLists.txt");
    const std::string call = "target_link_libraries(mirvo PRIVATE";
    const std::size_t start = lists.find(call);
    ASSERT_NE(start, std::string::npos);
    const std::size_t end = lists.find(')', start);
    std::istringstream words(lists.substr(start + call.size(), end - start - call.size()));
    std::set<std::string> linked;
    for (std::string word; words >> word;)
        linked.insert(word);
    const Arrows allowed = table();
    std::set<std::string> expected;
    for (std::string folder : allowed.at("main.cpp")) {
        std::replace(folder.begin(), folder.end(), '/', '_');
        expected.insert("mirvo_" + folder);
    }
    EXPECT_EQ(linked, expected);
}

TEST(Architecture, OnlyThePdfLayerIncludesItsEngines)
{
    // MuPDF, fontconfig, HarfBuzz and ICU.
    static const std::regex engine(R"re(^\s*#\s*include\s*<(mupdf/|fontconfig/|hb[.-]|harfbuzz/|unicode/))re");
    for (const auto &entry : std::filesystem::recursive_directory_iterator(kSrc)) {
        const std::string extension = entry.path().extension().string();
        if (!entry.is_regular_file() || (extension != ".h" && extension != ".cpp"))
            continue;
        const std::string file = entry.path().lexically_relative(kSrc).generic_string();
        const std::string folder = layering::folderOf(file);
        if (folder == "platform/pdf" || folder.starts_with("platform/pdf/"))
            continue;
        std::istringstream in(layering::readFile(entry.path()));
        for (std::string line; std::getline(in, line);)
            EXPECT_FALSE(std::regex_search(line, engine)) << file << " includes " << line;
    }
}
