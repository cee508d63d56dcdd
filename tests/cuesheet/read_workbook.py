#!/usr/bin/python3
"""Reads an .xlsx with openpyxl and prints every sheet's rows as JSON:
{"SHEET": [[{"value": ..., "format": "[h]:mm:ss", "bold": false}, ...], ...], ...}; empty cells are null.
Run with Debian's /usr/bin/python3 (python3-openpyxl)."""
import datetime
import json
import sys

import openpyxl


def cell_json(cell):
    if cell.value is None:
        return None
    value = cell.value
    # openpyxl turns a number with a time format into a time; give it back as days, as the file holds it.
    if isinstance(value, datetime.timedelta):
        value = value.total_seconds() / 86400
    elif isinstance(value, datetime.time):
        value = (value.hour * 3600 + value.minute * 60 + value.second) / 86400
    elif isinstance(value, datetime.datetime):
        value = (value - datetime.datetime(1899, 12, 30)).total_seconds() / 86400
    return {"value": value, "format": cell.number_format, "bold": bool(cell.font.b)}


def main(path):
    book = openpyxl.load_workbook(path)
    print(json.dumps({sheet.title: [[cell_json(c) for c in row] for row in sheet.iter_rows()]
                      for sheet in book.worksheets}, ensure_ascii=False))


if __name__ == "__main__":
    main(sys.argv[1])
