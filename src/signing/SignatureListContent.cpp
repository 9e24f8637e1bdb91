/*
 * Builds a column of status lines and signature rows once, in its constructor, and has no way to
 * change it afterwards, so new state needs a new instance.
 */
#include "signing/SignatureListContent.h"

#include "signing/SignatureRow.h"
#include "widgets/Divider.h"
#include "widgets/ToneLabel.h"

#include <QFrame>
#include <QVBoxLayout>

namespace {

// A status line: secondary, with 12 pt above and below.
QWidget *statusLine(const QString &text, QWidget *parent)
{
    auto *label = new ToneLabel(text, TextTone::secondary, parent);
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    label->setContentsMargins(0, 12, 0, 12);
    return label;
}

} // namespace

SignatureListContent::SignatureListContent(const std::optional<QList<PDFSignatureReport>> &reports,
                                           bool issuedByMirvo, QWidget *parent)
    : QWidget(parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 0, 16, 0);
    layout->setSpacing(0);
    // No value means the check still runs, and the issued flag is then ignored; an empty list
    // means the check ended and found nothing.
    if (!reports) {
        layout->addWidget(statusLine(tr("Kontrollerar signaturer…"), this));
    } else {
        if (reports->isEmpty())
            layout->addWidget(statusLine(tr("Dokumentet har inga signaturer."), this));
        for (const PDFSignatureReport &report : *reports) {
            layout->addWidget(new SignatureRow(report, this));
            layout->addWidget(makeDivider(Qt::Horizontal));
        }
        if (issuedByMirvo)
            layout->addWidget(statusLine(tr("Utfärdat via mirvo"), this));
    }
    // Takes up the spare height, so that a short list stays at the top instead of spreading its
    // rows.
    layout->addStretch(1);
}
