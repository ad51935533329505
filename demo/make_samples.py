#!/usr/bin/env python3
# Writes the demo site's sample drawings, pen table and force-size schemes.
# The outputs are kept in the repository; run this only to change them.
import math
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))
CRLF = "\r\n"


def write(path, data, mode="w"):
    full = os.path.join(HERE, path)
    os.makedirs(os.path.dirname(full), exist_ok=True)
    if mode == "w":
        with open(full, "w", newline="") as f:
            f.write(data)
    else:
        with open(full, "wb") as f:
            f.write(data)


def hpgl(title, w, h, extra):
    # Plotter units: 40 a millimetre.
    out = ["IN;", "SP1;", f"PU0,0;PD{w},0,{w},{h},0,{h},0,0;"]
    out.append(f"PU{w-6000},0;PD{w-6000},1600,{w},1600;")
    out.append(f"PU{w-5800},600;SI0.4,0.6;LB{title}\x03;")
    out += extra
    out.append("SP0;PU0,0;")
    return "\n".join(out) + "\n"


def site_plan():
    extra = ["SP2;"]
    for i in range(6):
        x = 2000 + i * 5200
        extra.append(f"PU{x},4000;PD{x+4000},4000,{x+4000},9000,{x},9000,{x},4000;")
    extra.append("SP3;PU1000,12000;PD40000,12000;PU1000,13000;PD40000,13000;")
    extra.append("PU20000,20000;CI3000;")
    return hpgl("SITE PLAN", 42000, 29700, extra)


def floor_plan():
    extra = ["SP2;", "PU2000,2000;PD30000,2000,30000,20000,2000,20000,2000,2000;",
             "PU14000,2000;PD14000,20000;PU2000,11000;PD14000,11000;",
             "SP4;PU8000,11000;PD8000,12500;PU14000,6000;PD15500,6000;"]
    return hpgl("FLOOR PLAN L1", 33600, 23800, extra)


def elevation():
    extra = ["SP2;", "PU2000,2000;PD26000,2000,26000,14000,14000,19000,2000,14000,2000,2000;"]
    for i in range(4):
        x = 4000 + i * 5500
        extra.append(f"PU{x},5000;PD{x+3000},5000,{x+3000},9000,{x},9000,{x},5000;")
    return hpgl("NORTH ELEVATION", 29700, 21000, extra)


def bilevel_tiff(width, height, ink):
    # One strip, no compression, 1 bit, WhiteIsZero: a set bit is ink.
    row = (width + 7) // 8
    pixels = bytearray(row * height)
    for y in range(height):
        for x in range(width):
            if ink(x, y):
                pixels[y * row + x // 8] |= 0x80 >> (x % 8)
    entries = [
        (256, 3, 1, width), (257, 3, 1, height), (258, 3, 1, 1), (259, 3, 1, 1),
        (262, 3, 1, 0), (273, 4, 1, 0), (277, 3, 1, 1), (278, 3, 1, height),
        (279, 4, 1, len(pixels)), (282, 5, 1, 0), (283, 5, 1, 0), (296, 3, 1, 2),
    ]
    ifd_offset = 8
    ifd_size = 2 + 12 * len(entries) + 4
    resolution_offset = ifd_offset + ifd_size
    data_offset = resolution_offset + 16
    out = bytearray(b"II*\x00" + struct.pack("<I", ifd_offset))
    out += struct.pack("<H", len(entries))
    for tag, kind, count, value in entries:
        if tag == 273:
            value = data_offset
        if tag in (282, 283):
            value = resolution_offset + (0 if tag == 282 else 8)
        if kind == 3:
            out += struct.pack("<HHIHH", tag, kind, count, value, 0)
        else:
            out += struct.pack("<HHII", tag, kind, count, value)
    out += struct.pack("<I", 0)
    out += struct.pack("<II", 200, 1) * 2
    out += pixels
    return bytes(out)


def survey(x, y):
    border = x < 3 or y < 3 or x > 396 or y > 296
    contour = any(abs(math.hypot(x - 200, y - 150) - r) < 1.2 for r in (30, 60, 90, 120))
    road = abs(y - (0.4 * x + 40)) < 2
    return border or contour or road


PATTERNS = ["0 - Solid", "1 - 50.00%", "2 - 25.00%", "3 - 75.00%", "4 - 12.50%", "5 - 37.50%",
            "6 - 62.50%", "7 - 87.50%", "8 -  6.25%", "9 - 18.75%", "10 - 31.25%", "11 - 43.75%",
            "12 - 56.25%", "13 - 68.75%", "14 - 81.25%", "15 - 93.75%", "16 - Opaque"]


# The 532 lines the requester writes, in its order: a pen table saved by the
# program and this one read back are the same file.
def pen_table(width, pattern, dpi=400, borders=(0, 0, 0, 0), checksum="Off", calcomp=(2, 3, 1016)):
    lines = ["[PenSettings]"]
    for n in range(256):
        lines.append(f"Pen{n}Width={width(n)}")
        lines.append(f"Pen{n}Pattern={PATTERNS[pattern(n)]}")
    lines += ["", "[Miscellaneous]", f"PlotFileDPI={dpi}", "ForcePens=0", "UseColors=0",
              "RevertToUnattend=0", "NumOfCopies=1", "", "[Borders]"]
    lines += [f"{k}={v}" for k, v in zip(("LeftBorder", "RightBorder", "TopBorder", "BottomBorder"), borders)]
    lines += ["", "[Calcomp]", f"Checksum={checksum}", f"SyncChar={calcomp[0]}", f"EndOfMsg={calcomp[1]}",
              f"StepsPerInch={calcomp[2]}"]
    return CRLF.join(lines) + CRLF


# Twelve lines as the force-size screen saves them: a placement zeroes the
# margins it disables.
ENABLED = {0: (True, False, False, True), 1: (True, False, True, False), 2: (False, False, False, False),
           3: (False, True, False, True), 4: (False, True, True, False)}


def scheme(width, length, scale, place, margin, zero):
    lines = [width, length, scale] + ["True" if i == place else "False" for i in range(5)]
    lines += [margin if on else zero for on in ENABLED[place]]
    return CRLF.join(lines) + CRLF


write("site/Drawings/Site Plan.plt", site_plan())
write("site/Drawings/floor_plan.plt", floor_plan())
write("site/Drawings/Elevations/north.hpg", elevation())
write("site/Drawings/Elevations/notes.txt", "Elevation notes: not a plot file." + CRLF)
write("site/Drawings/Scans/survey.tif", bilevel_tiff(400, 300, survey), "wb")
write("site/Drawings/Scans/grid.tif",
      bilevel_tiff(240, 160, lambda x, y: x % 20 == 0 or y % 20 == 0), "wb")
write("site/Pens/Default.Pen", pen_table(lambda n: 4 + 4 * (n % 8), lambda n: 0))
write("site/Pens/Fine Lines.Pen", pen_table(lambda n: 4 + (n % 4), lambda n: n % 16, dpi=200,
                                            borders=(254, 254, 508, 508), checksum="On"))
write("site/Settings/DEFAULT.SET", scheme('36.0"', '48.00"', "Scale to Fit", 2, '0.00"', '0.00"'))
write("site/Settings/A0 Sheet.Set", scheme('36.0"', '46.81"', "100.0%", 0, '0.50"', '0.00"'))
# Saved under the other units: choosing it shows why it cannot be loaded.
write("site/Settings/Metric A1.Set", scheme("594 mm", "841 mm", "Scale to Fit", 2, "0 mm", "0 mm"))
