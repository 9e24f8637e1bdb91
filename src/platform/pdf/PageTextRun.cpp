/*
 * Holds one KeepFreedBlocks from construction until the run object is destroyed.
 */
#include "platform/pdf/PageTextRun.h"

#include "platform/pdf/MuContext.h"

namespace platform {

PageTextRun::PageTextRun() : m_keep(std::make_unique<mu::KeepFreedBlocks>()) {}

PageTextRun::~PageTextRun() = default;

} // namespace platform
