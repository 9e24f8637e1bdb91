/*
 * Turns a case and its detail into one message, composed once at construction.
 */
#include "pdf/CorePDFError.h"

CorePDFError::CorePDFError(Case c, const QString &detail, int pageIndex)
    : m_case(c), m_detail(detail), m_pageIndex(pageIndex)
{
    // Must run after the initializer list, because description() reads the members set there.
    m_what = description().toStdString();
}

QString CorePDFError::description() const
{
    switch (m_case) {
    case Case::openFailed:
        return QStringLiteral("PDF open failed: ") + m_detail;
    case Case::saveFailed:
        return QStringLiteral("PDF save failed: ") + m_detail;
    case Case::imageInsertFailed:
        return QStringLiteral("PDF image insert failed: ") + m_detail;
    case Case::textExtractionFailed:
        return QStringLiteral("PDF text extraction failed: ") + m_detail;
    case Case::textReplaceFailed:
        return QStringLiteral("PDF text replace failed: ") + m_detail;
    case Case::invalidPage:
        return QStringLiteral("Invalid page index: ") + QString::number(m_pageIndex);
    }
    // Reached only by a value outside the enum; without a default label compilers can warn of an
    // unhandled case.
    return {};
}
