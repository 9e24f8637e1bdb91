// A language model for tests: available or not, it answers with the given object or fails, and
// keeps what it was asked.
#pragma once

#include "signing/LanguageModel.h"

#include <QJsonArray>
#include <QStringList>

#include <functional>
#include <optional>

#include <stdexcept>

class ScriptedLanguageModel : public LanguageModel {
public:
    bool available = true;
    std::optional<QJsonObject> answer; // none: the call throws
    int calls = 0;
    QString instructions;
    QString prompt;
    QJsonObject schema;
    std::function<void()> whileAnswering; // runs before the answer comes back

    bool isAvailable() const override { return available; }
    QCoro::Task<QJsonObject> respond(QString instructionsText, QString promptText,
                                     QJsonObject schemaObject) override
    {
        ++calls;
        instructions = instructionsText;
        prompt = promptText;
        schema = schemaObject;
        if (whileAnswering)
            whileAnswering();
        if (!answer)
            throw std::runtime_error("the model failed");
        co_return *answer;
    }

    // {"assignments": [{"block": b, "signer": s}, …]}
    static QJsonObject rows(const QList<std::pair<int, int>> &pairs)
    {
        QJsonArray list;
        for (const auto &[block, signer] : pairs)
            list.append(QJsonObject{{QStringLiteral("block"), block}, {QStringLiteral("signer"), signer}});
        return QJsonObject{{QStringLiteral("assignments"), list}};
    }
};
