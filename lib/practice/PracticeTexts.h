// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QChar>
#include <QString>

// The texts the practice shows the user.
namespace practice {

QString typingErrorMessage(QChar typed, QChar expected);
// The summary of a completed pass, for the error count as its decimal text.
QString completionMessage(const QString &errorCount);
QString currentLineCaption(qint64 lineNumber);
// The current-line label when an exercise of this many lines starts: empty for none.
QString startCaption(int exerciseLines);
QString linesCountCaption(int lines);
// The current-line label after "Заново".
QString restartCaption();

} // namespace practice
