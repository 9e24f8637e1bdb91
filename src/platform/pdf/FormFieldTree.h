// The fields and widgets of one revision's interactive form, as reached from /AcroForm /Fields
// down through /Kids (the fields of /Fields and fifteen levels below them), each with the field
// type it has or inherits and the field holding its value. A revision comparison asks it which
// annotations are signature widgets, which of them a later signature fills and what that signing
// may change. A widget that only points at a field through its own /Parent is no part of the
// form here, whatever field it names. Private to src/platform/.
#pragma once

#include "platform/pdf/MuContext.h"

#include <QByteArray>
#include <QList>

#include <map>
#include <optional>
#include <set>
#include <unordered_map>

namespace platform::detail {

class RevisionSide;

class FormFieldTree {
public:
    // Keys of a dictionary that signing a still empty signature field may add or change.
    enum Signing : unsigned { nothing = 0, fieldValue = 1, widgetLook = 2 };

    // The signatures a value must be one of to count as signed later: the byte ranges the
    // signature locator accepts in the whole file, and where the signed revision ends.
    struct LaterSignatures {
        QList<QList<qint64>> accepted;
        qint64 signedRevisionEnd = 0;
    };

    FormFieldTree(const RevisionSide &side, pdf_obj *catalog, const LaterSignatures &later);

    // A field reached from /Fields whose field type, its own or inherited, is /Sig.
    bool isSignatureField(pdf_obj *dictionary) const;
    // A /Widget reached from /Fields whose field type, its own or inherited, is /Sig.
    bool isSignatureWidget(pdf_obj *annotation) const;
    // A signature field or widget whose value, its own or its field's, is a signature made after
    // the signed revision: a /ByteRange the locator accepts, ending past the signed revision and
    // held by no other field. Every /Parent on its way up must be the field whose /Kids listed
    // it, so that no reader takes it for a widget of another field.
    bool isSignedLater(pdf_obj *dictionary) const;
    // A signature widget, its way up as above, that no later signature fills.
    bool isUnsignedSignatureWidget(pdf_obj *annotation) const;
    // A /Widget outside the form that is a signature field itself: its own /FT /Sig and no /Parent
    // (pdfsig adds its signature so to a form it did not make).
    bool isStandaloneSignatureWidget(pdf_obj *annotation) const;
    // For a dictionary of this (the signed) revision and its counterpart in the whole file:
    // fieldValue for a signature field empty here (its /V), widgetLook for such a field's widget
    // (its /AP, /F and the /M that dates them), when the counterpart is signed later; nothing
    // otherwise, signed signature fields and their widgets included.
    unsigned signingMayChange(pdf_obj *dictionary, const FormFieldTree &whole, pdf_obj *counterpart) const;

    static bool mayChange(unsigned signing, const QByteArray &key);

private:
    struct Node {
        std::optional<QByteArray> fieldType;
        bool widget = false;
        bool field = false; // a field (maybe also a widget), not a widget alone
        // Each /Parent from here up to /Fields names the field whose /Kids listed it, or is missing.
        bool consistent = false;
        pdf_obj *valueHolder = nullptr; // it or the nearest field above it with a /V; none without
    };

    void collect(pdf_obj *fields);
    void findLaterSignatures(const LaterSignatures &later);
    const Node *node(pdf_obj *dictionary) const;
    bool isSignatureNode(const Node *node) const;
    bool isWidget(const std::map<QByteArray, pdf_obj *> &entries) const;
    std::optional<QList<qint64>> byteRangeOfValue(pdf_obj *holder) const;

    const RevisionSide &m_side;
    std::unordered_map<pdf_obj *, Node> m_nodes;
    std::set<pdf_obj *> m_signedLater; // fields whose own /V is a later signature
};

} // namespace platform::detail
