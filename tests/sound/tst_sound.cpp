// SPDX-License-Identifier: GPL-3.0-or-later
#include "Application.h"
#include "Beep.h"
#include "EventSound.h"
#include "Main.h"
#include "Messages.h"
#include "TestSupport.h"

#include <QtTest>

// Finishes the one line of an exercise in the main window with "Звук" ticked or cleared, for
// run_sound_test.sh, which records what the sound server plays meanwhile.
class TstSound : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void finishedLine_data();
    void finishedLine();
};

void TstSound::initTestCase()
{
    if (qEnvironmentVariableIsEmpty("PULSE_SERVER"))
        QSKIP("run by run_sound_test.sh, which starts the sound server and records it");
    setUpApplication(*qApp);
}

void TstSound::finishedLine_data()
{
    QTest::addColumn<bool>("soundOn");
    QTest::addColumn<QStringList>("exercise");
    // The last line finishes the pass too: one beep more for the completion.
    QTest::addColumn<int>("beeps");
    QTest::newRow("ticked") << true << QStringList{QStringLiteral("ёлка")} << 2;
    QTest::newRow("cleared") << false << QStringList{QStringLiteral("ёлка")} << 0;
    const QStringList shortLines = QStringLiteral("а б в г д е ж з").split(QLatin1Char(' '));
    QTest::newRow("ticked-fast-lines") << true << shortLines << int(shortLines.size()) + 1;
}

void TstSound::finishedLine()
{
    QFETCH(bool, soundOn);
    QFETCH(QStringList, exercise);
    QFETCH(int, beeps);
    TemporaryProgramDirectory dir;
    ModalAnswerer answers;
    TfmMain window(dir.path());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window.reErz->Lines.Assign(exercise);
    if (window.cbBeep->isChecked() != soundOn)
        QTest::mouseClick(window.cbBeep, Qt::LeftButton);
    QCOMPARE(window.cbBeep->isChecked(), soundOn);

    QList<bool> rung;
    const QObject listener;
    connect(&sound::beepSound(), &sound::EventSound::rung, &listener,
            [&rung](bool bySoundServer) { rung.append(bySoundServer); });
    const int before = sound::beepCount();
    typeText(window.edInput, exercise.join(QString()));
    QCOMPARE(answers.texts(), QStringList{QStringLiteral("Молодец, ты не сделал ни одной ошибки")});
    QCOMPARE(sound::beepCount() - before, beeps);
    if (soundOn) {
        QTRY_VERIFY(!rung.isEmpty());
        QVERIFY2(!rung.contains(false), "the sound server did not take the bell");
    }
    // The bell lasts a fraction of a second; a bell rung by mistake would sound meanwhile too.
    QTest::qWait(1000);
    if (!soundOn)
        QVERIFY(rung.isEmpty());
}

QTEST_MAIN(TstSound)
#include "tst_sound.moc"
