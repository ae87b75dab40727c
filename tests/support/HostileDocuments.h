// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// Small documents and dictionaries built to cost a reader as much as they can: list labels that
// would grow to gigabytes, a dictionary of nothing but zero bytes. The tests read them, and the
// fuzzers start from them.
namespace hostile {

struct Sample
{
    QString name;
    QByteArray bytes;
};

// The start value Word and LibreOffice are given in these documents: near the top of an int.
constexpr int HugeStart = 2147483000;

// A .docx whose one list item is numbered in letters from HugeStart with a level text of "%1"
// 2000 times.
QByteArray docxLetterLabel();
// A .docx of eight such levels, the deepest showing all eight, several times over.
QByteArray docxEightLetterLevels();
// A .odt of ten nested levels of letters that repeat (num-letter-sync), each from HugeStart,
// the deepest showing all ten.
QByteArray odtLetterSyncLevels();

// The three documents above, named for the fuzz corpus.
QList<Sample> documents();
// Dictionaries for the dictionary reader: its fuzz input is the affix file, a zero byte, then
// the dictionary.
QList<Sample> dictionaries();

} // namespace hostile
