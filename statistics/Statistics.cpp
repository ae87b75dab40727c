/*
 * Feeds the practice's events through a recorder into a history in memory, queues matching writes
 * for a background store and refreshes the statistics window while it is visible. Events may come
 * before the database is opened: their writes wait in a list, and their records are also gathered
 * apart, so that they can be added to what the file held. Opening passes the waiting writes on,
 * and its result decides whether recording continues. Training exercises are made from the same
 * history, for the layout given by the active keyboard or, failing that, by the line being typed.
 */
#include "Statistics.h"

#include "BackgroundStore.h"
#include "StatisticsWindow.h"
#include "WindowPlacement.h"

#include <QScreen>
#include "Trainer.h"

#include <QRandomGenerator>
#include <QTimer>

#include <map>

namespace statistics {

namespace {

const QString DatabaseFileName = QStringLiteral("statistics.sqlite");
const QString ExerciseValue = QStringLiteral("exercise");
const QString GeometryValue = QStringLiteral("window_geometry");
const QString TargetAccuracyValue = QStringLiteral("target_accuracy");
const QString TargetSpeedValue = QStringLiteral("target_speed");

// Text that is missing, not a number or not above zero gives the fallback: "abc" and "-5" do,
// while "120" gives 120.
int targetFrom(const QString &text, int fallback)
{
    bool ok = false;
    const int value = text.toInt(&ok);
    return ok && value > 0 ? value : fallback;
}

QString sourceText(training::WordSource source)
{
    return source == training::WordSource::Dictionary ? QStringLiteral("Упражнение из слов словаря.")
                                                      : QStringLiteral("Упражнение из сочетаний букв: словарь не найден.");
}

// The layout whose letters the line is written in; none for a line without letters.
std::optional<keyboard::Layout> layoutOfScript(const QString &line)
{
    // The first Cyrillic or Latin letter decides, and letters of other scripts are passed over:
    // "12 дом ok" gives Russian.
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

Statistics::Statistics(const QString &programDirectory, QWidget *mainWindow, Clock clock, QObject *parent)
    : QObject(parent)
    , m_databasePath(programDirectory + DatabaseFileName)
    , m_mainWindow(mainWindow)
    , m_recorder(std::move(clock))
    , m_exerciseFolder(programDirectory + QStringLiteral("exercises/"))
    , m_store(new BackgroundStore(this))
{
    connect(m_store, &BackgroundStore::writeFailed, this, &Statistics::setProblem);
    connect(m_store, &BackgroundStore::queuedForClass, this, &Statistics::classRecordQueued);
}

Statistics::~Statistics()
{
    // Done here, while the history and the recorder still exist, since members are destroyed after
    // this body. If the window is already gone, the QPointer is null and the delete does nothing.
    delete m_window;
}

void Statistics::setDictionaryFolder(const QString &folder)
{
    m_dictionaryFolder = folder;
    // The trainer is given its folder when it is built, so the next use has to build a new one.
    m_trainer.reset();
}

training::Trainer &Statistics::trainer()
{
    if (!m_trainer)
        m_trainer = std::make_unique<training::Trainer>(m_dictionaryFolder);
    return *m_trainer;
}

void Statistics::prepareTraining()
{
    trainer().prepare(practisedLayout());
}

void Statistics::offerTraining()
{
    // Every character's error rate and median time; characters never timed have no time.
    std::map<QChar, training::KeyFigures> figures;
    for (auto it = m_history.keyCounts().cbegin(); it != m_history.keyCounts().cend(); ++it) {
        const QChar character = it.key().first;
        // An expected character has one entry for each character typed in its place, so it can
        // turn up several times. It is tallied only once because tally() scans all the counts.
        if (figures.count(character) == 0)
            figures[character].errorRate = m_history.tally(character).errorRate();
    }
    // A character that has a speed but no counts gets its entry here.
    for (const KeySpeed &speed : m_history.keySpeeds())
        figures[speed.character].medianMs = speed.medianMs;
    const training::Weakness weakness = training::Weakness::fromFigures(figures);
    training::GenerationOptions options;
    options.seed = m_trainingSeed ? *m_trainingSeed : QRandomGenerator::global()->generate();
    if (m_window && !m_window->pinnedCharacter().isNull())
        options.pinnedKey = m_window->pinnedCharacter();
    const std::optional<training::TrainingExercise> exercise = trainer().generate(practisedLayout(), weakness, options);
    // When nothing could be generated, the previous source text stays and no signal is raised.
    if (!exercise)
        return;
    m_trainingSource = sourceText(exercise->source);
    if (m_window)
        m_window->setTrainingSource(m_trainingSource);
    emit exerciseOffered(exercise->lines, exercise->name);
}

void Statistics::offerNextExercise()
{
    // Worked out anew on each call, so passes just added and targets just changed count at once.
    const QVector<PathStep> path = exercisePath(m_exerciseFolder, practisedLayout(), m_history.passes(), m_targets);
    const int next = firstStepNotMet(path);
    if (next >= 0)
        emit exerciseFileOffered(path[next].path);
}

void Statistics::rememberTargets(const PathTargets &targets)
{
    m_targets = targets;
    // The targets are captured by value because the write may wait in m_pendingWrites long after
    // the caller's object is gone.
    write([targets](BackgroundStore &store) {
        store.setValue(TargetAccuracyValue, QString::number(targets.accuracy));
        store.setValue(TargetSpeedValue, QString::number(targets.speed));
    });
}

void Statistics::keyChecked(QChar expected, QChar typed, bool correct)
{
    // A single key goes to the recorder only; the history and the file receive it with its whole
    // line in lineFinished().
    m_recorder.keyChecked(expected, typed, correct);
    if (windowVisible())
        showNow();
}

void Statistics::lineFinished(const QString &line)
{
    const LineRecord record = m_recorder.lineFinished(line);
    m_history.addKeyCounts(record.keyCounts);
    m_history.addKeyTimes(record.keyTimes);
    // databaseReady() replaces m_history with the stored history plus m_beforeOpen. Without this
    // second copy, a line finished before then would vanish from the window although its write was
    // queued.
    if (!m_opened) {
        m_beforeOpen.addKeyCounts(record.keyCounts);
        m_beforeOpen.addKeyTimes(record.keyTimes);
    }
    write([record](BackgroundStore &store) { store.recordLine(record); });
    if (windowVisible()) {
        showNow();
        m_window->keyCountsChanged();
    }
}

void Statistics::passCompleted(int errors)
{
    const PassRecord record = m_recorder.passCompleted(errors);
    m_history.addPass(record);
    if (!m_opened)
        m_beforeOpen.addPass(record);
    write([record](BackgroundStore &store) { store.recordPass(record); });
    if (windowVisible()) {
        showNow();
        m_window->historyChanged();
    }
}

void Statistics::exerciseReplaced(const QString &source)
{
    m_recorder.restartPass();
    m_recorder.setExercise(source);
    // Keeps databaseReady() from replacing this exercise with the one stored in the file.
    m_exerciseKnown = true;
    write([source](BackgroundStore &store) { store.setValue(ExerciseValue, source); });
    if (windowVisible()) {
        showNow();
        m_window->setCurrentExercise(source);
    }
}

void Statistics::passRestarted()
{
    m_recorder.restartPass();
    if (windowVisible())
        showNow();
}

void Statistics::positionChanged(const QString &currentLine, int typed)
{
    if (currentLine != m_currentLine) {
        m_currentLine = currentLine;
        // A line without letters, such as "12 + 34", leaves the layout of the line before it in
        // force.
        if (const std::optional<keyboard::Layout> layout = layoutOfScript(currentLine))
            m_lineLayout = *layout;
    }
    m_typed = typed;
    if (windowVisible())
        showNextKey();
}

keyboard::Layout Statistics::practisedLayout() const
{
    const keyboard::Layout active = keyboard::active();
    // Desktop names no particular layout, so the script of the latest line with letters decides;
    // until there is one, it is Russian.
    return active == keyboard::Layout::Desktop ? m_lineLayout : active;
}

void Statistics::openDatabase()
{
    if (m_openRequested)
        return;
    m_openRequested = true;
    // The opening is requested before the waiting writes are passed on. The store works in order,
    // so it reaches them after the opening, in the order they were made.
    m_store->open(m_databasePath, m_busyTimeoutMs, [this](const OpenResult &result) {
        databaseReady(result.error, result.history, result.values);
    });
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

void Statistics::databaseReady(const QString &error, const History &stored, const QHash<QString, QString> &values)
{
    m_opened = true;
    m_recording = error.isEmpty();
    // After a failure m_history keeps what was recorded in this session, and the geometry and
    // targets stay as they are.
    if (m_recording) {
        History history = stored;
        for (const PassRecord &pass : m_beforeOpen.passes())
            history.addPass(pass);
        history.addKeyCounts(m_beforeOpen.keyCounts());
        history.addKeyTimes(m_beforeOpen.keyTimes());
        m_history = std::move(history);
        if (!m_exerciseKnown)
            m_recorder.setExercise(values.value(ExerciseValue));
        m_geometry = QByteArray::fromBase64(values.value(GeometryValue).toLatin1());
        // Accuracy is a percentage, so a stored 250 becomes 100; speed has no upper limit.
        m_targets.accuracy = std::min(100, targetFrom(values.value(TargetAccuracyValue), PathTargets::DefaultAccuracy));
        m_targets.speed = targetFrom(values.value(TargetSpeedValue), PathTargets::DefaultSpeed);
    }
    m_beforeOpen.clear();
    setProblem(error);
    if (m_window) {
        m_window->setClearable(m_recording);
        m_window->setCurrentExercise(m_recorder.exercise());
        m_window->setTargets(m_targets);
        // A hidden window can be left stale, because showWindow() refreshes it before showing it.
        if (m_window->isVisible())
            m_window->historyChanged();
    }
    // The dictionary is read now that the start is over, before "Тренировка" needs it.
    QTimer::singleShot(0, this, &Statistics::prepareTraining);
    emit databaseOpened();
}

void Statistics::setProblem(const QString &problem)
{
    m_problem = problem;
    if (m_window)
        m_window->setProblem(problem);
}

// showNow() and showNextKey() use m_window without checking it, so call them only after this test
// or once the window has been created.
bool Statistics::windowVisible() const
{
    return m_window && m_window->isVisible();
}

void Statistics::setClassJoined(bool joined)
{
    // Before the file is open too: the store does its work in order.
    m_store->setQueueingForClass(joined);
}

void Statistics::waitForWrites()
{
    m_store->waitUntilIdle();
}

void Statistics::showWindow()
{
    if (!m_window) {
        m_window = new StatisticsWindow(m_history, m_mainWindow);
        connect(m_window, &StatisticsWindow::clearConfirmed, this, &Statistics::clearHistory);
        connect(m_window, &StatisticsWindow::hidden, this, &Statistics::rememberGeometry);
        connect(m_window, &StatisticsWindow::trainingRequested, this, &Statistics::offerTraining);
        connect(m_window, &StatisticsWindow::exerciseChosen, this, &Statistics::exerciseFileOffered);
        connect(m_window, &StatisticsWindow::targetsChanged, this, &Statistics::rememberTargets);
        // While there was no window, these values were only kept in members, so a new window has
        // to be given all of them.
        m_window->setTargets(m_targets);
        m_window->setExerciseFolder(m_exerciseFolder);
        m_window->setTrainingSource(m_trainingSource);
        m_window->setProblem(m_problem);
        m_window->setClearable(m_recording);
        // Without a stored geometry, or with one that Qt rejects, the window gets its computed
        // first place.
        if (m_geometry.isEmpty() || !m_window->restoreGeometry(m_geometry))
            placeBesideMainWindow();
    }
    // The window takes the colour the user chose for the main window.
    if (m_mainWindow) {
        QPalette palette = m_window->palette();
        palette.setColor(QPalette::Window, m_mainWindow->palette().color(QPalette::Window));
        m_window->setPalette(palette);
    }
    // The event handlers skip a hidden window, so everything they would have updated is brought up
    // to date here.
    m_window->setCurrentExercise(m_recorder.exercise());
    m_window->historyChanged();
    showNow();
    showNextKey();
    m_window->show();
    m_window->raise();
    m_window->activateWindow();
}

void Statistics::placeBesideMainWindow()
{
    m_window->resize(m_window->sizeHint());
    if (!m_mainWindow)
        return;
    const QScreen *screen = m_mainWindow->screen();
    const QRect main = m_mainWindow->frameGeometry();
    // The frame is not known before the first showing; the main window's is a fair guess.
    const QSize frame = main.size() - m_mainWindow->size();
    const QRect placed = placeBeside(m_window->size() + frame, main, main, screen->availableGeometry());
    // resize() takes the size without the frame, while move() places the frame's corner. If the
    // main window is 800 by 600 inside and 816 by 639 with its frame, 16 by 39 is added before
    // placing and taken off here.
    m_window->resize(placed.size() - frame);
    m_window->move(placed.topLeft());
}

void Statistics::showNow()
{
    m_window->setNow(m_recorder.currentLine(), m_recorder.currentPass(), m_recorder.lastPass());
}

void Statistics::showNextKey()
{
    // At the end of the line there is no next key, and a null character is passed: for "ab",
    // position 1 gives b and position 2 gives null.
    const QChar next = m_typed >= 0 && m_typed < m_currentLine.size() ? m_currentLine.at(m_typed) : QChar();
    m_window->setNextKey(practisedLayout(), next);
}

void Statistics::clearHistory()
{
    m_history.clear();
    m_beforeOpen.clear();
    // Takes its turn among the writes, so lines finished after the clearing are recorded behind it
    // and stay.
    write([](BackgroundStore &store) { store.clear(); });
    if (m_window)
        m_window->historyChanged();
}

void Statistics::rememberGeometry(const QByteArray &geometry)
{
    m_geometry = geometry;
    write([geometry](BackgroundStore &store) {
        // The geometry is binary and settings are stored as text, hence base64, which
        // databaseReady() decodes.
        store.setValue(GeometryValue, QString::fromLatin1(geometry.toBase64()));
    });
}

} // namespace statistics
