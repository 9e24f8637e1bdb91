// The signing-certificate attributes a CMS signer may sign (ESS signingCertificate, RFC 2634, and
// signingCertificateV2, RFC 5035): which certificate the signer says it signs with, so that its
// signature cannot be passed off as made with another certificate of the same key. The first
// certificate identifier must be the signer's own; the later ones, which would only narrow the
// certificates a verifier may build a path from, are not read.
#pragma once

#include "platform/crypto/Certificate.h"
#include "platform/crypto/CmsDecoder.h"

struct SigningCertificateAttribute {
    enum class Naming {
        absent, // neither attribute is signed
        signer, // each one signed names the signer's certificate
        other,  // one names another certificate, cannot be read, is signed twice or has several
                // values, or uses a hash algorithm not known here
    };

    // What the attributes of the decoder's signer at index name, signer being its certificate.
    static Naming of(const platform::CmsDecoder &decoder, int index, const platform::Certificate &signer);
};
