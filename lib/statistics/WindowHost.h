// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QWidget;

namespace classroom {
class ClassSession;
}

namespace statistics {

class Coach;
class CoursePath;
class Statistics;

// The statistics window as the program sees it. The window and its charts are a module of
// their own, loaded the first time the window is asked for, so that a start that never opens it
// maps none of their libraries.
class WindowHost
{
public:
    virtual ~WindowHost() = default;
    // Makes the window the first time, then shows it and brings it to the front.
    virtual void show() = 0;
};

// What the program hands the window: all of it the program's own, living as long as the main
// window. The class is named only here, so that the statistics need not know it.
struct WindowContext
{
    Statistics &statistics;
    // The path through the starter exercises and its targets.
    CoursePath &course;
    // What "Тренировка" and "Начать" offer.
    Coach &coach;
    // Whether joined or not: a copy that is not shows no class line.
    classroom::ClassSession &classSession;
    QWidget *mainWindow = nullptr;
};

// The module's one entry point. The host it makes belongs to the main window, whose QObject
// child it is.
using MakeWindowHost = WindowHost *(*)(const WindowContext &context);
inline constexpr char MakeWindowHostSymbol[] = "paltsekhod_make_statistics_window_host";

} // namespace statistics
