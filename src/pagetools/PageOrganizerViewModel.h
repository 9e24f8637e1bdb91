// The model behind one tab's page overview: the document's pages in order, by page object, the
// selection (positions in that order) and a refresh token the thumbnails follow. Every operation
// that changes the document is one page edit through the tab's edit layer, which marks the tab
// modified, raises its page revision and keeps a linked draft's placed fields on their pages;
// afterwards the pages equal the document's again. When the pages change under the model (the
// sidebar, a replaced text line, another document), it reads them anew, so it never writes back
// a page order that is out of date. The tab's lock is its callers' to check. GUI thread only.
#pragma once

#include "platform/pdf/PdfDocument.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QSizeF>

#include <optional>
#include <vector>

class DocumentTab;
class SyncEngine;

class PageOrganizerViewModel : public QObject {
    Q_OBJECT

public:
    // The media type of copied pages on the clipboard.
    static QString pdfMimeType() { return QStringLiteral("application/pdf"); }

    // sync may be null; it is handed to the page edits, which then move no placed field.
    explicit PageOrganizerViewModel(DocumentTab &tab, SyncEngine *sync = nullptr, QObject *parent = nullptr);

    // The page object numbers of the tab's document, in order.
    const QList<int> &pages() const { return m_pages; }
    const QSet<int> &selectedIndices() const { return m_selected; }
    // Positions outside pages are dropped.
    void setSelectedIndices(const QSet<int> &indices);
    int refreshToken() const { return m_refreshToken; }

    // The pages read from the tab's document; the selection emptied. While a write holds the
    // document and the pages were not read since they last changed: none, until the write ends.
    void load();

    // A PDF of copies of the selected pages, in page order, put on the clipboard; with nothing
    // selected, or when the copy cannot be written, the clipboard stays as it was.
    void copySelectedPages() const;
    // Copies of every page of the PDF on the clipboard inserted after the highest selected
    // position (at the end with nothing selected), then selected. False, with nothing changed,
    // when the clipboard holds no PDF, one that does not open without a password, or one
    // without pages.
    bool pastePages();
    // A new empty page after the highest selected position (at the end with nothing selected),
    // of blankPageSize, then selected alone.
    void insertBlankPage();
    // Removes the pages at positions (those outside are skipped), empties the selection and
    // brings the tab's current page back into the document. A document keeps at least one page:
    // positions that cover every page delete nothing. Whether pages were deleted.
    bool deleteSelectedPages(const QSet<int> &positions);
    // Moves the pages at positions (repeated and outside ones count once or not at all) together
    // in front of the page now at target (target = page count: to the end), keeping their order,
    // and selects them. Even an order left as it was counts as an edit.
    void movePages(const QList<qint64> &positions, qint64 target);
    // Turns the pages at positions by degrees (±90); raises the refresh token.
    void rotatePages(const QSet<int> &positions, int degrees);
    // A new document of copies of the pages at positions, in page order; none when no position is
    // inside pages, the copy fails or the document is being written. Changes nothing.
    std::optional<platform::PdfDocument> makeDocument(const QSet<int> &positions) const;

    // What a blank page at position measures: the page before it as it is shown (its crop box,
    // turned with its rotation); A4 where no page comes before.
    QSizeF blankPageSize(int position) const;

signals:
    void pagesChanged();
    void selectedIndicesChanged();
    void refreshTokenChanged();

private:
    // The pages of the tab's document as they are now; a page that cannot be read is left out.
    QList<int> documentPages() const;
    // Runs a page edit of the model's own: the page revision it raises is no change under the
    // model. Afterwards the pages are read from the document and the refresh token raised.
    template <class Edit> bool runEdit(Edit &&edit);
    // False (after reading the pages anew) when the model's pages are not the document's; false
    // without reading anything while the document is written.
    bool inStep();
    // The document's pages changed under the model.
    void followDocument();
    void setPages(const QList<int> &pages);
    void raiseRefreshToken();
    // The positions inside pages, ascending, each once.
    std::vector<int> validPositions(const QList<qint64> &positions) const;

    QPointer<DocumentTab> m_tab;
    SyncEngine *m_sync;
    QList<int> m_pages;
    QSet<int> m_selected;
    int m_refreshToken = 0;
    bool m_editing = false;
    bool m_loadAfterWrite = false; // made while a write held pages not read before
    quint64 m_documentID = 0;
};
