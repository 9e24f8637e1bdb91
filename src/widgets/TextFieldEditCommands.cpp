#include "widgets/TextFieldEditCommands.h"

#include <QAbstractSpinBox>
#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace {

bool clipboardHasText()
{
    const QMimeData *data = QGuiApplication::clipboard()->mimeData();
    return data && data->hasText() && !data->text().isEmpty();
}

// What a multi-line field (QTextEdit or QPlainTextEdit) can do; both have the same members.
template <class Edit> bool canPerformIn(const Edit &edit, EditCommandTarget::Command command)
{
    using Command = EditCommandTarget::Command;
    const bool selected = edit.textCursor().hasSelection();
    switch (command) {
    case Command::cut:
        return selected && !edit.isReadOnly();
    case Command::copy:
        return selected;
    case Command::paste:
        return !edit.isReadOnly() && edit.canPaste();
    case Command::selectAll:
        return !edit.document()->isEmpty();
    }
    return false;
}

// Any of Qt's text fields: each has these four slots.
template <class Edit> void performIn(Edit &edit, EditCommandTarget::Command command)
{
    using Command = EditCommandTarget::Command;
    switch (command) {
    case Command::cut:
        edit.cut();
        break;
    case Command::copy:
        edit.copy();
        break;
    case Command::paste:
        edit.paste();
        break;
    case Command::selectAll:
        edit.selectAll();
        break;
    }
}

// Any of Qt's text fields: each tells of these two changes.
template <class Edit> QList<QMetaObject::Connection> watchIn(Edit *edit, const std::function<void()> &changed)
{
    return {QObject::connect(edit, &Edit::selectionChanged, edit, changed),
            QObject::connect(edit, &Edit::textChanged, edit, changed)};
}

} // namespace

std::unique_ptr<TextFieldEditCommands> TextFieldEditCommands::of(QWidget *widget)
{
    if (auto *spin = qobject_cast<QAbstractSpinBox *>(widget))
        widget = spin->findChild<QLineEdit *>();
    else if (auto *combo = qobject_cast<QComboBox *>(widget))
        widget = combo->lineEdit();
    if (qobject_cast<QLineEdit *>(widget) || qobject_cast<QTextEdit *>(widget) ||
        qobject_cast<QPlainTextEdit *>(widget))
        return std::unique_ptr<TextFieldEditCommands>(new TextFieldEditCommands(widget));
    return nullptr;
}

bool TextFieldEditCommands::canPerform(Command command) const
{
    if (const auto *line = qobject_cast<const QLineEdit *>(m_field.data())) {
        // A password never leaves its field.
        const bool shown = line->echoMode() == QLineEdit::Normal;
        switch (command) {
        case Command::cut:
            return shown && line->hasSelectedText() && !line->isReadOnly();
        case Command::copy:
            return shown && line->hasSelectedText();
        case Command::paste:
            return !line->isReadOnly() && clipboardHasText();
        case Command::selectAll:
            return !line->text().isEmpty();
        }
        return false;
    }
    if (const auto *edit = qobject_cast<const QTextEdit *>(m_field.data()))
        return canPerformIn(*edit, command);
    if (const auto *plain = qobject_cast<const QPlainTextEdit *>(m_field.data()))
        return canPerformIn(*plain, command);
    return false;
}

void TextFieldEditCommands::perform(Command command)
{
    if (!canPerform(command))
        return;
    if (auto *line = qobject_cast<QLineEdit *>(m_field.data())) {
        performIn(*line, command);
    } else if (auto *edit = qobject_cast<QTextEdit *>(m_field.data())) {
        performIn(*edit, command);
    } else if (auto *plain = qobject_cast<QPlainTextEdit *>(m_field.data())) {
        performIn(*plain, command);
    }
}

QList<QMetaObject::Connection> TextFieldEditCommands::watchEditCommands(const std::function<void()> &changed)
{
    if (!m_field)
        return {};
    QList<QMetaObject::Connection> connections{
        QObject::connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, m_field.data(), changed)};
    if (auto *line = qobject_cast<QLineEdit *>(m_field.data())) {
        connections << watchIn(line, changed);
    } else if (auto *edit = qobject_cast<QTextEdit *>(m_field.data())) {
        connections << watchIn(edit, changed);
    } else if (auto *plain = qobject_cast<QPlainTextEdit *>(m_field.data())) {
        connections << watchIn(plain, changed);
    }
    return connections;
}
