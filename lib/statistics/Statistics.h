// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ClassAssignment.h"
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
#include <memory>
#include <optional>

namespace training {
class VocabularyLoader;
}

namespace statistics {

class BackgroundStore;
struct OpenResult;

// The typing statistics of the program: it listens to the practice's events and keeps the
// history in statistics.sqlite in the program's folder. The practice never waits for it: a
// key costs no disk access, and the file is written on a thread of its own once per finished
// line and per completed pass. When the file cannot be used the practice goes on, nothing is
// recorded in it, and problem() says why.
// It also makes training exercises of the typist's weak and slow keys and offers the starter
// exercises in turn; whoever owns the main window puts them in place. Whatever shows the
// statistics reads them here and follows the change signals. Of the class it knows only what
// its recording and its path need: whether the copy is joined and the teacher's assignment;
// the rest of the class's state is the program's classroom::ClassSession.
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
    // Where the Hunspell dictionaries are; the system's folder unless set before the first use.
    void setDictionaryFolder(const QString &folder);
    // The word tables built into the program come before the dictionary unless turned off
    // before the first use.
    void setWordTablesUsed(bool used);
    // Makes the training repeatable; a new random seed for each exercise otherwise.
    void setTrainingSeed(std::optional<quint32> seed) { m_trainingSeed = seed; }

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
    // Makes a training exercise for the practised layout and offers it; a pinned key, if not
    // null, is the one practised.
    // While the layout's dictionary is still being read the training note says so, and the
    // exercise is offered once the words are there.
    void offerTraining(QChar pinnedKey = QChar());
    // Offers the first starter exercise whose targets are not met yet.
    void offerNextExercise();
    // Starts reading the practised layout's dictionary on a worker thread unless it is read
    // already; returns at once. Nothing calls it at start: the words are read when a training
    // exercise first needs them, and the request waits for them.
    void prepareTraining();
    // Whether the practised layout's words are read.
    bool isTrainingReady() const;
    // Forgets every pass, key and speed test, in memory and in the file.
    void clearHistory();

    QString databasePath() const { return m_databasePath; }
    bool isRecording() const { return m_recording; }
    // What went wrong with the file, empty while all is well.
    QString problem() const { return m_problem; }
    const History &history() const { return m_history; }
    const Recorder &recorder() const { return m_recorder; }
    // The exercise being practised, as its source names it.
    QString exercise() const { return m_recorder.exercise(); }
    keyboard::Layout practisedLayout() const;
    // The character the typist has to type next; null at the end of the line.
    QChar nextCharacter() const;

    CourseTargets targets() const { return m_targets; }
    void setTargets(const CourseTargets &targets);
    QString exerciseFolder() const { return m_exerciseFolder; }
    // The starter exercises of the practised layout with the best the history holds for each.
    const QVector<CourseStep> &course() const;

    // The speed tests taken, oldest first, and the targets they are graded by (none by default).
    const QVector<speedtest::TestResult> &speedTests() const { return m_speedTests; }
    void recordSpeedTest(const speedtest::TestResult &test);
    speedtest::TestTargets testTargets() const { return m_testTargets; }
    void setTestTargets(const speedtest::TestTargets &targets);

    // What the last training exercise was made of, in the window's words; empty before it.
    QString trainingSource() const { return m_trainingSource; }
    // Why the last training exercise practises its keys, one "ж: 30 % ошибок" a key; a focus
    // that is not weak by how far it is mastered ("ф: освоена на 60 %"), or, with too few
    // recent presses to tell, as a new letter ("новая буква: б").
    QStringList trainingReasons() const { return m_trainingReasons; }
    // Why the last training's focus is practised when it is not weak: "новая буква: б" or
    // "ф: освоена на 60 %"; empty otherwise.
    QString trainingFocusNote() const { return m_trainingFocusNote; }
    // The key the training stays on until it is mastered; null before the first training.
    QChar trainingFocus() const { return m_trainingFocus; }
    // Which keys of the practised layout the whole history shows weak: the one judgement the
    // training, the window's note, its tables and its keyboard follow.
    training::Weakness weakness() const;
    // How close each key typed lately is to the targets, in character order; judged is the
    // weakness() the caller already has, or null to judge afresh.
    QVector<KeyMastery> keyMastery(const training::Weakness *judged = nullptr) const;
    // Why the keys the training would practise now are weak, the weakest first, one
    // "ж: 30 % ошибок" a key; empty while the history shows no weak key of the practised layout.
    QStringList weakKeyReasons() const;
    // Where the statistics window was last, as saveGeometry() gives it; kept in the file.
    QByteArray windowGeometry() const { return m_geometry; }
    void setWindowGeometry(const QByteArray &geometry);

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
    // The teacher's assignment, first in the path while set; "Начать" offers it until met.
    void setClassAssignment(const ClassAssignment &assignment);
    ClassAssignment classAssignment() const { return m_classAssignment; }

signals:
    void databaseOpened();
    // The file stopped taking writes (a full disk, say); what was not written is kept. Once
    // for each time it stops, and once when it takes them again.
    void recordingFailed(const QString &reason);
    void recordingResumed();
    // A new exercise to put in place as a loaded one: its lines and the name it is kept under.
    void exerciseOffered(const QStringList &lines, const QString &name);
    // An exercise file to load.
    void exerciseFileOffered(const QString &path);
    // A line or a pass was put in the outbox for the class's server.
    void classRecordQueued();
    // The copy was joined to a class or left it.
    void classJoinedChanged();
    // The practised layout's words are read: a training exercise is made without waiting.
    void trainingReady();

    // For whatever shows the statistics:
    // the figures of the line and the pass changed (a key, a restart);
    void figuresChanged();
    // the line or the place in it changed;
    void nextKeyChanged();
    // a line was finished: its key counts and times were added;
    void keyCountsChanged();
    // a pass was added, or the history was read from the file or cleared;
    void historyChanged();
    // a speed test was added, or the tests were read from the file or cleared;
    void speedTestsChanged();
    // another exercise is practised;
    void exerciseChanged();
    // the file's state, the targets or the training note changed.
    void stateChanged();

private:
    using Write = std::function<void(BackgroundStore &)>;
    // Writes wait until the file is being opened; once it has failed they are dropped.
    void write(Write write);
    void databaseReady(const OpenResult &result);
    void setProblem(const QString &problem);
    training::VocabularyLoader &vocabularies();
    void vocabularyLoaded(keyboard::Layout layout);
    void setTrainingSource(const QString &text);

    QString m_databasePath;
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
    bool m_writesFailing = false;
    // finishWrites() was called: nothing more is recorded or said.
    bool m_finished = false;
    bool m_classJoined = false;
    QVector<speedtest::TestResult> m_speedTests;
    speedtest::TestTargets m_testTargets;
    ClassAssignment m_classAssignment;
    QByteArray m_geometry;
    QString m_currentLine;
    int m_typed = 0;
    keyboard::Layout m_lineLayout = keyboard::Layout::Russian;
    QString m_exerciseFolder;
    CourseTargets m_targets;
    // Worked out when first asked for after a change of the history, the targets or the layout.
    mutable std::optional<QVector<CourseStep>> m_course;
    mutable keyboard::Layout m_courseLayout = keyboard::Layout::Russian;
    QString m_dictionaryFolder;
    bool m_wordTablesUsed = true;
    std::unique_ptr<training::VocabularyLoader> m_vocabularies;
    // "Тренировка" was asked for, with this pinned key, while the words of this layout were
    // being read.
    std::optional<keyboard::Layout> m_trainingWaitsFor;
    QChar m_waitingPinnedKey;
    std::optional<quint32> m_trainingSeed;
    QString m_trainingSource;
    QStringList m_trainingReasons;
    QString m_trainingFocusNote;
    // The key the training stays on until it is mastered.
    QChar m_trainingFocus;
    BackgroundStore *m_store;
};

} // namespace statistics
