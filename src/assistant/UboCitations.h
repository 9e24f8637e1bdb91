// The numbered citations of an assistant message. The assistant points at passages that its
// document search found with markers such as "[[ref.3]]"; they become "[1]", "[2]"… numbered in the
// order first cited across the whole message, and the cited sources are listed with their document
// and page. A marker no source explains goes, with the one space before it; an unfinished marker at
// the end of a text (a reply still streaming) is hidden. Pure: the same parts give the same result.
#pragma once

#include "assistant/UboPart.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

struct UboCitation {
    qint64 number = 0;
    QString documentName;
    std::optional<qint64> page;
    bool operator==(const UboCitation &) const = default;
};

size_t qHash(const UboCitation &value, size_t seed = 0);

namespace UboCitations {

struct Rendered {
    QStringList texts; // one per visible text of the message, markers replaced
    QList<UboCitation> citations;
};

Rendered render(const QList<UboPart> &parts);

} // namespace UboCitations
