#pragma once

class QWidget;

namespace statistics {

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

// The module's one entry point. The host it makes belongs to the main window, whose QObject
// child it is.
using MakeWindowHost = WindowHost *(*)(Statistics &statistics, QWidget *mainWindow);
inline constexpr char MakeWindowHostSymbol[] = "paltsekhod_make_statistics_window_host";

} // namespace statistics
