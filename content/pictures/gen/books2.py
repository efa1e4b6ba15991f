"""Office buildings, overlays, backgrounds, map icons, cards, cursors and the
market product pictures."""

from common import *
from books import COMPANY, P, page_background

# ---------------------------------------------------------------- Site20
# Plots of the office campus (panel coordinates, 471 x 448).
# None: the building table draws no frame of this kind at that level (a sales
# office starts at level 1, frame 12).
PLOTS = {  # kind: (x, y, w, h, colour, glyph, frames by level)
    "production": (18, 170, 140, 130, "#e07a1c", "factory", [1, 3, 5, 7, 9, 100, 102]),
    "lab": (168, 170, 136, 130, "#1e9b8f", "flask", [20, 22, 24, 26, 28, 30]),
    "sales": (318, 170, 136, 130, "#1e9b4f", "store", [None, 12, 14]),
    "marketing": (18, 312, 140, 120, "#d14a4a", "megaphone", [32, 34, 36, 38, 40]),
    "cafe": (168, 312, 122, 120, "#a0622d", "cup", [60, 62, 64, 66]),
    "branch": (168, 24, 136, 130, "#5a6cae", "office", [70, 72, 74]),
    "training": (318, 24, 136, 130, "#d89a12", "book", [80, 82, 84, 86]),
    "intelligence": (18, 14, 140, 70, "#4a5a70", "eye", [44, 46, 48, 50]),
}


def building(kind, level, levels, selected):
    x, y, w, h, colour, g, _ = PLOTS[kind]
    body = ""
    if selected:
        body += ('<rect x="%d" y="%d" width="%d" height="%d" rx="10" fill="none" stroke="%s" '
                 'stroke-width="4"/>' % (x - 4, y - 4, w + 8, h + 8, GOLD))
        body += ('<rect x="%d" y="%d" width="%d" height="%d" rx="8" fill="%s" fill-opacity="0.01"/>'
                 % (x, y, w, h, GOLD))
        return svg(471, 448, body)
    if level == 0:
        body += ('<rect x="%d" y="%d" width="%d" height="%d" rx="8" fill="#8fae6a" stroke="#f4f1e0" '
                 'stroke-width="2" stroke-dasharray="7 5"/>' % (x + 6, y + 6, w - 12, h - 12))
        body += glyph(g, x + w / 2 - 16, y + h / 2 - 22, 32, "#f4f1e0", opacity=0.85)
        body += text(x + w / 2, y + h / 2 + 26, "frei", 12, "#f4f1e0", shadow="#2c3b20")
        return svg(471, 448, body)
    frac = level / float(max(1, len(levels) - 1))
    bw = w * (0.55 + 0.4 * frac)
    bh = h * (0.45 + 0.45 * frac)
    bx = x + (w - bw) / 2
    by = y + h - bh - 6
    wall = lighter(colour, 0.55)
    gid = uid("b")
    defs = lingrad(gid, lighter(wall, 0.2), darker(wall, 0.12), 1, 0)
    body += '<ellipse cx="%s" cy="%s" rx="%s" ry="7" fill="#000" fill-opacity="0.25"/>' % (bx + bw / 2 + 6, by + bh + 1, bw / 2 + 6)
    body += ('<rect x="%s" y="%s" width="%s" height="%s" fill="url(#%s)" stroke="%s"/>'
             % (bx, by, bw, bh, gid, darker(colour, 0.45)))
    body += '<rect x="%s" y="%s" width="%s" height="%s" fill="#000" fill-opacity="0.12"/>' % (bx + bw * 0.7, by, bw * 0.3, bh)
    roof = darker(colour, 0.1)
    body += '<rect x="%s" y="%s" width="%s" height="8" fill="%s" stroke="%s"/>' % (bx - 3, by - 6, bw + 6, roof, darker(colour, 0.45))
    floors = max(1, int(bh / 18))
    cols = max(2, int(bw / 16))
    for f in range(floors - 1):
        for c in range(cols):
            wx = bx + 6 + c * (bw - 12) / cols
            wy = by + 8 + f * 18
            body += '<rect x="%.1f" y="%.1f" width="%.1f" height="9" fill="#3c6f9c" stroke="#24435e" stroke-width="0.5"/>' % (wx + 1, wy, (bw - 12) / cols - 4)
            body += '<rect x="%.1f" y="%.1f" width="%.1f" height="3" fill="#bfe0ff" fill-opacity="0.7"/>' % (wx + 1, wy, (bw - 12) / cols - 4)
    body += '<rect x="%s" y="%s" width="14" height="16" fill="%s"/>' % (bx + bw / 2 - 7, by + bh - 16, darker(colour, 0.4))
    body += feature(kind, bx, by, bw, bh, colour, level)
    # Sign with the building's pictogram and level.
    sx, sy = bx + bw - 16, by - 20
    body += '<circle cx="%s" cy="%s" r="13" fill="%s" stroke="#ffffff" stroke-width="2"/>' % (sx, sy + 8, colour)
    body += glyph(g, sx - 9, sy - 1, 18, "#ffffff", shadow=False)
    body += '<rect x="%s" y="%s" width="38" height="14" rx="7" fill="#1b2636" fill-opacity="0.8"/>' % (x + 4, y + h - 14)
    body += text(x + 23, y + h - 3.5, "Stufe %d" % level, 8.5, "#ffffff")
    return svg(471, 448, body, defs)


def feature(kind, bx, by, bw, bh, colour, level):
    """What tells the kinds apart at a glance, beyond colour and sign."""
    out = ""
    dk = darker(colour, 0.45)
    if kind == "production":
        for k in range(min(3, 1 + level // 2)):
            cx = bx + 10 + 16 * k
            out += '<rect x="%s" y="%s" width="8" height="22" fill="#8a8f98" stroke="#3a3f48"/>' % (cx, by - 26)
            out += '<circle cx="%s" cy="%s" r="6" fill="#e8ecf0" fill-opacity="0.8"/><circle cx="%s" cy="%s" r="4" fill="#e8ecf0" fill-opacity="0.6"/>' % (cx + 6, by - 32, cx + 12, by - 38)
    elif kind == "lab":
        out += '<path d="M%s %s a14 14 0 0 1 28 0z" fill="#cfe8f0" stroke="%s"/>' % (bx + 8, by - 6, dk)
        out += '<rect x="%s" y="%s" width="4" height="10" fill="%s" transform="rotate(-30 %s %s)"/>' % (bx + 20, by - 22, dk, bx + 22, by - 14)
    elif kind in ("sales", "cafe"):
        n = int(bw / 10)
        for k in range(n):
            out += '<path d="M%s %s h10 l-2 8 h-6z" fill="%s"/>' % (bx + k * bw / n, by + bh - 30, "#ffffff" if k % 2 else colour)
        if kind == "cafe":
            for k in (0, 1):
                ux = bx - 14 + k * (bw + 20)
                out += '<path d="M%s %s a9 5 0 0 1 18 0z" fill="%s"/><rect x="%s" y="%s" width="1.5" height="12" fill="#555"/>' % (ux - 9, by + bh - 12, colour, ux - 0.5, by + bh - 12)
    elif kind == "marketing":
        out += '<rect x="%s" y="%s" width="%s" height="18" fill="#ffffff" stroke="%s"/>' % (bx + 4, by - 30, bw * 0.55, dk)
        out += '<rect x="%s" y="%s" width="2" height="8" fill="%s"/><rect x="%s" y="%s" width="2" height="8" fill="%s"/>' % (bx + 8, by - 12, dk, bx + bw * 0.5, by - 12, dk)
        out += text(bx + 4 + bw * 0.275, by - 17, "WERBUNG", 7, colour)
    elif kind == "branch":
        out += '<rect x="%s" y="%s" width="1.5" height="22" fill="#555"/><path d="M%s %s h12 l-3 4 3 4 h-12z" fill="%s"/>' % (bx + 12, by - 28, bx + 13.5, by - 28, colour)
    elif kind == "training":
        for k in range(4):
            out += '<rect x="%s" y="%s" width="5" height="22" fill="#f4f1e6" stroke="%s" stroke-width="0.6"/>' % (bx + 8 + k * (bw - 20) / 3, by + bh - 22, dk)
        out += '<path d="M%s %s L%s %s L%s %s z" fill="%s" stroke="%s"/>' % (bx + 2, by + bh - 22, bx + bw / 2, by + bh - 36, bx + bw - 2, by + bh - 22, lighter(colour, 0.4), dk)
    elif kind == "intelligence":
        out += '<path d="M%s %s a10 10 0 0 0 18 -6z" fill="#e8ecf0" stroke="#3a3f48" transform="rotate(-20 %s %s)"/>' % (bx + 10, by - 8, bx + 19, by - 10)
        out += '<rect x="%s" y="%s" width="2" height="8" fill="#3a3f48"/>' % (bx + 18, by - 10)
    return out


def campus():
    w, h = 478, 451
    defs = lingrad("lawn", "#9cc27a", "#6f9a52") + lingrad("road", "#b9b4a6", "#9c9788")
    body = '<rect width="%d" height="%d" fill="url(#lawn)"/>' % (w, h)
    body += '<path d="M0 160 H471 M0 305 H471 M163 0 V448 M311 0 V448" stroke="url(#road)" stroke-width="10"/>'
    body += '<path d="M0 160 H471 M0 305 H471 M163 0 V448 M311 0 V448" stroke="#f2efe4" stroke-width="1" stroke-dasharray="6 8"/>'
    for (tx, ty) in [(300, 120), (450, 300), (10, 440), (290, 440), (460, 150), (150, 90)]:
        body += '<circle cx="%d" cy="%d" r="8" fill="#3f7a34"/><circle cx="%d" cy="%d" r="4" fill="#6fae58"/>' % (tx, ty, tx - 2, ty - 2)
    body += '<rect x="290" y="352" width="181" height="96" fill="#000" fill-opacity="0.08"/>'
    return svg(w, h, body, defs)


def site20():
    b = Book()
    b.add("Campus", 0, (campus(), 0, 0))
    for kind, p in PLOTS.items():
        frames = p[6]
        for level, s in enumerate(frames):
            if s is None or s in b:
                continue
            b[s] = (building(kind, level, frames, False), 0, 0)
            b[s + 1] = (building(kind, level, frames, True), 0, 0)
    b.add("Next", 52, (arrow10("right", 0), 0, 0))
    b.add("NextPressed", 53, (arrow10("right", 1), 0, 0))
    b.add("Previous", 54, (arrow10("left", 0), 0, 0))
    b.add("PreviousPressed", 55, (arrow10("left", 1), 0, 0))
    b.add("BuildSiteBackground", 90, (page_background(tint="#2a3a2a"), 0, 0))
    import books
    # The upgrade button's label is amber: a dark face.
    b.add("Upgrade", 91, (books.navy_button(81, 26, 0, accent="#1e9b4f"), 0, 0))
    b.add("UpgradePressed", 92, (books.navy_button(81, 26, 1, accent="#1e9b4f"), 0, 0))
    return b


def arrow10(name, down):
    defs, body = face(10, 12, down, radius=2)
    body += glyph(name, 1, 2, 8, "#24364f", shadow=False)
    return svg(10, 12, body, defs)


# ---------------------------------------------------------------- Overlays
def panel_svg(w, h, title=None, extra=""):
    defs, body = panel(w, h, title)
    return svg(w, h, body + extra, defs)


def plate(w, h, accent=None):
    """A raised header plate for a title or a value."""
    g = uid("pl")
    defs = lingrad(g, "#3d6fb0", "#1f4478")
    body = ('<rect x="0.5" y="0.5" width="%s" height="%s" rx="5" fill="url(#%s)" stroke="#0d1f3a"/>'
            '<path d="M2 %s V4 Q2 2 4 2 H%s" fill="none" stroke="#ffffff" stroke-opacity="0.5"/>'
            % (w - 1, h - 1, g, h - 4, w - 4))
    if accent:
        body += '<rect x="3" y="%s" width="%s" height="2" rx="1" fill="%s"/>' % (h - 4, w - 6, accent)
    return svg(w, h, body, defs)


def frame_well(w, h, tint="#121a26", edge=None):
    body = well(0, 0, w, h, 6, tint)
    if edge:
        body += '<rect x="1.5" y="1.5" width="%s" height="%s" rx="5" fill="none" stroke="%s" stroke-opacity="0.6"/>' % (w - 3, h - 3, edge)
    return svg(w, h, body)


def bezel(w, h, parts):
    """Map frame pieces: metal bars lit from the top left."""
    g = uid("bz")
    defs = lingrad(g, "#8aa3c4", "#3b4d66", 1, 1)
    body = ""
    for (x, y, ww, hh) in parts:
        body += ('<rect x="%s" y="%s" width="%s" height="%s" fill="url(#%s)"/>'
                 '<rect x="%s" y="%s" width="%s" height="1" fill="#d8e4f4" fill-opacity="0.7"/>'
                 '<rect x="%s" y="%s" width="1" height="%s" fill="#d8e4f4" fill-opacity="0.5"/>'
                 % (x, y, ww, hh, g, x, y, ww, x, y, hh))
    return svg(w, h, body, defs)


def overlays():
    b = Book()
    # Map frame around the view at (88, 35), 471 x 445, drawn in three pieces.
    # The top piece carries a dark tab for the map mode's title (x 247..412).
    tab = ('<rect x="168.5" y="0.5" width="177" height="17" rx="4" fill="#141d2a" stroke="#0a0f16"/>'
           '<path d="M170 16.5 H344" stroke="#8aa3c4" stroke-opacity="0.6"/>')
    top = bezel(436, 26, [(0, 0, 436, 10), (0, 10, 15, 16)])
    b.add("MapFrameTop", 0, top.replace("</svg>", tab + "</svg>"))
    b.add("MapFrameRight", 1, bezel(56, 472, [(0, 3, 56, 10), (50, 13, 6, 459)]))
    b.add("MapFrameLeft", 2, bezel(20, 430, [(12, 0, 8, 430)]))
    b.add("Panel", 3, panel_svg(471, 445))
    b.add("TitlePlate", 4, plate(300, 26))
    b.add("PointsPlate", 15, plate(110, 24, GOLD))
    # Marketing panel frames.
    b.add("MarketingFrameTopLeft", 11, frame_well(170, 176))
    b.add("MarketingFrameTopRight", 8, frame_well(245, 176))
    b.add("MarketingFrameBottomLeft", 6, frame_well(170, 148))
    b.add("MarketingFrameBottomRight", 7, frame_well(245, 148))
    b.add("MarketingWell", 5, frame_well(240, 40, "#1a2534"))
    b.add("MarketingBar", 16, frame_well(224, 18, "#0b1119", "#d14a4a"))
    b.add("CampaignPreparing", 9, frame_well(200, 26, "#2a1f10", GOLD))
    # Research panel frames.
    b.add("ResearchFrameLeft", 18, frame_well(180, 160, "#121a26", "#1e9b8f"))
    b.add("ResearchFrameTop", 12, frame_well(234, 185))
    b.add("ResearchFrameBottom", 13, frame_well(234, 140))
    b.add("ResearchBar", 17, frame_well(150, 28, "#0b1119", "#1e9b8f"))
    b.add("ScoreChart", 14, svg(60, 60, '<circle cx="30" cy="30" r="29" fill="#1b2636" stroke="#4d6380" stroke-width="2"/>'
                '<circle cx="30" cy="30" r="26" fill="none" stroke="#ffffff" stroke-opacity="0.12"/>'))
    # Production panel layers, all drawn at the panel's origin.
    b.add("ProductionPanel", 20, panel_svg(471, 446, ""))
    b.add("ProductionSelection", 21, svg(473, 449, '<rect x="11" y="61" width="164" height="134" rx="6" fill="none" stroke="%s" stroke-width="2.5"/>' % GOLD
                + '<rect x="12.5" y="62.5" width="161" height="131" rx="5" fill="none" stroke="#fff2c0" stroke-opacity="0.5"/>'))
    b.add("ProductionWellTop", 22, svg(471, 445, well(178, 42, 282, 110)))
    b.add("ProductionWellMiddle", 23, svg(471, 445, well(14, 190, 300, 94)))
    b.add("ProductionWellBottom", 24, svg(471, 445, well(14, 286, 443, 50) + well(14, 340, 330, 32)))
    # Dark, as the white and company-coloured names and controllers on it.
    b.add("SetupRow", 30, svg(110, 19, '<rect x="0.5" y="0.5" width="109" height="18" rx="3" fill="#172030" stroke="#5d6f88"/>'
                '<path d="M2 17 V2 H108" fill="none" stroke="#000" stroke-opacity="0.35"/>'))
    b.add("CardScreen", 32, panel_svg(450, 268, ""))
    b.add("CardFrame", 33, svg(184, 194, '<rect x="0.5" y="0.5" width="183" height="193" rx="6" fill="none" stroke="%s" stroke-width="3"/>'
                '<rect x="1.5" y="1.5" width="181" height="191" rx="5" fill="none" stroke="#fff2c0" stroke-width="1"/>' % GOLD))
    b.add("MessageLog", 34, panel_svg(450, 250, "", well(200, 60, 168, 100)))
    b.add("NewBuilding", 35, panel_svg(264, 220, ""))
    b.add("Welcome", 36, panel_svg(375, 286, ""))
    b.add("GameMenu", 37, panel_svg(254, 200, ""))
    b.add("Statistics", 38, open_frame(474, 273, ""))
    b.add("MainTips", 40, main_tips())
    b.add("ResultsVictory", 44, svg(800, 600, results_bg(True)))
    b.add("ResultsOther", 45, svg(800, 600, results_bg(False)))
    return b.mapped(lambda i, s: (s, 0, 0))


def open_frame(w, h, title):
    """Title band and border with an open body, over a tiled texture."""
    defs, body = panel(w, h, title)
    body = ('<mask id="o"><rect width="%d" height="%d" fill="#fff"/><rect x="5" y="30" width="%d" height="%d" rx="4" fill="#000"/></mask>'
            '<g mask="url(#o)">%s</g><rect x="5.5" y="30.5" width="%d" height="%d" rx="4" fill="none" stroke="#0a0f16"/>'
            % (w, h, w - 10, h - 35, body, w - 11, h - 36))
    return svg(w, h, body, defs)


def main_tips():
    """Call-outs over the main screen, pointing at what they explain."""
    tips = [
        (100, 140, 240, 50, (73, 92), ["Karte und Panels: links wechseln", "Sie zwischen den Ansichten."]),
        (300, 410, 250, 50, (330, 484), ["Kartenmodi: \"Präsenz\" zeigt, wo", "Ihre Vertreter Kunden erreichen."]),
        (320, 60, 230, 50, (565, 80), ["Übersichtskarte: ein Klick", "verschiebt die Hauptkarte."]),
        (320, 250, 230, 50, (565, 280), ["Region: Standorte kaufen und", "Regionen erkunden."]),
        (320, 330, 230, 66, (600, 400), ["Verkaufsanalyse (Modus", "\"Führende\"): warum eine", "Region zu wenig kauft."]),
        (330, 500, 230, 50, (593, 545), ["Ihre Karten: anklicken, um", "sie zu spielen."]),
    ]
    # Boxes apart from each other, every pointer under all boxes.
    for i, (x, y, w, h, _, _) in enumerate(tips):
        for (x2, y2, w2, h2, _, _) in tips[i + 1:]:
            assert x + w <= x2 or x2 + w2 <= x or y + h <= y2 or y2 + h2 <= y, "tips overlap"
    body = ""
    for (x, y, w, h, (px, py), lines) in tips:
        cx, cy = x + w / 2, y + h / 2
        body += '<path d="M%s %s L%s %s" stroke="%s" stroke-width="2.5"/>' % (cx, cy, px, py, GOLD)
        body += '<circle cx="%s" cy="%s" r="5" fill="%s" stroke="#1b2636" stroke-width="1.5"/>' % (px, py, GOLD)
    for (x, y, w, h, _, lines) in tips:
        body += ('<rect x="%s" y="%s" width="%s" height="%s" rx="8" fill="#1b2636" stroke="%s" stroke-width="2"/>'
                 % (x, y, w, h, GOLD))
        for n, l in enumerate(lines):
            body += text(x + 12, y + 21 + 16 * n, l, 12, "#f2f5f9", anchor="start", weight="normal")
    return svg(800, 600, body)


def results_bg(victory):
    """The results screen: the ending text at the top left, the table of
    six columns below, the emblem of the outcome at the top right."""
    c1, c2 = ("#3a6db0", "#0f2444") if victory else ("#4a3a4a", "#161018")
    defs = radgrad("rb", c1, c2, 0.7, 0.15, 1.0)
    body = '<defs>%s</defs><rect width="800" height="600" fill="url(#rb)"/>' % defs
    body += '<rect x="10" y="20" width="500" height="112" rx="10" fill="#000" fill-opacity="0.35"/>'
    body += '<rect x="8" y="136" width="650" height="330" rx="10" fill="#0a111c" fill-opacity="0.6" stroke="#7fb0ea" stroke-opacity="0.3"/>'
    for k in range(6):
        body += '<rect x="%d" y="140" width="86" height="322" rx="4" fill="#ffffff" fill-opacity="0.04"/>' % (95 + 90 * k)
    if victory:
        for k in range(12):
            body += '<path d="M660 80 L%d %d" stroke="#ffe28a" stroke-opacity="0.18" stroke-width="6"/>' % (660 + 150 * __import__("math").cos(k * 0.52), 80 + 150 * __import__("math").sin(k * 0.52))
        body += glyph("trophy", 590, 10, 140, GOLD, stroke="#5a3a00")
    else:
        body += glyph("chart", 600, 20, 120, "#b0a0b0", stroke="#2a2030")
    body += '<rect x="300" y="490" width="200" height="44" rx="10" fill="#000" fill-opacity="0.35"/>'
    return body


# ---------------------------------------------------------------- Backgrounds
def texture(seed, base, w=64, h=64, grain=0.12):
    import random
    rnd = random.Random(seed)
    body = '<rect width="%d" height="%d" fill="%s"/>' % (w, h, base)
    for _ in range(40):
        x, y = rnd.randrange(w), rnd.randrange(h)
        body += '<rect x="%d" y="%d" width="%d" height="1" fill="%s" fill-opacity="%s"/>' % (x, y, rnd.randrange(4, 14), "#ffffff" if rnd.random() < 0.5 else "#000000", grain)
    return svg(w, h, body)


def tip(title, lines, w=300, h=120):
    defs, body = panel(w, h, title)
    for n, l in enumerate(lines):
        body += text(14, 46 + 18 * n, l, 12, "#e6ecf4", anchor="start", weight="normal")
    return svg(w, h, body, defs)


def backgrounds():
    b = Book()
    tips = {
        10: ("Büro", ["Gebäude anklicken, um es", "auszuwählen und auszubauen."]),
        11: ("Personal", ["Mit dem Regler stellen Sie", "Mitarbeiter ein oder entlassen sie.",
                          "Nur so viele Arbeiter, wie die", "Nachfrage abnimmt."]),
        12: ("Ausbau", ["Jede Stufe steigert die", "Leistung des Gebäudes."]),
        13: ("Kosten", ["Instandhaltung und Gehälter", "werden jede Woche bezahlt."]),
        20: ("Marketing", ["Kampagnen steigern die", "Nachfrage in einer Region."]),
        21: ("Kampagnen", ["Negative Kampagnen schaden", "einem Mitbewerber."]),
        22: ("Verkauf", ["Vertreter bringen Ihr Produkt in", "die Regionen: wo die Markt-",
                         "durchdringung gering ist, kauft", "kaum jemand."]),
        30: ("Forschung", ["Wählen Sie ein Projekt", "aus der Liste."]),
        31: ("Technik", ["Neue Technik verbessert", "Ihr Produkt."]),
        32: ("Warteschlange", ["Bis zu drei Projekte", "warten auf das Labor."]),
        33: ("Labor", ["Mehr Ingenieure forschen", "schneller."]),
        34: ("Produkt", ["Die Stufe Ihres Produkts", "zeigt das Bild."]),
    }
    for i, (t, lines) in tips.items():
        # Named by their screen: the office's 10.., marketing's 20.., research's 30...
        b.add("%sTip%d" % (["Office", "Marketing", "Research"][i // 10 - 1], i % 10), i,
              tip(t, lines))
    b.add("ResultsCell", 35, svg(84, 20, '<rect x="0.5" y="0.5" width="83" height="19" rx="3" fill="#1b2636" stroke="#4d6380"/>'))
    # Dark enough under the statistics legend's company names.
    b.add("Texture", 41, texture(41, "#1a2536", grain=0.05))
    b.add("MainMenu", 42, main_menu_background())
    return b.mapped(lambda i, s: (s, 0, 0))


def main_menu_background():
    defs = lingrad("mm", "#1f3a63", "#0c1628") + radgrad("mg", "#3d78c2", "#0c1628", 0.5, 0.2, 0.8)
    body = '<rect width="800" height="600" fill="url(#mm)"/><rect width="800" height="600" fill="url(#mg)" fill-opacity="0.6"/>'
    for k in range(0, 800, 40):
        body += '<path d="M%d 0 V600" stroke="#ffffff" stroke-opacity="0.04"/>' % k
    for k in range(0, 600, 40):
        body += '<path d="M0 %d H800" stroke="#ffffff" stroke-opacity="0.04"/>' % k
    # A globe with trade routes, low on the left, behind everything.
    body += '<circle cx="200" cy="640" r="210" fill="#2d5f9a" fill-opacity="0.35" stroke="#7fb0ea" stroke-opacity="0.35" stroke-width="2"/>'
    for k in range(1, 5):
        body += '<ellipse cx="200" cy="640" rx="%d" ry="210" fill="none" stroke="#7fb0ea" stroke-opacity="0.18"/>' % (52 * k)
        body += '<path d="M%d %d H%d" stroke="#7fb0ea" stroke-opacity="0.18"/>' % (200 - int((210 ** 2 - (42 * k) ** 2) ** 0.5), 640 - 42 * k, 200 + int((210 ** 2 - (42 * k) ** 2) ** 0.5))
    for (x1, y1, x2, y2) in [(60, 520, 250, 470), (250, 470, 360, 540), (120, 580, 300, 560)]:
        body += '<path d="M%d %d Q%d %d %d %d" fill="none" stroke="%s" stroke-width="2" stroke-dasharray="5 5"/>' % (x1, y1, (x1 + x2) / 2, min(y1, y2) - 40, x2, y2, GOLD)
        body += '<circle cx="%d" cy="%d" r="4" fill="%s"/><circle cx="%d" cy="%d" r="4" fill="%s"/>' % (x1, y1, GOLD, x2, y2, GOLD)
    import screens
    d2, logo = screens.logo(400, 86, 60)
    defs += d2
    body += logo
    for (x, y, w, h, t) in [(66, 118, 450, 80, "Einzelspieler"), (158, 330, 292, 78, "Netzwerk"),
                            (482, 338, 230, 76, "Online")]:
        body += ('<rect x="%d" y="%d" width="%d" height="%d" rx="10" fill="#0a1424" fill-opacity="0.55" '
                 'stroke="#7fb0ea" stroke-opacity="0.45"/>' % (x, y, w, h))
        body += text(x + 14, y + 20, t, 12, "#ffe28a", anchor="start", shadow="#000")
    return svg(800, 600, body, defs)


# ---------------------------------------------------------------- Icons
def office_marker(level, colour="#5a6cae"):
    s = 20 + 4 * level
    body = '<ellipse cx="%s" cy="%s" rx="%s" ry="3" fill="#000" fill-opacity="0.35"/>' % (s / 2 + 1, s - 2, s / 2 - 1)
    body += glyph("office", 0, 0, s, colour, stroke="#0e141c")
    return svg(s, s, body), s // 2, s - 2


def flag(frame, shape):
    """The flag picture (pole and cloth edge) and the cloth shape that the
    map fills in the company colour over it."""
    wave = [0, 1.5, 2.5, 1.5, 0, -1.5][frame]
    def cloth(inset):
        return ('M%s %s Q12 %s %s %s L%s %s Q12 %s %s %s Z'
                % (7 + inset, 3 + inset, 3 + wave + inset, 19 - inset, 3 + inset, 19 - inset,
                   12 - inset, 12 + wave - inset, 7 + inset, 12 - inset))
    if shape:
        return svg(22, 24, '<path d="%s" fill="#ffffff"/>' % cloth(1)), 6, 23
    body = '<rect x="5" y="1" width="2" height="22" fill="#3b2a1a"/><circle cx="6" cy="1.5" r="1.5" fill="%s"/>' % GOLD
    body += '<path d="%s" fill="#0e141c"/>' % cloth(0)
    body += '<ellipse cx="6" cy="23" rx="4" ry="1" fill="#000" fill-opacity="0.4"/>'
    return svg(22, 24, body), 6, 23


def flagged(icon_svg, s):
    """The same centre icon with a small pennant: a company holds it."""
    pennant = ('<rect x="%s" y="0" width="1.5" height="12" fill="#3b2a1a"/>'
               '<path d="M%s 0.5 h8 l-2 3 2 3 h-8z" fill="%s" stroke="#0e141c" stroke-width="0.6"/>'
               % (s - 10, s - 8.5, GOLD))
    return icon_svg.replace("</svg>", pennant + "</svg>")


def round_icon(g, colour, s=24, ring=None):
    body = '<circle cx="%s" cy="%s" r="%s" fill="%s" stroke="%s" stroke-width="1.5"/>' % (s / 2, s / 2, s / 2 - 1, colour, ring or darker(colour, 0.5))
    body += glyph(g, s * 0.2, s * 0.2, s * 0.6, "#ffffff")
    return svg(s, s, body)


def icons():
    b = Book()
    for lv in range(3):
        b.add("OwnOffice%d" % lv, lv, office_marker(lv))
    b.add("EconomicCentre", 12, (round_icon("coins", "#d89a12", 22), 11, 11))
    b.add("SalesCentre", 13, (round_icon("store", "#1e9b4f", 22), 11, 11))
    traveller = b.family("Traveller", 22, 8)
    for f in range(8):
        # A travelling sales executive, seen per facing (odd facings mirrored).
        g = "person"
        s = svg(18, 20, '<ellipse cx="9" cy="18" rx="6" ry="2" fill="#000" fill-opacity="0.35"/>'
                + glyph(g, 1, 0, 16, "#f2f5f9", stroke="#0e141c")
                + '<rect x="%d" y="11" width="5" height="4" fill="#6b4a2a"/>' % (12 if f < 4 else 1))
        traveller.put(f, (s, 9, 18))
    # Per blink frame the picture, then the cloth's shape in the company colour.
    flags = b.family("Flag", 30, 6, ("", "Shape"))
    for f in range(6):
        flags.put(f, flag(f, False))
        flags.put(f, flag(f, True), "Shape")
    # Flagged, the sales centre comes first.
    b.add("FlaggedSalesCentre", 50, (flagged(round_icon("store", "#1e9b4f", 26, GOLD), 26), 13, 13))
    b.add("FlaggedEconomicCentre", 51, (flagged(round_icon("coins", "#d89a12", 26, GOLD), 26), 13, 13))
    # One per resource type, in type order.
    centre = b.family("ResourceCentre", 60, 5)
    flagged_centre = b.family("FlaggedResourceCentre", 65, 5)
    for t, g in enumerate(["hardhat", "mask", "dome", "flask", "camera"]):
        centre.put(t, (round_icon(g, RESOURCE[t], 22), 11, 11))
        flagged_centre.put(t, (flagged(round_icon(g, RESOURCE[t], 26, GOLD), 26), 13, 13))
    pip = b.family("CostPip", 78, 5)
    empty_pip = b.family("CostPipEmpty", 83, 5)
    for t in range(5):
        pip.put(t, (svg(10, 10, '<circle cx="5" cy="5" r="4.5" fill="%s" stroke="%s"/><circle cx="3.6" cy="3.6" r="1.5" fill="#fff" fill-opacity="0.6"/>' % (RESOURCE[t], darker(RESOURCE[t], 0.5))), 0, 0))
        empty_pip.put(t, (svg(10, 10, '<circle cx="5" cy="5" r="4.5" fill="#2a3342" stroke="%s"/>' % mix(RESOURCE[t], "#2a3342", 0.4)), 0, 0))
    # Per medium the picture, its shape in the owner's colour and its selected
    # picture.
    campaign = b.family("Campaign", 88, 3, ("", "Shape", "Selected"))
    for k, g in enumerate(["print", "radio", "tv"]):
        # Edged in white, so it stands out on red and purple regions too.
        campaign.put(k, (svg(22, 22, '<rect x="1" y="1" width="20" height="20" rx="4" fill="#d14a4a" stroke="#f2f5f9" stroke-width="2"/>' + glyph(g, 4, 4, 14)), 11, 11))
        # Only the edge takes the owner's colour: a filled shape would hide
        # the medium's picture under a plain square.
        campaign.put(k, (svg(22, 22, '<rect x="1.5" y="1.5" width="19" height="19" rx="4" fill="none" stroke="#ffffff" stroke-width="3"/>'), 11, 11), "Shape")
        campaign.put(k, (svg(22, 22, '<rect x="1" y="1" width="20" height="20" rx="4" fill="#d14a4a" stroke="%s" stroke-width="2"/>' % GOLD + glyph(g, 4, 4, 14)), 11, 11), "Selected")
    # Per company colour the marker and its selected picture.
    exec_ = b.family("SalesExec", 103, 8, ("", "Selected"))
    for c in range(8):
        for sel in (0, 1):
            ring = GOLD if sel else "#0e141c"
            body = '<ellipse cx="10" cy="21" rx="7" ry="2.5" fill="#000" fill-opacity="0.35"/>'
            if sel:
                body += '<ellipse cx="10" cy="21" rx="9" ry="3.5" fill="none" stroke="%s" stroke-width="2"/>' % GOLD
            # Silver (company colour 0) would melt into the light halo and
            # look like the grey company: it gets a dark halo and a bright
            # sheen instead, so the two read apart at a glance.
            silver = c == 0
            if not sel:
                # A halo keeps the marker visible on regions of any colour.
                k = 16 / 24.0
                halo = "#1b2636" if silver else "#f2f5f9"
                body += glyph("person", 2, 2, 16, halo, shadow=False, stroke=halo).replace(
                    'stroke-width="%.2f"' % (1.0 / k), 'stroke-width="%.2f"' % (3.0 / k))
            body += glyph("person", 2, 2, 16, "#ffffff" if silver else COMPANY[c], stroke=ring)
            if silver:
                body += ('<path d="M7 9 L13 15" stroke="#9fb6d6" stroke-width="1.6" '
                         'stroke-linecap="round"/>')
            exec_.put(c, (svg(20, 24, body), 10, 21), "Selected" if sel else "")
    return b


def icons20():
    b = Book()
    # One per facing.
    plane = b.family("Plane", 0, 8)
    for f in range(8):
        angle = f * 45
        body = ('<g transform="rotate(%d 16 16)">' % angle) + glyph("plane", 4, 4, 24, "#f2f5f9", stroke="#0e141c") + '</g>'
        plane.put(f, (svg(32, 32, body), 16, 16))
    b.add("Texture", 41, (texture(141, "#2b3d2b"), 0, 0))
    b.add("TextureBlue", 42, (texture(142, "#2a3548"), 0, 0))
    return b


# ---------------------------------------------------------------- Cards
CARD_THEMES = {
    0: ("briefcase", "#6b8e23", "target"), 2: ("handshake", "#1e9b4f", "money"), 3: ("magnifier", "#2f7de1", "chart"),
    5: ("wrench", "#8a3a2a", "gear"), 6: ("store", "#8a2a3a", "close"), 13: ("heart", "#c2407a", "star"),
    14: ("globe", "#1f6fa8", "microchip"), 15: ("newspaper", "#5a6270", "eye"), 16: ("coins", "#b8860b", "money"),
    17: ("clock", "#c0392b", "warning"), 19: ("arrow_up", "#6a8ab0", "users"), 21: ("target", "#2f6b2f", "coins"),
    23: ("link", "#4a5a90", "users"), 24: ("train", "#b87a0b", "sun"), 25: ("gavel", "#6a3a8a", "bolt"),
    26: ("trophy", "#b8860b", "star"), 27: ("users", "#e07a1c", "heart"), 28: ("warning", "#b05a10", "person"),
    29: ("money", "#1e8b4f", "handshake"), 31: ("scales", "#4a4a7a", "gavel"), 33: ("barrel", "#5a8a1a", "warning"),
    34: ("fist", "#9a2a2a", "bolt"), 36: ("tree", "#2a7a3a", "handshake"), 37: ("fire", "#c0501b", "gear"),
    38: ("storm", "#3a4a6a", "bolt"), 40: ("crate", "#8a5a2a", "fire"), 42: ("mic", "#3a5ab0", "star"),
    43: ("shield", "#2a5a8a", "eye"), 44: ("pie", "#7a3ab0", "chart"), 45: ("sign", "#a03030", "fist"),
    46: ("hardhat", "#d08a10", "users"), 47: ("flask", "#1e8b8f", "bolt"), 49: ("person", "#5a3a8a", "arrow_up"),
    52: ("book", "#6a4a2a", "dome"),
}


CARD_FAMILY = {}
for _n in (2, 16, 21, 24, 29):
    CARD_FAMILY[_n] = "money"
for _n in (15, 23, 25, 31, 52):
    CARD_FAMILY[_n] = "law"
for _n in (3, 13, 14, 47):
    CARD_FAMILY[_n] = "lab"
for _n in (0, 19, 27, 28, 45, 46, 49):
    CARD_FAMILY[_n] = "people"
for _n in (5, 6, 17, 33, 34, 37, 38, 40):
    CARD_FAMILY[_n] = "trouble"
for _n in (26, 36, 42, 43, 44):
    CARD_FAMILY[_n] = "stage"


def card_backdrop(family, colour):
    """A quiet pattern behind the pictogram that says what kind of card it is."""
    light = lighter(colour, 0.6)
    out = ""
    if family == "money":
        for k in range(7):
            for j in range(6):
                out += '<circle cx="%d" cy="%d" r="9" fill="none" stroke="%s" stroke-opacity="0.13" stroke-width="3"/>' % (14 + 26 * k + (j % 2) * 13, 14 + 30 * j, light)
    elif family == "law":
        for k in range(5):
            out += '<rect x="%d" y="40" width="14" height="130" fill="%s" fill-opacity="0.12"/>' % (16 + 36 * k, light)
        out += '<path d="M6 40 L90 8 L174 40 Z" fill="%s" fill-opacity="0.12"/>' % light
    elif family == "lab":
        for k in range(0, 180, 18):
            out += '<path d="M%d 0 V190 M0 %d H180" stroke="%s" stroke-opacity="0.10"/>' % (k, k, light)
        for (x, y) in ((36, 36), (144, 54), (54, 144), (126, 162)):
            out += '<circle cx="%d" cy="%d" r="3" fill="%s" fill-opacity="0.3"/>' % (x, y, light)
    elif family == "people":
        out += '<path d="M0 150 Q90 128 180 150 V190 H0 Z" fill="%s" fill-opacity="0.18"/>' % light
        out += '<circle cx="148" cy="34" r="18" fill="%s" fill-opacity="0.18"/>' % light
    elif family == "trouble":
        for k in range(9):
            out += '<path d="M90 95 L%d %d L%d %d Z" fill="%s" fill-opacity="0.10"/>' % (
                90 + 140 * __import__("math").cos(k * 0.7), 95 + 140 * __import__("math").sin(k * 0.7),
                90 + 140 * __import__("math").cos(k * 0.7 + 0.3), 95 + 140 * __import__("math").sin(k * 0.7 + 0.3), "#000000")
    elif family == "stage":
        out += '<path d="M60 0 L0 190 H60 Z M120 0 L180 190 H120 Z" fill="%s" fill-opacity="0.10"/>' % light
        out += '<ellipse cx="90" cy="165" rx="80" ry="14" fill="%s" fill-opacity="0.15"/>' % light
    else:
        for k in range(6):
            out += '<circle cx="%d" cy="%d" r="%d" fill="#ffffff" fill-opacity="0.05"/>' % (150 - 20 * k, 30 + 8 * k, 40 + 10 * k)
    return out


def card_picture(n):
    w, h = 180, 190
    main, colour, second = CARD_THEMES.get(n, ("star", "#4a5a70", "question"))
    g = uid("cd")
    defs = radgrad(g, lighter(colour, 0.45), darker(colour, 0.45), 0.4, 0.3, 0.9)
    body = '<rect width="%d" height="%d" rx="6" fill="url(#%s)"/>' % (w, h, g)
    body += card_backdrop(CARD_FAMILY.get(n), colour)
    body += '<ellipse cx="94" cy="160" rx="62" ry="10" fill="#000" fill-opacity="0.28"/>'
    body += glyph(main, 28, 30, 124, "#ffffff", stroke=darker(colour, 0.55))
    body += '<circle cx="146" cy="148" r="24" fill="%s" stroke="#ffffff" stroke-width="3"/>' % darker(colour, 0.25)
    body += glyph(second, 130, 132, 32, "#ffffff")
    body += '<rect x="1" y="1" width="178" height="188" rx="6" fill="none" stroke="#ffffff" stroke-opacity="0.35" stroke-width="2"/>'
    return svg(w, h, body, defs)


def cards():
    return {n: (card_picture(n), 0, 0) for n in range(53)}


# ---------------------------------------------------------------- Cursors
def cursors():
    arrow = "M2 1 L2 22 L7.5 17 L11 25 L14.5 23.5 L11 16 L18 16 Z"
    b = Book()
    b.add("Arrow", 0, (svg(24, 28, '<path d="%s" transform="translate(1 1)" fill="#000" fill-opacity="0.35"/><path d="%s" fill="#ffffff" stroke="#0e141c" stroke-width="1.5" stroke-linejoin="round"/>' % (arrow, arrow)), 2, 1))
    b[1] = (svg(24, 24, glyph("clock", 1, 1, 22, "#ffffff", stroke="#0e141c")), 12, 12)
    b[2] = (svg(24, 24, '<path d="M12 2v20M2 12h20" stroke="#0e141c" stroke-width="4"/><path d="M12 2v20M2 12h20" stroke="#ffffff" stroke-width="2"/>'), 12, 12)
    return b


# ---------------------------------------------------------------- Products
PRODUCTS = {
    "Computers": ["Bürofreund", "Taktfest", "Speicherriese", "Sechzehner", "Farbmonitor",
                  "Festplatte", "Zweiunddreißig", "Multimedia"],
    "Bicycles": ["Stahlrad", "Gangschaltung", "Alurahmen", "Indexschaltung", "Carbongabel",
                 "Kassette", "Vollcarbon", "Elektronik"],
}


def computer(level):
    body = ""
    case = ["#d8cfb4", "#d8d2c0", "#dedad0", "#e4e4e0", "#e8ecf0", "#c8ccd4", "#3a3f48", "#20242c"][level]
    screen_w = 70 + 6 * level
    body += '<ellipse cx="80" cy="118" rx="66" ry="7" fill="#000" fill-opacity="0.3"/>'
    body += '<rect x="%d" y="20" width="%d" height="%d" rx="5" fill="%s" stroke="#2c3038" stroke-width="1.5"/>' % (80 - screen_w / 2 - 8, screen_w + 16, 62 + level * 2, case)
    col = "#1a3a1a" if level < 4 else "#1a2c4a"
    body += '<rect x="%d" y="27" width="%d" height="%d" rx="2" fill="%s"/>' % (80 - screen_w / 2, screen_w, 46 + level * 2, col)
    for k in range(3 + level // 2):
        body += '<rect x="%d" y="%d" width="%d" height="3" fill="%s" fill-opacity="0.8"/>' % (80 - screen_w / 2 + 6, 33 + 7 * k, screen_w * (0.4 + 0.1 * (k % 3)), "#7cff7c" if level < 4 else ["#ff8a5a", "#5ad0ff", "#ffe25a"][k % 3])
    body += '<rect x="30" y="%d" width="100" height="16" rx="3" fill="%s" stroke="#2c3038"/>' % (90 + level, case)
    body += '<rect x="40" y="%d" width="80" height="6" rx="1" fill="#000" fill-opacity="0.25"/>' % (95 + level)
    return body


def bicycle(level):
    frame = ["#4a4a4a", "#8a2a2a", "#b0b8c0", "#2a6ab0", "#d08a10", "#2a8a4a", "#1a1a1a", "#c02a6a"][level]
    body = '<ellipse cx="80" cy="118" rx="68" ry="6" fill="#000" fill-opacity="0.3"/>'
    for cx in (40, 120):
        body += '<circle cx="%d" cy="88" r="26" fill="none" stroke="#1a1a1a" stroke-width="%d"/>' % (cx, 4 + (level > 5))
        body += '<circle cx="%d" cy="88" r="3" fill="#888"/>' % cx
        for a in range(0, 180, 30):
            body += '<path d="M%d 88 l%f %f M%d 88 l%f %f" stroke="#999" stroke-width="0.7"/>' % (cx, 24 * __import__("math").cos(a * 0.0174), 24 * __import__("math").sin(a * 0.0174), cx, -24 * __import__("math").cos(a * 0.0174), -24 * __import__("math").sin(a * 0.0174))
    body += '<path d="M40 88 L70 88 L100 50 L62 50 Z M70 88 L58 42 M100 50 L120 88 M96 40 L104 40 M100 40 L100 50" fill="none" stroke="%s" stroke-width="%d" stroke-linejoin="round"/>' % (frame, 5 if level < 6 else 7)
    body += '<path d="M52 40 H66" stroke="#1a1a1a" stroke-width="5" stroke-linecap="round"/>'
    if level >= 7:
        body += '<rect x="60" y="56" width="20" height="10" rx="2" fill="#2a2a2a" stroke="#5ad0ff"/>'
    return body


def techs(market):
    b = {}
    names = PRODUCTS[market]
    for level in range(8):
        g = uid("t")
        defs = lingrad(g, "#f4f7fb", "#c9d3e0")
        body = '<rect width="160" height="130" rx="6" fill="url(#%s)"/>' % g
        body += (computer if market == "Computers" else bicycle)(level)
        body += text(8, 14, "Stufe %d" % (level + 1), 10, "#24364f", anchor="start")
        b[level] = (svg(160, 130, body, defs), 0, 0)
    return b


TABLE = {
    "Site20": site20, "Overlays": overlays, "Backgrounds": backgrounds, "Icons": icons,
    "Icons20": icons20, "Cards": cards, "Techs": lambda: techs("Computers"),
    "DefaultCursors16": cursors, "Computers.techs": lambda: techs("Computers"),
    "Bicycles.techs": lambda: techs("Bicycles"),
}
