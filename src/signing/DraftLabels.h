// The Swedish words the signing views show for the service's open vocabularies. A word the tables
// do not know is still shown: a role or status capitalised, a delivery method as it is, a signing
// method by the service's own label.
#pragma once

#include "service/ContactWireTypes.h"
#include "service/WireVocabularies.h"

#include <QCoreApplication>
#include <QList>
#include <QString>

#include <optional>

class DraftLabels {
    Q_DECLARE_TR_FUNCTIONS(DraftLabels)

public:
    // "Fält" for no type and for one outside the table.
    static QString inputType(const std::optional<PlacedFieldInputType> &type);
    static QString role(const SignerRole &role);
    // None without a code. The fixed names win over the service's; other codes take the label of
    // the first offered method with that code, else the code itself.
    static std::optional<QString> signatureType(const std::optional<SignatureType> &code,
                                                const QList<SignatureMethod> &methods);
    // No method reads as e-mail.
    static QString deliveryMethod(const std::optional<DeliveryMethod> &method);
    static QString documentStatus(const DocumentStatus &status);

    // First letter of every word (split at white space) upper-case, every other letter lower-case.
    static QString capitalized(const QString &text);
};
