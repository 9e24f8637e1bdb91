// The slant a page's lines share, and the frame it sets. A sheet fed into a scanner a little crooked
// (or photographed) has its text layer set along lines turned by a degree or two: its OCR writes each
// line's text matrix turned so. Read in its quarter turn's frame, such a line drops or climbs across
// the page by more than a row, so its rows part and its columns drift; read in the frame turned by
// the slant its lines share, it reads as the straight page did. A page set straight has no slant, and
// a line turned apart from most of its page (a stamp, a header cell turned by 45°) keeps its own.
#pragma once

#include <QPointF>
#include <QRectF>

#include <vector>

namespace platform {

class TextSlant {
public:
    // The slant a quarter turn's glyphs share: the median of their own slants (radians, counter-
    // clockwise off the quarter turn), so none where most are set straight (a page of straight text
    // with a few turned words), nor under textTuning::kLeastSlantDegrees. angles: the slants of the glyphs
    // that lean; straight: how many more are set straight.
    static double common(std::vector<double> angles, std::size_t straight);

    // How far direction leans off its quarter turn (radians, counter-clockwise).
    static double of(QPointF direction, int quarterTurns);

    // A glyph set upright, in its quarter turn's frame (y up across the line).
    struct Upright {
        double left, right, baseline, size;
    };
    // The slant of a page whose pieces stand upright but each placed a little higher or lower than
    // the one before along its line (a scan's OCR layer giving each word straight on its turned
    // line): the common slope from each piece's start to the next's, the pieces of one line being
    // those side by side at a word's gap or less, the joins of pieces at one height counting as
    // straight. None unless most joins, and a few at least, share it; steps steeper than
    // textTuning::kMostBaselineDegrees tell nothing. glyphs: in the order they were set.
    static double ofBaselines(const std::vector<Upright> &glyphs);
    // Whether g, set after last, goes on last's piece: beside it on its line, at its height.
    static bool samePiece(const Upright &last, const Upright &g);

    // The frame turned by slant (radians, counter-clockwise) from a quarter turn's frame; none by
    // default.
    TextSlant() = default;
    explicit TextSlant(double slant);
    double angle() const { return m_angle; }
    bool straight() const { return m_angle == 0; }

    // A point of the quarter turn's frame in this one, and back.
    QPointF toFrame(QPointF p) const;
    QPointF fromFrame(QPointF p) const;
    // A glyph's box in this frame: bounds holds, in the quarter turn's frame, the box of a glyph
    // set along lean (radians off the quarter turn), whose own box (its width along its line, its
    // height across it) is found again from them.
    QRectF boxInFrame(const QRectF &bounds, double lean) const;
    // A box of this frame in the quarter turn's frame, and one of that frame in this, each the bounds
    // of its corners.
    QRectF boxFromFrame(const QRectF &box) const;
    QRectF boundsInFrame(const QRectF &box) const;

private:
    double m_angle = 0;
    double m_cos = 1, m_sin = 0;
};

} // namespace platform
