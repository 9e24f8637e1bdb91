// The service's address-book contacts matching a search, and the signing methods it offers a
// signer. Decoding is strict: one bad entry fails the whole answer; unknown members are ignored.
#pragma once

#include "service/DocumentListWireTypes.h"
#include "service/WireVocabularies.h"

#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

struct Contact {
    QString id;
    QString firstName;
    QString lastName;
    std::optional<QString> email;
    std::optional<QString> phone;
    std::optional<QString> companyName;
    QString color;

    static Contact fromJSON(const QJsonValue &value, const QString &codingPath = {});
    QJsonObject toJSON() const;
    bool operator==(const Contact &) const = default;
};

// The answer of the contact search.
struct ContactList {
    QList<Contact> data;
    Pagination pagination;

    static ContactList fromJSON(const QJsonValue &value, const QString &codingPath = {});
    QJsonObject toJSON() const;
    bool operator==(const ContactList &) const = default;
};

// A signing method; identified by its code, `label` is the service's own name for it.
struct SignatureMethod {
    SignatureType code;
    QString label;

    static SignatureMethod fromJSON(const QJsonValue &value, const QString &codingPath = {});
    QJsonObject toJSON() const;
    bool operator==(const SignatureMethod &) const = default;
};

struct SignatureMethodList {
    QList<SignatureMethod> items;

    static SignatureMethodList fromJSON(const QJsonValue &value, const QString &codingPath = {});
    QJsonObject toJSON() const;
    bool operator==(const SignatureMethodList &) const = default;
};

size_t qHash(const Contact &value, size_t seed = 0);
size_t qHash(const ContactList &value, size_t seed = 0);
size_t qHash(const SignatureMethod &value, size_t seed = 0);
size_t qHash(const SignatureMethodList &value, size_t seed = 0);
