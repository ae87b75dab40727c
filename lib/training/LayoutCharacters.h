// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "KeyboardLayout.h"

#include <QString>

#include <optional>
#include <vector>

namespace training {

enum class Language { Russian, English };

// Everything a keyboard layout can type, and its lower-case letters numbered so that the
// letters of a word fit in one 64-bit mask.
class LayoutCharacters
{
public:
    // The characters of the program's Russian or US English layout; none for the desktop's.
    static std::optional<LayoutCharacters> of(keyboard::Layout layout);

    // shifted: the characters typed with Shift (and only with it); homeRow: the letters of the
    // row the fingers rest on, from left to right.
    LayoutCharacters(Language language, const QString &characters, const QString &shifted = QString(),
                     const QString &homeRow = QString());

    Language language() const { return m_language; }
    // Sorted, each once, the space included.
    const QString &characters() const { return m_characters; }
    // The lower-case letters, sorted; at most 64 of them.
    const QString &letters() const { return m_letters; }
    bool contains(QChar character) const;
    bool needsShift(QChar character) const { return m_shifted.contains(character); }
    const QString &homeRow() const { return m_homeRow; }
    // The number of a lower-case letter of the layout, or -1.
    int letterIndex(QChar character) const
    {
        const char16_t code = character.unicode();
        return code < m_letterIndex.size() ? m_letterIndex[code] : -1;
    }

private:
    Language m_language;
    QString m_characters;
    QString m_letters;
    QString m_shifted;
    QString m_homeRow;
    std::vector<qint8> m_letterIndex;
};

} // namespace training
