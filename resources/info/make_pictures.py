#!/usr/bin/env python3
"""Writes the pictures of the help window and the about box as SVG files next to this script.

The help pictures show a generic EDL manager (our own drawing, not a screenshot) with the settings a
user must choose so that Tarvello can read the exported EDL: the EDL type File_32, clip names as
comments, and an optimised EDL. Each picture is drawn at the exact pixel size at which the help window
shows it, so text stays crisp. Only SVG features that Qt's SVG renderer supports are used (no clip
paths, masks or filters). Run it after changing a picture and commit the SVG files with it:

    python3 resources/info/make_pictures.py
"""

from pathlib import Path
from xml.sax.saxutils import escape

HERE = Path(__file__).resolve().parent

# Qt's SVG renderer takes one family name, not a list; these are on practically every Linux desktop.
SANS = "DejaVu Sans"
MONO = "DejaVu Sans Mono"

# Colours of the drawn program: a neutral light desktop look.
FACE = "#eceff3"
EDGE = "#a7b0bc"
TEXT = "#1f2933"
MUTED = "#5f6b7a"
TITLE_BAR = "#2f3b4c"
ACCENT = "#2f6fdb"
# The marking of the setting to choose: a warm outline over a pale fill.
MARK = "#e8590c"
MARK_FILL = "#fff1c7"


def svg(width, height, body):
    return (f'<?xml version="1.0" encoding="UTF-8"?>\n'
            f'<svg xmlns="http://www.w3.org/2000/svg" version="1.2" baseProfile="tiny" '
            f'width="{width}" height="{height}" viewBox="0 0 {width} {height}">\n'
            + "".join(body) + "</svg>\n")


def rect(x, y, w, h, fill="none", stroke="none", sw=1, rx=0, extra=""):
    return (f'<rect x="{x}" y="{y}" width="{w}" height="{h}" rx="{rx}" ry="{rx}" fill="{fill}" '
            f'stroke="{stroke}" stroke-width="{sw}"{extra}/>\n')


def line(x1, y1, x2, y2, stroke, sw=1):
    return f'<line x1="{x1}" y1="{y1}" x2="{x2}" y2="{y2}" stroke="{stroke}" stroke-width="{sw}"/>\n'


def text(x, y, s, size=11, fill=TEXT, family=SANS, weight="normal", anchor="start"):
    return (f'<text x="{x}" y="{y}" font-family="{family}" font-size="{size}" font-weight="{weight}" '
            f'fill="{fill}" text-anchor="{anchor}" xml:space="preserve">{escape(s)}</text>\n')


def mark(x, y, w, h):
    """The highlight around the setting the user must choose."""
    return rect(x, y, w, h, fill=MARK_FILL, stroke=MARK, sw=2, rx=4)


def window_frame(width, height, title):
    """A window with a dark title bar, its caption and three title-bar buttons."""
    body = [rect(0.5, 0.5, width - 1, height - 1, fill=FACE, stroke="#55606e", rx=5),
            f'<path d="M0.5,24 V5.5 a5,5 0 0 1 5,-5 H{width - 5.5} a5,5 0 0 1 5,5 V24 Z" '
            f'fill="{TITLE_BAR}"/>\n',
            text(10, 16.5, title, 11.5, "#f2f5f8", weight="bold")]
    for i, colour in enumerate(("#7d8896", "#7d8896", "#d9534f")):
        body.append(f'<circle cx="{width - 16 - 20 * i}" cy="12.5" r="5.5" fill="{colour}"/>\n')
    return body


def checkbox(x, y, label, checked, size=11.5):
    body = [rect(x + 0.5, y + 0.5, 13, 13, fill="#ffffff", stroke="#6b7683", rx=2)]
    if checked:
        body.append(f'<path d="M{x + 3},{y + 7.5} L{x + 6},{y + 10.5} L{x + 11.5},{y + 3.5}" fill="none" '
                    f'stroke="{ACCENT}" stroke-width="2.2" stroke-linecap="round" stroke-linejoin="round"/>\n')
    body.append(text(x + 21, y + 11.5, label, size))
    return body


def dropdown(x, y, w, value, size=11.5):
    return [rect(x + 0.5, y + 0.5, w, 20, fill="#ffffff", stroke=EDGE, rx=3),
            text(x + 7, y + 15, value, size),
            f'<path d="M{x + w - 14},{y + 8} l4,5 l4,-5 Z" fill="{MUTED}"/>\n']


def button(x, y, w, label, default=False):
    return [rect(x + 0.5, y + 0.5, w, 23, fill="#f8f9fb", stroke=ACCENT if default else EDGE,
                 sw=1.5 if default else 1, rx=3),
            text(x + w / 2, y + 16, label, 11.5, anchor="middle")]


# ---------------------------------------------------------------------------------------------------

def title_picture():
    w, h = 221, 35
    return svg(w, h, [rect(0, 0, w, h, fill="#000000"),
                      text(w / 2, 23, "EDL Manager 29.0.4", 15, "#f0f0f0", weight="bold",
                           anchor="middle")])


EDL_LINES = [
    ("title", "TITLE: MASTER_REEL_01"),
    ("title", "FCM: NON-DROP FRAME"),
    ("event", "001  INTERVIEW_A01  V  C   00:00:12:04 00:00:20:10 01:00:00:00 01:00:08:06"),
    ("clip", "* FROM CLIP NAME:  INTERVIEW_A01"),
    ("event", "002  MUSIC_LIB_07   A  C   00:00:00:00 00:00:31:12 01:00:00:00 01:00:31:12"),
    ("aud", "AUD  3     4"),
    ("clip", "* FROM CLIP NAME:  OPENING THEME.WAV"),
    ("event", "003  CITY_B_ROLL    V  C   00:02:04:16 00:02:11:00 01:00:08:06 01:00:14:15"),
    ("clip", "* FROM CLIP NAME:  CITY_B_ROLL"),
    ("event", "004  ATMO_STREET    A  C   00:00:03:00 00:00:17:08 01:00:14:15 01:00:28:23"),
    ("clip", "* FROM CLIP NAME:  STREET ATMO 02.AIFF"),
    ("event", "005  INTERVIEW_A02  V  C   00:05:40:02 00:05:58:21 01:00:14:15 01:00:33:09"),
    ("clip", "* FROM CLIP NAME:  INTERVIEW_A02"),
    ("event", "006  MUSIC_LIB_12   A  C   00:00:08:00 00:00:52:14 01:00:33:09 01:01:17:23"),
    ("aud", "AUD  3     4"),
    ("clip", "* FROM CLIP NAME:  NIGHT DRIVE.MP3"),
    ("event", "007  HARBOUR_WIDE   V  C   00:01:10:00 00:01:16:12 01:00:33:09 01:00:39:21"),
    ("clip", "* FROM CLIP NAME:  HARBOUR_WIDE"),
    ("event", "008  VO_TAKE_03     A  C   00:00:01:05 00:00:09:18 01:00:39:21 01:00:48:09"),
    ("clip", "* FROM CLIP NAME:  VO TAKE 03.WAV"),
    ("event", "009  HARBOUR_CLOSE  V  C   00:03:02:08 00:03:09:00 01:00:48:09 01:00:55:01"),
    ("clip", "* FROM CLIP NAME:  HARBOUR_CLOSE"),
    ("event", "010  MUSIC_LIB_15   A  C   00:00:00:00 00:00:24:02 01:01:17:23 01:01:42:00"),
    ("aud", "AUD  3     4"),
    ("clip", "* FROM CLIP NAME:  END CREDITS.M4A"),
    ("event", "011  LOGO_OUT       V  C   00:00:00:00 00:00:05:00 01:01:42:00 01:01:47:00"),
    ("clip", "* FROM CLIP NAME:  LOGO_OUT"),
]


def manager_window_picture():
    w, h = 539, 625
    body = window_frame(w, h, "EDL Manager 29.0.4 - master_reel_01.edl")

    # Menu bar.
    body.append(rect(1, 24, w - 2, 21, fill="#f7f8fa"))
    body.append(line(1, 45.5, w - 1, 45.5, "#d3d8df"))
    for x, item in ((10, "File"), (44, "Edit"), (80, "View"), (120, "Options"), (175, "Window"),
                    (231, "Help")):
        body.append(text(x, 39, item, 11.5))

    # Settings row: the sequence as master, the EDL type, the frame rate.
    y = 56
    body.append(text(12, y + 15, "Source:", 11.5, MUTED))
    body += dropdown(60, y, 96, "Sequence")
    body.append(text(12, y + 47, "Master:", 11.5, MUTED))
    body += dropdown(60, y + 32, 96, "Reel 01")

    body.append(mark(176, y - 7, 180, 38))
    body.append(text(186, y + 15, "EDL Type:", 11.5, TEXT, weight="bold"))
    body += dropdown(254, y, 92, "File_32")
    body.append(text(186, y + 47, "Rate:", 11.5, MUTED))
    body += dropdown(254, y + 32, 92, "25 FPS")

    body += button(380, y, 140, "Apply Changes")
    body += button(380, y + 32, 140, "Save List ...")

    # The listing.
    top, bottom = 128, h - 34
    body.append(rect(10.5, top + 0.5, w - 21, bottom - top, fill="#ffffff", stroke=EDGE))
    body.append(rect(11, top + 1, w - 22, 20, fill="#f1f3f6"))
    body.append(line(11, top + 21.5, w - 11, top + 21.5, "#d3d8df"))
    body.append(text(18, top + 15, "Master EDL", 11, TEXT, weight="bold"))
    body.append(text(w - 18, top + 15, "File_32, clip names as comments", 10.5, MUTED, anchor="end"))
    colours = {"title": "#7a2e0e", "event": TEXT, "aud": "#3a5a8c", "clip": "#2b7a3d"}
    y = top + 40
    for kind, content in EDL_LINES:
        weight = "bold" if kind == "title" else "normal"
        body.append(text(18, y, content, 10.2, colours[kind], MONO, weight))
        y += 15.6

    # Status bar.
    body.append(line(1, h - 24.5, w - 1, h - 24.5, "#d3d8df"))
    body.append(text(12, h - 8, "11 events  \u00b7  4 audio events with clip names", 10.5, MUTED))
    body.append(text(w - 12, h - 8, "Type: File_32", 10.5, MUTED, anchor="end"))
    return svg(w, h, body)


def options_dialog_picture(w, h, page, rows, marked_row):
    """The EDL manager's options dialog on one page; `rows` are (label, checked) check boxes."""
    body = window_frame(w, h, "EDL Options")

    # Page tabs.
    tabs = ("Options", "Comments", "Format")
    x = 10
    tab_y = 36
    widths = {"Options": 70, "Comments": 86, "Format": 66}
    body.append(rect(10.5, tab_y + 24.5, w - 21, h - tab_y - 72, fill="#ffffff", stroke=EDGE))
    for tab in tabs:
        tw = widths[tab]
        if tab == page:
            body.append(f'<path d="M{x + 0.5},{tab_y + 25} V{tab_y + 3.5} a3,3 0 0 1 3,-3 H{x + tw - 3.5} '
                        f'a3,3 0 0 1 3,3 V{tab_y + 25}" fill="#ffffff" stroke="{EDGE}"/>\n')
            body.append(line(x + 1, tab_y + 3, x + tw - 1, tab_y + 3, ACCENT, 2))
            body.append(text(x + tw / 2, tab_y + 17, tab, 11.5, TEXT, weight="bold", anchor="middle"))
        else:
            body.append(rect(x + 0.5, tab_y + 4.5, tw, 20, fill="#e1e5ea", stroke=EDGE, rx=3))
            body.append(text(x + tw / 2, tab_y + 19, tab, 11.5, MUTED, anchor="middle"))
        x += tw + 2

    y = tab_y + 46
    body.append(text(24, y, rows[0], 11.5, MUTED, weight="bold"))
    y += 18
    for index, (label, checked) in enumerate(rows[1:]):
        if index == marked_row:
            body.append(mark(18, y - 5, w - 36, 26))
        body += checkbox(26, y, label, checked)
        y += 30

    body += button(w - 190, h - 38, 82, "OK", default=True)
    body += button(w - 98, h - 38, 82, "Cancel")
    return svg(w, h, body)


def comments_page_picture():
    rows = ["Include as comments",
            ("Clip Names", True),
            ("Source File Names", False),
            ("Locators", False),
            ("Audio Levels", False),
            ("Audio Pan", False),
            ("Effect Names", False),
            ("Repair Notes", False),
            ("Markers as Text", False)]
    return options_dialog_picture(326, 400, "Comments", rows, 0)


def options_page_picture():
    rows = ["List options",
            ("Optimize the EDL", True),
            ("Show Sources", False),
            ("Dupe List", False),
            ("Preread Edits", False),
            ("Standard Reel IDs", False),
            ("Dissolves as Cuts", False),
            ("Audio Mapping", False),
            ("Locked List", False)]
    return options_dialog_picture(324, 397, "Options", rows, 0)


def globe_picture():
    """A globe in the lower left of its square, so that its mirror image follows right below it and
    the about box's headings to its right keep clear of it."""
    s = 105
    cx, cy, r = 46, 62, 42
    body = ['<defs>\n'
            f'<radialGradient id="sea" cx="{cx - 14}" cy="{cy - 16}" r="{r * 1.35}" gradientUnits="userSpaceOnUse">\n'
            '<stop offset="0" stop-color="#9fd2ff"/><stop offset="0.55" stop-color="#2f7fd6"/>'
            '<stop offset="1" stop-color="#123f7a"/></radialGradient>\n'
            f'<radialGradient id="shine" cx="{cx - 15}" cy="{cy - 19}" r="{r * 0.55}" gradientUnits="userSpaceOnUse">\n'
            '<stop offset="0" stop-color="#ffffff" stop-opacity="0.75"/>'
            '<stop offset="1" stop-color="#ffffff" stop-opacity="0"/></radialGradient>\n'
            '</defs>\n',
            f'<circle cx="{cx}" cy="{cy}" r="{r}" fill="url(#sea)"/>\n']
    # Continents: soft green shapes inside the disc, drawn for a disc of radius 48 and scaled down.
    land = "#5fbf6a"
    k = r / 48
    body.append(f'<g transform="translate({cx - 52.5 * k},{cy - 52.5 * k}) scale({k})">\n')
    body.append(f'<path d="M30,28 C38,20 52,20 58,27 C62,33 55,38 50,42 C46,46 48,54 42,58 '
                f'C36,61 30,55 28,48 C25,40 24,34 30,28 Z" fill="{land}" opacity="0.9"/>\n')
    body.append(f'<path d="M62,50 C70,46 80,50 84,58 C87,66 82,76 74,80 C68,83 64,77 63,70 '
                f'C62,64 56,56 62,50 Z" fill="{land}" opacity="0.9"/>\n')
    body.append(f'<path d="M40,70 C46,68 52,72 52,78 C51,84 45,88 40,86 C36,83 36,73 40,70 Z" '
                f'fill="{land}" opacity="0.9"/>\n')
    body.append('</g>\n')
    # Meridians and parallels.
    grid = 'fill="none" stroke="#e6f3ff" stroke-opacity="0.55" stroke-width="1"'
    for rx in (r / 3, 2 * r / 3):
        body.append(f'<ellipse cx="{cx}" cy="{cy}" rx="{rx:.1f}" ry="{r}" {grid}/>\n')
    body.append(f'<line x1="{cx}" y1="{cy - r}" x2="{cx}" y2="{cy + r}" stroke="#e6f3ff" stroke-opacity="0.55"/>\n')
    for dy, half in ((0, r), (-r / 2, r * 0.866), (r / 2, r * 0.866)):
        body.append(f'<ellipse cx="{cx}" cy="{cy + dy:.1f}" rx="{half:.1f}" ry="{half * 0.18:.1f}" {grid}/>\n')
    body.append(f'<circle cx="{cx}" cy="{cy}" r="{r}" fill="url(#shine)"/>\n')
    body.append(f'<circle cx="{cx}" cy="{cy}" r="{r - 0.5}" fill="none" stroke="#0d2f5c" stroke-opacity="0.6"/>\n')
    return svg(s, s, body)


def logo_picture():
    """The maker's word mark: a note in a rounded square and the name."""
    w, h = 274, 35
    body = [rect(1, 1, 33, 33, fill="#2f6fdb", rx=7),
            '<path d="M14,25.5 a4.2,3.4 -20 1 1 0.01,0 Z M17.6,24 V8.5 L26.5,6.5 V20.5 '
            'a4.2,3.4 -20 1 1 -1.8,-2.6 V11.4 L19.4,12.6 V24 Z" fill="#ffffff"/>\n',
            text(43, 27, "Tarvello", 27, "#1c2b3f", weight="bold"),
            text(168, 27, "MUSIC", 15, "#2f6fdb", weight="bold")]
    return svg(w, h, body)


PICTURES = {
    "edl-manager-title.svg": title_picture,
    "edl-manager-window.svg": manager_window_picture,
    "edl-options-comments.svg": comments_page_picture,
    "edl-options-options.svg": options_page_picture,
    "globe.svg": globe_picture,
    "logo.svg": logo_picture,
}

if __name__ == "__main__":
    for name, draw in PICTURES.items():
        (HERE / name).write_text(draw(), encoding="utf-8")
        print(name)
