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


def pen_table():
    lines = ["[PenSettings]"]
    names = [" 0 - Solid", " 1 - 50.00%", " 2 - 25.00%", " 3 - 75.00%"]
    for n in range(256):
        lines.append(f"Pen{n}Width={4 + 4 * (n % 8)}")
        lines.append(f"Pen{n}Pattern={names[0].lstrip()}")
    lines += ["", "[Miscellaneous]", "PlotFileDPI=400", "ForcePens=0", "UseColors=0",
              "RevertToUnattend=0", "NumOfCopies=1", "", "[Borders]", "LeftBorder=0",
              "RightBorder=0", "TopBorder=0", "BottomBorder=0", "", "[Calcomp]",
              "Checksum=Off", "SyncChar=2", "EndOfMsg=3", "StepsPerInch=1016"]
    return CRLF.join(lines) + CRLF


def scheme(width, length, scale, place):
    lines = [width, length, scale] + ["True" if i == place else "False" for i in range(5)]
    lines += ['0.50"', '0.50"', '0.50"', '0.50"']
    return CRLF.join(lines) + CRLF


write("site/Drawings/Site Plan.plt", site_plan())
write("site/Drawings/floor_plan.plt", floor_plan())
write("site/Drawings/Elevations/north.hpg", elevation())
write("site/Drawings/Elevations/notes.txt", "Elevation notes: not a plot file." + CRLF)
write("site/Drawings/Scans/survey.tif", bilevel_tiff(400, 300, survey), "wb")
write("site/Drawings/Scans/grid.tif",
      bilevel_tiff(240, 160, lambda x, y: x % 20 == 0 or y % 20 == 0), "wb")
write("site/Pens/Default.Pen", pen_table())
write("site/Settings/DEFAULT.SET", scheme('36.00"', '48.00"', "Scale to Fit", 2))
write("site/Settings/A0 Sheet.Set", scheme('33.11"', '46.81"', "100.0%", 0))
