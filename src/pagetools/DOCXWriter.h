// Writes a Word document (.docx) of our own from attributed text: content types, the package
// relationship and one WordprocessingML main part, stored in a ZIP archive. Each line feed ends a
// paragraph, each form feed becomes a page break and each tab a tab; a run keeps its font family,
// size, colour, bold and italic. Pure functions; any thread may call them.
#pragma once

#include "pagetools/AttributedRun.h"

#include <QByteArray>
#include <QString>

#include <vector>

class DOCXWriter {
public:
    // The bytes of the whole .docx file.
    static QByteArray documentData(const std::vector<AttributedRun> &text);
    // The main part's XML (without the declaration).
    static QString documentXML(const std::vector<AttributedRun> &text);
    // The run properties element of the run's attributes.
    static QString runPropertiesXML(const AttributedRun &run);
};
