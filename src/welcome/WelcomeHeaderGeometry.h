// The welcome screen's collapsing header as a pure function of the visible height and the scroll
// offset: half the height when at the top, shrinking to a 112-point bar pinned at the top. Exactly
// one of its two layers takes clicks at any progress.
#pragma once

struct WelcomeHeaderGeometry {
    static constexpr double compactHeight = 112;

    double expandedHeight = compactHeight; // E: the spacer the header sits on
    double offset = 0;                     // o: the scroll offset, never negative
    double height = compactHeight;         // h
    double progress = 0;                   // p: 0 expanded … 1 collapsed

    // visibleHeight is H, scrollOffset the content offset plus the top inset (may be negative).
    static WelcomeHeaderGeometry compute(double visibleHeight, double scrollOffset);

    double expandedOpacity() const;
    double expandedScale() const;
    bool expandedTakesClicks() const { return progress < 0.5; }
    double compactOpacity() const;
    bool compactTakesClicks() const { return progress >= 0.5; }

    // The dashed drop-zone border.
    double borderCornerRadius() const { return 12 - 2 * progress; }
    double borderLineWidth() const { return 2 - 0.5 * progress; }
    double borderHorizontalInset() const { return 32 - 16 * progress; }
    double borderVerticalInset() const { return 32 - 14 * progress; }
    // The divider under the header shows only once it is fully collapsed.
    double bottomDividerOpacity() const { return progress == 1.0 ? 1.0 : 0.0; }
};
