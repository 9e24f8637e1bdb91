// The window's own signatures pane, as a user meets it: the service asked is the configured one,
// here pointed at the fake service through the environment.
#include "support/FakeService.h"
#include "support/TabTestPdfs.h"
#include "support/WaitLimit.h"

#include "app/DocumentSplitView.h"
#include "app/TabBoundSlot.h"
#include "document/AppState.h"
#include "document/DocumentSource.h"
#include "service/AppConfig.h"
#include "service/JSONReader.h"
#include "service/MirvoIssuance.h"
#include "settings/SettingsStore.h"
#include "signing/DocumentInspector.h"
#include "signing/SignatureList.h"
#include "signing/SignaturePanelView.h"

#include <QFile>
#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using testsupport::FakeResponse;
using testsupport::FakeService;

namespace {

// Points the configured service at a fake one for one scope.
class ServiceAddress {
public:
    explicit ServiceAddress(const QUrl &url) : m_saved(qgetenv(AppConfig::baseURLVariable))
    {
        qputenv(AppConfig::baseURLVariable, url.toEncoded());
    }
    ~ServiceAddress() { qputenv(AppConfig::baseURLVariable, m_saved); }

private:
    QByteArray m_saved;
};

// The desktop's icon theme for one scope, so the verdict icons are drawn.
class IconTheme {
public:
    IconTheme() : m_paths(QIcon::themeSearchPaths()), m_name(QIcon::themeName())
    {
        QIcon::setThemeSearchPaths(m_paths + QStringList{QStringLiteral("/usr/share/icons")});
        QIcon::setThemeName(QStringLiteral("Adwaita"));
    }
    ~IconTheme()
    {
        QIcon::setThemeName(m_name);
        QIcon::setThemeSearchPaths(m_paths);
    }

private:
    QStringList m_paths;
    QString m_name;
};

// The inspector's signatures pane of a shown split view, once the inspector has read the file's
// bytes; null when either is missing or the bytes never arrive.
SignaturePanelView *signaturesPaneOnceLoaded(DocumentSplitView &view)
{
    auto *inspector = qobject_cast<DocumentInspector *>(view.inspectorColumn()->view());
    if (!inspector)
        return nullptr;
    if (!inspector->fileData()) {
        QSignalSpy loaded(inspector, &DocumentInspector::fileDataLoaded);
        if (!testsupport::waitForSignals(loaded))
            return nullptr;
    }
    return qobject_cast<SignaturePanelView *>(inspector->pane());
}

} // namespace

TEST(InspectorSignaturesPane, AnUnsignedTabShowsNoSignaturesAndAsksTheConfiguredService)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    FakeService service;
    service.on(QStringLiteral("POST"), QStringLiteral("/api/verify"),
               FakeResponse::json(200, R"({"verified":true})"));
    const ServiceAddress address(service.baseURL());

    SettingsStore settings(dir.filePath(QStringLiteral("settings.ini")));
    AppState state;
    const QByteArray bytes = tabtest::textPdf({"Sida"});
    state.open(tabtest::writeFile(dir.filePath(QStringLiteral("plain.pdf")), bytes));
    DocumentTab *tab = state.activeTab();
    ASSERT_TRUE(tab && !tab->isSigned());
    tab->setInspectorPane(InspectorPane::signatures);
    tab->setInspectorVisible(true);

    DocumentSplitView view(state, settings);
    view.resize(1100, 700);
    view.show();
    auto *pane = signaturesPaneOnceLoaded(view);
    ASSERT_TRUE(pane);
    EXPECT_EQ(pane->pdfData(), bytes);

    QSignalSpy changed(pane, &SignaturePanelView::contentChanged);
    while (!pane->issuedByMirvo())
        ASSERT_TRUE(changed.wait(testsupport::kWaitLimitMs));
    EXPECT_EQ(pane->list()->shownTexts(), (QStringList{QStringLiteral("Dokumentet har inga signaturer."),
                                                       QStringLiteral("Utfärdat via mirvo")}));
    const auto sent = service.requests(QStringLiteral("POST"), QStringLiteral("/api/verify"));
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(JSONReader::fromBytes(sent[0].body).string(QStringLiteral("checksum")),
              MirvoIssuance::checksum(bytes));
    EXPECT_FALSE(sent[0].hasHeader("Authorization"));
}

// A signed invoice with a widget laid over its amount after signing, whose /Parent names the signed
// field: the window's pane tells that the document changed, with the orange warning.
TEST(InspectorSignaturesPane, AnOverlayAfterSigningShowsTheChangedSentenceWithTheWarning)
{
    const IconTheme theme;
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    FakeService service;
    service.on(QStringLiteral("POST"), QStringLiteral("/api/verify"),
               FakeResponse::json(200, R"({"verified":false})"));
    const ServiceAddress address(service.baseURL());
    const QString fixture =
        QStringLiteral(MIRVO_TEST_SUPPORT_DIR "/../data/signed-by-pdfsig/widget-under-signed-field.pdf");
    const QString path = dir.filePath(QStringLiteral("faktura.pdf"));
    ASSERT_TRUE(QFile::copy(fixture, path));

    SettingsStore settings(dir.filePath(QStringLiteral("settings.ini")));
    AppState state;
    state.open(QUrl::fromLocalFile(path));
    DocumentTab *tab = state.activeTab();
    ASSERT_TRUE(tab && tab->isSigned());
    tab->setInspectorPane(InspectorPane::signatures);
    tab->setInspectorVisible(true);

    DocumentSplitView view(state, settings);
    view.resize(1100, 700);
    view.show();
    auto *pane = signaturesPaneOnceLoaded(view);
    ASSERT_TRUE(pane);
    QSignalSpy changed(pane, &SignaturePanelView::contentChanged);
    while (!pane->reports())
        ASSERT_TRUE(changed.wait(testsupport::kWaitLimitMs));

    ASSERT_EQ(pane->reports()->size(), 1);
    EXPECT_EQ(pane->reports()->at(0).integrity, PDFSignatureReport::Integrity::modifiedAfterSigning);
    const QStringList texts = pane->list()->shownTexts();
    EXPECT_TRUE(texts.contains(QStringLiteral("Anna Interop")));
    EXPECT_TRUE(texts.contains(QStringLiteral("Dokumentet har ändrats efter signeringen.")))
        << texts.join('|').toStdString();
    const auto *icon = pane->findChild<QLabel *>(QStringLiteral("verdictIcon"));
    ASSERT_TRUE(icon);
    EXPECT_EQ(icon->accessibleName(), QStringLiteral("Varning"));
    EXPECT_EQ(icon->property("symbol").toString(), QStringLiteral("exclamationmark.triangle.fill"));
    // Drawn in the warning's orange.
    const QImage drawn = icon->pixmap().toImage().convertToFormat(QImage::Format_ARGB32);
    int orange = 0;
    for (int y = 0; y < drawn.height(); ++y) {
        for (int x = 0; x < drawn.width(); ++x) {
            const QColor pixel = drawn.pixelColor(x, y);
            if (pixel.alpha() == 255 && pixel.red() == 255 && pixel.green() == 149 && pixel.blue() == 0)
                ++orange;
        }
    }
    EXPECT_GT(orange, 0);
    // Where a person looks at the pane: set to a folder to get the picture.
    const QString folder = qEnvironmentVariable("MIRVO_SCREENSHOT_DIR");
    if (!folder.isEmpty())
        view.grab().save(folder + QStringLiteral("/overlay-after-signing.png"));
}
