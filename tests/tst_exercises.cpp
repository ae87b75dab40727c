// SPDX-License-Identifier: GPL-3.0-or-later
#include "ExerciseFile.h"
#include "FileBytes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// The input takes at most this many characters, so no exercise line may be longer.
constexpr int MaxLineLength = 70;

// What the keys of each layout type, without and with Shift.
const QString RussianKeys = QStringLiteral("ё1234567890-=йцукенгшщзхъфывапролджэ\\ячсмитьбю. "
                                           "Ё!\"№;%:?*()_+ЙЦУКЕНГШЩЗХЪФЫВАПРОЛДЖЭ/ЯЧСМИТЬБЮ,");
// The first string is typed without Shift, the second with it, and the space closes the first. The
// order follows the keyboard for reading only, since the tests just ask whether a character is
// contained.
const QString EnglishKeys = QStringLiteral("`1234567890-=qwertyuiop[]asdfghjkl;'\\zxcvbnm,./ "
                                           "~!@#$%^&*()_+QWERTYUIOP{}ASDFGHJKL:\"|ZXCVBNM<>?");
// Lower case only. Where capitals are needed they are made with toUpper().
const QString RussianLetters = QStringLiteral("абвгдеёжзийклмнопрстуфхцчшщъыьэюя");
const QString EnglishLetters = QStringLiteral("abcdefghijklmnopqrstuvwxyz");

QString exercisesDir()
{
    // The build has to define EXERCISES_DIR as a quoted string, since QStringLiteral accepts
    // nothing but a literal.
    return QStringLiteral(EXERCISES_DIR);
}

QStringList exerciseNames()
{
    // Sorted by name, so the test rows come in the same order on each run. A folder that does not
    // exist gives an empty list and no error.
    return QDir(exercisesDir()).entryList(QDir::Files | QDir::NoDotAndDotDot, QDir::Name);
}

} // namespace

// Checks the exercise files themselves. Most tests share one table with a row per file found, so a
// new file is tested without a change here. everySubjectHasItsExercise lists its files by name and
// so notices one that is gone.
class TstExercises : public QObject
{
    Q_OBJECT

private slots:
    void everySubjectHasItsExercise_data();
    void everySubjectHasItsExercise();
    void typesOnTheLayoutOfItsLanguage_data() { addExerciseRows(); }
    void typesOnTheLayoutOfItsLanguage();
    void namesAreWhatTheDialogsExpect();

    void loadsWithLinesOfTypeableLength_data() { addExerciseRows(); }
    void loadsWithLinesOfTypeableLength();
    void isWrittenByTheProgramItself_data() { addExerciseRows(); }
    void isWrittenByTheProgramItself();
    void readsBackIdenticallyAfterAWrite_data() { addExerciseRows(); }
    void readsBackIdenticallyAfterAWrite();

private:
    // Kept out of the slots section, because Qt Test would otherwise run it as a test of its own.
    void addExerciseRows();
};

void TstExercises::addExerciseRows()
{
    QTest::addColumn<QString>("path");
    const QStringList names = exerciseNames();
    // Stops with a failure that names the folder if nothing was found, so a wrong path cannot pass
    // as a set of exercises without faults.
    QVERIFY2(!names.isEmpty(), qPrintable(QStringLiteral("no exercises in ") + exercisesDir()));
    for (const QString &name : names)
        QTest::newRow(qPrintable(name)) << QDir(exercisesDir()).filePath(name);
}

void TstExercises::everySubjectHasItsExercise_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("mustContain");
    // The early exercises may use only keys already learnt, so the top row allows the home row as
    // well.
    QTest::addColumn<QString>("onlyFrom"); // empty: any key of the layout

    const QString ruHome = QStringLiteral("фывапролджэ");
    const QString ruTop = QStringLiteral("йцукенгшщзхъ");
    const QString enHome = QStringLiteral("asdfghjkl;");
    const QString enTop = QStringLiteral("qwertyuiop");
    // Added to each restricted set, because words are separated by spaces and the test itself
    // joins the lines with them.
    const QString space = QStringLiteral(" ");

    // The first exercise a newcomer gets: the set-up copies it beside the program.
    QTest::newRow("Russian home row") << "ru-1-home-row.txt" << ruHome << ruHome + space;
    QTest::newRow("Russian top row") << "ru-2-top-row.txt" << ruTop << ruHome + ruTop + space;
    QTest::newRow("Russian bottom row") << "ru-3-bottom-row.txt" << QStringLiteral("ячсмитьбю.,") << QString();
    // Small and capital letters both have to occur, 66 characters for the Russian alphabet with ё.
    QTest::newRow("Russian alphabet") << "ru-4-all-letters.txt" << RussianLetters + RussianLetters.toUpper()
                                      << QString();
    QTest::newRow("Russian words") << "ru-5-words.txt" << RussianLetters << QString();
    QTest::newRow("Russian sentences") << "ru-6-sentences.txt" << QStringLiteral(".,!?:;-\"") << QString();
    QTest::newRow("Russian digits and signs")
        << "ru-7-digits-and-punctuation.txt" << QStringLiteral("0123456789№;%:?*()_+-=/") << QString();
    QTest::newRow("English home row") << "en-1-home-row.txt" << enHome << enHome + space;
    QTest::newRow("English top row") << "en-2-top-row.txt" << enTop << enHome + enTop + space;
    QTest::newRow("English bottom row") << "en-3-bottom-row.txt" << QStringLiteral("zxcvbnm,./") << QString();
    QTest::newRow("English alphabet") << "en-4-all-letters.txt" << EnglishLetters + EnglishLetters.toUpper()
                                      << QString();
    QTest::newRow("English words") << "en-5-words.txt" << EnglishLetters << QString();
    QTest::newRow("English sentences") << "en-6-sentences.txt" << QStringLiteral(".,!?:;-\"'") << QString();
    QTest::newRow("digits and symbols") << "en-7-digits-and-symbols.txt"
                                        << QStringLiteral("0123456789`~!@#$%^&*()-_=+[]{}\\|;:'\",.<>/?") << QString();
}

void TstExercises::everySubjectHasItsExercise()
{
    QFETCH(QString, name);
    QFETCH(QString, mustContain);
    QFETCH(QString, onlyFrom);

    const outcome::Result<exercise::Lines> loaded = exercise::load(QDir(exercisesDir()).filePath(name));
    QVERIFY2(loaded.ok(), qPrintable(loaded.error()));
    // Joined so that a required character may stand in any line. The lines are not each expected
    // to contain the whole set.
    const QString text = loaded->lines.join(QLatin1Char(' '));
    for (const QChar c : mustContain)
        QVERIFY2(text.contains(c), qPrintable(QStringLiteral("no '%1'").arg(c)));
    // An empty onlyFrom makes the loop run over an empty string, so nothing is checked and any
    // character is accepted.
    for (const QChar c : onlyFrom.isEmpty() ? QString() : text)
        QVERIFY2(onlyFrom.contains(c), qPrintable(QStringLiteral("'%1' is not practised yet").arg(c)));
}

void TstExercises::typesOnTheLayoutOfItsLanguage()
{
    QFETCH(QString, path);

    const QString name = QFileInfo(path).fileName();
    QVERIFY2(name.startsWith(QLatin1String("ru-")) || name.startsWith(QLatin1String("en-")),
             "the name tells the keyboard language");
    // The prefix picks the layout: № is accepted in a ru- file but not in an en- file, and @ the
    // other way round. A tab is in neither set and fails in both.
    const QString &keys = name.startsWith(QLatin1String("ru-")) ? RussianKeys : EnglishKeys;
    const outcome::Result<exercise::Lines> loaded = exercise::load(path);
    QVERIFY2(loaded.ok(), qPrintable(loaded.error()));
    for (const QString &line : loaded->lines) {
        for (const QChar c : line)
            QVERIFY2(keys.contains(c), qPrintable(QStringLiteral("no key for '%1' in: %2").arg(c).arg(line)));
    }
}

void TstExercises::namesAreWhatTheDialogsExpect()
{
    // The anchors make the pattern cover the whole name: small Latin letters, digits and hyphens,
    // then .txt. "ru-1-home-row.txt" passes, while a capital or a space does not.
    static const QRegularExpression plainName(QStringLiteral("^[a-z0-9-]+\\.txt$"));
    for (const QString &name : exerciseNames())
        QVERIFY2(plainName.match(name).hasMatch(), qPrintable(name));
}

void TstExercises::loadsWithLinesOfTypeableLength()
{
    QFETCH(QString, path);

    const outcome::Result<exercise::Lines> loaded = exercise::load(path);
    QVERIFY2(loaded.ok(), qPrintable(loaded.error()));
    QVERIFY(!loaded->lines.isEmpty());
    for (const QString &line : loaded->lines) {
        // The limit is the constant of 70 above and not exercise::MaxLineLength, which is the far
        // larger length at which loading cuts a line. Loading alone would let a line of 71
        // through.
        QVERIFY2(line.size() <= MaxLineLength,
                 qPrintable(QStringLiteral("%1 characters: %2").arg(line.size()).arg(line)));
        QVERIFY2(!line.isEmpty(), "an empty line cannot be typed");
        // Spaces nobody sees at either end would be taken for errors by the user.
        QVERIFY2(line.trimmed() == line, qPrintable(QLatin1Char('"') + line + QLatin1Char('"')));
    }
}

void TstExercises::isWrittenByTheProgramItself()
{
    QFETCH(QString, path);

    // Reads the raw bytes and not the loaded lines, because the comparison below is about the
    // file's exact form.
    const QByteArray bytes = filebytes::read(path);
    // The files are RTF in spite of the .txt name. Plain text would load as well, but it is not
    // what saving produces.
    QVERIFY(bytes.startsWith("{\\rtf1"));
    const QStringList lines = exercise::parse(bytes);
    QVERIFY(!lines.isEmpty());
    // Byte for byte what the program writes when it saves these lines.
    QCOMPARE(bytes, exercise::toRtf(lines));
}

// Writes and reads twice, first in memory and then through a real file. If only the second
// comparison fails, the cause lies in saving or loading and not in the RTF conversion.
void TstExercises::readsBackIdenticallyAfterAWrite()
{
    QFETCH(QString, path);

    const outcome::Result<exercise::Lines> loaded = exercise::load(path);
    QVERIFY2(loaded.ok(), qPrintable(loaded.error()));
    QCOMPARE(exercise::parse(exercise::toRtf(loaded->lines)), loaded->lines);

    // The copy goes to a temporary folder, so the exercise files are not written to.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString copy = dir.filePath(QStringLiteral("copy.txt"));
    QCOMPARE(exercise::save(copy, loaded->lines).error(), QString());
    const outcome::Result<exercise::Lines> reloaded = exercise::load(copy);
    QVERIFY2(reloaded.ok(), qPrintable(reloaded.error()));
    QCOMPARE(reloaded->lines, loaded->lines);
}

// Supplies main. The .moc file has to follow because the test class is declared in this source
// file.
QTEST_MAIN(TstExercises)
#include "tst_exercises.moc"
