#!/usr/bin/env python3
"""The listing and cue patterns run by a backtracking engine (Python's re) over an EDL, for comparison with
tarvello-cli cues: reads and decodes the EDL, makes every line break CR LF, applies the eight clip-name
deletions and prints the cue rows' timecodes and titles. Usage: backtracking_reference.py EDL"""
import re
import sys

NAME = "[ -_A-Z\u00C4\u00D6\u00DC]+"
TC = r"(\d{2}:\d{2}:\d{2}:\d{2})"
LISTING = re.compile(f"{TC} {TC} {TC} {TC}.*?({NAME}.MP3|{NAME}.WAV|{NAME}.M4A|{NAME}.AIFF|{NAME}.NEW)", re.S)
CUE = re.compile(f"{TC}      {TC}.*?({NAME}.MP3|{NAME}.WAV|{NAME}.M4A|{NAME}.AIFF|{NAME}.AIF|{NAME}.NEW)", re.S)
DELETIONS = [("*FROM CLIP NAME: ", True), ("* FROM CLIP NAME: ", True), ("*  FROM CLIP NAME: ", True),
             (" \r\n*", False), ("FROM CLIP NAME: ", True), ("AUD", True), (" 3     4 ", True), (" 1     2 ", True)]


def main(path):
    text = open(path, "rb").read().decode("utf-8-sig")
    text = re.sub(r"\r\n|\r|\n", "\r\n", text.split("\0")[0])
    if text and not text.endswith("\r\n"):
        text += "\r\n"
    for deletion, ignore_case in DELETIONS:
        text = re.sub(re.escape(deletion), "", text, flags=re.I if ignore_case else 0)
    listing = "".join(f"{m[3]}      {m[4]}        {m[5]}\r\n" for m in LISTING.finditer(text))
    for m in CUE.finditer(listing):
        print(f"{m[1]},{m[2]},{m[3]}")


if __name__ == "__main__":
    main(sys.argv[1])
