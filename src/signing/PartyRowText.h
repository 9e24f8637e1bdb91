// What a party's row says: the initials in its circle, the contact and role line, and, once the
// document was sent, how far the party has come on the service.
#pragma once

#include "drafts/DraftModels.h"
#include "service/DocumentWireTypes.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QLocale>
#include <QString>

#include <optional>

class PartyRowText {
    Q_DECLARE_TR_FUNCTIONS(PartyRowText)

public:
    enum class Tone { green, red, secondary };
    struct Status {
        QString text;
        Tone tone = Tone::secondary;
        bool operator==(const Status &) const = default;
    };

    // The first characters of the first two words (split at spaces only), upper-case; "?" when
    // the name has no word.
    static QString initials(const QString &name);
    // "Namnlös part" for an empty name; a name of blanks is shown as it is.
    static QString displayName(const QString &name);
    // The e-mail address, else the telephone number, then the role unless it is a signer, joined
    // by " · "; none when neither is there.
    static std::optional<QString> subtitle(const DraftParty &party);
    // The service's signer's progress; none without a signer, and for a party that is no signer
    // once it neither signed nor declined.
    static std::optional<Status> status(const std::optional<DocumentSigner> &signer,
                                        const QLocale &locale = QLocale());
    // "Signerat " and the day with the abbreviated month, in the locale's order.
    static QString signedText(const QDateTime &signedAt, const QLocale &locale = QLocale());
};
