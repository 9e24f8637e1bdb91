// Readable test failures: the assistant's values printed as their JSON.
#pragma once

#include "assistant/UboChunk.h"
#include "assistant/UboMessage.h"
#include "service/JSONCoding.h"

#include <ostream>

inline void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}

inline void PrintTo(const QStringList &texts, std::ostream *out)
{
    *out << '[';
    for (qsizetype i = 0; i < texts.size(); ++i) {
        *out << (i ? ", " : "");
        PrintTo(texts[i], out);
    }
    *out << ']';
}

inline void PrintTo(const JSONValue &value, std::ostream *out)
{
    *out << ServiceJSON::encode(value.toJSON()).toStdString();
}

inline void PrintTo(const UboPart &part, std::ostream *out)
{
    *out << ServiceJSON::encode(part.toJSON()).toStdString();
}

inline void PrintTo(const UboMessage &message, std::ostream *out)
{
    *out << ServiceJSON::encode(message.toJSON()).toStdString();
}

inline void PrintTo(const UboChunk &chunk, std::ostream *out)
{
    *out << "chunk #" << chunk.payload.index();
    if (const auto *delta = chunk.as<UboChunk::TextDelta>())
        *out << " text delta " << delta->id.toStdString() << ": " << delta->delta.toStdString();
    if (const auto *error = chunk.as<UboChunk::Error>())
        *out << " error: " << error->message.toStdString();
}
