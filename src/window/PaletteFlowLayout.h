// The layout of a palette's body: its items in one row, centred vertically, while the row has the
// width; in a narrower place they wrap onto further lines, a section at a time (a section runs from
// one separator to the next), so a caption stays with its controls. A section wider than a whole
// line wraps between its items, never between a caption and the control after it; an item wider
// than a line gets the line's width (a text then cuts itself with "…"). The separator of a section that
// starts a line is not drawn. Lines start at the left; the block is centred vertically in a taller place.
#pragma once

#include <QLayout>
#include <QList>

class PaletteFlowLayout : public QLayout {
    Q_OBJECT

public:
    explicit PaletteFlowLayout(QWidget *parent = nullptr);
    ~PaletteFlowLayout() override;

    void addLayout(QLayout *layout);
    // The space between two lines.
    int lineSpacing() const { return m_lineSpacing; }
    // How many lines the items take at width (margins included), 0 with no item shown.
    int lineCount(int width) const;

    void addItem(QLayoutItem *item) override;
    QLayoutItem *itemAt(int index) const override;
    QLayoutItem *takeAt(int index) override;
    int count() const override { return int(m_items.size()); }
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    Qt::Orientations expandingDirections() const override { return {}; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    void setGeometry(const QRect &rect) override;

private:
    struct Placed {
        QLayoutItem *item;
        QRect geometry;
        bool leadsLine;
    };
    struct Arrangement {
        QList<Placed> placed;
        int lines = 0;
        int width = 0;
        int height = 0;
    };
    // Where each shown item goes when the items fill lines width wide, from (0, 0).
    Arrangement arrange(int width) const;
    int itemSpacing() const;

    QList<QLayoutItem *> m_items;
    int m_lineSpacing = 8;
};
