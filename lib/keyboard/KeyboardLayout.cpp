// SPDX-License-Identifier: GPL-3.0-or-later
#include "KeyboardLayout.h"

#include <array>
#include <optional>
#include <string_view>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

namespace keyboard {
namespace {

// Translates physical key codes into characters of a chosen layout, and keeps the program's
// current choice in this one variable. characterAt strips the evdev offset, has charactersOf find
// the key in a table of runs, and then picks the plain or shifted character. It works from the
// layout passed in and does not read the variable, so callers pass active() themselves if they
// want the current one. The variable is written by activate and setActive, and starts as Desktop,
// for which no key is translated.
Layout g_active = Layout::Desktop;

const QLatin1String kRussianName("00000419");
const QLatin1String kUsEnglishName("00000409");

// X11 and Wayland report a key as its evdev code plus this offset.
constexpr quint32 kEvdevOffset = 8;

// A run of keys with consecutive evdev codes and what each layout puts on them, without and
// with Shift. The 102nd key follows the Windows layouts the program is named after.
struct KeyRun
{
    // Character i of each string belongs to code firstEvdevCode + i. All four strings in a run
    // must have the same length, because an index checked against the plain string is also used on
    // the shifted one.
    quint32 firstEvdevCode;
    std::u16string_view usPlain;
    std::u16string_view usShifted;
    std::u16string_view ruPlain;
    std::u16string_view ruShifted;
};

constexpr quint32 kEvdevKey1 = 2;
constexpr quint32 kEvdevKeyQ = 16;
constexpr quint32 kEvdevKeyA = 30;
constexpr quint32 kEvdevKeyGrave = 41;
constexpr quint32 kEvdevKeyBackslash = 43;
constexpr quint32 kEvdevKeyZ = 44;
constexpr quint32 kEvdevKeySpace = 57;
constexpr quint32 kEvdevKey102nd = 86;

// A new run starts wherever the codes jump: the Q row covers 16 to 27 and the A row starts at 30.
// Runs must not overlap, as the first match wins.
constexpr std::array<KeyRun, 8> kKeyRuns{{
    {kEvdevKeyGrave, u"`", u"~", u"ё", u"Ё"},
    {kEvdevKey1, u"1234567890-=", u"!@#$%^&*()_+", u"1234567890-=", u"!\"№;%:?*()_+"},
    {kEvdevKeyQ, u"qwertyuiop[]", u"QWERTYUIOP{}", u"йцукенгшщзхъ", u"ЙЦУКЕНГШЩЗХЪ"},
    {kEvdevKeyA, u"asdfghjkl;'", u"ASDFGHJKL:\"", u"фывапролджэ", u"ФЫВАПРОЛДЖЭ"},
    {kEvdevKeyBackslash, u"\\", u"|", u"\\", u"/"},
    {kEvdevKeyZ, u"zxcvbnm,./", u"ZXCVBNM<>?", u"ячсмитьбю.", u"ЯЧСМИТЬБЮ,"},
    {kEvdevKeySpace, u" ", u" ", u" ", u" "},
    {kEvdevKey102nd, u"\\", u"|", u"\\", u"/"},
}};

struct KeyCharacters
{
    QChar plain;
    QChar shifted;
};

std::optional<KeyCharacters> charactersOf(Layout layout, quint32 evdevCode)
{
    for (const KeyRun &run : kKeyRuns) {
        const std::u16string_view plain = layout == Layout::Russian ? run.ruPlain : run.usPlain;
        // For Russian and code 18, the run starting at 16 matches with index 2, giving "у" and
        // "У".
        if (evdevCode < run.firstEvdevCode || evdevCode >= run.firstEvdevCode + plain.size())
            continue;
        const std::size_t index = evdevCode - run.firstEvdevCode;
        const std::u16string_view shifted = layout == Layout::Russian ? run.ruShifted : run.usShifted;
        return KeyCharacters{QChar(plain[index]), QChar(shifted[index])};
    }
    return std::nullopt;
}

std::optional<Layout> layoutNamed(const QString &layoutName)
{
    if (layoutName == kRussianName)
        return Layout::Russian;
    if (layoutName == kUsEnglishName)
        return Layout::UsEnglish;
    return std::nullopt;
}

} // namespace

QChar characterAt(Layout layout, quint32 nativeScanCode, bool shift, bool capsLock)
{
    // Codes below the offset are rejected first, since the unsigned subtraction below would wrap
    // to a huge number.
    if (layout == Layout::Desktop || nativeScanCode < kEvdevOffset)
        return {};
    const std::optional<KeyCharacters> key = charactersOf(layout, nativeScanCode - kEvdevOffset);
    if (!key)
        return {};
    // Caps Lock only reaches letters, and Shift undoes it there.
    const bool upper = key->plain.isLetter() ? shift != capsLock : shift;
    // With both Shift and Caps Lock, "a" stays "a". Caps Lock alone leaves the US "," unchanged,
    // but the same key in Russian is the letter "б" and becomes "Б".
    return upper ? key->shifted : key->plain;
}

bool activate(const QString &layoutName)
{
    // The name is resolved first, so an unknown one never reaches the system call.
    const std::optional<Layout> layout = layoutNamed(layoutName);
    if (!layout)
        return false;
#ifdef Q_OS_WIN
    // If Windows cannot load the layout, g_active keeps its previous value.
    if (!LoadKeyboardLayoutW(reinterpret_cast<LPCWSTR>(layoutName.utf16()), KLF_ACTIVATE))
        return false;
#endif
    g_active = *layout;
    return true;
}

void setActive(Layout layout)
{
    // Unlike activate, this loads no system layout on Windows. It is also the way back to Desktop,
    // which has no name that activate accepts.
    g_active = layout;
}

Layout active()
{
    return g_active;
}

} // namespace keyboard
