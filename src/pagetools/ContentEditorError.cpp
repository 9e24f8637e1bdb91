#include "pagetools/ContentEditorError.h"

QString ContentEditorError::errorDescription() const
{
    return QStringLiteral("MuPDF error: ") + m_payload;
}
