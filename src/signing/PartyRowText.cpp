/*
 * Turns a party and its service signer into the short texts of a row. The functions share no
 * state: status() hands a dated signature to signedText(), which asks monthBeforeDay() how to
 * order the date. An empty optional means the row has nothing to show in that place.
 */
#include "signing/PartyRowText.h"

#include "signing/DraftLabels.h"
#include "signing/Graphemes.h"

namespace {

// Whether the locale writes the month before the day of the month, as its long dates show (the
// short ones may be numeric and year first). A run of more than two "d" is the weekday.
bool monthBeforeDay(const QLocale &locale)
{
    const QString format = locale.dateFormat(QLocale::LongFormat);
    qsizetype day = -1;
    qsizetype month = -1;
    // Steps over whole runs of one letter, so a run's length tells a day number from a weekday. In
    // "dddd, MMMM d, yyyy" the four-letter run is passed over, the month is found at 6 and the day
    // at 11, so the month comes first; in "d MMMM yyyy" they are at 2 and 0.
    for (qsizetype i = 0; i < format.size();) {
        qsizetype end = i;
        while (end < format.size() && format.at(end) == format.at(i))
            ++end;
        if (format.at(i) == QLatin1Char('d') && end - i <= 2 && day < 0)
            day = i;
        else if (format.at(i) == QLatin1Char('M') && month < 0)
            month = i;
        i = end;
    }
    // A format lacking either part counts as day first.
    return month >= 0 && day >= 0 && month < day;
}

bool present(const std::optional<QString> &text)
{
    return text && !text->isEmpty();
}

} // namespace

QString PartyRowText::initials(const QString &name)
{
    // Skipping empty parts keeps doubled spaces from using up one of the two places: "anna  maria
    // berg" gives "AM".
    const QStringList words = name.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    QString letters;
    for (qsizetype i = 0; i < words.size() && i < 2; ++i)
        letters += leadingGraphemes(words.at(i), 1);
    letters = letters.toUpper();
    return letters.isEmpty() ? QStringLiteral("?") : letters;
}

QString PartyRowText::displayName(const QString &name)
{
    return name.isEmpty() ? tr("Namnlös part") : name;
}

std::optional<QString> PartyRowText::subtitle(const DraftParty &party)
{
    QStringList pieces;
    if (present(party.email))
        pieces.append(*party.email);
    else if (present(party.phone))
        pieces.append(*party.phone);
    if (party.role != SignerRole::signer.rawValue())
        pieces.append(DraftLabels::role(SignerRole(party.role)));
    if (pieces.isEmpty())
        return std::nullopt;
    return pieces.join(QStringLiteral(" · "));
}

std::optional<PartyRowText::Status> PartyRowText::status(const std::optional<DocumentSigner> &signer,
                                                         const QLocale &locale)
{
    if (!signer)
        return std::nullopt;
    // The order of the checks decides which fact wins. Signed and rejected come before the role
    // check, so they show for a party of any role.
    if (signer->signingStatus == SigningStatus::signed_) {
        if (signer->signedAt)
            return Status{signedText(*signer->signedAt, locale), Tone::green};
        return Status{tr("Signerat"), Tone::green};
    }
    if (signer->signingStatus == SigningStatus::rejected)
        return Status{tr("Avböjt"), Tone::red};
    if (signer->role != SignerRole::signer)
        return std::nullopt;
    // Tested before the send status, so a signer who has opened the document reads as such even if
    // a delivery bounced.
    if (signer->readStatus == ReadStatus::opened || signer->readStatus == ReadStatus::read)
        return Status{tr("Öppnat"), Tone::secondary};
    if (signer->sendStatus == SendStatus::bounced || signer->sendStatus == SendStatus::failed)
        return Status{tr("Kunde inte levereras"), Tone::red};
    return Status{tr("Väntar"), Tone::secondary};
}

QString PartyRowText::signedText(const QDateTime &signedAt, const QLocale &locale)
{
    const QString format = monthBeforeDay(locale) ? QStringLiteral("MMM d") : QStringLiteral("d MMM");
    // Converted to local time before the date is taken: 22:30 UTC on 3 May is 4 May for a user two
    // hours ahead.
    return tr("Signerat %1").arg(locale.toString(signedAt.toLocalTime().date(), format));
}
