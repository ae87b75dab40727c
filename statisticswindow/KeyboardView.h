// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "KeyboardLayout.h"

#include <QColor>
#include <QHash>
#include <QPixmap>
#include <QVector>
#include <QWidget>

#include <optional>

namespace statistics {
class History;
}

namespace statisticswindow {

// A drawn PC keyboard of the Russian or the US layout, its characters taken from the
// program's keyboard-layout tables. Keys are tinted by the finger that strikes them and the
// key of the next character is marked, with the Shift of the other hand when the character
// needs it; or, as a heat map, each key shows its share of errors over the history, or its
// median time. Clicking a key with a character pins it (and clicking it again lets it go);
// the pinned key is drawn with a thick frame. A third map shows how far each key is from being
// mastered: the share of the targets it reaches, red at none, green when reached. Only the keys
// that change are repainted.
class KeyboardView : public QWidget
{
    Q_OBJECT

public:
    enum class Mode { Fingers, Errors, Speed, Mastery };

    explicit KeyboardView(QWidget *parent = nullptr);

    void setKeyboardLayout(keyboard::Layout layout);
    keyboard::Layout keyboardLayout() const { return m_layout; }

    // A null character marks no key.
    void setNextCharacter(QChar character);
    QChar nextCharacter() const { return m_next; }

    void setMode(Mode mode);
    Mode mode() const { return m_mode; }
    // The heat map reads the history given here; it is kept by the caller.
    void setHistory(const statistics::History *history);
    // The history changed: repaints the heat map.
    void historyChanged();
    // Each character's share of the targets it reaches, from 0 to 1; a character without one
    // is not known yet.
    void setMasteryShares(const QHash<QChar, double> &shares);
    // The lesser share of the key's characters (a letter's own, not its capital's); none when
    // not known.
    std::optional<double> masteryShare(quint32 nativeScanCode) const;

    // The native scan codes of the marked keys: the next character's key, then its Shift.
    QVector<quint32> markedKeys() const { return m_marked; }
    // Where a key is drawn; empty for a key the view does not have.
    QRect keyRect(quint32 nativeScanCode) const;
    QColor keyColor(quint32 nativeScanCode) const;
    // The median time of the key's characters over the history (the slower one of the two; a
    // letter's own, its capital's time holding the Shift's); none when it has no times.
    std::optional<int> medianMs(quint32 nativeScanCode) const;
    // The character a click on the key pins: the key's own, unshifted; null for a key without.
    QChar characterOf(quint32 nativeScanCode) const;

    // The characters judged weak: their keys are framed on every map.
    void setWeakCharacters(const QString &characters);
    const QString &weakCharacters() const { return m_weak; }
    bool isWeak(quint32 nativeScanCode) const;

    // A null character pins nothing.
    void setPinnedCharacter(QChar character);
    QChar pinnedCharacter() const { return m_pinned; }
    // Share of errors of a key's characters over the history, from 0 to 1; none when the key
    // was never checked.
    std::optional<double> errorRate(quint32 nativeScanCode) const;

    // The keys with a character, row by row: what a screen reader lists and the arrow keys
    // walk through.
    QVector<quint32> characterKeys() const;
    // The key the arrow keys are on; Space or Enter pins it.
    quint32 currentKey() const { return m_current; }
    void setCurrentKey(quint32 nativeScanCode);
    bool isPinned(quint32 nativeScanCode) const;
    // As a click on the key.
    void pressKey(quint32 nativeScanCode);
    // The key as a screen reader says it: its character and the shown map's figure, and
    // whether it is weak or pinned ("ж, ошибок 12 %, слабая").
    QString keyDescription(quint32 nativeScanCode) const;
    // Where the shown map's figure and the characters are drawn on the key; no figure when it
    // has none or it does not fit.
    std::optional<QRectF> figureRect(quint32 nativeScanCode) const;
    QList<QRectF> labelRects(quint32 nativeScanCode) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    // A key with a character was clicked.
    void characterClicked(QChar character);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void changeEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    struct Key
    {
        quint32 scanCode;
        double left;
        double top;
        double width;
        int finger;
        QString label;
    };

    struct KeyText
    {
        QRectF rect;
        QString text;
        int pixelSize = 0;
    };
    struct KeyTexts
    {
        QList<KeyText> labels;
        std::optional<KeyText> figure;
    };

    void placeKeys();
    QString figureText(quint32 nativeScanCode) const;
    KeyTexts textsOf(const Key &key) const;
    quint32 neighbour(int rows, int step) const;
    // A key whose unshifted character is a letter: its capital counts as the letter.
    bool isLetterKey(quint32 nativeScanCode) const;
    QVector<quint32> keysFor(QChar character) const;
    void updateKeys(const QVector<quint32> &keys);
    void drawKey(QPainter &painter, const Key &key) const;
    // The key as drawn now, from the pictures kept unless its marks changed.
    const QPixmap &keyPicture(const Key &key) const;
    void forgetPictures() { m_pictures.clear(); }
    void updateDescription();
    void measureTimes();

    keyboard::Layout m_layout = keyboard::Layout::Russian;
    Mode m_mode = Mode::Fingers;
    const statistics::History *m_history = nullptr;
    QChar m_next;
    QChar m_pinned;
    quint32 m_current = 0;
    QString m_weak;
    // Each character's median time, and the typical one of the keys for the speed map's scale;
    // taken from the history when it changes, so that painting a key does not go through it.
    QHash<QChar, int> m_medians;
    int m_typicalMs = 0;
    QHash<QChar, double> m_masteryShares;
    QVector<Key> m_keys;
    QHash<quint32, int> m_keyIndex;
    QHash<quint32, QRect> m_rects;
    QVector<quint32> m_marked;
    // Each key's pictures, marked and not, pinned and not: a key drawn anew for every key
    // typed would cost more than the rest of the window's repaint. Forgotten whenever
    // anything else a key's look depends on changes.
    mutable QHash<quint64, QPixmap> m_pictures;
};

} // namespace statisticswindow
