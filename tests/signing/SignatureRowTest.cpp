/*
 * Checks how a PDF signature report becomes the texts, styles and icon of a signature row, with
 * Swedish wording. A small helper builds a report from integrity, trust and kind, and the tests
 * add times, an issuer or the seal flag where they matter. Static functions of SignatureRow are
 * compared with fixed strings, and a real widget is built where its labels have to be inspected.
 * The locale, the TZ variable and the icon theme belong to the whole process, so the code that
 * changes them saves the old values first and puts them back afterwards.
 */
#include "signing/SignatureRow.h"

#include <QIcon>
#include <QLabel>
#include <QLocale>

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

using Integrity = PDFSignatureReport::Integrity;
using Trust = PDFSignatureReport::Trust;
using Kind = PDFSignatureReport::Kind;
using Style = SignatureRow::Line::Style;

namespace {

// Times, issuer and seal flag keep their defaults, and the tests count on that: a report made here
// gives no date lines until a test sets a time.
PDFSignatureReport report(Integrity integrity, Trust trust, Kind kind = Kind::signature)
{
    PDFSignatureReport made;
    made.integrity = integrity;
    made.trust = trust;
    made.kind = kind;
    made.signerName = QStringLiteral("Anna Berg");
    return made;
}

// Keeps the order of the lines, so comparing with a full list also catches a missing, extra or
// misplaced line.
QStringList texts(const PDFSignatureReport &report)
{
    QStringList texts;
    for (const SignatureRow::Line &line : SignatureRow::lines(report))
        texts.append(line.text);
    return texts;
}

// Swedish, in Stockholm's time zone, for the whole test.
class SignatureRowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_locale = QLocale();
        QLocale::setDefault(QLocale(QLocale::Swedish, QLocale::Sweden));
        const char *zone = std::getenv("TZ");
        // Copied into a QByteArray because the pointer from getenv may stop being valid once the
        // variable is rewritten. An empty optional records that TZ was unset, which is not the
        // same as set to an empty text.
        m_zone = zone ? std::optional<QByteArray>(zone) : std::nullopt;
        qputenv("TZ", "Europe/Stockholm");
        // The C library keeps the zone it last read, so the new value of the variable may go
        // unnoticed until tzset runs.
        tzset();
    }
    void TearDown() override
    {
        QLocale::setDefault(m_locale);
        // A TZ that was unset has to be removed again: an empty value would mean UTC rather than
        // the system's own zone.
        if (m_zone)
            qputenv("TZ", *m_zone);
        else
            qunsetenv("TZ");
        tzset();
    }

private:
    QLocale m_locale;
    std::optional<QByteArray> m_zone;
};

} // namespace

TEST_F(SignatureRowTest, TheVerdictIcon)
{
    // The offscreen platform names no theme and searches no icon folders; do as a desktop does.
    const QStringList searchPaths = QIcon::themeSearchPaths();
    const QString theme = QIcon::themeName();
    QIcon::setThemeSearchPaths(searchPaths + QStringList{QStringLiteral("/usr/share/icons")});
    QIcon::setThemeName(QStringLiteral("Adwaita"));
    // Integrity ranks before trust: an invalid signature is red even when the certificate is
    // trusted, and a modified document gets the warning despite a trusted certificate. The green
    // seal takes both intact and trusted.
    const struct {
        Integrity integrity;
        Trust trust;
        const char *symbol;
        QColor color;
        const char *name;
    } rows[] = {
        {Integrity::intact, Trust::trusted, "checkmark.seal.fill", QColor(52, 199, 89), "Giltig"},
        {Integrity::intact, Trust::untrusted, "exclamationmark.triangle.fill", QColor(255, 149, 0),
         "Varning"},
        {Integrity::intact, Trust::unknown, "exclamationmark.triangle.fill", QColor(255, 149, 0), "Varning"},
        {Integrity::modifiedAfterSigning, Trust::trusted, "exclamationmark.triangle.fill",
         QColor(255, 149, 0), "Varning"},
        {Integrity::invalid, Trust::trusted, "xmark.octagon.fill", QColor(255, 59, 48), "Ogiltig"},
        {Integrity::invalid, Trust::unknown, "xmark.octagon.fill", QColor(255, 59, 48), "Ogiltig"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        const SignatureRow::Verdict verdict = SignatureRow::verdict(report(row.integrity, row.trust));
        EXPECT_EQ(verdict.symbol, QString::fromLatin1(row.symbol));
        EXPECT_EQ(verdict.color, row.color);
        EXPECT_EQ(verdict.accessibleName, QString::fromLatin1(row.name));

        // The word is the icon's accessible name, never a text of the row.
        const SignatureRow widget(report(row.integrity, row.trust));
        // Found by object name, so renaming the label in the widget breaks this lookup.
        const auto *icon = widget.findChild<QLabel *>(QStringLiteral("verdictIcon"));
        ASSERT_TRUE(icon);
        EXPECT_EQ(icon->accessibleName(), QString::fromLatin1(row.name));
        // The accessible name could be right with nothing drawn, so the image is checked on its
        // own.
        EXPECT_FALSE(icon->pixmap().isNull());
        // findChildren searches the whole tree, so the icon's own label is among these; it shows a
        // pixmap and its text is empty.
        for (const QLabel *label : widget.findChildren<QLabel *>())
            EXPECT_NE(label->text(), QString::fromLatin1(row.name));
    }
    QIcon::setThemeName(theme);
    QIcon::setThemeSearchPaths(searchPaths);
}

TEST_F(SignatureRowTest, TheSentences)
{
    // The sentence calls a signature valid when the document is intact and the certificate
    // trusted. Intact with an untrusted or unknown certificate says just that the document is
    // unchanged. A document timestamp follows the same rule with its own nouns.
    const struct {
        Integrity integrity;
        Trust trust;
        Kind kind;
        const char *integritySentence;
    } rows[] = {
        {Integrity::intact, Trust::trusted, Kind::signature,
         "Signaturen är giltig och dokumentet har inte ändrats sedan signeringen."},
        {Integrity::intact, Trust::untrusted, Kind::signature,
         "Dokumentet har inte ändrats sedan signeringen."},
        {Integrity::intact, Trust::unknown, Kind::signature,
         "Dokumentet har inte ändrats sedan signeringen."},
        {Integrity::modifiedAfterSigning, Trust::trusted, Kind::signature,
         "Dokumentet har ändrats efter signeringen."},
        {Integrity::invalid, Trust::trusted, Kind::signature,
         "Signaturen är ogiltig. Dokumentet eller signaturen har ändrats."},
        {Integrity::intact, Trust::trusted, Kind::documentTimestamp,
         "Tidsstämpeln är giltig och dokumentet har inte ändrats sedan tidsstämplingen."},
        {Integrity::intact, Trust::untrusted, Kind::documentTimestamp,
         "Dokumentet har inte ändrats sedan tidsstämplingen."},
        {Integrity::modifiedAfterSigning, Trust::untrusted, Kind::documentTimestamp,
         "Dokumentet har ändrats efter tidsstämplingen."},
        {Integrity::invalid, Trust::unknown, Kind::documentTimestamp,
         "Tidsstämpeln är ogiltig. Dokumentet eller tidsstämpeln har ändrats."},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.integritySentence);
        // These sentences hold letters outside ASCII, so they are decoded as UTF-8; the icon names
        // above are plain ASCII and can go through Latin-1.
        EXPECT_EQ(SignatureRow::integritySentence(report(row.integrity, row.trust, row.kind)),
                  QString::fromUtf8(row.integritySentence));
    }

    PDFSignatureReport trusted = report(Integrity::intact, Trust::trusted);
    trusted.issuerName = QStringLiteral("Mirvo CA");
    EXPECT_EQ(SignatureRow::trustSentence(trusted),
              QStringLiteral("Certifikatet är utfärdat av Mirvo CA, en betrodd utfärdare."));
    // The issuer is optional even for a trusted certificate; without it the sentence has to read
    // well with no name in it.
    trusted.issuerName.reset();
    EXPECT_EQ(SignatureRow::trustSentence(trusted),
              QStringLiteral("Certifikatet kommer från en betrodd utfärdare."));
    EXPECT_EQ(SignatureRow::trustSentence(report(Integrity::intact, Trust::untrusted)),
              QStringLiteral("Certifikatet kommer inte från en betrodd utfärdare."));
    EXPECT_EQ(SignatureRow::trustSentence(report(Integrity::intact, Trust::unknown)),
              QStringLiteral("Certifikatet kunde inte kontrolleras."));
}

TEST_F(SignatureRowTest, TheLines)
{
    const QDateTime signedAt(QDate(2025, 3, 3), QTime(8, 5), Qt::UTC); // 09:05 in Stockholm
    // Summer time is two hours ahead of UTC, so 10:30 becomes 12:30, while the March time moves by
    // one hour. The pair shows that the offset is taken for the date in question, not for today.
    const QDateTime stampedAt(QDate(2025, 7, 1), QTime(10, 30), Qt::UTC);
    EXPECT_EQ(SignatureRow::dateText(signedAt), QStringLiteral("3 mars 2025 kl. 09:05"));
    EXPECT_EQ(SignatureRow::dateText(stampedAt), QStringLiteral("1 juli 2025 kl. 12:30"));

    PDFSignatureReport both = report(Integrity::intact, Trust::untrusted);
    both.signingTime = signedAt;
    both.timestampTime = stampedAt;
    EXPECT_EQ(texts(both),
              (QStringList{QStringLiteral("Anna Berg"), QStringLiteral("Signerad 3 mars 2025 kl. 09:05"),
                           QStringLiteral("Tidsstämpel 1 juli 2025 kl. 12:30"),
                           QStringLiteral("Dokumentet har inte ändrats sedan signeringen."),
                           QStringLiteral("Certifikatet kommer inte från en betrodd utfärdare.")}));
    const QList<SignatureRow::Line> styled = SignatureRow::lines(both);
    EXPECT_EQ(styled.first().style, Style::title);
    // Index 3 is the integrity sentence: name, signing time and timestamp come before it, and the
    // trust sentence is last. Leaving out one of the times in the report would shift this index.
    EXPECT_EQ(styled[3].style, Style::sentence);
    EXPECT_EQ(styled.last().style, Style::secondary);

    PDFSignatureReport stamp = both;
    // The copy still has a signer name and a signing time, yet neither is shown for a document
    // timestamp: the title is a fixed text and four lines remain of five.
    stamp.kind = Kind::documentTimestamp;
    EXPECT_EQ(texts(stamp),
              (QStringList{QStringLiteral("Dokumenttidsstämpel"),
                           QStringLiteral("Tidsstämpel 1 juli 2025 kl. 12:30"),
                           QStringLiteral("Dokumentet har inte ändrats sedan tidsstämplingen."),
                           QStringLiteral("Certifikatet kommer inte från en betrodd utfärdare.")}));

    PDFSignatureReport seal = report(Integrity::intact, Trust::trusted);
    seal.isMirvoSeal = true;
    // With no signer name the title falls back to a fixed text. The seal line comes second, and
    // there are no date lines because neither time is set.
    seal.signerName.reset();
    EXPECT_EQ(texts(seal),
              (QStringList{
                  QStringLiteral("Okänd undertecknare"), QStringLiteral("Elektronisk stämpel från mirvo"),
                  QStringLiteral("Signaturen är giltig och dokumentet har inte ändrats sedan signeringen."),
                  QStringLiteral("Certifikatet kommer från en betrodd utfärdare.")}));

    // An invalid signature says nothing of its certificate.
    EXPECT_EQ(
        texts(report(Integrity::invalid, Trust::trusted)),
        (QStringList{QStringLiteral("Anna Berg"),
                     QStringLiteral("Signaturen är ogiltig. Dokumentet eller signaturen har ändrats.")}));

    // The texts can be selected.
    const SignatureRow widget(both);
    int selectable = 0;
    for (const QLabel *label : widget.findChildren<QLabel *>())
        selectable += label->textInteractionFlags().testFlag(Qt::TextSelectableByMouse) ? 1 : 0;
    // One for each of the five texts that this report gives; the icon's label must not add a
    // sixth.
    EXPECT_EQ(selectable, 5);
}

TEST_F(SignatureRowTest, AnotherTimeZoneShowsOtherClockTimes)
{
    qputenv("TZ", "America/New_York");
    tzset();
    // New York is five hours behind UTC on this date, so 08:05 becomes 03:05. The wording stays
    // Swedish because the locale is left alone.
    EXPECT_EQ(SignatureRow::dateText(QDateTime(QDate(2025, 3, 3), QTime(8, 5), Qt::UTC)),
              QStringLiteral("3 mars 2025 kl. 03:05"));
}
