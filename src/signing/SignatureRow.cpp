/*
 * Turns one validation report into a verdict icon beside a column of text lines. The static
 * functions derive the verdict and the texts from the report without any widget, and the
 * constructor turns their results into labels, so wording and order can be examined without
 * building a row. Integrity weighs more than trust: a broken signature is invalid whoever issued
 * the certificate, and trust decides between valid and warning only for an intact one. Document
 * timestamps go through the same functions with their own words.
 */
#include "signing/SignatureRow.h"

#include "widgets/Color.h"
#include "widgets/SystemSymbol.h"
#include "widgets/ToneLabel.h"

#include <QHBoxLayout>
#include <QLocale>
#include <QVBoxLayout>

namespace {

using Integrity = PDFSignatureReport::Integrity;
using Trust = PDFSignatureReport::Trust;

constexpr int kIconSize = 18;

bool isTimestamp(const PDFSignatureReport &report)
{
    return report.kind == PDFSignatureReport::Kind::documentTimestamp;
}

QString subjectWord(const PDFSignatureReport &report)
{
    return isTimestamp(report) ? SignatureRow::tr("Tidsstämpeln") : SignatureRow::tr("Signaturen");
}

QString momentWord(const PDFSignatureReport &report)
{
    return isTimestamp(report) ? SignatureRow::tr("tidsstämplingen") : SignatureRow::tr("signeringen");
}

QString title(const PDFSignatureReport &report)
{
    if (isTimestamp(report))
        return SignatureRow::tr("Dokumenttidsstämpel");
    return report.signerName ? *report.signerName : SignatureRow::tr("Okänd undertecknare");
}

ToneLabel *lineLabel(const QString &text, TextTone tone, QWidget *parent)
{
    auto *label = new ToneLabel(text, tone, parent);
    label->setWordWrap(true);
    // Signer and issuer names end up in these labels; as plain text, markup in a name is shown
    // literally instead of being rendered.
    label->setTextFormat(Qt::PlainText);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    return label;
}

} // namespace

SignatureRow::Verdict SignatureRow::verdict(const PDFSignatureReport &report)
{
    if (report.integrity == Integrity::invalid)
        return {QStringLiteral("xmark.octagon.fill"), Color::systemRed(), tr("Ogiltig")};
    if (report.integrity == Integrity::intact && report.trust == Trust::trusted)
        return {QStringLiteral("checkmark.seal.fill"), Color::systemGreen(), tr("Giltig")};
    // Left over are a document changed after signing, whatever the trust, and an intact one whose
    // certificate is untrusted or unknown.
    return {QStringLiteral("exclamationmark.triangle.fill"), Color::systemOrange(), tr("Varning")};
}

QString SignatureRow::integritySentence(const PDFSignatureReport &report)
{
    switch (report.integrity) {
    case Integrity::intact:
        // The same condition as for the green verdict, so the text says valid only where the icon
        // does. Otherwise the sentence speaks of the document alone and trustSentence tells about
        // the certificate.
        if (report.trust == Trust::trusted)
            return tr("%1 är giltig och dokumentet har inte ändrats sedan %2.")
                .arg(subjectWord(report), momentWord(report));
        return tr("Dokumentet har inte ändrats sedan %1.").arg(momentWord(report));
    case Integrity::modifiedAfterSigning:
        return tr("Dokumentet har ändrats efter %1.").arg(momentWord(report));
    case Integrity::invalid:
        // The subject is used twice, lower-cased inside the sentence: a signature gives
        // "Signaturen är ogiltig. Dokumentet eller signaturen har ändrats."
        return tr("%1 är ogiltig. Dokumentet eller %2 har ändrats.")
            .arg(subjectWord(report), QLocale().toLower(subjectWord(report)));
    }
    return {};
}

QString SignatureRow::trustSentence(const PDFSignatureReport &report)
{
    switch (report.trust) {
    case Trust::trusted:
        if (report.issuerName)
            return tr("Certifikatet är utfärdat av %1, en betrodd utfärdare.").arg(*report.issuerName);
        return tr("Certifikatet kommer från en betrodd utfärdare.");
    case Trust::untrusted:
        return tr("Certifikatet kommer inte från en betrodd utfärdare.");
    case Trust::unknown:
        return tr("Certifikatet kunde inte kontrolleras.");
    }
    return {};
}

QString SignatureRow::dateText(const QDateTime &date)
{
    // With a local zone one hour ahead of UTC, 08:05 UTC is shown as 09:05; near midnight the day
    // can change too.
    const QDateTime local = date.toLocalTime();
    return QLocale().toString(local, QStringLiteral("d MMMM yyyy")) + tr(" kl. ") +
           QLocale().toString(local, QStringLiteral("HH:mm"));
}

QList<SignatureRow::Line> SignatureRow::lines(const PDFSignatureReport &report)
{
    using Style = Line::Style;
    QList<Line> lines{{title(report), Style::title}};
    if (report.isMirvoSeal)
        lines.append({tr("Elektronisk stämpel från mirvo"), Style::secondary});
    // A document timestamp's time is its stamp, never a signing.
    if (!isTimestamp(report) && report.signingTime)
        lines.append({tr("Signerad %1").arg(dateText(*report.signingTime)), Style::primary});
    // Applies to both kinds: a signature with both times gets two lines, a document timestamp at
    // most this one.
    if (report.timestampTime)
        lines.append({tr("Tidsstämpel %1").arg(dateText(*report.timestampTime)), Style::primary});
    lines.append({integritySentence(report), Style::sentence});
    if (report.integrity != Integrity::invalid)
        lines.append({trustSentence(report), Style::secondary});
    return lines;
}

SignatureRow::SignatureRow(const PDFSignatureReport &report, QWidget *parent) : QWidget(parent)
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 12, 0, 12);
    layout->setSpacing(10);

    const Verdict shown = verdict(report);
    auto *icon = new QLabel(this);
    icon->setObjectName(QStringLiteral("verdictIcon"));
    icon->setPixmap(tintedSystemSymbol(shown.symbol, kIconSize, shown.color, devicePixelRatioF()));
    icon->setFixedSize(kIconSize, kIconSize);
    icon->setAccessibleName(shown.accessibleName);
    // A pixmap does not tell which symbol it was drawn from, so the name is kept on the label as a
    // property.
    icon->setProperty("symbol", shown.symbol);
    // Stays level with the title when the texts wrap over several lines.
    layout->addWidget(icon, 0, Qt::AlignTop);

    auto *texts = new QVBoxLayout;
    texts->setSpacing(4);
    for (const Line &line : lines(report)) {
        using Style = Line::Style;
        ToneLabel *label = lineLabel(
            line.text, line.style == Style::secondary ? TextTone::secondary : TextTone::primary, this);
        if (line.style == Style::title)
            label->setRelativeFont(1, QFont::DemiBold);
        if (line.style == Style::sentence)
            texts->addSpacing(4);
        texts->addWidget(label);
    }
    layout->addLayout(texts, 1);
}
