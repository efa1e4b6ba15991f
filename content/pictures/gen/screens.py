"""The screen pictures (TGA and PCX) and the adverts."""

from common import *
import books2

FRAME = "#4d6380"


def bg_gradient(w, h, top="#1f3a63", bottom="#0c1628"):
    g = uid("bg")
    return lingrad(g, top, bottom), '<rect width="%d" height="%d" fill="url(#%s)"/>' % (w, h, g)


def label(x, y, s, size=12, colour="#9fb6d6", anchor="start"):
    return text(x, y, s, size, colour, anchor=anchor, shadow="#05080d")


def mainscreen():
    w, h = 800, 600
    defs, body = bg_gradient(w, h, "#243349", "#141d2a")
    # Left bar.
    defs2, p = panel(96, 580, None, 8)
    defs += defs2
    body += '<g transform="translate(2 10)">%s</g>' % p
    body += well(9, 17, 63, 26)  # date
    body += well(24, 494, 68, 68, 34)  # score chart
    # Map area and its frame.
    body += '<rect x="76" y="22" width="486" height="460" rx="6" fill="#0f1620" stroke="%s" stroke-width="2"/>' % FRAME
    body += '<rect x="81" y="29" width="471" height="448" fill="#1c4a6e"/>'
    # Mode buttons strip and news ticker.
    body += '<rect x="102" y="480" width="478" height="41" rx="6" fill="#1b2636" stroke="%s"/>' % FRAME
    body += well(104, 528, 444, 44, 5, "#0b1119")
    body += label(113, 584, "Nachrichten", 9, "#6f86a6")
    # Right column.
    defs2, p = panel(212, 592, None, 8)
    defs += defs2
    body += '<g transform="translate(556 4)">%s</g>' % p
    body += well(563, 17, 198, 125)  # mini map
    body += label(570, 174, "Kapital", 11)
    body += well(654, 160, 108, 20, 3)
    body += well(563, 230, 197, 105, 5, "#16202e")  # side panel
    body += well(563, 338, 197, 166, 5, "#16202e")  # region panel
    body += '<rect x="585" y="507" width="178" height="62" rx="5" fill="#0f1620" stroke="%s"/>' % FRAME
    return svg(w, h, body, defs)


def logo(x, y, size=64):
    out = text(x + 3, y + 3, "VENDARIA", size, "#000000", extra='letter-spacing="6" fill-opacity="0.5"')
    g = uid("lg")
    defs = lingrad(g, "#fff4c8", "#e0a020")
    out += ('<text x="%s" y="%s" font-family="%s" font-size="%s" font-weight="bold" text-anchor="middle" '
            'letter-spacing="6" fill="url(#%s)" stroke="#5a3a00" stroke-width="1.5">VENDARIA</text>'
            % (x, y, FONT, size, g))
    out += text(x, y + size * 0.45, "Der Weltmarkt gehört Ihnen", size * 0.25, "#cfe0f6", weight="normal")
    return defs, out


def title():
    w, h = 800, 600
    defs, body = bg_gradient(w, h)
    d2, l = logo(400, 96)
    body += l
    for i in range(14):
        body += '<circle cx="%d" cy="%d" r="%d" fill="#ffffff" fill-opacity="0.03"/>' % (680 - 30 * i, 470 + 6 * i, 90 + 14 * i)
    return svg(w, h, body, defs + d2)


def window(w, h, title_text, wells=(), alpha=False, body_fill=True):
    """A dialog picture: panel with title band; `alpha` leaves the body open
    so the tiled texture under it shows through."""
    defs, body = panel(w, h, title_text)
    if alpha:
        # Keep the frame and title band; cut the body open.
        body = ('<mask id="m"><rect width="%d" height="%d" fill="#fff"/>'
                '<rect x="6" y="32" width="%d" height="%d" rx="4" fill="#000"/></mask>'
                '<g mask="url(#m)">%s</g>' % (w, h, w - 12, h - 38, body))
        body += '<rect x="6.5" y="32.5" width="%d" height="%d" rx="4" fill="none" stroke="#0a0f16"/>' % (w - 13, h - 39)
    for (x, y, ww, hh) in wells:
        body += well(x, y, ww, hh)
    return svg(w, h, body, defs)


def help_screen():
    w, h = 800, 600
    defs, body = bg_gradient(w, h, "#22364f", "#101a28")
    d2, p = panel(760, 560, "Hilfe")
    body += '<g transform="translate(20 20)">%s</g>' % p
    body += well(40, 60, 720, 480)
    return svg(w, h, body, defs + d2)


def message_bar():
    w, h = 474, 76
    defs, body = panel(w, h, None, 8)
    body += '<circle cx="34" cy="38" r="22" fill="#2f7de1" stroke="#fff" stroke-width="2"/>' + glyph("newspaper", 20, 24, 28)
    body += well(64, 8, 402, 60)
    return svg(w, h, body, defs)


def ad(n):
    """Adverts for the world's fictional products and companies."""
    ads = [
        ("Kestrel Desk 2000", "Der Computer für jeden Schreibtisch.", "microchip", "#2f7de1"),
        ("Velora Sprint", "Leicht. Schnell. Ihr Fahrrad.", "star", "#1e9b4f"),
        ("Brillux Kaffee", "Der Duft, der Büros weckt.", "cup", "#8a5a2a"),
        ("Nordwind Airlines", "Jeden Tag in alle Regionen.", "plane", "#3a6db0"),
        ("Solvard Bank", "Ihr Kapital in sicheren Händen.", "coins", "#b8860b"),
        ("Funkhaus 7", "Radio, das man hört.", "radio", "#d14a4a"),
        ("Tagblatt", "Alles, was die Märkte bewegt.", "newspaper", "#5a6270"),
        ("Heliostrom", "Energie von morgen, heute.", "sun", "#e0a020"),
        ("Gartenwerk", "Grün für Stadt und Land.", "tree", "#2a7a3a"),
        ("Turmbau AG", "Wir bauen Ihr nächstes Büro.", "building", "#5a6cae"),
        ("Schutzengel", "Versichert gegen jedes Wetter.", "shield", "#2a5a8a"),
        ("Bahnlinie Ost", "Waren pünktlich am Ziel.", "train", "#a0622d"),
        ("Laborium", "Forschung, die sich auszahlt.", "flask", "#1e8b8f"),
        ("Stimme & Co.", "Ihre Botschaft, laut und klar.", "mic", "#8a56d6"),
        ("Handschlag", "Partner für jedes Geschäft.", "handshake", "#1e9b4f"),
    ]
    name, slogan, g, colour = ads[n - 1]
    w, h = 800, 600
    gid = uid("ad")
    defs = radgrad(gid, lighter(colour, 0.35), darker(colour, 0.6), 0.5, 0.4, 0.9)
    body = '<rect width="%d" height="%d" fill="url(#%s)"/>' % (w, h, gid)
    for k in range(10):
        body += '<circle cx="400" cy="260" r="%d" fill="none" stroke="#ffffff" stroke-opacity="0.05" stroke-width="18"/>' % (60 + 40 * k)
    body += '<ellipse cx="400" cy="400" rx="170" ry="24" fill="#000" fill-opacity="0.3"/>'
    body += glyph(g, 270, 120, 260, "#ffffff", stroke=darker(colour, 0.6))
    body += text(400, 480, name, 52, "#ffffff", shadow="#000000")
    body += text(400, 530, slogan, 24, "#f2f5f9", weight="normal", shadow="#000000")
    return svg(w, h, body, defs)


def lobby():
    w, h = 640, 480
    defs, body = bg_gradient(w, h, "#1d3a5a", "#0a1420")
    d2, l = logo(320, 70, 44)
    body += l
    body += text(320, 128, "Online-Lobby", 16, "#ffe28a", shadow="#000")
    body += label(153, 136 + 40, "", 12)
    return svg(w, h, body, defs + d2)


def picture(name):
    if name == "mainscreen":
        return mainscreen()
    if name == "title":
        return title()
    if name == "help":
        return help_screen()
    if name == "message":
        return message_bar()
    if name.startswith("ad"):
        return ad(int(name[2:]))
    if name == "quorvel":
        return lobby()
    table = {
        "yearly": (450, 250, "Jahresbericht", [(20, 40, 410, 180)], False),
        "pick": (536, 452, "Firma wählen", [(20, 40, 496, 140)], False),
        "loadsave": (392, 178, "Spielstände", [(16, 36, 360, 96)], False),
        "high": (500, 295, "High Scores", [(20, 52, 446, 190)], False),
        "options": (450, 250, "Optionen", [], True),
        "quit": (200, 110, "Beenden", [], True),
        "connect": (320, 120, "Verbinden", [], True),
        "credit": (500, 295, "Credits", [], True),
        "setup": (650, 500, "Neues Spiel", [(20, 40, 610, 200)], False),
        "setupc": (550, 380, "Spiel einrichten", [(20, 40, 510, 180)], False),
        "quorchan": (444, 202, "Kanäle", [(14, 40, 416, 120)], False),
        "netconn": (380, 180, "Netzwerkverbindung", [], True),
        "warning": (280, 200, "Warnung", [], True),
    }
    if name == "texture3":
        return land_texture()
    w, h, t, wells, alpha = table[name]
    return window(w, h, t, wells, alpha)


def land_texture():
    import random
    rnd = random.Random(3)
    w, h = 640, 480
    body = '<rect width="%d" height="%d" fill="#8fa866"/>' % (w, h)
    for _ in range(600):
        x, y = rnd.randrange(w), rnd.randrange(h)
        c = rnd.choice(["#7d9a58", "#a0b676", "#86a05e", "#9aae6c"])
        body += '<ellipse cx="%d" cy="%d" rx="%d" ry="%d" fill="%s"/>' % (x, y, rnd.randrange(4, 20), rnd.randrange(3, 12), c)
    return svg(w, h, body)


SCREENS = ["mainscreen", "title", "help", "yearly", "message", "pick", "loadsave", "high",
           "options", "quit", "connect", "credit", "setup", "setupc", "quorvel", "quorchan"]
PCX = ["netconn", "warning", "texture3"]
