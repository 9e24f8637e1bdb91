#include "widgets/DialogTitleRoom.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QFontMetrics>
#include <QTimer>

#include <algorithm>

DialogTitleRoom::DialogTitleRoom(QObject *parent) : QObject(parent)
{
    qApp->installEventFilter(this);
}

QString DialogTitleRoom::shownTitle(const QString &title)
{
    const QString name = QGuiApplication::applicationDisplayName();
    if (title.isEmpty())
        return name;
    if (name.isEmpty() || title == name)
        return title;
    return title + QStringLiteral(" — ") + name;
}

int DialogTitleRoom::widthFor(const QString &title)
{
    // Title bars set their text bold and somewhat larger than the application's text.
    QFont font = QApplication::font();
    font.setBold(true);
    font.setPointSizeF(font.pointSizeF() * 1.1);
    return QFontMetrics(font).horizontalAdvance(shownTitle(title)) + controlsRoom;
}

void DialogTitleRoom::widen(QWidget &dialog)
{
    const int wanted = widthFor(dialog.windowTitle());
    if (dialog.width() >= wanted)
        return;
    // A box that fixes its own size (a message box) is given the wider one.
    if (dialog.minimumWidth() == dialog.maximumWidth()) {
        dialog.setFixedWidth(wanted);
        return;
    }
    dialog.setMinimumWidth(std::min(wanted, dialog.maximumWidth()));
    dialog.resize(std::min(wanted, dialog.maximumWidth()), dialog.height());
}

bool DialogTitleRoom::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Show && watched->isWidgetType()) {
        auto *dialog = qobject_cast<QDialog *>(watched);
        if (dialog && dialog->isWindow()) {
            widen(*dialog);
            // Again once the dialog's own show has set its size (a message box fits itself then).
            QTimer::singleShot(0, dialog, [dialog] { widen(*dialog); });
        }
    }
    return QObject::eventFilter(watched, event);
}
