#include "support/TestFonts.h"

#include <QByteArray>
#include <QtGlobal>

#include <cstdio>
#include <cstdlib>

#include <fontconfig/fontconfig.h>

namespace testsupport {

namespace {

constexpr const char *kConfigFile = MIRVO_TEST_SUPPORT_DIR "/fonts.conf";

// The pinned configuration with files added; the caller owns the reference it returns.
FcConfig *pinnedConfig(const QStringList &files = {})
{
    FcConfig *config = FcConfigCreate();
    if (!FcConfigParseAndLoad(config, reinterpret_cast<const FcChar8 *>(kConfigFile), FcTrue)) {
        std::fprintf(stderr, "The test fonts' configuration %s could not be read.\n", kConfigFile);
        std::abort();
    }
    for (const QString &file : files) {
        const QByteArray path = file.toLocal8Bit();
        if (!FcConfigAppFontAddFile(config, reinterpret_cast<const FcChar8 *>(path.constData()))) {
            std::fprintf(stderr, "The test font %s could not be read.\n", path.constData());
            std::abort();
        }
    }
    if (!FcConfigBuildFonts(config)) {
        std::fprintf(stderr, "The test fonts could not be listed.\n");
        std::abort();
    }
    const FcFontSet *installed = FcConfigGetFonts(config, FcSetSystem);
    if (!installed || installed->nfont == 0) {
        std::fprintf(stderr, "None of the fonts %s names is installed: run scripts/install-deps.sh.\n",
                     kConfigFile);
        std::abort();
    }
    return config;
}

} // namespace

void pinTestFonts()
{
    // Read by fontconfig in the processes this one starts, and here too should anything make
    // fontconfig load its configuration again.
    qputenv("FONTCONFIG_FILE", kConfigFile);
    FcConfig *config = pinnedConfig();
    FcConfigSetCurrent(config);
    FcConfigDestroy(config); // the current configuration holds its own reference
}

AddedTestFonts::AddedTestFonts(const QStringList &files) : m_previous(FcConfigReference(nullptr))
{
    FcConfig *config = pinnedConfig(files);
    FcConfigSetCurrent(config);
    FcConfigDestroy(config);
}

AddedTestFonts::~AddedTestFonts()
{
    FcConfigSetCurrent(m_previous);
    FcConfigDestroy(m_previous);
}

} // namespace testsupport
