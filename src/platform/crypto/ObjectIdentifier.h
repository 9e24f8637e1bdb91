// Object identifiers as this layer hands them out: in dotted form ("1.3.6.1.5.5.7.3.8"), whatever
// their length, so callers compare text and never see OpenSSL's numbering. Private to
// src/platform/crypto/.
#pragma once

#include <QByteArray>

struct asn1_object_st;

namespace platform::detail {

// Empty when the identifier cannot be written.
QByteArray dottedText(const asn1_object_st *identifier);

} // namespace platform::detail
