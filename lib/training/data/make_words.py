#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Builds the word tables the training exercises are made of: words-ru.tsv and words-en.tsv
beside this script, from the FrequencyWords lists (ru_50k.txt, en_50k.txt: "WORD COUNT" a
line, most frequent first).

A form is kept when it is made of the language's lower-case letters and Hunspell accepts it
as it is written (the library itself, through its C interface, with Debian's ru_RU and en_US
dictionaries): names, foreign words and misspellings fall out. Forms keep their spelling, "ё"
included. Each row is "RANK<TAB>WORD<TAB>COUNT", RANK being the form's place in the source
list (1 = most frequent), so that the program can tell the common forms. See LICENSE.md.

Forms that blocked-ru.txt or blocked-en.txt beside this script name are left out: words a
school would not put before children (one regular expression a line for the whole form, "!"
before one that keeps an ordinary word).

Usage: make_words.py FREQUENCY_FOLDER [HUNSPELL_FOLDER]   (default /usr/share/hunspell)
"""
import ctypes
import ctypes.util
import os
import re
import sys

LANGUAGES = {
    "ru": ("ru_50k.txt", "ru_RU", "абвгдеёжзийклмнопрстуфхцчшщъыьэюя"),
    "en": ("en_50k.txt", "en_US", "abcdefghijklmnopqrstuvwxyz"),
}
# The program's lines take no longer words.
MAX_LENGTH = 24
# The sole one-letter English words; Hunspell accepts every letter alone.
ENGLISH_SINGLE_LETTERS = {"a", "i"}
# Forms left out by their rank in the source lists: three technical English terms and clippings
# of one another that Hunspell accepts but that make poor drill words.
LEFT_OUT_RANKS = {"en": {14400, 21741, 24742}}


class Hunspell:
    def __init__(self, folder, name):
        path = ctypes.util.find_library("hunspell-1.7") or "libhunspell-1.7.so"
        self._lib = ctypes.CDLL(path)
        self._lib.Hunspell_create.restype = ctypes.c_void_p
        self._lib.Hunspell_create.argtypes = [ctypes.c_char_p, ctypes.c_char_p]
        self._lib.Hunspell_destroy.argtypes = [ctypes.c_void_p]
        self._lib.Hunspell_spell.restype = ctypes.c_int
        self._lib.Hunspell_spell.argtypes = [ctypes.c_void_p, ctypes.c_char_p]
        self._lib.Hunspell_get_dic_encoding.restype = ctypes.c_char_p
        self._lib.Hunspell_get_dic_encoding.argtypes = [ctypes.c_void_p]
        aff = os.path.join(folder, name + ".aff")
        dic = os.path.join(folder, name + ".dic")
        for path in (aff, dic):
            if not os.path.isfile(path):
                sys.exit("No Hunspell dictionary file %s (Debian's hunspell-ru, hunspell-en-us)" % path)
        self._handle = self._lib.Hunspell_create(aff.encode(), dic.encode())
        if not self._handle:
            sys.exit("Hunspell could not load %s" % dic)
        encoding = self._lib.Hunspell_get_dic_encoding(self._handle).decode("ascii")
        self._encoding = "cp" + encoding[len("microsoft-cp"):] if encoding.lower().startswith("microsoft-cp") else encoding

    def accepts(self, word):
        try:
            encoded = word.encode(self._encoding)
        except UnicodeEncodeError:
            return False
        return self._lib.Hunspell_spell(self._handle, encoded) != 0

    def close(self):
        self._lib.Hunspell_destroy(self._handle)


class BlockList:
    """The forms a block list names: lines of regular expressions, each matched against the
    whole form; one starting with "!" keeps what the others would take; "#" starts a comment."""

    def __init__(self, path):
        self._blocked = []
        self._kept = []
        with open(path, encoding="utf-8") as source:
            for line in source:
                line = line.strip()
                if not line or line.startswith("#"):
                    continue
                if line.startswith("!"):
                    self._kept.append(re.compile(line[1:]))
                else:
                    self._blocked.append(re.compile(line))

    def blocks(self, word):
        return any(p.fullmatch(word) for p in self._blocked) and not any(p.fullmatch(word) for p in self._kept)


def rows(frequency_path, speller, letters, language, blocked):
    allowed = set(letters)
    seen = set()
    with open(frequency_path, encoding="utf-8") as source:
        for rank, line in enumerate(source, start=1):
            fields = line.split()
            if len(fields) != 2 or not fields[1].isdigit():
                continue
            word, count = fields[0], int(fields[1])
            if word in seen or not word or len(word) > MAX_LENGTH or not set(word) <= allowed:
                continue
            if language == "en" and len(word) == 1 and word not in ENGLISH_SINGLE_LETTERS:
                continue
            if rank in LEFT_OUT_RANKS.get(language, ()) or blocked.blocks(word):
                continue
            if speller.accepts(word):
                seen.add(word)
                yield rank, word, count


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    frequencies = sys.argv[1]
    hunspell_folder = sys.argv[2] if len(sys.argv) > 2 else "/usr/share/hunspell"
    here = os.path.dirname(os.path.abspath(__file__))
    for language, (list_name, dictionary, letters) in LANGUAGES.items():
        speller = Hunspell(hunspell_folder, dictionary)
        blocked = BlockList(os.path.join(here, "blocked-%s.txt" % language))
        kept = list(rows(os.path.join(frequencies, list_name), speller, letters, language, blocked))
        speller.close()
        path = os.path.join(here, "words-%s.tsv" % language)
        with open(path + ".new", "w", encoding="utf-8", newline="\n") as out:
            out.write("# Word forms of FrequencyWords by Hermit Dave, from OpenSubtitles 2018 (OPUS), %s;"
                      " modified: only the forms Hunspell %s accepts, none of blocked-%s.txt; CC BY-SA 4.0; made by make_words.py,"
                      " see LICENSE.md\n" % (list_name, dictionary, language))
            for rank, word, count in kept:
                out.write("%d\t%s\t%d\n" % (rank, word, count))
        os.replace(path + ".new", path)
        print("%s: %d forms" % (path, len(kept)))


if __name__ == "__main__":
    main()
