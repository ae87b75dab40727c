#pragma once

#include <QString>

// The folder of the program's executable with a trailing separator; the program keeps its
// files (Settings.ini, courent.txt, exercises) there.
QString programDirectory();
