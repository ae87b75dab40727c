// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QStringList>

#include <deque>

namespace practice {

// The exercise's lines in their present turn: line 0 is the current line, and a finished line
// goes from the top to the bottom. Each operation that changes the lines announces itself, for
// the view that shows them, and then raises changed(); an operation that changes nothing
// raises nothing, as a line view does.
class Exercise : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    int count() const { return int(m_lines.size()); }
    // Empty for an index beyond the last line.
    QString line(int index) const;
    QString currentLine() const { return line(0); }
    QStringList lines() const;

    void append(const QString &line);
    // One change for all of them; none for an empty list.
    void append(const QStringList &lines);
    // Does nothing for an index outside the lines.
    void remove(int index);
    void clear();
    // Every line at once.
    void assign(const QStringList &lines);
    // The first line to the bottom: the line is removed and appended, two changes.
    void turn();

    // The lines as the view shows them after someone changed them there: taken without being
    // announced for showing again, but with changed() as for any other change.
    void takeShown(const QStringList &lines);

signals:
    void appended(const QString &line);
    void appendedLines(const QStringList &lines);
    void removed(int index);
    void cleared();
    void assigned(const QStringList &lines);
    // After every change of the lines.
    void changed();

private:
    void setLines(const QStringList &lines);

    // Turning costs the same however long the exercise is.
    std::deque<QString> m_lines;
};

} // namespace practice
