/*
 * Gives each failure two texts: a translatable one for the user and a fixed English literal for
 * what(), which therefore needs no allocation and cannot throw.
 */
#include "pagetools/PDFToolsError.h"

#include <QCoreApplication>

QString PDFToolsError::description() const
{
    switch (m_case) {
    case Case::writeFailed:
        return QCoreApplication::translate("PDFToolsError", "Det gick inte att spara filen.");
    case Case::noTables:
        return QCoreApplication::translate("PDFToolsError", "Hittade inga tabeller i dokumentet.");
    }
    return {};
}

const char *PDFToolsError::what() const noexcept
{
    return m_case == Case::writeFailed ? "export: the file could not be written" : "export: no tables found";
}
