#include "EventSound.h"
#include "Messages.h"

#include <QtTest>

// Run without a sound driver (CANBERRA_DRIVER names none), as on a machine without a sound
// server.
class TstEventSound : public QObject
{
    Q_OBJECT

private slots:
    void withoutSoundServerTheWindowBellRings_data();
    void withoutSoundServerTheWindowBellRings();
    void beepPlaysTheEventSound();
};

void TstEventSound::withoutSoundServerTheWindowBellRings_data()
{
    QTest::addColumn<int>("bells");
    QTest::newRow("one bell") << 1;
    QTest::newRow("bells faster than they ring") << 50;
}

void TstEventSound::withoutSoundServerTheWindowBellRings()
{
    QFETCH(int, bells);
    QList<bool> rung;
    ui::EventSound sound;
    connect(&sound, &ui::EventSound::rung, &sound, [&rung](bool bySoundServer) { rung.append(bySoundServer); });
    for (int i = 0; i < bells; ++i)
        sound.play();
    QTRY_VERIFY(!rung.isEmpty());
    QVERIFY(rung.size() <= bells);
    QVERIFY(!rung.contains(true));
}

void TstEventSound::beepPlaysTheEventSound()
{
    QList<bool> rung;
    const QObject listener;
    connect(&ui::beepSound(), &ui::EventSound::rung, &listener, [&rung](bool bySoundServer) { rung.append(bySoundServer); });
    ui::beep();
    QTRY_COMPARE(rung, QList<bool>{false});
}

QTEST_MAIN(TstEventSound)
#include "tst_eventsound.moc"
