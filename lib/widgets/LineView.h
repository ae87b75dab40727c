// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPlainTextEdit>
#include <QPoint>
#include <QStringList>

namespace widgets {

class LineLayout;
class LineView;

// The lines of a LineView. A line is the text between two line breaks; a long line wraps on
// screen only. The empty line after the last line break is not counted.
// Every operation that changes the text raises the view's changed() once, before it returns.
class LineList
{
public:
    explicit LineList(LineView &view)
        : m_view(view)
    {}
    LineList(const LineList &) = delete;
    LineList &operator=(const LineList &) = delete;

    int Count() const;
    // Empty for an index beyond the last line.
    QString operator[](int index) const;

    void Add(const QString &line);
    // Before line index; at Count() it appends. Other indexes throw ProgramError.
    void Insert(int index, const QString &line);
    // Does nothing for an index outside the lines.
    void Delete(int index);
    void Clear();
    void AddStrings(const LineList &other);
    void AddStrings(const QStringList &lines);

    QStringList toStringList() const;
    // Replaces every line at once.
    void Assign(const QStringList &lines);

private:
    void appendText(const QString &text);

    LineView &m_view;
};

// A rich-text view used as a list of lines. Read-only views still take the caret by a click.
// What the program does through Lines cannot be undone; what the user types can.
class LineView : public QPlainTextEdit
{
    Q_OBJECT
    // A view that shows each new line as it arrives, like a log; others keep their scroll
    // position when lines are changed by the program.
    Q_PROPERTY(bool followsChanges READ followsChanges WRITE setFollowsChanges)

public:
    explicit LineView(QWidget *parent = nullptr);

    LineList Lines{*this};

    // Y is the line holding the caret (the end of the selection), X its column.
    QPoint CaretPos() const;

    bool followsChanges() const { return m_followsChanges; }
    void setFollowsChanges(bool follows) { m_followsChanges = follows; }

signals:
    // After every change of the text, typed by the user or made through Lines.
    void changed();

protected:
    void changeEvent(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    friend class LineList;
    // Runs one edit of the document as a single change, leaves the caret at caretPosition
    // (a document position computed by the edit) and raises changed().
    template <typename Edit>
    void applyEdit(Edit edit);
    void settleBeforeShown();

    LineLayout *m_layout = nullptr;
    bool m_followsChanges = false;
    bool m_editing = false;
};

} // namespace widgets
