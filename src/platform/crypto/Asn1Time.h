// An ASN.1 UTCTime or GeneralizedTime of OpenSSL's as a date in UTC. Private to the crypto layer.
#pragma once

#include <QDateTime>

#include <optional>

struct asn1_string_st;

namespace platform::detail {

// None when the time cannot be read or names no real date.
std::optional<QDateTime> dateTimeOf(const asn1_string_st *time);

} // namespace platform::detail
