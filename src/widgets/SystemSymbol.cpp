/*
 * Turns a symbol name into an icon of the desktop's theme, recoloured to suit the application. A
 * name is looked up in a table of theme names, and the first one the theme has supplies the shape.
 * From there two paths part: systemSymbol wraps the shape in an icon engine that picks its colour
 * from the palette whenever a pixmap is asked for, while tintedSystemSymbol returns one pixmap in
 * a colour the caller fixes. Both give a null result when no shape is found.
 */
#include "widgets/SystemSymbol.h"

#include <QApplication>
#include <QHash>
#include <QIconEngine>
#include <QPainter>
#include <QPalette>
#include <QPixmap>
#include <QStringList>

namespace {

// Freedesktop names to try for each symbol, best first.
const QHash<QString, QStringList> &symbolTable()
{
    // Built once, on the first call. The order inside each list matters: "checkmark.seal" and
    // "checkmark.seal.fill" list the same two names in opposite order, so they differ only where
    // the theme has both. A new symbol needs an entry here, or themeIcon returns a null icon for
    // it.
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
        {QStringLiteral("doc.fill"), {"x-office-document-symbolic", "text-x-generic-symbolic"}},
        {QStringLiteral("plus"), {"list-add-symbolic", "list-add"}},
        {QStringLiteral("xmark"), {"window-close-symbolic", "window-close"}},
        {QStringLiteral("rectangle.grid.2x2"), {"view-grid-symbolic", "view-app-grid-symbolic"}},
        {QStringLiteral("cursorarrow"), {"input-mouse-symbolic", "edit-select-symbolic"}},
        {QStringLiteral("highlighter"), {"format-text-highlight-symbolic", "color-select-symbolic"}},
        {QStringLiteral("strikethrough"), {"format-text-strikethrough-symbolic"}},
        {QStringLiteral("underline"), {"format-text-underline-symbolic"}},
        {QStringLiteral("text.bubble"), {"chat-message-new-symbolic", "mail-message-new-symbolic"}},
        {QStringLiteral("textbox"), {"insert-text-symbolic", "insert-text"}},
        {QStringLiteral("note.text"), {"accessories-text-editor-symbolic", "text-x-generic-symbolic"}},
        {QStringLiteral("a.square.fill"), {"format-text-highlight-symbolic", "color-select-symbolic"}},
        {QStringLiteral("rectangle"), {"checkbox-symbolic", "media-playback-stop-symbolic"}},
        {QStringLiteral("oval"), {"radio-symbolic", "media-record-symbolic"}},
        {QStringLiteral("line.diagonal"), {"draw-line-symbolic", "list-remove-symbolic"}},
        {QStringLiteral("character.cursor.ibeam"), {"format-text-rich-symbolic", "accessories-text-editor"}},
        {QStringLiteral("square.on.circle"), {"insert-object-symbolic", "insert-object"}},
        {QStringLiteral("seal"), {"emblem-default-symbolic", "emblem-default"}},
        {QStringLiteral("signature"), {"document-edit-symbolic", "text-editor-symbolic"}},
        {QStringLiteral("rectangle.dashed"), {"selection-mode-symbolic", "edit-select-all-symbolic"}},
        {QStringLiteral("sidebar.left"), {"sidebar-show-symbolic", "view-sidebar-symbolic"}},
        {QStringLiteral("chevron.left"), {"go-previous-symbolic", "pan-start-symbolic"}},
        {QStringLiteral("chevron.right"), {"go-next-symbolic", "pan-end-symbolic"}},
        {QStringLiteral("chevron.down"), {"pan-down-symbolic", "go-down-symbolic"}},
        {QStringLiteral("trash"), {"user-trash-symbolic", "edit-delete-symbolic"}},
        {QStringLiteral("rotate.left"), {"object-rotate-left-symbolic", "object-rotate-left"}},
        {QStringLiteral("rotate.right"), {"object-rotate-right-symbolic", "object-rotate-right"}},
        {QStringLiteral("doc.on.doc"), {"edit-copy-symbolic", "edit-copy"}},
        {QStringLiteral("doc.on.clipboard"), {"edit-paste-symbolic", "edit-paste"}},
        {QStringLiteral("plus.rectangle"), {"document-new-symbolic", "list-add-symbolic"}},
        {QStringLiteral("arrow.up.doc"), {"document-save-as-symbolic", "document-send-symbolic"}},
        {QStringLiteral("clock"), {"document-open-recent-symbolic", "appointment-soon-symbolic"}},
        {QStringLiteral("square.and.pencil"), {"document-edit-symbolic", "document-new-symbolic"}},
        {QStringLiteral("arrow.up.circle.fill"), {"go-up-symbolic", "mail-send-symbolic"}},
        {QStringLiteral("stop.circle.fill"), {"media-playback-stop-symbolic", "process-stop-symbolic"}},
        {QStringLiteral("checkmark.seal.fill"), {"emblem-ok-symbolic", "emblem-default-symbolic"}},
        {QStringLiteral("exclamationmark.triangle.fill"), {"dialog-warning-symbolic", "dialog-warning"}},
        {QStringLiteral("xmark.octagon.fill"), {"dialog-error-symbolic", "dialog-error"}},
        {QStringLiteral("icloud.slash"), {"network-offline-symbolic", "network-offline"}},
        {QStringLiteral("checkmark.icloud"), {"emblem-ok-symbolic", "emblem-default-symbolic"}},
        {QStringLiteral("icloud"), {"weather-overcast-symbolic", "network-idle-symbolic"}},
        {QStringLiteral("arrow.triangle.2.circlepath.icloud"),
         {"emblem-synchronizing-symbolic", "view-refresh-symbolic"}},
        {QStringLiteral("exclamationmark.icloud"), {"dialog-warning-symbolic", "dialog-warning"}},
        {QStringLiteral("pencil.tip.crop.circle"),
         {"applications-graphics-symbolic", "document-edit-symbolic"}},
        {QStringLiteral("checkmark.seal"), {"emblem-default-symbolic", "emblem-ok-symbolic"}},
        // The field types and the suggestion: the field tool row shows them without text when narrow.
        {QStringLiteral("character.textbox"), {"format-text-plaintext-symbolic", "font-x-generic-symbolic"}},
        {QStringLiteral("textformat"), {"font-x-generic-symbolic", "insert-text-symbolic"}},
        {QStringLiteral("calendar"), {"x-office-calendar-symbolic", "office-calendar"}},
        {QStringLiteral("checkmark.square"), {"checkbox-checked-symbolic", "object-select-symbolic"}},
        {QStringLiteral("text.viewfinder"), {"edit-find-symbolic", "edit-find"}},
    };
    return table;
}

QIcon themeIcon(const QString &name)
{
    // Without a desktop theme Qt only searches hicolor, which holds almost no action icons.
    static const bool fallbackSet = [] {
        // A fallback theme that is already set to something other than hicolor is kept. The check
        // runs once, at the first lookup, so a fallback set after that is not overridden here.
        if (QIcon::fallbackThemeName().isEmpty() || QIcon::fallbackThemeName() == QLatin1String("hicolor"))
            QIcon::setFallbackThemeName(QStringLiteral("Adwaita"));
        // The value says nothing; it gives the static something to hold, so that the lambda runs a
        // single time.
        return true;
    }();
    Q_UNUSED(fallbackSet);
    // An unknown name yields an empty list, so the loop is passed over. For "rotate.left" it tries
    // "object-rotate-left-symbolic" first and "object-rotate-left" only if the theme lacks that.
    for (const QString &themeName : symbolTable().value(name)) {
        if (QIcon::hasThemeIcon(themeName))
            return QIcon::fromTheme(themeName);
    }
    return {};
}

// Takes the pixmap by value: painting detaches this copy, so the caller's pixmap, or one shared
// with an icon's cache, keeps its colours.
QPixmap tinted(QPixmap pixmap, const QColor &color)
{
    QPainter painter(&pixmap);
    // SourceIn keeps the shape's alpha and replaces its colour: a half-opaque edge pixel filled
    // with opaque red becomes half-opaque red, and a clear pixel stays clear. Full-colour icons
    // therefore come out as flat silhouettes too.
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    // The size counts device pixels while the painter works in logical ones, so at ratio 2 the
    // rectangle reaches past the pixmap and is clipped.
    painter.fillRect(QRect(QPoint(0, 0), pixmap.size()), color);
    return pixmap;
}

// Draws the theme's shape in the text colour of the palette current at drawing time, so symbols
// stay readable in the light and the dark appearance.
class SymbolIconEngine : public QIconEngine {
public:
    explicit SymbolIconEngine(QIcon base) : m_base(std::move(base)) {}

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state) override
    {
        // The target's own pixel ratio keeps the symbol sharp on a scaled screen; without a
        // device, 1 is used.
        const double ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
        painter->drawPixmap(rect, scaledPixmap(rect.size(), mode, state, ratio));
    }

    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        return scaledPixmap(size, mode, state, 1.0);
    }

    QPixmap scaledPixmap(const QSize &size, QIcon::Mode mode, QIcon::State state, qreal scale) override
    {
        // The shape is asked for in Normal whatever the mode, since the mode is expressed by the
        // colour chosen below; the theme's own disabled look would otherwise be mixed in.
        QPixmap pixmap = m_base.pixmap(size, scale, QIcon::Normal, state);
        // Read at each call rather than kept in the engine, which is what lets an existing icon
        // follow a palette change.
        const QPalette palette = QApplication::palette();
        QColor color = palette.color(QPalette::WindowText);
        if (mode == QIcon::Disabled)
            color = palette.color(QPalette::Disabled, QPalette::WindowText);
        else if (mode == QIcon::Selected)
            color = palette.color(QPalette::HighlightedText);
        // Normal and Active both arrive here with the plain window text colour.
        return tinted(pixmap, color);
    }

    QSize actualSize(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        // Tinting leaves the dimensions alone, so the base icon's answer holds.
        return m_base.actualSize(size, mode, state);
    }

    // QIcon clones its engine when a shared icon is about to be changed; the copy needs the base
    // icon only, as no colour is stored.
    QIconEngine *clone() const override { return new SymbolIconEngine(m_base); }

private:
    QIcon m_base;
};

} // namespace

QIcon systemSymbol(const QString &name)
{
    QIcon base = themeIcon(name);
    // Checked before wrapping, because an icon holding this engine would not report itself as
    // null, and callers could no longer tell that the symbol is missing.
    if (base.isNull())
        return {};
    // The QIcon owns the engine from here on.
    return QIcon(new SymbolIconEngine(std::move(base)));
}

// Unlike an icon from systemSymbol, the result keeps its colour when the palette changes, so the
// caller must ask again for a new one. The size is in logical pixels: 16 at ratio 2 asks for up to
// 32 by 32 device pixels.
QPixmap tintedSystemSymbol(const QString &name, int size, const QColor &color, double devicePixelRatio)
{
    const QIcon base = themeIcon(name);
    if (base.isNull())
        return {};
    return tinted(base.pixmap(QSize(size, size), devicePixelRatio), color);
}
