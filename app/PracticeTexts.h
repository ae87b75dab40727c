#pragma once

#include <QChar>
#include <QString>

// The texts the practice shows the user.
namespace practice {

QString typingErrorMessage(QChar typed, QChar expected);
// The summary of a completed pass, for the error count as its decimal text.
QString completionMessage(const QString &errorCount);
QString currentLineCaption(qint64 lineNumber);
QString linesCountCaption(int lines);

} // namespace practice
