/*
 * Shows signature reports in a frameless scroll area by replacing the whole content widget on each
 * call, starting in the checking state.
 */
#include "signing/SignatureList.h"

#include "signing/SignatureListContent.h"

#include <QLabel>

SignatureList::SignatureList(QWidget *parent) : QScrollArea(parent)
{
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setContent(std::nullopt, false);
}

void SignatureList::setContent(const std::optional<QList<PDFSignatureReport>> &reports, bool issuedByMirvo)
{
    // The old content goes with setWidget.
    setWidget(new SignatureListContent(reports, issuedByMirvo));
}

QStringList SignatureList::shownTexts() const
{
    QStringList texts;
    for (const QLabel *label : widget()->findChildren<QLabel *>()) {
        // A row's verdict icon is a QLabel as well, but it holds a pixmap and has no text.
        if (!label->text().isEmpty())
            texts.append(label->text());
    }
    return texts;
}
