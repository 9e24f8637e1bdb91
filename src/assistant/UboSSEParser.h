// Cuts the body of a streamed reply into lines and decodes its data lines into chunks, as the bytes
// arrive. A line ends at LF; a line that is not UTF-8 is dropped; one trailing CR is removed; only
// lines beginning "data:" count (one space after the colon is removed), each decoded on its own.
// The start of a line waiting for its LF is bounded: a line longer than the cap ends the parse
// (overflowed()), so a service that never sends a line feed cannot exhaust memory.
#pragma once

#include "assistant/UboChunk.h"

#include <QByteArray>
#include <QList>

class UboSSEParser {
public:
    // Longer than any chunk the service sends, tool outputs included.
    static constexpr qsizetype kDefaultMaxLineBytes = 16 * 1024 * 1024;

    explicit UboSSEParser(qsizetype maxLineBytes = kDefaultMaxLineBytes) : m_maxLineBytes(maxLineBytes) {}

    // The chunks of the lines these bytes complete, in order. Once overflowed, gives nothing more.
    QList<UboChunk> feed(QByteArrayView bytes);
    // The chunk of the last line when the body ended without a line feed.
    std::optional<UboChunk> flush();

    // A line longer than the cap was met; what followed it was not read.
    bool overflowed() const { return m_overflowed; }
    qsizetype maxLineBytes() const { return m_maxLineBytes; }

    // The chunk of one line without its LF; nothing for every line that is not a data line with a chunk.
    static std::optional<UboChunk> decodeLine(QByteArrayView line);

private:
    qsizetype m_maxLineBytes;
    QByteArray m_buffer; // the start of a line whose LF has not arrived
    bool m_overflowed = false;
};
