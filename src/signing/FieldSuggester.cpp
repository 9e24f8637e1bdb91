#include "signing/FieldSuggester.h"

#include "document/PlacedFieldDefaults.h"
#include "pdf/CorePDFEngine.h"
#include "platform/pdf/PdfBox.h"
#include "platform/pdf/PdfDocument.h"
#include "platform/pdf/PdfPage.h"
#include "platform/pdf/QuarterTurns.h"
#include "platform/pdf/text/PageTextReader.h"
#include "signing/Graphemes.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace FieldSuggester {

namespace {

// Thresholds in points: a line above a label starts more than kAbove over its top; labels on one
// row have mid-heights closer than kRowHalfHeight; the field keeps kGapAbove over the label,
// kMarginRight before the next text, and needs kMinimumHeight of kFreeSpace-reduced room.
constexpr double kAbove = 1;
constexpr double kRowHalfHeight = 4;
constexpr double kFreeSpace = 6;
constexpr double kMinimumHeight = 14;
constexpr double kMarginRight = 12;
constexpr double kGapAbove = 3;
// A proposed field smaller than this either way cannot be filled in.
constexpr double kMinimumSide = 14;
constexpr int kMaximumLabelLength = 60;

double minY(const QRectF &r)
{
    return r.y();
}
double maxY(const QRectF &r)
{
    return r.y() + r.height();
}
double minX(const QRectF &r)
{
    return r.x();
}
double maxX(const QRectF &r)
{
    return r.x() + r.width();
}
double midY(const QRectF &r)
{
    return r.y() + r.height() / 2;
}

QString trimPunctuation(const QString &text)
{
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && text.at(start).isPunct())
        ++start;
    while (end > start && text.at(end - 1).isPunct())
        --end;
    return text.mid(start, end - start);
}

bool containsAny(const QString &text, std::initializer_list<const char16_t *> words)
{
    return std::any_of(words.begin(), words.end(),
                       [&text](const char16_t *word) { return text.contains(QStringView(word)); });
}

bool isBlank(char32_t code)
{
    return code == U'\t' || code == U'\n' || code == U'\r' ||
           (code <= 0xffff && QChar(char16_t(code)).category() == QChar::Separator_Space);
}

using platform::nearestQuarterTurns;

// A page-space rectangle as a line of quarterTurns reads it: x along the line, y up across it,
// where "above" and "to the right" mean what they mean to its reader. Quarter turns map
// rectangles onto rectangles exactly; -quarterTurns turns it back.
QRectF asRead(const QRectF &rect, int quarterTurns)
{
    return QRectF(platform::PageTextReader::alongLine(rect.topLeft(), quarterTurns),
                  platform::PageTextReader::alongLine(rect.bottomRight(), quarterTurns))
        .normalized();
}

} // namespace

const QSet<QString> &headings()
{
    static const QSet<QString> words{QStringLiteral("underskrifter"), QStringLiteral("signaturer"),
                                     QStringLiteral("signatures"), QStringLiteral("signatories"),
                                     QStringLiteral("underteckning")};
    return words;
}

std::optional<PlacedFieldInputType> classify(const QString &text)
{
    // Blanks are not trimmed again: "Datum :" keeps its blank and still reads as a date label.
    const QString normalized = trimPunctuation(text.toLower());
    if (graphemeCount(normalized) > kMaximumLabelLength)
        return std::nullopt;
    if (headings().contains(normalized))
        return std::nullopt;
    if (containsAny(normalized, {u"namnförtydligande", u"namnförtydl", u"printed name", u"print name",
                                 u"name in print", u"full name"}))
        return PlacedFieldInputType::text;
    if (containsAny(normalized, {u"underskrift", u"namnteckning", u"signatur", u"signature", u"sign here"}))
        return PlacedFieldInputType::signature;
    for (const char16_t *word : {u"ort och datum", u"datum", u"place and date", u"date"}) {
        const QStringView w(word);
        if (normalized == w)
            return PlacedFieldInputType::date;
        if (normalized.startsWith(w)) {
            const QChar next = normalized.at(w.size());
            if (next == u':' || next == u',' || next == u' ')
                return PlacedFieldInputType::date;
        }
    }
    return std::nullopt;
}

QList<Suggestion> suggestions(const QList<Line> &lines, const QHash<int, QRectF> &pageBoxes)
{
    struct Label {
        const Line *line;
        PlacedFieldInputType type;
    };
    QList<Label> labels;
    for (const Line &line : lines) {
        if (const std::optional<PlacedFieldInputType> type = classify(line.text))
            labels.append(Label{&line, *type});
    }

    QList<Suggestion> result;
    for (const Label &label : labels) {
        const auto pageBox = pageBoxes.constFind(label.line->page);
        if (pageBox == pageBoxes.constEnd())
            continue;
        const int page = label.line->page;
        const int turns = label.line->quarterTurns;
        // Everything below is measured as the label reads.
        const QRectF b = asRead(label.line->bounds, turns);
        const QRectF box = asRead(*pageBox, turns);
        const auto readsAlong = [&](const Line &other) {
            return other.page == page && other.quarterTurns == turns;
        };

        double ceiling = std::numeric_limits<double>::infinity();
        double limit = std::numeric_limits<double>::infinity();
        for (const Line &other : lines) {
            if (!readsAlong(other))
                continue;
            const QRectF o = asRead(other.bounds, turns);
            if (minY(o) > maxY(b) + kAbove && maxX(b) > minX(o) && maxX(o) > minX(b))
                ceiling = std::min(ceiling, minY(o));
            if (minX(o) > maxX(b) && std::abs(midY(o) - midY(b)) < kRowHalfHeight)
                limit = std::min(limit, minX(o));
        }
        if (ceiling == std::numeric_limits<double>::infinity())
            ceiling = maxY(box);
        if (limit == std::numeric_limits<double>::infinity())
            limit = maxX(box);

        const QSizeF size = defaultFieldSize(label.type);
        const double free = ceiling - maxY(b) - kFreeSpace;
        if (!(free >= kMinimumHeight))
            continue;
        const double width = std::min(limit - minX(b) - kMarginRight, std::max(size.width(), b.width()));
        const double height = std::min(free, size.height());
        // Text closer than the margin to the label's right leaves no usable field.
        if (!(width >= kMinimumSide) || !(height >= kMinimumSide))
            continue;

        int column = 0;
        for (const Label &other : labels) {
            if (!readsAlong(*other.line))
                continue;
            const QRectF o = asRead(other.line->bounds, turns);
            if (std::abs(midY(o) - midY(b)) < kRowHalfHeight && minX(o) < minX(b))
                ++column;
        }
        const QRectF field(minX(b), maxY(b) + kGapAbove, width, height);
        result.append(Suggestion{page, label.type, label.line->text, asRead(field, -turns), column});
    }
    return result;
}

QList<Line> pageLines(const platform::PdfPage &page, int pageIndex)
{
    const QRectF crop = page.box(platform::PdfBox::Crop);
    // Blanks go, so that a run of spaces between two labels is a gap like any other and the
    // reader's split at wide gaps keeps the labels apart; word spaces come back from the gaps.
    std::vector<platform::PdfTextChar> characters;
    page.forEachCharacter([&characters, &crop](const platform::PdfTextChar &c) {
        if (!isBlank(c.code) && crop.contains(c.box.center()))
            characters.push_back(c);
    });
    QList<Line> result;
    for (const PDFTextLine &line : CorePDFDocument::linesFromCharacters(characters)) {
        const QString text = line.text.trimmed();
        if (!text.isEmpty())
            result.append(Line{pageIndex, text, QRectF(line.x, line.y, line.width, line.height),
                               nearestQuarterTurns(line.direction)});
    }
    return result;
}

QList<Line> lines(const platform::PdfDocument &document)
{
    QList<Line> result;
    const int count = document.pageCount();
    for (int i = 0; i < count; ++i)
        result.append(pageLines(document.page(i), i));
    return result;
}

} // namespace FieldSuggester
