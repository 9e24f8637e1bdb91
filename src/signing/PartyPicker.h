// The field tool row's choice of the party new fields go to: each party as a colour dot and its name.
// It asks for the width of its longest name; given less, it cuts the shown name with "…" (the row
// puts the whole name in its tooltip), never below its dot and the first few letters of the name.
#pragma once

#include <QComboBox>

class PartyPicker : public QComboBox {
    Q_OBJECT

public:
    // Letters a cut name keeps before its "…".
    static constexpr int keptLetters = 3;

    explicit PartyPicker(QWidget *parent = nullptr);

    // The current name as drawn at the current width.
    QString shownText() const;

    QSize sizeHint() const override;
    // The dot and the current name cut after keptLetters (the whole name when that is no longer).
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    // Room for the name at a width of the picker, and the width that gives a name's advance room.
    int textRoom(int width) const;
    int widthFor(int textAdvance) const;
};
