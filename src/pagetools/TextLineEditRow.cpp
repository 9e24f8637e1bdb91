#include "pagetools/TextLineEditRow.h"

#include "pagetools/ContentEditorError.h"
#include "pdf/CorePDFEngine.h"
#include "widgets/CaptionFont.h"
#include "widgets/ElidedLabel.h"
#include "widgets/ProminentButton.h"
#include "widgets/SystemSymbol.h"
#include "widgets/ToneLabel.h"
#include "widgets/WrappingTextField.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTextCursor>
#include <QVBoxLayout>

TextLineEditRow::TextLineEditRow(const PDFTextLine &line, QWidget *parent)
    : QWidget(parent), m_line(line), m_lineButton(new QPushButton(this)), m_pencil(new QLabel(m_lineButton)),
      m_editor(new QWidget(this)), m_field(new WrappingTextField(m_editor)),
      m_refusal(new ToneLabel(ContentEditorError::lineNotReplaceable().errorDescription(), TextTone::error,
                              m_editor)),
      m_apply(new ProminentButton(tr("Använd"), ProminentButton::Size::small, m_editor)),
      m_replaceable(CorePDFDocument::canReplace(line))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);

    m_lineButton->setObjectName(QStringLiteral("lineButton"));
    m_lineButton->setFlat(true);
    m_lineButton->setAutoDefault(false);
    m_lineButton->setCursor(Qt::PointingHandCursor);
    auto *content = new QHBoxLayout(m_lineButton);
    content->setContentsMargins(6, 6, 6, 6);
    // The page's own text, shown as it stands; a line wider than the column ends in "…" (its whole
    // text in the tooltip and, once chosen, in the field).
    auto *text = new ElidedLabel(line.text, m_lineButton);
    text->setObjectName(QStringLiteral("lineText"));
    text->setFont(captionFont(*this));
    text->setAttribute(Qt::WA_TransparentForMouseEvents);
    text->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    content->addWidget(text, 1, Qt::AlignVCenter);
    const QColor accent = palette().color(QPalette::Highlight);
    m_pencil->setPixmap(
        tintedSystemSymbol(QStringLiteral("pencil.circle.fill"), 14, accent, devicePixelRatioF()));
    m_pencil->setAttribute(Qt::WA_TransparentForMouseEvents);
    content->addWidget(m_pencil, 0, Qt::AlignVCenter);
    m_lineButton->setMinimumHeight(text->sizeHint().height() + 12);
    layout->addWidget(m_lineButton);

    // The field takes the column's width; the buttons sit under it, so a long line is not
    // squeezed into what they leave.
    auto *editor = new QVBoxLayout(m_editor);
    editor->setContentsMargins(0, 0, 0, 0);
    editor->setSpacing(4);
    m_field->setObjectName(QStringLiteral("newText"));
    m_field->setPlaceholderText(tr("Ny text…"));
    m_field->setFont(captionFont(*this));
    editor->addWidget(m_field);
    m_refusal->setObjectName(QStringLiteral("refusal"));
    m_refusal->setWordWrap(true);
    m_refusal->setFont(captionFont(*this));
    editor->addWidget(m_refusal);
    m_field->setVisible(m_replaceable);
    m_refusal->setVisible(!m_replaceable);
    auto *editRow = new QHBoxLayout;
    editRow->setContentsMargins(0, 0, 0, 0);
    editRow->addStretch(1);
    editor->addLayout(editRow);
    m_apply->setObjectName(QStringLiteral("apply"));
    m_apply->setAutoDefault(false);
    editRow->addWidget(m_apply, 0, Qt::AlignVCenter);
    auto *cancel = new QPushButton(tr("Avbryt"), m_editor);
    cancel->setObjectName(QStringLiteral("cancel"));
    cancel->setAutoDefault(false);
    cancel->setFont(captionFont(*this));
    editRow->addWidget(cancel, 0, Qt::AlignVCenter);
    layout->addWidget(m_editor);

    connect(m_lineButton, &QPushButton::clicked, this, &TextLineEditRow::selectRequested);
    connect(m_apply, &QPushButton::clicked, this, &TextLineEditRow::applyRequested);
    connect(cancel, &QPushButton::clicked, this, &TextLineEditRow::cancelRequested);
    connect(m_field, &WrappingTextField::textEdited, this, &TextLineEditRow::editingTextEdited);
    showState(false, {}, false);
}

void TextLineEditRow::showState(bool isSelected, const QString &editingText, bool isWorking)
{
    m_pencil->setVisible(isSelected);
    // A style sheet re-polishes the button on every set, and this runs on every keystroke.
    if (m_styledSelected != isSelected) {
        m_styledSelected = isSelected;
        QColor tint = palette().color(QPalette::Highlight);
        tint.setAlphaF(isSelected ? 0.12f : 0.0f);
        m_lineButton->setStyleSheet(
            QStringLiteral("QPushButton { background: %1; border: none; border-radius: 6px; }")
                .arg(tint.name(QColor::HexArgb)));
    }
    const bool opens = isSelected && !m_editor->isVisibleTo(this);
    m_editor->setVisible(isSelected);
    if (m_field->text() != editingText)
        m_field->setText(editingText);
    // What the user types next goes into the field, not to the window's one-letter tool keys.
    if (opens && m_replaceable) {
        m_field->setFocus(Qt::OtherFocusReason);
        // All of it selected, the caret at its start: a long line is still seen from there.
        QTextCursor all = m_field->textCursor();
        all.movePosition(QTextCursor::End);
        all.movePosition(QTextCursor::Start, QTextCursor::KeepAnchor);
        m_field->setTextCursor(all);
    }
    // Only an empty text is refused; spaces are a text.
    m_apply->setEnabled(m_replaceable && !editingText.isEmpty() && !isWorking);
    m_apply->setVisible(m_replaceable);
}
