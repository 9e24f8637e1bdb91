// What the tool-options row shows for the active annotation tool: that tool's palette over the
// tab's tool state with its preset lists, a one-line hint, or nothing.
#pragma once

#include "settings/ActiveTool.h"

class AnnotationManagerViewModel;
class QWidget;

namespace AnnotationToolPaletteView {

// A new widget for tool, or null when the tool has no palette.
QWidget *paletteContent(ActiveTool tool, AnnotationManagerViewModel &viewModel);

} // namespace AnnotationToolPaletteView
