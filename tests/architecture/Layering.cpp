#include "Layering.h"

#include <fstream>
#include <functional>
#include <regex>
#include <sstream>

namespace layering {

namespace {

std::vector<std::string> backticked(const std::string &text)
{
    static const std::regex name("`([^`]+)`");
    std::vector<std::string> names;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), name); it != std::sregex_iterator(); ++it)
        names.push_back((*it)[1]);
    return names;
}

std::vector<std::string> cells(const std::string &row)
{
    std::vector<std::string> out;
    std::string cell;
    std::istringstream in(row);
    std::getline(in, cell, '|'); // before the first bar
    while (std::getline(in, cell, '|'))
        out.push_back(cell);
    if (!out.empty() && out.back().find_first_not_of(" \t\r") == std::string::npos)
        out.pop_back();
    return out;
}

} // namespace

std::string readFile(const std::filesystem::path &path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

Arrows readTable(const std::string &markdown)
{
    Arrows arrows;
    std::istringstream in(markdown);
    std::string line;
    bool inSection = false;
    while (std::getline(in, line)) {
        if (line.rfind("## ", 0) == 0)
            inSection = line == kArrowsHeading;
        if (!inSection || line.rfind('|', 0) != 0)
            continue;
        const std::vector<std::string> row = cells(line);
        if (row.size() < 2)
            continue;
        const std::vector<std::string> first = backticked(row.front());
        if (first.size() != 1)
            continue;
        const std::vector<std::string> targets = backticked(row.back());
        arrows[first.front()] = std::set<std::string>(targets.begin(), targets.end());
    }
    return arrows;
}

std::string folderOf(const std::string &pathInSrc)
{
    const std::size_t slash = pathInSrc.find('/');
    if (slash == std::string::npos)
        return pathInSrc;
    const std::string top = pathInSrc.substr(0, slash);
    if (top == "platform") // its folders and theirs are folders of their own, at any depth
        return pathInSrc.substr(0, pathInSrc.rfind('/'));
    return top;
}

std::map<std::pair<std::string, std::string>, std::vector<Include>>
includeArrows(const std::filesystem::path &src)
{
    static const std::regex include(R"re(^\s*#\s*include\s*"([^"]+)")re");
    std::map<std::pair<std::string, std::string>, std::vector<Include>> arrows;
    for (const auto &entry : std::filesystem::recursive_directory_iterator(src)) {
        const std::string extension = entry.path().extension().string();
        if (!entry.is_regular_file() || (extension != ".h" && extension != ".cpp"))
            continue;
        const std::string file = entry.path().lexically_relative(src).generic_string();
        std::istringstream in(readFile(entry.path()));
        std::string line;
        std::smatch match;
        while (std::getline(in, line)) {
            if (!std::regex_search(line, match, include))
                continue;
            const std::string included = match[1];
            if (included.find('/') == std::string::npos) // its own folder's moc output
                continue;
            const std::string from = folderOf(file);
            const std::string to = folderOf(included);
            if (from != to)
                arrows[{from, to}].push_back({file, included});
        }
    }
    return arrows;
}

std::set<std::string> foldersOnLoops(const Arrows &arrows)
{
    std::set<std::string> onLoops;
    for (const auto &[start, firstTargets] : arrows) {
        std::set<std::string> seen;
        std::function<bool(const std::string &)> reaches = [&](const std::string &folder) {
            if (folder == start)
                return true;
            if (!seen.insert(folder).second)
                return false;
            const auto next = arrows.find(folder);
            if (next == arrows.end())
                return false;
            for (const std::string &target : next->second)
                if (reaches(target))
                    return true;
            return false;
        };
        for (const std::string &target : firstTargets)
            if (reaches(target)) {
                onLoops.insert(start);
                break;
            }
    }
    return onLoops;
}

std::optional<std::set<std::string>> declaredDepends(const std::string &cmakeLists)
{
    const std::size_t call = cmakeLists.find("mirvo_library(");
    if (call == std::string::npos)
        return std::nullopt;
    const std::size_t end = cmakeLists.find(')', call);
    std::istringstream words(cmakeLists.substr(call + 14, end - call - 14));
    std::set<std::string> depends;
    bool inDepends = false;
    for (std::string word; words >> word;) {
        if (word == "DEPENDS" || word == "PUBLIC" || word == "PRIVATE")
            inDepends = word == "DEPENDS";
        else if (inDepends)
            depends.insert(word);
    }
    return depends;
}

} // namespace layering
