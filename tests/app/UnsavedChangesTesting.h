// Shared ground for the unsaved-changes tests: a window state with tabs on real PDF files in a
// temporary folder, a shown window the boxes attach to, and Save As answered by the test.
#pragma once

#include "app/UnsavedChangesBox.h"
#include "document/AppState.h"
#include "document/DocumentTab.h"
#include "support/AwaitTask.h"
#include "support/DroppedPdfs.h"
#include "support/TabTestPdfs.h"

#include <QPushButton>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <optional>

namespace unsavedtest {

inline QStringList pageTexts(int pages)
{
    QStringList texts;
    for (int page = 0; page < pages; ++page)
        texts.append(QStringLiteral("Sida %1").arg(page + 1));
    return texts;
}

inline int pagesIn(const QString &path)
{
    return platform::PdfDocument::fromData(tabtest::readFile(path)).pageCount();
}

// The ways to turn the question down: all of them answer "Avbryt".
struct Dismissal {
    const char *name;
    std::function<void(UnsavedChangesBox &)> dismiss;
};

inline QList<Dismissal> cancellingDismissals()
{
    return {
        {"Avbryt", [](UnsavedChangesBox &box) { box.cancelButton()->click(); }},
        {"Escape", [](UnsavedChangesBox &box) { QTest::keyClick(&box, Qt::Key_Escape); }},
        {"closing the box", [](UnsavedChangesBox &box) { box.close(); }},
    };
}

class Fixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        window.resize(640, 480);
        window.show();
    }

    // Opens a PDF file of `pages` pages as the current tab; Save As asks the test.
    DocumentTab *openTab(const QString &name, int pages = 1, bool signed_ = false)
    {
        const QUrl url = tabtest::writeFile(dir.filePath(name), tabtest::textPdf(pageTexts(pages), signed_));
        state.open(url);
        DocumentTab *tab = state.activeTab();
        if (tab)
            watch(*tab);
        return tab;
    }

    // The same, with its last page removed, so saving changes the file.
    DocumentTab *openModifiedTab(const QString &name, int pages = 2)
    {
        DocumentTab *tab = openTab(name, pages);
        if (!tab)
            return nullptr;
        platform::PdfDocument document = tab->document();
        document.removePage(pages - 1);
        tab->setModified(true);
        return tab;
    }

    // A modified tab without a file ("Sammanfogad PDF").
    DocumentTab *mergedTab(int pages = 1)
    {
        const QUrl url = tabtest::writeFile(dir.filePath(QStringLiteral("source.pdf")),
                                            tabtest::textPdf(pageTexts(pages)));
        if (!testsupport::mergeDocuments(state, {url}))
            return nullptr;
        DocumentTab *tab = state.activeTab();
        if (tab)
            watch(*tab);
        return tab;
    }

    void watch(DocumentTab &tab)
    {
        tab.setSaveLocationChooser([this](const QString &name, const QString &) {
            asked.append(name);
            boxShownWhenAsked = shownBox() != nullptr;
            return saveAsAnswer;
        });
        tab.setSaveFailureReporter([this](const QString &name, const QString &) -> QCoro::Task<> {
            toldFailed.append(name);
            co_return;
        });
    }

    // The question shown over the window, if any.
    UnsavedChangesBox *shownBox() const
    {
        for (UnsavedChangesBox *box : window.findChildren<UnsavedChangesBox *>()) {
            if (box->isVisible())
                return box;
        }
        return nullptr;
    }

    // Waits for a shown question whose text names `title`.
    UnsavedChangesBox *waitForBoxAbout(const QString &title)
    {
        UnsavedChangesBox *found = nullptr;
        testsupport::runUntil([&] {
            found = shownBox();
            return found && found->text().contains(title);
        });
        return found && found->text().contains(title) ? found : nullptr;
    }

    // Runs what an answer queued on the event loop: posted events, zero timers, deferred deletes.
    static void settle()
    {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }

    static QString expectedText(const QString &title)
    {
        return QStringLiteral("\u201D") + title +
               QStringLiteral("\u201D har ändringar som inte är sparade. Vill du spara innan du stänger?");
    }

    QTemporaryDir dir;
    AppState state;
    QWidget window;
    QStringList asked;
    QStringList toldFailed;
    bool boxShownWhenAsked = false;
    std::optional<QUrl> saveAsAnswer;
};

} // namespace unsavedtest
