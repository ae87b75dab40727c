// SPDX-License-Identifier: GPL-3.0-or-later
#include "EvdevKeys.h"
#include "KeyboardLayout.h"
#include "KeyboardLayoutFilter.h"

#include <QClipboard>
#include <QDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QtTest>

#include <memory>

using keyboard::Layout;

namespace {

using evdev::scan;

// Serves both the characterAt and the typing tables as a code that the Russian layout has no
// character for. A value that gains a character there would break the rows that expect nothing or
// the desktop's text.
constexpr quint32 kUnknownScanCode = 300;

// Turns a null QChar into a null string. QString(QChar()) would instead hold one U+0000 character
// and differ from the QString() that the table rows expect.
QString shown(QChar character)
{
    return character.isNull() ? QString() : QString(character);
}

// One key as the desktop delivers it. The scan code says which physical key it is, the text says
// what the desktop layout made of it. Caps Lock has no modifier of its own here and shows just in
// the case of the text.
struct Keystroke
{
    int key;
    Qt::KeyboardModifiers modifiers;
    // Zero stands for an event that carries no native scan code.
    quint32 scanCode;
    QString text;
};

using Keystrokes = QList<Keystroke>;

// The keys that spell "ghbdtn" on a US desktop; the Russian layout has "привет" there.
Keystrokes privetOnUsDesktop()
{
    // The order of the rows spells the word: G gives п, H р, B и, D в, T е and N т.
    return {{Qt::Key_G, Qt::NoModifier, scan(evdev::KeyG), QStringLiteral("g")},
            {Qt::Key_H, Qt::NoModifier, scan(evdev::KeyH), QStringLiteral("h")},
            {Qt::Key_B, Qt::NoModifier, scan(evdev::KeyB), QStringLiteral("b")},
            {Qt::Key_D, Qt::NoModifier, scan(evdev::KeyD), QStringLiteral("d")},
            {Qt::Key_T, Qt::NoModifier, scan(evdev::KeyT), QStringLiteral("t")},
            {Qt::Key_N, Qt::NoModifier, scan(evdev::KeyN), QStringLiteral("n")}};
}

// A copy of the fields of one delivered event. The events are stack objects of the sender, so
// keeping pointers to them would leave the recorder with dangling ones.
struct ReceivedKey
{
    QEvent::Type type;
    int key;
    Qt::KeyboardModifiers modifiers;
    quint32 scanCode;
    quint32 virtualKey;
    quint32 nativeModifiers;
    QString text;
    bool autoRepeat;
    int count;
};

// Watches one widget and notes every key event that actually reaches it.
class KeyRecorder : public QObject
{
public:
    // Qt runs the filters of the application object before those of the receiving object. The
    // recorder therefore sees an event after the layout filter on qApp has had its turn.
    explicit KeyRecorder(QObject *target) { target->installEventFilter(this); }

    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) {
            const auto *key = static_cast<const QKeyEvent *>(event);
            m_keys.append({key->type(), key->key(), key->modifiers(), key->nativeScanCode(), key->nativeVirtualKey(),
                           key->nativeModifiers(), key->text(), key->isAutoRepeat(), key->count()});
        }
        // Returning false lets the event go on to the widget, so an editor still takes the text
        // that typing() compares afterwards.
        return false;
    }

    // Copies the events of one type in the order of arrival, so presses and releases can be
    // counted and read apart.
    QList<ReceivedKey> keys(QEvent::Type type) const
    {
        QList<ReceivedKey> result;
        for (const ReceivedKey &key : m_keys) {
            if (key.type == type)
                result.append(key);
        }
        return result;
    }

    // Joins the text of one event type: six presses that carry п, р, и, в, е and т give "привет".
    QString text(QEvent::Type type) const
    {
        QString result;
        for (const ReceivedKey &key : keys(type))
            result += key.text;
        return result;
    }

private:
    QList<ReceivedKey> m_keys;
};

// Sends the press and then the release straight to the widget, so neither focus nor a visible
// window is needed. sendEvent is synchronous: when this returns, the recorder and the editor
// already hold the result.
void sendKeystroke(QWidget *target, const Keystroke &stroke)
{
    // The two zeros are the native virtual key and the native modifiers, which these tests leave
    // out. rewrittenEventKeepsKeyAndNativeValues() builds its own event to cover them.
    QKeyEvent press(QEvent::KeyPress, stroke.key, stroke.modifiers, stroke.scanCode, 0, 0, stroke.text);
    QApplication::sendEvent(target, &press);
    // The release carries the same text as the press, because typing() expects the layout to apply
    // to both.
    QKeyEvent release(QEvent::KeyRelease, stroke.key, stroke.modifiers, stroke.scanCode, 0, 0, stroke.text);
    QApplication::sendEvent(target, &release);
}

enum class Target { LineEdit, PlainTextEdit, PlainTextViewport, OtherWidget, LineEditInDialog };

// Keeps the widget tree alive apart from the widget that gets the keys. The receiver is the owner
// itself or something inside it, so the pointer is valid just as long as the owner lives.
struct TargetWidgets
{
    std::unique_ptr<QWidget> owner;
    QWidget *receiver = nullptr;
};

// Builds the widget for one table row. Nothing is shown, since the keys are sent directly to the
// receiver.
TargetWidgets makeTarget(Target target)
{
    TargetWidgets widgets;
    switch (target) {
    case Target::LineEdit:
        widgets.owner = std::make_unique<QLineEdit>();
        widgets.receiver = widgets.owner.get();
        break;
    case Target::PlainTextEdit:
    case Target::PlainTextViewport: {
        auto edit = std::make_unique<QPlainTextEdit>();
        // The receiver has to be read before the move below, which leaves edit null. For the
        // viewport case the keys go to the inner widget while the whole edit stays the owner.
        widgets.receiver = target == Target::PlainTextEdit ? edit.get() : edit->viewport();
        widgets.owner = std::move(edit);
        break;
    }
    case Target::OtherWidget:
        widgets.owner = std::make_unique<QWidget>();
        widgets.receiver = widgets.owner.get();
        break;
    case Target::LineEditInDialog:
        widgets.owner = std::make_unique<QDialog>();
        // The dialog is the parent of the field and deletes it, so the unique_ptr on the dialog is
        // enough. The field is an ordinary QLineEdit; what sets this case apart is the QDialog
        // around it.
        widgets.receiver = new QLineEdit(widgets.owner.get());
        break;
    }
    return widgets;
}

// Reads the text of either editor type through qobject_cast, which gives null for a widget of
// another class. A widget that is neither kind yields a null string.
QString editorText(const QWidget *widget)
{
    if (const auto *line = qobject_cast<const QLineEdit *>(widget))
        return line->text();
    if (const auto *plain = qobject_cast<const QPlainTextEdit *>(widget))
        return plain->toPlainText();
    return QString();
}

} // namespace

// QTest::addColumn and QFETCH pass these types through the meta-type system. The macro specialises
// a global template, so it has to stand outside the unnamed namespace and after the types are
// complete.
Q_DECLARE_METATYPE(keyboard::Layout)
Q_DECLARE_METATYPE(Keystroke)
Q_DECLARE_METATYPE(Keystrokes)
Q_DECLARE_METATYPE(Target)

class TstKeyboardLayout : public QObject
{
    Q_OBJECT

private slots:
    // QtTest finds these three by name. initTestCase() runs once before the first test, while
    // init() and cleanup() run around each test function and around each row of its table.
    void initTestCase();
    void init();
    void cleanup();

    // A slot whose name ends in _data fills the table for the slot of the same name without the
    // suffix. Renaming one without the other leaves the test with no rows to fetch.
    void characterAt_data();
    void characterAt();
    void activate_data();
    void activate();

    void typing_data();
    void typing();
    void rewrittenEventKeepsKeyAndNativeValues();
    void otherModifiersPassUnchanged_data();
    void otherModifiersPassUnchanged();
    void ctrlVStillPastes();

private:
    // Installed once on the application and shared by the tests. As a member it stays alive while
    // the test functions run.
    widgets::KeyboardLayoutFilter m_filter;
};

void TstKeyboardLayout::initTestCase()
{
    // A filter on the application object sees the events of widgets created later too, so the
    // tests need not attach it to each editor they make.
    qApp->installEventFilter(&m_filter);
}

void TstKeyboardLayout::init()
{
    // The active layout is global to the program. Each row starts from Desktop, so a layout set by
    // an earlier row cannot change its outcome.
    keyboard::setActive(Layout::Desktop);
}

void TstKeyboardLayout::cleanup()
{
    // QtTest calls this after a failed row as well, so an early return from a QCOMPARE does not
    // leave a layout switched on.
    keyboard::setActive(Layout::Desktop);
}

void TstKeyboardLayout::characterAt_data()
{
    // The values streamed into a row must follow this order and these types, which is why the zero
    // scan code below is written as quint32(0). Plain literals are read as UTF-8 and become
    // QString.
    QTest::addColumn<Layout>("layout");
    QTest::addColumn<quint32>("scanCode");
    QTest::addColumn<bool>("shift");
    QTest::addColumn<bool>("capsLock");
    QTest::addColumn<QString>("expected");

    const Layout ru = Layout::Russian;
    const Layout us = Layout::UsEnglish;
    QTest::newRow("ru top row starts with й") << ru << scan(evdev::KeyQ) << false << false << "й";
    QTest::newRow("ru top row ends with ъ") << ru << scan(evdev::KeyRightBrace) << false << false << "ъ";
    QTest::newRow("ru home row starts with ф") << ru << scan(evdev::KeyA) << false << false << "ф";
    QTest::newRow("ru ж on semicolon key") << ru << scan(evdev::KeySemicolon) << false << false << "ж";
    QTest::newRow("ru home row ends with э") << ru << scan(evdev::KeyApostrophe) << false << false << "э";
    QTest::newRow("ru bottom row starts with я") << ru << scan(evdev::KeyZ) << false << false << "я";
    QTest::newRow("ru б on comma key") << ru << scan(evdev::KeyComma) << false << false << "б";
    QTest::newRow("ru ю on period key") << ru << scan(evdev::KeyDot) << false << false << "ю";
    // The slash key holds the Russian period, and with Shift the comma, because the comma and
    // period keys carry the letters б and ю.
    QTest::newRow("ru period on slash key") << ru << scan(evdev::KeySlash) << false << false << ".";
    QTest::newRow("ru comma on shift slash key") << ru << scan(evdev::KeySlash) << true << false << ",";
    QTest::newRow("ru ё on grave key") << ru << scan(evdev::KeyGrave) << false << false << "ё";
    QTest::newRow("ru Ё on shift grave key") << ru << scan(evdev::KeyGrave) << true << false << "Ё";
    QTest::newRow("ru digit 1") << ru << scan(evdev::Key1) << false << false << "1";
    QTest::newRow("ru quote on shift 2") << ru << scan(evdev::Key2) << true << false << "\"";
    QTest::newRow("ru № on shift 3") << ru << scan(evdev::Key3) << true << false << "№";
    QTest::newRow("ru colon on shift 6") << ru << scan(evdev::Key6) << true << false << ":";
    QTest::newRow("ru question mark on shift 7") << ru << scan(evdev::Key7) << true << false << "?";
    QTest::newRow("ru backslash") << ru << scan(evdev::KeyBackslash) << false << false << "\\";
    QTest::newRow("ru slash on shift backslash") << ru << scan(evdev::KeyBackslash) << true << false << "/";
    QTest::newRow("ru shift capital") << ru << scan(evdev::KeyG) << true << false << "П";
    // Caps Lock alone gives a capital, and together with Shift it gives a small letter again: on
    // letters the two cancel each other out.
    QTest::newRow("ru caps capital") << ru << scan(evdev::KeyA) << false << true << "Ф";
    QTest::newRow("ru caps and shift small") << ru << scan(evdev::KeyA) << true << true << "ф";
    // Whether Caps Lock applies depends on the character, not on the key. The comma key carries a
    // letter in Russian, so it is affected, and so is the grave key with ё.
    QTest::newRow("ru caps on letter of comma key") << ru << scan(evdev::KeyComma) << false << true << "Б";
    QTest::newRow("ru caps on ё") << ru << scan(evdev::KeyGrave) << false << true << "Ё";
    QTest::newRow("ru caps leaves digit") << ru << scan(evdev::Key3) << false << true << "3";
    QTest::newRow("ru caps leaves period") << ru << scan(evdev::KeySlash) << false << true << ".";
    // On a key without a letter Caps Lock has no say and Shift alone picks the character: 3 with
    // Caps Lock stays "3", and with both it is "№".
    QTest::newRow("ru caps and shift on digit gives symbol") << ru << scan(evdev::Key3) << true << true << "№";
    QTest::newRow("ru space") << ru << scan(evdev::KeySpace) << false << false << " ";
    // The extra key gives the same backslash as the backslash key does, so two scan codes share
    // one character.
    QTest::newRow("ru extra iso key") << ru << scan(evdev::Key102nd) << false << false << "\\";

    QTest::newRow("us q") << us << scan(evdev::KeyQ) << false << false << "q";
    QTest::newRow("us shift q") << us << scan(evdev::KeyQ) << true << false << "Q";
    QTest::newRow("us caps q") << us << scan(evdev::KeyQ) << false << true << "Q";
    QTest::newRow("us caps and shift q") << us << scan(evdev::KeyQ) << true << true << "q";
    QTest::newRow("us at on shift 2") << us << scan(evdev::Key2) << true << false << "@";
    QTest::newRow("us hash on shift 3") << us << scan(evdev::Key3) << true << false << "#";
    QTest::newRow("us plus on shift equal") << us << scan(evdev::KeyEqual) << true << false << "+";
    QTest::newRow("us brace on shift bracket") << us << scan(evdev::KeyRightBrace) << true << false << "}";
    QTest::newRow("us colon on shift semicolon") << us << scan(evdev::KeySemicolon) << true << false << ":";
    // The counterpart of ж above: the same key carries punctuation in US English, so Caps Lock
    // leaves the semicolon as it is.
    QTest::newRow("us caps leaves semicolon") << us << scan(evdev::KeySemicolon) << false << true << ";";
    QTest::newRow("us quote on shift apostrophe") << us << scan(evdev::KeyApostrophe) << true << false << "\"";
    QTest::newRow("us tilde on shift grave") << us << scan(evdev::KeyGrave) << true << false << "~";
    QTest::newRow("us pipe on shift backslash") << us << scan(evdev::KeyBackslash) << true << false << "|";
    QTest::newRow("us less on shift comma") << us << scan(evdev::KeyComma) << true << false << "<";
    QTest::newRow("us question mark on shift slash") << us << scan(evdev::KeySlash) << true << false << "?";
    QTest::newRow("us space") << us << scan(evdev::KeySpace) << false << false << " ";

    // From here a null string is expected, meaning that the layout has no character for the key.
    // Keypad, Enter and function keys belong here although their scan codes are real ones.
    QTest::newRow("no scan code") << ru << quint32(0) << false << false << QString();
    QTest::newRow("unknown scan code") << ru << kUnknownScanCode << false << false << QString();
    QTest::newRow("keypad key") << ru << scan(evdev::KeyKeypad1) << false << false << QString();
    QTest::newRow("enter key") << us << scan(evdev::KeyEnter) << false << false << QString();
    QTest::newRow("function key") << us << scan(evdev::KeyF1) << false << false << QString();
    // Desktop has no characters of its own, so even a letter key gives none.
    QTest::newRow("desktop layout") << Layout::Desktop << scan(evdev::KeyQ) << false << false << QString();
}

void TstKeyboardLayout::characterAt()
{
    QFETCH(Layout, layout);
    QFETCH(quint32, scanCode);
    QFETCH(bool, shift);
    QFETCH(bool, capsLock);
    QFETCH(QString, expected);

    const QChar character = keyboard::characterAt(layout, scanCode, shift, capsLock);
    // QString compares a null string and an empty one as equal, so the null state is checked
    // separately from the text.
    QCOMPARE(character.isNull(), expected.isNull());
    QCOMPARE(shown(character), expected);
}

// Each row gives the layout set beforehand, the name passed to activate(), its return value and
// the layout active afterwards. In the rejected rows the last column repeats the first: a refused
// name must leave the choice alone.
void TstKeyboardLayout::activate_data()
{
    QTest::addColumn<Layout>("before");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<Layout>("after");

    QTest::newRow("russian from desktop") << Layout::Desktop << "00000419" << true << Layout::Russian;
    QTest::newRow("us english from russian") << Layout::Russian << "00000409" << true << Layout::UsEnglish;
    // The result says that the name was recognised, not that anything changed: choosing the layout
    // that is already active still returns true.
    QTest::newRow("russian again") << Layout::Russian << "00000419" << true << Layout::Russian;
    QTest::newRow("unknown name keeps russian") << Layout::Russian << "00000407" << false << Layout::Russian;
    QTest::newRow("unknown name keeps desktop") << Layout::Desktop << "00000408" << false << Layout::Desktop;
    QTest::newRow("empty name keeps us english") << Layout::UsEnglish << "" << false << Layout::UsEnglish;
    // Names must match exactly; a leading space is not trimmed away.
    QTest::newRow("name with spaces rejected") << Layout::UsEnglish << " 00000419" << false << Layout::UsEnglish;
}

void TstKeyboardLayout::activate()
{
    QFETCH(Layout, before);
    QFETCH(QString, name);
    QFETCH(bool, accepted);
    QFETCH(Layout, after);

    keyboard::setActive(before);
    // Confirms the starting point first, so that a failure further down can be put on activate()
    // and not on setActive().
    QCOMPARE(keyboard::active(), before);
    QCOMPARE(keyboard::activate(name), accepted);
    QCOMPARE(keyboard::active(), after);
}

void TstKeyboardLayout::typing_data()
{
    QTest::addColumn<Target>("target");
    QTest::addColumn<Layout>("layout");
    QTest::addColumn<Keystrokes>("keystrokes");
    QTest::addColumn<QString>("expected");

    const Keystroke shiftG{Qt::Key_G, Qt::ShiftModifier, scan(evdev::KeyG), QStringLiteral("G")};
    // Caps Lock has to be worked out from the text: a capital without Shift means that it is on,
    // so the Russian result is "П".
    const Keystroke capsG{Qt::Key_G, Qt::NoModifier, scan(evdev::KeyG), QStringLiteral("G")};
    // A small letter despite Shift also means that Caps Lock is on. Shift and Caps Lock then
    // cancel out and the result is "п".
    const Keystroke capsShiftG{Qt::Key_G, Qt::ShiftModifier, scan(evdev::KeyG), QStringLiteral("g")};
    // The Qt key here is the number sign and not 3. The scan code still names the key for 3, and
    // Shift on it gives "№".
    const Keystroke shift3{Qt::Key_NumberSign, Qt::ShiftModifier, scan(evdev::Key3), QStringLiteral("#")};
    const Keystroke space{Qt::Key_Space, Qt::NoModifier, scan(evdev::KeySpace), QStringLiteral(" ")};
    const Keystroke keypad1{Qt::Key_1, Qt::KeypadModifier, scan(evdev::KeyKeypad1), QStringLiteral("1")};
    // Without a usable scan code the physical key is unknown, so the desktop's "g" must come
    // through although the Qt key says G.
    const Keystroke gWithoutScanCode{Qt::Key_G, Qt::NoModifier, 0, QStringLiteral("g")};
    const Keystroke gUnknownScanCode{Qt::Key_G, Qt::NoModifier, kUnknownScanCode, QStringLiteral("g")};
    const Keystroke russianPe{Qt::Key_G, Qt::NoModifier, scan(evdev::KeyG), QStringLiteral("п")};
    // What a Russian desktop sends for the Q and A keys. The scan codes lead back to "qa" whatever
    // the text was.
    const Keystrokes russianDesktopQa{{Qt::Key_Q, Qt::NoModifier, scan(evdev::KeyQ), QStringLiteral("й")},
                                      {Qt::Key_A, Qt::NoModifier, scan(evdev::KeyA), QStringLiteral("ф")}};

    QTest::newRow("line edit privet") << Target::LineEdit << Layout::Russian << privetOnUsDesktop() << "привет";
    QTest::newRow("plain text edit privet")
        << Target::PlainTextEdit << Layout::Russian << privetOnUsDesktop() << "привет";
    // The viewport is a plain inner widget and not a QPlainTextEdit itself, so the filter has to
    // recognise it by the edit it belongs to.
    QTest::newRow("plain text viewport privet")
        << Target::PlainTextViewport << Layout::Russian << privetOnUsDesktop() << "привет";
    QTest::newRow("shift capital") << Target::LineEdit << Layout::Russian << Keystrokes{shiftG} << "П";
    QTest::newRow("caps seen in uppercase text") << Target::LineEdit << Layout::Russian << Keystrokes{capsG} << "П";
    QTest::newRow("caps and shift seen in lowercase text")
        << Target::LineEdit << Layout::Russian << Keystrokes{capsShiftG} << "п";
    QTest::newRow("number sign on shift 3") << Target::LineEdit << Layout::Russian << Keystrokes{shift3} << "№";
    QTest::newRow("space stays space") << Target::LineEdit << Layout::Russian << Keystrokes{space, russianPe} << " п";
    QTest::newRow("us english on russian desktop") << Target::LineEdit << Layout::UsEnglish << russianDesktopQa << "qa";
    QTest::newRow("desktop layout as sent") << Target::LineEdit << Layout::Desktop << privetOnUsDesktop() << "ghbdtn";
    QTest::newRow("desktop layout in plain text edit")
        << Target::PlainTextEdit << Layout::Desktop << privetOnUsDesktop() << "ghbdtn";
    QTest::newRow("keypad key as sent") << Target::LineEdit << Layout::Russian << Keystrokes{keypad1} << "1";
    QTest::newRow("no scan code as sent") << Target::LineEdit << Layout::Russian << Keystrokes{gWithoutScanCode} << "g";
    QTest::newRow("unknown scan code as sent")
        << Target::LineEdit << Layout::Russian << Keystrokes{gUnknownScanCode} << "g";
    // A widget that is not a text editor gets the keys as the desktop typed them, even while
    // Russian is active.
    QTest::newRow("other widget as sent") << Target::OtherWidget << Layout::Russian << privetOnUsDesktop() << "ghbdtn";
    // A file name typed into the open dialog keeps the desktop's layout.
    QTest::newRow("dialog's field as sent")
        << Target::LineEditInDialog << Layout::Russian << privetOnUsDesktop() << "ghbdtn";
}

void TstKeyboardLayout::typing()
{
    QFETCH(Target, target);
    QFETCH(Layout, layout);
    QFETCH(Keystrokes, keystrokes);
    QFETCH(QString, expected);

    keyboard::setActive(layout);
    const TargetWidgets widgets = makeTarget(target);
    // Declared after the widgets, so it is destroyed before the widget it watches.
    const KeyRecorder recorder(widgets.receiver);
    for (const Keystroke &stroke : keystrokes)
        sendKeystroke(widgets.receiver, stroke);

    // One press and one release per keystroke: an event that is replaced must be neither swallowed
    // nor delivered twice to the widget.
    QCOMPARE(recorder.keys(QEvent::KeyPress).size(), keystrokes.size());
    QCOMPARE(recorder.keys(QEvent::KeyRelease).size(), keystrokes.size());
    QCOMPARE(recorder.text(QEvent::KeyPress), expected);
    QCOMPARE(recorder.text(QEvent::KeyRelease), expected);
    // Here the owner is the editor that took the keys, so its content can be compared too. The
    // remaining targets are judged by what the recorder saw.
    if (target == Target::LineEdit || target == Target::PlainTextEdit)
        QCOMPARE(editorText(widgets.owner.get()), expected);
}

// Sends one key with distinctive values in its fields and checks that the text alone differs on
// arrival, "П" in place of "G".
void TstKeyboardLayout::rewrittenEventKeepsKeyAndNativeValues()
{
    // Nonzero native values, and the auto-repeat flag set below, make a field that is dropped
    // while the event is rebuilt show up as a default.
    constexpr quint32 virtualKey = 0x47;
    constexpr quint32 nativeModifiers = 0x11;
    constexpr int count = 1;
    keyboard::setActive(Layout::Russian);
    QLineEdit edit;
    const KeyRecorder recorder(&edit);

    QKeyEvent press(QEvent::KeyPress, Qt::Key_G, Qt::ShiftModifier, scan(evdev::KeyG), virtualKey, nativeModifiers,
                    QStringLiteral("G"), true, count);
    QApplication::sendEvent(&edit, &press);

    const QList<ReceivedKey> keys = recorder.keys(QEvent::KeyPress);
    QCOMPARE(keys.size(), 1);
    const ReceivedKey &key = keys.first();
    QCOMPARE(key.text, QStringLiteral("П"));
    QCOMPARE(key.key, int(Qt::Key_G));
    QCOMPARE(key.modifiers, Qt::KeyboardModifiers(Qt::ShiftModifier));
    QCOMPARE(key.scanCode, scan(evdev::KeyG));
    QCOMPARE(key.virtualKey, virtualKey);
    QCOMPARE(key.nativeModifiers, nativeModifiers);
    QVERIFY(key.autoRepeat);
    QCOMPARE(key.count, count);
    // The sender reads the outcome from its own event object, so that object has to be accepted
    // even when the editor was handed another one.
    QVERIFY(press.isAccepted());
    QCOMPARE(edit.text(), QStringLiteral("П"));
}

void TstKeyboardLayout::otherModifiersPassUnchanged_data()
{
    QTest::addColumn<Layout>("layout");
    QTest::addColumn<Keystroke>("stroke");

    // In these rows the text differs from what the active layout has on that key, so a wrongly
    // rewritten event is noticed. Here the text is the control character 0x16, while Russian has м
    // on V.
    QTest::newRow("ctrl v") << Layout::Russian
                            << Keystroke{Qt::Key_V, Qt::ControlModifier, scan(evdev::KeyV), QStringLiteral("\x16")};
    // Shift alone is rewritten in the typing table; together with Ctrl it must not be.
    QTest::newRow("ctrl shift z") << Layout::Russian
                                  << Keystroke{Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier, scan(evdev::KeyZ),
                                               QStringLiteral("\x1a")};
    QTest::newRow("alt f") << Layout::Russian
                           << Keystroke{Qt::Key_F, Qt::AltModifier, scan(evdev::KeyF), QStringLiteral("f")};
    // US English would turn this ф into "a". With Meta held it has to stay ф.
    QTest::newRow("meta a us") << Layout::UsEnglish
                               << Keystroke{Qt::Key_A, Qt::MetaModifier, scan(evdev::KeyA), QStringLiteral("ф")};
    // The "@" was already chosen by the desktop through AltGr; rewriting by scan code would reduce
    // it to "q".
    QTest::newRow("altgr q") << Layout::UsEnglish
                             << Keystroke{Qt::Key_Q, Qt::GroupSwitchModifier, scan(evdev::KeyQ), QStringLiteral("@")};
}

void TstKeyboardLayout::otherModifiersPassUnchanged()
{
    QFETCH(Layout, layout);
    QFETCH(Keystroke, stroke);

    keyboard::setActive(layout);
    QLineEdit edit;
    const KeyRecorder recorder(&edit);
    sendKeystroke(&edit, stroke);

    const QList<ReceivedKey> keys = recorder.keys(QEvent::KeyPress);
    QCOMPARE(keys.size(), 1);
    QCOMPARE(keys.first().key, stroke.key);
    QCOMPARE(keys.first().modifiers, stroke.modifiers);
    QCOMPARE(keys.first().text, stroke.text);
}

// Checks the effect and not just the event: the line edit recognises paste by key and modifiers,
// so Ctrl+V has to arrive intact under the Russian layout. The field starts empty and must end up
// equal to the clipboard text.
void TstKeyboardLayout::ctrlVStillPastes()
{
    const QString pasted = QStringLiteral("вставка");
    QGuiApplication::clipboard()->setText(pasted);
    keyboard::setActive(Layout::Russian);
    QLineEdit edit;

    sendKeystroke(&edit, {Qt::Key_V, Qt::ControlModifier, scan(evdev::KeyV), QStringLiteral("\x16")});

    QCOMPARE(edit.text(), pasted);
}

QTEST_MAIN(TstKeyboardLayout)
#include "tst_keyboardlayout.moc"
