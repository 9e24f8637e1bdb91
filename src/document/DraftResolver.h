// Gives a tab the draft its PDF belongs to and keeps that copy current. A tab opened on a draft's
// PDF copy knows only the draft's id; the resolver fetches the draft when it is attached and
// whenever the tab's draft id changes. Drafts are plain values, so after every change the
// repository reports, the resolver reads the tab's draft again: the tab never holds an old copy
// for long, and no edit ever writes one back (edits go to the repository by id).
#pragma once

#include <QObject>
#include <QPointer>
#include <QUuid>

class DocumentTab;
class DraftRepository;

class DraftResolver : public QObject {
    Q_OBJECT

public:
    // Resolves at once; lives until its parent goes.
    DraftResolver(DocumentTab &tab, DraftRepository &repository, QObject *parent = nullptr);

    // When the tab holds no draft but knows a draft id, stores the draft with that id (none when
    // there is no such draft or the store cannot be read). A draft already held stays.
    static void resolve(DocumentTab &tab, DraftRepository &repository);

private:
    void draftChanged(const QUuid &draftID);

    QPointer<DocumentTab> m_tab;
    QPointer<DraftRepository> m_repository;
};
