// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPlainTextDocumentLayout>

namespace widgets {

// The layout of a line view's document. It lays out lines as Qt's plain text layout does, but
// keeps no number of the widest line: Qt's layout looks at every line of the document for a
// new widest one whenever that line is laid out again narrower, which made a long exercise's
// finished lines cost time in proportion to its length. The views wrap their lines at their
// width, so the widest line never decides what they show.
class LineLayout : public QPlainTextDocumentLayout
{
    Q_OBJECT

public:
    explicit LineLayout(QTextDocument *document);

    // The width the lines wrap at. Qt's layout keeps its own, which it does not tell: the view
    // gives both the same width at the same moments (its viewport's, whenever that changes).
    void setWrapWidth(qreal width) { m_wrapWidth = width; }

    QRectF blockBoundingRect(const QTextBlock &block) const override;
    QSizeF documentSize() const override;

protected:
    void documentChanged(int from, int charsRemoved, int charsAdded) override;

private:
    void layOut(const QTextBlock &block);

    // Lines wider than the view (a word that cannot wrap) still widen the document, so that the
    // view can scroll to them; reset when the view's width changes.
    qreal m_wrapWidth = 0;
    qreal m_widest = 0;
    qreal m_widestAtWidth = 0;
    // The block count that Qt's layout last saw; -1 until it has seen the document.
    int m_blockCount = -1;
};

} // namespace widgets
