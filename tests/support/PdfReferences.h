// What a PDF's bytes name and define, read token by token without any PDF library: every
// "n g R" outside strings and streams, and every "n g obj". Checks what we write (plain
// objects, one revision or more, encrypted or not), where a reference that names no object is
// a reference to null for one reader and to an object for another.
#pragma once

#include <QByteArray>
#include <QStringList>

namespace testsupport {

// The references ("n g R") that name no object the file defines ("n g obj"), each once, in the
// order first met. A file keeping objects in object streams cannot be read this way: the answer
// then says so instead.
QStringList danglingReferences(const QByteArray &pdf);

} // namespace testsupport
