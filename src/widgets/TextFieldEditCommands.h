// The Edit menu's commands on one of Qt's text fields (a line edit, also inside a spin box or an
// editable combo box, or a multi-line text edit), enabled as the field's own context menu enables
// them: cut and copy with a selection (neither from a password field), cut and paste only where
// the text may be changed, paste with text on the clipboard, select all with text in the field.
#pragma once

#include "widgets/EditCommandTarget.h"

#include <QPointer>
#include <QWidget>

#include <memory>

class TextFieldEditCommands : public EditCommandTarget {
public:
    // The commands of the text field that widget is (or holds as its editor); none for any other widget.
    static std::unique_ptr<TextFieldEditCommands> of(QWidget *widget);

    bool canPerform(Command command) const override;
    void perform(Command command) override;
    QList<QMetaObject::Connection> watchEditCommands(const std::function<void()> &changed) override;

    QWidget *field() const { return m_field; }

private:
    explicit TextFieldEditCommands(QWidget *field) : m_field(field) {}

    QPointer<QWidget> m_field;
};
