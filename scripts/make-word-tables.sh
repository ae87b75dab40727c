#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Rebuilds lib/training/data/words-ru.tsv and words-en.tsv from the FrequencyWords lists
# (ru_50k.txt, en_50k.txt) in the folder given, keeping the forms Hunspell accepts.
#   scripts/make-word-tables.sh FREQUENCY_FOLDER
set -euo pipefail
[ $# -eq 1 ] || { echo "usage: $0 FREQUENCY_FOLDER" >&2; exit 2; }
folder=$(realpath "$1")
cd "$(dirname "$0")/.."
source scripts/common.sh

install_missing "${WORD_TABLE_PACKAGES[@]}"
python3 lib/training/data/make_words.py "$folder"
