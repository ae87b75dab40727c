// SPDX-License-Identifier: GPL-3.0-or-later
#include "LineGenerator.h"

#include "SeededRandom.h"

#include <QHash>

#include <algorithm>
#include <vector>

namespace training {
namespace {

// Marks of prose: after a word, around it, or a dash between words. Any other mark does not
// stand in prose and is practised in a short chunk of its own ("#12", "3 & 4", "1/2").
const QLatin1String AfterWordMarks(",.!?;:");
const QLatin1String SentenceEnds(".!?");
const QLatin1String WrappingMarks("()\"'");
const QLatin1String SpacedChunkMarks("&|=+*<>");
const QChar Dash(u'-');
// Words holding a weak letter are drawn this many at a time, the richest in it kept.
constexpr int CandidatesPerPick = 4;
constexpr int LongestNumber = 3;
// A key whose common words are fewer than this also takes the rare ones.
constexpr qsizetype LeastCommonCarriers = 60;
// Draws that hit a word already used are tried again this many times before the list is
// searched for one not used yet.
constexpr int DrawAttempts = 24;

enum class KeyKind { Letter, Capital, Digit, AfterWord, Wrapping, Dash, Chunk, Pair };

KeyKind kindOf(QChar key, const LayoutCharacters &layout)
{
    if (layout.letterIndex(key) >= 0)
        return KeyKind::Letter;
    if (key.isUpper() && layout.letterIndex(key.toLower()) >= 0)
        return KeyKind::Capital;
    if (key.isDigit())
        return KeyKind::Digit;
    if (AfterWordMarks.contains(key))
        return KeyKind::AfterWord;
    if (WrappingMarks.contains(key))
        return KeyKind::Wrapping;
    if (key == Dash)
        return KeyKind::Dash;
    return KeyKind::Chunk;
}

// Where a word token's first letter is; -1 for a chunk of numbers and marks.
qsizetype firstLetterOf(const QString &token)
{
    for (qsizetype i = 0; i < token.size(); ++i) {
        if (token.at(i).isLetter())
            return i;
        if (token.at(i).isDigit())
            return -1;
    }
    return -1;
}

// The closing mark of a pair around a word: "(" and ")" make "(слово)", a quote the same on
// both sides.
QString wrapped(QChar mark, const QString &word)
{
    if (mark == u'(' || mark == u')')
        return QLatin1Char('(') + word + QLatin1Char(')');
    return mark + word + mark;
}

// The spelling that tells a word from its other spellings: "ё" written as "е".
QString sameWordKey(QStringView word)
{
    QString key = word.toString().toLower();
    key.replace(QChar(u'ё'), QChar(u'е'));
    return key;
}

// Indices of words, drawn by weight: each with the sum of the weights up to it.
struct Pool
{
    std::vector<quint32> words;
    std::vector<double> cumulative;
    // The common words of the list, kept by the list itself: words and cumulative stay empty.
    const std::vector<double> *common = nullptr;

    const std::vector<double> &sums() const { return common ? *common : cumulative; }
    std::size_t size() const { return sums().size(); }
    bool isEmpty() const { return size() == 0; }
    quint32 at(std::size_t position) const { return common ? quint32(position) : words[position]; }
};

Pool poolOf(const WordList &list, const std::vector<quint32> &indices)
{
    Pool pool;
    pool.words = indices;
    double sum = 0;
    for (const quint32 index : indices) {
        sum += list.weightOf(index);
        pool.cumulative.push_back(sum);
    }
    return pool;
}

// The common words that pass, or all that pass when the common ones are too few.
template <typename Accepts>
Pool carriersOf(const WordList &list, Accepts accepts)
{
    std::vector<quint32> common;
    std::vector<quint32> all;
    for (qsizetype i = 0; i < list.size(); ++i) {
        if (!accepts(i))
            continue;
        all.push_back(quint32(i));
        if (i < list.commonSize())
            common.push_back(quint32(i));
    }
    return poolOf(list, qsizetype(common.size()) >= LeastCommonCarriers ? common : all);
}

struct Target
{
    QString key;
    KeyKind kind;
    double aim;
    // Words that can carry the key; empty when any word can.
    Pool carriers;
    qint64 count = 0;
    // The focus comes first while it is below its aim, so that it makes its share.
    bool focus = false;
};

class LineBuilder
{
public:
    LineBuilder(const WordList &words, quint32 seed)
        : m_words(words)
        , m_random(seed)
    {
        m_common.common = &words.commonCumulative();
    }

    // False when the vocabulary has no word that can carry the key.
    bool addTarget(QChar key, double aim, bool focus = false)
    {
        Target target{QString(key), kindOf(key, m_words.layout()), aim, {}, 0, focus};
        if (target.kind == KeyKind::Letter) {
            const quint64 bit = quint64(1) << m_words.layout().letterIndex(key);
            target.carriers = carriersOf(m_words, [&](qsizetype i) { return (m_words.lettersOf(i) & bit) != 0; });
        } else if (target.kind == KeyKind::Capital) {
            const QChar lower = key.toLower();
            target.carriers = carriersOf(m_words, [&](qsizetype i) { return m_words.at(i).front() == lower; });
        }
        if ((target.kind == KeyKind::Letter || target.kind == KeyKind::Capital) && target.carriers.isEmpty())
            return false;
        if (target.kind == KeyKind::Digit)
            m_digits.append(key);
        m_targets.push_back(std::move(target));
        return true;
    }

    // False when no word holds the pair.
    bool addPair(const QString &pair, double aim)
    {
        Target target{pair, KeyKind::Pair, aim, {}, 0, false};
        target.carriers = carriersOf(m_words, [&](qsizetype i) { return m_words.at(i).contains(pair); });
        if (target.carriers.isEmpty())
            return false;
        m_targets.push_back(std::move(target));
        return true;
    }

    QStringList lines()
    {
        QStringList lines;
        QString line;
        while (lines.size() < LineCount) {
            QString token = nextToken();
            // The word after the end of a sentence begins the next one; a chunk of marks
            // between them is no sentence.
            const qsizetype letter = firstLetterOf(token);
            if (letter < 0) {
                m_sentenceEnded = false;
            } else {
                if (m_sentenceEnded)
                    token[letter] = token.at(letter).toUpper();
                m_sentenceEnded = SentenceEnds.contains(token.back());
            }
            if (line.isEmpty()) {
                line = token;
            } else if (line.size() + 1 + token.size() <= MaximumLineLength) {
                line += QLatin1Char(' ') + token;
            } else {
                lines.append(line);
                // The word that would begin another line is not in the exercise.
                if (lines.size() == LineCount)
                    break;
                line = token;
            }
            count(token);
        }
        return lines;
    }

private:
    void count(const QString &token)
    {
        m_total += token.size();
        for (Target &target : m_targets)
            target.count += token.count(target.key);
    }

    // A key below its aim, if any is: one further below is likelier, so that the keys take
    // turns in no fixed order.
    Target *needy()
    {
        for (Target &target : m_targets) {
            if (target.focus && double(target.count) < target.aim * double(m_total + 1))
                return &target;
        }
        std::vector<double> needs;
        double totalNeed = 0;
        for (const Target &target : m_targets) {
            const double need = std::max(0.0, (target.aim * double(m_total + 1) - double(target.count)) / target.aim);
            needs.push_back(need);
            totalNeed += need;
        }
        if (totalNeed <= 0)
            return nullptr;
        double pick = totalNeed * m_random.fraction();
        for (std::size_t i = 0; i < m_targets.size(); ++i) {
            if (needs[i] > 0 && (pick < needs[i] || i + 1 == m_targets.size()))
                return &m_targets[i];
            pick -= needs[i];
        }
        return nullptr;
    }

    QString nextToken()
    {
        Target *target = needy();
        if (!target)
            return take(draw(m_common));
        switch (target->kind) {
        case KeyKind::Letter:
        case KeyKind::Pair:
            return take(richestCarrier(*target));
        case KeyKind::Capital: {
            QString word = take(draw(target->carriers));
            word[0] = word.at(0).toUpper();
            return word;
        }
        case KeyKind::Digit:
            return number();
        case KeyKind::AfterWord:
            return take(draw(m_common)) + target->key;
        case KeyKind::Wrapping:
            return wrapped(target->key.front(), take(draw(m_common)));
        case KeyKind::Dash:
            // A dash between two words, as prose writes it.
            return take(draw(m_common)) + QStringLiteral(" - ") + take(draw(m_common));
        case KeyKind::Chunk:
            return chunk(target->key.front());
        }
        return take(draw(m_common));
    }

    bool isUsed(quint32 index) const { return m_used.contains(sameWordKey(m_words.at(index))); }

    // A word of the pool by weight, one not used yet while there is one.
    quint32 draw(const Pool &pool)
    {
        quint32 index = 0;
        for (int attempt = 0; attempt < DrawAttempts; ++attempt) {
            index = drawAny(pool);
            if (!isUsed(index))
                return index;
        }
        for (std::size_t position = 0; position < pool.size(); ++position) {
            if (!isUsed(pool.at(position)))
                return pool.at(position);
        }
        return index;
    }

    quint32 drawAny(const Pool &pool)
    {
        const std::vector<double> &sums = pool.sums();
        const double pick = sums.back() * m_random.fraction();
        const auto found = std::upper_bound(sums.cbegin(), sums.cend(), pick);
        const auto position = std::min<std::ptrdiff_t>(found - sums.cbegin(), std::ptrdiff_t(sums.size()) - 1);
        return pool.at(std::size_t(position));
    }

    // The word as the exercise spells it: a word met before keeps its first spelling.
    QString take(quint32 index)
    {
        // "ё" written where the words have it, as the starter exercises write it.
        const QString word = m_words.at(m_words.spellingOf(index)).toString();
        const QString key = sameWordKey(word);
        auto found = m_used.constFind(key);
        if (found == m_used.cend())
            found = m_used.insert(key, word);
        return *found;
    }

    quint32 richestCarrier(const Target &target)
    {
        quint32 richest = draw(target.carriers);
        double richestShare = shareIn(richest, target.key);
        for (int i = 1; i < CandidatesPerPick; ++i) {
            const quint32 word = draw(target.carriers);
            const double share = shareIn(word, target.key);
            if (share > richestShare || (isUsed(richest) && !isUsed(word))) {
                richestShare = share;
                richest = word;
            }
        }
        return richest;
    }

    double shareIn(quint32 index, const QString &key) const
    {
        const QStringView word = m_words.at(index);
        return double(word.count(key)) / double(word.size());
    }

    // A mark that prose does not use, in a chunk of its own with small numbers.
    QString chunk(QChar mark)
    {
        const QString a = QString::number(1 + m_random.below(99));
        const QString b = QString::number(1 + m_random.below(9));
        if (SpacedChunkMarks.contains(mark))
            return a + QLatin1Char(' ') + mark + QLatin1Char(' ') + b;
        switch (mark.unicode()) {
        case u'%':
            return a + mark;
        case u'^':
        case u'/':
        case u'\\':
        case u'_':
            return a + mark + b;
        case u'[':
        case u']':
            return QLatin1Char('[') + a + QLatin1Char(']');
        case u'{':
        case u'}':
            return QLatin1Char('{') + a + QLatin1Char('}');
        case u'`':
            return mark + a + mark;
        default:
            return mark + a;
        }
    }

    // One to three of the weak digits, without a leading zero.
    QString number()
    {
        const int length = 1 + int(m_random.below(LongestNumber));
        QString number;
        for (int i = 0; i < length; ++i) {
            if (number.startsWith(QLatin1Char('0')))
                break;
            number.append(m_digits.at(m_random.below(quint32(m_digits.size()))));
        }
        return number;
    }

    const WordList &m_words;
    SeededRandom m_random;
    Pool m_common;
    std::vector<Target> m_targets;
    QString m_digits;
    bool m_sentenceEnded = false;
    // Each word used so far, by sameWordKey(), as first spelt.
    QHash<QString, QString> m_used;
    qint64 m_total = 0;
};

double aimFor(QChar key, const WordList &words, bool pinned, bool focus)
{
    // A pinned key is always below an aim of all the text, so every word carries it.
    if (pinned)
        return 1.0;
    const double aim = std::clamp(BoostFactor * words.shareOf(key), LeastAim, GreatestAim);
    return focus ? std::max(aim, FocusAimMargin * LeastFocusAim) : aim;
}

bool isLetterPair(const QString &pair, const LayoutCharacters &layout)
{
    return pair.size() == 2 && layout.letterIndex(pair.at(0)) >= 0 && layout.letterIndex(pair.at(1)) >= 0;
}

} // namespace

QString exerciseName(const QList<QChar> &weakKeys)
{
    QString name = QStringLiteral("Тренировка");
    for (int i = 0; i < weakKeys.size(); ++i)
        name += (i == 0 ? QStringLiteral(": ") : QStringLiteral(" ")) + weakKeys.at(i);
    return name;
}

TrainingExercise generateLines(const Vocabulary &vocabulary, const Weakness &weakness, const GenerationOptions &options)
{
    const WordList &words = vocabulary.words;
    const LayoutCharacters &layout = words.layout();
    TrainingExercise exercise;
    exercise.source = vocabulary.source;
    if (words.isEmpty() || words.commonSize() == 0) {
        exercise.name = exerciseName({});
        return exercise;
    }

    auto practisable = [&](const std::optional<QChar> &key) {
        return key && layout.contains(*key) && *key != QLatin1Char(' ');
    };
    QList<QChar> keys;
    const bool pinned = practisable(options.pinnedKey);
    if (pinned) {
        keys.append(*options.pinnedKey);
    } else {
        keys = weakness.weakestKeys(layout);
        if (practisable(options.focusKey)) {
            keys.removeAll(*options.focusKey);
            keys.prepend(*options.focusKey);
            if (keys.size() > Weakness::MaximumWeakKeys)
                keys.removeLast();
        }
    }

    LineBuilder builder(words, options.seed);
    for (const QChar key : keys) {
        const bool focus = options.focusKey && key == *options.focusKey;
        if (builder.addTarget(key, aimFor(key, words, pinned, focus), focus)) {
            exercise.weakKeys.append(key);
            const QString reason = pinned ? QString() : weakness.reasonFor(key);
            if (!reason.isEmpty())
                exercise.reasons.append(reason);
        }
    }
    if (!pinned) {
        for (const QString &pair : options.slowPairs) {
            if (exercise.slowPairs.size() == SlowPairCount)
                break;
            if (!isLetterPair(pair, layout) || exercise.slowPairs.contains(pair))
                continue;
            const double aim = std::clamp(PairBoostFactor * words.shareOf(pair), LeastPairAim, GreatestPairAim);
            if (builder.addPair(pair, aim))
                exercise.slowPairs.append(pair);
        }
    }
    exercise.lines = builder.lines();
    exercise.name = exerciseName(exercise.weakKeys);
    return exercise;
}

} // namespace training
