// Reads the layering of the source tree: the allowed arrows from ARCHITECTURE.md's table, the
// arrows the `#include "…"` lines draw between folders of src/, and the dependencies each folder's
// CMakeLists.txt declares. A folder is a directory of src/ (platform's subfolders, and theirs, count
// on their own: "platform/pdf", "platform/pdf/text"); src/main.cpp is the folder
// "main.cpp".
#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace layering {

// From a folder to the folders it may include (or does include).
using Arrows = std::map<std::string, std::set<std::string>>;

inline const std::string kArrowsHeading = "## Folders and arrows";

// The rows of the table under kArrowsHeading whose first cell is a folder in backticks: that
// folder's arrows are the backticked names of the row's last cell ("—" for none).
Arrows readTable(const std::string &markdown);

// "platform/pdf/PdfPage.h" is in "platform/pdf", "platform/pdf/text/PageTextReader.h" in
// "platform/pdf/text", "document/AppState.h" in "document".
std::string folderOf(const std::string &pathInSrc);

struct Include {
    std::string file;     // relative to src/
    std::string included; // as written
};

// Every include of a header of another folder, grouped by arrow.
std::map<std::pair<std::string, std::string>, std::vector<Include>>
includeArrows(const std::filesystem::path &src);

// The folders that lie on a loop.
std::set<std::string> foldersOnLoops(const Arrows &arrows);

// The DEPENDS list of the mirvo_library() call in a CMakeLists.txt; nothing when there is no call.
std::optional<std::set<std::string>> declaredDepends(const std::string &cmakeLists);

std::string readFile(const std::filesystem::path &path);

} // namespace layering
