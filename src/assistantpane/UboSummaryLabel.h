// The one line of a message's steps summary. When the row is too narrow, the label and detail give
// way (ending in "…") and the count of further steps at the end stays whole; text() is always the
// whole summary.
#pragma once

#include "widgets/ToneLabel.h"

class UboSummaryLabel : public ToneLabel {
    Q_OBJECT

public:
    explicit UboSummaryLabel(QWidget *parent = nullptr);

    // The summary and how many characters at its end are kept whole.
    void setSummary(const QString &text, qsizetype keptTail);
    // The text as drawn in the label's width.
    QString shownText() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    qsizetype m_keptTail = 0;
};
