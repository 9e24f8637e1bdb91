/*
 * Wraps Qt's SQL calls so that a false result becomes an exception, and ties a transaction to a
 * scope.
 */
#include "drafts/DraftSql.h"

#include <QSqlError>

namespace draftsql {

namespace {
DraftStoreError storeError(const QSqlError &error)
{
    return DraftStoreError(QStringLiteral("The local draft store could not be read or written: ") +
                           error.text());
}
} // namespace

QSqlQuery prepare(const QSqlDatabase &database, const QString &statement)
{
    QSqlQuery query(database);
    if (!query.prepare(statement))
        throw storeError(query.lastError());
    return query;
}

void run(QSqlQuery &query, const QString &statement)
{
    const bool ok = statement.isEmpty() ? query.exec() : query.exec(statement);
    if (!ok)
        throw storeError(query.lastError());
}

Transaction::Transaction(QSqlDatabase database) : m_database(std::move(database))
{
    // A throw here means the destructor does not run, so no rollback is tried on a transaction
    // that never began.
    if (!m_database.transaction())
        throw storeError(m_database.lastError());
}

Transaction::~Transaction()
{
    if (m_open)
        m_database.rollback();
}

void Transaction::commit()
{
    // If the commit fails, m_open is still true and the destructor rolls back.
    if (!m_database.commit())
        throw storeError(m_database.lastError());
    m_open = false;
}

} // namespace draftsql
