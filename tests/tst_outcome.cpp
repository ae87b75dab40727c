// SPDX-License-Identifier: GPL-3.0-or-later
#include "Result.h"

#include <QtTest>

#include <memory>

namespace {

// Succeeds only for even numbers: halve(10) holds 5, while halve(7) fails with the number set into
// the text. A plain return of an int converts into a success; a failure has to be made by name
// through failed().
outcome::Result<int> halve(int number)
{
    // Compared with zero and not with 1, because in C++ the remainder of a negative odd number is
    // -1.
    if (number % 2 != 0)
        return outcome::Result<int>::failed(QStringLiteral("%1 не делится пополам.").arg(number));
    return number / 2;
}

enum class Kind { Missing, TooLarge };
// A reason with parts of its own in place of a text. It is filled by braces in member order, so
// reordering the members breaks that call.
struct Problem
{
    Kind kind;
    QString systemWords;
};

} // namespace

class TestOutcome : public QObject
{
    Q_OBJECT

private slots:
    void aValueIsASuccessWithoutWords()
    {
        const outcome::Result<int> half = halve(10);
        QVERIFY(half.ok());
        QVERIFY(bool(half));
        QCOMPARE(half.value(), 5);
        QCOMPARE(*half, 5);
        QVERIFY(half.error().isEmpty());
    }

    void aFailureKeepsItsReasonAndHasNoValue()
    {
        const outcome::Result<int> half = halve(7);
        QVERIFY(!half.ok());
        QVERIFY(!bool(half));
        QCOMPARE(half.error(), QStringLiteral("7 не делится пополам."));
        QCOMPARE(half.valueOr(-1), -1);
    }

    // An empty text must never read as success, whatever the caller passed.
    void aFailureWithoutWordsStillFails_data()
    {
        // The two rows differ in isNull() but not in isEmpty(): a check for null alone would let
        // the second one through.
        QTest::addColumn<QString>("reason");
        QTest::newRow("empty") << QString();
        QTest::newRow("empty literal") << QStringLiteral("");
    }
    void aFailureWithoutWordsStillFails()
    {
        QFETCH(QString, reason);
        // The form with a value and the one without are both tried, as each has to put the general
        // text in place of the missing one.
        const auto withValue = outcome::Result<QString>::failed(reason);
        QVERIFY(!withValue.ok());
        QCOMPARE(withValue.error(), outcome::unknownFailure());
        const auto done = outcome::Result<>::failed(reason);
        QVERIFY(!done.ok());
        QCOMPARE(done.error(), outcome::unknownFailure());
    }

    // A string value and a string reason are told apart by how they were made, not by their text.
    void aTextValueIsNotTakenForAReason()
    {
        const outcome::Result<QString> empty = QString();
        QVERIFY(empty.ok());
        QVERIFY(empty.value().isEmpty());
        const outcome::Result<QString> words = QStringLiteral("слово");
        QVERIFY(words.ok());
        QCOMPARE(words.value(), QStringLiteral("слово"));
    }

    void doneHasNothingButItsOutcome()
    {
        const auto done = outcome::Result<>::done();
        QVERIFY(done.ok());
        QVERIFY(done.error().isEmpty());
        const auto failed = outcome::Result<>::failed(QStringLiteral("Диск заполнен."));
        QVERIFY(!failed.ok());
        QCOMPARE(failed.error(), QStringLiteral("Диск заполнен."));
    }

    void aReasonOfItsOwnKeepsItsParts()
    {
        using Read = outcome::Result<QByteArray, Problem>;
        const Read read = QByteArray("abc");
        QCOMPARE(read.value(), QByteArray("abc"));
        const Read missing = Read::failed({Kind::TooLarge, QStringLiteral("File too large")});
        QVERIFY(!missing.ok());
        QVERIFY(missing.reason().kind == Kind::TooLarge);
        QCOMPARE(missing.reason().systemWords, QStringLiteral("File too large"));
    }

    void aFailurePassesOnAsAnotherValuesFailure()
    {
        const outcome::Result<int> half = halve(3);
        // Only the reason crosses over; no conversion from int to QStringList is needed, since a
        // failure has no value to convert.
        const outcome::Result<QStringList> lines = half.failedAs<QStringList>();
        QVERIFY(!lines.ok());
        QCOMPARE(lines.error(), QStringLiteral("3 не делится пополам."));
        const outcome::Result<> done = outcome::Result<>::failed(QStringLiteral("Нет.")).failedAs<void>();
        QCOMPARE(done.error(), QStringLiteral("Нет."));
    }

    void aValueThatOnlyMovesCanBeTakenOut()
    {
        // Not const, because the pointer has to be moved out: value() is called on an rvalue, and
        // a std::unique_ptr cannot be copied.
        outcome::Result<std::unique_ptr<int>> owned = std::make_unique<int>(4);
        QVERIFY(owned.ok());
        std::unique_ptr<int> taken = std::move(owned).value();
        QCOMPARE(*taken, 4);
    }
};

// No application object is made; nothing above needs an event loop or a window.
QTEST_APPLESS_MAIN(TestOutcome)
#include "tst_outcome.moc"
