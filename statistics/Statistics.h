#pragma once

#include "Clock.h"
#include "History.h"
#include "KeyboardLayout.h"
#include "Recorder.h"
#include "StatisticsWindow.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVector>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

namespace training {
class Trainer;
}

namespace statistics {

class BackgroundStore;
class StatisticsWindow;

// The typing statistics of the program: it listens to the practice's events, keeps the
// history in statistics.sqlite in the program's folder and shows the statistics window.
// The practice never waits for it: a key costs no disk access, and the file is written on a
// thread of its own once per finished line and per completed pass. When the file cannot be
// used the practice goes on, nothing is recorded in it, and the window says why.
// It also makes training exercises of the typist's weak and slow keys and offers the starter
// exercises in turn; whoever owns the main window puts them in place.
class Statistics : public QObject
{
    Q_OBJECT

public:
    static constexpr int DefaultBusyTimeoutMs = 5000;

    // programDirectory ends with a separator. The statistics window belongs to mainWindow.
    explicit Statistics(const QString &programDirectory, QWidget *mainWindow = nullptr, Clock clock = systemClock(),
               QObject *parent = nullptr);
    ~Statistics() override;

    // How long opening and writing wait for another program that holds the file.
    void setBusyTimeout(int milliseconds) { m_busyTimeoutMs = milliseconds; }
    // Where the Hunspell dictionaries are; the system's folder unless set before the first use.
    void setDictionaryFolder(const QString &folder);
    // Makes the training repeatable; a new random seed for each exercise otherwise.
    void setTrainingSeed(std::optional<quint32> seed) { m_trainingSeed = seed; }

    // The practice's events.
    void keyChecked(QChar expected, QChar typed, bool correct);
    void lineFinished(const QString &line);
    void passCompleted(int errors);
    void exerciseReplaced(const QString &source);
    void passRestarted();
    void positionChanged(const QString &currentLine, int typed);

    // Opens statistics.sqlite in the background; databaseOpened() follows.
    void openDatabase();
    // Opens the statistics window, or brings it to the front.
    void showWindow();
    // Makes a training exercise for the practised layout and offers it; the key pinned in the
    // window, if any, is the one practised.
    void offerTraining();
    // Offers the first starter exercise whose targets are not met yet.
    void offerNextExercise();
    // Reads the practised layout's dictionary unless it is read already.
    void prepareTraining();

    QString databasePath() const { return m_databasePath; }
    bool isRecording() const { return m_recording; }
    // What went wrong with the file, empty while all is well.
    QString problem() const { return m_problem; }
    const History &history() const { return m_history; }
    const Recorder &recorder() const { return m_recorder; }
    // Null until the window is first shown.
    StatisticsWindow *window() const { return m_window; }
    keyboard::Layout practisedLayout() const;
    PathTargets targets() const { return m_targets; }
    QString exerciseFolder() const { return m_exerciseFolder; }
    // What the last training exercise was made of, in the window's words; empty before it.
    QString trainingSource() const { return m_trainingSource; }
    // Returns once every write queued so far is done.
    void waitForWrites();
    // While joined to a class, every line and pass recorded from now on also goes into the
    // outbox for the class's server, in the same transaction that records it here.
    void setClassJoined(bool joined);

signals:
    void databaseOpened();
    // A new exercise to put in place as a loaded one: its lines and the name it is kept under.
    void exerciseOffered(const QStringList &lines, const QString &name);
    // An exercise file to load.
    void exerciseFileOffered(const QString &path);
    // A line or a pass was put in the outbox for the class's server.
    void classRecordQueued();

private:
    using Write = std::function<void(BackgroundStore &)>;
    // Writes wait until the file is being opened; once it has failed they are dropped.
    void write(Write write);
    void databaseReady(const QString &error, const History &stored, const QHash<QString, QString> &values);
    void setProblem(const QString &problem);
    void clearHistory();
    void rememberGeometry(const QByteArray &geometry);
    void rememberTargets(const PathTargets &targets);
    training::Trainer &trainer();
    // The first place of the window: beside the main window, covering as little of it as fits.
    void placeBesideMainWindow();
    void showNow();
    void showNextKey();
    bool windowVisible() const;

    QString m_databasePath;
    QWidget *m_mainWindow;
    Recorder m_recorder;
    History m_history;
    // Recorded before the file was read; added to what it holds.
    History m_beforeOpen;
    QVector<Write> m_pendingWrites;
    bool m_openRequested = false;
    bool m_opened = false;
    bool m_recording = false;
    bool m_exerciseKnown = false;
    int m_busyTimeoutMs = DefaultBusyTimeoutMs;
    QString m_problem;
    QByteArray m_geometry;
    QString m_currentLine;
    int m_typed = 0;
    keyboard::Layout m_lineLayout = keyboard::Layout::Russian;
    QString m_exerciseFolder;
    PathTargets m_targets;
    QString m_dictionaryFolder;
    std::unique_ptr<training::Trainer> m_trainer;
    std::optional<quint32> m_trainingSeed;
    QString m_trainingSource;
    BackgroundStore *m_store;
    QPointer<StatisticsWindow> m_window;
};

} // namespace statistics
