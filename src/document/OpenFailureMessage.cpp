/*
 * Maps each open failure to a Swedish reason and shows it in a box that does not block the caller.
 * The empty reason is the signal between the two functions: openFailureReason returns it for a
 * cancelled prompt, and showOpenFailure then shows nothing.
 */
#include "document/OpenFailureMessage.h"

#include "widgets/DialogAnchor.h"
#include "widgets/NoticeBox.h"

#include <QCoreApplication>

namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("OpenFailureMessage", text);
}

} // namespace

QString openFailureReason(PdfOpenFailure failure)
{
    // There is no default case, so a compiler that checks enum switches can point out a failure
    // added without a text. Such a value would fall through to the empty reason and be dropped
    // silently by showOpenFailure.
    switch (failure) {
    case PdfOpenFailure::notLocalFile:
        return tr("Adressen pekar inte på en fil på den här datorn.");
    case PdfOpenFailure::missing:
        return tr("Filen finns inte.");
    case PdfOpenFailure::unusableName:
        return tr("Filnamnet kan inte användas eftersom det innehåller tecken som inte kan läsas. Byt namn "
                  "på filen och försök igen.");
    case PdfOpenFailure::notRegularFile:
        return tr("Det är en mapp eller en specialfil, inte en vanlig fil.");
    case PdfOpenFailure::unreadable:
        return tr("Filen kunde inte läsas. Kontrollera att du har behörighet att läsa den.");
    case PdfOpenFailure::empty:
        return tr("Filen är tom.");
    case PdfOpenFailure::notPdf:
        return tr("Filen är ingen PDF.");
    case PdfOpenFailure::damaged:
        return tr("Filen är skadad och kan inte läsas som PDF.");
    case PdfOpenFailure::encryptedForCertificate:
        return tr("Filen är krypterad för ett certifikat och kan inte öppnas här.");
    case PdfOpenFailure::noPages:
        return tr("PDF:en har inga sidor.");
    case PdfOpenFailure::copyFailed:
        return tr("Filen är för stor för att läsas in, och det gick inte att spara en arbetskopia av den.");
    case PdfOpenFailure::cancelled:
        break;
    }
    return QString();
}

void showOpenFailure(const QUrl &url, PdfOpenFailure failure)
{
    const QString reason = openFailureReason(failure);
    if (reason.isEmpty())
        return;
    // An address that is not a local file is shown whole, since the address itself is what the
    // reason is about.
    const QString name = url.isLocalFile() ? url.fileName() : url.toDisplayString();
    // The name is put in by a single arg() call, so a name that itself contains %1 is shown as it
    // is.
    auto *box = new NoticeBox(tr("Kunde inte öppna"), tr("”%1” kunde inte öppnas.").arg(name), reason,
                              dialogAnchor());
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->addOkButton();
    box->open();
}
