#include "app/HandOverFailedNotice.h"

#include "widgets/NoticeBox.h"

#include <QCoreApplication>

namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("HandOverFailedNotice", text);
}

} // namespace

HandOverFailedTexts handOverFailedTexts(const QList<QUrl> &urls)
{
    QStringList names;
    for (const QUrl &url : urls) {
        if (url.isLocalFile())
            names << url.fileName();
    }
    const QString retry = tr("Försök igen om en stund. Svarar Mirvo fortfarande inte, avsluta Mirvo och starta "
                             "det igen.");
    if (names.isEmpty())
        return {tr("Mirvo svarar inte"), tr("Mirvo är redan igång men svarar inte."), retry};
    if (names.size() == 1)
        return {tr("Kunde inte öppna"), tr("”%1” kunde inte öppnas.").arg(names.first()),
                tr("Mirvo är redan igång men tog inte emot filen. ") + retry};
    return {tr("Kunde inte öppna"), tr("%1 filer kunde inte öppnas.").arg(names.size()),
            tr("Mirvo är redan igång men tog inte emot filerna. ") + retry};
}

void tellHandOverFailed(const QList<QUrl> &urls)
{
    const HandOverFailedTexts texts = handOverFailedTexts(urls);
    NoticeBox box(texts.title, texts.text, texts.detail, nullptr);
    box.addOkButton();
    box.exec();
}
