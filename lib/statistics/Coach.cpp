// SPDX-License-Identifier: GPL-3.0-or-later
#include "Coach.h"

#include "CoursePath.h"
#include "LayoutCharacters.h"
#include "LineGenerator.h"
#include "Mastery.h"
#include "Statistics.h"
#include "TeachingOrder.h"
#include "TrainingFigures.h"
#include "VocabularyLoader.h"

#include <QRandomGenerator>

#include <algorithm>
#include <cmath>

namespace statistics {

namespace {

// Picks what to practise next and sends it out as a signal, either as generated lines or as a file
// of the path. A training request needs the words of the practised layout; when they are not read
// yet, offerTraining() notes the request and vocabularyLoaded() makes it again. The focus key
// carries over from one exercise to the next in m_trainingFocus and is mirrored in the stored
// values. The texts about the last exercise are kept in fields and announced by noteChanged().
const QString TrainingFocusValue = QStringLiteral("training_focus");

// The slowest pairs looked at; those with a space or a mark are left out of the lines.
constexpr int SlowPairCandidates = 15;

const QString TrainingWaits = QStringLiteral("Словарь читается: упражнение будет готово через миг.");

// Which words the exercise is made of, and why not the dictionary's when it could not be used.
QString sourceText(const training::Vocabulary &vocabulary)
{
    if (vocabulary.source == training::WordSource::FrequencyList)
        return QStringLiteral("Упражнение из частых слов.");
    if (vocabulary.source == training::WordSource::Dictionary)
        return QStringLiteral("Упражнение из слов словаря.");
    if (!vocabulary.dictionary.ok() && vocabulary.dictionary.reason().missing)
        return QStringLiteral("Упражнение из сочетаний букв: словарь не найден.");
    return QStringLiteral("Упражнение из сочетаний букв: %1.")
        .arg(vocabulary.dictionary.ok() ? QString() : vocabulary.dictionary.reason().message);
}

} // namespace

Coach::Coach(Statistics &statistics, const CoursePath &course, QObject *parent)
    : QObject(parent)
    , m_statistics(statistics)
    , m_course(course)
{
    connect(&statistics, &Statistics::storedValuesRead, this, &Coach::readFocus);
    connect(&statistics, &Statistics::historyCleared, this, &Coach::forgetFocus);
}

Coach::~Coach() = default;

void Coach::setDictionaryFolder(const QString &folder)
{
    m_dictionaryFolder = folder;
    // Dropping the loader makes the next use build one with the new folder; words already read go
    // with it.
    m_vocabularies.reset();
}

void Coach::setWordTablesUsed(bool used)
{
    m_wordTablesUsed = used;
    m_vocabularies.reset();
}

// Made on first use, so the settings can be changed before that without any reading. Each new
// loader is connected here once.
training::VocabularyLoader &Coach::vocabularies()
{
    if (!m_vocabularies) {
        m_vocabularies = std::make_unique<training::VocabularyLoader>(
            m_dictionaryFolder, m_wordTablesUsed ? training::WordTables::BuiltIn : training::WordTables::None);
        connect(m_vocabularies.get(), &training::VocabularyLoader::loaded, this, &Coach::vocabularyLoaded);
    }
    return *m_vocabularies;
}

void Coach::prepareTraining()
{
    vocabularies().load(m_statistics.practisedLayout());
}

bool Coach::isTrainingReady() const
{
    // Does not create the loader, unlike vocabularies(): without one, no words have been read.
    return m_vocabularies && m_vocabularies->vocabulary(m_statistics.practisedLayout());
}

void Coach::vocabularyLoaded(keyboard::Layout layout)
{
    if (layout == m_statistics.practisedLayout())
        emit trainingReady();
    // An empty optional equals no layout, so this also returns when no training is waiting.
    if (m_trainingWaitsFor != layout)
        return;
    // Cleared before the offer, which may set it again: if the typist has since moved from Russian
    // to English, the offer is for English and may have to wait for those words.
    m_trainingWaitsFor.reset();
    offerTraining(m_waitingPinnedKey);
}

void Coach::setTrainingSource(const QString &text)
{
    m_trainingSource = text;
    emit noteChanged();
}

void Coach::readFocus()
{
    const QString focus = m_statistics.storedValue(TrainingFocusValue);
    // Any stored text that is not exactly one character, such as an empty one, means no focus.
    m_trainingFocus = focus.size() == 1 ? focus.at(0) : QChar();
}

void Coach::forgetFocus()
{
    m_trainingFocus = QChar();
    // The empty text is what readFocus() turns back into a null key, so the old focus does not
    // return at the next start.
    m_statistics.storeValue(TrainingFocusValue, QString());
}

void Coach::offerTraining(QChar pinnedKey)
{
    const keyboard::Layout layout = m_statistics.practisedLayout();
    const training::Vocabulary *words = vocabularies().vocabulary(layout);
    if (!words) {
        vocabularies().load(layout);
        // Nothing for the desktop's own layout; otherwise the offer follows the reading.
        if (vocabularies().isLoading(layout)) {
            // One request is remembered at a time: a second one made while the words are read
            // replaces the pinned key of the first.
            m_trainingWaitsFor = layout;
            m_waitingPinnedKey = pinnedKey;
            setTrainingSource(TrainingWaits);
        }
        return;
    }
    const History &history = m_statistics.history();
    const CourseTargets targets = m_course.targets();
    const training::Weakness judged = m_statistics.weakness();
    training::GenerationOptions options;
    options.seed = m_trainingSeed ? *m_trainingSeed : QRandomGenerator::global()->generate();
    if (!pinnedKey.isNull())
        options.pinnedKey = pinnedKey;
    options.slowPairs = slowPairs(history, SlowPairCandidates);
    const training::LayoutCharacters &characters = words->words.layout();
    // The previous focus is passed in, so the choice can stay on it from one exercise to the next.
    const QChar focus = statistics::trainingFocus(m_trainingFocus, judged.weakestKeys(characters),
                                                  training::teachingOrder(words->words), history, targets, &judged);
    if (!focus.isNull())
        options.focusKey = focus;
    // An exercise for a pinned key leaves the kept focus alone, so the training returns to it
    // afterwards. An unchanged focus is not stored again.
    if (pinnedKey.isNull() && focus != m_trainingFocus) {
        m_trainingFocus = focus;
        m_statistics.storeValue(TrainingFocusValue, QString(focus));
    }
    const training::TrainingExercise exercise = training::generateLines(*words, judged, options);
    m_trainingReasons = exercise.reasons;
    m_trainingFocusNote.clear();
    // A focus that is not weak is practised for its mastery, or as a letter new to the typist.
    if (options.focusKey && exercise.weakKeys.contains(focus) && judged.reasonFor(focus).isEmpty()) {
        const KeyMastery mastery = masteryOf(history, focus, targets, &judged);
        // The share is capped at 1 before rounding, so 0.604 reads as 60 % and 1.3 as 100 %.
        m_trainingFocusNote = mastery.isKnown() ? QStringLiteral("%1: освоена на %2 %")
                                                      .arg(focus)
                                                      .arg(std::lround(100 * std::min(mastery.share(), 1.0)))
                                                : QStringLiteral("новая буква: %1").arg(focus);
        m_trainingReasons.prepend(m_trainingFocusNote);
    }
    // Comes after the reasons and the focus note are set: it emits noteChanged(), and a listener
    // that reads them at once must find those of this exercise.
    setTrainingSource(sourceText(*words));
    emit exerciseOffered(exercise.lines, exercise.name);
}

void Coach::offerNextExercise()
{
    const QVector<CourseStep> &path = m_course.steps();
    const int next = firstStepNotMet(path);
    // Negative when every step is met and also when the path is empty; nothing is offered then.
    if (next < 0)
        return;
    // The teacher's assignment has no file: its lines came from the server.
    const ClassAssignment assignment = m_course.classAssignment();
    // An empty path marks the assignment's step; isSet() makes sure there are lines to offer.
    if (path[next].path.isEmpty() && assignment.isSet())
        emit exerciseOffered(assignment.lines, assignment.exercise);
    else
        emit exerciseFileOffered(path[next].path);
}

} // namespace statistics
