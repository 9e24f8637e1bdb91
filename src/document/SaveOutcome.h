// How a save of a tab ended, for the tab's own file (the chosen one for a tab without a file).
#pragma once

enum class SaveOutcome {
    saved,     // the tab's content is in the file
    cancelled, // the user stopped it, or chose to write a copy elsewhere instead
    failed,    // the file was not written: the write failed, or no save could start (one runs, or
               // the tab is locked)
};
