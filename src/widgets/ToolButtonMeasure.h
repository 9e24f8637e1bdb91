// The width a tool button asks for with its text beside its icon or with the icon alone, measured on
// a twin that is never shown, so that measuring changes nothing a layout places.
#pragma once

#include <QToolButton>

#include <memory>

class ToolButtonMeasure {
public:
    int width(const QToolButton &button, Qt::ToolButtonStyle style) const;

private:
    mutable std::unique_ptr<QToolButton> m_probe;
};
