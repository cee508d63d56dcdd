#!/usr/bin/python3
"""Writes small workbooks of one sheet in the ways ZIP writers store them (stored, deflated, with data
descriptors, as ZIP64; shared and inline strings) into zip-variants/: the XLSX reader's fixtures and the
seeds of the fuzz target fuzz_xlsx (copied to tests/fuzz/corpus/fuzz_xlsx)."""
import io
import os
import zipfile

HERE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "zip-variants")
NS = 'xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"'
REL = 'xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships"'

WORKBOOK = f'<workbook {NS} {REL}><sheets><sheet name="W" sheetId="1" r:id="rId1"/></sheets></workbook>'
RELS = ('<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">'
        '<Relationship Id="rId1" Target="worksheets/sheet1.xml"/></Relationships>')
SHARED = (f'<sst {NS}><si><t>Work Title</t></si><si><t>IPI</t></si><si><r><t>Hafen</t></r><r><t>lichter</t></r>'
          '<rPh><t>x</t></rPh></si></sst>')
SHEET_SHARED = (f'<worksheet {NS}><sheetData><row r="1"><c r="A1" t="s"><v>0</v></c><c r="B1" t="s"><v>1</v></c>'
                '</row><row r="3"><c r="A3" t="s"><v>2</v></c><c r="B3"><v>123456789</v></c></row></sheetData>'
                '</worksheet>')
SHEET_INLINE = (f'<worksheet {NS}><sheetData><row><c t="inlineStr"><is><t>Clip Name</t></is></c>'
                '<c t="inlineStr"><is><t>Share</t></is></c></row><row><c t="inlineStr"><is><t>A.WAV</t></is></c>'
                '<c><v>50</v></c></row></sheetData></worksheet>')


class Unseekable(io.RawIOBase):
    """A stream that cannot seek back, so the ZIP writer puts the sizes after the data (data descriptors)."""

    def __init__(self):
        self.data = bytearray()

    def writable(self):
        return True

    def write(self, b):
        self.data += b
        return len(b)


def write(name, parts, method=zipfile.ZIP_DEFLATED, stream=False, zip64=False):
    out = Unseekable() if stream else io.BytesIO()
    with zipfile.ZipFile(out, "w", compression=method) as z:
        for part, text in parts:
            info = zipfile.ZipInfo(part)  # a fixed time, so that the files come out the same every time
            info.compress_type = method
            with z.open(info, "w", force_zip64=zip64) as f:
                f.write(text.encode())
    with open(os.path.join(HERE, name), "wb") as f:
        f.write(bytes(out.data) if stream else out.getvalue())


os.makedirs(HERE, exist_ok=True)
base = [("xl/workbook.xml", WORKBOOK), ("xl/_rels/workbook.xml.rels", RELS)]
write("shared-strings-deflated.xlsx", base + [("xl/sharedStrings.xml", SHARED), ("xl/worksheets/sheet1.xml", SHEET_SHARED)])
write("inline-strings-stored.xlsx", base + [("xl/worksheets/sheet1.xml", SHEET_INLINE)], method=zipfile.ZIP_STORED)
write("data-descriptors.xlsx", base + [("xl/worksheets/sheet1.xml", SHEET_INLINE)], stream=True)
# ZIP64 as a writer of large archives writes it: sizes and offsets in the ZIP64 fields only (0xFFFFFFFF
# in the old ones), a ZIP64 end record. zipfile does so beyond its limits, here lowered to nothing.
zipfile.ZIP64_LIMIT = zipfile.ZIP_FILECOUNT_LIMIT = 0
write("zip64.xlsx", base + [("xl/worksheets/sheet1.xml", SHEET_INLINE)], zip64=True)
