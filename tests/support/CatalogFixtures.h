// Small PDFs for the catalog patch tests: hand-written files with a classic cross-reference table,
// the files MuPDF writes from them, and MuPDF's own reading of a file's catalog to check against.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

namespace testsupport {

// A classic PDF whose objects are numbered from 1 (object 1 is the catalog), with a correct
// cross-reference table; trailerExtra goes into the trailer dictionary after /Size and /Root.
QByteArray buildPdf(const QList<QByteArray> &objects, const QByteArray &trailerExtra = {});

// A stream object's text: extraEntries and a /Length (direct unless lengthEntry is given), data.
QByteArray streamObject(const QByteArray &data, const QByteArray &extraEntries = {},
                        const QByteArray &lengthEntry = {});

// A one-page document (objects 1 catalog, 2 pages, 3 page, 4 text field on the page) whose
// catalog lists the field in an /AcroForm dictionary.
QByteArray textFieldDocument();

// MuPDF writes the document anew (no incremental update), as the application's layer does.
QByteArray mupdfRewrite(const QByteArray &pdf);
// The first page grafted into a new MuPDF document with its annotations, then written: what
// copying a page produces (the copy has no /AcroForm).
QByteArray mupdfGraftFirstPage(const QByteArray &pdf);
// Written with AES-256 and the owner password "owner"; with an empty user password qpdf and MuPDF
// open it without asking.
QByteArray mupdfEncrypt(const QByteArray &pdf, const char *userPassword = "");

// What MuPDF reads of a file.
struct CatalogReading {
    int pageCount = 0;
    bool hasForm = false;
    QList<int> fields; // object numbers in /AcroForm /Fields
    bool needAppearances = false;
    QString lang;     // the catalog's /Lang as text
    QString pageMode; // the catalog's /PageMode name
    QList<int> firstPageAnnots;
    QList<int> containerObjects; // numbers of the objects that are dictionaries or arrays
};
std::optional<CatalogReading> mupdfReadCatalog(const QByteArray &pdf);

} // namespace testsupport
