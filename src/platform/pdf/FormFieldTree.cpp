#include "platform/pdf/FormFieldTree.h"

#include "platform/pdf/RevisionSide.h"

#include <vector>

namespace platform::detail {

namespace {

using Entries = std::map<QByteArray, pdf_obj *>;

// /Fields is level 0; kids are followed down to this level.
constexpr int kDeepestLevel = 15;

RevisionSide::Value entry(const RevisionSide &side, const Entries &entries, const char *key)
{
    const auto found = entries.find(QByteArray(key));
    return found == entries.end() ? RevisionSide::Value{} : side.value(found->second);
}

pdf_obj *dictionaryEntry(const RevisionSide &side, const Entries &entries, const char *key)
{
    const RevisionSide::Value value = entry(side, entries, key);
    return value.type == RevisionSide::Type::dictionary ? value.object : nullptr;
}

std::optional<QByteArray> nameEntry(const RevisionSide &side, const Entries &entries, const char *key)
{
    const RevisionSide::Value value = entry(side, entries, key);
    if (value.type != RevisionSide::Type::name)
        return std::nullopt;
    return value.bytes;
}

} // namespace

FormFieldTree::FormFieldTree(const RevisionSide &side, pdf_obj *catalog, const LaterSignatures &later)
    : m_side(side)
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
    findLaterSignatures(later);
}

void FormFieldTree::collect(pdf_obj *fields)
{
    struct Pending {
        pdf_obj *dictionary;
        int level;
        pdf_obj *parent; // the field whose /Kids listed it; none in /Fields
        bool consistent;
        std::optional<QByteArray> fieldType;
        pdf_obj *valueHolder;
    };
    std::vector<Pending> work;
    const auto pushKids = [&](pdf_obj *array, const Pending &above) {
        const std::vector<pdf_obj *> elements = m_side.elements(array);
        // Reversed onto the stack, so the walk meets them in their order.
        for (auto element = elements.rbegin(); element != elements.rend(); ++element) {
            const RevisionSide::Value value = m_side.value(*element);
            if (value.type == RevisionSide::Type::dictionary)
                work.push_back({value.object, above.level + 1, above.dictionary, above.consistent,
                                above.fieldType, above.valueHolder});
        }
    };
    pushKids(fields, {nullptr, -1, nullptr, true, std::nullopt, nullptr});
    while (!work.empty()) {
        Pending pending = work.back();
        work.pop_back();
        // A field listed twice, or under itself, is taken where the walk first meets it.
        if (m_nodes.contains(pending.dictionary))
            continue;
        const Entries entries = m_side.entries(pending.dictionary);
        const std::optional<QByteArray> ownType = nameEntry(m_side, entries, "FT");
        if (ownType)
            pending.fieldType = ownType;
        const RevisionSide::Value value = entry(m_side, entries, "V");
        if (entries.contains("V") && value.type != RevisionSide::Type::null)
            pending.valueHolder = pending.dictionary;
        // Readers that look fields up through /Parent must find the same field as through /Kids.
        const RevisionSide::Value parent = entry(m_side, entries, "Parent");
        if (parent.type != RevisionSide::Type::null &&
            (parent.type != RevisionSide::Type::dictionary || parent.object != pending.parent))
            pending.consistent = false;

        Node node;
        node.fieldType = pending.fieldType;
        node.widget = isWidget(entries);
        // A widget without a name of its own stands for the field above it.
        node.field = pending.level == 0 || entries.contains("T") || !node.widget;
        node.consistent = pending.consistent;
        node.valueHolder = pending.valueHolder;
        m_nodes.emplace(pending.dictionary, node);

        const RevisionSide::Value kids = entry(m_side, entries, "Kids");
        if (kids.type == RevisionSide::Type::array && pending.level < kDeepestLevel)
            pushKids(kids.object, pending);
    }
}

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

void FormFieldTree::findLaterSignatures(const LaterSignatures &later)
{
    std::map<QList<qint64>, std::vector<pdf_obj *>> holders;
    for (const auto &[dictionary, node] : m_nodes) {
        if (node.valueHolder != dictionary || node.fieldType != QByteArray("Sig"))
            continue;
        if (const std::optional<QList<qint64>> range = byteRangeOfValue(dictionary))
            holders[*range].push_back(dictionary);
    }
    for (const auto &[range, fields] : holders) {
        // One signature shown once in the pane stands for one field only: a copy of its value
        // elsewhere signs nothing.
        if (fields.size() == 1 && later.accepted.contains(range) && range[2] + range[3] > later.signedRevisionEnd)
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
    return node && node->fieldType == QByteArray("Sig");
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
    return isSignatureNode(found) && found->consistent && m_signedLater.contains(found->valueHolder);
}

bool FormFieldTree::isUnsignedSignatureWidget(pdf_obj *annotation) const
{
    const Node *found = node(annotation);
    return isSignatureNode(found) && found->widget && found->consistent &&
           !m_signedLater.contains(found->valueHolder);
}

bool FormFieldTree::isStandaloneSignatureWidget(pdf_obj *annotation) const
{
    if (node(annotation))
        return false;
    const Entries entries = m_side.entries(annotation);
    return isWidget(entries) && nameEntry(m_side, entries, "FT") == QByteArray("Sig") &&
           entry(m_side, entries, "Parent").type == RevisionSide::Type::null;
}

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
