// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Clock.h"
#include "Course.h"
#include "History.h"
#include "KeyboardLayout.h"
#include "Mastery.h"
#include "Recorder.h"
#include "Result.h"
#include "TestResult.h"

#include <QHash>
#include <QObject>
#include <QString>
#include <QVector>

#include <functional>

namespace statistics {

class BackgroundStore;
struct OpenResult;

// The typing statistics of the program: it listens to the practice's events and keeps the
// history in statistics.sqlite in the program's folder. The practice never waits for it: a
// key costs no disk access, and the file is written on a thread of its own once per finished
// line and per completed pass. When the file cannot be used the practice goes on, nothing is
// recorded in it, and problem() says why.
// Whatever shows the statistics reads them here and follows the change signals; what is made
// of them to practise is the Coach's, the way through the starter exercises the CoursePath's.
// The file also keeps a few named values for their owners (storedValue()). Of the class it
// knows only what its recording needs: whether the copy is joined; the rest of the class's
// state is the program's classroom::ClassSession.
class Statistics : public QObject
{
    Q_OBJECT

public:
    static constexpr int DefaultBusyTimeoutMs = 5000;

    // programDirectory ends with a separator.
    explicit Statistics(const QString &programDirectory, Clock clock = systemClock(), QObject *parent = nullptr);
    ~Statistics() override;

    // How long opening and writing wait for another program that holds the file.
    void setBusyTimeout(int milliseconds) { m_busyTimeoutMs = milliseconds; }

    // The practice's events.
    void keyChecked(QChar expected, QChar typed, bool correct);
    void lineFinished(const QString &line);
    void passCompleted(int errors);
    void exerciseReplaced(const QString &source);
    void passRestarted();
    // typed is 0 also when the line is typed anew: the next key then gets no time.
    void positionChanged(const QString &currentLine, int typed);
    // A box or dialog of the program came up: the key after it gets no time.
    void practiceInterrupted();

    // Opens statistics.sqlite in the background; databaseOpened() follows.
    void openDatabase();
    // Forgets every pass, key and speed test, in memory and in the file.
    void clearHistory();

    QString databasePath() const { return m_databasePath; }
    bool isRecording() const { return m_recording; }
    // What went wrong with the file, empty while all is well.
    QString problem() const { return m_problem; }
    const History &history() const { return m_history; }
    // Grows with every change of the passes, so that what is worked out of them knows when to
    // work it out again.
    quint64 historyRevision() const { return m_historyRevision; }
    const Recorder &recorder() const { return m_recorder; }
    // The exercise being practised, as its source names it.
    QString exercise() const { return m_recorder.exercise(); }
    keyboard::Layout practisedLayout() const;
    // The character the typist has to type next; null at the end of the line.
    QChar nextCharacter() const;

    // The speed tests taken, oldest first, and the targets they are graded by (none by default).
    const QVector<speedtest::TestResult> &speedTests() const { return m_speedTests; }
    void recordSpeedTest(const speedtest::TestResult &test);
    speedtest::TestTargets testTargets() const { return m_testTargets; }
    void setTestTargets(const speedtest::TestTargets &targets);

    // Which keys of the practised layout the whole history shows weak: the one judgement the
    // training, the window's note, its tables and its keyboard follow.
    training::Weakness weakness() const;
    // How close each key typed lately is to the targets, in character order; judged is the
    // weakness() the caller already has, or null to judge afresh.
    QVector<KeyMastery> keyMastery(const CourseTargets &targets, const training::Weakness *judged = nullptr) const;
    // Why the keys the training would practise now are weak, the weakest first, one
    // "ж: 30 % ошибок" a key; empty while the history shows no weak key of the practised layout.
    QStringList weakKeyReasons() const;
    // A value the file keeps under this name for whoever owns it, as read with the file and
    // stored since; empty when none is.
    QString storedValue(const QString &name) const { return m_values.value(name); }
    // Keeps the value and writes it to the file as the history is written.
    void storeValue(const QString &name, const QString &value);

    // Returns once every write queued so far is done.
    void waitForWrites();
    // At the end: writes what is queued within about timeoutMs whatever the file does, and
    // records nothing more. Fails with what could not be written.
    outcome::Result<> finishWrites(int timeoutMs);
    static constexpr int FinishWritesMs = 3000;
    // While joined to a class, every line and pass recorded from now on also goes into the
    // outbox for the class's server, in the same transaction that records it here.
    void setClassJoined(bool joined);
    bool isClassJoined() const { return m_classJoined; }

signals:
    void databaseOpened();
    // The file was read: storedValue() gives what it keeps. Before anything else is said of
    // what the file held, so that its owners are up to date when it is shown.
    void storedValuesRead();
    // The file stopped taking writes (a full disk, say); what was not written is kept. Once
    // for each time it stops, and once when it takes them again.
    void recordingFailed(const QString &reason);
    void recordingResumed();
    // A line or a pass was put in the outbox for the class's server.
    void classRecordQueued();
    // The copy was joined to a class or left it.
    void classJoinedChanged();

    // For whatever shows the statistics:
    // the figures of the line and the pass changed (a key, a restart);
    void figuresChanged();
    // the line or the place in it changed;
    void nextKeyChanged();
    // a line was finished: its key counts and times were added;
    void keyCountsChanged();
    // the history was cleared (historyChanged follows);
    void historyCleared();
    // a pass was added, or the history was read from the file or cleared;
    void historyChanged();
    // a speed test was added, or the tests were read from the file or cleared;
    void speedTestsChanged();
    // another exercise is practised;
    void exerciseChanged();
    // the file's state or the speed tests' targets changed.
    void stateChanged();

private:
    using Write = std::function<void(BackgroundStore &)>;
    // Writes wait until the file is being opened; once it has failed they are dropped.
    void write(Write write);
    void databaseReady(const OpenResult &result);
    void setProblem(const QString &problem);

    QString m_databasePath;
    Recorder m_recorder;
    History m_history;
    quint64 m_historyRevision = 0;
    // Recorded before the file was read; added to what it holds.
    History m_beforeOpen;
    QVector<Write> m_pendingWrites;
    bool m_openRequested = false;
    bool m_opened = false;
    bool m_recording = false;
    bool m_exerciseKnown = false;
    int m_busyTimeoutMs = DefaultBusyTimeoutMs;
    QString m_problem;
    bool m_writesFailing = false;
    // finishWrites() was called: nothing more is recorded or said.
    bool m_finished = false;
    bool m_classJoined = false;
    QVector<speedtest::TestResult> m_speedTests;
    speedtest::TestTargets m_testTargets;
    // The named values of the file.
    QHash<QString, QString> m_values;
    QString m_currentLine;
    int m_typed = 0;
    keyboard::Layout m_lineLayout = keyboard::Layout::Russian;
    BackgroundStore *m_store;
};

} // namespace statistics
