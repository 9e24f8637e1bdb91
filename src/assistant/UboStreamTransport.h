// The seam through which the assistant's chat request leaves the application: it sends a prepared
// request and hands back the answer's body as it arrives, as soon as the answer's head is known.
#pragma once

#include "assistant/UboBodyStream.h"
#include "service/HTTPTransport.h"

#include <memory>

class UboStreamTransport {
public:
    virtual ~UboStreamTransport() = default;
    // Resolves once the head has arrived, whatever the status. Throws what HTTPTransport::send throws
    // for a request that gets no HTTP answer (APIError::offline, APIError::transport, TaskCancelled).
    // Cancelling the request's handle later ends the body in TaskCancelled.
    virtual QCoro::Task<std::unique_ptr<UboBodyStream>> lines(HTTPRequest request) = 0;
};
