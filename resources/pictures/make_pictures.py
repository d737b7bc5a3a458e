#!/usr/bin/env python3
"""Writes the PNG resources of the Halvar screens (13001..13005) and the sleep pictures of the Trelkin V3, R6
and R9 displays (13014, 13015, 13017, 13021, 13022) into this folder; run it after a change."""
import struct
import zlib


def png(path, width, height, pixel):
    raw = b"".join(b"\x00" + b"".join(struct.pack(">BBBB", *pixel(x, y)) for x in range(width))
                   for y in range(height))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    with open(path, "wb") as out:
        out.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9))
                  + chunk(b"IEND", b""))


def rgb(colour):
    return ((colour >> 16) & 255, (colour >> 8) & 255, colour & 255)


# 13001: six 16 x 16 box frames stacked vertically, 3-pixel borders: plain, grey, white, blue, yellow, black.
FILLS = [0x131313, 0x776F6F, 0xFFFFFF, 0x3A88FF, 0xFFD900, 0x000000]
EDGES = [0x776F6F, 0x8A8383, 0xFFFFFF, 0x3A88FF, 0xFFD900, 0x2A2626]
FRAME = 16


def box(x, y):
    frame, row = y // FRAME, y % FRAME
    if x in (0, FRAME - 1) and row in (0, FRAME - 1):
        return (0x13, 0x13, 0x13, 0)
    border = x in (0, FRAME - 1) or row in (0, FRAME - 1)
    return rgb(EDGES[frame] if border else FILLS[frame]) + (255,)


# 13002: the left and right end markers of a highlighted line, 6 x 25 each: grey wedges pointing inwards.
def marker(x, y):
    frame, row = y // 25, y % 25
    distance = abs(row - 12)
    inside = (x <= 5 - distance // 2) if frame == 0 else (x >= distance // 2)
    return (0x77, 0x6F, 0x6F, 255) if inside and distance <= 10 else (0, 0, 0, 0)


# 13003: the calibration picture, 480 x 172: red, green, blue and grey ramps of 43 rows each.
def calibration(x, y):
    value = round(x * 255 / 479)
    return ((value, 0, 0), (0, value, 0), (0, 0, value), (value, value, value))[min(y // 43, 3)] + (255,)


# The sleep pictures, 480 x 272: a dark screen with a thin frame and a band across its middle in the
# model's colour, the band's left end marking the display (one block for the left display, two for the right).
def sleep(colour, blocks):
    def pixel(x, y):
        if x in (8, 471) and 8 <= y <= 263 or y in (8, 263) and 8 <= x <= 471:
            return rgb(0x404040) + (255,)
        if 130 <= y <= 141 and 40 <= x <= 439:
            return rgb(colour) + (255,)
        if 160 <= y <= 171 and any(40 + 20 * b <= x <= 51 + 20 * b for b in range(blocks)):
            return rgb(colour) + (255,)
        return (0x08, 0x08, 0x08, 255)
    return pixel


# 13004 and 13005: the Halvar's sleep pictures (480 x 272): the product's name in grey block letters on
# black, between two grey lines.
FONT = {
'A':["01110","10001","10001","11111","10001","10001","10001"],
'C':["01110","10001","10000","10000","10000","10001","01110"],
'D':["11110","10001","10001","10001","10001","10001","11110"],
'E':["11111","10000","10000","11110","10000","10000","11111"],
'G':["01110","10001","10000","10111","10001","10001","01111"],
'H':["10001","10001","10001","11111","10001","10001","10001"],
'I':["01110","00100","00100","00100","00100","00100","01110"],
'K':["10001","10010","10100","11000","10100","10010","10001"],
'L':["10000","10000","10000","10000","10000","10000","11111"],
'M':["10001","11011","10101","10101","10001","10001","10001"],
'N':["10001","11001","10101","10011","10001","10001","10001"],
'O':["01110","10001","10001","10001","10001","10001","01110"],
'P':["11110","10001","10001","11110","10000","10000","10000"],
'R':["11110","10001","10001","11110","10100","10010","10001"],
'S':["01111","10000","10000","01110","00001","00001","11110"],
'T':["11111","00100","00100","00100","00100","00100","00100"],
'V':["10001","10001","10001","10001","10001","01010","00100"],
'2':["01110","10001","00001","00010","00100","01000","11111"],
' ':["00000"]*7,
}
def render(lines, width, height):
    """Rows of booleans: each (text, scale) line in 5 x 7 block letters, centred."""
    grid=[[False]*width for _ in range(height)]
    total=sum(7*s for _,s in lines)+ (len(lines)-1)*6
    y=(height-total)//2
    for text,s in lines:
        w=len(text)*6*s - s
        x=(width-w)//2
        for ch in text:
            g=FONT[ch]
            for r in range(7):
                for c in range(5):
                    if g[r][c]=='1':
                        for dy in range(s):
                            for dx in range(s):
                                grid[y+r*s+dy][x+c*s+dx]=True
            x+=6*s
        y+=7*s+6
    return grid


def sleep_picture(lines):
    grid = render(lines, 480, 272)

    def pixel(x, y):
        if grid[y][x] or y in (60, 211):
            return (0x77, 0x6F, 0x6F, 255)
        return (0, 0, 0, 255)
    return pixel


if __name__ == "__main__":
    png("13001.png", FRAME, FRAME * 6, box)
    png("13002.png", 6, 50, marker)
    png("13003.png", 480, 172, calibration)
    png("13017.png", 480, 272, sleep(0x3A88FF, 1))
    png("13021.png", 480, 272, sleep(0xFF7A1A, 1))
    png("13022.png", 480, 272, sleep(0xFF7A1A, 2))
    png("13014.png", 480, 272, sleep(0x2FC46B, 1))
    png("13015.png", 480, 272, sleep(0x2FC46B, 2))
    png("13004.png", 480, 272, sleep_picture([("GROVELLE", 8)]))
    png("13005.png", 480, 272, sleep_picture([("HALVAR", 8)]))
