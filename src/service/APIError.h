// Every failure of a request to the service: an HTTP status outside 2xx (with the service's error
// body when it could be read), a transport failure, an unreadable answer, an expired session, or
// no network. A connection that dropped after the request went out is of the no-network kind too
// (the request may be repeated with its key), but tells the user what happened instead. A
// transport failure or lost connection after the answer's status arrived keeps that status, so
// that a success whose body did not arrive is told from a request never answered. The carried
// texts are technical; description() gives the Swedish user text.
#pragma once

#include "service/APIErrorBody.h"

#include <QString>

#include <exception>
#include <optional>

class APIError : public std::exception {
public:
    enum class Kind { Http, Transport, Decoding, SessionExpired, Offline };

    static APIError http(int status, std::optional<APIErrorBody> body = std::nullopt);
    // answerStatus: the HTTP status of an answer whose body could not be read, 0 when none came.
    static APIError transport(QString detail, int answerStatus = 0);
    static APIError decoding(QString detail);
    static APIError sessionExpired();
    // The system reports no network, or the service's host cannot be resolved.
    static APIError offline(int answerStatus = 0);
    // Kind Offline: the connection dropped after the request went out, the machine online.
    static APIError connectionLost(int answerStatus = 0);

    Kind kind() const { return m_kind; }
    // Http: its status. Transport and Offline: the status of an answer cut short, else 0.
    int status() const { return m_status; }
    const std::optional<APIErrorBody> &body() const { return m_body; } // Http only
    const QString &detail() const { return m_detail; }                 // Transport, Decoding
    // Offline only: the connection dropped rather than no network being there.
    bool isConnectionLost() const { return m_connectionLost; }

    // The text shown to the user; the service's own message when it sent one.
    QString description() const;
    // The case name only: details stay out of anything that might be printed.
    const char *what() const noexcept override;

    bool operator==(const APIError &other) const;

private:
    explicit APIError(Kind kind) : m_kind(kind) {}

    Kind m_kind;
    int m_status = 0;
    bool m_connectionLost = false;
    std::optional<APIErrorBody> m_body;
    QString m_detail;
};
