// Bank statements for the table reader's tests of lines over a header: account lines (labels at the
// margin the page reads from, values where the table's columns start or at an amount column's
// edge), a header and the body under it, set left to right in Swedish or mirrored, right to left,
// in Hebrew. Each as the test pages' words (TableWords.h, 5 pt a character, 10 pt high) and as a
// PDF page of the same lines.
#pragma once

#include "TableWords.h"
#include "support/PlacedWordsPdf.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <algorithm>

#include <string>
#include <vector>

namespace statements {

// Words set as one text from an edge: its left one (atLeft) or its right one, on a page read left
// to right; the words stand 3 pt apart. Mirrored, the other edge of the page's width.
struct Phrase {
    const char *swedish;
    const char *hebrew;
    double edge;
    bool atLeft;
};
using Line = std::vector<Phrase>;

inline constexpr double kWidth = 470; // mirrored about its middle
inline constexpr double kCharacter = 5;
inline constexpr double kSpace = 3;

// Account lines. The balance runs past the amounts' end into the balances (mirrored: past their
// start), the account number past the texts' start from the dates' (mirrored: past their end).
inline const Line kBalance = {{"Period", "תקופה", 50, true},
                              {"Ingående saldo 22670,35", "יתרת הפתיחה 22670,35", 420, false}};
inline const Line kAccount = {{"Kontonummer 8327-9", "מספר חשבון 8327-9", 50, true},
                              {"Sida 1", "עמוד 1", 330, true}};
// Lines that cross no edge.
inline const std::vector<Line> kPlainLines = {
    {{"Kontohavare", "בעל החשבון", 50, true}, {"Karin Sundqvist", "רונית כהן", 120, true}},
    {{"Utskrivet", "הודפס", 50, true}, {"2026-02-01", "2026-02-01", 420, false}},
    {{"Adress", "כתובת", 50, true}, {"Storgatan 12", "הרצל 12", 120, true}},
    {{"Postort", "עיר", 50, true}, {"Umeå", "חיפה", 120, true}},
    {{"Kontotyp", "סוג", 50, true}, {"Privatkonto", "פרטי", 120, true}},
    {{"Valuta", "מטבע", 50, true}, {"SEK", "שקל", 120, true}},
    {{"Bank", "בנק", 50, true}, {"Norrbanken", "הפועלים", 120, true}},
    {{"Kontakt", "טלפון", 50, true}, {"090-123456", "090-123456", 120, true}},
    {{"Clearing", "סניף", 50, true}, {"8327", "8327", 120, true}},
};

// The body's columns: a date, a text, an amount and a balance; or with deposits and withdrawals
// apart.
enum class Columns { four, depositsApart };

struct Statement {
    std::vector<Line> over; // top down
    int bodyRows = 4;
    Columns columns = Columns::four;
    // From this row of the body on, the rows are others: longer texts and larger amounts (four
    // columns), or deposits (deposits apart, which the rows before leave empty).
    int laterFrom = 1 << 20;
    bool rightToLeft = false;
};

inline Line headerOf(const Statement &s)
{
    if (s.columns == Columns::four)
        return {{"Datum", "תאריך", 50, true},
                {"Text", "תיאור", 120, true},
                {"Belopp", "סכום", 330, false},
                {"Saldo", "יתרה", 420, false}};
    return {{"Datum", "תאריך", 50, true},
            {"Text", "תיאור", 120, true},
            {"Insättning", "הפקדה", 250, false},
            {"Uttag", "משיכה", 330, false},
            {"Saldo", "יתרה", 420, false}};
}

// The body's rows, each its cells left to right as read left to right; their texts stay alive.
inline Line rowOf(const Statement &s, int r)
{
    static const char *dates[] = {"2026-01-02", "2026-01-03", "2026-01-05", "2026-01-07", "2026-01-09"};
    static const char *texts[][2] = {
        {"Hyra", "שכירות"}, {"ICA", "סופר"}, {"Lön", "משכורת"}, {"Swish", "העברה"}, {"Telia", "סלקום"}};
    static const char *amounts[] = {"-8450,00", "-612,40", "-350,00", "-1204,00", "-189,50"};
    static const char *balances[] = {"14220,35", "13607,95", "39743,48", "39393,48", "38189,48"};
    const int k = r % 5;
    const bool later = r >= s.laterFrom;
    if (s.columns == Columns::four) {
        if (later)
            return {{dates[k], dates[k], 50, true},
                    {"Överföring", "התחייבויות", 120, true},
                    {"-125450,00", "-125450,00", 330, false},
                    {balances[k], balances[k], 420, false}};
        return {{dates[k], dates[k], 50, true},
                {texts[k][0], texts[k][1], 120, true},
                {amounts[k], amounts[k], 330, false},
                {balances[k], balances[k], 420, false}};
    }
    if (later)
        return {{dates[k], dates[k], 50, true},
                {"Lön", "משכורת", 120, true},
                {"26135,53", "26135,53", 250, false},
                {balances[k], balances[k], 420, false}};
    return {{dates[k], dates[k], 50, true},
            {texts[k][0], texts[k][1], 120, true},
            {amounts[k], amounts[k], 330, false},
            {balances[k], balances[k], 420, false}};
}

// A line's words: their texts and left edges, left to right as they lie (as the page's words come);
// widthOf gives a word's width.
template <class Width>
std::vector<std::pair<QString, double>> wordsOf(const Line &line, bool rightToLeft, Width widthOf)
{
    std::vector<std::pair<QString, double>> words;
    for (const Phrase &phrase : line) {
        QStringList parts = QString::fromUtf8(rightToLeft ? phrase.hebrew : phrase.swedish).split(u' ');
        if (rightToLeft)
            std::reverse(parts.begin(), parts.end()); // its first word rightmost
        double width = -kSpace;
        for (const QString &part : parts)
            width += widthOf(part) + kSpace;
        const bool fromLeft = phrase.atLeft != rightToLeft;
        const double edge = rightToLeft ? kWidth - phrase.edge : phrase.edge;
        double x = fromLeft ? edge : edge - width;
        for (const QString &part : parts) {
            words.push_back({part, x});
            x += widthOf(part) + kSpace;
        }
    }
    std::stable_sort(words.begin(), words.end(),
                     [](const auto &a, const auto &b) { return a.second < b.second; });
    return words;
}

// The statement's lines top down, each at its height (its bottom).
inline std::vector<std::pair<double, Line>> linesOf(const Statement &s)
{
    std::vector<std::pair<double, Line>> lines;
    double y = 770;
    for (const Line &line : s.over) {
        lines.push_back({y, line});
        y -= 13;
    }
    y -= 1;
    lines.push_back({y, headerOf(s)});
    for (int r = 0; r < s.bodyRows; ++r) {
        y -= 14;
        lines.push_back({y, rowOf(s, r)});
    }
    return lines;
}

// A word's width on the test pages.
inline double pageWidth(const QString &text)
{
    return kCharacter * double(text.size());
}

inline tablewords::Page pageOf(const Statement &s)
{
    tablewords::Page page;
    for (const auto &[y, line] : linesOf(s)) {
        std::vector<std::string> texts;
        std::vector<std::pair<const char *, double>> words;
        const auto placed = wordsOf(line, s.rightToLeft, pageWidth);
        for (const auto &[text, x] : placed)
            texts.push_back(text.toStdString());
        for (std::size_t i = 0; i < placed.size(); ++i)
            words.push_back({texts[i].c_str(), placed[i].second});
        page.row(y, words);
    }
    return page;
}

// The same lines on a PDF page, each word as wide as the face draws it, their baselines 2 pt over
// their bottoms.
inline std::vector<testsupport::PlacedWord> placedWordsOf(const Statement &s)
{
    std::vector<testsupport::PlacedWord> placed;
    for (const auto &[y, line] : linesOf(s))
        for (const auto &[text, x] : wordsOf(line, s.rightToLeft, testsupport::placedWidth))
            placed.push_back({text, x, y + 2});
    return placed;
}

// The table a person reads: the header and the body, columns left to right as they lie.
inline QList<QStringList> tableOf(const Statement &s)
{
    QList<QStringList> rows;
    const auto cells = [&](const Line &line) {
        QStringList row;
        for (const Phrase &phrase : line)
            row << QString::fromUtf8(s.rightToLeft ? phrase.hebrew : phrase.swedish);
        if (s.rightToLeft)
            std::reverse(row.begin(), row.end());
        return row;
    };
    rows << cells(headerOf(s));
    for (int r = 0; r < s.bodyRows; ++r) {
        QStringList row = cells(rowOf(s, r));
        if (s.columns == Columns::depositsApart) // no deposit, or no withdrawal
            row.insert(r < s.laterFrom ? 2 : s.rightToLeft ? 1 : 3, QString());
        rows << row;
    }
    return rows;
}

} // namespace statements

namespace statements {

// The statements drawn as PDF pages for the reader's invariants: account lines of every kind and
// more than an account usually has, a body longer than the rows read for its columns and one
// whose later rows differ, deposits apart; each left to right and right to left.
inline std::vector<Statement> pdfStatements()
{
    std::vector<Statement> all;
    for (const bool rightToLeft : {false, true}) {
        all.push_back({{}, 4, Columns::four, 1 << 20, rightToLeft});
        all.push_back({{kAccount, kBalance}, 4, Columns::four, 1 << 20, rightToLeft});
        std::vector<Line> many(kPlainLines.begin(), kPlainLines.begin() + 7);
        many.push_back(kBalance);
        all.push_back({many, 6, Columns::four, 1 << 20, rightToLeft});
        all.push_back({{kBalance, kPlainLines[0], kAccount}, 30, Columns::four, 26, rightToLeft});
        all.push_back({{kAccount, kPlainLines[1]}, 5, Columns::depositsApart, 3, rightToLeft});
    }
    return all;
}

inline QByteArray pdfOf(const std::vector<Statement> &statements)
{
    std::vector<std::vector<testsupport::PlacedWord>> pages;
    for (const Statement &s : statements)
        pages.push_back(placedWordsOf(s));
    return testsupport::placedWordsPdf(pages);
}

} // namespace statements
