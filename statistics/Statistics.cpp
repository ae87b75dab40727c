#include "Statistics.h"

#include "BackgroundStore.h"
#include "StatisticsWindow.h"

namespace statistics {

namespace {

const QString DatabaseFileName = QStringLiteral("statistics.sqlite");
const QString ExerciseValue = QStringLiteral("exercise");
const QString GeometryValue = QStringLiteral("window_geometry");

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

Statistics::Statistics(const QString &programDirectory, QWidget *mainWindow, Clock clock, QObject *parent)
    : QObject(parent)
    , m_databasePath(programDirectory + DatabaseFileName)
    , m_mainWindow(mainWindow)
    , m_recorder(std::move(clock))
    , m_store(new BackgroundStore(this))
{
    connect(m_store, &BackgroundStore::writeFailed, this, &Statistics::setProblem);
}

Statistics::~Statistics()
{
    delete m_window;
}

void Statistics::keyChecked(QChar expected, QChar typed, bool correct)
{
    m_recorder.keyChecked(expected, typed, correct);
    if (windowVisible())
        showNow();
}

void Statistics::lineFinished(const QString &line)
{
    const LineRecord record = m_recorder.lineFinished(line);
    m_history.addKeyCounts(record.keyCounts);
    if (!m_opened)
        m_beforeOpen.addKeyCounts(record.keyCounts);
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
    return active == keyboard::Layout::Desktop ? m_lineLayout : active;
}

void Statistics::openDatabase()
{
    if (m_openRequested)
        return;
    m_openRequested = true;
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
    if (m_recording) {
        History history = stored;
        for (const PassRecord &pass : m_beforeOpen.passes())
            history.addPass(pass);
        history.addKeyCounts(m_beforeOpen.keyCounts());
        m_history = std::move(history);
        if (!m_exerciseKnown)
            m_recorder.setExercise(values.value(ExerciseValue));
        m_geometry = QByteArray::fromBase64(values.value(GeometryValue).toLatin1());
    }
    m_beforeOpen.clear();
    setProblem(error);
    if (m_window) {
        m_window->setClearable(m_recording);
        m_window->setCurrentExercise(m_recorder.exercise());
        if (m_window->isVisible())
            m_window->historyChanged();
    }
    emit databaseOpened();
}

void Statistics::setProblem(const QString &problem)
{
    m_problem = problem;
    if (m_window)
        m_window->setProblem(problem);
}

bool Statistics::windowVisible() const
{
    return m_window && m_window->isVisible();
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
        m_window->setProblem(m_problem);
        m_window->setClearable(m_recording);
        if (m_geometry.isEmpty() || !m_window->restoreGeometry(m_geometry))
            m_window->resize(m_window->sizeHint());
    }
    // The window takes the colour the user chose for the main window.
    if (m_mainWindow) {
        QPalette palette = m_window->palette();
        palette.setColor(QPalette::Window, m_mainWindow->palette().color(QPalette::Window));
        m_window->setPalette(palette);
    }
    m_window->setCurrentExercise(m_recorder.exercise());
    m_window->historyChanged();
    showNow();
    showNextKey();
    m_window->show();
    m_window->raise();
    m_window->activateWindow();
}

void Statistics::showNow()
{
    m_window->setNow(m_recorder.currentLine(), m_recorder.currentPass(), m_recorder.lastPass());
}

void Statistics::showNextKey()
{
    const QChar next = m_typed >= 0 && m_typed < m_currentLine.size() ? m_currentLine.at(m_typed) : QChar();
    m_window->setNextKey(practisedLayout(), next);
}

void Statistics::clearHistory()
{
    m_history.clear();
    m_beforeOpen.clear();
    write([](BackgroundStore &store) { store.clear(); });
    if (m_window)
        m_window->historyChanged();
}

void Statistics::rememberGeometry(const QByteArray &geometry)
{
    m_geometry = geometry;
    write([geometry](BackgroundStore &store) {
        store.setValue(GeometryValue, QString::fromLatin1(geometry.toBase64()));
    });
}

} // namespace statistics
