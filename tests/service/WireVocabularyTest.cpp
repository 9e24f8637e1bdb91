#include "service/document-wire-types.h"
#include "service/json-coding.h"
#include "service/wire-vocabularies.h"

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

TEST(WireEnum, LetterCaseCountsAndKnownWordsAreTheServiceForm)
{
    EXPECT_NE(DocumentStatus::fromJSON(QJsonValue(QStringLiteral("draft"))), DocumentStatus::draft);
    EXPECT_EQ(DocumentStatus::fromJSON(QJsonValue(QStringLiteral("DRAFT"))), DocumentStatus::draft);
    EXPECT_EQ(DocumentStatus::pendingApproval.rawValue(), QStringLiteral("PENDING_APPROVAL"));
    EXPECT_EQ(SigningStatus::signed_.rawValue(), QStringLiteral("SIGNED"));
    EXPECT_EQ(DeliveryMethod::emailAndSms.rawValue(), QStringLiteral("EMAIL_AND_SMS"));
    EXPECT_EQ(SignatureType::seBankid.rawValue(), QStringLiteral("SE_BANKID"));
    EXPECT_EQ(SignatureType::clickToSign.rawValue(), QStringLiteral("CLICK_TO_SIGN"));
    EXPECT_EQ(PlacedFieldOrigin::bottomLeft.rawValue(), QStringLiteral("BOTTOM_LEFT"));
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
