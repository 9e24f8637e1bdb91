// While another thread writes the document (it holds the document's lock), the page view reads
// nothing of it: a drag and a click return at once, and a click on a link is followed once the
// document is let go. Another thread holds the lock until the test lets go.
#include "PdfViewTestSupport.h"
#include "support/DocumentLockHolder.h"

#include <gtest/gtest.h>

using pdfviewtest::click;
using platform::PdfDocument;
using platform::PdfView;

namespace {

// The linked pages shown at half size.
void show(PdfView &view, const PdfDocument &document)
{
    view.resize(700, 600);
    view.show();
    view.setDocument(document);
    view.setScaleFactor(0.5);
}

void drag(PdfView &view, QPointF from, QPointF to)
{
    testsupport::sendMouse(view.viewport(), QEvent::MouseButtonPress, from, Qt::LeftButton);
    testsupport::sendMouse(view.viewport(), QEvent::MouseMove, (from + to) / 2, Qt::LeftButton);
    testsupport::sendMouse(view.viewport(), QEvent::MouseMove, to, Qt::LeftButton);
    testsupport::sendMouse(view.viewport(), QEvent::MouseButtonRelease, to, Qt::NoButton);
}

} // namespace

TEST(PdfViewHeldDocument, SelectingAndClickingReturnAtOnceAndTheClickIsFollowedOnceLetGo)
{
    PdfView view;
    const PdfDocument document = PdfDocument::fromData(pdfviewtest::linkedPages());
    show(view, document);
    const QPointF textStart = view.convertToView(QPointF(73, 705), 0);
    const QPointF textEnd = view.convertToView(QPointF(150, 705), 0);
    const QPointF onLink = view.convertToView(QPointF(100, 705), 0);

    testsupport::DocumentLockHolder holder(document);
    view.setDocumentHeld(true);
    EXPECT_TRUE(view.isDocumentHeld());
    drag(view, textStart, textEnd);
    EXPECT_FALSE(view.hasSelection());
    click(view, onLink);
    EXPECT_EQ(view.currentPageIndex(), 0);
    view.viewport()->repaint();
    EXPECT_TRUE(holder.stillHeld());

    holder.letGo();
    view.setDocumentHeld(false);
    // The click made meanwhile is not lost.
    EXPECT_EQ(view.currentPageIndex(), 3);

    view.goToPage(0);
    drag(view, textStart, textEnd);
    EXPECT_TRUE(view.hasSelection());
    EXPECT_TRUE(view.selectedString().startsWith(QStringLiteral("Till")));
}

// What was read before the hold still serves: text selected before can be selected again, and a
// link read before is followed at once.
TEST(PdfViewHeldDocument, WhatWasReadBeforeStillServesWhileHeld)
{
    PdfView view;
    const PdfDocument document = PdfDocument::fromData(pdfviewtest::linkedPages());
    show(view, document);
    const QPointF textStart = view.convertToView(QPointF(73, 705), 0);
    const QPointF textEnd = view.convertToView(QPointF(150, 705), 0);
    const QPointF beside = view.convertToView(QPointF(300, 705), 0);
    drag(view, textStart, textEnd);
    const QString selected = view.selectedString();
    ASSERT_FALSE(selected.isEmpty());
    click(view, beside); // reads the page's links, follows none
    ASSERT_EQ(view.currentPageIndex(), 0);

    testsupport::DocumentLockHolder holder(document);
    view.setDocumentHeld(true);
    drag(view, textStart, textEnd);
    EXPECT_EQ(view.selectedString(), selected);
    click(view, view.convertToView(QPointF(100, 705), 0));
    EXPECT_EQ(view.currentPageIndex(), 3);
    EXPECT_TRUE(holder.stillHeld());
    holder.letGo();
    view.setDocumentHeld(false);
    EXPECT_EQ(view.currentPageIndex(), 3);
}
