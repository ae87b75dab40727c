// SPDX-License-Identifier: GPL-3.0-or-later
#include "LineView.h"

#include "InputField.h"
#include "LineLayout.h"
#include "ProgramError.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QResizeEvent>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

namespace widgets {

namespace {

const QChar LineBreak = QLatin1Char('\n');

} // namespace

LineView::LineView(QWidget *parent)
    : QPlainTextEdit(parent)
{
    auto *lines = new QTextDocument(this);
    m_layout = new LineLayout(lines);
    lines->setDocumentLayout(m_layout);
    setDocument(lines);
    m_layout->setWrapWidth(viewport()->width());
    connect(this, &QPlainTextEdit::textChanged, this, [this] {
        if (!m_editing)
            emit changed();
    });
}

QPoint LineView::CaretPos() const
{
    const QTextCursor cursor = textCursor();
    const int end = qMax(cursor.position(), cursor.anchor());
    const QTextBlock block = document()->findBlock(end);
    return {end - block.position(), block.blockNumber()};
}

void LineView::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::ReadOnlyChange && isReadOnly()) {
        // The user cannot type here, but clicking places a visible caret.
        setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
        setUndoRedoEnabled(false);
    }
    QPlainTextEdit::changeEvent(event);
}

void LineView::resizeEvent(QResizeEvent *event)
{
    // QPlainTextEdit lays the lines out again at its viewport's width on these same events.
    if (event->oldSize().width() != event->size().width())
        m_layout->setWrapWidth(viewport()->width());
    QPlainTextEdit::resizeEvent(event);
}

void LineView::keyPressEvent(QKeyEvent *event)
{
    if (InputField::isShortcutCharacter(event)) {
        event->ignore();
        return;
    }
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && (event->modifiers() & Qt::ShiftModifier)) {
        // Shift+Enter would put a line separator inside the line; every typed break ends a line.
        QKeyEvent plainEnter(event->type(), event->key(), event->modifiers() & ~Qt::ShiftModifier,
                             event->nativeScanCode(), event->nativeVirtualKey(), event->nativeModifiers(),
                             event->text(), event->isAutoRepeat(), event->count(), event->device());
        QPlainTextEdit::keyPressEvent(&plainEnter);
        event->setAccepted(plainEnter.isAccepted());
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

template <typename Edit>
void LineView::applyEdit(Edit edit)
{
    const int scrollPosition = verticalScrollBar()->value();
    QTextCursor cursor(document());
    // Turning undo off for the edit also empties the undo stack, so that the user's next undo
    // cannot take back lines the program put there.
    const bool undoable = document()->isUndoRedoEnabled();
    document()->setUndoRedoEnabled(false);
    m_editing = true;
    cursor.beginEditBlock();
    edit(cursor);
    cursor.endEditBlock();
    m_editing = false;
    document()->setUndoRedoEnabled(undoable);
    cursor.clearSelection();
    setTextCursor(cursor);
    if (!m_followsChanges)
        verticalScrollBar()->setValue(scrollPosition);
    emit changed();
}

void LineView::settleBeforeShown()
{
    // A view not shown yet learns its font and size only when it is shown, and then lays out
    // every line once more; a long exercise would get a layout for each of its lines. Font
    // and size are settled first, so that the lines are laid out only as they are painted.
    if (isVisible())
        return;
    ensurePolished();
    for (QWidget *widget : {static_cast<QWidget *>(this), viewport()}) {
        if (!widget->testAttribute(Qt::WA_PendingResizeEvent))
            continue;
        widget->setAttribute(Qt::WA_PendingResizeEvent, false);
        QResizeEvent resize(widget->size(), QSize());
        QCoreApplication::sendEvent(widget, &resize);
    }
}

int LineList::Count() const
{
    const QTextDocument *document = m_view.document();
    const int blocks = document->blockCount();
    return document->lastBlock().length() <= 1 ? blocks - 1 : blocks;
}

QString LineList::operator[](int index) const
{
    if (index < 0 || index >= Count())
        return {};
    return m_view.document()->findBlockByNumber(index).text();
}

void LineList::appendText(const QString &text)
{
    m_view.applyEdit([&](QTextCursor &cursor) {
        cursor.movePosition(QTextCursor::End);
        // A last line typed without its line break gets one before the new text.
        if (cursor.block().length() > 1)
            cursor.insertText(QString(LineBreak));
        cursor.insertText(text);
    });
}

void LineList::Add(const QString &line)
{
    appendText(line + LineBreak);
}

void LineList::Insert(int index, const QString &line)
{
    const int count = Count();
    if (index == count)
        return Add(line);
    if (index < 0 || index > count)
        throw ProgramError(QStringLiteral("RichEdit line insertion error"));
    m_view.applyEdit([&](QTextCursor &cursor) {
        cursor.setPosition(m_view.document()->findBlockByNumber(index).position());
        cursor.insertText(line + LineBreak);
    });
}

void LineList::Delete(int index)
{
    if (index < 0 || index >= Count())
        return;
    m_view.applyEdit([&](QTextCursor &cursor) {
        const QTextBlock block = m_view.document()->findBlockByNumber(index);
        const QTextBlock next = block.next();
        if (next.isValid()) {
            cursor.setPosition(block.position());
            cursor.setPosition(next.position(), QTextCursor::KeepAnchor);
        } else {
            // The last line has no line break of its own: take the one before it.
            cursor.setPosition(qMax(0, block.position() - 1));
            cursor.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
        }
        cursor.removeSelectedText();
    });
}

void LineList::Clear()
{
    if (m_view.document()->isEmpty())
        return;
    // Dropping the whole document (and its undo stack) is many times faster than removing its
    // text, which matters when a finished pass clears a long list of results.
    m_view.m_editing = true;
    m_view.clear();
    m_view.m_editing = false;
    emit m_view.changed();
}

void LineList::AddStrings(const LineList &other)
{
    AddStrings(other.toStringList());
}

void LineList::AddStrings(const QStringList &lines)
{
    if (lines.isEmpty())
        return;
    appendText(lines.join(LineBreak) + LineBreak);
}

QStringList LineList::toStringList() const
{
    // One pass over the text rather than a search for every block.
    QStringList lines = m_view.document()->toRawText().split(QChar::ParagraphSeparator);
    if (lines.size() > Count())
        lines.removeLast();
    return lines;
}

void LineList::Assign(const QStringList &lines)
{
    m_view.settleBeforeShown();
    m_view.applyEdit([&](QTextCursor &cursor) {
        cursor.select(QTextCursor::Document);
        cursor.insertText(lines.isEmpty() ? QString() : lines.join(LineBreak) + LineBreak);
        cursor.movePosition(QTextCursor::Start);
    });
}

} // namespace widgets
