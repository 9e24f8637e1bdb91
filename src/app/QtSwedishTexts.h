// Swedish for what Qt's own dialogs show (the file dialog, the password dialog, message boxes and
// their standard buttons). Qt's catalog qt_sv covers most of it; this catalog, consulted before it,
// gives the texts that qt_sv leaves English (Qt 6.4 has no Swedish for the standard buttons) and
// corrects the few it gets wrong. It answers only for the texts it knows.
#pragma once

#include <QTranslator>

class QtSwedishTexts : public QTranslator {
    Q_OBJECT

public:
    using QTranslator::QTranslator;

    bool isEmpty() const override { return false; }
    QString translate(const char *context, const char *sourceText, const char *disambiguation = nullptr,
                      int n = -1) const override;

    // Makes the interface Swedish for Qt's own texts: the default locale becomes Swedish (file
    // types, for one, are named in it), qt_sv is installed when present, and this catalog over it.
    // The translators live as long as the application.
    static void install();
};
