// What a push must write: the ordered writes that turn the service's last known state (the base
// snapshot) into the draft's local state, the test of a local party against a service signer, and
// the test whether two readings of the service differ in anything the draft mirrors. Pure
// functions of their inputs; signers and fields are indexed by id, so the cost grows with the
// number of parties and fields, not with its square.
#pragma once

#include "drafts/DraftSnapshot.h"
#include "drafts/LocalDraftState.h"
#include "drafts/SyncOperation.h"
#include "service/DocumentWireTypes.h"
#include "service/DocumentWriteTypes.h"

#include <QList>

namespace DraftDiff {

// In this order: a rename; every addSigner (a party without a signer in the base); the
// updateSigner of every matched party whose data differs; per base block by position, the
// placeFields that uploads its new and changed fields and removes the ones no longer placed there
// (a field without a block belongs to the block of lowest position); removeSigner for every base
// signer no party matches. Empty when the two agree.
QList<SyncOperation> operations(const DraftSnapshot &base, const LocalDraftState &local);

// Whether the party's data agrees with the service's signer: the same name; the same e-mail and
// telephone after trimming spaces and tabs (empty counts as absent); the input's role, SIGNER when
// it has none; and the signing order, signature type and delivery method where the input has them.
bool inputMatches(const SignerInput &input, const DocumentSigner &signer);

// Whether two readings of the service hold the same name, status, signers (their data, in any
// order; statuses and dates of signing, reading and sending do not count) and placed fields per
// block. The time of reading never counts.
bool sameContent(const DraftSnapshot &a, const DraftSnapshot &b);

} // namespace DraftDiff
