// The QApplication of the benchmarks that need widgets or an event loop: made on first use
// (offscreen unless QT_QPA_PLATFORM says otherwise) and left alive to the end of the process,
// since destroying it among static objects crashes.
#pragma once

void ensureBenchApplication();
