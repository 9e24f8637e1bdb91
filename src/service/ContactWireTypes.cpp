/*
 * Converts contacts, signing methods and their lists between JSON and value types, and hashes
 * them. Decoding goes from the outside in: a list's fromJSON hands the element's fromJSON to the
 * reader, which applies it to the entries. toJSON writes the same member names that fromJSON
 * reads, so a renamed member has to change in both.
 */
#include "service/ContactWireTypes.h"

#include "service/JSONBuilder.h"
#include "service/JSONReader.h"
#include "service/WireHash.h"

Contact Contact::fromJSON(const QJsonValue &value, const QString &codingPath)
{
    const JSONReader r(value, codingPath);
    Contact c;
    c.id = r.string(QStringLiteral("id"));
    // The names and the colour are required, while email, phone and companyName may be missing and
    // then stay nullopt.
    c.firstName = r.string(QStringLiteral("firstName"));
    c.lastName = r.string(QStringLiteral("lastName"));
    c.email = r.optionalString(QStringLiteral("email"));
    c.phone = r.optionalString(QStringLiteral("phone"));
    c.companyName = r.optionalString(QStringLiteral("companyName"));
    c.color = r.string(QStringLiteral("color"));
    return c;
}

QJsonObject Contact::toJSON() const
{
    return JSONBuilder()
        .set(QStringLiteral("id"), id)
        .set(QStringLiteral("firstName"), firstName)
        .set(QStringLiteral("lastName"), lastName)
        .set(QStringLiteral("email"), email)
        .set(QStringLiteral("phone"), phone)
        .set(QStringLiteral("companyName"), companyName)
        .set(QStringLiteral("color"), color)
        .json();
}

ContactList ContactList::fromJSON(const QJsonValue &value, const QString &codingPath)
{
    const JSONReader r(value, codingPath);
    ContactList l;
    l.data = r.list(QStringLiteral("data"), &Contact::fromJSON);
    // Shares the page type of the document list, so a change to its decoding affects the contact
    // search too.
    l.pagination = r.member(QStringLiteral("pagination"), &Pagination::fromJSON);
    return l;
}

QJsonObject ContactList::toJSON() const
{
    return JSONBuilder()
        .set(QStringLiteral("data"), data)
        .set(QStringLiteral("pagination"), pagination)
        .json();
}

SignatureMethod SignatureMethod::fromJSON(const QJsonValue &value, const QString &codingPath)
{
    const JSONReader r(value, codingPath);
    SignatureMethod m;
    // The code goes through the decoder of its own vocabulary type; the label is taken as plain
    // text.
    m.code = r.member(QStringLiteral("code"), &SignatureType::fromJSON);
    m.label = r.string(QStringLiteral("label"));
    return m;
}

QJsonObject SignatureMethod::toJSON() const
{
    return JSONBuilder().set(QStringLiteral("code"), code).set(QStringLiteral("label"), label).json();
}

SignatureMethodList SignatureMethodList::fromJSON(const QJsonValue &value, const QString &codingPath)
{
    const JSONReader r(value, codingPath);
    return SignatureMethodList{r.list(QStringLiteral("items"), &SignatureMethod::fromJSON)};
}

QJsonObject SignatureMethodList::toJSON() const
{
    return JSONBuilder().set(QStringLiteral("items"), items).json();
}

// Covers the same members as the defaulted operator==, so equal contacts hash alike. A member
// added to the struct belongs here as well.
size_t qHash(const Contact &v, size_t seed)
{
    return wireHash(seed, v.id, v.firstName, v.lastName, v.email, v.phone, v.companyName, v.color);
}

size_t qHash(const ContactList &v, size_t seed)
{
    return wireHash(seed, v.data, v.pagination);
}

// The label counts too, as it does in operator==: two entries with one code but different labels
// are different values.
size_t qHash(const SignatureMethod &v, size_t seed)
{
    return wireHash(seed, v.code, v.label);
}

size_t qHash(const SignatureMethodList &v, size_t seed)
{
    return wireHash(seed, v.items);
}
