// SPDX-License-Identifier: GPL-3.0-or-later
#include "ColorValue.h"

#include <array>

namespace settings::colorvalue {

namespace {

constexpr qint32 SystemIndexMask = 0xFF;
constexpr int GreenShift = 8;
constexpr int BlueShift = 16;

struct PaletteEntry
{
    QPalette::ColorGroup group;
    QPalette::ColorRole role;
};

// Windows system colour indexes (COLOR_SCROLLBAR = 0 ... COLOR_MENUBAR = 30) and the palette
// colour that plays the same part. Current stands for the palette's own current group.
constexpr QPalette::ColorGroup Current = QPalette::Current;
constexpr std::array<PaletteEntry, 31> SystemColors = {{
    {Current, QPalette::Button},                     // scroll bar
    {Current, QPalette::Window},                     // desktop
    {Current, QPalette::Highlight},                  // active caption
    {QPalette::Inactive, QPalette::Highlight},       // inactive caption
    {Current, QPalette::Window},                     // menu
    {Current, QPalette::Base},                       // window (edit background)
    {Current, QPalette::Shadow},                     // window frame
    {Current, QPalette::WindowText},                 // menu text
    {Current, QPalette::Text},                       // window text
    {Current, QPalette::HighlightedText},            // caption text
    {Current, QPalette::Mid},                        // active border
    {Current, QPalette::Mid},                        // inactive border
    {Current, QPalette::Dark},                       // application workspace
    {Current, QPalette::Highlight},                  // highlight
    {Current, QPalette::HighlightedText},            // highlight text
    {Current, QPalette::Button},                     // button face
    {Current, QPalette::Dark},                       // button shadow
    {QPalette::Disabled, QPalette::Text},            // gray text
    {Current, QPalette::ButtonText},                 // button text
    {QPalette::Inactive, QPalette::HighlightedText}, // inactive caption text
    {Current, QPalette::Light},                      // button highlight
    {Current, QPalette::Shadow},                     // 3D dark shadow
    {Current, QPalette::Midlight},                   // 3D light
    {Current, QPalette::ToolTipText},                // info text
    {Current, QPalette::ToolTipBase},                // info background
    {Current, QPalette::Window},                     // not used by Windows
    {Current, QPalette::Link},                       // hot light
    {Current, QPalette::Highlight},                  // gradient active caption
    {QPalette::Inactive, QPalette::Highlight},       // gradient inactive caption
    {Current, QPalette::Highlight},                  // menu highlight
    {Current, QPalette::Window},                     // menu bar
}};

constexpr PaletteEntry UnknownSystemColor = {Current, QPalette::Window};

} // namespace

QColor toColor(qint32 value, const QPalette &palette)
{
    if (value < 0) {
        const auto index = static_cast<std::size_t>(value & SystemIndexMask);
        const PaletteEntry entry = index < SystemColors.size() ? SystemColors[index] : UnknownSystemColor;
        return palette.color(entry.group, entry.role);
    }
    return QColor(value & 0xFF, (value >> GreenShift) & 0xFF, (value >> BlueShift) & 0xFF);
}

qint32 fromColor(const QColor &color)
{
    return color.red() | (color.green() << GreenShift) | (color.blue() << BlueShift);
}

} // namespace settings::colorvalue
