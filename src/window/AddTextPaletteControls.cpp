#include "window/AddTextPaletteControls.h"

#include "document/AnnotationManagerViewModel.h"
#include "window/PaletteFlowLayout.h"
#include "window/PaletteRow.h"

#include <QComboBox>
#include <QLabel>
#include <QSignalBlocker>

AddTextPaletteControls::AddTextPaletteControls(AnnotationManagerViewModel &viewModel,
                                               const QList<QColor> &presetColors,
                                               const QList<double> &fontSizes, QWidget *parent)
    : QWidget(parent), m_viewModel(viewModel), m_sizeMenu(new QComboBox), m_fontMenu(new QComboBox)
{
    PaletteFlowLayout *row = PaletteRow::make(this, 12);
    row->addWidget(PaletteRow::caption(tr("Klicka för att placera en textruta.")));
    row->addWidget(PaletteRow::separator());
    row->addWidget(PaletteRow::caption(tr("Storlek")));
    m_sizeMenu->setFixedWidth(60);
    m_sizeMenu->setAccessibleName(tr("Storlek"));
    for (double size : fontSizes)
        m_sizeMenu->addItem(QString::number(qint64(size)), size);
    row->addWidget(m_sizeMenu);
    row->addWidget(PaletteRow::separator());
    row->addWidget(PaletteRow::caption(tr("Typsnitt")));
    m_fontMenu->setFixedWidth(90);
    m_fontMenu->setAccessibleName(tr("Typsnitt"));
    for (const auto &[label, name] : fontMenuItems())
        m_fontMenu->addItem(label, name);
    row->addWidget(m_fontMenu);
    row->addWidget(PaletteRow::separator());
    row->addWidget(PaletteRow::caption(tr("Färg")));
    AnnotationManagerViewModel *model = &viewModel;
    m_swatches =
        PaletteRow::addSwatches(row, presetColors, [model](const QColor &c) { model->setTextBoxColor(c); });

    // A size keeps the family, a family keeps the size.
    connect(m_sizeMenu, &QComboBox::activated, this, [this](int index) {
        QFont font = m_viewModel.textBoxFont();
        font.setPointSizeF(m_sizeMenu->itemData(index).toDouble());
        m_viewModel.setTextBoxFont(font);
    });
    connect(m_fontMenu, &QComboBox::activated, this, [this](int index) {
        QFont font = m_viewModel.textBoxFont();
        font.setFamily(m_fontMenu->itemData(index).toString());
        m_viewModel.setTextBoxFont(font);
    });
    connect(&viewModel, &AnnotationManagerViewModel::textBoxFontChanged, this,
            &AddTextPaletteControls::refresh);
    connect(&viewModel, &AnnotationManagerViewModel::textBoxColorChanged, this,
            &AddTextPaletteControls::refresh);
    refresh();
}

QList<std::pair<QString, QString>> AddTextPaletteControls::fontMenuItems()
{
    QFont system;
    system.setPointSize(14);
    return {{tr("System"), system.family()}, {tr("Helvetica"), "Helvetica"},
            {tr("Times"), "Times-Roman"},    {tr("Courier"), "Courier"},
            {tr("Georgia"), "Georgia"},      {tr("Palatino"), "Palatino-Roman"}};
}

void AddTextPaletteControls::refresh()
{
    const QFont font = m_viewModel.textBoxFont();
    {
        // A size or family not among the entries marks none.
        const QSignalBlocker quiet(m_sizeMenu);
        m_sizeMenu->setCurrentIndex(m_sizeMenu->findData(font.pointSizeF()));
    }
    {
        const QSignalBlocker quiet(m_fontMenu);
        m_fontMenu->setCurrentIndex(m_fontMenu->findData(font.family()));
    }
    PaletteRow::select(m_swatches, m_viewModel.textBoxColor());
}
