#include "signing/DraftLabels.h"

QString DraftLabels::inputType(const std::optional<PlacedFieldInputType> &type)
{
    if (type == PlacedFieldInputType::signature)
        return tr("Signatur");
    if (type == PlacedFieldInputType::initials)
        return tr("Initialer");
    if (type == PlacedFieldInputType::text)
        return tr("Text");
    if (type == PlacedFieldInputType::date)
        return tr("Datum");
    if (type == PlacedFieldInputType::checkbox)
        return tr("Kryssruta");
    if (type == PlacedFieldInputType::select)
        return tr("Val");
    return tr("Fält");
}

QString DraftLabels::role(const SignerRole &role)
{
    if (role == SignerRole::signer)
        return tr("Undertecknare");
    if (role == SignerRole::organizer)
        return tr("Organisatör");
    if (role == SignerRole::reviewer)
        return tr("Granskare");
    return capitalized(role.rawValue());
}

std::optional<QString> DraftLabels::signatureType(const std::optional<SignatureType> &code,
                                                  const QList<SignatureMethod> &methods)
{
    if (!code)
        return std::nullopt;
    if (*code == SignatureType::drawing)
        return tr("Ritad signatur");
    if (*code == SignatureType::bankid || *code == SignatureType::seBankid)
        return tr("Svenskt BankID");
    if (*code == SignatureType::clickToSign)
        return tr("Klicksignering");
    if (*code == SignatureType::manual)
        return tr("Manuell signatur");
    for (const SignatureMethod &method : methods) {
        if (method.code == *code)
            return method.label;
    }
    return code->rawValue();
}

QString DraftLabels::deliveryMethod(const std::optional<DeliveryMethod> &method)
{
    if (!method || *method == DeliveryMethod::email)
        return tr("E-post");
    if (*method == DeliveryMethod::sms)
        return QStringLiteral("SMS");
    if (*method == DeliveryMethod::emailAndSms)
        return tr("E-post och SMS");
    if (*method == DeliveryMethod::none)
        return tr("Ingen");
    if (*method == DeliveryMethod::inApp)
        return tr("På denna enhet");
    return method->rawValue();
}

QString DraftLabels::documentStatus(const DocumentStatus &status)
{
    if (status == DocumentStatus::draft)
        return tr("Utkast");
    if (status == DocumentStatus::pendingApproval)
        return tr("Väntar på godkännande");
    if (status == DocumentStatus::pending)
        return tr("Väntar på signering");
    if (status == DocumentStatus::completed)
        return tr("Signerat");
    if (status == DocumentStatus::expired)
        return tr("Utgånget");
    if (status == DocumentStatus::cancelled)
        return tr("Återkallat");
    if (status == DocumentStatus::rejected)
        return tr("Avböjt");
    return capitalized(status.rawValue());
}

QString DraftLabels::capitalized(const QString &text)
{
    QString result;
    result.reserve(text.size());
    bool wordStart = true;
    for (const QChar c : text) {
        if (c.isSpace()) {
            result.append(c);
            wordStart = true;
            continue;
        }
        result.append(wordStart ? c.toUpper() : c.toLower());
        wordStart = false;
    }
    return result;
}
