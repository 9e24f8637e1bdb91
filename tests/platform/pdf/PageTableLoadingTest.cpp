// Loading the page table a run of page objects at a time (for a worker, in short holds of the
// document's lock) ends with every page read right, whatever the shape of the page tree, and
// ends at all on a tree MuPDF cannot index.
#include "platform/pdf/DocumentData.h"
#include "platform/pdf/PdfDocument.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

using platform::PdfBox;
using platform::PdfDocument;

namespace {

// A PDF written object by object: pages and page-tree nodes, numbered in the order they are made.
class TreeWriter {
public:
    // A page (width points wide) under parent; its object number.
    int page(int parent, int width, bool typed = true)
    {
        const int number = reserve();
        set(number, QByteArray(typed ? "<< /Type /Page " : "<< ") + "/Parent " + ref(parent) +
                        " /MediaBox [0 0 " + QByteArray::number(width) + " 100] >>");
        pages.push_back(number);
        widths.push_back(width);
        return number;
    }
    int reserve()
    {
        bodies.emplace_back();
        return int(bodies.size());
    }
    // A node with kids (object numbers) holding count pages.
    void node(int number, int parent, const std::vector<int> &kids, int count)
    {
        QByteArray list;
        for (int kid : kids)
            list += ref(kid) + " ";
        set(number, "<< /Type /Pages " + (parent ? "/Parent " + ref(parent) + " " : QByteArray()) + "/Kids [" +
                        list + "] /Count " + QByteArray::number(count) + " >>");
    }
    QByteArray build(int root) const
    {
        QByteArray out = "%PDF-1.4\n";
        const int catalog = int(bodies.size()) + 1;
        for (size_t i = 0; i < bodies.size(); ++i)
            out += QByteArray::number(int(i) + 1) + " 0 obj " + bodies[i] + " endobj\n";
        out += QByteArray::number(catalog) + " 0 obj << /Type /Catalog /Pages " + ref(root) + " >> endobj\n";
        // No xref table: MuPDF rebuilds it, as it does for many files in the wild.
        out += "trailer << /Root " + ref(catalog) + " /Size " + QByteArray::number(catalog + 1) + " >>\n%%EOF\n";
        return out;
    }

    std::vector<int> pages;  // in tree order
    std::vector<int> widths; // of each page, in tree order

private:
    static QByteArray ref(int number) { return QByteArray::number(number) + " 0 R"; }
    void set(int number, const QByteArray &body) { bodies[size_t(number - 1)] = body; }
    std::vector<QByteArray> bodies;
};

struct Tree {
    QByteArray bytes;
    std::vector<int> pages;
    std::vector<int> widths;
};

Tree flat(int count, int untypedAt = -1)
{
    TreeWriter w;
    const int root = w.reserve();
    std::vector<int> kids;
    for (int i = 0; i < count; ++i)
        kids.push_back(w.page(root, 100 + i, i != untypedAt));
    w.node(root, 0, kids, count);
    return {w.build(root), w.pages, w.widths};
}

// A root with a node of 300 pages, a page, and a node holding a node of 2 pages and a page.
Tree nested()
{
    TreeWriter w;
    const int root = w.reserve();
    const int first = w.reserve();
    std::vector<int> firstKids;
    for (int i = 0; i < 300; ++i)
        firstKids.push_back(w.page(first, 100 + i));
    w.node(first, root, firstKids, 300);
    const int lone = w.page(root, 50);
    const int second = w.reserve();
    const int inner = w.reserve();
    const int a = w.page(inner, 60);
    const int b = w.page(inner, 61);
    w.node(inner, second, {a, b}, 2);
    const int last = w.page(second, 62);
    w.node(second, root, {inner, last}, 3);
    w.node(root, 0, {first, lone, second}, 304);
    return {w.build(root), w.pages, w.widths};
}

// 80 nodes, each holding one page and the next node: deeper than the runs follow.
Tree deep()
{
    TreeWriter w;
    const int root = w.reserve();
    int node = root;
    int parent = 0;
    constexpr int kDepth = 80;
    for (int level = 0; level < kDepth; ++level) {
        const int kid = w.page(node, 100 + level);
        if (level + 1 == kDepth) {
            w.node(node, parent, {kid}, 1);
            break;
        }
        const int next = w.reserve();
        w.node(node, parent, {kid, next}, kDepth - level);
        parent = node;
        node = next;
    }
    return {w.build(root), w.pages, w.widths};
}

// A node that names the root among its kids.
Tree cyclic()
{
    TreeWriter w;
    const int root = w.reserve();
    const int loop = w.reserve();
    std::vector<int> kids;
    for (int i = 0; i < 250; ++i)
        kids.push_back(w.page(root, 100 + i));
    w.node(loop, root, {root}, 1);
    kids.push_back(loop);
    w.node(root, 0, kids, 251);
    return {w.build(root), w.pages, w.widths};
}

void expectPages(const PdfDocument &doc, const Tree &tree)
{
    EXPECT_EQ(doc.pageObjectNumbers(), tree.pages);
    for (int i = 0; i < doc.pageCount(); ++i)
        EXPECT_DOUBLE_EQ(doc.pageBox(i, PdfBox::Media).width(), tree.widths[size_t(i)]) << i;
}

} // namespace

TEST(PageTableLoading, EveryShapeOfTreeEndsWithEveryPageRight)
{
    struct Case {
        const char *name;
        std::function<Tree()> make;
        bool indexed; // MuPDF can load its table
    };
    const std::vector<Case> cases = {
        {"flat, several runs", [] { return flat(700); }, true},
        {"nested nodes", nested, true},
        {"deeper than followed", deep, true},
        {"a page without its type", [] { return flat(300, 150); }, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const Tree tree = c.make();
        const PdfDocument doc = PdfDocument::fromData(tree.bytes);
        ASSERT_EQ(doc.pageCount(), int(tree.pages.size()));
        // A short document reads every page cheaply even without the table.
        const bool small = tree.pages.size() <= 200;
        EXPECT_EQ(doc.readsEveryPageCheaply(), small);
        doc.loadPageTable();
        EXPECT_EQ(doc.readsEveryPageCheaply(), c.indexed || small);
        expectPages(doc, tree);
    }
}

TEST(PageTableLoading, ACycleInTheTreeEndsTheLoading)
{
    const Tree tree = cyclic();
    const PdfDocument doc = PdfDocument::fromData(tree.bytes);
    doc.loadPageTable();
    EXPECT_FALSE(doc.readsEveryPageCheaply());
    EXPECT_EQ(doc.pageObjectNumber(0), tree.pages[0]);
}

// The tree changes between two runs: the walk starts again and the table shows the new tree.
TEST(PageTableLoading, AnEditBetweenRunsLeavesTheTableRight)
{
    Tree tree = nested();
    PdfDocument doc = PdfDocument::fromData(tree.bytes);
    {
        const platform::detail::UseDocument use(doc.data());
        EXPECT_FALSE(doc.data().pages.parseAhead(doc.data().doc.get(), 100));
    }
    doc.removePage(0);
    doc.movePage(300, 0); // the nested page "a" first
    tree.pages.erase(tree.pages.begin());
    tree.widths.erase(tree.widths.begin());
    std::rotate(tree.pages.begin(), tree.pages.begin() + 300, tree.pages.begin() + 301);
    std::rotate(tree.widths.begin(), tree.widths.begin() + 300, tree.widths.begin() + 301);
    doc.loadPageTable();
    EXPECT_TRUE(doc.readsEveryPageCheaply());
    expectPages(doc, tree);
}
