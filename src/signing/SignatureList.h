// The signatures pane's scrolling list: a vertical scroll area around the list's content, which
// is built anew whenever what it shows changes.
#pragma once

#include "signatures/PDFSignatureReport.h"

#include <QList>
#include <QScrollArea>
#include <QStringList>

#include <optional>

class SignatureList : public QScrollArea {
    Q_OBJECT

public:
    explicit SignatureList(QWidget *parent = nullptr);

    void setContent(const std::optional<QList<PDFSignatureReport>> &reports, bool issuedByMirvo);
    // Every text the list shows, top to bottom.
    QStringList shownTexts() const;
};
