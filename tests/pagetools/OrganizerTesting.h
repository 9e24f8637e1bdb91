// A tab on a PDF of lettered pages ("A", "B", …) with a draft store and a sync engine behind it,
// for the page overview's model and grid: the pages read back as a string of their letters.
#pragma once

#include "document/DocumentEdits.h"
#include "document/DocumentTab.h"
#include "drafts/DraftRepository.h"
#include "platform/pdf/PdfPage.h"
#include "support/TabTestPdfs.h"
#include "support/service/DraftedTabTest.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include <gtest/gtest.h>

#include <map>
#include <memory>

namespace organizertest {

// The text of a page; "_" for a page without any.
inline QString pageText(const platform::PdfPage &page)
{
    QString text;
    for (const auto &c : page.characters())
        text += c.text();
    return text.isEmpty() ? QStringLiteral("_") : text;
}

// Every page's text in order, joined: "ABCDE".
inline QString pageTexts(const platform::PdfDocument &document)
{
    QString result;
    for (int i = 0; i < document.pageCount(); ++i)
        result += pageText(document.page(i));
    return result;
}

inline QStringList letters(const QString &word)
{
    QStringList result;
    for (QChar c : word)
        result << QString(c);
    return result;
}

// Positions as a set, for comparing selections.
inline QSet<int> positions(std::initializer_list<int> list)
{
    return QSet<int>(list.begin(), list.end());
}

inline DraftPlacedField fieldOn(const QString &id, qint64 page)
{
    PlacedField placed;
    placed.id = id;
    placed.kind = PlacedFieldKind::input;
    placed.inputType = PlacedFieldInputType::signature;
    placed.page = page;
    placed.pageRotation = 0;
    return DraftPlacedField::create(placed, std::nullopt, std::nullopt);
}

class TabFixture : public testsupport::DraftedTabTest {
protected:
    void SetUp() override
    {
        DraftedTabTest::SetUp();
        QGuiApplication::clipboard()->clear();
    }

    // A tab on a PDF with one page per letter of word.
    void openLetters(const QString &word) { openBytes(tabtest::textPdf(letters(word))); }

    void openBytes(const QByteArray &bytes)
    {
        const QUrl url = tabtest::writeFile(dir.filePath(QStringLiteral("doc.pdf")), bytes);
        tab = std::make_unique<DocumentTab>(platform::PdfDocument::fromFile(url.toLocalFile()), url);
    }

    // The page of every field, as the store holds it.
    std::map<QString, qint64> storedPages() const
    {
        std::map<QString, qint64> result;
        const std::optional<DraftDocument> stored = repository->draft(tab->draft()->id);
        for (const DraftPlacedField &field : stored->fields)
            result[field.id] = field.page;
        return result;
    }

    QString texts() const { return pageTexts(tab->document()); }

    // Puts a PDF of the letters of word on the clipboard, as another program would.
    static void putPdfOnClipboard(const QString &word)
    {
        auto *data = new QMimeData;
        data->setData(QStringLiteral("application/pdf"), tabtest::textPdf(letters(word)));
        QGuiApplication::clipboard()->setMimeData(data);
    }

    // The PDF on the clipboard, read back as letters; empty when there is none.
    static QString clipboardTexts()
    {
        const QMimeData *data = QGuiApplication::clipboard()->mimeData();
        if (!data || !data->hasFormat(QStringLiteral("application/pdf")))
            return {};
        return pageTexts(platform::PdfDocument::fromData(data->data(QStringLiteral("application/pdf"))));
    }
};

} // namespace organizertest
