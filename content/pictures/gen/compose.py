"""Review pictures: a few screens composed from the built sprites and
pictures at the places the game draws them."""

import os

from build import data_uri, rasterise
from common import svg, text


def img(path, x, y):
    import struct
    with open(path, "rb") as f:
        head = f.read(24)
    w, h = struct.unpack(">II", head[16:24])
    return '<image x="%d" y="%d" width="%d" height="%d" xlink:href="%s"/>' % (x, y, w, h, data_uri(path))


def sprite(work, book, index, x, y):
    return img(os.path.join(work, book, "%03d.png" % index), x, y)


def compose(work, pics, out_dir):
    os.makedirs(out_dir, exist_ok=True)
    # Main screen with its buttons.
    b = [img(os.path.join(pics, "mainscreen.png"), 0, 0)]
    b.append('<rect x="88" y="35" width="471" height="445" fill="#2a6a9a"/>'
             '<path d="M120 120 q80 -40 160 10 t150 40 v120 q-60 60 -150 30 t-160 -40z" fill="#7fa860" stroke="#3f5a30"/>')
    b.append(sprite(work, "Overlays", 0, 73, 25))
    b.append(sprite(work, "Overlays", 1, 509, 22))
    b.append(sprite(work, "Overlays", 2, 68, 51))
    b.append(sprite(work, "Buttons20", 15, 8, 57))
    for k, s in enumerate((16, 18, 20, 22)):
        b.append(sprite(work, "Buttons20", s + (1 if k == 0 else 0), 21, 128 + 63 * k))
    b.append(sprite(work, "Buttons20", 24, 11, 380))
    for k in range(7):
        b.append(sprite(work, "Buttons20", 2 * k + (1 if k == 0 else 0), 110 + 66 * k, 484))
    b.append(sprite(work, "Buttons20", 26, 33, 443))
    b.append(sprite(work, "Buttons20", 137, 551, 538))
    b.append(sprite(work, "Buttons20", 30, 570, 178))
    b.append(sprite(work, "Buttons03", 37, 565, 232))
    b.append(sprite(work, "Overlays", 14, 28, 498))
    for t in range(5):
        b.append(sprite(work, "Buttons20", 48 + t, 593 + 8 + 35 * t, 535 - 25 + (6, 0, 2, 2, 0)[t]))
    for i in range(5):
        b.append(sprite(work, "Buttons20", 36 + 2 * i + (i % 2), 593 + 8 + 24 * i, 539))
    b.append(text(247 + 82, 35, "Führende der Region", 11, "#ffe278", shadow="#000"))
    b.append(text(113, 552, "Nordlicht eröffnet ein Büro in Varneby.", 11, "#8cbeff", anchor="start"))
    b.append(text(593, 492, "Produktion", 11, "#ffe7a0", anchor="start"))
    b.append(text(660, 175, "$ 12.500.000", 11, "#ffe278", anchor="start"))
    write(svg(800, 600, "".join(b)), os.path.join(out_dir, "screen_main.png"))
    # Title with the main menu.
    b = [sprite(work, "Backgrounds", 42, 0, 0)]
    menu = [(162, 82, 150, 136, 35, "Neues Spiel"), (162, 223, 150, 136, 35, "Letztes Spiel"),
            (162, 363, 150, 136, 35, "Gesichertes Spiel"), (168, 171, 361, 129, 34, "Netzwerkspiel starten"),
            (168, 307, 361, 129, 34, "Spiel verbinden"), (166, 493, 368, 206, 34, "Kestrane.Net"),
            (164, 616, 427, 96, 86, "Beenden"), (170, 604, 309, 94, 30, "High Scores"),
            (172, 580, 530, 84, 26, "Credits")]
    for s, x, y, w, h, label in menu:
        b.append(sprite(work, "Buttons20", s, x, y))
        colour = "#7a1010" if s == 164 else "#fff6e1"
        b.append(text(x + w / 2, y + h / 2 + 4 + (14 if s == 164 else 0), label, 11 if w < 130 else 12, colour))
    write(svg(800, 600, "".join(b)), os.path.join(out_dir, "screen_title.png"))
    # A card in the card screen.
    b = ['<rect width="600" height="420" fill="#1c4a6e"/>']
    ox, oy = 70, 115
    b.append(sprite(work, "Overlays", 32, ox, oy))
    b.append(sprite(work, "Cards", 25, ox + 21, oy + 31))
    b.append(sprite(work, "Overlays", 33, ox + 19, oy + 29))
    b.append(text(ox + 24, oy + 22, "Anti-Trust Action", 13, "#ffffff", anchor="start"))
    b.append(sprite(work, "Buttons20", 90, ox + 333, oy + 191))
    b.append(text(ox + 384, oy + 208, "Spielen", 12, "#10161e"))
    for k, s in enumerate((120, 122, 124)):
        b.append(sprite(work, "Buttons20", s, ox + (406, 356, 381)[k], oy + 36))
    for i in range(5):
        b.append(sprite(work, "Buttons20", 92 + (i == 1), ox + 210, oy + 150 + 22 * i))
    x = 20
    for t, c in enumerate((2, 0, 3, 0, 1)):
        for p in range(c):
            b.append(sprite(work, "Icons", 83 + t, ox + x + 1, oy + 229))
            if p < 2:
                b.append(sprite(work, "Icons", 78 + t, ox + x, oy + 228))
            x += 11
    write(svg(600, 420, "".join(b)), os.path.join(out_dir, "screen_card.png"))
    # Office campus.
    b = [img(os.path.join(pics, "mainscreen.png"), 0, 0), sprite(work, "Site20", 0, 81, 29)]
    for s in (5, 22, 12, 34, 62, 72, 80, 44):
        b.append(sprite(work, "Site20", s, 81, 29))
    b.append(sprite(work, "Site20", 23, 81, 29))
    b.append(sprite(work, "Overlays", 0, 73, 25))
    b.append(sprite(work, "Overlays", 1, 509, 22))
    b.append(sprite(work, "Overlays", 2, 68, 51))
    b.append(sprite(work, "Site20", 90, 81 + 299, 29 + 361))
    write(svg(800, 600, "".join(b)), os.path.join(out_dir, "screen_office.png"))


def write(svgtext, out):
    with open(out + ".svg", "w") as f:
        f.write(svgtext)
    rasterise(out + ".svg", out)


if __name__ == "__main__":
    import sys
    compose(sys.argv[1], sys.argv[2], sys.argv[3])
