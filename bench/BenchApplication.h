// The one Qt application of the benchmark process, made on first use by whichever benchmark
// needs Qt first (widgets need a QApplication, so never a bare QCoreApplication).
#pragma once

void ensureApplication();
