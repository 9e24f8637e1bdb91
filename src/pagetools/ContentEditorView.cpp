/*
 * Builds the form once and then draws it from the fields: handlers change the loaded lines, the
 * selection, the draft text or the messages, and render copies that state into the widgets.
 * Loading and replacing go through the view model, which answers later through a completion. A
 * replacement that succeeds in the tab is handed to commitLineReplacement, and awaitWrite then
 * follows the future of the file write. The editor counts as busy while the model works or a write
 * is pending. Whoever changes a field must call render afterwards, as the setters do not.
 */
#include "pagetools/ContentEditorView.h"

#include "document/DocumentTab.h"
#include "pagetools/ContentEditorCommit.h"
#include "pagetools/ContentEditorViewModel.h"
#include "pagetools/TextLineEditRow.h"
#include "widgets/CaptionFont.h"
#include "widgets/SystemSymbol.h"
#include "widgets/ToneLabel.h"

#include <QFutureWatcher>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

// A symbol and a caption text side by side, both in one colour; answers the text's label.
QLabel *addColouredLabel(QWidget &row, const QString &symbol, TextTone tone)
{
    // The icon's colour and pixel ratio are fixed in the pixmap here; later only the text changes,
    // through the label that is returned.
    auto *layout = new QHBoxLayout(&row);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *icon = new QLabel(&row);
    icon->setPixmap(tintedSystemSymbol(symbol, 14, textToneColor(tone), row.devicePixelRatioF()));
    layout->addWidget(icon, 0, Qt::AlignTop);
    auto *text = new ToneLabel(QString(), tone, &row);
    text->setObjectName(QStringLiteral("message"));
    text->setWordWrap(true);
    // QLabel otherwise guesses the format, and a failure text that contains tags would be shown as
    // markup.
    text->setTextFormat(Qt::PlainText);
    text->setFont(captionFont(row));
    layout->addWidget(text, 1);
    return text;
}

} // namespace

// The widgets made here without a parent get one when they are put into the scroll area or a
// layout, and are deleted with it. The two message rows start without text; the render at the end
// fills them and hides what does not apply yet.
ContentEditorView::ContentEditorView(DocumentTab &tab, QWidget *parent)
    : QWidget(parent), m_tab(&tab), m_viewModel(new ContentEditorViewModel(this)), m_form(new QWidget),
      m_loadButton(new QPushButton), m_busyRow(new QWidget), m_successRow(new QWidget),
      m_hint(new ToneLabel(tr("Klicka på en rad för att ändra den."))), m_rows(new QWidget),
      m_rowsLayout(new QVBoxLayout(m_rows)), m_errorSection(new QWidget)
{
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    outer->addWidget(scroll);
    scroll->setWidget(m_form);

    auto *form = new QVBoxLayout(m_form);
    auto *section = new QGroupBox(tr("Redigera text"), m_form);
    form->addWidget(section);
    auto *sectionLayout = new QVBoxLayout(section);

    m_loadButton->setObjectName(QStringLiteral("loadLines"));
    // In a dialog an auto-default button would answer Return, which could start a load while the
    // user types a line.
    m_loadButton->setAutoDefault(false);
    sectionLayout->addWidget(m_loadButton);

    m_busyRow->setObjectName(QStringLiteral("working"));
    auto *busy = new QHBoxLayout(m_busyRow);
    busy->setContentsMargins(0, 0, 0, 0);
    busy->setSpacing(8);
    auto *progress = new QProgressBar(m_busyRow);
    // An empty range makes the bar a busy indicator without a percentage.
    progress->setRange(0, 0);
    progress->setTextVisible(false);
    progress->setFixedSize(16, 16);
    busy->addWidget(progress, 0, Qt::AlignVCenter);
    busy->addWidget(new ToneLabel(tr("Arbetar…"), TextTone::secondary, m_busyRow), 0, Qt::AlignVCenter);
    busy->addStretch();
    sectionLayout->addWidget(m_busyRow);

    m_successRow->setObjectName(QStringLiteral("success"));
    m_successText = addColouredLabel(*m_successRow, QStringLiteral("checkmark.circle"), TextTone::success);
    sectionLayout->addWidget(m_successRow);

    m_hint->setObjectName(QStringLiteral("hint"));
    m_hint->setFont(captionFont(*m_hint));
    m_hint->setWordWrap(true);
    sectionLayout->addWidget(m_hint);
    m_rowsLayout->setContentsMargins(0, 0, 0, 0);
    m_rowsLayout->setSpacing(4);
    sectionLayout->addWidget(m_rows);

    m_errorSection->setObjectName(QStringLiteral("error"));
    m_errorText =
        addColouredLabel(*m_errorSection, QStringLiteral("exclamationmark.triangle"), TextTone::error);
    form->addWidget(m_errorSection);
    form->addStretch();

    connect(m_loadButton, &QPushButton::clicked, this, &ContentEditorView::load);
    connect(m_viewModel, &ContentEditorViewModel::workingChanged, this, &ContentEditorView::render);
    connect(m_viewModel, &ContentEditorViewModel::lastErrorChanged, this, &ContentEditorView::render);
    connect(&tab, &DocumentTab::currentPageIndexChanged, this, [this] {
        forgetLines();
        render();
    });
    // Boxes read from another document, or before pages moved, would land on the wrong text. The
    // change the model itself is making keeps them (the rows are brought up to date after it).
    const auto documentEdited = [this] {
        // The model clears its working flag only after the edit has returned, so signals sent
        // during its own edit stop here. With no lines loaded there is nothing to drop.
        if (m_viewModel->isWorking() || m_extractedLines.empty())
            return;
        forgetLines();
        render();
    };
    connect(&tab, &DocumentTab::documentChanged, this, documentEdited);
    connect(&tab, &DocumentTab::pageRevisionChanged, this, documentEdited);
    // The lock follows the draft's upload.
    connect(&tab, &DocumentTab::draftChanged, this, &ContentEditorView::render);
    // Nothing is read or changed while the document is written; the form comes back after.
    connect(&tab, &DocumentTab::writingDocumentChanged, this, &ContentEditorView::render);
    connect(&tab, &DocumentTab::fileCheckChanged, this, &ContentEditorView::render);
    // Both loading and applying need a URL, so the button has to follow when the tab gets or loses
    // one.
    connect(&tab, &DocumentTab::urlChanged, this, &ContentEditorView::render);
    render();
}

void ContentEditorView::load()
{
    // The same conditions disable the button, but they are checked again because the tab's state
    // decides, not the widget's.
    if (!m_tab || m_tab->editLockReason() || !m_tab->url() || m_viewModel->isWorking())
        return;
    // The completion runs from the event loop, when the view may already be destroyed; the pointer
    // is null by then.
    QPointer<ContentEditorView> self(this);
    m_viewModel->loadLines(
        m_tab->document(), m_tab->currentPageIndex(),
        [self](std::vector<PDFTextLine> lines) {
            if (!self)
                return;
            // A failed read also arrives here, with an empty list: the old rows disappear and the
            // model's error is shown. The write failure must be cleared as well, since render
            // would show it instead of that error.
            self->setLines(std::move(lines));
            self->m_lastSuccessMessage.reset();
            self->m_writeFailure.reset();
            self->render();
        },
        &m_tab->edits());
    render();
}

void ContentEditorView::select(const PDFTextLine &line)
{
    // The line is copied, so the selection does not depend on the row it came from. Text typed for
    // a line selected earlier is lost.
    m_selectedLine = line;
    m_editingText = line.text;
    render();
}

void ContentEditorView::cancel()
{
    m_selectedLine.reset();
    m_editingText.clear();
    render();
}

void ContentEditorView::apply()
{
    // Empty text is refused, so a line cannot be deleted this way, and a second request while the
    // model works is ignored.
    if (!m_tab || m_tab->editLockReason() || !m_tab->url() || !m_selectedLine || m_editingText.isEmpty() ||
        m_viewModel->isWorking())
        return;
    // The values are copied now because the replacement runs later, when the selection, the draft
    // and the tab's URL may have changed.
    const QUrl url = *m_tab->url();
    const QString newText = m_editingText;
    const PDFTextLine line = *m_selectedLine;
    m_lastSuccessMessage.reset();
    QPointer<ContentEditorView> self(this);
    const platform::PdfDocument document = m_tab->document();
    m_writeFailure.reset();
    // When the replacement fails the completion is not called: the selection and the typed text
    // stay for another try, and the model's error signal brings up the reason.
    m_viewModel->replaceLine(
        newText, m_tab->edits(), m_tab->currentPageIndex(), line, [self, url, newText, line, document] {
            if (!self || !self->m_tab)
                return;
            const ContentEditorCommitResult commit = commitLineReplacement(*self->m_tab, document, url);
            // Nothing changed in the tab: no confirmation, the row stays as typed.
            if (!commit.committed) {
                self->render();
                return;
            }
            // The line is found by id, not by position. If the page was changed in the meantime
            // the list is empty and the loop does nothing. Only id and text are renewed; the box
            // and the font stay as they were read.
            for (PDFTextLine &entry : self->m_extractedLines) {
                if (entry.id != line.id)
                    continue;
                entry.id = QUuid::createUuid();
                entry.text = newText;
            }
            // The vector is moved into the parameter first and from there back into the member, so
            // it is not assigned to itself. The call also ends the editing, as it clears selection
            // and draft.
            self->setLines(std::move(self->m_extractedLines));
            self->awaitWrite(commit.written, url);
        });
    render();
}

// The line is changed in the tab once the write is handed on; the file only when it is written:
// until then the editor works, and then it tells which of the two came true.
void ContentEditorView::awaitWrite(const QFuture<DocumentFileWrite> &written, const QUrl &url)
{
    // A count instead of a flag: with two writes pending, the end of the first leaves 1 and the
    // busy row stays.
    ++m_writes;
    // Owned by the view: if the view is closed first, the watcher goes with it and the result is
    // not reported.
    auto *watcher = new QFutureWatcher<DocumentFileWrite>(this);
    connect(watcher, &QFutureWatcher<DocumentFileWrite>::finished, this, [this, watcher, url] {
        // The watcher is still sending its signal here, so it must not be deleted at once.
        watcher->deleteLater();
        --m_writes;
        const std::optional<QString> failure = commitFailureText(watcher->result(), url);
        // Exactly one of the two messages is set after a write, so success and write failure are
        // not shown together.
        m_writeFailure = failure;
        if (failure)
            m_lastSuccessMessage.reset();
        else
            m_lastSuccessMessage = tr("Texten är ändrad.");
        render();
    });
    // Set after the connection is made, so that the end of a write that is already finished is not
    // missed.
    watcher->setFuture(written);
    render();
}

void ContentEditorView::forgetLines()
{
    // Drops the selection and the draft too, but leaves the success and failure messages as they
    // are.
    setLines({});
}

// New rows for new lines; selection and edit field start empty.
void ContentEditorView::setLines(std::vector<PDFTextLine> lines)
{
    m_extractedLines = std::move(lines);
    m_selectedLine.reset();
    m_editingText.clear();
    for (TextLineEditRow *row : m_rowViews)
        row->deleteLater();
    // The old rows live on until the event loop deletes them; emptying the list keeps render from
    // touching them.
    m_rowViews.clear();
    for (const PDFTextLine &line : m_extractedLines) {
        auto *row = new TextLineEditRow(line, m_rows);
        const QUuid id = line.id;
        connect(row, &TextLineEditRow::selectRequested, this, [this, row] { select(row->line()); });
        connect(row, &TextLineEditRow::applyRequested, this, &ContentEditorView::apply);
        connect(row, &TextLineEditRow::cancelRequested, this, &ContentEditorView::cancel);
        // Text from a row that is not the selected one is ignored, so it cannot overwrite the
        // draft of another line.
        connect(row, &TextLineEditRow::editingTextEdited, this, [this, id](const QString &text) {
            if (m_selectedLine && m_selectedLine->id == id) {
                m_editingText = text;
                render();
            }
        });
        m_rowsLayout->addWidget(row);
        m_rowViews.push_back(row);
    }
}

void ContentEditorView::render()
{
    const bool working = m_viewModel->isWorking() || m_writes > 0;
    // A disabled form disables its children whatever their own state is. A tab that is gone counts
    // as locked.
    m_form->setEnabled(m_tab && !m_tab->editLockReason());
    // Indexes count from 0 and the label from 1: index 4 reads "sida 5".
    const int page = m_tab ? m_tab->currentPageIndex() + 1 : 1;
    m_loadButton->setText(tr("Hämta textrader från sida %1").arg(page));
    m_loadButton->setEnabled(!working && m_tab && m_tab->url() && !m_tab->isWritingDocument());
    m_busyRow->setVisible(working);
    m_successRow->setVisible(m_lastSuccessMessage.has_value());
    m_successText->setText(m_lastSuccessMessage.value_or(QString()));
    m_hint->setVisible(!m_extractedLines.empty());
    m_rows->setVisible(!m_extractedLines.empty());
    for (TextLineEditRow *row : m_rowViews) {
        const bool selected = m_selectedLine && m_selectedLine->id == row->line().id;
        row->showState(selected, selected ? m_editingText : QString(), working);
    }
    const auto &error = m_viewModel->lastError();
    // A write failure takes precedence over the model's error, which is why load and apply clear
    // it.
    const std::optional<QString> shown = m_writeFailure ? m_writeFailure
                                         : error        ? std::optional(error->errorDescription())
                                                        : std::nullopt;
    m_errorSection->setVisible(shown.has_value());
    m_errorText->setText(shown.value_or(QString()));
}

DocumentTab *ContentEditorView::tab() const
{
    // Null once the tab has been destroyed.
    return m_tab;
}
