// The failures of the text-line editor: a text from the PDF engine or from reading the open
// document, shown to the user behind a fixed prefix; or a line whose text the engine cannot draw
// as the line is shown (CorePDFDocument::canReplace), refused before anything changes. Two errors
// are equal when their cases and texts are.
#pragma once

#include <QString>

class ContentEditorError {
public:
    static ContentEditorError muPDFError(const QString &text) { return ContentEditorError(Case::muPDF, text); }
    static ContentEditorError lineNotReplaceable() { return ContentEditorError(Case::lineNotReplaceable, {}); }

    const QString &payload() const { return m_payload; }
    // What the user reads: "MuPDF error: " followed by the failure text, or for a refused line
    // "Raden kan inte ersättas: dess text löper inte från vänster till höger."
    QString errorDescription() const;

    bool operator==(const ContentEditorError &) const = default;

private:
    enum class Case { muPDF, lineNotReplaceable };
    ContentEditorError(Case c, const QString &payload) : m_case(c), m_payload(payload) {}
    Case m_case;
    QString m_payload;
};
