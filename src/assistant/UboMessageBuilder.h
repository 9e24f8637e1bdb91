// Folds the chunks of one streamed turn into the assistant's message: texts grow by deltas, tool
// calls move through their states, data items are added or replaced by type and id, steps are
// marked. Parts are only appended or replaced in place with a part of the same kind, never removed
// or moved. A chunk about something the builder does not know changes nothing; only an error chunk
// leaves a trace, in errorMessage. One builder serves one turn; its maps start empty even when it
// continues an earlier message, so deltas for texts and inputs of an earlier turn are ignored.
// The caller keeps the message and hands the same one to every apply(): the builder changes it in
// place and never copies it, so a long reply grows in time linear in its length.
#pragma once

#include "assistant/UboChunk.h"
#include "assistant/UboMessage.h"

#include <QHash>

class UboMessageBuilder {
public:
    // The text of the last error chunk; absent until one arrives, never cleared.
    const std::optional<QString> &errorMessage() const { return m_errorMessage; }

    // Applies one chunk to the message being built (the seed at the first call: a new empty
    // assistant message, or the one the turn continues). True when the message changed.
    bool apply(UboMessage &message, const UboChunk &chunk);

private:
    std::optional<QString> m_errorMessage;
    QHash<QString, qsizetype> m_activeText; // open text id → index of its part
    QHash<QString, QString> m_partialInput; // tool call id → input text received so far
};
