// Every test process runs with its own config, data, cache and runtime folders, so tests never
// see the user's settings, drafts or running application, and the service address (the
// environment variable MIRVO_SERVICE_URL) is a closed port on this computer unless a test sets it.
#pragma once

#include <QString>

namespace testsupport {

// The temporary home of this test process (XDG folders live below it).
QString testRoot();

} // namespace testsupport
