// SPDX-License-Identifier: GPL-3.0-or-later
// libFuzzer target for the word sources of the training exercises: any bytes as a Hunspell
// affix file and dictionary (split at the first zero byte), and as a trigram table. Besides
// the sanitizers' findings it stops on a word that is not made of the layout's lower-case
// letters, one too long, or letter counts that do not add up to the words.

#include "HunspellDictionary.h"
#include "LayoutCharacters.h"
#include "TrigramTable.h"
#include "WordList.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr int PseudoWords = 64;

[[noreturn]] void fail(const char *what, QStringView word)
{
    std::fprintf(stderr, "%s: \"%s\"\n", what, word.toUtf8().constData());
    std::abort();
}

void checkWords(const training::WordList &words)
{
    const training::LayoutCharacters &layout = words.layout();
    qint64 letters = 0;
    for (qsizetype i = 0; i < words.size(); ++i) {
        const QStringView word = words.at(i);
        if (word.isEmpty() || word.size() > training::WordList::MaximumWordLength)
            fail("a word of a length the list does not keep", word);
        quint64 mask = 0;
        for (const QChar character : word) {
            const int index = layout.letterIndex(character);
            if (index < 0 || layout.letters().at(index) != character)
                fail("a word with a character that is no lower-case letter of the layout", word);
            mask |= quint64(1) << index;
        }
        if (mask != words.lettersOf(i))
            fail("a word whose letter mask is not its letters", word);
        letters += word.size();
    }
    qint64 counted = 0;
    for (const QChar letter : layout.letters())
        counted += words.occurrences(letter);
    if (counted != letters || words.letterTotal() != letters)
        fail("letter counts that do not add up to the words", QStringView());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const qsizetype zero = bytes.indexOf('\0');
    const QByteArray aff = zero < 0 ? QByteArray("SET UTF-8\n") : bytes.left(zero);
    const QByteArray dic = zero < 0 ? bytes : bytes.mid(zero + 1);
    const training::TrigramTable table = training::TrigramTable::parse(bytes);
    for (const keyboard::Layout layout : {keyboard::Layout::Russian, keyboard::Layout::UsEnglish}) {
        const auto characters = training::LayoutCharacters::of(layout);
        const outcome::Result<training::WordList, training::hunspell::Problem> read = training::hunspell::parse(
            dic, aff, *characters);
        if (read) {
            checkWords(*read);
            if (read->size() < training::hunspell::MinimumWords)
                fail("a dictionary kept with too few words", QStringView());
        } else if (read.reason().message.isEmpty()) {
            fail("a dictionary refused without a reason", QStringView());
        }
        const training::WordList pseudo = table.pseudoWords(*characters, PseudoWords, 1);
        checkWords(pseudo);
        if (pseudo.size() > PseudoWords)
            fail("more pseudo-words than asked for", QStringView());
    }
    return 0;
}
