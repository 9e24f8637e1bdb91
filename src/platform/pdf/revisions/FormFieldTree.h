// The fields and widgets of one revision's interactive form, as reached from /AcroForm /Fields
// down through /Kids (the fields of /Fields and fifteen levels below them), each with the field
// type it has or inherits and the field holding its value. A revision comparison asks it which
// annotations are signature widgets, which of them a later signature fills and what that signing
// may change. A widget that only points at a field through its own /Parent is no part of the
// form here, whatever field it names; one listed on several roads is on the one its /Parent
// names, and on none when its /Parent names none of them or more than one road fits, so what it
// is never depends on the order of the lists. Private to src/platform/.
#pragma once

#include "platform/pdf/mu/MuContext.h"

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

    // The signatures a value must be one of to count as signed later: the byte ranges of the
    // signatures of the whole file whose CMS verifies over them, and where the signed revision ends.
    struct LaterSignatures {
        QList<QList<qint64>> verified;
        qint64 signedRevisionEnd = 0;
    };

    FormFieldTree(const RevisionSide &side, pdf_obj *catalog, const LaterSignatures &later);

    // A field reached from /Fields whose field type, its own or inherited, is /Sig.
    bool isSignatureField(pdf_obj *dictionary) const;
    // A /Widget reached from /Fields whose field type, its own or inherited, is /Sig.
    bool isSignatureWidget(pdf_obj *annotation) const;
    // A signature field or widget whose value, its own or its field's, is a signature made after
    // the signed revision: a /ByteRange of a signature that verifies, ending past the signed
    // revision and held by no other field.
    bool isSignedLater(pdf_obj *dictionary) const;
    // A signature field or widget with no value, its own or its field's: nobody signed it, and
    // nobody wrote anything there that could pass for a signature.
    bool isUnsigned(pdf_obj *dictionary) const;
    // A /Widget outside the form that is a signature field itself: its own /FT /Sig and no /Parent
    // (pdfsig adds its signature so to a form it did not make), with no value or one that is a
    // later signature as above, held by no field of the form.
    bool isStandaloneSignatureWidget(pdf_obj *annotation) const;
    // It, or a field above it in the form, carries an action (/A or /AA). Actions run on page
    // open, on calculation and on keystrokes, not only on a click.
    bool runsActions(pdf_obj *dictionary) const;
    // For a dictionary of this (the signed) revision and its counterpart in the whole file:
    // fieldValue for a signature field empty here (its /V), widgetLook for such a field's widget
    // (its /AP, /F and the /M that dates them), when the counterpart is signed later; nothing
    // otherwise, signed signature fields and their widgets included.
    unsigned signingMayChange(pdf_obj *dictionary, const FormFieldTree &whole, pdf_obj *counterpart) const;

    static bool mayChange(unsigned signing, const QByteArray &key);

private:
    // What a dictionary of the form says of itself.
    struct Facts {
        std::optional<QByteArray> fieldType;
        bool hasValue = false;
        bool widget = false;
        bool named = false;   // has /T
        bool actions = false; // has /A or /AA
        bool hasParent = false;
        pdf_obj *parent = nullptr; // its /Parent when that is a dictionary
    };
    // A list that holds a dictionary: the /Kids of a field, or /Fields (no parent, level 0).
    struct Road {
        pdf_obj *parent = nullptr;
        int level = 0;
    };
    struct Node {
        // Not on exactly one road that its /Parent, and each /Parent above, agrees with: no part
        // of any field, whatever it says.
        bool astray = false;
        std::optional<QByteArray> fieldType;
        bool widget = false;
        bool field = false;   // a field (maybe also a widget), not a widget alone
        bool actions = false; // it or a field above it
        bool ownValue = false;
        pdf_obj *valueHolder = nullptr; // it or the nearest field above it with a /V; none without
    };

    void collect(pdf_obj *fields);
    Facts factsOf(const std::map<QByteArray, pdf_obj *> &entries) const;
    void place(pdf_obj *dictionary, const std::unordered_map<pdf_obj *, Facts> &facts,
               const std::unordered_map<pdf_obj *, std::vector<Road>> &roads);
    void findLaterSignatures();
    bool isLaterSignature(const QList<qint64> &range) const;
    const Node *node(pdf_obj *dictionary) const;
    bool isSignatureNode(const Node *node) const;
    bool isWidget(const std::map<QByteArray, pdf_obj *> &entries) const;
    std::optional<QList<qint64>> byteRangeOfValue(pdf_obj *holder) const;

    const RevisionSide &m_side;
    const LaterSignatures m_later;
    std::unordered_map<pdf_obj *, Node> m_nodes;
    std::set<QList<qint64>> m_heldRanges; // the byte ranges of the form's values
    std::set<pdf_obj *> m_signedLater; // fields whose own /V is a later signature
};

} // namespace platform::detail
