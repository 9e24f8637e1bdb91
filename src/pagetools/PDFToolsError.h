// The failures of the exports that have a text of their own: a copy that could not be written,
// and a document without any table. Describes itself in Swedish for the export alert.
#pragma once

#include <QString>

#include <exception>

class PDFToolsError : public std::exception {
public:
    enum class Case { writeFailed, noTables };

    explicit PDFToolsError(Case kind) : m_case(kind) {}
    static PDFToolsError writeFailed() { return PDFToolsError(Case::writeFailed); }
    static PDFToolsError noTables() { return PDFToolsError(Case::noTables); }

    Case kind() const { return m_case; }
    // "Det gick inte att spara filen." or "Hittade inga tabeller i dokumentet."
    QString description() const;
    const char *what() const noexcept override;

    bool operator==(const PDFToolsError &other) const { return m_case == other.m_case; }

private:
    Case m_case;
};
