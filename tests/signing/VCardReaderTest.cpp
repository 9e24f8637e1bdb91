/*
 * Feeds raw vCard bytes to VCardReader::read and compares the whole list of cards, covering names,
 * e-mail addresses and telephone numbers. One table holds the dialects from 2.1 to 4.0 with their
 * foldings, escapes and encodings, and a second test holds data that must give no cards.
 */
#include "signing/VCardReader.h"

#include <gtest/gtest.h>

namespace {

// Lists left out are empty, so such a row also demands that no address or number was read.
AddressBookCard card(const QString &name, const QStringList &emails = {}, const QStringList &phones = {})
{
    return AddressBookCard{name, emails, phones};
}

TEST(VCardReaderTest, ReadsCardsOfEveryVersion)
{
    struct Case {
        // Printed on failure, since the raw data alone hardly tells which rule broke.
        const char *what;
        QByteArray data;
        QList<AddressBookCard> cards;
    };
    // Some rows turn on one character. The folded name has two blanks after the break and keeps
    // one, giving "Anna Maria Berg-Lindqvist". A colon inside quotes does not end the parameters,
    // and "tel:" is cut from the URI. In Latin-1 the single byte F6 is "ö", while UTF-8 needs the
    // pair C3 96 for "Ö".
    const QList<Case> cases{
        {"3.0 with CRLF, grouped properties and types",
         "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Anna Berg\r\nN:Berg;Anna;;;\r\n"
         "item1.EMAIL;type=INTERNET;type=pref:anna@firma.se\r\nitem1.X-ABLabel:_$!<Work>!$_\r\n"
         "EMAIL;TYPE=HOME:anna@hem.se\r\nTEL;TYPE=CELL:+46 70 123 45 67\r\nEND:VCARD\r\n",
         {card("Anna Berg", {"anna@firma.se", "anna@hem.se"}, {"+46 70 123 45 67"})}},
        {"folded lines lose the line break and one blank",
         "BEGIN:VCARD\nVERSION:4.0\nFN:Anna Maria\n  "
         "Berg-Lindqvist\nEMAIL:anna.maria@ex\n\tample.com\nEND:VCARD\n",
         {card("Anna Maria Berg-Lindqvist", {"anna.maria@example.com"})}},
        {"escapes",
         "BEGIN:VCARD\nVERSION:3.0\nFN:Berg\\, Anna\\; VD\\nrad två\\\\\nEND:VCARD\n",
         {card("Berg, Anna; VD\nrad två\\")}},
        {"structured name when there is no formatted one",
         "BEGIN:VCARD\nVERSION:3.0\nN:Berg;Anna;Maria;Dr.;\nTEL:070\nEND:VCARD\n",
         {card("Dr. Anna Maria Berg", {}, {"070"})}},
        {"organisation last",
         "BEGIN:VCARD\nVERSION:3.0\nFN:\nN:;;;;\nORG:Firma AB;Ekonomi\nEND:VCARD\n",
         {card("Firma AB")}},
        {"no name at all", "BEGIN:VCARD\nVERSION:3.0\nEMAIL:x@y.se\nEND:VCARD\n", {card("", {"x@y.se"})}},
        {"4.0 telephone as a URI and a quoted parameter holding a colon",
         "BEGIN:VCARD\nVERSION:4.0\nFN:Bo\nTEL;VALUE=uri;TYPE=\"voice,cell\":tel:+46-70-1\n"
         "EMAIL;PID=\"1:x\":bo@x.se\nEND:VCARD\n",
         {card("Bo", {"bo@x.se"}, {"+46-70-1"})}},
        {"2.1 quoted-printable in its character set, with soft line breaks",
         "BEGIN:VCARD\r\nVERSION:2.1\r\nN;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:=C3=96berg;=C3=85sa;;;\r\n"
         "FN;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:=C3=85sa =C3=96berg-L=\r\nindqvist\r\n"
         "TEL;CELL:0701234567\r\nEND:VCARD\r\n",
         {card("Åsa Öberg-Lindqvist", {}, {"0701234567"})}},
        {"2.1 bare QUOTED-PRINTABLE in Latin-1",
         "BEGIN:VCARD\nVERSION:2.1\nFN;CHARSET=ISO-8859-1;QUOTED-PRINTABLE:J=F6rgen\nEND:VCARD\n",
         {card("Jörgen")}},
        {"several cards, text between them and a card cut off at the end",
         "junk\nBEGIN:VCARD\nFN:A\nEND:VCARD\nnoise\nbegin:vcard\nfn:B\nemail:b@x.se\nend:vcard\n"
         "BEGIN:VCARD\nFN:C",
         {card("A"), card("B", {"b@x.se"}), card("C")}},
        {"empty values are left out", "BEGIN:VCARD\nFN:D\nEMAIL:\nTEL: \nEND:VCARD\n", {card("D")}}};
    for (const Case &c : cases)
        EXPECT_EQ(VCardReader::read(c.data), c.cards) << c.what;
}

TEST(VCardReaderTest, NothingInDataWithoutCards)
{
    EXPECT_TRUE(VCardReader::read(QByteArray()).isEmpty());
    EXPECT_TRUE(VCardReader::read("FN:Anna\nEMAIL:a@x.se\n").isEmpty());
    // The length is given because the data starts with a zero byte, where a plain literal would
    // end and leave nothing to read.
    EXPECT_TRUE(VCardReader::read(QByteArray("\0\xff\xfe", 3)).isEmpty());
}

} // namespace
