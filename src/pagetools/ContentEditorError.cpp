/*
 * Turns a failure into the sentence shown to the user: the refused line gets a translated text,
 * the other case its payload behind a fixed prefix.
 */
#include "pagetools/ContentEditorError.h"

#include <QCoreApplication>

QString ContentEditorError::errorDescription() const
{
    if (m_case == Case::lineNotReplaceable)
        return QCoreApplication::translate("ContentEditorError",
                                           "Raden kan inte ersättas: dess text löper inte från vänster till höger.");
    return QStringLiteral("MuPDF error: ") + m_payload;
}
