// SPDX-License-Identifier: GPL-3.0-or-later
// Times a program from outside, on an X display of its own (Xvfb): from its start to its first
// painted frame, and from a key sent with XTest to the first pixels it draws in answer. Pixels
// are seen through the DAMAGE extension: the server reports every drawing into a window.
//
//   paltsekhod_xtimer start <program> [arguments]
//       first_paint_ms rss_mb charts_mapped
//   paltsekhod_xtimer keys <exercise file> <lines> [--statistics X Y] <program> [arguments]
//       one line per key, "o <ms>" or "l <ms>" for a line-finishing key, then
//       cpu_ms_per_key <ms> windows <n>
//   paltsekhod_xtimer exercise <file> <lines>
//       writes an exercise of lines of 40-60 lower-case letters and spaces of the Russian layout
//
// The keys are those of the exercise's first lines, sent as the keys where the Russian layout
// has them; the program translates them, a bare window gets Latin letters. --statistics clicks
// the point X Y of the window once it is painted (the statistics button) and types on with the
// window that opens beside it.

#include "ExerciseFile.h"
#include "KeyboardLayout.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QStringList>

#include <sys/wait.h>
#include <unistd.h>
#include <xcb/damage.h>
#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

struct Window
{
    xcb_damage_damage_t damage = 0;
    bool mapped = false;
    int width = 0;
    int height = 0;
};

class Display
{
public:
    Display()
    {
        m_connection = xcb_connect(nullptr, nullptr);
        if (xcb_connection_has_error(m_connection)) {
            std::fprintf(stderr, "no X display\n");
            std::exit(2);
        }
        m_root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
        const xcb_query_extension_reply_t *damage = xcb_get_extension_data(m_connection, &xcb_damage_id);
        if (!damage || !damage->present) {
            std::fprintf(stderr, "the display has no DAMAGE extension\n");
            std::exit(2);
        }
        m_damageEvent = damage->first_event + XCB_DAMAGE_NOTIFY;
        free(xcb_damage_query_version_reply(m_connection, xcb_damage_query_version(m_connection, 1, 1), nullptr));
        const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_change_window_attributes(m_connection, m_root, XCB_CW_EVENT_MASK, &mask);
        xcb_flush(m_connection);
    }
    ~Display() { xcb_disconnect(m_connection); }

    // Handles the events that came; returns the first of the mapped windows of some size
    // that were drawn into, if any were. All of them are remembered as drawn.
    std::optional<xcb_window_t> poll()
    {
        std::optional<xcb_window_t> drawn;
        while (xcb_generic_event_t *event = xcb_poll_for_event(m_connection)) {
            const uint8_t type = event->response_type & 0x7f;
            if (type == XCB_CREATE_NOTIFY) {
                const auto *created = reinterpret_cast<xcb_create_notify_event_t *>(event);
                Window &window = m_windows[created->window];
                window.width = created->width;
                window.height = created->height;
                window.damage = xcb_generate_id(m_connection);
                xcb_damage_create(m_connection, window.damage, created->window, XCB_DAMAGE_REPORT_LEVEL_NON_EMPTY);
                xcb_flush(m_connection);
            } else if (type == XCB_MAP_NOTIFY) {
                m_windows[reinterpret_cast<xcb_map_notify_event_t *>(event)->window].mapped = true;
            } else if (type == XCB_CONFIGURE_NOTIFY) {
                const auto *configured = reinterpret_cast<xcb_configure_notify_event_t *>(event);
                Window &window = m_windows[configured->window];
                window.width = configured->width;
                window.height = configured->height;
            } else if (type == m_damageEvent) {
                const auto *damaged = reinterpret_cast<xcb_damage_notify_event_t *>(event);
                const auto found = m_windows.find(damaged->drawable);
                if (found != m_windows.end()) {
                    xcb_damage_subtract(m_connection, found->second.damage, XCB_NONE, XCB_NONE);
                    xcb_flush(m_connection);
                    if (found->second.mapped && found->second.width > 50) {
                        m_drawn.insert(damaged->drawable);
                        if (!drawn)
                            drawn = damaged->drawable;
                    }
                }
            }
            free(event);
        }
        return drawn;
    }

    // Waits for a drawing into the window, or into any mapped window when none is named.
    std::optional<double> waitForDrawing(std::optional<xcb_window_t> window, double timeoutMs,
                                         xcb_window_t *which = nullptr)
    {
        const Clock::time_point start = Clock::now();
        while (msSince(start) < timeoutMs) {
            const std::optional<xcb_window_t> drawn = poll();
            if (window && m_drawn.count(*window))
                return msSince(start);
            if (drawn && !window) {
                if (which)
                    *which = *drawn;
                return msSince(start);
            }
            std::this_thread::sleep_for(std::chrono::microseconds(100));
        }
        return std::nullopt;
    }

    // Forgets which windows were drawn into so far.
    void forgetDrawings() { m_drawn.clear(); }

    void idle(double ms)
    {
        const Clock::time_point start = Clock::now();
        while (msSince(start) < ms) {
            poll();
            std::this_thread::sleep_for(std::chrono::microseconds(500));
        }
    }

    void focus(xcb_window_t window)
    {
        xcb_set_input_focus(m_connection, XCB_INPUT_FOCUS_POINTER_ROOT, window, XCB_CURRENT_TIME);
        xcb_flush(m_connection);
    }

    void key(uint8_t code)
    {
        xcb_test_fake_input(m_connection, XCB_KEY_PRESS, code, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
        xcb_test_fake_input(m_connection, XCB_KEY_RELEASE, code, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
        xcb_flush(m_connection);
    }

    // Clicks the point x y of the window.
    void click(xcb_window_t window, int x, int y)
    {
        xcb_translate_coordinates_reply_t *place = xcb_translate_coordinates_reply(
            m_connection, xcb_translate_coordinates(m_connection, window, m_root, int16_t(x), int16_t(y)), nullptr);
        if (!place)
            return;
        xcb_test_fake_input(m_connection, XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, m_root, place->dst_x, place->dst_y,
                            0);
        xcb_test_fake_input(m_connection, XCB_BUTTON_PRESS, 1, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
        xcb_test_fake_input(m_connection, XCB_BUTTON_RELEASE, 1, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
        xcb_flush(m_connection);
        free(place);
    }

    int mappedWindows() const
    {
        return int(std::count_if(m_windows.begin(), m_windows.end(),
                                 [](const auto &entry) { return entry.second.mapped && entry.second.width > 50; }));
    }

private:
    xcb_connection_t *m_connection = nullptr;
    xcb_window_t m_root = 0;
    uint8_t m_damageEvent = 0;
    std::map<xcb_window_t, Window> m_windows;
    std::set<xcb_window_t> m_drawn;
};

pid_t start(char **command)
{
    const pid_t child = fork();
    if (child == 0) {
        execvp(command[0], command);
        std::perror(command[0]);
        _exit(127);
    }
    return child;
}

void stop(pid_t child)
{
    kill(child, SIGTERM);
    waitpid(child, nullptr, 0);
}

QByteArray procFile(pid_t child, const char *name)
{
    QFile file(QStringLiteral("/proc/%1/%2").arg(child).arg(QLatin1String(name)));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

double residentMb(pid_t child)
{
    for (const QByteArray &line : procFile(child, "status").split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toDouble() / 1024.0;
    }
    return -1;
}

// CPU time of all the process's threads so far, as the scheduler counts it.
double cpuMs(pid_t child)
{
    double total = 0;
    const QString tasks = QStringLiteral("/proc/%1/task").arg(child);
    for (const QString &task : QDir(tasks).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile schedstat(tasks + QLatin1Char('/') + task + QStringLiteral("/schedstat"));
        if (schedstat.open(QIODevice::ReadOnly))
            total += schedstat.readAll().split(' ').first().toDouble();
    }
    return total / 1e6;
}

// The key of each character in the Russian layout, by X key code (evdev code + 8).
QHash<QChar, uint8_t> russianKeys()
{
    QHash<QChar, uint8_t> keys;
    for (int code = 8; code < 256; ++code) {
        const QChar character = keyboard::characterAt(keyboard::Layout::Russian, quint32(code), false, false);
        if (!character.isNull() && !keys.contains(character))
            keys.insert(character, uint8_t(code));
    }
    return keys;
}

int timeStart(char **command)
{
    Display display;
    const Clock::time_point started = Clock::now();
    const pid_t child = start(command);
    const std::optional<double> painted = display.waitForDrawing(std::nullopt, 20000);
    if (!painted) {
        stop(child);
        std::fprintf(stderr, "no window was painted\n");
        return 1;
    }
    const double firstPaint = msSince(started);
    const double resident = residentMb(child);
    const bool charts = procFile(child, "maps").contains("libQt6Charts");
    stop(child);
    std::printf("%.2f %.1f %d\n", firstPaint, resident, charts ? 1 : 0);
    return 0;
}

int timeKeys(int argc, char **argv)
{
    if (argc < 3)
        return 2;
    const outcome::Result<exercise::Lines> exercise = exercise::load(QString::fromLocal8Bit(argv[0]));
    if (!exercise.ok()) {
        std::fprintf(stderr, "%s\n", qPrintable(exercise.error()));
        return 2;
    }
    const int lines = std::atoi(argv[1]);
    argv += 2;
    std::optional<std::pair<int, int>> statisticsButton;
    if (std::strcmp(argv[0], "--statistics") == 0) {
        statisticsButton = {std::atoi(argv[1]), std::atoi(argv[2])};
        argv += 3;
    }
    const QHash<QChar, uint8_t> keys = russianKeys();

    Display display;
    const pid_t child = start(argv);
    xcb_window_t window = 0;
    if (!display.waitForDrawing(std::nullopt, 20000, &window)) {
        stop(child);
        std::fprintf(stderr, "no window was painted\n");
        return 1;
    }
    display.idle(500);
    display.focus(window);
    display.idle(300);
    if (statisticsButton) {
        display.click(window, statisticsButton->first, statisticsButton->second);
        display.idle(2000);
        display.focus(window);
        display.idle(500);
    }
    const int windowsBefore = display.mappedWindows();

    const double cpuBefore = cpuMs(child);
    int typed = 0;
    for (int i = 0; i < lines && i < exercise->lines.size(); ++i) {
        const QString &line = exercise->lines.at(i);
        for (int c = 0; c < line.size(); ++c) {
            const auto code = keys.find(line.at(c));
            if (code == keys.end())
                continue;
            display.idle(5);
            display.forgetDrawings();
            const Clock::time_point sent = Clock::now();
            display.key(code.value());
            const std::optional<double> drawn = display.waitForDrawing(window, 1000);
            const double ms = drawn ? msSince(sent) : -1;
            std::printf("%c %.3f\n", c == line.size() - 1 ? 'l' : 'o', ms);
            ++typed;
            // Whatever else the key repaints is over before the next one.
            display.idle(25);
        }
    }
    const double cpuAfter = cpuMs(child);
    const int windowsAfter = display.mappedWindows();
    const bool charts = procFile(child, "maps").contains("libQt6Charts");
    stop(child);
    std::printf("cpu_ms_per_key %.4f windows %d new_windows %d charts %d\n",
                typed ? (cpuAfter - cpuBefore) / typed : 0.0, windowsBefore, windowsAfter - windowsBefore,
                charts ? 1 : 0);
    return 0;
}

int writeExercise(const char *path, int count)
{
    QString letters;
    const QHash<QChar, uint8_t> keys = russianKeys();
    for (auto key = keys.cbegin(); key != keys.cend(); ++key) {
        if (key.key().isLetter() && key.key().isLower() && key.key().unicode() >= 0x0430)
            letters += key.key();
    }
    std::sort(letters.begin(), letters.end());
    QStringList lines;
    quint32 state = 12345;
    const auto next = [&state] {
        state = state * 1103515245u + 12345u;
        return (state >> 16) & 0x7fff;
    };
    for (int i = 0; i < count; ++i) {
        QString line;
        const int length = 40 + int(next() % 21);
        while (line.size() < length) {
            if (!line.isEmpty() && !line.endsWith(QLatin1Char(' ')) && next() % 6 == 0)
                line += QLatin1Char(' ');
            else
                line += letters.at(int(next() % quint32(letters.size())));
        }
        lines.append(line.trimmed());
    }
    const outcome::Result<> saved = exercise::save(QString::fromLocal8Bit(path), lines);
    if (!saved) {
        std::fprintf(stderr, "%s\n", qPrintable(saved.error()));
        return 1;
    }
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc >= 3 && std::strcmp(argv[1], "start") == 0)
        return timeStart(argv + 2);
    if (argc == 4 && std::strcmp(argv[1], "exercise") == 0)
        return writeExercise(argv[2], std::atoi(argv[3]));
    if (argc >= 5 && std::strcmp(argv[1], "keys") == 0)
        return timeKeys(argc - 2, argv + 2);
    std::fprintf(stderr,
                 "usage: paltsekhod_xtimer start <program> [arguments]\n"
                 "       paltsekhod_xtimer keys <exercise file> <lines> [--statistics X Y] <program> [arguments]\n");
    return 2;
}
