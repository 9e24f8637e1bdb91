// The add-text tool's palette: what a click does, and the size, family and colour of the next
// text box. It changes no text box that exists.
#pragma once

#include <QWidget>

class AnnotationManagerViewModel;
class ColorSwatch;
class QComboBox;

class AddTextPaletteControls : public QWidget {
    Q_OBJECT

public:
    AddTextPaletteControls(AnnotationManagerViewModel &viewModel, const QList<QColor> &presetColors,
                           const QList<double> &fontSizes, QWidget *parent = nullptr);

    // The font menu's entries: label and the font name it stands for.
    static QList<std::pair<QString, QString>> fontMenuItems();

    QComboBox *sizeMenu() const { return m_sizeMenu; }
    QComboBox *fontMenu() const { return m_fontMenu; }
    QList<ColorSwatch *> swatches() const { return m_swatches; }

private:
    void refresh();

    AnnotationManagerViewModel &m_viewModel;
    QComboBox *m_sizeMenu;
    QComboBox *m_fontMenu;
    QList<ColorSwatch *> m_swatches;
};
