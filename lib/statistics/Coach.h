// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "KeyboardLayout.h"

#include <QChar>
#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

namespace training {
class VocabularyLoader;
}

namespace statistics {

class CoursePath;
class Statistics;

// Offers the typist what to practise next: training exercises made of the weak and slow keys
// the statistics show, and the starter exercises of the path in turn. Whoever owns the main
// window puts the offers in place. The key the training stays on is kept in the statistics'
// file.
class Coach : public QObject
{
    Q_OBJECT

public:
    Coach(Statistics &statistics, const CoursePath &course, QObject *parent = nullptr);
    ~Coach() override;

    // Where the Hunspell dictionaries are; the system's folder unless set before the first use.
    void setDictionaryFolder(const QString &folder);
    // The word tables built into the program come before the dictionary unless turned off
    // before the first use.
    void setWordTablesUsed(bool used);
    // Makes the training repeatable; a new random seed for each exercise otherwise.
    void setTrainingSeed(std::optional<quint32> seed) { m_trainingSeed = seed; }

    // Makes a training exercise for the practised layout and offers it; a pinned key, if not
    // null, is the one practised.
    // While the layout's dictionary is still being read the training note says so, and the
    // exercise is offered once the words are there.
    void offerTraining(QChar pinnedKey = QChar());
    // Offers the first step of the path whose targets are not met yet.
    void offerNextExercise();
    // Starts reading the practised layout's dictionary on a worker thread unless it is read
    // already; returns at once. Nothing calls it at start: the words are read when a training
    // exercise first needs them, and the request waits for them.
    void prepareTraining();
    // Whether the practised layout's words are read.
    bool isTrainingReady() const;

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

signals:
    // A new exercise to put in place as a loaded one: its lines and the name it is kept under.
    void exerciseOffered(const QStringList &lines, const QString &name);
    // An exercise file to load.
    void exerciseFileOffered(const QString &path);
    // The practised layout's words are read: a training exercise is made without waiting.
    void trainingReady();
    // The training note (what the exercise is made of, why its focus) changed.
    void noteChanged();

private:
    training::VocabularyLoader &vocabularies();
    void vocabularyLoaded(keyboard::Layout layout);
    void setTrainingSource(const QString &text);
    void readFocus();
    void forgetFocus();

    Statistics &m_statistics;
    const CoursePath &m_course;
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
};

} // namespace statistics
