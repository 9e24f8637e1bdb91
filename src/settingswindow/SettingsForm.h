// The grouped form every settings pane is built on: sections with a header above a rounded box of
// rows and an optional footer, in a vertical scroll area, 8 points of space above and below.
#pragma once

#include <QScrollArea>

class QBoxLayout;
class QVBoxLayout;

class SettingsForm : public QScrollArea {
    Q_OBJECT

public:
    explicit SettingsForm(QWidget *parent = nullptr);

protected:
    // A new section at the end of the form; returns the layout of its box for the rows.
    QVBoxLayout *addSection(const QString &header, const QString &footer = {});
    // A row of the box: the label on the left, the control on the right.
    static void addLabelledRow(QBoxLayout *rows, const QString &label, QWidget *control);

private:
    QVBoxLayout *m_sections;
};

// A fraction as the panes show it, without decimals: 1.0 → "100%".
QString percentText(double fraction);

// The box of a form section: a rounded, slightly set-off rectangle. Its tint is its palette's
// window, so what stands in it (a radio button's ring, a card's badge) keeps its contrast on it.
class SettingsSectionBox : public QWidget {
    Q_OBJECT

public:
    explicit SettingsSectionBox(QWidget *parent = nullptr);

    // The tint on the window it stands on: 4 % of the text's colour.
    static QColor tintOn(const QPalette &around);

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void takeTint();
};
