// SPDX-License-Identifier: GPL-3.0-or-later
#include "DesktopSoundSettings.h"

// GLib's headers use "signals" as a name, which Qt defines as a keyword.
#pragma push_macro("signals")
#undef signals
#include <gio/gio.h>
#pragma pop_macro("signals")

namespace sound {
namespace {

// Reads the desktop's event-sound choices from GSettings. The result starts with the struct's
// defaults, and these are overwritten only once the schema and both keys are known to exist, so
// every early return yields usable values.
constexpr const char *SoundSchema = "org.gnome.desktop.sound";

} // namespace

DesktopSoundSettings DesktopSoundSettings::read()
{
    DesktopSoundSettings settings;
    GSettingsSchemaSource *source = g_settings_schema_source_get_default();
    if (!source)
        return settings;
    GSettingsSchema *schema = g_settings_schema_source_lookup(source, SoundSchema, TRUE);
    if (!schema)
        return settings;
    // GLib aborts the program on a key its schema lacks, so both are checked before either is
    // read.
    if (g_settings_schema_has_key(schema, "theme-name") && g_settings_schema_has_key(schema, "event-sounds")) {
        GSettings *sound = g_settings_new_full(schema, nullptr, nullptr);
        gchar *theme = g_settings_get_string(sound, "theme-name");
        settings.themeName = QByteArray(theme);
        g_free(theme);
        settings.eventSounds = g_settings_get_boolean(sound, "event-sounds");
        g_object_unref(sound);
    }
    g_settings_schema_unref(schema);
    return settings;
}

} // namespace sound
