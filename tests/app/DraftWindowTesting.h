// The document window with what drafts need beside it: a draft store in the test's own folder, the
// sync engine over a session that is not signed in, and settings of its own. Tabs open from
// one-page files, linked to a new draft when asked. With MIRVO_SCREENSHOT_DIR set, picture()
// writes the window there as a PNG (under xvfb-run with QT_QPA_PLATFORM=xcb, as the display
// server shows it).
#pragma once

#include "WindowPicture.h"
#include "app/DocumentWindow.h"
#include "document/AppState.h"
#include "document/DocumentTab.h"
#include "drafts/DraftRepository.h"
#include "drafts/DraftStore.h"
#include "drafts/SyncEngine.h"
#include "service/AppConfig.h"
#include "service/AppSession.h"
#include "settings/SettingsStore.h"
#include "support/TabTestPdfs.h"
#include "support/service/FakeWebAuthenticator.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace draftwindowtest {

class Fixture : public ::testing::Test {
protected:
    void TearDown() override { window.reset(); }

    // Opens a one-page file as the current tab, linked to a new draft when asked.
    DocumentTab *open(const QString &name, bool withDraft = false)
    {
        const QUrl url = tabtest::writeFile(dir.filePath(name), tabtest::textPdf({name}));
        std::optional<QUuid> draftID;
        if (withDraft) {
            const DraftDocument draft = DraftDocument::create(QStringLiteral("Avtal"), std::nullopt,
                                                              QStringLiteral("DRAFT"), std::nullopt);
            repository.insertDraft(draft);
            draftID = draft.id;
        }
        state.open(url, draftID);
        return state.activeTab();
    }

    void picture(const QString &name) { windowpicture::picture(*window, name); }

    QTemporaryDir dir;
    SettingsStore settings{dir.filePath(QStringLiteral("settings.ini"))};
    std::unique_ptr<DraftStore> store = DraftStore::open(dir.filePath(QStringLiteral("drafts.sqlite")));
    DraftRepository repository{*store, dir.filePath(QStringLiteral("Drafts"))};
    AppState state;
    AppSession session{AppConfig::defaults(), std::make_unique<testsupport::FakeWebAuthenticator>()};
    SyncEngine engine{session, repository, false};
    std::unique_ptr<DocumentWindow> window;
};

} // namespace draftwindowtest
