// Small helpers for the draft store's SQL: every failure becomes a DraftStoreError carrying the
// database's own message, and a transaction rolls back unless it was committed.
#pragma once

#include "drafts/DraftStoreError.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>

namespace draftsql {

// A query prepared on the connection; values go in through bound parameters only.
QSqlQuery prepare(const QSqlDatabase &database, const QString &statement);

// Runs a prepared query (or the statement when one is given).
void run(QSqlQuery &query, const QString &statement = QString());

class Transaction {
public:
    explicit Transaction(QSqlDatabase database);
    ~Transaction();
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;

    void commit();

private:
    QSqlDatabase m_database;
    bool m_open = true;
};

} // namespace draftsql
