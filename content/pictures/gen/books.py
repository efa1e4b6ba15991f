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
MODE_NAMES = ["Leaders", "Presence", "Wealth", "Share", "Sales", "Wishes", "Quality"]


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
    b = Book()
    for k, (g, label, colour) in enumerate(MODE_BUTTONS):
        for d in (0, 1):
            b.add(pressed("MapMode" + MODE_NAMES[k], d), 2 * k + d,
                  icon_button(66, 33, g, d, colour, label, size=20, lit=d))
    b.add("Map", 14, icon_button(65, 71, "globe", 0, "#1f8fb8", "Karte", size=38))
    b.add("MapPressed", 15, icon_button(65, 71, "globe", 0, "#1f8fb8", "Karte", size=38))
    for k, (g, label, colour) in enumerate([("factory", "Produktion", "#e07a1c"),
                                            ("megaphone", "Marketing", "#d14a4a"),
                                            ("flask", "Forschung", "#1e9b8f"),
                                            ("chart", "Statistik", "#2f7de1")]):
        for d in (0, 1):
            b.add(pressed(["Production", "Marketing", "Research", "Statistics"][k], d),
                  16 + 2 * k + d, icon_button(56, 63, g, d, colour, label[:10], size=32))
    for d in (0, 1):
        b.add(pressed("Office", d), 24 + d, icon_button(62, 68, "office", d, "#5a6cae", "Büro", size=36))
        b.add(pressed("GameMenu", d), 26 + d, menu_button(48, 22, d))
        b.add(pressed("NewBuilding", d), 30 + d,
              icon_button(51, 27, "house", d, "#1e9b4f", "Bauen", size=13))
        b.add(pressed("ResearchRegion", d), 53 + d,
              icon_button(51, 27, "magnifier", 0, "#2f7de1" if d == 0 else "#e08a12",
                          "Erkunden", size=13, lit=d))
        b.add(pressed("AdjustPrice", d), 56 + d, plain_button(93, 24, d))
        b.add(pressed("CreateCampaign", d), 74 + d, plain_button(61, 27, d, accent="#1e9b4f"))
        b.add(pressed("Large", d), 88 + d, plain_button(102, 38, d))
        # Three screens draw it 102 x 25; the statistics' time scales are 102 x 24
        # but 26 apart, so the taller face still leaves a pixel between them.
        b.add(pressed("Medium", d), 90 + d, plain_button(102, 25, d))
        b.add(pressed("Square", d), 92 + d, small_square(20, 20, d, "dot"))
        b.add(pressed("Menu", d), 94 + d, plain_button(116, 32, d))
        # Boxes and toggles serve controls of several sizes; each face is the
        # smallest of them, so it never reaches into a neighbour or past a
        # window's edge: the target boxes 16 apart (14 x 14), the options'
        # toggles 20 apart (16 x 16), the 16 x 16 close buttons at a
        # window's right edge.
        b.add(pressed("CheckBox", d), 96 + d, small_square(14, 14, d, "check"))
        b.add(pressed("Toggle", d), 98 + d, small_square(16, 16, d, "radio"))
        b.add(pressed("Close", d), 120 + d, arrow_button(16, 16, "close", d, "#c0392b"))
        b.add(pressed("Previous", d), 122 + d, arrow_button(21, 21, "left", d))
        b.add(pressed("Next", d), 124 + d, arrow_button(21, 21, "right", d))
        b.add(pressed("ClearQueue", d), 126 + d, plain_button(106, 32, d))
        b.add(pressed("CreateProject", d), 128 + d, plain_button(70, 30, d, accent="#1e9b4f"))
        b.add(pressed("Done", d), 130 + d, plain_button(88, 33, d))
        b.add(pressed("ArrowLeft", d), 132 + d, arrow_button(16, 16, "left", d))
        b.add(pressed("ArrowRight", d), 134 + d, arrow_button(16, 16, "right", d))
        b.add(pressed("MessageLog", d), 137 + d,
              icon_button(22, 26, "newspaper", d, "#2a3d58", size=16))
        b.add(pressed("SmallClose", d), 146 + d, arrow_button(16, 16, "close", d, "#c0392b"))
        b.add(pressed("MainMenu", d), 162 + d, plain_button(136, 35, d, dark=True))
        b.add(pressed("Quit", d), 164 + d, beenden(d))
        b.add(pressed("Online", d), 166 + d, plain_button(206, 34, d, dark=True))
        b.add(pressed("Network", d), 168 + d, plain_button(129, 34, d, dark=True))
        b.add(pressed("HighScores", d), 170 + d, plain_button(94, 30, d, dark=True))
        b.add(pressed("Credits", d), 172 + d, plain_button(84, 26, d, dark=True))
        # The difficulty buttons, labelled in the difficulties' colours.
        b.add(pressed("Difficulty", d), 174 + d, navy_button(102, 25, d))
    # A card's icon in the strip per main resource, bright when affordable.
    card = b.family("CardIcon", 36, 6, ("", "Bright"))
    for t in range(6):
        card.put(t, card_icon(t, 0))
        card.put(t, card_icon(t, 1), "Bright")
    # One per resource type, in type order.
    resource = b.family("ResourceIcon", 48, 5)
    for t in range(5):
        resource.put(t, resource_icon(t))
    # The narrowest scroll bar is 15 wide; the 16-wide ones keep a column spare.
    b.add("ScrollUp", 84, arrow_button(15, 16, "up", 0))
    b.add("ScrollUpPressed", 85, arrow_button(15, 16, "up", 1))
    b.add("ScrollDown", 86, arrow_button(15, 16, "down", 0))
    b.add("ScrollDownPressed", 87, arrow_button(15, 16, "down", 1))
    b.name("SliderThumb", 84)
    order = [100, 108, 102, 110, 104, 112, 106, 114]
    for c, s in enumerate(order):
        b.add("ColourFace%d" % c, s, colour_face(COMPANY[c], False))
        b.add("ColourFace%dChosen" % c, s + 1, colour_face(COMPANY[c], True))
    # The statistics categories, each up and pressed.
    category = b.family("StatisticsCategory", 150, 6, ("", "Pressed"))
    for k, (g, colour) in enumerate([("money", "#1e9b4f"), ("bars", "#2f7de1"), ("pie", "#d89a12"),
                                     ("users", "#e07a1c"), ("flask", "#1e9b8f"), ("star", "#8a56d6")]):
        for d in (0, 1):
            category.put(k, icon_button(31, 26, g, d, colour, size=16, lit=d), pressed("", d))
    for k, (g, colour, label) in enumerate([("office", "#5a6cae", "Büro"), ("store", "#1e9b4f", "Verkauf"),
                                            ("building", "#d89a12", "Zentrum")]):
        for d in (0, 1):
            b.add(pressed(["NewOffice", "NewSalesCentre", "NewEconomicCentre"][k], d), 140 + 2 * k + d,
                  icon_button(58, 50, g, d, colour, label, size=26))
    out = b.mapped(lambda i, s: (s, 0, 0))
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
    b = Book()
    for d in (0, 1):
        b.add(pressed("Dialog", d), 2 + d, plain_button(102, 24, d))
        # The target prompt's cancel button: its control has no label.
        b.add(pressed("CancelTarget", d), 60 + d, labelled_button(100, 24, d, "Abbrechen"))
        b.add(pressed("SalesAnalysis", d), 15 + d, icon_button(61, 31, "bars", d, "#1e9b4f", size=20))
    b.add("Frame", 12, frame_button(124, 24, 0))
    b.add("FramePressed", 5, frame_button(124, 24, 1))
    b.add("WarningFrame", 13, frame_button(180, 24, 0, "#e8a23a"))
    b.add("WarningFramePressed", 7, frame_button(180, 24, 1, "#e8a23a"))
    return b.mapped(lambda i, s: (s, 0, 0))


def buttons1():
    b = Book()
    for d in (0, 1):
        b.add(pressed("End", d), 22 + d, plain_button(52, 21, d, accent="#c0392b"))
        b.add(pressed("GoTo", d), 64 + d, plain_button(100, 16, d, accent=ACCENT))
    b.add("ScrollUp", 51, arrow_button(16, 16, "up", 0))
    b.add("ScrollUpPressed", 52, arrow_button(16, 16, "up", 1))
    b.add("ScrollDown", 53, arrow_button(16, 16, "down", 0))
    b.add("ScrollDownPressed", 54, arrow_button(16, 16, "down", 1))
    return b.mapped(lambda i, s: (s, 0, 0))


def page_background(w=193, h=101, tint=PANEL_TOP):
    # Pages list companies from their top line on: no lighter band there.
    defs, body = panel(w, h, None, radius=6, top=tint, bottom=darker(tint, 0.3))
    return svg(w, h, body, defs)


def buttons02():
    b = Book()
    b.add("PageUp", 0, arrow_button(19, 18, "up", 0))
    b.add("PageUpPressed", 1, arrow_button(19, 18, "up", 1))
    b.add("PageDown", 2, arrow_button(19, 17, "down", 0))
    b.add("PageDownPressed", 3, arrow_button(19, 17, "down", 1))
    b.add("BuildSite", 39, plain_button(176, 17, 0, accent="#1e9b4f"))
    b.add("BuildSitePressed", 40, plain_button(176, 17, 1, accent="#1e9b4f"))
    # A chat recipient: the picture, then its shape in the company colour.
    b.add("RecipientOff", 186, svg(16, 16, glyph("person", 1, 1, 14, "#6c7a8c")))
    b.add("RecipientOn", 198, svg(16, 16, glyph("person", 1, 1, 14, "#ffffff")))
    b.add("RecipientOffShape", 200, svg(16, 16, glyph("person", 1, 1, 14, "#ffffff", shadow=False)))
    b.add("RecipientOnShape", 201,
          svg(16, 16, '<rect x="0.5" y="0.5" width="15" height="15" rx="3" fill="#ffffff"/>'))
    b.add("ListUp", 192, arrow_button(16, 16, "up", 0))
    b.add("ListUpPressed", 193, arrow_button(16, 16, "up", 1))
    b.add("ListDown", 194, arrow_button(16, 16, "down", 0))
    b.add("ListDownPressed", 195, arrow_button(16, 16, "down", 1))
    defs, body = face(16, 24, False, radius=3)
    body += '<path d="M4 9h8M4 12h8M4 15h8" stroke="#6a7a90"/>'
    b.add("ListThumb", 204, svg(16, 24, body, defs))
    return b.mapped(lambda i, s: (s, 0, 0))


def buttons03():
    b = Book()
    b.add("PageBackground", 37, (page_background(), 0, 0))
    return b
