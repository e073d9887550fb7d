#!/usr/bin/env python3
"""Draws the grid's bitmaps (24-bit .bmp) into this folder. Plain pictures on magenta (255, 0, 255), which the
colour key and the heuristic mask (the top-left pixel's colour) make transparent; the top-left pixel stays
background in every picture. Run it again after changing a picture; the build reads the .bmp files."""
import math
import os
import struct

MAGENTA = (255, 0, 255)
BLACK = (0, 0, 0)
WHITE = (255, 255, 255)
GREY = (128, 128, 128)
LIGHT = (212, 208, 200)
DARK = (64, 64, 64)
RED = (220, 0, 0)
GREEN = (0, 160, 0)
BLUE = (0, 0, 220)
CYAN = (0, 200, 220)
YELLOW = (255, 230, 0)
ORANGE = (230, 130, 0)
BROWN = (140, 90, 30)
NAVY = (0, 0, 128)
TEAL = (0, 128, 128)
PURPLE = (128, 0, 160)


class Pic:
    def __init__(self, w, h, bg=MAGENTA):
        self.w, self.h = w, h
        self.px = [[bg] * w for _ in range(h)]

    def put(self, x, y, c):
        if 0 <= x < self.w and 0 <= y < self.h:
            self.px[y][x] = c

    def fill(self, x0, y0, x1, y1, c):
        for y in range(y0, y1 + 1):
            for x in range(x0, x1 + 1):
                self.put(x, y, c)

    def frame(self, x0, y0, x1, y1, c):
        for x in range(x0, x1 + 1):
            self.put(x, y0, c)
            self.put(x, y1, c)
        for y in range(y0, y1 + 1):
            self.put(x0, y, c)
            self.put(x1, y, c)

    def line(self, x0, y0, x1, y1, c):
        n = max(abs(x1 - x0), abs(y1 - y0), 1)
        for i in range(n + 1):
            self.put(round(x0 + (x1 - x0) * i / n), round(y0 + (y1 - y0) * i / n), c)

    def disc(self, cx, cy, r, c):
        for y in range(self.h):
            for x in range(self.w):
                if (x - cx) ** 2 + (y - cy) ** 2 <= r * r:
                    self.put(x, y, c)

    def ring(self, cx, cy, r, c):
        for y in range(self.h):
            for x in range(self.w):
                d = ((x - cx) ** 2 + (y - cy) ** 2) ** 0.5
                if r - 0.5 <= d < r + 0.5:
                    self.put(x, y, c)

    def tri(self, pts, c):
        (ax, ay), (bx, by), (cx, cy) = pts
        def side(px, py, qx, qy, rx, ry):
            return (qx - px) * (ry - py) - (qy - py) * (rx - px)
        for y in range(self.h):
            for x in range(self.w):
                d1 = side(ax, ay, bx, by, x, y)
                d2 = side(bx, by, cx, cy, x, y)
                d3 = side(cx, cy, ax, ay, x, y)
                if not ((d1 < 0 or d2 < 0 or d3 < 0) and (d1 > 0 or d2 > 0 or d3 > 0)):
                    self.put(x, y, c)

    def button(self, x0=0, y0=0, x1=None, y1=None):
        x1 = self.w - 1 if x1 is None else x1
        y1 = self.h - 1 if y1 is None else y1
        self.fill(x0, y0, x1, y1, LIGHT)
        self.line(x0, y0, x1, y0, WHITE)
        self.line(x0, y0, x0, y1, WHITE)
        self.line(x0, y1, x1, y1, DARK)
        self.line(x1, y0, x1, y1, DARK)
        # Rounded corners: the corners stay background, the top-left one for the mask's sake.
        for (x, y) in ((x0, y0), (x1, y0), (x0, y1), (x1, y1)):
            self.put(x, y, MAGENTA)

    def text(self, x, y, s, c):
        font = {
            'S': ["111", "100", "111", "001", "111"],
            'C': ["111", "100", "100", "100", "111"],
            'H': ["101", "101", "111", "101", "101"],
            'P': ["110", "101", "110", "100", "100"],
            'Z': ["111", "001", "010", "100", "111"],
        }
        for ch in s:
            for row, bits in enumerate(font[ch]):
                for col, b in enumerate(bits):
                    if b == '1':
                        self.put(x + col, y + row, c)
            x += 4

    def save(self, path):
        row = (self.w * 3 + 3) & ~3
        data = bytearray()
        for y in range(self.h - 1, -1, -1):
            line = bytearray()
            for (r, g, b) in self.px[y]:
                line += bytes((b, g, r))
            line += b"\0" * (row - self.w * 3)
            data += line
        header = struct.pack("<2sIHHI", b"BM", 54 + len(data), 0, 0, 54)
        info = struct.pack("<IiiHHIIiiII", 40, self.w, self.h, 1, 24, 0, len(data), 2835, 2835, 0, 0)
        with open(path, "wb") as f:
            f.write(header + info + data)


def chip(p, body, x0, y0, x1, y1, legs=True):
    p.fill(x0, y0, x1, y1, body)
    p.frame(x0, y0, x1, y1, BLACK)
    if legs:
        for y in range(y0 + 2, y1 - 1, 3):
            p.line(x0 - 2, y, x0 - 1, y, BLACK)
            p.line(x1 + 1, y, x1 + 2, y, BLACK)


def pictures():
    out = {}

    p = Pic(19, 16)  # property: a tag with a hole and two lines of text
    p.fill(3, 3, 15, 12, YELLOW)
    p.frame(3, 3, 15, 12, BROWN)
    p.put(5, 5, MAGENTA)
    p.line(7, 6, 13, 6, BLACK)
    p.line(7, 9, 12, 9, BLACK)
    out[4001] = p

    p = Pic(16, 16)  # functional block: a blue box with ports
    chip(p, (120, 160, 255), 3, 2, 12, 13)
    out[4002] = p

    p = Pic(17, 17)  # symbol: a resistor zig-zag between two leads
    p.line(1, 8, 4, 8, BLACK)
    for (x0, y0, x1, y1) in [(4, 8, 5, 5), (5, 5, 7, 11), (7, 11, 9, 5), (9, 5, 11, 11), (11, 11, 12, 8)]:
        p.line(x0, y0, x1, y1, BLACK)
    p.line(12, 8, 15, 8, BLACK)
    out[4003] = p

    p = Pic(16, 16)  # net: a green wire with two end dots
    p.line(1, 8, 14, 8, GREEN)
    p.line(1, 7, 14, 7, GREEN)
    p.disc(2, 7.5, 1.5, BLACK)
    p.disc(13, 7.5, 1.5, BLACK)
    out[4004] = p

    p = Pic(16, 16)  # global net: the wire with a globe
    p.line(1, 12, 14, 12, GREEN)
    p.ring(8, 6, 4, BLUE)
    p.line(4, 6, 12, 6, BLUE)
    p.line(8, 2, 8, 10, BLUE)
    out[4005] = p

    p = Pic(18, 17)  # bus: a thick blue line with taps
    p.fill(1, 6, 16, 9, BLUE)
    for x in (4, 9, 14):
        p.line(x, 10, x, 14, GREEN)
    out[4006] = p

    p = Pic(16, 16)  # component: a grey chip
    chip(p, (180, 180, 180), 4, 2, 11, 13)
    out[4007] = p

    p = Pic(16, 16)  # FPGA: a square chip with legs on four sides
    p.fill(3, 3, 12, 12, TEAL)
    p.frame(3, 3, 12, 12, BLACK)
    for i in range(4, 12, 2):
        p.put(i, 1, BLACK); p.put(i, 2, BLACK)
        p.put(i, 13, BLACK); p.put(i, 14, BLACK)
        p.put(1, i, BLACK); p.put(2, i, BLACK)
        p.put(13, i, BLACK); p.put(14, i, BLACK)
    out[4008] = p

    p = Pic(18, 18)  # block shown as a table: a small grid
    p.fill(2, 2, 15, 15, WHITE)
    p.frame(2, 2, 15, 15, NAVY)
    for v in (6, 11):
        p.line(v, 2, v, 15, NAVY)
        p.line(2, v, 15, v, NAVY)
    p.fill(3, 3, 5, 5, (160, 190, 240))
    out[4009] = p

    p = Pic(16, 16)  # block shown as a schematic: a sheet with a drawn wire
    p.fill(2, 1, 13, 14, WHITE)
    p.frame(2, 1, 13, 14, DARK)
    p.line(4, 5, 11, 5, GREEN)
    p.line(11, 5, 11, 11, GREEN)
    p.fill(4, 9, 7, 12, BLUE)
    out[4010] = p

    p = Pic(17, 17)  # port: a pointed flag
    p.fill(2, 5, 10, 11, (255, 200, 0))
    p.tri([(11, 4), (15, 8), (11, 12)], (255, 200, 0))
    p.frame(2, 5, 10, 11, BLACK)
    out[4011] = p

    p = Pic(17, 17)  # pin: a lead ending in a square
    p.line(1, 8, 10, 8, BLACK)
    p.fill(11, 6, 14, 10, RED)
    p.frame(11, 6, 14, 10, BLACK)
    out[4012] = p

    p = Pic(16, 16)  # diff pair: two parallel wires
    p.line(1, 5, 14, 5, GREEN)
    p.line(1, 10, 14, 10, RED)
    p.disc(2, 5, 1, BLACK)
    p.disc(2, 10, 1, BLACK)
    out[4013] = p

    p = Pic(16, 16)  # group: a folder
    p.fill(1, 4, 14, 13, ORANGE)
    p.fill(1, 2, 6, 4, ORANGE)
    p.frame(1, 4, 14, 13, BROWN)
    out[4014] = p

    p = Pic(16, 16)  # functional block with a schematic: the box with a wire drawn in it
    chip(p, (120, 160, 255), 3, 2, 12, 13)
    p.line(5, 7, 10, 7, GREEN)
    p.line(10, 7, 10, 11, GREEN)
    out[4015] = p

    p = Pic(16, 16)  # functional block as a table: the box with a grid in it
    chip(p, (120, 160, 255), 3, 2, 12, 13)
    p.frame(5, 5, 10, 10, NAVY)
    p.line(7, 5, 7, 10, NAVY)
    p.line(5, 7, 10, 7, NAVY)
    out[4016] = p

    p = Pic(17, 17)  # power pin: the lead with a bar on top
    p.line(8, 5, 8, 15, BLACK)
    p.line(3, 4, 13, 4, RED)
    p.line(3, 3, 13, 3, RED)
    out[4017] = p

    p = Pic(17, 17)  # ground pin: the lead with the ground bars
    p.line(8, 1, 8, 9, BLACK)
    p.line(3, 10, 13, 10, BLACK)
    p.line(5, 12, 11, 12, BLACK)
    p.line(7, 14, 9, 14, BLACK)
    out[4018] = p

    p = Pic(16, 16)  # overlay 2: the red letters SCH across the middle
    p.text(2, 6, "SCH", RED)
    out[4051] = p

    p = Pic(16, 16)  # overlay 4: a red no-entry disc in the bottom-right corner
    p.disc(11.5, 11.5, 4, RED)
    p.line(9, 11, 14, 11, WHITE)
    p.line(9, 12, 14, 12, WHITE)
    out[4052] = p

    p = Pic(17, 17)  # overlay 8: a yellow cross on a red square in the bottom-left corner
    p.fill(0, 10, 6, 16, RED)
    p.line(1, 11, 5, 15, YELLOW)
    p.line(1, 15, 5, 11, YELLOW)
    out[4053] = p

    p = Pic(15, 13)  # the "+" mark of a matrix cell: a black square on a horizontal line
    p.line(0, 6, 14, 6, BLACK)
    p.fill(5, 4, 9, 8, BLACK)
    out[4100] = p

    p = Pic(27, 27)  # orientation switch: a button with a curved double arrow
    p.button(1, 1, 25, 25)
    for a in range(0, 91, 3):
        x = 7 + 12 * math.cos(math.radians(a))
        y = 19 - 12 * math.sin(math.radians(a))
        p.put(round(x), round(y), BLACK)
        p.put(round(x) - 1, round(y), BLACK)
    p.tri([(16, 19), (22, 19), (19, 23)], BLACK)
    p.tri([(7, 4), (7, 10), (3, 7)], BLACK)
    out[4101] = p

    p = Pic(7, 9)  # small button, right-pointing triangle
    p.button()
    p.tri([(2, 2), (2, 6), (4, 4)], BLACK)
    out[4102] = p

    p = Pic(7, 9)  # small button, left-pointing triangle
    p.button()
    p.tri([(4, 2), (4, 6), (2, 4)], BLACK)
    out[4103] = p

    p = Pic(16, 16)  # magnifying glass
    p.ring(6, 6, 4, DARK)
    p.disc(6, 6, 3, (200, 230, 255))
    p.line(9, 9, 14, 14, BROWN)
    p.line(10, 9, 14, 13, BROWN)
    out[4104] = p

    p = Pic(18, 18)  # hidden-objects switch: a small table crossed by a cyan row and column
    p.fill(2, 2, 15, 15, WHITE)
    p.frame(2, 2, 15, 15, DARK)
    p.fill(2, 8, 15, 9, CYAN)
    p.fill(8, 2, 9, 15, CYAN)
    out[4105] = p

    p = Pic(16, 16)  # filters switch: a funnel with a green dot
    p.tri([(1, 2), (14, 2), (8, 8)], DARK)
    p.fill(7, 8, 8, 13, DARK)
    p.disc(12, 12, 2.5, GREEN)
    out[4106] = p

    p = Pic(12, 10)  # filter glyph: a drop-down button with a black down-pointing triangle
    p.button()
    p.tri([(3, 3), (8, 3), (5.5, 6)], BLACK)
    out[4107] = p

    p = Pic(12, 10)  # filter glyph with a filter set: the same button with a blue triangle
    p.button()
    p.tri([(3, 3), (8, 3), (5.5, 6)], BLUE)
    out[4108] = p

    p = Pic(8, 8)  # on-path glyph: a black triangle filling the top-right half
    for y in range(8):
        for x in range(y + 1, 8):
            p.put(x, y, BLACK)
    out[4109] = p

    p = Pic(11, 9)  # sort glyph, up-pointing triangle
    p.button()
    p.tri([(5, 2), (2, 6), (8, 6)], BLACK)
    out[4115] = p

    p = Pic(11, 9)  # sort glyph, down-pointing triangle
    p.button()
    p.tri([(2, 2), (8, 2), (5, 6)], BLACK)
    out[4116] = p

    p = Pic(9, 11)  # sort glyph, left-pointing triangle
    p.button()
    p.tri([(6, 2), (6, 8), (2, 5)], BLACK)
    out[4117] = p

    p = Pic(9, 11)  # sort glyph, right-pointing triangle
    p.button()
    p.tri([(2, 2), (2, 8), (6, 5)], BLACK)
    out[4118] = p

    p = Pic(11, 11)  # ticked check box
    p.fill(1, 1, 9, 9, WHITE)
    p.frame(1, 1, 9, 9, DARK)
    for (x, y) in [(3, 5), (4, 6), (5, 7), (6, 6), (7, 5), (8, 4)]:
        p.put(x, y, BLACK)
        p.put(x, y - 1, BLACK)
    out[4119] = p

    p = Pic(12, 12)  # empty radio button
    p.disc(5.5, 5.5, 5, WHITE)
    p.ring(5.5, 5.5, 5, DARK)
    out[4120] = p

    p = Pic(12, 12)  # chosen radio button
    p.disc(5.5, 5.5, 5, WHITE)
    p.ring(5.5, 5.5, 5, DARK)
    p.disc(5.5, 5.5, 2, BLACK)
    out[4121] = p

    p = Pic(11, 11)  # empty check box
    p.fill(1, 1, 9, 9, WHITE)
    p.frame(1, 1, 9, 9, DARK)
    out[4122] = p

    p = Pic(9, 9)  # plus box (expand)
    p.fill(1, 1, 7, 7, WHITE)
    p.frame(1, 1, 7, 7, GREY)
    p.line(3, 4, 5, 4, BLACK)
    p.line(4, 3, 4, 5, BLACK)
    out[4123] = p

    p = Pic(9, 9)  # minus box (collapse)
    p.fill(1, 1, 7, 7, WHITE)
    p.frame(1, 1, 7, 7, GREY)
    p.line(3, 4, 5, 4, BLACK)
    out[4124] = p
    return out


if __name__ == "__main__":
    here = os.path.dirname(os.path.abspath(__file__))
    for ident, pic in pictures().items():
        assert pic.px[0][0] == MAGENTA, ident
        pic.save(os.path.join(here, "%d.bmp" % ident))
