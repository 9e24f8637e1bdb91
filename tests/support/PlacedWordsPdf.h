// A PDF of words placed where a test wants them: each word its text, its left edge and its
// baseline, drawn in DejaVu Sans (which has Hebrew and Arabic) as the pinned test fonts give it
// (TestFonts.h), at kPlacedWordsSize, the face embedded whole with a character map back to the
// text. A word that reads right to left is given in logical order and drawn in visual order, as
// producers draw it.
#pragma once

#include <QByteArray>
#include <QString>

#include <vector>

namespace testsupport {

inline constexpr double kPlacedWordsSize = 10.0;

struct PlacedWord {
    QString text;
    double left = 0;
    double baseline = 0;
};

// One page of words each, on a media box of [0 0 612 792].
QByteArray placedWordsPdf(const std::vector<std::vector<PlacedWord>> &pages);

// How wide the word is drawn (points).
double placedWidth(const QString &text);

} // namespace testsupport
