// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "LayoutCharacters.h"
#include "Result.h"
#include "WordList.h"

#include <QByteArray>
#include <QString>

// Hunspell dictionaries: a .dic file with the count of entries on its first line and one
// "word/FLAGS" entry a line, and a .aff file whose SET line names the encoding of both. Only
// the stems are used, the words as listed, without the forms the affix rules would make.
namespace training::hunspell {

// Where Debian's hunspell-ru and hunspell-en-us put their files.
QString systemFolder();

struct DictionaryFiles
{
    QString dic;
    QString aff;
};

// ru_RU or en_US in the folder.
DictionaryFiles filesFor(Language language, const QString &folder);

// The encoding named by the SET line of the affix file, as Qt knows it; ISO8859-1, Hunspell's
// default, when there is none.
QByteArray encodingOf(const QByteArray &affixFile);

// Larger files are not read: the whole Russian dictionary is under 4 MB.
constexpr qint64 MaxFileSize = qint64(64) * 1024 * 1024;

// Fewer usable words than this make the dictionary garbage.
constexpr qsizetype MinimumWords = 50;

// Why a dictionary gave no words: the program's words for it, and whether there is no such file
// at all, which the windows say in words of their own.
struct Problem
{
    QString message;
    bool missing = false;
};

// The words of the dictionary made of the layout's lower-case letters. None, and the reason
// naming the file, when a file is missing, unreadable, no regular file (a named pipe, a device:
// never waited for) or larger than MaxFileSize; none when its encoding is unknown to Qt or it
// holds too few such words. Slow enough for a worker thread (see VocabularyLoader).
outcome::Result<WordList, Problem> read(const DictionaryFiles &files, const LayoutCharacters &layout);

// The same from the files' bytes.
outcome::Result<WordList, Problem> parse(const QByteArray &dic, const QByteArray &aff, const LayoutCharacters &layout);

} // namespace training::hunspell
