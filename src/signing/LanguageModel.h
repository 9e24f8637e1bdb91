// The seam to a language model on the user's machine, asked for answers of a fixed shape (guided
// generation: the answer fills a JSON schema). The application ships none: its default reports
// unavailable, and every caller then keeps its own rule-based answer.
#pragma once

#include <QJsonObject>
#include <QString>

#include <qcoro/qcorotask.h>

class LanguageModel {
public:
    virtual ~LanguageModel() = default;

    virtual bool isAvailable() const = 0;
    // One fresh conversation: the instructions, the prompt with the schema put before the model,
    // and default options. Answers the object the schema describes; throws on any failure.
    virtual QCoro::Task<QJsonObject> respond(QString instructions, QString prompt, QJsonObject schema) = 0;
};
