// Generated text documents for the benchmarks: pages of 45 Helvetica lines each, "Övrig" once
// on every page. Made once per page count and kept for the run.
#pragma once

#include <QByteArray>

const QByteArray &generatedTextDocument(int pages);
