// SPDX-License-Identifier: GPL-3.0-or-later
// The program's window and statistics, as main() joins them, typing an exercise by itself: for
// the test that kills it with SIGKILL while it types. Prints the count of finished lines the
// window shows each time it changes.
//   killed_typist <program folder with its trailing slash>
#include "Application.h"
#include "ClassSession.h"
#include "Main.h"
#include "Statistics.h"
#include "StatisticsLink.h"
#include "TestSupport.h"

#include <QTimer>

#include <cstdio>

namespace {

const QString Line = QStringLiteral("фыва олдж");
constexpr int ExerciseLines = 1000;
constexpr int KeyEveryMs = 2;

} // namespace

int main(int argc, char *argv[])
{
    Application application(argc, argv);
    setUpApplication(application);
    if (argc != 2)
        return 2;
    const QString folder = QString::fromLocal8Bit(argv[1]);
    TfmMain window(folder);
    statistics::Statistics statistics(folder);
    classroom::ClassSession classSession;
    connectStatistics(window, statistics, classSession, [](const statistics::WindowContext &) {
        return outcome::Result<statistics::WindowHost *>::failed(QStringLiteral("no window here"));
    });
    window.show();
    window.reErz->Lines.Assign(QStringList(ExerciseLines, Line));

    int shown = 0;
    QTimer keys;
    QObject::connect(&keys, &QTimer::timeout, &window, [&] {
        const QString line = window.reErz->Lines[0];
        const qsizetype typed = window.edInput->text().size();
        if (typed < line.size())
            typeText(window.edInput, line.mid(typed, 1));
        const int finished = window.reResult->Lines.Count();
        if (finished != shown) {
            shown = finished;
            std::printf("%d\n", shown);
            std::fflush(stdout);
        }
    });
    // From the start: the first lines are finished while the statistics file is being opened.
    keys.start(KeyEveryMs);
    return application.exec();
}
