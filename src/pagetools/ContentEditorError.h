// The one failure of the text-line editor: a text from the PDF engine or from reading the open
// document, shown to the user behind a fixed prefix. Two errors are equal when their texts are.
#pragma once

#include <QString>

class ContentEditorError {
public:
    static ContentEditorError muPDFError(const QString &text) { return ContentEditorError(text); }

    const QString &payload() const { return m_payload; }
    // What the user reads: "MuPDF error: " followed by the failure text.
    QString errorDescription() const;

    bool operator==(const ContentEditorError &) const = default;

private:
    explicit ContentEditorError(const QString &payload) : m_payload(payload) {}
    QString m_payload;
};
