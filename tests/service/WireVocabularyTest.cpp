#include "service/DocumentWireTypes.h"
#include "service/JSONCoding.h"
#include "service/WireVocabularies.h"

#include "WireTestHelpers.h"

#include <QJsonArray>
#include <QSet>

#include <gtest/gtest.h>

using namespace wiretest;

TEST(WireEnum, AnyWordIsHeldAndWrittenBackUnchanged)
{
    for (const char *word : {"DRAFT", "ARCHIVED_BY_ROBOT", "", "draft", " DRAFT ", "Å_ÄNDRAD"}) {
        SCOPED_TRACE(word);
        const QJsonValue json(QString::fromUtf8(word));
        const DocumentStatus status = DocumentStatus::fromJSON(json);
        EXPECT_EQ(status.rawValue(), QString::fromUtf8(word));
        EXPECT_EQ(status.toJSON(), json);
        EXPECT_EQ(DocumentStatus(QString::fromUtf8(word)), status);
    }
}

TEST(WireEnum, LetterCaseCounts)
{
    EXPECT_NE(DocumentStatus::fromJSON(QJsonValue(QStringLiteral("draft"))), DocumentStatus::draft);
    EXPECT_EQ(DocumentStatus::fromJSON(QJsonValue(QStringLiteral("DRAFT"))), DocumentStatus::draft);
    EXPECT_EQ(SignerRole("SIGNER"), SignerRole::signer);
}

TEST(WireEnum, OnlyAStringIsAWord)
{
    for (const QJsonValue &json :
         {QJsonValue(3), QJsonValue(true), QJsonValue(QJsonArray{QStringLiteral("A")}),
          QJsonValue(QJsonObject{}), QJsonValue(QJsonValue::Null)}) {
        EXPECT_THROW(SignerRole::fromJSON(json), DecodingError);
    }
}

TEST(WireEnum, HashIsTheHashOfTheWord)
{
    QSet<DocumentStatus> set{DocumentStatus::draft, DocumentStatus("DRAFT"), DocumentStatus("NEW_WORD")};
    EXPECT_EQ(set.size(), 2);
    EXPECT_TRUE(set.contains(DocumentStatus(QStringLiteral("NEW_WORD"))));
    EXPECT_EQ(qHash(DocumentStatus::completed, 7), qHash(QStringLiteral("COMPLETED"), 7));
}

TEST(WireEnum, UnknownWordInsideAValueSurvivesARoundTrip)
{
    QJsonObject signer = object(R"({"id":"s1","name":"Anna","role":"WITNESS","signingStatus":"AWAITING_ID",
        "readStatus":"","deliveryMethod":"CARRIER_PIGEON","isMe":false,"sendStatus":"QUEUED",
        "requiredSignature":"NO_BANKID"})");
    const DocumentSigner read = DocumentSigner::fromJSON(signer);
    EXPECT_EQ(read.role.rawValue(), QStringLiteral("WITNESS"));
    EXPECT_NE(read.signingStatus, SigningStatus::signed_);
    EXPECT_EQ(read.readStatus.rawValue(), QString());
    EXPECT_EQ(QJsonValue(read.toJSON()), QJsonValue(signer));
}

TEST(WireEnum, ANumberWhereAWordIsExpectedFailsTheEnclosingValue)
{
    const QJsonObject signer = object(R"({"id":"s1","name":"Anna","role":1,"signingStatus":"SIGNED",
        "readStatus":"READ","deliveryMethod":"EMAIL","isMe":false})");
    EXPECT_TRUE(fails<DocumentSigner>(signer));
}

TEST(WireEnum, EveryKnownWordInTheServiceForm)
{
    const std::pair<QString, const char *> words[] = {
        {DocumentStatus::draft.rawValue(), "DRAFT"},
        {DocumentStatus::pendingApproval.rawValue(), "PENDING_APPROVAL"},
        {DocumentStatus::pending.rawValue(), "PENDING"},
        {DocumentStatus::completed.rawValue(), "COMPLETED"},
        {DocumentStatus::expired.rawValue(), "EXPIRED"},
        {DocumentStatus::cancelled.rawValue(), "CANCELLED"},
        {DocumentStatus::rejected.rawValue(), "REJECTED"},
        {SignerRole::signer.rawValue(), "SIGNER"},
        {SignerRole::reviewer.rawValue(), "REVIEWER"},
        {SignerRole::organizer.rawValue(), "ORGANIZER"},
        {SigningStatus::signed_.rawValue(), "SIGNED"},
        {SigningStatus::rejected.rawValue(), "REJECTED"},
        {ReadStatus::opened.rawValue(), "OPENED"},
        {ReadStatus::read.rawValue(), "READ"},
        {SendStatus::bounced.rawValue(), "BOUNCED"},
        {SendStatus::failed.rawValue(), "FAILED"},
        {DeliveryMethod::email.rawValue(), "EMAIL"},
        {DeliveryMethod::sms.rawValue(), "SMS"},
        {DeliveryMethod::emailAndSms.rawValue(), "EMAIL_AND_SMS"},
        {DeliveryMethod::none.rawValue(), "NONE"},
        {DeliveryMethod::inApp.rawValue(), "IN_APP"},
        {SignatureType::drawing.rawValue(), "DRAWING"},
        {SignatureType::bankid.rawValue(), "BANKID"},
        {SignatureType::seBankid.rawValue(), "SE_BANKID"},
        {SignatureType::clickToSign.rawValue(), "CLICK_TO_SIGN"},
        {SignatureType::manual.rawValue(), "MANUAL"},
        {PlacedFieldKind::input.rawValue(), "INPUT"},
        {PlacedFieldInputType::signature.rawValue(), "SIGNATURE"},
        {PlacedFieldInputType::initials.rawValue(), "INITIALS"},
        {PlacedFieldInputType::text.rawValue(), "TEXT"},
        {PlacedFieldInputType::date.rawValue(), "DATE"},
        {PlacedFieldInputType::checkbox.rawValue(), "CHECKBOX"},
        {PlacedFieldInputType::select.rawValue(), "SELECT"},
        {PlacedFieldUnit::points.rawValue(), "POINTS"},
        {PlacedFieldUnit::relative.rawValue(), "RELATIVE"},
        {PlacedFieldOrigin::bottomLeft.rawValue(), "BOTTOM_LEFT"},
        {PlacedFieldOrigin::topLeft.rawValue(), "TOP_LEFT"},
    };
    for (const auto &[word, expected] : words)
        EXPECT_EQ(word, QString::fromLatin1(expected));
}
