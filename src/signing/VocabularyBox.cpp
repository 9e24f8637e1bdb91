#include "signing/VocabularyBox.h"

VocabularyBox::VocabularyBox(const QStringList &words, const std::function<QString(const QString &)> &label,
                             const std::optional<QString> &none, QWidget *parent)
    : QComboBox(parent), m_hasNone(none.has_value())
{
    // Labels come from the service and may be long: the box takes the width its column gives and
    // shows what fits, instead of pushing its label aside.
    setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    setMinimumContentsLength(8);
    if (none)
        addItem(*none, QVariant());
    for (const QString &word : words)
        addItem(label(word), word);
}

void VocabularyBox::setWord(const std::optional<QString> &word)
{
    const int at = word ? findData(*word) : (m_hasNone ? 0 : -1);
    if (at >= 0) {
        setCurrentIndex(at);
        return;
    }
    if (!word)
        return;
    addItem(*word, *word);
    setCurrentIndex(count() - 1);
}

std::optional<QString> VocabularyBox::word() const
{
    if (currentIndex() < 0 || (m_hasNone && currentIndex() == 0))
        return std::nullopt;
    return currentData().toString();
}
