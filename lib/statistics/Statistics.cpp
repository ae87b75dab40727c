// SPDX-License-Identifier: GPL-3.0-or-later
#include "Statistics.h"

#include "BackgroundStore.h"
#include "LayoutCharacters.h"
#include "LineGenerator.h"
#include "Mastery.h"
#include "TeachingOrder.h"
#include "TrainingFigures.h"
#include "VocabularyLoader.h"

#include <QRandomGenerator>

#include <cmath>
#include <map>

namespace statistics {

namespace {

const QString DatabaseFileName = QStringLiteral("statistics.sqlite");
const QString ExerciseValue = QStringLiteral("exercise");
const QString GeometryValue = QStringLiteral("window_geometry");
const QString TargetAccuracyValue = QStringLiteral("target_accuracy");
const QString TargetSpeedValue = QStringLiteral("target_speed");
const QString TrainingFocusValue = QStringLiteral("training_focus");
const QString TestTargetSpeedValue = QStringLiteral("test_target_speed");
const QString TestTargetAccuracyValue = QStringLiteral("test_target_accuracy");

int targetFrom(const QString &text, int fallback)
{
    bool ok = false;
    const int value = text.toInt(&ok);
    return ok && value > 0 ? value : fallback;
}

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

// The layout whose letters the line is written in; none for a line without letters.
std::optional<keyboard::Layout> layoutOfScript(const QString &line)
{
    for (QChar character : line) {
        if (!character.isLetter())
            continue;
        if (character.script() == QChar::Script_Cyrillic)
            return keyboard::Layout::Russian;
        if (character.script() == QChar::Script_Latin)
            return keyboard::Layout::UsEnglish;
    }
    return std::nullopt;
}

} // namespace

Statistics::Statistics(const QString &programDirectory, Clock clock, QObject *parent)
    : QObject(parent)
    , m_databasePath(programDirectory + DatabaseFileName)
    , m_recorder(std::move(clock))
    , m_exerciseFolder(programDirectory + QStringLiteral("exercises/"))
    , m_store(new BackgroundStore(this))
{
    connect(m_store, &BackgroundStore::writeFailed, this, [this](const QString &error) {
        setProblem(error);
        // What the close could not write is said by finishWrites(), once.
        if (!m_writesFailing && !m_finished) {
            m_writesFailing = true;
            emit recordingFailed(error);
        }
    });
    connect(m_store, &BackgroundStore::queuedForClass, this, &Statistics::classRecordQueued);
    // The message says how things are now: the full disk has room again, say.
    connect(m_store, &BackgroundStore::writesResumed, this, [this] {
        setProblem(QString());
        if (m_writesFailing && !m_finished) {
            m_writesFailing = false;
            emit recordingResumed();
        }
    });
}

Statistics::~Statistics() = default;

void Statistics::setDictionaryFolder(const QString &folder)
{
    m_dictionaryFolder = folder;
    m_vocabularies.reset();
}

void Statistics::setWordTablesUsed(bool used)
{
    m_wordTablesUsed = used;
    m_vocabularies.reset();
}

training::VocabularyLoader &Statistics::vocabularies()
{
    if (!m_vocabularies) {
        m_vocabularies = std::make_unique<training::VocabularyLoader>(
            m_dictionaryFolder, m_wordTablesUsed ? training::WordTables::BuiltIn : training::WordTables::None);
        connect(m_vocabularies.get(), &training::VocabularyLoader::loaded, this, &Statistics::vocabularyLoaded);
    }
    return *m_vocabularies;
}

void Statistics::prepareTraining()
{
    vocabularies().load(practisedLayout());
}

bool Statistics::isTrainingReady() const
{
    return m_vocabularies && m_vocabularies->vocabulary(practisedLayout());
}

void Statistics::vocabularyLoaded(keyboard::Layout layout)
{
    if (layout == practisedLayout())
        emit trainingReady();
    if (m_trainingWaitsFor != layout)
        return;
    m_trainingWaitsFor.reset();
    offerTraining(m_waitingPinnedKey);
}

void Statistics::setTrainingSource(const QString &text)
{
    m_trainingSource = text;
    emit stateChanged();
}

void Statistics::offerTraining(QChar pinnedKey)
{
    const keyboard::Layout layout = practisedLayout();
    const training::Vocabulary *words = vocabularies().vocabulary(layout);
    if (!words) {
        vocabularies().load(layout);
        // Nothing for the desktop's own layout; otherwise the offer follows the reading.
        if (vocabularies().isLoading(layout)) {
            m_trainingWaitsFor = layout;
            m_waitingPinnedKey = pinnedKey;
            setTrainingSource(TrainingWaits);
        }
        return;
    }
    const training::Weakness judged = weakness();
    training::GenerationOptions options;
    options.seed = m_trainingSeed ? *m_trainingSeed : QRandomGenerator::global()->generate();
    if (!pinnedKey.isNull())
        options.pinnedKey = pinnedKey;
    options.slowPairs = slowPairs(m_history, SlowPairCandidates);
    const training::LayoutCharacters &characters = words->words.layout();
    const QChar focus = statistics::trainingFocus(m_trainingFocus, judged.weakestKeys(characters),
                                                  training::teachingOrder(words->words), m_history, m_targets, &judged);
    if (!focus.isNull())
        options.focusKey = focus;
    if (pinnedKey.isNull() && focus != m_trainingFocus) {
        m_trainingFocus = focus;
        write([focus](BackgroundStore &store) { store.setValue(TrainingFocusValue, QString(focus)); });
    }
    const training::TrainingExercise exercise = training::generateLines(*words, judged, options);
    m_trainingReasons = exercise.reasons;
    m_trainingFocusNote.clear();
    // A focus that is not weak is practised for its mastery, or as a letter new to the typist.
    if (options.focusKey && exercise.weakKeys.contains(focus) && judged.reasonFor(focus).isEmpty()) {
        const KeyMastery mastery = masteryOf(m_history, focus, m_targets, &judged);
        m_trainingFocusNote = mastery.isKnown() ? QStringLiteral("%1: освоена на %2 %")
                                                      .arg(focus)
                                                      .arg(std::lround(100 * std::min(mastery.share(), 1.0)))
                                                : QStringLiteral("новая буква: %1").arg(focus);
        m_trainingReasons.prepend(m_trainingFocusNote);
    }
    setTrainingSource(sourceText(*words));
    emit exerciseOffered(exercise.lines, exercise.name);
}

training::Weakness Statistics::weakness() const
{
    const std::optional<training::LayoutCharacters> characters = training::LayoutCharacters::of(practisedLayout());
    if (!characters)
        return {};
    return training::Weakness::fromFigures(trainingFigures(m_history), &*characters);
}

QVector<KeyMastery> Statistics::keyMastery(const training::Weakness *judged) const
{
    if (judged)
        return statistics::keyMastery(m_history, m_targets, judged);
    const training::Weakness afresh = weakness();
    return statistics::keyMastery(m_history, m_targets, &afresh);
}

QStringList Statistics::weakKeyReasons() const
{
    const std::optional<training::LayoutCharacters> characters = training::LayoutCharacters::of(practisedLayout());
    if (!characters)
        return {};
    const training::Weakness judged = weakness();
    QStringList reasons;
    for (const QChar key : judged.weakestKeys(*characters))
        reasons.append(judged.reasonFor(key));
    return reasons;
}

void Statistics::offerNextExercise()
{
    const QVector<CourseStep> &path = course();
    const int next = firstStepNotMet(path);
    if (next < 0)
        return;
    // The teacher's assignment has no file: its lines came from the server.
    if (path[next].path.isEmpty() && m_classAssignment.isSet())
        emit exerciseOffered(m_classAssignment.lines, m_classAssignment.exercise);
    else
        emit exerciseFileOffered(path[next].path);
}

const QVector<CourseStep> &Statistics::course() const
{
    const keyboard::Layout layout = practisedLayout();
    if (!m_course || layout != m_courseLayout) {
        m_courseLayout = layout;
        m_course = courseSteps(m_exerciseFolder, layout, m_history.passes(), m_targets);
        if (m_classAssignment.isSet())
            m_course->prepend(assignmentStep(m_classAssignment, m_history.passes()));
    }
    return *m_course;
}

void Statistics::setTargets(const CourseTargets &targets)
{
    m_targets = targets;
    m_course.reset();
    emit stateChanged();
    write([targets](BackgroundStore &store) {
        store.setValue(TargetAccuracyValue, QString::number(targets.accuracy));
        store.setValue(TargetSpeedValue, QString::number(targets.speed));
    });
}

void Statistics::recordSpeedTest(const speedtest::TestResult &test)
{
    m_speedTests.append(test);
    write([test](BackgroundStore &store) { store.recordSpeedTest(test); });
    emit speedTestsChanged();
}

void Statistics::setTestTargets(const speedtest::TestTargets &targets)
{
    m_testTargets = targets;
    emit stateChanged();
    write([targets](BackgroundStore &store) {
        store.setValue(TestTargetSpeedValue, QString::number(targets.speed));
        store.setValue(TestTargetAccuracyValue, QString::number(targets.accuracy));
    });
}

void Statistics::keyChecked(QChar expected, QChar typed, bool correct)
{
    m_recorder.keyChecked(expected, typed, correct);
    emit figuresChanged();
}

void Statistics::lineFinished(const QString &line)
{
    const LineRecord record = m_recorder.lineFinished(line);
    m_history.addLine(record);
    if (!m_opened)
        m_beforeOpen.addLine(record);
    write([record](BackgroundStore &store) { store.recordLine(record); });
    emit figuresChanged();
    emit keyCountsChanged();
}

void Statistics::passCompleted(int errors)
{
    const PassRecord record = m_recorder.passCompleted(errors);
    m_history.addPass(record);
    if (!m_opened)
        m_beforeOpen.addPass(record);
    write([record](BackgroundStore &store) { store.recordPass(record); });
    m_course.reset();
    emit figuresChanged();
    emit historyChanged();
}

void Statistics::exerciseReplaced(const QString &source)
{
    m_recorder.restartPass();
    m_recorder.setExercise(source);
    m_exerciseKnown = true;
    write([source](BackgroundStore &store) { store.setValue(ExerciseValue, source); });
    emit figuresChanged();
    emit exerciseChanged();
}

void Statistics::passRestarted()
{
    m_recorder.restartPass();
    emit figuresChanged();
}

void Statistics::practiceInterrupted()
{
    m_recorder.interrupt();
}

void Statistics::positionChanged(const QString &currentLine, int typed)
{
    if (typed == 0)
        m_recorder.interrupt();
    if (currentLine != m_currentLine) {
        m_currentLine = currentLine;
        if (const std::optional<keyboard::Layout> layout = layoutOfScript(currentLine))
            m_lineLayout = *layout;
    }
    m_typed = typed;
    emit nextKeyChanged();
}

QChar Statistics::nextCharacter() const
{
    return m_typed >= 0 && m_typed < m_currentLine.size() ? m_currentLine.at(m_typed) : QChar();
}

keyboard::Layout Statistics::practisedLayout() const
{
    const keyboard::Layout active = keyboard::active();
    return active == keyboard::Layout::Desktop ? m_lineLayout : active;
}

void Statistics::openDatabase()
{
    if (m_openRequested)
        return;
    m_openRequested = true;
    m_store->open(m_databasePath, m_busyTimeoutMs, [this](const OpenResult &result) { databaseReady(result); });
    for (const Write &pending : std::as_const(m_pendingWrites))
        pending(*m_store);
    m_pendingWrites.clear();
}

void Statistics::write(Write write)
{
    if (!m_openRequested)
        m_pendingWrites.append(std::move(write));
    else if (m_recording || !m_opened)
        write(*m_store);
}

void Statistics::databaseReady(const OpenResult &result)
{
    const outcome::Result<> &outcome = result.outcome;
    const QHash<QString, QString> &values = result.values;
    m_opened = true;
    m_recording = outcome.ok();
    if (m_recording) {
        // The tests taken before the file was read are written after what it holds.
        QVector<speedtest::TestResult> tests = result.speedTests;
        tests += m_speedTests;
        m_speedTests = std::move(tests);
        const int noTarget = 0;
        m_testTargets.speed = targetFrom(values.value(TestTargetSpeedValue), noTarget);
        m_testTargets.accuracy = std::min(100, targetFrom(values.value(TestTargetAccuracyValue), noTarget));
        History history = result.history;
        history.addLater(m_beforeOpen);
        m_history = std::move(history);
        if (!m_exerciseKnown)
            m_recorder.setExercise(values.value(ExerciseValue));
        m_geometry = QByteArray::fromBase64(values.value(GeometryValue).toLatin1());
        m_targets.accuracy = std::min(100,
                                      targetFrom(values.value(TargetAccuracyValue), CourseTargets::DefaultAccuracy));
        m_targets.speed = targetFrom(values.value(TargetSpeedValue), CourseTargets::DefaultSpeed);
        const QString focus = values.value(TrainingFocusValue);
        m_trainingFocus = focus.size() == 1 ? focus.at(0) : QChar();
    }
    m_beforeOpen.clear();
    m_course.reset();
    setProblem(outcome.error());
    emit exerciseChanged();
    emit historyChanged();
    emit speedTestsChanged();
    emit databaseOpened();
}

void Statistics::setProblem(const QString &problem)
{
    m_problem = problem;
    emit stateChanged();
}

void Statistics::setClassJoined(bool joined)
{
    // Before the file is open too: the store does its work in order.
    m_store->setQueueingForClass(joined);
    m_classJoined = joined;
    emit classJoinedChanged();
}

void Statistics::setClassAssignment(const ClassAssignment &assignment)
{
    m_classAssignment = assignment;
    m_course.reset();
    // The path begins with it: shown as the history is.
    emit historyChanged();
}

void Statistics::waitForWrites()
{
    m_store->waitUntilIdle();
}

outcome::Result<> Statistics::finishWrites(int timeoutMs)
{
    m_finished = true;
    m_recording = false;
    m_pendingWrites.clear();
    return m_store->finish(timeoutMs);
}

void Statistics::clearHistory()
{
    m_history.clear();
    m_beforeOpen.clear();
    m_speedTests.clear();
    m_trainingFocus = QChar();
    write([](BackgroundStore &store) {
        store.clear();
        store.setValue(TrainingFocusValue, QString());
    });
    m_course.reset();
    emit historyChanged();
    emit speedTestsChanged();
}

void Statistics::setWindowGeometry(const QByteArray &geometry)
{
    m_geometry = geometry;
    write([geometry](BackgroundStore &store) {
        store.setValue(GeometryValue, QString::fromLatin1(geometry.toBase64()));
    });
}

} // namespace statistics
