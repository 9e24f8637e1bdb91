// Every test process runs with its own config, data, cache and runtime folders, so tests never
// see the user's settings, drafts or running application.
#pragma once

#include <QString>

namespace testsupport {

// The temporary home of this test process (XDG folders live below it).
QString testRoot();

} // namespace testsupport
