/*
 * Builds a card from one tool call and hands the user's answer to a callback. The static functions
 * work out the two texts from the call's title and input, and the constructor reads them once, so
 * a later change of the call does not reach the card. The buttons differ only in the value they
 * pass on: false to refuse, true to allow.
 */
#include "assistantpane/UboApprovalCard.h"

#include "assistant/UboStepLabels.h"
#include "widgets/ProminentButton.h"
#include "widgets/RoundedFill.h"
#include "widgets/ToneLabel.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const QString kSeparator = QStringLiteral(" · ");

} // namespace

QString UboApprovalCard::heading(const UboToolCall &tool)
{
    const UboStepLabels::Detail detail = UboStepLabels::detail(tool.input);
    // The title wins over the input's first detail; with neither, the label stands alone without a
    // separator.
    const std::optional<QString> shown = tool.title ? tool.title : detail.primary;
    const QString label = UboStepLabels::label(tool.toolName()).active;
    return shown ? label + kSeparator + *shown : label;
}

std::optional<QString> UboApprovalCard::secondDetail(const UboToolCall &tool)
{
    const UboStepLabels::Detail detail = UboStepLabels::detail(tool.input);
    QString text;
    // A title pushes the first detail out of the heading, so it moves down here. With title T and
    // details P and F the heading ends in T and this gives "P · F"; without a title the heading
    // ends in P and this gives F.
    if (tool.title) {
        QStringList present;
        for (const std::optional<QString> &part : {detail.primary, detail.further}) {
            if (part)
                present.append(*part);
        }
        text = present.join(kSeparator);
    } else {
        text = detail.further.value_or(QString());
    }
    if (text.isEmpty())
        return std::nullopt;
    return text;
}

UboApprovalCard::UboApprovalCard(const UboToolCall &tool, std::function<void(bool approved)> onRespond,
                                 QWidget *parent)
    : QWidget(parent)
{
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *fill = new RoundedFill(8);
    outer->addWidget(fill);
    auto *column = new QVBoxLayout(fill);
    column->setContentsMargins(12, 12, 12, 12);
    column->setSpacing(4);

    auto *caption = new ToneLabel(tr("Ubo behöver ditt godkännande"), TextTone::secondary);
    caption->setRelativeFont(0.85);
    column->addWidget(caption);

    auto *title = new ToneLabel(heading(tool), TextTone::primary);
    title->setObjectName(QStringLiteral("heading"));
    // The text comes from the tool call, so any markup in it must show as characters.
    title->setTextFormat(Qt::PlainText);
    title->setWordWrap(true);
    title->setRelativeFont(1, QFont::Medium);
    column->addWidget(title);

    if (const std::optional<QString> second = secondDetail(tool)) {
        auto *detail = new ToneLabel(*second, TextTone::secondary);
        detail->setObjectName(QStringLiteral("detail"));
        detail->setTextFormat(Qt::PlainText);
        detail->setWordWrap(true);
        detail->setRelativeFont(0.93);
        column->addWidget(detail);
    }

    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    buttons->setContentsMargins(0, 6, 0, 0);
    buttons->addStretch(1);
    auto *cancel = new QPushButton(tr("Avbryt"));
    cancel->setObjectName(QStringLiteral("deny"));
    auto *approve = new ProminentButton(tr("Godkänn"), ProminentButton::Size::small);
    approve->setObjectName(QStringLiteral("approve"));
    buttons->addWidget(cancel);
    buttons->addWidget(approve);
    column->addLayout(buttons);

    // Each lambda keeps its own copy of the callback, which must not be empty: calling an empty
    // std::function throws.
    connect(cancel, &QPushButton::clicked, this, [onRespond] { onRespond(false); });
    connect(approve, &QPushButton::clicked, this, [onRespond] { onRespond(true); });
}
