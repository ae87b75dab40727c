#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Builds the letter-trigram tables the line generator falls back on when no Hunspell
dictionary can be read: trigrams-ru.tsv and trigrams-en.tsv beside this script.

The source is the stems of Debian's hunspell-ru and hunspell-en-us word lists (the words as
listed, without affix expansion), kept when they are made of the language's lower-case
letters only. Each word is counted with two start marks and one end mark, "_" standing for
both: "кот" gives "__к", "_ко", "кот", "от_". Trigrams seen fewer than MIN_COUNT times are
left out. See LICENSE.md for the licences of the sources.

Usage: make_trigrams.py [HUNSPELL_FOLDER]   (default /usr/share/hunspell)
"""
import collections
import os
import re
import sys

LANGUAGES = {
    "ru": ("ru_RU", "абвгдеёжзийклмнопрстуфхцчшщъыьэюя"),
    "en": ("en_US", "abcdefghijklmnopqrstuvwxyz"),
}
MIN_COUNT = 2
BOUNDARY = "_"


def encoding_of(aff_path):
    with open(aff_path, "rb") as aff:
        for raw in aff:
            match = re.match(rb"\s*SET\s+(\S+)", raw)
            if match:
                return match.group(1).decode("ascii")
    return "ISO8859-1"


def stems(folder, name):
    encoding = encoding_of(os.path.join(folder, name + ".aff"))
    with open(os.path.join(folder, name + ".dic"), "rb") as dic:
        lines = dic.read().decode(encoding, errors="replace").splitlines()
    for line in lines[1:]:
        fields = line.split()
        if fields:
            yield fields[0].split("/", 1)[0]


def table(folder, name, letters):
    allowed = set(letters)
    counts = collections.Counter()
    for word in stems(folder, name):
        if len(word) < 2 or not set(word) <= allowed:
            continue
        marked = BOUNDARY * 2 + word + BOUNDARY
        for i in range(len(marked) - 2):
            counts[marked[i:i + 3]] += 1
    return sorted((t, c) for t, c in counts.items() if c >= MIN_COUNT)


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else "/usr/share/hunspell"
    here = os.path.dirname(os.path.abspath(__file__))
    for language, (name, letters) in LANGUAGES.items():
        rows = table(folder, name, letters)
        path = os.path.join(here, "trigrams-%s.tsv" % language)
        with open(path + ".new", "w", encoding="utf-8", newline="\n") as out:
            out.write("# Letter trigrams of the %s Hunspell word list (modified: counted, not the list itself);"
                      " made by make_trigrams.py, see LICENSE.md\n" % name)
            for trigram, count in rows:
                out.write("%s\t%d\n" % (trigram, count))
        os.replace(path + ".new", path)
        print("%s: %d trigrams" % (path, len(rows)))


if __name__ == "__main__":
    main()
