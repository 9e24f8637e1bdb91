#include "service/APIError.h"

#include <QCoreApplication>

APIError APIError::http(int status, std::optional<APIErrorBody> body)
{
    APIError error(Kind::Http);
    error.m_status = status;
    error.m_body = std::move(body);
    return error;
}

APIError APIError::transport(QString detail, int answerStatus)
{
    APIError error(Kind::Transport);
    error.m_detail = std::move(detail);
    error.m_status = answerStatus;
    return error;
}

APIError APIError::decoding(QString detail)
{
    APIError error(Kind::Decoding);
    error.m_detail = std::move(detail);
    return error;
}

APIError APIError::sessionExpired()
{
    return APIError(Kind::SessionExpired);
}

APIError APIError::offline(int answerStatus)
{
    APIError error(Kind::Offline);
    error.m_status = answerStatus;
    return error;
}

APIError APIError::connectionLost(int answerStatus)
{
    APIError error = offline(answerStatus);
    error.m_connectionLost = true;
    return error;
}

QString APIError::description() const
{
    switch (m_kind) {
    case Kind::Http:
        if (m_body)
            return m_body->message;
        return QCoreApplication::translate("APIError", "Något gick fel (%1). Försök igen.").arg(m_status);
    case Kind::Transport:
        return QCoreApplication::translate("APIError", "Kunde inte nå mirvo. Försök igen.");
    case Kind::Decoding:
        return QCoreApplication::translate("APIError", "Svaret från mirvo gick inte att läsa.");
    case Kind::SessionExpired:
        return QCoreApplication::translate("APIError", "Du har loggats ut. Logga in igen.");
    case Kind::Offline:
        // The service was reached: the network is there.
        if (m_connectionLost && m_status > 0)
            return QCoreApplication::translate("APIError", "Svaret från mirvo gick inte att läsa.");
        if (m_connectionLost)
            return QCoreApplication::translate("APIError", "Kunde inte nå mirvo. Försök igen.");
        break;
    }
    return QCoreApplication::translate("APIError", "Ingen internetanslutning.");
}

const char *APIError::what() const noexcept
{
    switch (m_kind) {
    case Kind::Http:
        return "APIError.http";
    case Kind::Transport:
        return "APIError.transport";
    case Kind::Decoding:
        return "APIError.decoding";
    case Kind::SessionExpired:
        return "APIError.sessionExpired";
    case Kind::Offline:
        break;
    }
    return "APIError.offline";
}

bool APIError::operator==(const APIError &other) const
{
    return m_kind == other.m_kind && m_status == other.m_status &&
           m_connectionLost == other.m_connectionLost && m_body == other.m_body && m_detail == other.m_detail;
}
