// One signature in the signatures pane: the verdict icon (its word as the accessible name, not as
// text), who signed, the seal line, when it was signed and stamped, a sentence on the integrity of
// the signed content and, unless the signature is invalid, one on the signer's certificate. The
// texts can be selected and copied; nothing else can be done.
#pragma once

#include "signatures/PDFSignatureReport.h"

#include <QColor>
#include <QWidget>

class SignatureRow : public QWidget {
    Q_OBJECT

public:
    struct Verdict {
        QString symbol;
        QColor color;
        QString accessibleName; // "Giltig", "Varning" or "Ogiltig"
    };

    explicit SignatureRow(const PDFSignatureReport &report, QWidget *parent = nullptr);

    static Verdict verdict(const PDFSignatureReport &report);
    struct Line {
        enum class Style { title, primary, secondary, sentence };
        QString text;
        Style style = Style::primary;
    };

    // The text lines top to bottom, those whose condition does not hold left out.
    static QList<Line> lines(const PDFSignatureReport &report);
    static QString integritySentence(const PDFSignatureReport &report);
    static QString trustSentence(const PDFSignatureReport &report);
    // "3 mars 2025 kl. 09:05": in the current locale and time zone.
    static QString dateText(const QDateTime &date);
};
