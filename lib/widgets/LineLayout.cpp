// SPDX-License-Identifier: GPL-3.0-or-later
#include "LineLayout.h"

#include <QFontMetrics>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QtMath>

#include <climits>

namespace widgets {

namespace {

// What Qt's plain text layout asks to be repainted when a change moves the lines below it.
QRectF everything(const QTextDocument &document)
{
    return {0., -document.documentMargin(), 1000000000., 1000000000.};
}

} // namespace

LineLayout::LineLayout(QTextDocument *document)
    : QPlainTextDocumentLayout(document)
{}

QRectF LineLayout::blockBoundingRect(const QTextBlock &block) const
{
    // Laid out here before Qt's layout would do it, with its search for the widest line.
    if (block.isValid() && block.layout()->lineCount() == 0)
        const_cast<LineLayout *>(this)->layOut(block);
    return QPlainTextDocumentLayout::blockBoundingRect(block);
}

QSizeF LineLayout::documentSize() const
{
    const QSizeF size = QPlainTextDocumentLayout::documentSize();
    const qreal widest = m_widestAtWidth == m_wrapWidth ? m_widest : 0;
    return {qMax(size.width(), widest), size.height()};
}

void LineLayout::documentChanged(int from, int charsRemoved, int charsAdded)
{
    const QTextDocument &document = *this->document();
    const QTextBlock start = document.findBlock(from);
    const QTextBlock end = document.findBlock(qMax(0, from + charsRemoved + charsAdded - 1));
    // A change inside one line: Qt's layout would lay the line out itself. The rest (lines
    // added or removed) only drops the changed lines' layouts, which is left to Qt.
    if (start == end && m_blockCount == document.blockCount() && start.isValid() && start.length()) {
        const qreal heightBefore = blockBoundingRect(start).height();
        layOut(start);
        if (blockBoundingRect(start).height() == heightBefore)
            emit updateBlock(start);
        else
            emit update(everything(document));
        return;
    }
    QPlainTextDocumentLayout::documentChanged(from, charsRemoved, charsAdded);
    m_blockCount = document.blockCount();
    if (m_blockCount == 1)
        m_widest = 0;
}

void LineLayout::layOut(const QTextBlock &block)
{
    QTextDocument &document = *this->document();
    const qreal margin = document.documentMargin();
    const QTextOption option = document.defaultTextOption();
    QTextLayout &layout = *block.layout();
    layout.setTextOption(option);

    qreal available = m_wrapWidth > 0 ? m_wrapWidth : qreal(INT_MAX);
    available -= 2 * margin;
    if (option.flags() & QTextOption::AddSpaceForLineAndParagraphSeparators)
        available -= QFontMetrics(block.charFormat().font()).horizontalAdvance(QChar(0x21B5));

    qreal height = 0;
    qreal blockWidth = 0;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLeadingIncluded(true);
        line.setLineWidth(available);
        line.setPosition(QPointF(margin, height));
        height += line.height();
        if (line.leading() < 0)
            height += qCeil(line.leading());
        blockWidth = qMax(blockWidth, line.naturalTextWidth() + 2 * margin);
    }
    layout.endLayout();

    const int linesBefore = document.lineCount();
    const qreal widthBefore = documentSize().width();
    const_cast<QTextBlock &>(block).setLineCount(block.isVisible() ? layout.lineCount() : 0);
    if (m_widestAtWidth != m_wrapWidth) {
        m_widestAtWidth = m_wrapWidth;
        m_widest = 0;
    }
    m_widest = qMax(m_widest, blockWidth);
    if (document.lineCount() != linesBefore || documentSize().width() != widthBefore)
        emit documentSizeChanged(documentSize());
}

} // namespace widgets
