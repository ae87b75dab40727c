// SPDX-License-Identifier: GPL-3.0-or-later
#include "Statistics.h"

#include "BackgroundStore.h"
#include "LayoutCharacters.h"
#include "Mastery.h"
#include "TrainingFigures.h"

#include <algorithm>
#include <optional>

namespace statistics {

namespace {

// Takes the practice's events, turns them into records through the recorder, and gives each record
// to the history in memory and to the background store. Writes pass through write(), which holds
// them until openDatabase() is called. What the file holds arrives later in databaseReady(), which
// merges it with what was recorded meanwhile. Change signals follow each update of the memory,
// without waiting for the disk.
const QString DatabaseFileName = QStringLiteral("statistics.sqlite");
const QString ExerciseValue = QStringLiteral("exercise");
const QString TestTargetSpeedValue = QStringLiteral("test_target_speed");
const QString TestTargetAccuracyValue = QStringLiteral("test_target_accuracy");

// The layout whose letters the line is written in; none for a line without letters.
std::optional<keyboard::Layout> layoutOfScript(const QString &line)
{
    // The first Cyrillic or Latin letter decides; digits, signs and letters of other scripts are
    // passed over. "1. Qt и я" gives UsEnglish because of the Q.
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
    , m_store(new BackgroundStore(this))
{
    connect(m_store, &BackgroundStore::writeFailed, this, [this](const QString &error) {
        // The text is renewed at each failure, while m_writesFailing lets the signal out only at
        // the first of a run.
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

// Defined here because deleting through m_vocabularies needs the full type of VocabularyLoader,
// which the header only declares.
Statistics::~Statistics() = default;

training::Weakness Statistics::weakness() const
{
    const std::optional<training::LayoutCharacters> characters = training::LayoutCharacters::of(practisedLayout());
    if (!characters)
        return {};
    return training::Weakness::fromFigures(trainingFigures(m_history), &*characters);
}

QVector<KeyMastery> Statistics::keyMastery(const CourseTargets &targets, const training::Weakness *judged) const
{
    // The namespace has to be named: inside the class the member of the same name hides the free
    // function.
    if (judged)
        return statistics::keyMastery(m_history, targets, judged);
    const training::Weakness afresh = weakness();
    return statistics::keyMastery(m_history, targets, &afresh);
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

void Statistics::recordSpeedTest(const speedtest::TestResult &test)
{
    m_speedTests.append(test);
    // The test is captured by value, since the write may run long after this call has returned.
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
    // Until the file is read the record is kept twice: m_history serves the display now, and
    // databaseReady() replaces it with the file's history plus m_beforeOpen.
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
    // A completed pass raises the revision; a finished line does not.
    ++m_historyRevision;
    emit figuresChanged();
    emit historyChanged();
}

void Statistics::exerciseReplaced(const QString &source)
{
    m_recorder.restartPass();
    m_recorder.setExercise(source);
    // Keeps databaseReady() from putting the exercise name stored in the file over this newer one.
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
        // A line that gives no layout, such as one of digits only, leaves the layout of the line
        // before in force.
        if (const std::optional<keyboard::Layout> layout = layoutOfScript(currentLine))
            m_lineLayout = *layout;
    }
    m_typed = typed;
    emit nextKeyChanged();
}

QChar Statistics::nextCharacter() const
{
    // With "кот" and m_typed = 2 this is "т"; at 3, the end of the line, it is null.
    return m_typed >= 0 && m_typed < m_currentLine.size() ? m_currentLine.at(m_typed) : QChar();
}

keyboard::Layout Statistics::practisedLayout() const
{
    const keyboard::Layout active = keyboard::active();
    // Desktop names no particular layout, so the script of the practised line decides instead.
    return active == keyboard::Layout::Desktop ? m_lineLayout : active;
}

void Statistics::openDatabase()
{
    if (m_openRequested)
        return;
    m_openRequested = true;
    // The open request goes to the store ahead of the waiting writes. The busy timeout is read
    // here, so setting it later does not change this opening.
    m_store->open(m_databasePath, m_busyTimeoutMs, [this](const OpenResult &result) { databaseReady(result); });
    for (const Write &pending : std::as_const(m_pendingWrites))
        pending(*m_store);
    m_pendingWrites.clear();
}

void Statistics::write(Write write)
{
    // There are three stages: before the open request writes are kept here; between the request
    // and its result they go to the store; after the result they go there only while m_recording
    // is true, and are dropped otherwise.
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
        // Accuracy is in per cent, so a stored value above 100 is cut to 100.
        m_testTargets.accuracy = std::min(100, targetFrom(values.value(TestTargetAccuracyValue), noTarget));
        History history = result.history;
        // The early records are added to the file's history, not to m_history, which already holds
        // them and would count them twice. The sum then replaces m_history whole.
        history.addLater(m_beforeOpen);
        m_history = std::move(history);
        if (!m_exerciseKnown)
            m_recorder.setExercise(values.value(ExerciseValue));
        m_values = values;
    }
    // Cleared after a failed opening too: m_history was not replaced then and still holds these
    // records.
    m_beforeOpen.clear();
    ++m_historyRevision;
    if (m_recording)
        emit storedValuesRead();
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

void Statistics::waitForWrites()
{
    m_store->waitUntilIdle();
}

outcome::Result<> Statistics::finishWrites(int timeoutMs)
{
    // From here on the writeFailed handler sends no recordingFailed(), so the caller learns of a
    // failure from the returned result.
    m_finished = true;
    m_recording = false;
    // These are left only when openDatabase() was never called, so there is no open file for them
    // to go to.
    m_pendingWrites.clear();
    return m_store->finish(timeoutMs);
}

void Statistics::clearHistory()
{
    m_history.clear();
    // Otherwise databaseReady() would add the forgotten records to the history again.
    m_beforeOpen.clear();
    m_speedTests.clear();
    // The clearing takes the same path as the records, so it keeps its place among the writes
    // waiting for the file to be opened.
    write([](BackgroundStore &store) { store.clear(); });
    ++m_historyRevision;
    emit historyCleared();
    emit historyChanged();
    emit speedTestsChanged();
}

void Statistics::storeValue(const QString &name, const QString &value)
{
    // The value in memory changes at once, whether or not the file can take it.
    m_values.insert(name, value);
    write([name, value](BackgroundStore &store) { store.setValue(name, value); });
}

} // namespace statistics
