// Every test process resolves and draws text with the fonts of support/fonts.conf only (those
// scripts/install-deps.sh installs), whatever else the machine has installed: a page's own face
// found on one machine and not on another would change what a replaced line or a typed
// signature is drawn in, and a widget font that comes with another package changes layouts. The
// shared main pins it before the first font look-up; the applications a test starts get it
// through FONTCONFIG_FILE.
#pragma once

#include <QStringList>

struct _FcConfig;

namespace testsupport {

// Makes support/fonts.conf this process's font configuration and that of the processes it starts.
void pinTestFonts();

// While it lives, the pinned fonts and the given font files (fonts a test ships) are this
// process's fonts; processes started meanwhile see only the pinned ones.
class AddedTestFonts {
public:
    explicit AddedTestFonts(const QStringList &files);
    ~AddedTestFonts();
    AddedTestFonts(const AddedTestFonts &) = delete;
    AddedTestFonts &operator=(const AddedTestFonts &) = delete;

private:
    _FcConfig *m_previous;
};

} // namespace testsupport
