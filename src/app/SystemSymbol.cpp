/*
 * Resolves an interface symbol to an icon in two steps: a fixed table gives an ordered list of
 * freedesktop names, and the first one that the icon theme has is used. The fallback theme is
 * settled once, ahead of the first lookup, because it affects which names can be found. A failed
 * lookup shows only as a null icon.
 */
#include "app/SystemSymbol.h"

#include <QHash>
#include <QStringList>

namespace {

// Freedesktop names to try for each symbol, best first.
const QHash<QString, QStringList> &symbolTable()
{
    // Made on the first call and shared by later ones. A symbol may have a single candidate, as
    // "underline" does, and then there is no second try.
    static const QHash<QString, QStringList> table = {
        {QStringLiteral("doc.viewfinder"), {"document-open-symbolic", "document-open"}},
        {QStringLiteral("gearshape"), {"preferences-system-symbolic", "preferences-system"}},
        {QStringLiteral("person.crop.circle"), {"avatar-default-symbolic", "system-users-symbolic"}},
        {QStringLiteral("rectangle.on.rectangle"),
         {"preferences-desktop-display-symbolic", "video-display-symbolic"}},
        {QStringLiteral("pencil.and.outline"), {"document-edit-symbolic", "accessories-text-editor"}},
        {QStringLiteral("wrench.and.screwdriver"),
         {"preferences-other-symbolic", "applications-engineering"}},
        {QStringLiteral("sun.max"), {"weather-clear-symbolic", "display-brightness-symbolic"}},
        {QStringLiteral("moon.fill"), {"weather-clear-night-symbolic", "night-light-symbolic"}},
        {QStringLiteral("leaf.fill"), {"emblem-favorite-symbolic", "emblem-favorite"}},
        {QStringLiteral("doc.text"), {"view-continuous-symbolic", "x-office-document"}},
        {QStringLiteral("rectangle.grid.2x2"), {"view-grid-symbolic", "view-app-grid-symbolic"}},
        {QStringLiteral("cursorarrow"), {"edit-select-symbolic", "object-select-symbolic"}},
        {QStringLiteral("highlighter"), {"format-text-highlight-symbolic", "color-select-symbolic"}},
        {QStringLiteral("strikethrough"), {"format-text-strikethrough-symbolic"}},
        {QStringLiteral("underline"), {"format-text-underline-symbolic"}},
        {QStringLiteral("text.bubble"), {"chat-message-new-symbolic", "mail-message-new-symbolic"}},
        {QStringLiteral("textbox"), {"insert-text-symbolic", "insert-text"}},
        {QStringLiteral("character.cursor.ibeam"), {"format-text-rich-symbolic", "accessories-text-editor"}},
        {QStringLiteral("square.on.circle"), {"insert-object-symbolic", "insert-object"}},
        {QStringLiteral("seal"), {"emblem-default-symbolic", "emblem-default"}},
        {QStringLiteral("signature"), {"document-edit-symbolic", "text-editor-symbolic"}},
        {QStringLiteral("rectangle.dashed"), {"selection-mode-symbolic", "edit-select-all-symbolic"}},
    };
    return table;
}

} // namespace

QIcon systemSymbol(const QString &name)
{
    // Without a desktop theme Qt only searches hicolor, which holds almost no action icons.
    static const bool fallbackSet = [] {
        // Replaces just an empty or hicolor fallback, so another one that is already set stays in
        // force.
        if (QIcon::fallbackThemeName().isEmpty() || QIcon::fallbackThemeName() == QLatin1String("hicolor"))
            QIcon::setFallbackThemeName(QStringLiteral("Adwaita"));
        // The value carries no information; initialising a static with it is what makes the lambda
        // run once.
        return true;
    }();
    Q_UNUSED(fallbackSet);
    // An unknown symbol gives an empty list, so the loop is skipped. For "gearshape" the symbolic
    // name is tried first, and "preferences-system" follows if that one is not found.
    for (const QString &themeName : symbolTable().value(name)) {
        if (QIcon::hasThemeIcon(themeName))
            return QIcon::fromTheme(themeName);
    }
    return {};
}
