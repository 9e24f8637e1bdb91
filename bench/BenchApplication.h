// The one Qt application of the benchmark process, made on first use by whichever benchmark
// needs Qt first (widgets need a QApplication, so never a bare QCoreApplication).
#pragma once

#include <memory>

void ensureApplication();

// Image pixels per page point of a page view at zoom 1 on this screen (logical dpi / 72 times the
// pixel ratio): baselines render at this scale, so both sides draw the same pixels.
double viewPixelsPerPoint();

// The process's resident memory (RSS) now, in MiB.
double residentMegabytes();
// The process's minor page faults so far (every thread's): memory touched for the first time.
long minorPageFaults();

// Waits until work handed to Qt's shared pool, and the freeing of closed documents, is done, and
// the memory they leave handed back once none is open.
void settleBackgroundWork();

// Destroys what a run showed and waits until its document is freed (on a thread of its own when
// its last handle went on the GUI thread), so the next run neither pays for it nor competes with it. Runs
// with timing paused, as the baselines drop their documents.
template <class Shown> void closeAndSettle(std::unique_ptr<Shown> shown)
{
    shown.reset();
    settleBackgroundWork();
}
