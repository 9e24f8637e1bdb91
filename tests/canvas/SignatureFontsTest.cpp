// A typed signature in each of the panel's eight fonts, saved: the file embeds, for each, the
// installed face the font resolver finds for that entry, and the rendered page shows the names.
#include "ToolCanvas.h"
#include "canvas/SignaturePanelViewController.h"
#include "platform/pdf/drawing/FontResolver.h"
#include "support/ExternalTool.h"
#include "support/PdfFixture.h"
#include "support/TabTestPdfs.h"

#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using canvastest::ToolCanvas;

namespace {

struct ListedFont {
    QString name; // without a subset prefix
    bool embedded = false;
};

// The fonts pdffonts lists for a file.
QList<ListedFont> listedFonts(const QString &path)
{
    QList<ListedFont> fonts;
    const QStringList lines = testsupport::runTool(QStringLiteral("pdffonts"), {path}).split('\n');
    if (lines.size() < 2)
        return fonts;
    // A header line names the columns, a line of dashes follows; the name may be wider than its column.
    const qsizetype embFromEnd = lines[0].size() - lines[0].indexOf(QLatin1String("emb"));
    for (qsizetype i = 2; i < lines.size(); ++i) {
        const QString &line = lines[i];
        const qsizetype nameEnd = line.indexOf(' ');
        if (nameEnd <= 0 || line.size() < embFromEnd)
            continue;
        QString name = line.left(nameEnd);
        if (name.size() > 7 && name[6] == '+')
            name = name.mid(7);
        fonts.append({name, line.mid(line.size() - embFromEnd, 3) == QLatin1String("yes")});
    }
    return fonts;
}

// Pixels inside a page-space rectangle (72 dpi, page 792 high) that differ between two renders.
int changedPixels(const QImage &before, const QImage &after, const QRectF &pageRect)
{
    const QRect area = QRectF(pageRect.x(), 792 - pageRect.bottom(), pageRect.width(), pageRect.height())
                           .toAlignedRect()
                           .intersected(after.rect());
    int changed = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            changed += before.pixel(x, y) != after.pixel(x, y);
    return changed;
}

} // namespace

TEST(SignatureFonts, EachEntryIsEmbeddedInTheFaceTheResolverFinds)
{
    const QList<SignaturePanelViewController::SignatureFont> &entries =
        SignaturePanelViewController::signatureFonts();
    ASSERT_EQ(entries.size(), 8);

    // No entry falls back to a base-14 font another entry falls back to.
    QSet<QString> fallbacks;
    for (const auto &entry : entries) {
        const platform::FontSource source = platform::resolveFont(entry.fontName);
        if (source.file.isEmpty()) {
            EXPECT_FALSE(fallbacks.contains(source.base14)) << entry.label.toStdString();
            fallbacks.insert(source.base14);
        }
    }
    EXPECT_TRUE(fallbacks.isEmpty()) << "a script font is missing: see scripts/install-deps.sh";

    ToolCanvas bound(testsupport::numberedPages(1));
    QTemporaryDir dir;
    const QByteArray blank = bound.tab.document().write();

    for (int i = 0; i < entries.size(); ++i) {
        bound.setTool(ActiveTool::signature);
        bound.click(bound.show(0, QPointF(300, 560 - 60 * i)));
        QApplication::processEvents();
        auto *panel = qobject_cast<SignaturePanelViewController *>(
            bound.canvas.drawableView()->signaturePopover.data());
        ASSERT_NE(panel, nullptr) << i;
        panel->fontPopup()->setCurrentIndex(i);
        QTest::keyClicks(panel->nameField(), "Anna Berg");
        QTest::mouseClick(panel->addButton(), Qt::LeftButton);
        QApplication::processEvents();
    }
    const auto signatures = bound.annotations(0);
    ASSERT_EQ(signatures.size(), size_t(entries.size()));

    const QString path = dir.filePath(QStringLiteral("signerad.pdf"));
    const QByteArray saved = bound.tab.document().write();
    ASSERT_FALSE(tabtest::writeFile(path, saved).isEmpty());
    EXPECT_TRUE(testsupport::qpdfCheck(saved));

    const QList<ListedFont> fonts = listedFonts(path);
    for (const auto &entry : entries) {
        const QString face = platform::resolveFont(entry.fontName).postScriptName;
        const bool listed = std::any_of(fonts.cbegin(), fonts.cend(), [&](const ListedFont &font) {
            return font.name == face && font.embedded;
        });
        EXPECT_TRUE(listed) << entry.label.toStdString() << " as " << face.toStdString();
    }

    // Every name shows on the rendered page, where its annotation lies.
    const QImage before = testsupport::popplerImages(blank, 72).at(0);
    const QImage after = testsupport::popplerImages(saved, 72).at(0);
    ASSERT_FALSE(after.isNull());
    for (const auto &signature : signatures)
        EXPECT_GT(changedPixels(before, after, signature.rect()), 100) << signature.contents().toStdString();
}
