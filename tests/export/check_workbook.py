#!/usr/bin/python3
"""Reads an .xlsx with openpyxl and prints what the export tests check, as JSON:
{"sheets": [...], "cells": {"A1": {"value", "type", "bold", "color", "font", "align"}, ...},
 "widths": {"A": 18.71, ...}}
Run with Debian's /usr/bin/python3 (python3-openpyxl)."""
import json
import sys

import openpyxl


def main(path):
    book = openpyxl.load_workbook(path)
    sheet = book.worksheets[0]
    cells = {}
    for row in sheet.iter_rows():
        for cell in row:
            if cell.value is None:
                continue
            color = cell.font.color.rgb if cell.font.color is not None else None
            cells[cell.coordinate] = {
                "value": cell.value,
                "type": cell.data_type,
                "bold": bool(cell.font.b),
                "color": color if isinstance(color, str) else None,
                "font": cell.font.name,
                "align": cell.alignment.horizontal,
            }
    widths = {}
    for letter, dim in sheet.column_dimensions.items():
        for index in range(dim.min or 0, (dim.max or 0) + 1):
            if 1 <= index <= 12:
                widths[openpyxl.utils.get_column_letter(index)] = dim.width
    print(json.dumps({"sheets": book.sheetnames, "cells": cells, "widths": widths}, ensure_ascii=False))


if __name__ == "__main__":
    main(sys.argv[1])
