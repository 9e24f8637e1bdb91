#include "platform/pdf/revisions/Comparison.h"

#include "pdfsyntax/ContentScan.h"
#include "platform/pdf/DocumentData.h"
#include "platform/pdf/PdfDocument.h"
#include "platform/pdf/revisions/FormFieldTree.h"
#include "platform/pdf/revisions/PageContents.h"
#include "platform/pdf/revisions/RevisionSide.h"
#include "platform/pdf/revisions/WidgetDrawing.h"

#include <QSet>

#include <cstring>
#include <optional>
#include <set>
#include <tuple>

namespace platform {

namespace {

using detail::FormFieldTree;
using detail::PageContents;
using detail::RevisionSide;
using detail::WidgetDrawing;
using Type = RevisionSide::Type;
using Entries = std::map<QByteArray, pdf_obj *>;

// Keys whose entries are left out of a dictionary pair: decided by what the pair is, never by the
// road that reaches it, so that a pair compared once gives the same answer on every road.
enum class LeftOut { nothing, catalog, form, stream };

bool isLeftOut(LeftOut set, bool page, const QByteArray &key)
{
    if (page && key == "Annots")
        return true;
    switch (set) {
    case LeftOut::nothing:
        return false;
    case LeftOut::catalog:
        return key == "DSS" || key == "AcroForm" || key == "Metadata" || key == "Extensions" ||
               key == "Version";
    case LeftOut::form:
        return key == "Fields" || key == "SigFlags" || key == "DR";
    case LeftOut::stream:
        return key == "Length" || key == "Filter" || key == "DecodeParms";
    }
    return false;
}

struct Item {
    enum class Kind { dictionary, object };
    Kind kind;
    pdf_obj *a;
    pdf_obj *b;
    // The dictionaries of a pair of streams.
    bool stream = false;
};

// Streams are compared this many bytes at a time.
constexpr size_t kChunk = 64 * 1024;

// What a list of dictionaries holds: the form's fields or a page's annotations.
enum class Listing { fields, annotations };

class Walk {
public:
    Walk(const RevisionSide &a, const RevisionSide &b, const FormFieldTree &formA, const FormFieldTree &formB,
         const Comparison::Limits &limits)
        : m_a(a), m_b(b), m_formA(formA), m_formB(formB), m_limits(limits), m_pagesA(a.pages()),
          m_pagesB(b.pages())
    {
    }

    // The root catalogs (each file's /Root) and their forms keep what they may change on every
    // road that reaches them: from the trailer, from a signature's /Reference /Data, or from any
    // other reference. No other dictionary does, whatever /Type it claims.
    bool compareCatalogs(pdf_obj *catalogA, pdf_obj *catalogB)
    {
        m_catalogs = {catalogA, catalogB};
        std::vector<Item> work{{Item::Kind::dictionary, catalogA, catalogB}};
        const std::map<QByteArray, pdf_obj *> entriesA = m_a.entries(catalogA);
        const std::map<QByteArray, pdf_obj *> entriesB = m_b.entries(catalogB);
        pdf_obj *formA = dictionaryAt(m_a, entriesA, "AcroForm");
        pdf_obj *formB = dictionaryAt(m_b, entriesB, "AcroForm");
        const std::vector<RevisionSide::Listed> fieldsA =
            formA ? m_a.listedDictionaries(formA, "Fields") : std::vector<RevisionSide::Listed>{};
        const std::vector<RevisionSide::Listed> fieldsB =
            formB ? m_b.listedDictionaries(formB, "Fields") : std::vector<RevisionSide::Listed>{};
        if (!pairListed(fieldsA, fieldsB, Listing::fields, work))
            return false;
        if (formA && formB) {
            m_forms = {formA, formB};
            work.push_back({Item::Kind::dictionary, formA, formB});
        } else if (formA && !holdsOnlyFormKeys(m_a, formA)) {
            return false;
        } else if (formB && !holdsOnlyFormKeys(m_b, formB)) {
            return false;
        }
        if (formB && !pairResources(formA, formB, work))
            return false;
        return compare(std::move(work));
    }

private:
    static pdf_obj *dictionaryAt(const RevisionSide &side, const std::map<QByteArray, pdf_obj *> &entries,
                                 const char *key)
    {
        const auto found = entries.find(QByteArray(key));
        if (found == entries.end())
            return nullptr;
        const RevisionSide::Value value = side.value(found->second);
        return value.type == Type::dictionary ? value.object : nullptr;
    }

    // A form on one side only stands against an empty form: it may hold what a signer writes
    // when it adds the first signature field (the keys a pair of forms leaves out: its fields and
    // resources are judged on their own, /SigFlags is free) and what says the same as its
    // absence. Anything else (/XFA, /NeedAppearances true, /CO, /DA ...) is a change.
    static bool holdsOnlyFormKeys(const RevisionSide &side, pdf_obj *form)
    {
        for (const auto &[key, value] : side.entries(form)) {
            if (!isLeftOut(LeftOut::form, false, key) && !isDefault(side, key, value))
                return false;
        }
        return true;
    }

    // A form entry that says what its absence says.
    static bool isDefault(const RevisionSide &side, const QByteArray &key, pdf_obj *value)
    {
        if (key != "NeedAppearances")
            return false;
        const RevisionSide::Value flag = side.value(value);
        return flag.type == Type::boolean && !flag.boolean;
    }

    static bool isSignature(const FormFieldTree &form, pdf_obj *dictionary, Listing listing)
    {
        return listing == Listing::fields ? form.isSignatureField(dictionary)
                                          : form.isSignatureWidget(dictionary);
    }

    // Fields or annotations of the two sides paired for comparison: every signature field or
    // widget the signed revision had with the same object in the whole file, and the others by
    // position. Of what the whole file adds, only signature fields, and widgets that a later
    // signature fills or that draw nothing, are left out.
    bool pairListed(const std::vector<RevisionSide::Listed> &a, const std::vector<RevisionSide::Listed> &b,
                    Listing listing, std::vector<Item> &work)
    {
        std::vector<bool> paired(b.size(), false);
        std::vector<size_t> placedSignaturesB;
        for (size_t i = 0; i < b.size(); ++i) {
            if (b[i].number == 0 && isSignature(m_formB, b[i].dictionary, listing))
                placedSignaturesB.push_back(i);
        }
        size_t placedIndex = 0;
        std::vector<pdf_obj *> othersA;
        for (const RevisionSide::Listed &listed : a) {
            if (!isSignature(m_formA, listed.dictionary, listing)) {
                othersA.push_back(listed.dictionary);
                continue;
            }
            std::optional<size_t> counterpart;
            if (listed.number == 0) {
                if (placedIndex < placedSignaturesB.size())
                    counterpart = placedSignaturesB[placedIndex++];
            } else {
                for (size_t i = 0; i < b.size() && !counterpart; ++i) {
                    if (b[i].number == listed.number && !paired[i])
                        counterpart = i;
                }
            }
            if (!counterpart)
                return false; // a signature field of the signed revision is gone
            paired[*counterpart] = true;
            work.push_back({Item::Kind::dictionary, listed.dictionary, b[*counterpart].dictionary});
        }
        // What the signed revision already listed is never a later addition, whatever it became.
        std::set<int> numbersA;
        for (const RevisionSide::Listed &listed : a) {
            if (listed.number != 0)
                numbersA.insert(listed.number);
        }
        std::vector<pdf_obj *> othersB;
        for (size_t i = 0; i < b.size(); ++i) {
            const bool listedBefore = b[i].number != 0 && numbersA.contains(b[i].number);
            if (!paired[i] && (listedBefore || !isLaterAddition(b[i].dictionary, listing)))
                othersB.push_back(b[i].dictionary);
        }
        if (othersA.size() != othersB.size())
            return false;
        for (size_t i = 0; i < othersA.size(); ++i)
            work.push_back({Item::Kind::dictionary, othersA[i], othersB[i]});
        return true;
    }

    // A field or annotation of the whole file that later signing may have added: what a later
    // signature that verifies fills, and a new signature field that holds no value. The widgets
    // of the latter, and those that only the page lists, are left out only when they draw
    // nothing. Nothing that runs an action is left out, a later signature's widget included: no
    // signer writes one there.
    bool isLaterAddition(pdf_obj *dictionary, Listing listing)
    {
        if (m_formB.runsActions(dictionary))
            return false;
        if (listing == Listing::fields)
            return m_formB.isSignedLater(dictionary) || m_formB.isUnsigned(dictionary);
        if (m_formB.isSignatureWidget(dictionary) && m_formB.isSignedLater(dictionary))
            return true;
        const bool unsignedWidget = m_formB.isSignatureWidget(dictionary) && m_formB.isUnsigned(dictionary);
        if (!unsignedWidget && !m_formB.isStandaloneSignatureWidget(dictionary))
            return false;
        qint64 bytesLeft = m_limits.totalBytes - m_decodedBytes;
        const bool nothing = WidgetDrawing::drawsNothing(m_b, dictionary, m_limits.streamBytes, bytesLeft);
        m_decodedBytes = m_limits.totalBytes - bytesLeft;
        return nothing;
    }

    // The form's default resources: each entry the signed revision had, and each entry of its
    // subdictionaries (/Font, /XObject, ...), compared by content; new entries only under names
    // that no /DA of the signed revision uses, so that no field drawn anew finds another font.
    bool pairResources(pdf_obj *formA, pdf_obj *formB, std::vector<Item> &work)
    {
        return pairGrowing(entriesAt(m_a, formA, "DR"), entriesAt(m_b, formB, "DR"), true, work);
    }

    bool pairGrowing(const Entries &a, const Entries &b, bool subdictionaries, std::vector<Item> &work)
    {
        for (const auto &[key, valueA] : a) {
            const auto found = b.find(key);
            if (found == b.end())
                return false;
            if (subdictionaries) {
                const RevisionSide::Value subA = m_a.value(valueA);
                const RevisionSide::Value subB = m_b.value(found->second);
                if (subA.type == Type::dictionary && subB.type == Type::dictionary) {
                    if (!pairGrowing(m_a.entries(subA.object), m_b.entries(subB.object), false, work))
                        return false;
                    continue;
                }
            }
            work.push_back({Item::Kind::object, valueA, found->second});
        }
        for (const auto &[key, valueB] : b) {
            if (a.contains(key))
                continue;
            if (isNamedInAppearances(key))
                return false;
            const RevisionSide::Value sub = m_b.value(valueB);
            if (subdictionaries && sub.type == Type::dictionary) {
                for (const auto &[name, resource] : m_b.entries(sub.object)) {
                    if (isNamedInAppearances(name))
                        return false;
                }
            }
        }
        return true;
    }

    static Entries entriesAt(const RevisionSide &side, pdf_obj *dictionary, const char *key)
    {
        if (!dictionary)
            return {};
        pdf_obj *found = dictionaryAt(side, side.entries(dictionary), key);
        return found ? side.entries(found) : Entries{};
    }

    // Read the first time a new resource needs it: every /DA of the signed revision is read.
    bool isNamedInAppearances(const QByteArray &name)
    {
        if (!m_appearanceNames) {
            m_appearanceNames.emplace();
            for (const QByteArray &appearance : m_a.defaultAppearances())
                m_appearanceNames->unite(pdfsyntax::ContentScan::names(appearance));
        }
        return m_appearanceNames->contains(name);
    }

    bool compare(std::vector<Item> work)
    {
        while (!work.empty()) {
            const Item item = work.back();
            work.pop_back();
            const bool same = item.kind == Item::Kind::object ? compareObjects(item.a, item.b, work)
                                                              : compareDictionaries(item, work);
            if (!same)
                return false;
        }
        return true;
    }

    // What a pair leaves out follows from the pair alone (the root catalogs, the forms, a page, a
    // stream, a signature field a later signature fills), so comparing it once, on whichever road
    // meets it first, answers for every road.
    bool compareDictionaries(const Item &item, std::vector<Item> &work)
    {
        if (!firstVisit(Type::dictionary, item.a, item.b))
            return true;
        // A page is where the page tree puts it, /Type /Page or not (readers draw a leaf of the
        // tree either way).
        const bool page = m_pagesA.contains(item.a) && m_pagesB.contains(item.b);
        if (page && !pairListed(m_a.listedDictionaries(item.a, "Annots"),
                                m_b.listedDictionaries(item.b, "Annots"), Listing::annotations, work))
            return false;
        std::map<QByteArray, pdf_obj *> entriesA = m_a.entries(item.a);
        std::map<QByteArray, pdf_obj *> entriesB = m_b.entries(item.b);
        const std::pair pair{item.a, item.b};
        const LeftOut keys = item.stream          ? LeftOut::stream
                             : pair == m_catalogs ? LeftOut::catalog
                             : pair == m_forms    ? LeftOut::form
                                                  : LeftOut::nothing;
        const unsigned signing = m_formA.signingMayChange(item.a, m_formB, item.b);
        const auto leftOutOf = [&](const RevisionSide &side) {
            return [&, side = &side](const auto &entry) {
                return isLeftOut(keys, page, entry.first) || FormFieldTree::mayChange(signing, entry.first) ||
                       (keys == LeftOut::form && isDefault(*side, entry.first, entry.second));
            };
        };
        std::erase_if(entriesA, leftOutOf(m_a));
        std::erase_if(entriesB, leftOutOf(m_b));
        if (page && !pairContents(item.a, entriesA, item.b, entriesB, work))
            return false;
        if (entriesA.size() != entriesB.size())
            return false;
        for (auto a = entriesA.begin(), b = entriesB.begin(); a != entriesA.end(); ++a, ++b) {
            if (a->first != b->first)
                return false;
            work.push_back({Item::Kind::object, a->second, b->second});
        }
        return true;
    }

    // A page's /Contents, one stream or an array of them, compared as MuPDF reads it to draw the
    // page and taken out of the entries; anything else is left for the entries' comparison.
    // Streams split or joined where MuPDF reads no difference are the same content, so only
    // streams that pair one to one have their dictionaries compared; otherwise these may hold
    // nothing but the stream keys.
    bool pairContents(pdf_obj *pageA, Entries &entriesA, pdf_obj *pageB, Entries &entriesB,
                      std::vector<Item> &work)
    {
        const auto contents = [](const Entries &entries) {
            const auto found = entries.find(QByteArrayLiteral("Contents"));
            return found == entries.end() ? nullptr : found->second;
        };
        pdf_obj *contentsA = contents(entriesA);
        pdf_obj *contentsB = contents(entriesB);
        const std::optional<std::vector<pdf_obj *>> a = PageContents::streams(m_a, contentsA);
        const std::optional<std::vector<pdf_obj *>> b = PageContents::streams(m_b, contentsB);
        if (!a || !b)
            return true;
        entriesA.erase(QByteArrayLiteral("Contents"));
        entriesB.erase(QByteArrayLiteral("Contents"));
        const bool paired = a->size() == b->size();
        bool same = paired;
        for (size_t i = 0; same && i < a->size(); ++i)
            same = storedEqual((*a)[i], (*b)[i]);
        if (!same) {
            qint64 bytesLeft = m_limits.totalBytes - m_decodedBytes;
            same = PageContents::sameReading({m_a, pageA, contentsA, *a}, {m_b, pageB, contentsB, *b},
                                             m_limits.streamBytes, bytesLeft);
            m_decodedBytes = m_limits.totalBytes - bytesLeft;
        }
        if (!same)
            return false;
        if (paired) {
            for (size_t i = 0; i < a->size(); ++i)
                work.push_back(
                    {Item::Kind::dictionary, m_a.value((*a)[i]).object, m_b.value((*b)[i]).object, true});
            return true;
        }
        return holdsOnlyStreamKeys(m_a, *a) && holdsOnlyStreamKeys(m_b, *b);
    }

    static bool holdsOnlyStreamKeys(const RevisionSide &side, const std::vector<pdf_obj *> &streams)
    {
        for (pdf_obj *stream : streams) {
            for (const auto &entry : side.entries(side.value(stream).object)) {
                if (!isLeftOut(LeftOut::stream, false, entry.first))
                    return false;
            }
        }
        return true;
    }

    bool compareObjects(pdf_obj *objectA, pdf_obj *objectB, std::vector<Item> &work)
    {
        const RevisionSide::Value a = m_a.value(objectA);
        const RevisionSide::Value b = m_b.value(objectB);
        if (a.type != b.type)
            return false;
        switch (a.type) {
        case Type::null:
            return true;
        case Type::boolean:
            return a.boolean == b.boolean;
        case Type::integer:
            return a.integer == b.integer;
        case Type::real:
            return a.real == b.real;
        case Type::name:
        case Type::string:
            return a.bytes == b.bytes;
        case Type::array: {
            // Arrays are recorded too, so one that holds itself ends.
            if (!firstVisit(Type::array, a.object, b.object))
                return true;
            const std::vector<pdf_obj *> elementsA = m_a.elements(a.object);
            const std::vector<pdf_obj *> elementsB = m_b.elements(b.object);
            if (elementsA.size() != elementsB.size())
                return false;
            for (size_t i = 0; i < elementsA.size(); ++i)
                work.push_back({Item::Kind::object, elementsA[i], elementsB[i]});
            return true;
        }
        case Type::dictionary:
            work.push_back({Item::Kind::dictionary, a.object, b.object});
            return true;
        case Type::stream:
            if (!firstVisit(Type::stream, a.object, b.object))
                return true;
            if (!equalStreams(a.reference, b.reference))
                return false;
            work.push_back({Item::Kind::dictionary, a.object, b.object, true});
            return true;
        }
        return false;
    }

    // Equal data, compared as stored when both are stored alike, otherwise decoded; an image
    // format that is its own last filter is compared as stored.
    bool equalStreams(pdf_obj *a, pdf_obj *b)
    {
        if (storedEqual(a, b))
            return true;
        const RevisionSide::Filters filtersA = m_a.filters(a);
        return filtersA.format == RevisionSide::Filters::Format::raw &&
               m_b.filters(b).format == RevisionSide::Filters::Format::raw && equalData(a, b, true);
    }

    // The same filters written out and the same bytes stored: nothing needs decoding.
    bool storedEqual(pdf_obj *a, pdf_obj *b)
    {
        const RevisionSide::Filters filtersA = m_a.filters(a);
        const RevisionSide::Filters filtersB = m_b.filters(b);
        return filtersA.format == filtersB.format && filtersA.written &&
               filtersA.written == filtersB.written && equalData(a, b, false);
    }

    bool equalData(pdf_obj *a, pdf_obj *b, bool decoded)
    {
        RevisionSide::Reader readerA(m_a, a, decoded);
        RevisionSide::Reader readerB(m_b, b, decoded);
        std::vector<unsigned char> bufferA(kChunk);
        std::vector<unsigned char> bufferB(kChunk);
        qint64 streamBytes = 0;
        for (;;) {
            const size_t countA = readFull(readerA, bufferA);
            const size_t countB = readFull(readerB, bufferB);
            if (countA != countB || std::memcmp(bufferA.data(), bufferB.data(), countA) != 0)
                return false;
            if (countA == 0)
                return true;
            if (decoded) {
                // Decoding is bounded: a small compressed stream can expand without end.
                streamBytes += qint64(countA);
                m_decodedBytes += qint64(countA);
                if (streamBytes > m_limits.streamBytes || m_decodedBytes > m_limits.totalBytes)
                    return false;
            }
        }
    }

    // A whole chunk unless the stream ends first, so both sides are cut at the same offsets.
    static size_t readFull(RevisionSide::Reader &reader, std::vector<unsigned char> &buffer)
    {
        size_t filled = 0;
        while (filled < buffer.size()) {
            const size_t count = reader.read(buffer.data() + filled, buffer.size() - filled);
            if (count == 0)
                break;
            filled += count;
        }
        return filled;
    }

    bool firstVisit(Type type, pdf_obj *a, pdf_obj *b) { return m_visited.insert({int(type), a, b}).second; }

    const RevisionSide &m_a;
    const RevisionSide &m_b;
    const FormFieldTree &m_formA;
    const FormFieldTree &m_formB;
    const Comparison::Limits &m_limits;
    const std::set<pdf_obj *> m_pagesA;
    const std::set<pdf_obj *> m_pagesB;
    std::set<std::tuple<int, pdf_obj *, pdf_obj *>> m_visited;
    std::pair<pdf_obj *, pdf_obj *> m_catalogs{};
    std::pair<pdf_obj *, pdf_obj *> m_forms{}; // none unless both sides have a form
    qint64 m_decodedBytes = 0;
    std::optional<QSet<QByteArray>> m_appearanceNames;
};

} // namespace

bool Comparison::equivalentRevisions(const QByteArray &signedRevision, const QByteArray &wholeFile,
                                     const QList<QList<qint64>> &signatures, const Limits &limits)
{
    try {
        const PdfDocument documentA = PdfDocument::fromData(signedRevision);
        const PdfDocument documentB = PdfDocument::fromData(wholeFile);
        const RevisionSide a(documentA.data());
        const RevisionSide b(documentB.data());
        // What MuPDF had to rebuild is not what was signed.
        if (a.wasRepaired())
            return false;
        pdf_obj *catalogA = a.catalog();
        pdf_obj *catalogB = b.catalog();
        if (!catalogA || !catalogB)
            return false;
        // Nothing in the signed revision is signed later than itself.
        const FormFieldTree formA(a, catalogA, FormFieldTree::LaterSignatures{});
        const FormFieldTree formB(b, catalogB, {signatures, qint64(signedRevision.size())});
        Walk walk(a, b, formA, formB, limits);
        const bool equivalent = walk.compareCatalogs(catalogA, catalogB);
        return equivalent && !a.wasRepaired();
    } catch (const PdfError &) {
        return false;
    }
}

} // namespace platform
