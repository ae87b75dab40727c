// SPDX-License-Identifier: GPL-3.0-or-later
#include "Beep.h"
#include "EventSound.h"

#include <QtTest>

#pragma push_macro("signals")
#undef signals
#include <gio/gio.h>
#pragma pop_macro("signals")

// Run without a sound driver (CANBERRA_DRIVER names none), as on a machine without a sound
// server.
class TstEventSound : public QObject
{
    Q_OBJECT

private slots:
    void withoutSoundServerTheWindowBellRings_data();
    void withoutSoundServerTheWindowBellRings();
    void beepPlaysTheEventSound();
    void switchedOffEventSoundsRingNothing();
};

// Qt Test pairs this with the test of the same name and runs that test once per row, here with
// bells = 1 and then 50.
void TstEventSound::withoutSoundServerTheWindowBellRings_data()
{
    QTest::addColumn<int>("bells");
    QTest::newRow("one bell") << 1;
    QTest::newRow("bells faster than they ring") << 50;
}

void TstEventSound::withoutSoundServerTheWindowBellRings()
{
    QFETCH(int, bells);
    // Declared before the sound, so it is destroyed after it and the lambda's reference stays
    // valid for as long as the signal can arrive.
    QList<bool> rung;
    sound::EventSound sound;
    connect(&sound, &sound::EventSound::rung, &sound, [&rung](bool bySoundServer) { rung.append(bySoundServer); });
    for (int i = 0; i < bells; ++i)
        sound.play();
    QTRY_VERIFY(!rung.isEmpty());
    // Rings may be fewer than calls: with 50 bells, any count from 1 to 50 passes. The check runs
    // once the first ring is seen, without waiting for more.
    QVERIFY(rung.size() <= bells);
    QVERIFY(!rung.contains(true));
}

void TstEventSound::beepPlaysTheEventSound()
{
    QList<bool> rung;
    // As the connection's context object, it drops the connection when it is destroyed. Being
    // declared after the list, it goes first, so no later ring from beepSound() can write to a
    // dead list.
    const QObject listener;
    connect(&sound::beepSound(), &sound::EventSound::rung, &listener,
            [&rung](bool bySoundServer) { rung.append(bySoundServer); });
    sound::beep();
    QTRY_COMPARE(rung, QList<bool>{false});
}

// The user's switch in the desktop's settings (kept in memory here, see CMakeLists.txt).
void TstEventSound::switchedOffEventSoundsRingNothing()
{
    GSettingsSchemaSource *source = g_settings_schema_source_get_default();
    // TRUE extends the search to parent sources. The null check matters because GSettings aborts
    // the process when asked for a schema that is not installed.
    GSettingsSchema *schema = source ? g_settings_schema_source_lookup(source, "org.gnome.desktop.sound", TRUE)
                                     : nullptr;
    if (!schema)
        QSKIP("The desktop's sound settings are not installed (gsettings-desktop-schemas)");
    GSettings *settings = g_settings_new_full(schema, nullptr, nullptr);
    // The settings object holds its own reference to the schema.
    g_settings_schema_unref(schema);

    sound::EventSound sound;
    QSignalSpy rung(&sound, &sound::EventSound::rung);
    QSignalSpy silenced(&sound, &sound::EventSound::silenced);
    QVERIFY(g_settings_set_boolean(settings, "event-sounds", FALSE));
    sound.play();
    // Waiting for silenced first gives the zero below its meaning: the request has been dealt
    // with, not merely left pending.
    QTRY_COMPARE(silenced.count(), 1);
    QCOMPARE(rung.count(), 0);

    // Switched on again, the bell rings (here through the window system, as no sound server is
    // named).
    QVERIFY(g_settings_set_boolean(settings, "event-sounds", TRUE));
    sound.play();
    QTRY_COMPARE(rung.count(), 1);
    QCOMPARE(silenced.count(), 1);
    g_settings_reset(settings, "event-sounds");
    g_object_unref(settings);
}

QTEST_MAIN(TstEventSound)
#include "tst_eventsound.moc"
