// The language model of a machine that has none: never available, and asking it fails.
#pragma once

#include "signing/LanguageModel.h"

class UnavailableLanguageModel : public LanguageModel {
public:
    bool isAvailable() const override { return false; }
    QCoro::Task<QJsonObject> respond(QString instructions, QString prompt, QJsonObject schema) override;
};
