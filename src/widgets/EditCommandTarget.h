// What the Edit menu's "Klipp ut", "Kopiera", "Klistra in" and "Markera allt" do in a view: a
// widget that has its own meaning for them (the page, the page overview) implements this, and the
// menu acts on the one that holds the keyboard focus. Qt's text fields get theirs from
// TextFieldEditCommands. GUI thread only.
#pragma once

#include <QList>
#include <QMetaObject>

#include <functional>

class EditCommandTarget {
public:
    enum class Command { cut, copy, paste, selectAll };

    virtual ~EditCommandTarget() = default;

    // Whether the command would act now; the menu item is enabled only then.
    virtual bool canPerform(Command command) const = 0;
    // Does nothing when canPerform is false.
    virtual void perform(Command command) = 0;
    // Calls changed whenever what canPerform answers may have changed, until the connections
    // returned are broken.
    virtual QList<QMetaObject::Connection> watchEditCommands(const std::function<void()> &changed) = 0;
};
