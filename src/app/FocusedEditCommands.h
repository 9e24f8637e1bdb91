// Where the Edit menu's cut, copy, paste and select all act: the text field that holds the keyboard
// focus, else the nearest view around the focus with commands of its own (the page, the page
// overview), else, anywhere in a document window (the page sidebar, the toolbar, or no focus at
// all), the document it shows; nowhere otherwise. It follows the focus from window to window and tells when
// the target, or what the target can do, may have changed, so the menu items are enabled only while they can
// act. A popup taking the focus (the menu itself) changes nothing.
#pragma once

#include "widgets/EditCommandTarget.h"

#include <QList>
#include <QMetaObject>
#include <QObject>
#include <QPointer>

#include <memory>

class QWidget;
class TextFieldEditCommands;

class FocusedEditCommands : public QObject {
    Q_OBJECT

public:
    using Command = EditCommandTarget::Command;

    explicit FocusedEditCommands(QObject *parent = nullptr);
    ~FocusedEditCommands() override;

    // The commands the focus is on now; null for none.
    EditCommandTarget *target() const;
    bool canPerform(Command command) const;
    void perform(Command command);

signals:
    void changed();

private:
    void follow(QWidget *focus);
    void followDocument(QWidget *window);
    void dropWatch();

    QPointer<QWidget> m_widget;          // the target's widget: the field, or the view
    EditCommandTarget *m_view = nullptr; // m_widget's own commands, when it is a view
    std::unique_ptr<TextFieldEditCommands> m_field;
    QList<QMetaObject::Connection> m_watch;
};
