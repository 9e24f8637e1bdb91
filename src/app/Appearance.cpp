/*
 * Turns an appearance mode into an application-wide palette under one style. The palette in force
 * at the first call is captured on the application object before a scheme replaces it, and the
 * system mode sets that copy back. followAppearance applies the store's mode straight away and
 * again on each change the store reports. A QApplication must exist before either entry point is
 * called.
 */
#include "app/Appearance.h"

#include "settings/SettingsStore.h"
#include "widgets/ContrastStyle.h"

#include <QApplication>
#include <QPalette>
#include <QStyle>

namespace {

// Kept on the application object, so it lives exactly as long as the palettes it restores.
const char kSystemPaletteProperty[] = "mirvo.systemPalette";

// The colours that set a scheme apart; the rest of a palette follows from them.
struct Scheme {
    // kLight and kDark fill these fields by position, so the order here is part of their meaning:
    // the third colour of kLight, 0xff 0xff 0xff, is base. A field added or moved here needs the
    // same change in both tables.
    QColor window, text, base, alternateBase, toolTipBase, placeholderText;
    // Both schemes run from lightest to darkest here: 0xff, 0xe3, 0xb8, 0x9f, 0x76 in kLight and
    // 0x50, 0x42, 0x2a, 0x1e, 0x00 in kDark. Styles shade raised and sunken edges with these
    // roles, so a reversed order would turn the relief inside out.
    QColor light, midlight, mid, dark, shadow;
    QColor highlight, link, linkVisited, disabledText;
};

// Its placeholder colour, also the secondary text of many labels, keeps 4.5:1 on the window.
const Scheme kLight{QColor(0xef, 0xef, 0xef), QColor(0x1a, 0x1a, 0x1a), QColor(0xff, 0xff, 0xff),
                    QColor(0xf6, 0xf6, 0xf6), QColor(0xff, 0xff, 0xdc), QColor(0x66, 0x66, 0x66),
                    QColor(0xff, 0xff, 0xff), QColor(0xe3, 0xe3, 0xe3), QColor(0xb8, 0xb8, 0xb8),
                    QColor(0x9f, 0x9f, 0x9f), QColor(0x76, 0x76, 0x76), QColor(0x30, 0x8c, 0xc6),
                    QColor(0x00, 0x64, 0xc8), QColor(0x6a, 0x3d, 0xb0), QColor(0x9a, 0x9a, 0x9a)};

// Its placeholder colour, also the secondary text of many labels, keeps 4.5:1 on the window.
const Scheme kDark{QColor(0x35, 0x35, 0x35), QColor(0xec, 0xec, 0xec), QColor(0x24, 0x24, 0x24),
                   QColor(0x2e, 0x2e, 0x2e), QColor(0x40, 0x40, 0x40), QColor(0xa0, 0xa0, 0xa0),
                   QColor(0x50, 0x50, 0x50), QColor(0x42, 0x42, 0x42), QColor(0x2a, 0x2a, 0x2a),
                   QColor(0x1e, 0x1e, 0x1e), QColor(0x00, 0x00, 0x00), QColor(0x2a, 0x82, 0xda),
                   QColor(0x5a, 0xa9, 0xf5), QColor(0xb3, 0x8c, 0xf0), QColor(0x7a, 0x7a, 0x7a)};

QPalette paletteOf(const Scheme &scheme)
{
    QPalette palette;
    palette.setColor(QPalette::Window, scheme.window);
    palette.setColor(QPalette::WindowText, scheme.text);
    palette.setColor(QPalette::Base, scheme.base);
    palette.setColor(QPalette::AlternateBase, scheme.alternateBase);
    palette.setColor(QPalette::ToolTipBase, scheme.toolTipBase);
    palette.setColor(QPalette::ToolTipText, scheme.text);
    palette.setColor(QPalette::PlaceholderText, scheme.placeholderText);
    palette.setColor(QPalette::Text, scheme.text);
    palette.setColor(QPalette::Button, scheme.window);
    palette.setColor(QPalette::ButtonText, scheme.text);
    palette.setColor(QPalette::BrightText, Qt::white);
    palette.setColor(QPalette::Light, scheme.light);
    palette.setColor(QPalette::Midlight, scheme.midlight);
    palette.setColor(QPalette::Mid, scheme.mid);
    palette.setColor(QPalette::Dark, scheme.dark);
    palette.setColor(QPalette::Shadow, scheme.shadow);
    palette.setColor(QPalette::Highlight, scheme.highlight);
    // White in both schemes, so a highlight colour has to be dark enough to carry white text.
    palette.setColor(QPalette::HighlightedText, Qt::white);
    palette.setColor(QPalette::Link, scheme.link);
    palette.setColor(QPalette::LinkVisited, scheme.linkVisited);
    // Must follow the calls above: setColor without a group writes the active, inactive and
    // disabled groups alike and would overwrite these greys.
    for (const auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        palette.setColor(QPalette::Disabled, role, scheme.disabledText);
    return palette;
}

void useFusion()
{
    // Once a ContrastStyle is in place, later mode changes keep it instead of building a new style
    // and polishing every widget again. The application takes ownership of the style it is given.
    if (!qobject_cast<ContrastStyle *>(QApplication::style()))
        QApplication::setStyle(new ContrastStyle);
}

QPalette systemPalette()
{
    QObject *app = QCoreApplication::instance();
    const QVariant captured = app->property(kSystemPaletteProperty);
    // An unset property gives an invalid variant, so only the first call goes on to capture.
    // Starting in dark and switching to system later thus returns the palette from before dark,
    // not the dark one now in force.
    if (captured.isValid())
        return captured.value<QPalette>();
    const QPalette palette = QApplication::palette();
    app->setProperty(kSystemPaletteProperty, QVariant::fromValue(palette));
    return palette;
}

} // namespace

void applyAppearance(AppearanceMode mode)
{
    // The style goes first, so the palette captured on the first call is the one in force under
    // ContrastStyle.
    useFusion();
    // Read in every mode, even where it is not used: if the first call asks for light or dark,
    // this is the last moment before the original palette is replaced.
    const QPalette system = systemPalette();
    switch (mode) {
    case AppearanceMode::system:
        QApplication::setPalette(system);
        break;
    case AppearanceMode::light:
        QApplication::setPalette(paletteOf(kLight));
        break;
    case AppearanceMode::dark:
        QApplication::setPalette(paletteOf(kDark));
        break;
    }
}

QMetaObject::Connection followAppearance(SettingsStore &store)
{
    applyAppearance(store.appearanceMode());
    // The store is both sender and context, so the captured reference is not used after the store
    // is gone. The returned connection lets a caller stop following sooner.
    return QObject::connect(&store, &SettingsStore::appearanceModeChanged, &store,
                            [&store] { applyAppearance(store.appearanceMode()); });
}
