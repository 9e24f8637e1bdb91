// What the signatures pane lists: "Kontrollerar signaturer…" while the signatures are checked;
// then one row per signature, each followed by a divider (or the text that there are none), and
// "Utfärdat via mirvo" under them when the service issued the file.
#pragma once

#include "signatures/PDFSignatureReport.h"

#include <QList>
#include <QWidget>

#include <optional>

class SignatureListContent : public QWidget {
    Q_OBJECT

public:
    SignatureListContent(const std::optional<QList<PDFSignatureReport>> &reports, bool issuedByMirvo,
                         QWidget *parent = nullptr);
};
