// SPDX-License-Identifier: GPL-3.0-or-later
#include "BareWidgets.h"
#include "ExerciseFile.h"

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextCursor>
#include <QWidget>

#include <cstdio>

// The floor of the outside measurements: the main window's plain widgets showing the exercise
// of the file given, with the least a practice does: a line typed to its length moves to the
// results view and to the end of the exercise, and the input is emptied. No key is checked.
int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: paltsekhod_bare <exercise file>\n");
        return 2;
    }
    const outcome::Result<exercise::Lines> loaded = exercise::load(QString::fromLocal8Bit(argv[1]));
    const std::unique_ptr<QWidget> window = bench::bareWindow(loaded.valueOr({}).lines.join(QLatin1Char('\n')));
    auto *exerciseView = window->findChild<QPlainTextEdit *>(QStringLiteral("exercise"));
    auto *results = window->findChild<QPlainTextEdit *>(QStringLiteral("results"));
    auto *input = window->findChild<QLineEdit *>(QStringLiteral("input"));
    QObject::connect(input, &QLineEdit::textChanged, input, [=](const QString &text) {
        const QString line = exerciseView->document()->firstBlock().text();
        if (text.size() < line.size())
            return;
        results->appendPlainText(text);
        QTextCursor cursor(exerciseView->document());
        cursor.movePosition(QTextCursor::NextBlock, QTextCursor::KeepAnchor);
        cursor.removeSelectedText();
        QTextCursor end(exerciseView->document());
        end.movePosition(QTextCursor::End);
        end.insertText(QLatin1Char('\n') + line);
        input->clear();
    });
    window->show();
    input->setFocus();
    return application.exec();
}
