// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QtGlobal>

// Kernel input codes of the keys the tests press or look at; X11 and Wayland report a key as
// its code plus 8 (scan()).
namespace evdev {
constexpr quint32 Key1 = 2;
constexpr quint32 Key2 = 3;
constexpr quint32 Key3 = 4;
constexpr quint32 Key4 = 5;
constexpr quint32 Key6 = 7;
constexpr quint32 Key7 = 8;
constexpr quint32 KeyEqual = 13;
constexpr quint32 KeyQ = 16;
constexpr quint32 KeyW = 17;
constexpr quint32 KeyT = 20;
constexpr quint32 KeyO = 24;
constexpr quint32 KeyRightBrace = 27;
constexpr quint32 KeyEnter = 28;
constexpr quint32 KeyA = 30;
constexpr quint32 KeyS = 31;
constexpr quint32 KeyD = 32;
constexpr quint32 KeyF = 33;
constexpr quint32 KeyG = 34;
constexpr quint32 KeyH = 35;
constexpr quint32 KeyJ = 36;
constexpr quint32 KeySemicolon = 39;
constexpr quint32 KeyApostrophe = 40;
constexpr quint32 KeyGrave = 41;
constexpr quint32 KeyLeftShift = 42;
constexpr quint32 KeyBackslash = 43;
constexpr quint32 KeyZ = 44;
constexpr quint32 KeyV = 47;
constexpr quint32 KeyB = 48;
constexpr quint32 KeyN = 49;
constexpr quint32 KeyComma = 51;
constexpr quint32 KeyDot = 52;
constexpr quint32 KeySlash = 53;
constexpr quint32 KeyRightShift = 54;
constexpr quint32 KeySpace = 57;
constexpr quint32 KeyF1 = 59;
constexpr quint32 KeyKeypad1 = 79;
constexpr quint32 Key102nd = 86;

// The native scan code of a key as the window system reports it.
constexpr quint32 scan(quint32 evdevCode)
{
    return evdevCode + 8;
}
} // namespace evdev
