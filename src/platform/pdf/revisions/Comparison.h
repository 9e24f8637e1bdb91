// Whether a signed revision of a PDF and the whole file now hold the same document: their object
// graphs compared from the catalogs down, by content (never by object number), leaving out what
// signing and later signatures add: document security data, metadata and version (of the root
// catalogs, however the walk reaches them), the form's field list and flags, new signature fields,
// and the widgets of those that a later signature fills. A form that appears (or goes) after
// signing stands against an empty form: it may hold only that field list, its flags and default
// resources (and /NeedAppearances false, which means what no entry means). A new signature field
// nobody signs may stay, but its widgets must draw nothing on screen or on paper. Nothing added
// that runs an action may stay. A signature field still empty at signing may gain its value, and
// with it its widget's look, flags and modification date, only when that value is a later signature
// that verifies. Signature fields already signed and their widgets are compared like everything
// else, so a later update cannot swap the look of an existing signature. Only a /Widget of a
// signature field reached from the form's /Fields down /Kids counts as a signature widget: any
// other annotation added, removed or changed is a change, whatever keys it carries or whatever
// field its /Parent names. The form's default resources may gain entries under names no /DA of the
// signed revision uses; what they held is compared by content.
//
// A page is a leaf of the page tree, as readers take it, whatever /Type it claims or leaves out;
// a dictionary elsewhere that calls itself a page is compared as any other. A page's content
// counts as MuPDF reads it to draw the page (PageContents), so whatever MuPDF reads alike (a
// number written 100 or 100.0, a string literal or in hex, content cut into streams elsewhere) is
// the same, and any byte it reads otherwise is a change.
//
// Both files are opened from bytes for this comparison alone, so no document the user has open is
// touched; each one's lock is taken for one read of an object, a piece of a stream or one page's
// content at a time, never for the whole walk. Any thread; never throws: what cannot be read or decided
// counts as a change.
#pragma once

#include <QByteArray>
#include <QList>

namespace platform {

class Comparison {
public:
    struct Limits {
        // Decoded bytes compared per stream; a stream that decodes to more counts as changed.
        qint64 streamBytes = qint64(64) << 20;
        // Decoded bytes compared in one comparison, all streams together.
        qint64 totalBytes = qint64(512) << 20;
    };

    // signedRevision: the file's first bytes, up to the end of the signature's signed bytes.
    // signatures: the byte ranges [a, b, c, d] of the signatures of the whole file whose CMS
    // verifies over them; a signature field's value counts as signed only with one of them that
    // ends past the signed revision. False when either does not open, the signed
    // revision had to be repaired to open, or anything differs beyond what later signatures may
    // add.
    static bool equivalentRevisions(const QByteArray &signedRevision, const QByteArray &wholeFile,
                                    const QList<QList<qint64>> &signatures, const Limits &limits);
    static bool equivalentRevisions(const QByteArray &signedRevision, const QByteArray &wholeFile,
                                    const QList<QList<qint64>> &signatures)
    {
        return equivalentRevisions(signedRevision, wholeFile, signatures, Limits{});
    }
};

} // namespace platform
