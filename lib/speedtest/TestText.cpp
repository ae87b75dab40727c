// SPDX-License-Identifier: GPL-3.0-or-later
#include "TestText.h"

#include "FrequencyTable.h"
#include "LayoutCharacters.h"

#include <algorithm>
#include <cmath>

namespace speedtest {

namespace {

constexpr quint32 ShortestSentence = 4;
constexpr quint32 SentenceSpread = 8;
// Out of 100: a comma after a word inside a sentence; a question or exclamation mark at its end.
constexpr quint32 CommaChance = 12;
constexpr quint32 QuestionChance = 8;
constexpr quint32 ExclamationChance = 5;

} // namespace

TextWords TextWords::builtIn(keyboard::Layout layout)
{
    const std::optional<training::LayoutCharacters> characters = training::LayoutCharacters::of(layout);
    if (!characters)
        return TextWords();
    const std::optional<training::WordList> table = training::frequency::builtIn(*characters);
    if (!table)
        return TextWords();
    return TextWords(*table, layout);
}

TextWords::TextWords(const training::WordList &words, keyboard::Layout layout)
    : m_layout(layout)
{
    const qsizetype count = std::min<qsizetype>(words.size(), CommonWords);
    double total = 0;
    for (qsizetype i = 0; i < count; ++i) {
        m_words.append(words.at(i).toString());
        // As the training weighs them: the few shortest words do not fill the text.
        total += words.weightOf(i);
        m_cumulative.push_back(total);
    }
}

TextGenerator::TextGenerator(TextWords words, quint32 seed, int lineWidth)
    : m_words(std::move(words))
    , m_random(seed)
    , m_lineWidth(lineWidth)
{}

QString TextGenerator::drawWord()
{
    if (m_words.isEmpty())
        return QStringLiteral("?");
    const std::vector<double> &cumulative = m_words.cumulative();
    QString word;
    // The same word twice running reads like a slip.
    for (int attempt = 0; attempt < 3 && (word.isEmpty() || word == m_previous); ++attempt) {
        const double point = m_random.fraction() * cumulative.back();
        const auto found = std::upper_bound(cumulative.begin(), cumulative.end(), point);
        word = m_words.at(std::min<qsizetype>(found - cumulative.begin(), m_words.size() - 1));
    }
    m_previous = word;
    return word;
}

QString TextGenerator::nextWord()
{
    const bool starts = m_wordsLeft == 0;
    if (starts)
        m_wordsLeft = int(ShortestSentence + m_random.below(SentenceSpread));
    QString word = drawWord();
    // English writes the pronoun I in capitals wherever it stands.
    if (m_words.layout() == keyboard::Layout::UsEnglish && word == QLatin1String("i"))
        word = QStringLiteral("I");
    if (starts)
        word[0] = word[0].toUpper();
    --m_wordsLeft;
    if (m_wordsLeft == 0) {
        const quint32 mark = m_random.below(100);
        word += mark < QuestionChance                       ? QLatin1Char('?')
                : mark < QuestionChance + ExclamationChance ? QLatin1Char('!')
                                                            : QLatin1Char('.');
    } else if (m_wordsLeft > 1 && m_random.below(100) < CommaChance) {
        word += QLatin1Char(',');
    }
    return word;
}

QString TextGenerator::nextLine()
{
    QString line;
    for (;;) {
        if (m_pending.isEmpty())
            m_pending = nextWord();
        // A line holds at least one word, however long.
        if (!line.isEmpty() && line.size() + m_pending.size() > m_lineWidth)
            return line;
        line += m_pending + QLatin1Char(' ');
        m_pending.clear();
    }
}

} // namespace speedtest
