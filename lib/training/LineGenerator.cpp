#include "LineGenerator.h"

#include "SeededRandom.h"

#include <algorithm>
#include <vector>

namespace training {
namespace {

const QLatin1String OpeningMarks("([{<#$@");
const QLatin1String JoiningMarks("-_+=*/\\|&^~");
const QChar NumberSign(0x2116);
// Words holding a weak letter are drawn this many at a time, the richest in it kept.
constexpr int CandidatesPerPick = 4;
constexpr int LongestNumber = 3;

enum class KeyKind { Letter, Capital, Digit, Opening, Closing, Joining };

KeyKind kindOf(QChar key, const LayoutCharacters &layout)
{
    if (layout.letterIndex(key) >= 0)
        return KeyKind::Letter;
    if (key.isUpper() && layout.letterIndex(key.toLower()) >= 0)
        return KeyKind::Capital;
    if (key.isDigit())
        return KeyKind::Digit;
    if (OpeningMarks.contains(key) || key == NumberSign)
        return KeyKind::Opening;
    if (JoiningMarks.contains(key))
        return KeyKind::Joining;
    return KeyKind::Closing;
}

struct Target
{
    QChar key;
    KeyKind kind;
    double aim;
    // Words that can carry the key; empty when any word can.
    std::vector<quint32> carriers;
    qint64 count = 0;
};

class LineBuilder
{
public:
    LineBuilder(const WordList &words, quint32 seed)
        : m_words(words)
        , m_random(seed)
    {
    }

    // False when the vocabulary has no word that can carry the key.
    bool addTarget(QChar key, double aim)
    {
        Target target{key, kindOf(key, m_words.layout()), aim, {}, 0};
        if (target.kind == KeyKind::Letter) {
            const quint64 bit = quint64(1) << m_words.layout().letterIndex(key);
            for (qsizetype i = 0; i < m_words.size(); ++i) {
                if (m_words.lettersOf(i) & bit)
                    target.carriers.push_back(quint32(i));
            }
        } else if (target.kind == KeyKind::Capital) {
            const QChar lower = key.toLower();
            for (qsizetype i = 0; i < m_words.size(); ++i) {
                if (m_words.at(i).front() == lower)
                    target.carriers.push_back(quint32(i));
            }
        }
        if ((target.kind == KeyKind::Letter || target.kind == KeyKind::Capital) && target.carriers.empty())
            return false;
        if (target.kind == KeyKind::Digit)
            m_digits.append(key);
        m_targets.push_back(std::move(target));
        return true;
    }

    QStringList lines()
    {
        QStringList lines;
        QString line;
        while (lines.size() < LineCount) {
            const QString token = nextToken();
            if (line.isEmpty()) {
                line = token;
            } else if (line.size() + 1 + token.size() <= MaximumLineLength) {
                line += QLatin1Char(' ') + token;
            } else {
                lines.append(line);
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
            return anyWord().toString();
        switch (target->kind) {
        case KeyKind::Letter:
            return richestCarrier(*target).toString();
        case KeyKind::Capital: {
            QString word = m_words.at(target->carriers[m_random.below(quint32(target->carriers.size()))]).toString();
            word[0] = target->key;
            return word;
        }
        case KeyKind::Digit:
            return number();
        case KeyKind::Opening:
            return target->key + anyWord().toString();
        case KeyKind::Closing:
            return anyWord().toString() + target->key;
        case KeyKind::Joining:
            return anyWord().toString() + target->key + anyWord().toString();
        }
        return anyWord().toString();
    }

    QStringView anyWord() { return m_words.at(m_random.below(quint32(m_words.size()))); }

    QStringView richestCarrier(const Target &target)
    {
        QStringView richest;
        double richestShare = -1;
        for (int i = 0; i < CandidatesPerPick; ++i) {
            const QStringView word = m_words.at(target.carriers[m_random.below(quint32(target.carriers.size()))]);
            const double share = double(word.count(target.key)) / double(word.size());
            if (share > richestShare) {
                richestShare = share;
                richest = word;
            }
        }
        return richest;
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
    std::vector<Target> m_targets;
    QString m_digits;
    qint64 m_total = 0;
};

double aimFor(QChar key, const WordList &words, bool pinned)
{
    // A pinned key is always below an aim of all the text, so every word carries it.
    if (pinned)
        return 1.0;
    return std::clamp(BoostFactor * words.shareOf(key), LeastAim, GreatestAim);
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
    if (words.isEmpty()) {
        exercise.name = exerciseName({});
        return exercise;
    }

    QList<QChar> keys;
    const bool pinned = options.pinnedKey && layout.contains(*options.pinnedKey) && *options.pinnedKey != QLatin1Char(' ');
    if (pinned)
        keys.append(*options.pinnedKey);
    else
        keys = weakness.weakestKeys(layout);

    LineBuilder builder(words, options.seed);
    for (const QChar key : keys) {
        if (builder.addTarget(key, aimFor(key, words, pinned)))
            exercise.weakKeys.append(key);
    }
    exercise.lines = builder.lines();
    exercise.name = exerciseName(exercise.weakKeys);
    return exercise;
}

} // namespace training
