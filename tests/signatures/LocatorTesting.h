// Hand-written signature dictionaries for the locator tests: the /ByteRange is a placeholder of
// ten-digit numbers that sign() fills in place, so no offset of the file moves while it is written.
#pragma once

#include <QByteArray>

#include <gtest/gtest.h>

inline const QByteArray kPlaceholder = "0 0000000000 0000000000 0000000000";

inline QByteArray sigDict(const QByteArray &hex, const QByteArray &claimedTime = "D:20240105120000Z")
{
    return "<< /Type /Sig /Filter /Adobe.PPKLite /ByteRange [" + kPlaceholder + "] /Contents <" + hex +
           "> /M (" + claimedTime + ") >>";
}

// Fills the first placeholder left so that its signature covers everything but its own /Contents
// (the next one after the placeholder), its second span running to secondEnd (the end of the file
// when negative). gapShift moves the end of the unsigned gap, for byte ranges that do not fit.
inline void sign(QByteArray &file, qint64 secondEnd = -1, qint64 gapShift = 0)
{
    const qsizetype placeholder = file.indexOf(kPlaceholder);
    ASSERT_GE(placeholder, 0);
    const qint64 b = file.indexOf("/Contents <", placeholder) + qstrlen("/Contents ");
    const qint64 c = file.indexOf('>', b) + 1 + gapShift;
    const qint64 end = secondEnd < 0 ? file.size() : secondEnd;
    const QByteArray numbers = QByteArray("0 ") + QByteArray::number(b).rightJustified(10, '0') + ' ' +
                               QByteArray::number(c).rightJustified(10, '0') + ' ' +
                               QByteArray::number(end - c).rightJustified(10, '0');
    file.replace(placeholder, kPlaceholder.size(), numbers);
}
