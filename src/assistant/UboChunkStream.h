// The chunks of one streamed reply, in the order of its lines, read while the body arrives: each
// chunk is handed on as soon as its line is complete. It owns the body, so dropping it ends the
// download. The stream breaks off with the body's failure (after the chunks read before it), or
// with APIError::transport when a line grows past the parser's cap.
//
// A reply ends with its finish or abort chunk or "[DONE]". A body that ends before either counts as a lost
// connection: Qt reports a chunked body whose connection closed mid-stream as complete when the
// last bytes and the close arrive together, so the end of the body alone proves nothing. A body
// that is no event stream at all (by its Content-Type: a proxy's page, JSON, none) is an answer
// that could not be read instead.
#pragma once

#include "assistant/UboBodyStream.h"
#include "assistant/UboSSEParser.h"

#include <deque>
#include <memory>

class UboChunkStream {
public:
    explicit UboChunkStream(std::unique_ptr<UboBodyStream> body,
                            qsizetype maxLineBytes = UboSSEParser::kDefaultMaxLineBytes);

    // The next chunk; nothing once the body has ended. Throws the failure that broke the body off.
    // One call at a time, and the stream must outlive the call.
    QCoro::Task<std::optional<UboChunk>> next();

private:
    std::unique_ptr<UboBodyStream> m_body; // gone once the body has ended or was given up
    UboSSEParser m_parser;
    std::deque<UboChunk> m_ready;
    void take(UboChunk chunk);

    std::exception_ptr m_failure; // thrown once the ready chunks are taken
    bool m_replyEnded = false;    // its finish or abort chunk or "[DONE]" was read
};
