// SPDX-License-Identifier: GPL-3.0-or-later
#include "LayoutCharacters.h"

#include <algorithm>
#include <utility>

namespace training {
namespace {

// X11 and Wayland key codes are evdev codes plus 8; the typing keys all lie below 8 + 128.
constexpr quint32 FirstScanCode = 8;
// Exclusive, unlike LastHomeKey, which is itself a key of the row.
constexpr quint32 LastScanCode = 8 + 128;
// One bit for each letter in a 64-bit mask.
constexpr int MaximumLetters = 64;
// The evdev codes of the home row's keys, A to the apostrophe's key.
constexpr quint32 FirstHomeKey = 8 + 30;
constexpr quint32 LastHomeKey = 8 + 40;

} // namespace

// Asks the layout for each typing key without and with Shift. The constructor sorts the characters
// and removes duplicates, so they may be collected here in key order.
std::optional<LayoutCharacters> LayoutCharacters::of(keyboard::Layout layout)
{
    if (layout == keyboard::Layout::Desktop)
        return std::nullopt;
    QString characters;
    QString plain;
    QString shifted;
    for (quint32 scanCode = FirstScanCode; scanCode < LastScanCode; ++scanCode) {
        for (const bool shift : {false, true}) {
            const QChar character = keyboard::characterAt(layout, scanCode, shift, false);
            if (character.isNull())
                continue;
            characters.append(character);
            (shift ? shifted : plain).append(character);
        }
    }
    QString shiftOnly;
    // A character that some key also types without Shift does not need it, even if another key has
    // it shifted.
    for (const QChar character : std::as_const(shifted)) {
        if (!plain.contains(character))
            shiftOnly.append(character);
    }
    QString homeRow;
    for (quint32 scanCode = FirstHomeKey; scanCode <= LastHomeKey; ++scanCode) {
        const QChar character = keyboard::characterAt(layout, scanCode, false, false);
        // Drops marks and keys without a character: the US row keeps "asdfghjkl" and loses the
        // semicolon and the apostrophe.
        if (character.isLower())
            homeRow.append(character);
    }
    return LayoutCharacters(layout == keyboard::Layout::Russian ? Language::Russian : Language::English, characters,
                            shiftOnly, homeRow);
}

LayoutCharacters::LayoutCharacters(Language language, const QString &characters, const QString &shifted,
                                   const QString &homeRow)
    : m_language(language)
    , m_shifted(shifted)
    , m_homeRow(homeRow)
{
    // contains() searches by halves and relies on this order.
    std::vector<char16_t> codes(characters.utf16(), characters.utf16() + characters.size());
    std::sort(codes.begin(), codes.end());
    codes.erase(std::unique(codes.begin(), codes.end()), codes.end());
    for (const char16_t code : codes) {
        const QChar character(code);
        m_characters.append(character);
        // Letters past the limit remain typable characters but get no number, so letterIndex()
        // gives -1 for them.
        if (character.isLower() && m_letters.size() < MaximumLetters)
            m_letters.append(character);
    }
    if (!m_letters.isEmpty()) {
        // The letters are sorted, so the last has the highest code and sets the table's size. With
        // a to z that is 123 entries, where "c" holds 2 and codes between or below letters hold
        // -1. Without letters the table stays empty, and letterIndex() gives -1 for every
        // character.
        m_letterIndex.assign(m_letters.back().unicode() + 1, -1);
        for (int i = 0; i < m_letters.size(); ++i)
            m_letterIndex[m_letters.at(i).unicode()] = qint8(i);
    }
}

bool LayoutCharacters::contains(QChar character) const
{
    return std::binary_search(m_characters.cbegin(), m_characters.cend(), character);
}

} // namespace training
