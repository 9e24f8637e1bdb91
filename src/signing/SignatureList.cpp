#include "signing/SignatureList.h"

#include "signing/SignatureListContent.h"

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
