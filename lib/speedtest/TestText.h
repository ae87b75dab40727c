// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "KeyboardLayout.h"
#include "SeededRandom.h"
#include "WordList.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

namespace speedtest {

// The words a test's text is drawn from: the most frequent forms of the language's word table.
class TextWords
{
public:
    // Ordinary prose, not the rare forms the training reaches for.
    static constexpr int CommonWords = 2000;

    // The built-in table of the layout's language; empty for the desktop's layout or without one.
    static TextWords builtIn(keyboard::Layout layout);
    // The first CommonWords of the list, as its order gives them.
    TextWords(const training::WordList &words, keyboard::Layout layout);

    bool isEmpty() const { return m_words.isEmpty(); }
    qsizetype size() const { return m_words.size(); }
    const QString &at(qsizetype index) const { return m_words.at(index); }
    // How likely a draw is to take the word, summed up to it.
    const std::vector<double> &cumulative() const { return m_cumulative; }
    keyboard::Layout layout() const { return m_layout; }

private:
    TextWords() = default;

    QStringList m_words;
    std::vector<double> m_cumulative;
    keyboard::Layout m_layout = keyboard::Layout::Russian;
};

// An endless text of sentences: a capital first, a comma now and then, a full stop, at times a
// question or an exclamation mark. The same seed and words give the same text. It comes in
// lines that break between words; each line but its text ends with the space that parts it
// from the next one, so that the typist types the text as one prose.
class TextGenerator
{
public:
    static constexpr int DefaultLineWidth = 56;

    TextGenerator(TextWords words, quint32 seed, int lineWidth = DefaultLineWidth);

    // The next line, ending in a space; the text never ends.
    QString nextLine();

private:
    QString nextWord();
    QString drawWord();

    TextWords m_words;
    training::SeededRandom m_random;
    int m_lineWidth;
    // Words of the sentence still to come, and whether the next starts one.
    int m_wordsLeft = 0;
    QString m_previous;
    QString m_pending;
};

} // namespace speedtest
