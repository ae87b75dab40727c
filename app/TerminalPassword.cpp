// SPDX-License-Identifier: GPL-3.0-or-later
#include "TerminalPassword.h"

#include <termios.h>
#include <unistd.h>

#include <cstdio>
#include <string>

// Prompts on stderr, keeping stdout free for a command's output, then reads one line with echo off
// and restores the saved terminal settings.
QString askPasswordOnTerminal(const QString &prompt)
{
    if (!isatty(STDIN_FILENO))
        return QString();
    std::fputs(prompt.toLocal8Bit().constData(), stderr);
    std::fflush(stderr);
    termios saved{};
    const bool hidden = tcgetattr(STDIN_FILENO, &saved) == 0;
    if (hidden) {
        termios silent = saved;
        silent.c_lflag &= ~tcflag_t(ECHO);
        // TCSAFLUSH also discards input typed before the echo went off.
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &silent);
    }
    constexpr std::size_t MaximumLength = 1024;
    std::string typed;
    for (int c = std::getchar(); c != EOF && c != '\n' && typed.size() < MaximumLength; c = std::getchar())
        typed.push_back(char(c));
    if (hidden)
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved);
    // The user's Enter was not echoed either, so the line is ended here.
    std::fputc('\n', stderr);
    return QString::fromLocal8Bit(typed.data(), qsizetype(typed.size()));
}
