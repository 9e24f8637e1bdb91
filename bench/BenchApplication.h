// The one Qt application of the benchmark process, made on first use by whichever benchmark
// needs Qt first (widgets need a QApplication, so never a bare QCoreApplication).
#pragma once

void ensureApplication();

// Image pixels per page point of a page view at zoom 1 on this screen (logical dpi / 72 times the
// pixel ratio): baselines render at this scale, so both sides draw the same pixels.
double viewPixelsPerPoint();
