// A drop-down of raw words shown by their labels. A stored word outside the offered list is added
// as an entry of its own (shown raw) so that it is kept unless the user picks another. Its width
// is the column's, whatever the length of its labels.
#pragma once

#include <QComboBox>

#include <functional>
#include <optional>

class VocabularyBox : public QComboBox {
    Q_OBJECT

public:
    // `none` names an entry standing for no value, shown first.
    VocabularyBox(const QStringList &words, const std::function<QString(const QString &)> &label,
                  const std::optional<QString> &none = std::nullopt, QWidget *parent = nullptr);

    // Selects the word (none: the "none" entry), adding it when it is not offered.
    void setWord(const std::optional<QString> &word);
    std::optional<QString> word() const;

private:
    bool m_hasNone;
};
