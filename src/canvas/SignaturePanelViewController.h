// The signature panel: a name typed in one of eight script fonts, with colour, size and a live
// preview. It knows nothing of pages: a non-blank name goes to onCommit with the chosen font's
// name, colour and whole size; a blank one cancels.
#pragma once

#include "widgets/PaddedPushButton.h"

#include <QFrame>

#include <functional>

class ColorWell;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSlider;

class SignaturePanelViewController : public QFrame {
    Q_OBJECT

public:
    struct SignatureFont {
        QString label;
        QString fontName; // PostScript name, resolved to an installed face by the PDF layer
    };
    static const QList<SignatureFont> &signatureFonts();
    // The face shown for a font name at size: the installed face the PDF layer embeds for it, or
    // the system font when there is none.
    static QFont previewFont(const QString &fontName, int size);

    explicit SignaturePanelViewController(QWidget *parent = nullptr);

    std::function<void(const QString &name, const QString &fontName, const QColor &color, double size)>
        onCommit;
    std::function<void()> onCancel;
    QString prefillName;

    // Builds the view; called once, before showing.
    void loadView();
    void updatePreview();
    void commit();
    void cancel();

    QLineEdit *nameField() const { return m_nameField; }
    QComboBox *fontPopup() const { return m_fontPopup; }
    ColorWell *colorWell() const { return m_colorWell; }
    QLabel *preview() const { return m_preview; }
    QSlider *sizeSlider() const { return m_sizeSlider; }
    QLabel *sizeLabel() const { return m_sizeLabel; }
    QPushButton *addButton() const { return m_addButton; }
    QPushButton *cancelButton() const { return m_cancelButton; }
    // The whole text the preview shows (before it is cut to fit).
    QString previewText() const { return m_previewText; }

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    QLineEdit *m_nameField;
    QComboBox *m_fontPopup;
    ColorWell *m_colorWell;
    QLabel *m_preview;
    QSlider *m_sizeSlider;
    QLabel *m_sizeLabel;
    PaddedPushButton *m_addButton = nullptr;
    PaddedPushButton *m_cancelButton = nullptr;
    QString m_previewText;
};
