// The PDF engine's error: one case with its detail, describing itself as a fixed English prefix
// followed by the detail.
#pragma once

#include <QString>

#include <exception>
#include <string>

// Created only through the static factories, which pair each case with the data it uses, because
// the constructor is private. Catch it by reference and branch on kind(); the text is for people.
class CorePDFError : public std::exception {
public:
    enum class Case {
        openFailed,
        saveFailed,
        imageInsertFailed,
        textExtractionFailed,
        textReplaceFailed,
        invalidPage
    };

    static CorePDFError openFailed(const QString &detail) { return {Case::openFailed, detail, 0}; }
    static CorePDFError saveFailed(const QString &detail) { return {Case::saveFailed, detail, 0}; }
    static CorePDFError imageInsertFailed(const QString &detail)
    {
        return {Case::imageInsertFailed, detail, 0};
    }
    static CorePDFError textExtractionFailed(const QString &detail)
    {
        return {Case::textExtractionFailed, detail, 0};
    }
    static CorePDFError textReplaceFailed(const QString &detail)
    {
        return {Case::textReplaceFailed, detail, 0};
    }
    // The one case that carries an index; its detail stays empty and the message is made from the
    // number.
    static CorePDFError invalidPage(int index) { return {Case::invalidPage, {}, index}; }

    Case kind() const { return m_case; }
    QString detail() const { return m_detail; } // empty for invalidPage
    // Means something only for invalidPage; the other factories store 0.
    int pageIndex() const { return m_pageIndex; }
    QString description() const;
    const char *what() const noexcept override { return m_what.c_str(); }

private:
    CorePDFError(Case c, const QString &detail, int pageIndex);
    Case m_case;
    QString m_detail;
    int m_pageIndex;
    // Holds the UTF-8 message so that what(), which must not throw, returns a pointer without
    // converting; it lasts as long as the error object.
    std::string m_what;
};
