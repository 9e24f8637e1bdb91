// The service's open word lists. Each type holds any word; the named constants are the words
// the application builds or compares, and every other word passes through unchanged.
#pragma once

#include "service/WireEnum.h"

// The status of a document on the service.
struct DocumentStatus : WireEnum<DocumentStatus> {
    using WireEnum::WireEnum;
    static const DocumentStatus draft;
    static const DocumentStatus pendingApproval;
    static const DocumentStatus pending;
    static const DocumentStatus completed;
    static const DocumentStatus expired;
    static const DocumentStatus cancelled;
    static const DocumentStatus rejected;
};
inline const DocumentStatus DocumentStatus::draft{"DRAFT"};
inline const DocumentStatus DocumentStatus::pendingApproval{"PENDING_APPROVAL"};
inline const DocumentStatus DocumentStatus::pending{"PENDING"};
inline const DocumentStatus DocumentStatus::completed{"COMPLETED"};
inline const DocumentStatus DocumentStatus::expired{"EXPIRED"};
inline const DocumentStatus DocumentStatus::cancelled{"CANCELLED"};
inline const DocumentStatus DocumentStatus::rejected{"REJECTED"};

// The role of a party of a document.
struct SignerRole : WireEnum<SignerRole> {
    using WireEnum::WireEnum;
    static const SignerRole signer;
    static const SignerRole reviewer;
    static const SignerRole organizer;
};
inline const SignerRole SignerRole::signer{"SIGNER"};
inline const SignerRole SignerRole::reviewer{"REVIEWER"};
inline const SignerRole SignerRole::organizer{"ORGANIZER"};

// Whether a party has signed.
struct SigningStatus : WireEnum<SigningStatus> {
    using WireEnum::WireEnum;
    static const SigningStatus signed_; // "signed" is a keyword
    static const SigningStatus rejected;
};
inline const SigningStatus SigningStatus::signed_{"SIGNED"};
inline const SigningStatus SigningStatus::rejected{"REJECTED"};

// Whether a party has opened the document.
struct ReadStatus : WireEnum<ReadStatus> {
    using WireEnum::WireEnum;
    static const ReadStatus opened;
    static const ReadStatus read;
};
inline const ReadStatus ReadStatus::opened{"OPENED"};
inline const ReadStatus ReadStatus::read{"READ"};

// Whether the invitation reached a party.
struct SendStatus : WireEnum<SendStatus> {
    using WireEnum::WireEnum;
    static const SendStatus bounced;
    static const SendStatus failed;
};
inline const SendStatus SendStatus::bounced{"BOUNCED"};
inline const SendStatus SendStatus::failed{"FAILED"};

// How a party receives the invitation.
struct DeliveryMethod : WireEnum<DeliveryMethod> {
    using WireEnum::WireEnum;
    static const DeliveryMethod email;
    static const DeliveryMethod sms;
    static const DeliveryMethod emailAndSms;
    static const DeliveryMethod none;
    static const DeliveryMethod inApp;
};
inline const DeliveryMethod DeliveryMethod::email{"EMAIL"};
inline const DeliveryMethod DeliveryMethod::sms{"SMS"};
inline const DeliveryMethod DeliveryMethod::emailAndSms{"EMAIL_AND_SMS"};
inline const DeliveryMethod DeliveryMethod::none{"NONE"};
inline const DeliveryMethod DeliveryMethod::inApp{"IN_APP"};

// The signing method demanded of a party.
struct SignatureType : WireEnum<SignatureType> {
    using WireEnum::WireEnum;
    static const SignatureType drawing;
    static const SignatureType bankid;
    static const SignatureType seBankid;
    static const SignatureType clickToSign;
    static const SignatureType manual;
};
inline const SignatureType SignatureType::drawing{"DRAWING"};
inline const SignatureType SignatureType::bankid{"BANKID"};
inline const SignatureType SignatureType::seBankid{"SE_BANKID"};
inline const SignatureType SignatureType::clickToSign{"CLICK_TO_SIGN"};
inline const SignatureType SignatureType::manual{"MANUAL"};

// The kind of a placed field.
struct PlacedFieldKind : WireEnum<PlacedFieldKind> {
    using WireEnum::WireEnum;
    static const PlacedFieldKind input;
};
inline const PlacedFieldKind PlacedFieldKind::input{"INPUT"};

// What a party enters into a placed field.
struct PlacedFieldInputType : WireEnum<PlacedFieldInputType> {
    using WireEnum::WireEnum;
    static const PlacedFieldInputType signature;
    static const PlacedFieldInputType initials;
    static const PlacedFieldInputType text;
    static const PlacedFieldInputType date;
    static const PlacedFieldInputType checkbox;
    static const PlacedFieldInputType select;
};
inline const PlacedFieldInputType PlacedFieldInputType::signature{"SIGNATURE"};
inline const PlacedFieldInputType PlacedFieldInputType::initials{"INITIALS"};
inline const PlacedFieldInputType PlacedFieldInputType::text{"TEXT"};
inline const PlacedFieldInputType PlacedFieldInputType::date{"DATE"};
inline const PlacedFieldInputType PlacedFieldInputType::checkbox{"CHECKBOX"};
inline const PlacedFieldInputType PlacedFieldInputType::select{"SELECT"};

// The unit of a placed field's rectangle.
struct PlacedFieldUnit : WireEnum<PlacedFieldUnit> {
    using WireEnum::WireEnum;
    static const PlacedFieldUnit points;
    static const PlacedFieldUnit relative;
};
inline const PlacedFieldUnit PlacedFieldUnit::points{"POINTS"};
inline const PlacedFieldUnit PlacedFieldUnit::relative{"RELATIVE"};

// The page corner a placed field's y is measured from.
struct PlacedFieldOrigin : WireEnum<PlacedFieldOrigin> {
    using WireEnum::WireEnum;
    static const PlacedFieldOrigin bottomLeft;
    static const PlacedFieldOrigin topLeft;
};
inline const PlacedFieldOrigin PlacedFieldOrigin::bottomLeft{"BOTTOM_LEFT"};
inline const PlacedFieldOrigin PlacedFieldOrigin::topLeft{"TOP_LEFT"};
