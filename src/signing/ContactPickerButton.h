// "Från Kontakter…": takes a person from the user's address book, a vCard file (.vcf) the user
// picks once and that is remembered for the next time. The person's name, first e-mail address and
// first telephone number go to the callback; closing the picker without a choice calls nothing.
#pragma once

#include "signing/VCardReader.h"
#include "widgets/PaddedPushButton.h"

#include <functional>
#include <optional>

class ContactPickerButton : public PaddedPushButton {
    Q_OBJECT

public:
    using Pick = std::function<void(const QString &name, const std::optional<QString> &email,
                                    const std::optional<QString> &phone)>;
    // Answers the address book file to read, or none when the user cancels; given the one used
    // last (empty when none).
    using FileChooser = std::function<std::optional<QString>(const QString &previous)>;
    // Runs the picker over the cards and answers the chosen one.
    using CardChooser = std::function<std::optional<AddressBookCard>(const QList<AddressBookCard> &cards)>;

    // The settings entry that remembers the address book file.
    static inline const QString kFileKey = QStringLiteral("mirvo.addressBookFile");

    // Without a title the button shows a plus symbol.
    ContactPickerButton(const QString &title, Pick onPick, QWidget *parent = nullptr);

    void setFileChooser(FileChooser chooser) { m_fileChooser = std::move(chooser); }
    void setCardChooser(CardChooser chooser) { m_cardChooser = std::move(chooser); }

    // What a press does: the remembered file (or a new choice when it cannot be read), then the
    // picker.
    void open();

private:
    std::optional<QString> chooseFile(const QString &previous);
    std::optional<AddressBookCard> chooseCard(const QList<AddressBookCard> &cards);

    Pick m_onPick;
    FileChooser m_fileChooser;
    CardChooser m_cardChooser;
};
