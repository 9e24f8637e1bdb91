/*
 * Checks the texts of a party's row as plain functions of their input, with no widget built:
 * initials, name, contact line and signing status. Most tests walk a table of inputs and expected
 * results, where an empty optional means that the row has no such text. The status table takes its
 * signed text from the same function that the last test checks against written-out dates, so a
 * fault in the date format shows up there and not in the table.
 */
#include "signing/PartyRowText.h"

#include <gtest/gtest.h>

namespace {

using Status = PartyRowText::Status;
using Tone = PartyRowText::Tone;

TEST(PartyRowTextTest, Initials)
{
    // The first letters of the first two words, in upper case: "Anna Maria Berg" gives "AM". Only
    // spaces part words, so a tab leaves one word and one letter. A letter keeps its combining
    // accent, and a name without any word gives "?".
    const QList<QPair<QString, QString>> cases{{QStringLiteral("Anna"), QStringLiteral("A")},
                                               {QStringLiteral("anna berg"), QStringLiteral("AB")},
                                               {QStringLiteral("Anna Maria Berg"), QStringLiteral("AM")},
                                               {QStringLiteral("  Anna   Berg  "), QStringLiteral("AB")},
                                               {QStringLiteral("Anna\tBerg"), QStringLiteral("A")},
                                               {QStringLiteral("åsa öberg"), QStringLiteral("ÅÖ")},
                                               {QStringLiteral("e\u0301va"), QStringLiteral("E\u0301")},
                                               {QString(), QStringLiteral("?")},
                                               {QStringLiteral("   "), QStringLiteral("?")}};
    for (const auto &[name, initials] : cases)
        EXPECT_EQ(PartyRowText::initials(name), initials) << name.toStdString();
}

TEST(PartyRowTextTest, DisplayNameNamesOnlyAnEmptyName)
{
    // Only a name of no characters is replaced. Three spaces come back unchanged here, though
    // their initials are "?".
    EXPECT_EQ(PartyRowText::displayName(QString()), QStringLiteral("Namnlös part"));
    EXPECT_EQ(PartyRowText::displayName(QStringLiteral("   ")), QStringLiteral("   "));
    EXPECT_EQ(PartyRowText::displayName(QStringLiteral("Anna")), QStringLiteral("Anna"));
}

TEST(PartyRowTextTest, Subtitle)
{
    struct Case {
        std::optional<QString> email;
        std::optional<QString> phone;
        QString role;
        std::optional<QString> subtitle;
    };
    const QString mail = QStringLiteral("anna@example.com");
    const QString phone = QStringLiteral("070-123 45 67");
    // E-mail goes before phone, and an empty e-mail counts as missing, so the phone takes its
    // place. The role follows after " · " unless it is SIGNER, and stands alone when there is no
    // contact. A role outside the known ones is still shown, WITNESS as "Witness". With nothing to
    // show the result is nullopt, not an empty string.
    const QList<Case> cases{
        {mail, phone, QStringLiteral("SIGNER"), mail},
        {QString(), phone, QStringLiteral("SIGNER"), phone},
        {std::nullopt, phone, QStringLiteral("REVIEWER"), phone + QStringLiteral(" · Granskare")},
        {std::nullopt, std::nullopt, QStringLiteral("ORGANIZER"), QStringLiteral("Organisatör")},
        {std::nullopt, QString(), QStringLiteral("SIGNER"), std::nullopt},
        {mail, std::nullopt, QStringLiteral("WITNESS"), mail + QStringLiteral(" · Witness")}};
    for (const Case &c : cases) {
        DraftParty party =
            DraftParty::create(std::nullopt, 0, QStringLiteral("Anna"), c.email, c.phone, c.role);
        EXPECT_EQ(PartyRowText::subtitle(party), c.subtitle) << c.role.toStdString();
    }
}

// Builds a signer from raw status strings, so that a table row can also hold a value in unexpected
// spelling, such as "read".
DocumentSigner signer(const QString &role, const QString &signing, const QString &read,
                      std::optional<QString> send = std::nullopt,
                      std::optional<QDateTime> signedAt = std::nullopt)
{
    DocumentSigner result;
    result.id = QStringLiteral("s1");
    result.role = SignerRole(role);
    result.signingStatus = SigningStatus(signing);
    result.readStatus = ReadStatus(read);
    // Without a send status the field keeps its default, which the plain waiting case relies on.
    if (send)
        result.sendStatus = SendStatus(*send);
    result.signedAt = signedAt;
    return result;
}

TEST(PartyRowTextTest, StatusTakesTheFirstRuleThatHolds)
{
    const QLocale swedish(QLocale::Swedish, QLocale::Sweden);
    const QDateTime signedAt(QDate(2026, 3, 4), QTime(12, 0));
    // Made by the function itself, so the table below doesn't depend on how the locale data
    // shortens a month.
    const QString signedText = PartyRowText::signedText(signedAt, swedish);
    struct Case {
        std::optional<DocumentSigner> signer;
        std::optional<Status> status;
    };
    const QString s = QStringLiteral("SIGNER");
    const QString r = QStringLiteral("REVIEWER");
    // The order of precedence: signed, rejected, nothing for a reviewer still pending, opened,
    // delivery failed, waiting. Rows that meet two rules fix that order: a signer who has READ
    // with a FAILED send is "Öppnat", not undelivered. Signed without a date falls back to the
    // bare "Signerat". Statuses match by exact case, so "read" doesn't count as opened and gives
    // "Väntar".
    const QList<Case> cases{
        {std::nullopt, std::nullopt},
        {signer(s, "SIGNED", "READ", std::nullopt, signedAt), Status{signedText, Tone::green}},
        {signer(r, "SIGNED", "UNREAD", std::nullopt, signedAt), Status{signedText, Tone::green}},
        {signer(s, "SIGNED", "READ"), Status{QStringLiteral("Signerat"), Tone::green}},
        {signer(r, "REJECTED", "READ"), Status{QStringLiteral("Avböjt"), Tone::red}},
        {signer(r, "PENDING", "OPENED"), std::nullopt},
        {signer(s, "PENDING", "READ", QStringLiteral("FAILED")),
         Status{QStringLiteral("Öppnat"), Tone::secondary}},
        {signer(s, "PENDING", "OPENED"), Status{QStringLiteral("Öppnat"), Tone::secondary}},
        {signer(s, "PENDING", "UNREAD", QStringLiteral("BOUNCED")),
         Status{QStringLiteral("Kunde inte levereras"), Tone::red}},
        {signer(s, "PENDING", "UNREAD", QStringLiteral("FAILED")),
         Status{QStringLiteral("Kunde inte levereras"), Tone::red}},
        {signer(s, "PENDING", "UNREAD"), Status{QStringLiteral("Väntar"), Tone::secondary}},
        {signer(s, "PENDING", "read", QStringLiteral("SENT")),
         Status{QStringLiteral("Väntar"), Tone::secondary}}};
    for (qsizetype i = 0; i < cases.size(); ++i)
        EXPECT_EQ(PartyRowText::status(cases.at(i).signer, swedish), cases.at(i).status) << i;
}

TEST(PartyRowTextTest, SignedTextHasDayAndShortMonthInTheLocalesOrder)
{
    const QDateTime signedAt(QDate(2026, 3, 4), QTime(12, 0));
    const QString swedish = PartyRowText::signedText(signedAt, QLocale(QLocale::Swedish, QLocale::Sweden));
    // A prefix check, which lets the locale data end the month with a mark such as a dot; the year
    // is ruled out separately below.
    EXPECT_TRUE(swedish.startsWith(QStringLiteral("Signerat 4 mars"))) << swedish.toStdString();
    const QString english =
        PartyRowText::signedText(signedAt, QLocale(QLocale::English, QLocale::UnitedStates));
    EXPECT_EQ(english, QStringLiteral("Signerat Mar 4"));
    EXPECT_FALSE(swedish.contains(QStringLiteral("2026")));
}

} // namespace
