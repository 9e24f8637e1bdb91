#include "platform/pdf/mu/PageTextRun.h"

#include "platform/pdf/mu/MuContext.h"

namespace platform {

PageTextRun::PageTextRun() : m_keep(std::make_unique<mu::KeepFreedBlocks>()) {}

PageTextRun::~PageTextRun() = default;

} // namespace platform
