"""Every sprite book of the game: index -> (svg, hot x, hot y)."""

from common import *
import palette as pal_module

PAL = pal_module.build()


def P(i):
    return pal_module.hexcolour(PAL, i)


COMPANY = [P(i) for i in pal_module.COMPANY_INDEXES]


def icon_button(w, h, name, down, colour=ACCENT, label=None, size=None, lit=False):
    defs, body = face(w, h, down)
    off = 1 if down else 0
    size = size or min(w, h - (12 if label else 0)) * 0.62
    gy = max(1.5, (h - size - (11 if label else 0)) / 2) + off
    c = lighter(colour, 0.15) if lit else colour
    body += glyph(name, (w - size) / 2 + off, gy, size, c)
    if label:
        fs = min(10.0 if w >= 70 else 9.0, (w - 4) / (0.62 * len(label)))
        body += text(w / 2 + off, h - 5 + off, label, round(fs, 1), "#1a2433", weight="bold")
    if lit:
        body = body.replace('stroke="#3b4a5e"', 'stroke="%s" stroke-width="2"' % GOLD, 1)
    return svg(w, h, body, defs)


def menu_button(w, h, down):
    """The small game-menu button: a gear beside its word."""
    defs, body = face(w, h, down)
    off = 1 if down else 0
    body += glyph("gear", 3 + off, (h - 14) / 2 + off, 14, "#4a5a70")
    body += text(31 + off, h - 7 + off, "Menü", 9, "#1a2433", weight="bold")
    return svg(w, h, body, defs)


def plain_button(w, h, down, dark=False, accent=None):
    if dark:
        top, bottom = "#3a6db0", "#1d3d6e"
        defs, body = face(w, h, down, top, bottom, edge="#0d1f3a")
    else:
        defs, body = face(w, h, down)
    if accent:
        body += '<rect x="3" y="%s" width="%s" height="2" rx="1" fill="%s"/>' % (h - 4, w - 6, accent)
    return svg(w, h, body, defs)


def navy_button(w, h, down, accent=None):
    """A dark face for coloured labels (amber, yellow, orange, red, white):
    darker than the dark plain buttons, so every one of them reads on it. The
    pressed face carries a gold edge: it marks the chosen one of a group."""
    defs, body = face(w, h, down, "#253349", "#111926", edge="#5d6f88")
    if down:
        body = body.replace('stroke="#5d6f88"', 'stroke="%s" stroke-width="1.5"' % GOLD, 1)
    if accent:
        body += '<rect x="3" y="%s" width="%s" height="2" rx="1" fill="%s"/>' % (h - 4, w - 6, accent)
    return svg(w, h, body, defs)


def labelled_button(w, h, down, label):
    """A plain face whose caption is part of the art (its control draws none)."""
    defs, body = face(w, h, down)
    o = 1 if down else 0
    body += text(w / 2 + o, h / 2 + 4.5 + o, label, 12, "#1b2636")
    return svg(w, h, body, defs)


def frame_button(w, h, down, colour="#9fb6d6"):
    """A bevel frame with an open middle, drawn over a tiled texture."""
    hl, sh = ("#000000", "#ffffff") if down else ("#ffffff", "#000000")
    body = ('<rect x="0.5" y="0.5" width="%s" height="%s" rx="3" fill="none" stroke="%s" stroke-width="1"/>'
            '<path d="M2 %s V2 H%s" fill="none" stroke="%s" stroke-opacity="0.8" stroke-width="2"/>'
            '<path d="M%s 2 V%s H2" fill="none" stroke="%s" stroke-opacity="0.6" stroke-width="2"/>'
            % (w - 1, h - 1, colour, h - 2, w - 2, hl, w - 2, h - 2, sh))
    return svg(w, h, body)


def small_square(w, h, down, mark):
    defs, body = face(w, h, down, radius=3)
    if mark == "dot" and down:
        body += '<circle cx="%s" cy="%s" r="%s" fill="%s"/>' % (w / 2 + 0.5, h / 2 + 0.5, w / 5, ACCENT)
    if mark == "check" and down:
        body += glyph("check", 1, 1, w - 2, "#1e9b4f", shadow=False)
    if mark == "radio":
        body = ('<circle cx="%s" cy="%s" r="%s" fill="#f3f6fa" stroke="#3b4a5e"/>' % (w / 2, h / 2, w / 2 - 1))
        body += '<circle cx="%s" cy="%s" r="%s" fill="none" stroke="#000" stroke-opacity="0.2"/>' % (w / 2, h / 2, w / 2 - 2.5)
        if down:
            body += '<circle cx="%s" cy="%s" r="%s" fill="%s"/>' % (w / 2, h / 2, w / 4, ACCENT)
        defs = ""
    return svg(w, h, body, defs)


def arrow_button(w, h, name, down, colour="#24364f"):
    defs, body = face(w, h, down, radius=3)
    o = 1 if down else 0
    s = min(w, h) * 0.7
    body += glyph(name, (w - s) / 2 + o, (h - s) / 2 + o, s, colour, shadow=False)
    return svg(w, h, body, defs)


# Map modes in button order; labels from the region panel's view titles.
MODE_BUTTONS = [("crown", "Führende", "#d89a12"), ("target", "Präsenz", "#d14a4a"),
                ("coins", "Wohlstand", "#c08a10"), ("pie", "Marktanteil", "#2f7de1"),
                ("bars", "Verkäufe", "#1e9b4f"), ("heart", "Wünsche", "#d8457a"),
                ("hardhat", "Qualität", "#e07a1c")]


def card_icon(t, bright):
    w, h = 22, 26
    colour = RESOURCE[t] if t < 5 else "#8c98a8"
    if not bright:
        colour = mix(colour, "#6c7480", 0.75)
    g = uid("c")
    defs = lingrad(g, lighter(colour, 0.25), darker(colour, 0.2))
    body = ('<rect x="1.5" y="1.5" width="19" height="23" rx="3" fill="url(#%s)" stroke="%s"/>'
            '<rect x="3" y="3" width="16" height="20" rx="2" fill="none" stroke="#ffffff" stroke-opacity="%s"/>'
            % (g, darker(colour, 0.5), 0.7 if bright else 0.3))
    names = ["hardhat", "mask", "dome", "flask", "camera", "star"]
    body += glyph(names[t], 4, 6, 14, "#ffffff" if bright else "#d4d8de", shadow=bright)
    return svg(w, h, body, defs)


# The card strip writes each resource's count 17 + (1, -3, 0, -5, -1) pixels
# right of its icon, so each icon ends before its count ("99" included).
RESOURCE_ICON_SIZE = [16, 14, 16, 12, 16]


def resource_icon(t):
    s = RESOURCE_ICON_SIZE[t]
    g = uid("r")
    defs = radgrad(g, lighter(RESOURCE[t], 0.35), darker(RESOURCE[t], 0.25))
    body = '<circle cx="%s" cy="%s" r="%s" fill="url(#%s)" stroke="%s"/>' % (
        s / 2, s / 2, s / 2 - 0.5, g, darker(RESOURCE[t], 0.55))
    body += glyph(["hardhat", "mask", "dome", "flask", "camera"][t], s * 0.2, s * 0.2, s * 0.6,
                  "#ffffff")
    return svg(s, s, body, defs)


def colour_face(c, chosen):
    w, h = 24, 26
    g = uid("k")
    defs = lingrad(g, lighter(c, 0.3), darker(c, 0.2))
    if not chosen:
        body = ('<rect x="2.5" y="2.5" width="19" height="21" rx="4" fill="url(#%s)" stroke="#1b2636"/>'
                '<path d="M4 20 V5 Q4 4 5 4 H19" fill="none" stroke="#fff" stroke-opacity="0.6"/>' % g)
    else:
        body = ('<rect x="1" y="1" width="22" height="24" rx="5" fill="none" stroke="%s" stroke-width="2"/>'
                '<rect x="2.5" y="2.5" width="19" height="21" rx="4" fill="url(#%s)" stroke="#ffffff"/>'
                % (GOLD, g))
        body += glyph("check", 5, 6, 14, "#ffffff" if c not in (COMPANY[0], COMPANY[2]) else "#1b2636")
    return svg(w, h, body, defs)


def buttons20():
    b = {}
    for k, (g, label, colour) in enumerate(MODE_BUTTONS):
        for d in (0, 1):
            b[2 * k + d] = icon_button(66, 33, g, d, colour, label, size=20, lit=d)
    b[14] = icon_button(65, 71, "globe", 0, "#1f8fb8", "Karte", size=38)
    b[15] = icon_button(65, 71, "globe", 0, "#1f8fb8", "Karte", size=38)
    for k, (g, label, colour) in enumerate([("factory", "Produktion", "#e07a1c"),
                                            ("megaphone", "Marketing", "#d14a4a"),
                                            ("flask", "Forschung", "#1e9b8f"),
                                            ("chart", "Statistik", "#2f7de1")]):
        for d in (0, 1):
            b[16 + 2 * k + d] = icon_button(56, 63, g, d, colour, label[:10], size=32)
    for d in (0, 1):
        b[24 + d] = icon_button(62, 68, "office", d, "#5a6cae", "Büro", size=36)
        b[26 + d] = menu_button(48, 22, d)
        b[30 + d] = icon_button(51, 27, "house", d, "#1e9b4f", "Bauen", size=13)
        b[53 + d] = icon_button(51, 27, "magnifier", 0, "#2f7de1" if d == 0 else "#e08a12",
                                "Erkunden", size=13, lit=d)
        b[56 + d] = plain_button(93, 24, d)
        b[74 + d] = plain_button(61, 27, d, accent="#1e9b4f")
        b[88 + d] = plain_button(102, 38, d)
        # Three screens draw it 102 x 25; the statistics' time scales are 102 x 24
        # but 26 apart, so the taller face still leaves a pixel between them.
        b[90 + d] = plain_button(102, 25, d)
        b[92 + d] = small_square(20, 20, d, "dot")
        b[94 + d] = plain_button(116, 32, d)
        # Boxes and toggles serve controls of several sizes; each face is the
        # smallest of them, so it never reaches into a neighbour or past a
        # window's edge: the target boxes 16 apart (14 x 14), the options'
        # toggles 20 apart (16 x 16), the 16 x 16 close buttons at a
        # window's right edge.
        b[96 + d] = small_square(14, 14, d, "check")
        b[98 + d] = small_square(16, 16, d, "radio")
        b[120 + d] = arrow_button(16, 16, "close", d, "#c0392b")
        b[122 + d] = arrow_button(21, 21, "left", d)
        b[124 + d] = arrow_button(21, 21, "right", d)
        b[126 + d] = plain_button(106, 32, d)
        b[128 + d] = plain_button(70, 30, d, accent="#1e9b4f")
        b[130 + d] = plain_button(88, 33, d)
        b[132 + d] = arrow_button(16, 16, "left", d)
        b[134 + d] = arrow_button(16, 16, "right", d)
        b[137 + d] = icon_button(22, 26, "newspaper", d, "#2a3d58", size=16)
        b[146 + d] = arrow_button(16, 16, "close", d, "#c0392b")
        b[162 + d] = plain_button(136, 35, d, dark=True)
        b[164 + d] = beenden(d)
        b[166 + d] = plain_button(206, 34, d, dark=True)
        b[168 + d] = plain_button(129, 34, d, dark=True)
        b[170 + d] = plain_button(94, 30, d, dark=True)
        b[172 + d] = plain_button(84, 26, d, dark=True)
        # The difficulty buttons, labelled in the difficulties' colours.
        b[174 + d] = navy_button(102, 25, d)
    for t in range(6):
        for bright in (0, 1):
            b[36 + 2 * t + bright] = card_icon(t, bright)
    for t in range(5):
        b[48 + t] = resource_icon(t)
    # The narrowest scroll bar is 15 wide; the 16-wide ones keep a column spare.
    b[84] = arrow_button(15, 16, "up", 0)
    b[85] = arrow_button(15, 16, "up", 1)
    b[86] = arrow_button(15, 16, "down", 0)
    b[87] = arrow_button(15, 16, "down", 1)
    order = [100, 108, 102, 110, 104, 112, 106, 114]
    for c, s in enumerate(order):
        b[s] = colour_face(COMPANY[c], False)
        b[s + 1] = colour_face(COMPANY[c], True)
    for k, (g, colour) in enumerate([("money", "#1e9b4f"), ("bars", "#2f7de1"), ("pie", "#d89a12"),
                                     ("users", "#e07a1c"), ("flask", "#1e9b8f"), ("star", "#8a56d6")]):
        for d in (0, 1):
            b[150 + 2 * k + d] = icon_button(31, 26, g, d, colour, size=16, lit=d)
    for k, (g, colour, label) in enumerate([("office", "#5a6cae", "Büro"), ("store", "#1e9b4f", "Verkauf"),
                                            ("building", "#d89a12", "Zentrum")]):
        for d in (0, 1):
            b[140 + 2 * k + d] = icon_button(58, 50, g, d, colour, label, size=26)
    out = {i: (s, 0, 0) for i, s in b.items()}
    # A slider puts its thumb by the hot spot at the thumb's centre; buttons
    # drawing 84 as an arrow ignore the hot spot.
    out[84] = (b[84], 7, 8)
    return out


def beenden(down):
    w, h = 96, 86
    defs, body = face(w, h, down, radius=10)
    o = 1 if down else 0
    body += ('<circle cx="%s" cy="%s" r="11" fill="none" stroke="#c0392b" stroke-width="3.5"/>'
             '<rect x="%s" y="%s" width="4" height="13" rx="2" fill="#c0392b"/>'
             % (48 + o, 26 + o, 46 + o, 12 + o))
    return svg(w, h, body, defs)


def buttons00():
    b = {}
    for d in (0, 1):
        b[2 + d] = plain_button(102, 24, d)
        # The target prompt's cancel button: its control has no label.
        b[60 + d] = labelled_button(100, 24, d, "Abbrechen")
        b[15 + d] = icon_button(61, 31, "bars", d, "#1e9b4f", size=20)
    b[12] = frame_button(124, 24, 0)
    b[5] = frame_button(124, 24, 1)
    b[13] = frame_button(180, 24, 0, "#e8a23a")
    b[7] = frame_button(180, 24, 1, "#e8a23a")
    return {i: (s, 0, 0) for i, s in b.items()}


def buttons1():
    b = {}
    for d in (0, 1):
        b[22 + d] = plain_button(52, 21, d, accent="#c0392b")
        b[64 + d] = plain_button(100, 16, d, accent=ACCENT)
    b[51] = arrow_button(16, 16, "up", 0)
    b[52] = arrow_button(16, 16, "up", 1)
    b[53] = arrow_button(16, 16, "down", 0)
    b[54] = arrow_button(16, 16, "down", 1)
    return {i: (s, 0, 0) for i, s in b.items()}


def page_background(w=193, h=101, tint=PANEL_TOP):
    # Pages list companies from their top line on: no lighter band there.
    defs, body = panel(w, h, None, radius=6, top=tint, bottom=darker(tint, 0.3))
    return svg(w, h, body, defs)


def buttons02():
    b = {}
    b[0] = arrow_button(19, 18, "up", 0)
    b[1] = arrow_button(19, 18, "up", 1)
    b[2] = arrow_button(19, 17, "down", 0)
    b[3] = arrow_button(19, 17, "down", 1)
    b[39] = plain_button(176, 17, 0, accent="#1e9b4f")
    b[40] = plain_button(176, 17, 1, accent="#1e9b4f")
    b[186] = svg(16, 16, glyph("person", 1, 1, 14, "#6c7a8c"))
    b[198] = svg(16, 16, glyph("person", 1, 1, 14, "#ffffff"))
    b[200] = svg(16, 16, glyph("person", 1, 1, 14, "#ffffff", shadow=False))
    b[201] = svg(16, 16, '<rect x="0.5" y="0.5" width="15" height="15" rx="3" fill="#ffffff"/>')
    b[192] = arrow_button(16, 16, "up", 0)
    b[193] = arrow_button(16, 16, "up", 1)
    b[194] = arrow_button(16, 16, "down", 0)
    b[195] = arrow_button(16, 16, "down", 1)
    defs, body = face(16, 24, False, radius=3)
    body += '<path d="M4 9h8M4 12h8M4 15h8" stroke="#6a7a90"/>'
    b[204] = svg(16, 24, body, defs)
    return {i: (s, 0, 0) for i, s in b.items()}


def buttons03():
    return {37: (page_background(), 0, 0)}
