// SPDX-License-Identifier: GPL-3.0-or-later
#include "KeyboardView.h"

#include "History.h"
#include "KeyboardAccessible.h"

#include <QAccessible>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace statisticswindow {

using namespace statistics;

namespace {

// X11 and Wayland give a key's evdev code plus this.
constexpr quint32 EvdevOffset = 8;
// The widths in each row table below add up to RowUnits, which keeps the block a full rectangle:
// Row2 is 1.75 + 11 keys of 1 + 2.25 = 15. A changed width has to be made up for in the same row.
constexpr int Rows = 5;
constexpr double RowUnits = 15.0;

// Fingers, left pinky to right pinky; the thumbs share the space bar.
enum Finger {
    // The order counts twice: FingerColors is indexed by these values, and isLeftHand() takes
    // everything up to LeftIndex for the left hand.
    LeftPinky,
    LeftRing,
    LeftMiddle,
    LeftIndex,
    Thumb,
    RightIndex,
    RightMiddle,
    RightRing,
    RightPinky,
    NoFinger
};

struct KeyPlace
{
    quint32 evdevCode;
    double width;
    Finger finger;
    const char16_t *label; // for keys without a character
};

// A full-size PC keyboard's main block, row by row, widths in key units.
const KeyPlace Row0[] = {{41, 1, LeftPinky, nullptr},  {2, 1, LeftPinky, nullptr},       {3, 1, LeftRing, nullptr},
                         {4, 1, LeftMiddle, nullptr},  {5, 1, LeftIndex, nullptr},       {6, 1, LeftIndex, nullptr},
                         {7, 1, RightIndex, nullptr},  {8, 1, RightIndex, nullptr},      {9, 1, RightMiddle, nullptr},
                         {10, 1, RightRing, nullptr},  {11, 1, RightPinky, nullptr},     {12, 1, RightPinky, nullptr},
                         {13, 1, RightPinky, nullptr}, {14, 2, RightPinky, u"Backspace"}};
const KeyPlace Row1[] = {{15, 1.5, LeftPinky, u"Tab"}, {16, 1, LeftPinky, nullptr},   {17, 1, LeftRing, nullptr},
                         {18, 1, LeftMiddle, nullptr}, {19, 1, LeftIndex, nullptr},   {20, 1, LeftIndex, nullptr},
                         {21, 1, RightIndex, nullptr}, {22, 1, RightIndex, nullptr},  {23, 1, RightMiddle, nullptr},
                         {24, 1, RightRing, nullptr},  {25, 1, RightPinky, nullptr},  {26, 1, RightPinky, nullptr},
                         {27, 1, RightPinky, nullptr}, {43, 1.5, RightPinky, nullptr}};
const KeyPlace Row2[] = {
    {58, 1.75, LeftPinky, u"Caps Lock"}, {30, 1, LeftPinky, nullptr},  {31, 1, LeftRing, nullptr},
    {32, 1, LeftMiddle, nullptr},        {33, 1, LeftIndex, nullptr},  {34, 1, LeftIndex, nullptr},
    {35, 1, RightIndex, nullptr},        {36, 1, RightIndex, nullptr}, {37, 1, RightMiddle, nullptr},
    {38, 1, RightRing, nullptr},         {39, 1, RightPinky, nullptr}, {40, 1, RightPinky, nullptr},
    {28, 2.25, RightPinky, u"Enter"}};
const KeyPlace Row3[] = {
    {42, 2.25, LeftPinky, u"Shift"}, {44, 1, LeftPinky, nullptr},  {45, 1, LeftRing, nullptr},
    {46, 1, LeftMiddle, nullptr},    {47, 1, LeftIndex, nullptr},  {48, 1, LeftIndex, nullptr},
    {49, 1, RightIndex, nullptr},    {50, 1, RightIndex, nullptr}, {51, 1, RightMiddle, nullptr},
    {52, 1, RightRing, nullptr},     {53, 1, RightPinky, nullptr}, {54, 2.75, RightPinky, u"Shift"}};
const KeyPlace Row4[] = {{29, 1.25, NoFinger, u"Ctrl"},  {125, 1.25, NoFinger, u"Win"}, {56, 1.25, NoFinger, u"Alt"},
                         {57, 6.25, Thumb, u""},         {100, 1.25, NoFinger, u"Alt"}, {126, 1.25, NoFinger, u"Win"},
                         {127, 1.25, NoFinger, u"Menu"}, {97, 1.25, NoFinger, u"Ctrl"}};

// Scan codes as the rest of the view uses them, with the offset added: 42 + 8 = 50 and 54 + 8 =
// 62.
constexpr quint32 LeftShift = 42 + EvdevOffset;
constexpr quint32 RightShift = 54 + EvdevOffset;

// One entry for each Finger value, in that order. The same finger of either hand shares a colour,
// and the last entry is for the keys of NoFinger.
const QColor FingerColors[] = {
    QColor(0xf6, 0xc6, 0xc6), QColor(0xf8, 0xe3, 0xa3), QColor(0xc9, 0xe7, 0xc1), QColor(0xbd, 0xd7, 0xf3),
    QColor(0xdd, 0xd2, 0xee), QColor(0xbd, 0xd7, 0xf3), QColor(0xc9, 0xe7, 0xc1), QColor(0xf8, 0xe3, 0xa3),
    QColor(0xf6, 0xc6, 0xc6), QColor(0xe4, 0xe4, 0xe4),
};
const QColor MarkedColor(0x1f, 0x4e, 0x9c);
const QColor MarkedTextColor(Qt::white);
const QColor NoDataColor(0xee, 0xee, 0xee);
const QColor NoErrorColor(0xdc, 0xf0, 0xd6);
const QColor ManyErrorsColor(0xd9, 0x30, 0x25);
// The heat map is fully red from this share of errors on.
constexpr double FullHeat = 0.1;
// The speed map is fully red for a key this many times as slow as the typical key.
constexpr double FullSlowness = 2.0;
const QColor PinnedColor(0xe0, 0x7b, 0x00);
// The frame of a key the training counts weak, on the maps.
const QColor WeakFrameColor(0x7a, 0x10, 0x10);

constexpr int UnitPixels = 34;
// A map's figure is made no smaller than this to fit beside a key's characters.
constexpr int LeastFigurePixels = 6;
// Small enough for the window to stand beside the main window on a 1280 pixels wide screen.
constexpr int MinimumUnitPixels = 24;

// t = 0 gives from and t = 1 gives to. The callers limit t, so that the result stays between the
// two colours.
QColor mixed(const QColor &from, const QColor &to, double t)
{
    return QColor::fromRgbF(float(from.redF() + (to.redF() - from.redF()) * t),
                            float(from.greenF() + (to.greenF() - from.greenF()) * t),
                            float(from.blueF() + (to.blueF() - from.blueF()) * t));
}

bool isLeftHand(int finger)
{
    return finger <= LeftIndex;
}

} // namespace

KeyboardView::KeyboardView(QWidget *parent)
    : QWidget(parent)
{
    setAccessibleName(QStringLiteral("Клавиатура"));
    setFocusPolicy(Qt::StrongFocus);
    // The initializer of a local static runs once in the process, so a second view does not
    // install the factory again.
    static const bool factoryInstalled = [] {
        QAccessible::installFactory(KeyboardAccessible::factory);
        return true;
    }();
    Q_UNUSED(factoryInstalled);
    // It paints its whole area itself, so the box beneath is not painted for every key.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // The height stays at the size hint's while the width may shrink or grow; placeKeys() then
    // fits the keys into whichever side is tighter.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    const std::pair<const KeyPlace *, std::size_t> rows[Rows] = {
        {Row0, std::size(Row0)}, {Row1, std::size(Row1)}, {Row2, std::size(Row2)},
        {Row3, std::size(Row3)}, {Row4, std::size(Row4)},
    };
    for (int row = 0; row < Rows; ++row) {
        double left = 0;
        for (std::size_t i = 0; i < rows[row].second; ++i) {
            const KeyPlace &place = rows[row].first[i];
            const quint32 scanCode = place.evdevCode + EvdevOffset;
            // Taken before the append, so the size is the index the new key is about to get. The
            // keys are not reordered later, which keeps these indexes valid.
            m_keyIndex.insert(scanCode, int(m_keys.size()));
            m_keys.append({scanCode, left, double(row), place.width, place.finger,
                           place.label ? QString::fromUtf16(place.label) : QString()});
            left += place.width;
        }
    }
    placeKeys();
    // The arrow keys start on the home row's first letter key.
    m_current = 30 + EvdevOffset;
}

void KeyboardView::setKeyboardLayout(keyboard::Layout layout)
{
    // Layout::Desktop is ignored: the layout drawn before stays.
    if (layout == keyboard::Layout::Desktop || layout == m_layout)
        return;
    m_layout = layout;
    forgetPictures();
    // The same character may sit on another key in the new layout, so the marks are worked out
    // again from the character kept in m_next.
    m_marked = keysFor(m_next);
    updateDescription();
    update();
}

void KeyboardView::setNextCharacter(QChar character)
{
    if (character == m_next)
        return;
    m_next = character;
    QVector<quint32> marked = keysFor(character);
    // Two characters the layout lacks both give an empty list, for example, and then nothing on
    // the keyboard changes.
    if (marked == m_marked)
        return;
    // The keys that lose the mark need repainting as much as those that gain it. The pictures may
    // stay, because the mark is part of the key they are stored under.
    QVector<quint32> changed = m_marked + marked;
    m_marked = std::move(marked);
    updateKeys(changed);
    updateDescription();
}

void KeyboardView::setMode(Mode mode)
{
    if (mode == m_mode)
        return;
    m_mode = mode;
    forgetPictures();
    update();
}

void KeyboardView::setHistory(const History *history)
{
    // Only the pointer is kept, so the history must outlive its use here, and a change in its data
    // has to be followed by historyChanged(). Null is allowed and leaves the keys without data.
    m_history = history;
    historyChanged();
}

void KeyboardView::historyChanged()
{
    measureTimes();
    forgetPictures();
    // The finger colours do not depend on the history, so that mode needs no repaint.
    if (m_mode != Mode::Fingers)
        update();
}

void KeyboardView::measureTimes()
{
    // Emptied before the early returns, so that no figures of an earlier history remain. A typical
    // time of 0 stands for no data, and keyColor() checks for it before dividing.
    m_medians.clear();
    m_typicalMs = 0;
    if (!m_history)
        return;
    QVector<int> medians;
    for (const KeySpeed &speed : m_history->keySpeeds()) {
        m_medians.insert(speed.character, speed.medianMs);
        medians.append(speed.medianMs);
    }
    if (medians.isEmpty())
        return;
    std::sort(medians.begin(), medians.end());
    const qsizetype middle = medians.size() / 2;
    // An even count takes the mean of the two middle values, rounded down to whole milliseconds:
    // 120, 150, 300 and 421 give (150 + 300) / 2 = 225. One very slow key therefore hardly moves
    // the figure the others are compared with.
    m_typicalMs = medians.size() % 2 == 1 ? medians[middle] : (medians[middle - 1] + medians[middle]) / 2;
}

void KeyboardView::setMasteryShares(const QHash<QChar, double> &shares)
{
    if (shares == m_masteryShares)
        return;
    m_masteryShares = shares;
    forgetPictures();
    if (m_mode == Mode::Mastery)
        update();
}

// The weaker of the key's two characters decides: shares of 0.9 and 0.4 give 0.4. A letter key is
// looked up by its plain character alone, and a key whose characters have no share gives no value,
// which is not the same as a share of 0.
std::optional<double> KeyboardView::masteryShare(quint32 nativeScanCode) const
{
    if (!m_keyIndex.contains(nativeScanCode))
        return std::nullopt;
    std::optional<double> least;
    for (bool shift : {false, true}) {
        if (shift && isLetterKey(nativeScanCode))
            continue;
        const auto found = m_masteryShares.constFind(keyboard::characterAt(m_layout, nativeScanCode, shift, false));
        if (found != m_masteryShares.constEnd() && (!least || found.value() < *least))
            least = found.value();
    }
    return least;
}

// The slower character decides, the counterpart of masteryShare(): medians of 180 and 260 ms give
// 260. Here too a letter key counts by its plain character alone.
std::optional<int> KeyboardView::medianMs(quint32 nativeScanCode) const
{
    if (!m_history || !m_keyIndex.contains(nativeScanCode))
        return std::nullopt;
    std::optional<int> slowest;
    for (bool shift : {false, true}) {
        if (shift && isLetterKey(nativeScanCode))
            continue;
        const auto found = m_medians.constFind(keyboard::characterAt(m_layout, nativeScanCode, shift, false));
        if (found != m_medians.constEnd() && (!slowest || found.value() > *slowest))
            slowest = found.value();
    }
    return slowest;
}

bool KeyboardView::isLetterKey(quint32 nativeScanCode) const
{
    return keyboard::characterAt(m_layout, nativeScanCode, false, false).isLetter();
}

// Decides which keys can be clicked, pinned or reached with the arrows, as those paths all ask it.
// Codes outside the block and labelled keys give a null character; the space bar is let through by
// its code. The answer is the character without Shift.
QChar KeyboardView::characterOf(quint32 nativeScanCode) const
{
    const int index = m_keyIndex.value(nativeScanCode, -1);
    if (index < 0 || (!m_keys[index].label.isNull() && nativeScanCode != 57 + EvdevOffset))
        return QChar();
    return keyboard::characterAt(m_layout, nativeScanCode, false, false);
}

void KeyboardView::setPinnedCharacter(QChar character)
{
    if (character == m_pinned)
        return;
    // Worked out before m_pinned is overwritten, since the key that loses the pin has to be
    // repainted too.
    const QVector<quint32> changed = keysFor(m_pinned) + keysFor(character);
    m_pinned = character;
    updateKeys(changed);
}

void KeyboardView::setWeakCharacters(const QString &characters)
{
    if (characters == m_weak)
        return;
    m_weak = characters;
    // Weakness is not part of the key a picture is stored under, so a kept picture would go on
    // showing the old frame.
    forgetPictures();
    if (m_mode != Mode::Fingers)
        update();
}

// Either character is enough: a key whose Shift character is in the weak list counts as weak even
// if its plain one is not.
bool KeyboardView::isWeak(quint32 nativeScanCode) const
{
    const QChar character = characterOf(nativeScanCode);
    if (character.isNull())
        return false;
    for (bool shift : {false, true}) {
        const QChar typed = keyboard::characterAt(m_layout, nativeScanCode, shift, false);
        if (!typed.isNull() && m_weak.contains(typed))
            return true;
    }
    return false;
}

void KeyboardView::mousePressEvent(QMouseEvent *event)
{
    for (const Key &key : std::as_const(m_keys)) {
        if (!keyRect(key.scanCode).contains(event->position().toPoint()))
            continue;
        const QChar character = characterOf(key.scanCode);
        if (!character.isNull()) {
            emit characterClicked(character);
            event->accept();
            return;
        }
    }
    // The base class ignores the press, so a click beside the keys or on one without a character
    // goes on to the parent widget.
    QWidget::mousePressEvent(event);
}

// Gives the keys to press for a character: none if the layout lacks it, one if it is typed
// plainly, or the key and a Shift. Keys are tried in table order and without Shift first, so the
// first match wins.
QVector<quint32> KeyboardView::keysFor(QChar character) const
{
    if (character.isNull())
        return {};
    for (const Key &key : m_keys) {
        if (!key.label.isNull() && key.scanCode != 57 + EvdevOffset)
            continue;
        for (bool shift : {false, true}) {
            if (keyboard::characterAt(m_layout, key.scanCode, shift, false) != character)
                continue;
            if (!shift)
                return {key.scanCode};
            // Shift is pressed with the other hand: for the Shift character of evdev code 16, a
            // left pinky key, the result is {24, 62}, the key itself and the right Shift.
            return {key.scanCode, isLeftHand(key.finger) ? RightShift : LeftShift};
        }
    }
    return {};
}

void KeyboardView::updateKeys(const QVector<quint32> &keys)
{
    for (quint32 scanCode : keys)
        update(keyRect(scanCode));
}

void KeyboardView::updateDescription()
{
    const QString next = m_next == QLatin1Char(' ') ? QStringLiteral("пробел") : QString(m_next);
    // With no key marked the description is emptied, so that a reader does not announce a key of
    // an earlier character.
    setAccessibleDescription(m_marked.isEmpty() ? QString() : QStringLiteral("Следующая клавиша: %1").arg(next));
}

// An unknown code gives a null rectangle, which contains no point and has nothing to repaint.
QRect KeyboardView::keyRect(quint32 nativeScanCode) const
{
    return m_rects.value(nativeScanCode);
}

// Adds up the counts of both characters before dividing, so the one typed more weighs more: 3
// errors in 90 checks and 7 in 10 make 10 / 100 = 0.1, not the mean of the two rates.
std::optional<double> KeyboardView::errorRate(quint32 nativeScanCode) const
{
    if (!m_history || !m_keyIndex.contains(nativeScanCode))
        return std::nullopt;
    qint64 checks = 0;
    qint64 errors = 0;
    for (bool shift : {false, true}) {
        const QChar character = keyboard::characterAt(m_layout, nativeScanCode, shift, false);
        // The space bar's two characters are one.
        if (character.isNull() || (shift && character == keyboard::characterAt(m_layout, nativeScanCode, false, false)))
            continue;
        const KeyTally tally = m_history->tally(character);
        checks += tally.checks;
        errors += tally.errors;
    }
    // A key that was not checked has no rate, which keeps it apart from one typed without errors
    // and avoids dividing by zero.
    if (checks == 0)
        return std::nullopt;
    return double(errors) / checks;
}

// Each mode turns its figure into a colour: the finger's own, or a mix between the two ends of a
// scale. A key without a figure gets NoDataColor, so it does not pass for a good one, and an
// unknown code gets an invalid colour.
QColor KeyboardView::keyColor(quint32 nativeScanCode) const
{
    const int index = m_keyIndex.value(nativeScanCode, -1);
    if (index < 0)
        return {};
    if (m_mode == Mode::Fingers) {
        if (m_marked.contains(nativeScanCode))
            return MarkedColor;
        return FingerColors[m_keys[index].finger];
    }
    if (m_mode == Mode::Speed) {
        const std::optional<int> median = medianMs(nativeScanCode);
        if (!median || m_typicalMs <= 0)
            return NoDataColor;
        const double slowness = double(*median) / m_typicalMs;
        // The scale starts at the typical time. With a typical 200 ms, a key of 300 ms has
        // slowness 1.5 and lies halfway to red, 400 ms is fully red, and anything faster than
        // typical is clamped to the good end.
        return mixed(NoErrorColor, ManyErrorsColor, std::clamp((slowness - 1) / (FullSlowness - 1), 0.0, 1.0));
    }
    if (m_mode == Mode::Mastery) {
        const std::optional<double> share = masteryShare(nativeScanCode);
        if (!share)
            return NoDataColor;
        // The colours are passed the other way round than in the other maps, because here a high
        // share is the good end.
        return mixed(ManyErrorsColor, NoErrorColor, std::clamp(*share, 0.0, 1.0));
    }
    const std::optional<double> rate = errorRate(nativeScanCode);
    if (!rate)
        return NoDataColor;
    // A rate of 0.05 is half of FullHeat and gives the middle colour; from 0.1 on the colour no
    // longer changes.
    return mixed(NoErrorColor, ManyErrorsColor, std::min(1.0, *rate / FullHeat));
}

// 15 × 34 + 1 by 5 × 34 + 1 makes 511 × 171 pixels; the minimum below comes to 361 × 121 in the
// same way.
QSize KeyboardView::sizeHint() const
{
    return QSize(int(RowUnits * UnitPixels) + 1, Rows * UnitPixels + 1);
}

QSize KeyboardView::minimumSizeHint() const
{
    return QSize(int(RowUnits * MinimumUnitPixels) + 1, Rows * MinimumUnitPixels + 1);
}

void KeyboardView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeKeys();
}

// Turns key units into pixels. The tighter side sets the unit, so a key of width 1 stays square,
// and the block is centred in the rest: at 400 × 170 the unit is min(26.7, 34) = 26.7, which
// leaves about 18 pixels above and below. The stored pictures have the old sizes and are dropped.
void KeyboardView::placeKeys()
{
    const double unit = std::min(width() / RowUnits, double(height()) / Rows);
    const double left = (width() - unit * RowUnits) / 2;
    const double top = (height() - unit * Rows) / 2;
    forgetPictures();
    m_rects.clear();
    for (const Key &key : m_keys) {
        // Both edges are rounded from their places in the row, not a start plus a rounded width,
        // so neighbours neither overlap nor leave a gap. With a unit of 26.67 the first key covers
        // 0 to 26 and the next starts at 27; the - 1 below is there because QRect's corner points
        // are inclusive.
        const int x1 = int(std::lround(left + key.left * unit));
        const int x2 = int(std::lround(left + (key.left + key.width) * unit));
        const int y1 = int(std::lround(top + key.top * unit));
        const int y2 = int(std::lround(top + (key.top + 1) * unit));
        m_rects.insert(key.scanCode, QRect(QPoint(x1, y1), QPoint(x2 - 1, y2 - 1)));
    }
}

void KeyboardView::changeEvent(QEvent *event)
{
    // The stored pictures contain text and background in the old font and colours.
    switch (event->type()) {
    case QEvent::FontChange:
    case QEvent::PaletteChange:
    case QEvent::StyleChange:
        forgetPictures();
        break;
    default:
        break;
    }
    QWidget::changeEvent(event);
}

void KeyboardView::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    // Needed because of WA_OpaquePaintEvent: Qt does not clear the area first, and the strips
    // around the keys would keep whatever was there.
    painter.fillRect(event->rect(), palette().window());
    for (const Key &key : m_keys) {
        const QRect rect = keyRect(key.scanCode);
        if (!rect.isEmpty() && event->region().intersects(rect))
            painter.drawPixmap(rect.topLeft(), keyPicture(key));
    }
}

// Draws a key once for each look and then reuses the picture. The look holds the scan code in the
// low 32 bits and marked, pinned and focused in bits 32 to 34. Whatever else drawKey() depends on,
// such as mode, layout, figures, weak keys, size and font, is not in it, so a change there must
// call forgetPictures(). The reference points into m_pictures and is to be used before that
// changes.
const QPixmap &KeyboardView::keyPicture(const Key &key) const
{
    const bool marked = m_mode == Mode::Fingers && m_marked.contains(key.scanCode);
    const bool pinned = !m_pinned.isNull() && characterOf(key.scanCode) == m_pinned;
    const bool focused = hasFocus() && key.scanCode == m_current;
    const quint64 look = key.scanCode | quint64(marked) << 32 | quint64(pinned) << 33 | quint64(focused) << 34;
    const qreal ratio = devicePixelRatioF();
    QPixmap &picture = m_pictures[look];
    // A null picture is a look not drawn yet; another ratio means that the window has moved to a
    // screen with a different scale, where the old picture would be blurred or too fine.
    if (picture.isNull() || picture.devicePixelRatio() != ratio) {
        const QRect rect = keyRect(key.scanCode);
        picture = QPixmap(rect.size() * ratio);
        picture.setDevicePixelRatio(ratio);
        QPainter painter(&picture);
        // Drawn in the view's coordinates, so that the background and the key fall on the
        // same pixels as when drawn into the view.
        painter.translate(-rect.topLeft());
        painter.fillRect(rect, palette().window());
        painter.setFont(font());
        painter.setRenderHint(QPainter::Antialiasing);
        drawKey(painter, key);
    }
    return picture;
}

QString KeyboardView::figureText(quint32 nativeScanCode) const
{
    switch (m_mode) {
    case Mode::Errors:
        // A rate of 0 is left to the colour alone, so the figures stand only on keys with errors:
        // 0.126 is written as 13%.
        if (const std::optional<double> rate = errorRate(nativeScanCode); rate && *rate > 0)
            return QString::number(std::lround(*rate * 100)) + u'%';
        break;
    case Mode::Mastery:
        // A share may exceed 1, and is then shown as 100%.
        if (const std::optional<double> share = masteryShare(nativeScanCode))
            return QString::number(std::lround(std::min(*share, 1.0) * 100)) + u'%';
        break;
    case Mode::Speed:
        if (const std::optional<int> median = medianMs(nativeScanCode))
            return QString::number(*median);
        break;
    case Mode::Fingers:
        break;
    }
    return QString();
}

// Works out the texts, sizes and places without painting. drawKey() paints from this result and
// figureRect() and labelRects() report it, so what they report is what is drawn.
KeyboardView::KeyTexts KeyboardView::textsOf(const Key &key) const
{
    KeyTexts texts;
    const QRectF rect = QRectF(keyRect(key.scanCode)).adjusted(1.5, 1.5, -1.5, -1.5);
    const QRectF inner = rect.adjusted(rect.height() / 10, rect.height() / 20, -rect.height() / 10,
                                       -rect.height() / 20);
    const auto placed = [&](const QString &text, int pixelSize, Qt::Alignment alignment) {
        QFont font = this->font();
        font.setPixelSize(pixelSize);
        const QFontMetricsF metrics(font);
        const QSizeF size(metrics.horizontalAdvance(text), metrics.height());
        // Without AlignRight the text starts at the left; with neither top nor bottom given it is
        // centred vertically, as the labels of Shift or Enter are.
        const double x = alignment & Qt::AlignRight ? inner.right() - size.width() : inner.left();
        const double y = alignment & Qt::AlignBottom ? inner.bottom() - size.height()
                         : alignment & Qt::AlignTop  ? inner.top()
                                                     : inner.center().y() - size.height() / 2;
        return KeyText{QRectF(QPointF(x, y), size), text, pixelSize};
    };
    if (!key.label.isNull()) {
        texts.labels.append(placed(key.label, std::max(8, int(rect.height() / 4)), Qt::AlignLeft | Qt::AlignVCenter));
        return texts;
    }
    const QChar plain = keyboard::characterAt(m_layout, key.scanCode, false, false);
    const QChar shifted = keyboard::characterAt(m_layout, key.scanCode, true, false);
    const int labelSize = std::max(9, int(rect.height() / 2.6));
    // Must be added first: the last resort at the end drops the Shift character by removing the
    // first label.
    texts.labels.append(placed(QString(shifted), labelSize, Qt::AlignLeft | Qt::AlignTop));
    // A letter key shows its capital alone, which leaves the lower part of the key free for the
    // figure.
    if (!plain.isLetter())
        texts.labels.append(placed(QString(plain), labelSize, Qt::AlignLeft | Qt::AlignBottom));

    const QString figure = figureText(key.scanCode);
    if (figure.isEmpty())
        return texts;
    // In a corner the labels leave free, as large as fits there: on the number row a figure
    // beside the character at full size would run into it.
    const double gap = std::max(2.0, rect.height() / 12);
    // Tries one corner from the largest size down and keeps the first that fits. A key 34 pixels
    // high has 31 left inside its margins, so the sizes tried are 8, 7 and 6. On failure
    // texts.figure stays unset.
    const auto fit = [&](Qt::Alignment corner) {
        for (int size = std::max(8, int(rect.height() / 4)); size >= LeastFigurePixels; --size) {
            const KeyText candidate = placed(figure, size, corner);
            const bool clear = std::none_of(texts.labels.cbegin(), texts.labels.cend(), [&](const KeyText &label) {
                // The gap widens the label sideways only; above and below, the figure may come
                // right up to it.
                return label.rect.adjusted(-gap, 0, gap, 0).intersects(candidate.rect);
            });
            // A long figure is aligned to the right and could otherwise run out over the key's
            // left edge.
            if (clear && candidate.rect.left() >= inner.left()) {
                texts.figure = candidate;
                return true;
            }
        }
        return false;
    };
    // The corners are tried in order, bottom right before top right. With a single label there is
    // nothing to give up, so the key then stays without a figure.
    if (fit(Qt::AlignRight | Qt::AlignBottom) || fit(Qt::AlignRight | Qt::AlignTop) || texts.labels.size() < 2)
        return texts;
    // A small key of two characters has no room for both and the figure: the map shows the
    // figure in place of the Shift character (a screen reader still names the key).
    texts.labels.removeFirst();
    // This can fail as well, so whoever uses the figure has to check that it is set.
    fit(Qt::AlignRight | Qt::AlignTop);
    return texts;
}

std::optional<QRectF> KeyboardView::figureRect(quint32 nativeScanCode) const
{
    const int index = m_keyIndex.value(nativeScanCode, -1);
    if (index < 0)
        return std::nullopt;
    const KeyTexts texts = textsOf(m_keys[index]);
    return texts.figure ? std::optional<QRectF>(texts.figure->rect) : std::nullopt;
}

QList<QRectF> KeyboardView::labelRects(quint32 nativeScanCode) const
{
    const int index = m_keyIndex.value(nativeScanCode, -1);
    QList<QRectF> rects;
    if (index < 0)
        return rects;
    for (const KeyText &text : textsOf(m_keys[index]).labels)
        rects.append(text.rect);
    return rects;
}

void KeyboardView::drawKey(QPainter &painter, const Key &key) const
{
    // The margin of 1.5 is half the widest pen, 3 for a pinned key, so the frame is not cut off at
    // the picture's edge. textsOf() uses the same margin, and the two have to change together.
    const QRectF rect = QRectF(keyRect(key.scanCode)).adjusted(1.5, 1.5, -1.5, -1.5);
    const bool marked = m_mode == Mode::Fingers && m_marked.contains(key.scanCode);
    const bool pinned = !m_pinned.isNull() && characterOf(key.scanCode) == m_pinned;
    // Only one frame fits, so the pin goes before weakness, and weakness before the ordinary
    // outline.
    if (pinned)
        painter.setPen(QPen(PinnedColor, 3));
    else if (m_mode != Mode::Fingers && isWeak(key.scanCode))
        painter.setPen(QPen(WeakFrameColor, 2.5));
    else
        painter.setPen(QPen(marked ? MarkedColor.darker(150) : QColor(0x80, 0x80, 0x80), marked ? 2 : 1));
    painter.setBrush(keyColor(key.scanCode));
    const double radius = rect.height() / 8;
    painter.drawRoundedRect(rect, radius, radius);
    if (hasFocus() && key.scanCode == m_current) {
        // Where the arrow keys are, for a typist without a mouse.
        painter.setPen(QPen(palette().color(QPalette::Highlight), 1.5, Qt::DashLine));
        // Without this the dashed frame would be filled with the key's brush.
        painter.setBrush(Qt::NoBrush);
        const double inset = rect.height() / 10;
        painter.drawRoundedRect(rect.adjusted(inset, inset, -inset, -inset), radius, radius);
    }

    painter.setPen(marked ? MarkedTextColor : QColor(Qt::black));
    const KeyTexts texts = textsOf(key);
    QFont font = painter.font();
    for (const KeyText &text : texts.labels) {
        font.setPixelSize(text.pixelSize);
        painter.setFont(font);
        painter.drawText(text.rect, Qt::AlignLeft | Qt::AlignVCenter, text.text);
    }
    if (texts.figure) {
        font.setPixelSize(texts.figure->pixelSize);
        painter.setFont(font);
        painter.drawText(texts.figure->rect, Qt::AlignLeft | Qt::AlignVCenter, texts.figure->text);
    }
}

// Row by row from the left. The position in this list is the child index for screen readers, in
// KeyboardAccessible as well as in the focus events sent below, so both sides must take it from
// here.
QVector<quint32> KeyboardView::characterKeys() const
{
    QVector<quint32> keys;
    for (const Key &key : m_keys) {
        if (!characterOf(key.scanCode).isNull())
            keys.append(key.scanCode);
    }
    return keys;
}

bool KeyboardView::isPinned(quint32 nativeScanCode) const
{
    return !m_pinned.isNull() && characterOf(nativeScanCode) == m_pinned;
}

// Only emits the signal, as a click does; the pin itself changes through setPinnedCharacter().
void KeyboardView::pressKey(quint32 nativeScanCode)
{
    const QChar character = characterOf(nativeScanCode);
    if (!character.isNull())
        emit characterClicked(character);
}

// Says in words what the colours show. Unlike figureText() it names a rate of 0 and a lack of
// data, and it mentions weakness in the finger mode too, where no weak frame is drawn.
QString KeyboardView::keyDescription(quint32 nativeScanCode) const
{
    const QChar character = characterOf(nativeScanCode);
    if (character.isNull())
        return QString();
    QStringList parts{character == QLatin1Char(' ') ? QStringLiteral("пробел") : QString(character)};
    switch (m_mode) {
    case Mode::Errors:
        if (const std::optional<double> rate = errorRate(nativeScanCode))
            parts.append(QStringLiteral("ошибок %1 %").arg(std::lround(*rate * 100)));
        else
            parts.append(QStringLiteral("не набиралась"));
        break;
    case Mode::Speed:
        if (const std::optional<int> median = medianMs(nativeScanCode))
            parts.append(QStringLiteral("%1 мс").arg(*median));
        else
            parts.append(QStringLiteral("времени нет"));
        break;
    case Mode::Mastery:
        if (const std::optional<double> share = masteryShare(nativeScanCode))
            parts.append(QStringLiteral("освоена на %1 %").arg(std::lround(std::min(*share, 1.0) * 100)));
        else
            parts.append(QStringLiteral("мало нажатий"));
        break;
    case Mode::Fingers:
        if (m_marked.contains(nativeScanCode))
            parts.append(QStringLiteral("следующая"));
        break;
    }
    if (isWeak(nativeScanCode))
        parts.append(QStringLiteral("слабая"));
    if (isPinned(nativeScanCode))
        parts.append(QStringLiteral("закреплена"));
    return parts.join(QStringLiteral(", "));
}

void KeyboardView::setCurrentKey(quint32 nativeScanCode)
{
    // Refuses keys without a character, so that the arrows cannot stop on a key that does nothing
    // when pressed.
    if (nativeScanCode == m_current || characterOf(nativeScanCode).isNull())
        return;
    const quint32 before = m_current;
    m_current = nativeScanCode;
    forgetPictures();
    updateKeys({before, m_current});
    // Without the focus the change is silent; a reader would otherwise be told of a focus that is
    // somewhere else.
    if (hasFocus()) {
        QAccessibleEvent event(this, QAccessible::Focus);
        event.setChild(int(characterKeys().indexOf(m_current)));
        QAccessible::updateAccessibility(&event);
    }
}

// The key beside the current one, or in the row above or below nearest to its middle.
quint32 KeyboardView::neighbour(int rows, int step) const
{
    const QVector<quint32> keys = characterKeys();
    const int index = m_keyIndex.value(m_current, -1);
    if (index < 0)
        return keys.isEmpty() ? 0 : keys.first();
    const Key &current = m_keys[index];
    if (rows == 0) {
        const qsizetype at = keys.indexOf(m_current);
        const qsizetype next = at + step;
        // The list runs on from row to row, so the rows are compared: Right on the last character
        // key of a row stays there and does not jump to the next row.
        if (next < 0 || next >= keys.size() || m_keys[m_keyIndex.value(keys[next])].top != current.top)
            return m_current;
        return keys[next];
    }
    const double middle = current.left + current.width / 2;
    quint32 nearest = m_current;
    double distance = 1e9;
    for (const quint32 scanCode : keys) {
        const Key &key = m_keys[m_keyIndex.value(scanCode)];
        if (key.top != current.top + rows)
            continue;
        // Rows are shifted against each other, so middles are compared. From evdev code 30, middle
        // 2.25, Up compares 2.0 for code 16 with 3.0 for code 17 and takes 16.
        const double d = std::abs(key.left + key.width / 2 - middle);
        // On a tie the left key stays, as it comes first: Up from code 44, middle 2.75, is 0.5
        // away from both 30 and 31 and goes to 30. If the row does not exist, nothing is found and
        // the current key remains.
        if (d < distance) {
            distance = d;
            nearest = scanCode;
        }
    }
    return nearest;
}

void KeyboardView::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Left:
        setCurrentKey(neighbour(0, -1));
        break;
    case Qt::Key_Right:
        setCurrentKey(neighbour(0, 1));
        break;
    case Qt::Key_Up:
        setCurrentKey(neighbour(-1, 0));
        break;
    case Qt::Key_Down:
        setCurrentKey(neighbour(1, 0));
        break;
    case Qt::Key_Space:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        pressKey(m_current);
        break;
    default:
        // Returns without accept(), so that keys not used here still reach the parent widget.
        QWidget::keyPressEvent(event);
        return;
    }
    event->accept();
}

void KeyboardView::focusInEvent(QFocusEvent *event)
{
    QWidget::focusInEvent(event);
    forgetPictures();
    updateKeys({m_current});
    QAccessibleEvent focus(this, QAccessible::Focus);
    // Naming the child makes a reader announce the current key and not just the keyboard as a
    // whole.
    focus.setChild(int(characterKeys().indexOf(m_current)));
    QAccessible::updateAccessibility(&focus);
}

void KeyboardView::focusOutEvent(QFocusEvent *event)
{
    QWidget::focusOutEvent(event);
    forgetPictures();
    // By the time this is painted hasFocus() is false, and the key loses its dashed frame;
    // m_current is kept for when the focus returns.
    updateKeys({m_current});
}

} // namespace statisticswindow
