/*
 * Reads contact lists and signature method lists from service JSON, checks that bad members are
 * refused, and checks the exact bytes written back. A literal is parsed into a JSON object,
 * decoded into the typed list and compared field by field. The result is then re-encoded, or one
 * member of the object is altered and the decode is expected to fail. A fault in one row has to
 * fail the whole list, not just drop that row.
 */
#include "service/ContactWireTypes.h"

#include "WireTestHelpers.h"

#include <QJsonArray>

#include <gtest/gtest.h>

using namespace wiretest;

namespace {

// The two contacts cover both shapes: c-1 has all its optional texts, while c-2 has an empty
// lastName, a null email and no phone or companyName key. createdAt is read past and does not come
// back in the written form.
const char *kContacts = R"({"data":[
    {"id":"c-1","firstName":"Anna","lastName":"Berg","email":"anna@example.se","phone":"+46701234567",
     "companyName":"Berg AB","color":"#336699","createdAt":"2024-01-01T00:00:00Z"},
    {"id":"c-2","firstName":"Bo","lastName":"","email":null,"color":"#993366"}],
  "pagination":{"count":2,"currentPage":1,"perPage":20,"totalPages":1}})";

} // namespace

TEST(ContactWire, ReadsContactsWithAndWithoutOptionals)
{
    const ContactList list = decoded<ContactList>(object(kContacts));
    ASSERT_EQ(list.data.size(), 2);
    EXPECT_EQ(list.data[0].companyName, QStringLiteral("Berg AB"));
    EXPECT_EQ(list.data[0].phone, QStringLiteral("+46701234567"));
    // A null email and the absent phone and companyName must all end up unset, so one value among
    // the three is enough to fail this.
    EXPECT_FALSE(list.data[1].email || list.data[1].phone || list.data[1].companyName);
    // lastName is required but may be empty. Qt compares an empty and a null QString as equal, so
    // QString() matches "" here.
    EXPECT_EQ(list.data[1].lastName, QString());
    EXPECT_EQ(list.pagination, (Pagination{2, 1, 20, 1}));
    EXPECT_EQ(decoded<ContactList>(ServiceJSON::decode(encoded(list)).toObject()), list);

    // Members in key order, an absent phone not written at all.
    Contact noPhone = list.data[0];
    noPhone.phone.reset();
    EXPECT_EQ(encoded(noPhone),
              QByteArray(R"({"color":"#336699","companyName":"Berg AB","email":"anna@example.se",)"
                         R"("firstName":"Anna","id":"c-1","lastName":"Berg"})"));
    EXPECT_NE(noPhone, list.data[0]);
    // Unequal values may share a hash in general, so this expectation holds only as long as phone
    // feeds into the hash.
    EXPECT_NE(qHash(noPhone), qHash(list.data[0]));

    // An empty array is a valid page, unlike the missing or null data refused in the next test,
    // and pagination is still read.
    const ContactList empty =
        decoded<ContactList>(with(object(kContacts), QStringLiteral("data"), QJsonArray()));
    EXPECT_TRUE(empty.data.isEmpty());
    EXPECT_EQ(empty.pagination.perPage, 20);
}

TEST(ContactWire, OneBadContactFailsTheList)
{
    const QJsonObject list = object(kContacts);
    const QJsonObject contact = list.value(QStringLiteral("data")).toArray()[0].toObject();
    // The page holds only the changed contact, so a refusal can't be owed to another row.
    const auto withContact = [&](const QJsonObject &changed) {
        return with(list, QStringLiteral("data"), QJsonArray{changed});
    };
    // Each case departs from the valid page in one place. The phone case shows that a number is
    // not turned into text, even when its digits would make a plausible phone number.
    const std::pair<const char *, QJsonObject> cases[] = {
        {"no id", withContact(without(contact, QStringLiteral("id")))},
        {"null firstName", withContact(with(contact, QStringLiteral("firstName"), null()))},
        {"no lastName", withContact(without(contact, QStringLiteral("lastName")))},
        {"no color", withContact(without(contact, QStringLiteral("color")))},
        {"phone a number", withContact(with(contact, QStringLiteral("phone"), 46701234567.0))},
        {"email an object", withContact(with(contact, QStringLiteral("email"), QJsonObject{}))},
        {"no data", without(list, QStringLiteral("data"))},
        {"null data", with(list, QStringLiteral("data"), null())},
        {"no pagination", without(list, QStringLiteral("pagination"))},
    };
    for (const auto &[name, json] : cases) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(fails<ContactList>(json));
    }
}

TEST(SignatureMethodWire, UnknownCodesReadWithTheServiceLabel)
{
    const SignatureMethodList methods = decoded<SignatureMethodList>(object(R"({"items":[
        {"code":"SE_BANKID","label":"BankID"},{"code":"FREJA_EID","label":"Freja eID","icon":"f"}]})"));
    ASSERT_EQ(methods.items.size(), 2);
    EXPECT_EQ(methods.items[0].code, SignatureType::seBankid);
    // A code is kept as the text received, so one without a constant of its own can still be shown
    // and written back.
    EXPECT_EQ(methods.items[1].code.rawValue(), QStringLiteral("FREJA_EID"));
    EXPECT_EQ(methods.items[1].label, QStringLiteral("Freja eID"));
    // Items keep the order they came in, while the keys inside each are sorted. The icon is not
    // carried over.
    EXPECT_EQ(encoded(methods), QByteArray(R"({"items":[{"code":"SE_BANKID","label":"BankID"},)"
                                           R"({"code":"FREJA_EID","label":"Freja eID"}]})"));

    SignatureMethod relabelled = methods.items[0];
    relabelled.label = QStringLiteral("Mobilt BankID");
    EXPECT_NE(relabelled, methods.items[0]);
    EXPECT_EQ(relabelled.code, methods.items[0].code);

    EXPECT_TRUE(decoded<SignatureMethodList>(object(R"({"items":[]})")).items.isEmpty());
    EXPECT_TRUE(fails<SignatureMethodList>(object(R"({"items":null})")));
    // A missing items key is an error and not an empty list; otherwise an answer of another shape
    // would read as "no methods".
    EXPECT_TRUE(fails<SignatureMethodList>(object(R"({"methods":[]})")));
    // The code may be any text but not a number, and the label is required even for a code such as
    // MANUAL.
    EXPECT_TRUE(fails<SignatureMethodList>(object(R"({"items":[{"code":1,"label":"x"}]})")));
    EXPECT_TRUE(fails<SignatureMethodList>(object(R"({"items":[{"code":"MANUAL"}]})")));
}
