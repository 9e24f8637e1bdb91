#include "pagetools/ProtectedCopySheet.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

struct Sheet {
    Sheet() : sheet([this] { ++cancelled; }, [this](const QString &password) { exported << password; })
    {
        sheet.show();
    }

    void type(const QString &password, const QString &repeated)
    {
        sheet.passwordField()->setText(password);
        sheet.repeatedField()->setText(repeated);
    }

    int cancelled = 0;
    QStringList exported;
    ProtectedCopySheet sheet;
};

} // namespace

TEST(ProtectedCopySheet, ShowsItsTextsAndStartsEmpty)
{
    Sheet s;
    EXPECT_EQ(s.sheet.width(), 380);
    EXPECT_EQ(s.sheet.passwordField()->echoMode(), QLineEdit::Password);
    EXPECT_EQ(s.sheet.repeatedField()->echoMode(), QLineEdit::Password);
    EXPECT_TRUE(s.sheet.passwordField()->text().isEmpty());
    EXPECT_EQ(s.sheet.exportButton()->text(), QStringLiteral("Exportera…"));
    EXPECT_EQ(s.sheet.cancelButton()->text(), QStringLiteral("Avbryt"));
    EXPECT_EQ(s.sheet.mismatchWarning()->text(), QStringLiteral("Lösenorden matchar inte."));
    QStringList labels;
    for (const QLabel *label : s.sheet.findChildren<QLabel *>())
        labels << label->text();
    for (const char *text :
         {"Exportera skyddad kopia", "Kopian kräver lösenordet för att öppnas. Originalet ändras inte.",
          "Lösenord", "Upprepa"})
        EXPECT_TRUE(labels.contains(QString::fromUtf8(text))) << text;
    EXPECT_FALSE(s.sheet.exportButton()->isEnabled());
    EXPECT_FALSE(s.sheet.mismatchWarning()->isVisible());
    EXPECT_FALSE(s.sheet.lengthWarning()->isVisible());
}

TEST(ProtectedCopySheet, ExportNeedsTheSamePasswordTwice)
{
    const QString composed = QStringLiteral("caf") + QChar(0x00E9);
    const QString decomposed = QStringLiteral("cafe") + QChar(0x0301);
    const struct {
        QString password;
        QString repeated;
        bool mismatch;
        bool tooLong;
        bool enabled;
    } cases[] = {
        {QStringLiteral("hemligt"), QString(), false, false, false},
        {QStringLiteral("hemligt"), QStringLiteral("hemlig"), true, false, false},
        {QStringLiteral("hemligt"), QStringLiteral("hemligt"), false, false, true},
        {QString(), QString(), false, false, false},
        {QString(), QStringLiteral("x"), true, false, false},
        {QStringLiteral("hemligt "), QStringLiteral("hemligt"), true, false, false}, // nothing is trimmed
        {QStringLiteral("   "), QStringLiteral("   "), false, false, true},
        {composed, decomposed, false, false, true}, // canonically equivalent
        {QString(127, u'x'), QString(127, u'x'), false, false, true},
        {QString(128, u'x'), QString(128, u'x'), false, true, false},
        {QString(64, u'å'), QString(64, u'å'), false, true, false}, // 128 bytes in UTF-8
        {QString(128, u'x'), QString(), false, true, false},
    };
    Sheet s;
    for (const auto &c : cases) {
        s.type(c.password, c.repeated);
        const std::string name =
            c.password.left(12).toStdString() + " / " + c.repeated.left(12).toStdString();
        EXPECT_EQ(s.sheet.mismatchWarning()->isVisible(), c.mismatch) << name;
        EXPECT_EQ(s.sheet.lengthWarning()->isVisible(), c.tooLong) << name;
        EXPECT_EQ(s.sheet.exportButton()->isEnabled(), c.enabled) << name;
    }
    EXPECT_TRUE(s.exported.isEmpty());
}

TEST(ProtectedCopySheet, ReturnExportsOnlyWhenEnabledAndEscapeCancels)
{
    Sheet s;
    s.type(QStringLiteral("lösenord åäö"), QStringLiteral("lösenord"));
    QTest::keyClick(s.sheet.repeatedField(), Qt::Key_Return);
    EXPECT_TRUE(s.exported.isEmpty());
    EXPECT_TRUE(s.sheet.isVisible());

    s.sheet.repeatedField()->setText(QStringLiteral("lösenord åäö"));
    QTest::keyClick(s.sheet.repeatedField(), Qt::Key_Return);
    EXPECT_EQ(s.exported, QStringList{QStringLiteral("lösenord åäö")});
    EXPECT_EQ(s.cancelled, 0);
    EXPECT_FALSE(s.sheet.isVisible());
    // Held out of sight while the copy is written; a failed write brings it back as it was.
    s.sheet.tryAgain();
    EXPECT_TRUE(s.sheet.isVisible());
    EXPECT_EQ(s.sheet.passwordField()->text(), QStringLiteral("lösenord åäö"));
    QTest::keyClick(s.sheet.repeatedField(), Qt::Key_Return);
    EXPECT_EQ(s.exported, (QStringList{QStringLiteral("lösenord åäö"), QStringLiteral("lösenord åäö")}));
    // What was typed does not outlive the end of the export.
    s.sheet.finish();
    EXPECT_FALSE(s.sheet.isVisible());
    EXPECT_TRUE(s.sheet.passwordField()->text().isEmpty());
    EXPECT_TRUE(s.sheet.repeatedField()->text().isEmpty());
    EXPECT_EQ(s.cancelled, 0);

    Sheet other;
    other.type(QStringLiteral("a"), QStringLiteral("a"));
    QTest::keyClick(other.sheet.passwordField(), Qt::Key_Escape);
    EXPECT_EQ(other.cancelled, 1);
    EXPECT_TRUE(other.exported.isEmpty());
    EXPECT_FALSE(other.sheet.isVisible());
    EXPECT_TRUE(other.sheet.passwordField()->text().isEmpty());
    EXPECT_TRUE(other.sheet.repeatedField()->text().isEmpty());
}

TEST(ProtectedCopySheet, TheButtonsCallTheirCallbacksOnce)
{
    Sheet s;
    s.type(QStringLiteral("x"), QStringLiteral("x"));
    s.sheet.exportButton()->click();
    s.sheet.reject(); // closing after the export is no cancel
    EXPECT_EQ(s.exported, QStringList{QStringLiteral("x")});
    EXPECT_EQ(s.cancelled, 0);

    Sheet other;
    other.sheet.cancelButton()->click();
    other.sheet.reject();
    EXPECT_EQ(other.cancelled, 1);
}
