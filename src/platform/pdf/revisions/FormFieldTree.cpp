/*
 * Walks one revision's form from /AcroForm /Fields down through /Kids, settles which single road
 * each dictionary belongs to and answers from that what signing may change. The constructor works
 * in a fixed order: collect() gathers facts and roads, place() turns them into m_nodes from the
 * top down, and findLaterSignatures() reads the finished nodes. Queries then look in m_nodes,
 * m_signedLater and m_heldRanges; a dictionary outside the form is read afresh where a query
 * covers it. Nodes are keyed by resolved object pointer, so a query must pass the resolved
 * dictionary, not a reference to it.
 */
#include "platform/pdf/revisions/FormFieldTree.h"

#include "platform/pdf/revisions/RevisionSide.h"

#include <vector>

namespace platform::detail {

namespace {

using Entries = std::map<QByteArray, pdf_obj *>;

// /Fields is level 0; kids are followed down to this level.
constexpr int kDeepestLevel = 15;

RevisionSide::Value entry(const RevisionSide &side, const Entries &entries, const char *key)
{
    // A missing key gives a Value of the default type, the same type value() leaves for null, so
    // callers test the type alone.
    const auto found = entries.find(QByteArray(key));
    return found == entries.end() ? RevisionSide::Value{} : side.value(found->second);
}

pdf_obj *dictionaryEntry(const RevisionSide &side, const Entries &entries, const char *key)
{
    const RevisionSide::Value value = entry(side, entries, key);
    return value.type == RevisionSide::Type::dictionary ? value.object : nullptr;
}

// An entry that holds something: null is as good as missing.
bool present(const RevisionSide &side, const Entries &entries, const char *key)
{
    return entry(side, entries, key).type != RevisionSide::Type::null;
}

std::optional<QByteArray> nameEntry(const RevisionSide &side, const Entries &entries, const char *key)
{
    const RevisionSide::Value value = entry(side, entries, key);
    if (value.type != RevisionSide::Type::name)
        return std::nullopt;
    return value.bytes;
}

} // namespace

// Any early return leaves m_nodes empty: the form then has no fields, while runsActions() and
// isStandaloneSignatureWidget() still read the dictionary they are given. The side is kept by
// reference and must outlive the tree; the later signatures are copied.
FormFieldTree::FormFieldTree(const RevisionSide &side, pdf_obj *catalog, const LaterSignatures &later)
    : m_side(side), m_later(later)
{
    if (!catalog)
        return;
    pdf_obj *form = dictionaryEntry(side, side.entries(catalog), "AcroForm");
    if (!form)
        return;
    const RevisionSide::Value fields = entry(side, side.entries(form), "Fields");
    if (fields.type != RevisionSide::Type::array)
        return;
    collect(fields.object);
    // Has to wait until every node is placed, or a value held by two fields could be counted while
    // only one of them is known.
    findLaterSignatures();
}

FormFieldTree::Facts FormFieldTree::factsOf(const Entries &entries) const
{
    Facts facts;
    // An /FT that is not a name counts as none, so place() lets the type above show through.
    facts.fieldType = nameEntry(m_side, entries, "FT");
    facts.hasValue = present(m_side, entries, "V");
    facts.widget = isWidget(entries);
    facts.named = entries.contains("T");
    facts.actions = present(m_side, entries, "A") || present(m_side, entries, "AA");
    const RevisionSide::Value parent = entry(m_side, entries, "Parent");
    facts.hasParent = parent.type != RevisionSide::Type::null;
    // A /Parent of another type leaves this null while hasParent is true. No road can then match
    // it, and the dictionary ends astray instead of passing for one without a /Parent.
    facts.parent = parent.type == RevisionSide::Type::dictionary ? parent.object : nullptr;
    return facts;
}

// Gathers all roads before placing anything, since a road found late can still make an earlier
// dictionary ambiguous.
void FormFieldTree::collect(pdf_obj *fields)
{
    std::unordered_map<pdf_obj *, Facts> facts;
    std::unordered_map<pdf_obj *, std::vector<Road>> roads;
    std::vector<pdf_obj *> found; // in the order first met
    const auto list = [&](pdf_obj *array, const Road &road) {
        for (pdf_obj *element : m_side.elements(array)) {
            const RevisionSide::Value value = m_side.value(element);
            if (value.type != RevisionSide::Type::dictionary)
                continue;
            std::vector<Road> &held = roads[value.object];
            // Queued at the first meeting only, which ends loops in /Kids. The road is recorded
            // every time: a kid listed twice in one /Kids has two equal roads, and place() finds
            // two that fit.
            if (held.empty())
                found.push_back(value.object);
            held.push_back(road);
        }
    };
    list(fields, {nullptr, 0});
    // Breadth first: each dictionary's kids are listed once, from the least level it is met at, so
    // the roads found do not depend on the order of any list.
    for (size_t i = 0; i < found.size(); ++i) {
        // The loop goes by index because list() appends to this vector while it runs, which would
        // invalidate iterators.
        pdf_obj *dictionary = found[i];
        const Entries entries = m_side.entries(dictionary);
        facts.emplace(dictionary, factsOf(entries));
        const int level = roads.at(dictionary).front().level;
        const RevisionSide::Value kids = entry(m_side, entries, "Kids");
        // Kids of a level 14 field are listed at level 15; the /Kids of a level 15 field is not
        // read.
        if (kids.type == RevisionSide::Type::array && level < kDeepestLevel)
            list(kids.object, {dictionary, level + 1});
    }
    for (pdf_obj *dictionary : found)
        place(dictionary, facts, roads);
}

// Climbs from the dictionary to the top, remembering the chain, then fills in nodes on the way
// back down. Each road's parent was itself collected, so the at() lookups find their entries.
void FormFieldTree::place(pdf_obj *dictionary, const std::unordered_map<pdf_obj *, Facts> &facts,
                          const std::unordered_map<pdf_obj *, std::vector<Road>> &roads)
{
    if (m_nodes.contains(dictionary))
        return;
    // Up from the dictionary, each step on the one road its /Parent agrees with (any road when it
    // has none), until /Fields or a dictionary already placed. Readers that look fields up through
    // /Parent must find the same field as through /Kids.
    std::vector<std::pair<pdf_obj *, Road>> chain;
    std::set<pdf_obj *> onChain;
    const Node *above = nullptr;
    bool astray = false;
    for (pdf_obj *at = dictionary;;) {
        // A placed node already sums up everything above it, its astray state included, so the
        // climb can stop here.
        if (const auto placed = m_nodes.find(at); placed != m_nodes.end()) {
            above = &placed->second;
            astray = above->astray;
            break;
        }
        // If A names B as /Parent, B names A, and each is in the other's /Kids, the climb goes A,
        // B, A; the second A stops it and both become astray.
        if (!onChain.insert(at).second) { // its fields are each other's parents
            astray = true;
            break;
        }
        const Facts &own = facts.at(at);
        std::optional<Road> chosen;
        int fitting = 0;
        for (const Road &road : roads.at(at)) {
            // A dictionary with a /Parent never fits the road from /Fields, whose parent is null.
            // One without fits every road, so being listed in two places gives it two fits.
            if (!own.hasParent || (road.parent && road.parent == own.parent)) {
                chosen = road;
                ++fitting;
            }
        }
        // Added even when no road or several fit, so that it gets a node marked astray and is not
        // mistaken for a dictionary outside the form.
        chain.emplace_back(at, chosen.value_or(Road{}));
        if (fitting != 1) {
            astray = true;
            break;
        }
        if (!chosen->parent)
            break;
        at = chosen->parent;
    }
    Node inherited = above ? *above : Node{};
    // Topmost first, because each node inherits from the one made just before it. A fault found at
    // the top marks the whole chain below as astray.
    for (auto link = chain.rbegin(); link != chain.rend(); ++link) {
        const Facts &own = facts.at(link->first);
        Node node;
        node.astray = astray;
        node.fieldType = own.fieldType ? own.fieldType : inherited.fieldType;
        node.widget = own.widget;
        // A widget without a name of its own stands for the field above it.
        node.field = link->second.level == 0 || own.named || !own.widget;
        node.actions = own.actions || inherited.actions;
        node.ownValue = own.hasValue;
        // A nameless widget without /V under a signed field points at that field here, so both are
        // judged by the same value.
        node.valueHolder = own.hasValue ? link->first : inherited.valueHolder;
        inherited = m_nodes.emplace(link->first, node).first->second;
    }
}

// Gives a range only for exactly four integers; isLaterSignature() indexes the last two without
// checking.
std::optional<QList<qint64>> FormFieldTree::byteRangeOfValue(pdf_obj *holder) const
{
    pdf_obj *value = dictionaryEntry(m_side, m_side.entries(holder), "V");
    if (!value)
        return std::nullopt;
    const RevisionSide::Value byteRange = entry(m_side, m_side.entries(value), "ByteRange");
    if (byteRange.type != RevisionSide::Type::array)
        return std::nullopt;
    QList<qint64> numbers;
    for (pdf_obj *element : m_side.elements(byteRange.object)) {
        const RevisionSide::Value number = m_side.value(element);
        if (number.type != RevisionSide::Type::integer)
            return std::nullopt;
        numbers.append(number.integer);
    }
    if (numbers.size() != 4)
        return std::nullopt;
    return numbers;
}

bool FormFieldTree::isLaterSignature(const QList<qint64> &range) const
{
    // With [0 840 960 240] and a signed revision ending at 1000, 960 + 240 = 1200 lies past the
    // end and counts as later. A sum of exactly 1000 does not.
    return m_later.verified.contains(range) && range[2] + range[3] > m_later.signedRevisionEnd;
}

void FormFieldTree::findLaterSignatures()
{
    // Every field holding a value counts, on a road or astray, of any type: a copy anywhere shares it.
    std::map<QList<qint64>, std::vector<pdf_obj *>> holders;
    for (const auto &[dictionary, node] : m_nodes) {
        // Inherited values are skipped, or a field and its own widget would look like two holders
        // of one signature.
        if (!node.ownValue)
            continue;
        if (const std::optional<QList<qint64>> range = byteRangeOfValue(dictionary))
            holders[*range].push_back(dictionary);
    }
    for (const auto &[range, fields] : holders) {
        // Recorded whether later or not, so that isStandaloneSignatureWidget() can turn down a
        // widget repeating any value of the form.
        m_heldRanges.insert(range);
        // One signature shown once in the pane stands for one field only: a copy of its value
        // elsewhere signs nothing.
        if (fields.size() == 1 && isLaterSignature(range))
            m_signedLater.insert(fields.front());
    }
}

bool FormFieldTree::isWidget(const Entries &entries) const
{
    return nameEntry(m_side, entries, "Subtype") == QByteArray("Widget");
}

const FormFieldTree::Node *FormFieldTree::node(pdf_obj *dictionary) const
{
    const auto found = m_nodes.find(dictionary);
    return found == m_nodes.end() ? nullptr : &found->second;
}

bool FormFieldTree::isSignatureNode(const Node *node) const
{
    // Null means the dictionary is not in the form. Every signature query passes through here, so
    // an astray node never counts as a signature field.
    return node && !node->astray && node->fieldType == QByteArray("Sig");
}

bool FormFieldTree::isSignatureField(pdf_obj *dictionary) const
{
    return isSignatureNode(node(dictionary));
}

bool FormFieldTree::isSignatureWidget(pdf_obj *annotation) const
{
    const Node *found = node(annotation);
    return isSignatureNode(found) && found->widget;
}

bool FormFieldTree::isSignedLater(pdf_obj *dictionary) const
{
    const Node *found = node(dictionary);
    return isSignatureNode(found) && m_signedLater.contains(found->valueHolder);
}

bool FormFieldTree::isUnsigned(pdf_obj *dictionary) const
{
    const Node *found = node(dictionary);
    // Any /V but null sets the holder, even a plain string, so such a field is not unsigned.
    return isSignatureNode(found) && !found->valueHolder;
}

bool FormFieldTree::isStandaloneSignatureWidget(pdf_obj *annotation) const
{
    // Astray dictionaries have nodes too, so one that fails inside the form gets no second chance
    // as a standalone widget.
    if (node(annotation))
        return false;
    const Entries entries = m_side.entries(annotation);
    if (!isWidget(entries) || nameEntry(m_side, entries, "FT") != QByteArray("Sig") ||
        entry(m_side, entries, "Parent").type != RevisionSide::Type::null)
        return false;
    if (!present(m_side, entries, "V"))
        return true;
    const std::optional<QList<qint64>> range = byteRangeOfValue(annotation);
    return range && isLaterSignature(*range) && !m_heldRanges.contains(*range);
}

bool FormFieldTree::runsActions(pdf_obj *dictionary) const
{
    if (const Node *found = node(dictionary))
        return found->actions;
    // Outside the form only its own /A and /AA are looked at; a /Parent is not followed.
    return factsOf(m_side.entries(dictionary)).actions;
}

// A field that is its own widget gives 1 | 2 = 3. A nameless widget below a field gives 2, so its
// own /V stays barred. The counterpart is looked up in the other tree, as pointers of one side
// mean nothing in the other.
unsigned FormFieldTree::signingMayChange(pdf_obj *dictionary, const FormFieldTree &whole,
                                         pdf_obj *counterpart) const
{
    const Node *found = node(dictionary);
    if (!isSignatureNode(found) || found->valueHolder || !whole.isSignedLater(counterpart))
        return nothing;
    return (found->field ? fieldValue : nothing) | (found->widget ? widgetLook : nothing);
}

bool FormFieldTree::mayChange(unsigned signing, const QByteArray &key)
{
    if ((signing & fieldValue) && key == "V")
        return true;
    // /M dates the widget's new look; signers write it beside /AP.
    return (signing & widgetLook) && (key == "AP" || key == "F" || key == "M");
}

} // namespace platform::detail
