/*
 * Both functions walk the same comparisons and end in a plain return, so no type fails; a new type
 * needs a branch in each, or it silently gets the last answer.
 */
#include "document/PlacedFieldDefaults.h"

QSizeF defaultFieldSize(const PlacedFieldInputType &type)
{
    if (type == PlacedFieldInputType::signature)
        return {180, 50};
    if (type == PlacedFieldInputType::initials)
        return {60, 40};
    if (type == PlacedFieldInputType::date)
        return {100, 24};
    if (type == PlacedFieldInputType::checkbox)
        return {16, 16};
    // Reached by an unknown word too, so a field always gets a usable size.
    return {160, 24};
}

QString fieldSymbolName(const PlacedFieldInputType &type)
{
    if (type == PlacedFieldInputType::signature)
        return QStringLiteral("signature");
    if (type == PlacedFieldInputType::initials)
        return QStringLiteral("character.textbox");
    if (type == PlacedFieldInputType::date)
        return QStringLiteral("calendar");
    if (type == PlacedFieldInputType::checkbox)
        return QStringLiteral("checkmark.square");
    return QStringLiteral("textformat");
}
