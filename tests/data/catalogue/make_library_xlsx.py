#!/usr/bin/python3
"""Writes library-english.xlsx: the works of library-german-semicolon-bom.csv with English headers, as a
library's spreadsheet holds them (shares and one IPI as numbers, a second sheet that is not read)."""
import os
import openpyxl

book = openpyxl.Workbook()
sheet = book.active
sheet.title = "Works"
sheet.append(["Work Title", "Clip Name", "Role", "Name", "Society", "IPI", "Share", "ISWC", "ISRC",
              "Library", "Catalogue No", "Usage"])
sheet.append(["Hafenlichter", "HAFENLICHTER_V2.WAV", "Composer", "Ina Hafen", "GEMA", "00123456789", 50,
              "T-034.524.680-1", "DE-A12-24-00017", "Küstenklang", "KKL 0312", "BI"])
sheet.append(["Hafenlichter", "HAFENLICHTER (OPENING) 120BPM.WAV", "Publisher", "Nordton Verlag", "GEMA",
              "00987654321", 50])
sheet.append([])
sheet.append(["Nachtfahrt; Reprise", None, "CA", 'Lu "Wen" Li', "SUISA", 123456789, 66.67, None, None, None,
              None, "VV"])
sheet.append(["Nachtfahrt; Reprise", None, "Sub-Publisher", "Verlag Süd", "AKM", None, 33.33])
notes = book.create_sheet("Notes")
notes.append(["Work Title", "Role"])
notes.append(["Not a work", "X"])
book.save(os.path.join(os.path.dirname(os.path.abspath(__file__)), "library-english.xlsx"))
