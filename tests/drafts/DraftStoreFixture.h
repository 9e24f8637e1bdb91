// A draft store and repository on a real SQLite file in a data folder of the test's own: the
// application's default places (drafts.sqlite and Drafts/ under XDG_DATA_HOME), fresh per test.
#pragma once

#include "drafts/DraftRepository.h"
#include "drafts/DraftStore.h"

#include <QSqlQuery>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

class DraftStoreFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dataHome.isValid());
        previousDataHome = qgetenv("XDG_DATA_HOME");
        qputenv("XDG_DATA_HOME", dataHome.path().toLocal8Bit());
        store = DraftStore::open(DraftStore::defaultPath());
        repository = std::make_unique<DraftRepository>(*store);
    }

    void TearDown() override
    {
        repository.reset();
        store.reset();
        qputenv("XDG_DATA_HOME", previousDataHome);
    }

    // A field as the canvas places it, of the input type, on the page.
    static PlacedField placed(const QString &id, qint64 page,
                              const QString &inputType = QStringLiteral("SIGNATURE"))
    {
        PlacedField field;
        field.id = id;
        field.kind = PlacedFieldKind::input;
        field.inputType = PlacedFieldInputType(inputType);
        field.page = page;
        field.rect = {10, 20, 100, 30};
        field.unit = PlacedFieldUnit::points;
        field.origin = PlacedFieldOrigin::bottomLeft;
        return field;
    }

    static DraftParty party(const QString &name, qint64 position,
                            const QString &role = QStringLiteral("SIGNER"))
    {
        return DraftParty::create(std::nullopt, position, name, std::nullopt, std::nullopt, role);
    }

    static DraftDocument newDraft(const QString &name = QStringLiteral("Avtal"))
    {
        return DraftDocument::create(name, std::nullopt, QStringLiteral("DRAFT"), std::nullopt);
    }

    // Makes every later statement of the kind ("INSERT", "UPDATE", "DELETE") on the table fail, as a
    // full disk or a broken file would, until the trigger is dropped.
    void failEvery(const QString &event, const QString &table) const
    {
        QSqlQuery query(store->database());
        ASSERT_TRUE(query.exec(QStringLiteral("CREATE TEMP TRIGGER test_failure BEFORE %1 ON %2 "
                                              "BEGIN SELECT RAISE(ABORT, 'test failure'); END")
                                   .arg(event, table)));
    }

    void stopFailing() const
    {
        QSqlQuery query(store->database());
        ASSERT_TRUE(query.exec(QStringLiteral("DROP TRIGGER test_failure")));
    }

    QTemporaryDir dataHome;
    QByteArray previousDataHome;
    std::unique_ptr<DraftStore> store;
    std::unique_ptr<DraftRepository> repository;
};
