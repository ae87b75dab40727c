#pragma once

#include "LayoutCharacters.h"
#include "WordList.h"

#include <QByteArray>
#include <QString>

#include <optional>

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

// Fewer usable words than this make the dictionary garbage.
constexpr qsizetype MinimumWords = 50;

// The words read from a dictionary, or why there are none.
struct ReadResult
{
    std::optional<WordList> words;
    QString problem; // empty when there are words
};

// The words of the dictionary made of the layout's lower-case letters. None, and the reason,
// when a file is missing or unreadable, its encoding unknown to Qt, or it holds too few such
// words.
ReadResult read(const DictionaryFiles &files, const LayoutCharacters &layout);

// The same from the files' bytes.
ReadResult parse(const QByteArray &dic, const QByteArray &aff, const LayoutCharacters &layout);

} // namespace training::hunspell
