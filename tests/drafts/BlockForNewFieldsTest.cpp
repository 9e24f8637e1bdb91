/*
 * Checks which block a draft proposes for new fields: the block of the first stored field that
 * names one, otherwise the first block in the base snapshot's list, otherwise none. The helpers
 * build minimal fields and snapshots, and the test walks one draft through these states, so each
 * expectation rests on the assignments before it.
 */
#include "drafts/DraftModels.h"

#include <gtest/gtest.h>

namespace {

DraftPlacedField fieldIn(const char *id, std::optional<QString> blockID)
{
    PlacedField field;
    field.id = QString::fromLatin1(id);
    return DraftPlacedField::create(field, blockID, std::nullopt);
}

DraftSnapshot snapshotWithBlocks(const QStringList &ids)
{
    DraftSnapshot snapshot;
    snapshot.status = DocumentStatus::draft;
    snapshot.pulledAt = QDateTime::currentDateTimeUtc();
    for (qsizetype i = 0; i < ids.size(); ++i) {
        PdfBlock block;
        block.id = ids[i];
        // b-1 gets position 10 and b-2 gets 9, so a choice by lowest position would return b-2 and
        // fail the test.
        block.position = 10 - i; // list order counts, not position
        snapshot.blocks.append(block);
    }
    return snapshot;
}

TEST(BlockForNewFieldsTest, TheFirstFieldsBlockElseTheSnapshotsFirstBlock)
{
    DraftDocument draft =
        DraftDocument::create(QStringLiteral("Avtal"), std::nullopt, QStringLiteral("DRAFT"), {});
    EXPECT_EQ(draft.blockIDForNewFields(), std::nullopt);
    draft.setBaseSnapshot(snapshotWithBlocks({}));
    EXPECT_EQ(draft.blockIDForNewFields(), std::nullopt);
    draft.setBaseSnapshot(snapshotWithBlocks({QStringLiteral("b-1"), QStringLiteral("b-2")}));
    EXPECT_EQ(draft.blockIDForNewFields(), QStringLiteral("b-1"));
    // f1 names no block and is passed over; f2 comes before f3, so b-9 wins, even though the base
    // snapshot has no such block.
    draft.fields = {fieldIn("f1", std::nullopt), fieldIn("f2", QStringLiteral("b-9")),
                    fieldIn("f3", QStringLiteral("b-3"))};
    EXPECT_EQ(draft.blockIDForNewFields(), QStringLiteral("b-9"));
    draft.fields = {fieldIn("f1", std::nullopt)};
    EXPECT_EQ(draft.blockIDForNewFields(), QStringLiteral("b-1"));
}

} // namespace
