// The page overview of one tab ("Sidöversikt"): a toolbar over a grid of page thumbnails, where
// the user selects pages (Ctrl toggles, Shift takes a range from the lowest selected), rotates,
// copies and pastes them (also with the Edit menu's "Kopiera" and "Klistra in", as PDF on the
// clipboard, and selects every page with its "Markera allt"), inserts a blank page, deletes,
// moves pages by dragging and saves one page as a PDF of its own. Every change goes through the
// organiser's model and so through the tab's edit layer. While the tab is locked the changing
// controls are disabled, and drops and pastes are refused when they happen.
// Built for one tab and never rebound to another; the window builds a fresh one whenever the
// overview is shown again or another tab becomes current.
#pragma once

#include "widgets/EditCommandTarget.h"

#include <QPointer>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

class DocumentTab;
class PageGridView;
class PageOrganizerListModel;
class PageOrganizerToolBar;
class PageOrganizerViewModel;
class QMenu;
class SyncEngine;

class PageOrganizerView : public QWidget, public EditCommandTarget {
    Q_OBJECT

public:
    // Given the proposed file name and the folder to start in, answers where to save an
    // extracted page, or none when cancelled.
    using SaveChooser = std::function<std::optional<QString>(const QString &name, const QString &folder)>;
    // Tells the user that an extracted page could not be saved, and why.
    using FailureReporter = std::function<void(const QString &reason)>;

    // sync may be null; it goes with every page edit so a draft's fields follow their pages.
    explicit PageOrganizerView(DocumentTab &tab, SyncEngine *sync = nullptr, QWidget *parent = nullptr);
    ~PageOrganizerView() override;

    DocumentTab *tab() const;
    PageOrganizerViewModel &viewModel() const { return *m_model; }
    PageOrganizerListModel &listModel() const { return *m_list; }
    PageGridView *grid() const { return m_grid; }
    PageOrganizerToolBar *toolBar() const { return m_toolBar; }

    bool isLocked() const;

    // A click on the page at row: Ctrl toggles it; Shift with a selection selects the range from
    // the lowest selected page; otherwise the page alone, or nothing when it was alone selected.
    void handleTap(int row, Qt::KeyboardModifiers modifiers);
    // A drag of the page at row begins: an unselected page becomes the selection; the payload's
    // indices are the selection in ascending order. None, with the selection kept, while the tab's
    // document is being written: no drag starts then.
    QList<qint64> dragIndices(int row);
    // A page payload dropped on the cell at row, or after the last cell (none): moves the pages
    // in front of that cell or to the end. Refused when locked or undecodable.
    bool handleDrop(const QByteArray &payload, std::optional<int> row);

    void rotateSelection(int degrees);
    void rotatePage(int row, int degrees);
    void copySelection();
    // Copies the page at row alone; the selection stays as it was.
    void copyPage(int row);
    // Paste from the menu: nothing while locked.
    void pasteIfUnlocked();
    void insertBlankPage();
    void deleteSelection();
    void deletePage(int row);
    void selectAll();
    void selectNone();
    // Saves a PDF of the page at row where the user chooses.
    QCoro::Task<> extractPage(int row);

    // The context menu of the page at row.
    std::unique_ptr<QMenu> contextMenu(int row);

    // The Edit menu in the overview: copy the selected pages, paste pages from the clipboard
    // (a PDF there, the tab not locked), select every page. Nothing is cut.
    bool canPerform(Command command) const override;
    void perform(Command command) override;
    QList<QMetaObject::Connection> watchEditCommands(const std::function<void()> &changed) override;

    void setSaveChooser(SaveChooser chooser) { m_chooser = std::move(chooser); }
    void setFailureReporter(FailureReporter reporter) { m_failureReporter = std::move(reporter); }

signals:
    // An extraction ended, written or not.
    void extractionFinished(bool written);

private:
    void refreshToolBar();

    QPointer<DocumentTab> m_tab;
    SyncEngine *m_sync;
    PageOrganizerViewModel *m_model;
    PageOrganizerListModel *m_list;
    PageOrganizerToolBar *m_toolBar;
    PageGridView *m_grid;
    SaveChooser m_chooser;
    FailureReporter m_failureReporter;
};
