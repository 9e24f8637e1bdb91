// A party's row drawn in each colour of the party palette, on a light and a dark window: the
// initials read at 4.5:1 on their circle.
#include "drafts/DraftModels.h"
#include "signing/PartyRow.h"
#include "support/TextContrast.h"

#include <QPixmap>

#include <gtest/gtest.h>

TEST(PartyRow, TheInitialsReadOnTheirCircleInEveryPartyColour)
{
    DraftDocument draft =
        DraftDocument::create(QStringLiteral("Avtal"), std::nullopt, QStringLiteral("DRAFT"), std::nullopt);
    const QStringList names{QStringLiteral("Anna Berg"), QStringLiteral("Bo Ek"), QStringLiteral("Cia Ros"),
                            QStringLiteral("Dan Ås"),   QStringLiteral("Eva Al"), QStringLiteral("Fia Ny")};
    // Each party gets its own position, 0 to 5, so the six rows stand for six different places in
    // the same draft.
    for (qsizetype at = 0; at < names.size(); ++at)
        draft.parties.append(DraftParty::create(std::nullopt, at, names[at], std::nullopt, std::nullopt,
                                                QStringLiteral("SIGNER")));
    for (const QColor &window : {QColor(0xef, 0xef, 0xef), QColor(0x35, 0x35, 0x35)}) {
        for (const DraftParty &party : draft.parties) {
            SCOPED_TRACE(window.name().toStdString() + " " + party.name.toStdString());
            PartyRow row(party, draft, false, std::nullopt);
            QPalette palette = row.palette();
            palette.setColor(QPalette::Window, window);
            // The text colour follows the window: grey 0xef has lightness 239 and gets black, 0x35
            // has 53 and gets white.
            palette.setColor(QPalette::WindowText, window.lightness() > 128 ? Qt::black : Qt::white);
            row.setPalette(palette);
            row.resize(280, 40);
            const QPixmap grabbed = row.grab();
            const double scale = grabbed.devicePixelRatio();
            // The circle: 26 points from 16 in, in the row's middle; its inner square.
            const QRectF circle(16, (row.height() - 26) / 2.0, 26, 26);
            // With the row 40 high the circle's top is at 7, so this square is 16 by 16 from (21,
            // 12). Its corners lie about 11.3 from the centre, inside the radius of 13, which
            // keeps the window's colour out of the measurement.
            const QRectF inner = circle.adjusted(5, 5, -5, -5);
            // The grabbed image is in device pixels: at a ratio of 2 the square becomes 32 by 32
            // from (42, 24).
            const QRect area(int(inner.left() * scale), int(inner.top() * scale), int(inner.width() * scale),
                             int(inner.height() * scale));
            EXPECT_GE(textcontrast::measuredContrast(grabbed.toImage(), area), kReadableContrast);
        }
    }
}
