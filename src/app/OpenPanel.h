// The open panel of the document window: while AppState::isFileImporterPresented is true it asks for
// PDF files (several at once), then writes the flag false and opens every chosen file in the order
// given. Cancelling only resets the flag. It never shows twice at once.
#pragma once

#include <QList>
#include <QObject>
#include <QUrl>

#include <functional>

class AppState;
class QFileDialog;
class QWidget;

class OpenPanel : public QObject {
    Q_OBJECT

public:
    // Asks the user for PDF files over parent; an empty list when cancelled.
    using Chooser = std::function<QList<QUrl>(QWidget *parent)>;

    // The file dialog, PDF files only.
    static QList<QUrl> choosePdfFiles(QWidget *parent);
    // That dialog, set up but not shown; the caller owns it.
    static QFileDialog *makeDialog(QWidget *parent);

    // The panel shows over host, which also owns it.
    OpenPanel(AppState &state, QWidget *host);

    void setChooser(Chooser chooser) { m_chooser = std::move(chooser); }

private:
    void present();

    AppState &m_state;
    QWidget *m_host;
    Chooser m_chooser = choosePdfFiles;
    bool m_presenting = false;
};
