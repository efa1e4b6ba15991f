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
    defs2, p = panel(76, 580, None, 8)
    defs += defs2
    body += '<g transform="translate(2 10)">%s</g>' % p
    body += well(9, 17, 63, 26)  # date
    body += well(24, 494, 68, 68, 34)  # score chart
    # Map area and its frame.
    body += '<rect x="70" y="22" width="492" height="462" rx="6" fill="#0f1620" stroke="%s" stroke-width="2"/>' % FRAME
    body += '<rect x="88" y="35" width="471" height="445" fill="#1c4a6e"/>'
    # Mode buttons strip and news ticker.
    body += '<rect x="102" y="480" width="478" height="41" rx="6" fill="#1b2636" stroke="%s"/>' % FRAME
    body += well(104, 528, 444, 44, 5, "#0b1119")
    body += label(113, 584, "Nachrichten", 9, "#6f86a6")
    # Right column.
    defs2, p = panel(235, 592, None, 8)
    defs += defs2
    body += '<g transform="translate(562 4)">%s</g>' % p
    body += well(563, 17, 198, 125)  # mini map
    body += label(570, 174, "Kapital", 11)
    body += well(654, 160, 108, 20, 3)
    body += well(563, 230, 197, 105, 5, "#16202e")  # side panel
    # Region panel; in the office window the upgrade panel (575..790) sits in it.
    body += well(563, 338, 231, 166, 5, "#16202e")
    # The card strip; its last resource count ends near x = 780.
    body += '<rect x="585" y="507" width="207" height="62" rx="5" fill="#0f1620" stroke="%s"/>' % FRAME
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
    # The setup window's top edge (y 50) covers the letters whole: their
    # outline begins at y 51.
    d2, l = logo(400, 99)
    body += l
    for i in range(14):
        body += '<circle cx="%d" cy="%d" r="%d" fill="#ffffff" fill-opacity="0.03"/>' % (680 - 30 * i, 470 + 6 * i, 90 + 14 * i)
    return svg(w, h, body, defs + d2)


def base(w, h, band=True, open_body=False, radius=8):
    """A dialog picture: dark panel with a lit edge and, with `band`, an empty
    title band (the windows write their own titles into it). `open_body`
    leaves the body transparent so the tiled texture under it shows."""
    defs, body = panel(w, h, "" if band else None, radius)
    if open_body:
        top = 30 if band else 6
        body = ('<mask id="ob"><rect width="%d" height="%d" fill="#fff"/>'
                '<rect x="6" y="%d" width="%d" height="%d" rx="4" fill="#000"/></mask>'
                '<g mask="url(#ob)">%s</g>'
                '<rect x="6.5" y="%d.5" width="%d" height="%d" rx="4" fill="none" stroke="#0a0f16"/>'
                % (w, h, top, w - 12, h - top - 6, body, top, w - 13, h - top - 7))
    return defs, body


def strip(x, y, w, h, fill="#dfe6ee"):
    """A light band for dark labels."""
    return ('<rect x="%s" y="%s" width="%s" height="%s" rx="3" fill="%s" stroke="#3b4a5e"/>'
            '<rect x="%s" y="%s" width="%s" height="1" fill="#ffffff" fill-opacity="0.8"/>'
            % (x + 0.5, y + 0.5, w - 1, h - 1, fill, x + 3, y + 1.5, w - 6))


def groove(x, y, w, h):
    return well(x, y, w, h, 3, "#0d141e")


def pick():
    w, h = 536, 452
    defs, body = base(w, h)
    names = [("factory", "Produktion", "#e07a1c"), ("megaphone", "Marketing", "#d14a4a"),
             ("flask", "Forschung", "#1e9b8f")]
    for k, (g, name, colour) in enumerate(names):
        y = 84 + 103 * k
        body += ('<rect x="40.5" y="%d.5" width="300" height="94" rx="8" fill="#1a2534" stroke="%s" '
                 'stroke-opacity="0.7"/>' % (y, colour))
        body += '<circle cx="100" cy="%d" r="34" fill="%s" stroke="#ffffff" stroke-width="2"/>' % (y + 47, colour)
        body += glyph(g, 78, y + 25, 44)
        body += text(100, y + 91, name, 9, "#cfd8e4", weight="normal")
    # Light card for the names and colour, which carry dark labels.
    body += strip(350, 62, 172, 200, "#e6ebf2")
    for y in (91, 131):
        body += ('<rect x="357.5" y="%d.5" width="107" height="18" rx="3" fill="#24344a" stroke="#0a0f16"/>' % y)
    body += '<rect x="357.5" y="195.5" width="99" height="55" rx="4" fill="#ffffff" stroke="#9aa6b5"/>'
    return svg(w, h, body, defs)


def loadsave():
    w, h = 392, 178
    defs, body = base(w, h)
    body += groove(16, 32, 162, 132)
    body += groove(198, 36, 182, 64)
    body += glyph("disk", 340, 120, 30, "#6f86a6")
    return svg(w, h, body, defs)


def high():
    w, h = 500, 295
    defs, body = base(w, h)
    body += glyph("trophy", 460, 4, 20, GOLD, shadow=False)
    body += groove(14, 52, 452, 198)
    body += groove(468, 56, 20, 187)
    for k in range(12):
        body += '<rect x="16" y="%d" width="448" height="8" fill="#ffffff" fill-opacity="0.03"/>' % (58 + 16 * k)
    return svg(w, h, body, defs)


def options():
    w, h = 450, 250
    defs, body = base(w, h, open_body=True)
    for y in (72, 108, 144, 180):
        body += groove(246, y, 172, 20)
    body += '<path d="M230 40 V215" stroke="#9fb6d6" stroke-opacity="0.4"/>'
    return svg(w, h, body, defs)


def quit_dialog():
    w, h = 200, 110
    # A solid body: nothing is tiled under this picture.
    defs, body = base(w, h)
    body += ('<circle cx="167" cy="70" r="16" fill="none" stroke="#c0392b" stroke-width="4"/>'
             '<rect x="165" y="50" width="4" height="18" rx="2" fill="#c0392b"/>')
    return svg(w, h, body, defs)


def connect():
    w, h = 320, 120
    defs, body = base(w, h, band=False, open_body=True)
    body += '<rect x="6" y="6" width="308" height="3" fill="#e8403a"/>'
    body += glyph("warning", 14, 12, 26, "#e8a23a")
    return svg(w, h, body, defs)


def credit():
    w, h = 500, 295
    defs, body = base(w, h, open_body=True)
    body += glyph("star", 470, 4, 20, GOLD, shadow=False)
    return svg(w, h, body, defs)


def yearly():
    w, h = 450, 250
    defs, body = base(w, h)
    # One field: the sales analysis, which shares this picture, writes its
    # rows and advice straight down and its rival's column at x 310.
    body += groove(18, 32, 414, 184)
    return svg(w, h, body, defs)


def setup(joined):
    w, h = (550, 440) if joined else (650, 500)
    defs, body = base(w, h)
    if not joined:
        body += strip(55, 71, 550, 20)      # headings in dark text
        body += strip(336, 252, 110, 20)    # "Startkapital"
        body += groove(336, 276, 104, 22)   # funding entry
        body += groove(458, 103, 123, 86)   # world list
        body += groove(458, 205, 123, 86)   # market list
        body += groove(60, 410, 512, 24)    # chat entry
        body += groove(60, 328, 412, 46)    # news lines
        body += groove(334, 101, 112, 150)  # difficulty buttons
    else:
        body += groove(340, 86, 200, 84)    # choices of the host
        body += groove(60, 328, 412, 46)    # news lines
        body += groove(60, 410, 484, 24)    # chat entry
    body += groove(55, 96, 262, 190)        # player rows
    return svg(w, h, body, defs)


def netconn():
    w, h = 380, 180
    defs, body = base(w, h)
    body += groove(24, 34, 140, 108)
    body += groove(200, 34, 164, 108)
    return svg(w, h, body, defs)


def warning():
    w, h = 280, 200
    defs, body = base(w, h)
    body += glyph("warning", 246, 3, 22, "#e8a23a", shadow=False)
    body += groove(18, 40, 244, 80)
    return svg(w, h, body, defs)


def quorchan():
    w, h = 444, 202
    defs, body = base(w, h, band=False)
    body += groove(146, 30, 284, 158)
    body += groove(11, 92, 116, 22)
    return svg(w, h, body, defs)


def help_screen():
    """The F1 page: the goal, the screen's parts and the keys."""
    w, h = 800, 600
    defs, body = bg_gradient(w, h, "#22364f", "#101a28")
    d2, p = panel(760, 560, "Hilfe")
    defs += d2
    body += '<g transform="translate(20 20)">%s</g>' % p

    def section(x, y, title, icon, colour, lines):
        out = '<circle cx="%d" cy="%d" r="17" fill="%s" stroke="#ffffff" stroke-width="1.5"/>' % (x + 17, y + 6, colour)
        out += glyph(icon, x + 5, y - 6, 24)
        out += text(x + 44, y + 12, title, 15, "#ffe28a", anchor="start", shadow="#000")
        for n, l in enumerate(lines):
            out += text(x + 44, y + 34 + 17 * n, l, 12, "#e6ecf4", anchor="start", weight="normal")
        return out

    body += section(50, 78, "Ziel des Spiels", "trophy", "#d89a12", [
        "Wer genug Marktanteil hält, gewinnt. Vier Dinge",
        "entscheiden: Vertreter, die die Regionen erreichen,",
        "eine Produktion so groß wie die Nachfrage, ein Preis,",
        "der steigt, solange die Nachfrage größer ist, und ein",
        "Labor (6 Mio., sobald die Kasse reicht): ohne neue",
        "Technik veraltet Ihr Produkt, die Käufer wandern ab."])
    body += section(50, 215, "Die Karte", "globe", "#1f8fb8", [
        "Klicken Sie eine Region an, um sie auszuwählen.",
        "Die Kartenmodi färben die Regionen nach Führung,",
        "Anteil, Verkäufen und mehr. Ihre Heimatinsel ist",
        "klein: erkunden Sie früh Regionen anderer Inseln.",
        "Ein Klick auf eine Nachricht zeigt ihre Region."])
    body += section(50, 335, "Panels", "factory", "#e07a1c", [
        "Links: Produktion, Marketing, Forschung, Statistik",
        "und Büro. Im Büro bauen Sie Gebäude aus und",
        "stellen Mitarbeiter ein; nach jedem Ausbau bleiben",
        "die neuen Plätze leer, bis Sie sie besetzen. Rechts",
        "im Modus \"Führende\" sagt der Knopf \"Verkaufs-",
        "analyse\", warum eine Region zu wenig kauft."])
    body += section(50, 470, "Karten", "star", "#8a56d6", [
        "Unten rechts liegen Ihre Aktionskarten. Sie kosten",
        "Ressourcenpunkte aus Ihren Ressourcencentern.",
        "Anklicken, um eine Karte anzusehen und zu spielen."])
    body += section(470, 385, "Preis und Vertreter", "coins", "#1e9b4f", [
        "Übersteigt die Nachfrage die",
        "Produktion, den Preis erhöhen. Stockt",
        "der Absatz, während Rivalen viel",
        "billiger anbieten, einen niedrigeren",
        "Preis versuchen: es zählt der Umsatz.",
        "Reichweite bringen nur Vertreter, auch",
        "in Regionen mit eigenem Büro. Neue",
        "kommen mit dem Jahresumsatz."])
    keys = [("F1", "Hilfe"), ("F2", "Tipps"), ("F3", "Jahresbericht"), ("F5", "Hauptkarte"),
            ("F6", "Büro"),
            ("Leertaste", "Pause"), ("+ / -", "Tempo"), ("Tab", "Nachricht senden"),
            ("Pfeiltasten", "Karte verschieben")]
    body += text(470, 90, "Tasten", 15, "#ffe28a", anchor="start", shadow="#000")
    for n, (k, what) in enumerate(keys):
        y = 110 + 30 * n
        kw = 16 + 8 * len(k)
        body += ('<rect x="470.5" y="%d.5" width="%d" height="22" rx="4" fill="#e6ebf2" stroke="#3b4a5e"/>'
                 % (y, kw))
        body += text(470 + kw / 2, y + 16, k, 11, "#1a2433")
        body += text(480 + kw + 6, y + 16, what, 12, "#e6ecf4", anchor="start", weight="normal")
    body += text(400, 560, "Klicken oder eine Taste drücken, um weiterzuspielen.", 12, "#9fb6d6",
                 weight="normal")
    return svg(w, h, body, defs)


def message_bar():
    """The chat entry: recipients top right, the text line below."""
    w, h = 474, 76
    # The window paints its own title at 25,14 and the recipients' icons.
    defs, body = panel(w, h, None, 8)
    body += well(30, 37, 414, 24, 4, "#0b1119")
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
    d2, l = logo(320, 62, 44)
    body += l
    body += '<rect x="0" y="100" width="640" height="2" fill="%s"/>' % GOLD
    body += text(320, 118, "Kestrane.Net", 13, "#ffe28a", shadow="#000")
    body += groove(146, 124, 350, 24)   # channel name and "Games"
    body += groove(497, 124, 132, 24)
    body += groove(10, 156, 132, 261)   # users
    body += groove(146, 156, 350, 284)  # chat
    body += groove(146, 444, 350, 22)   # chat entry
    body += groove(497, 156, 132, 261)  # games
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
    if name == "texture3":
        return land_texture()
    makers = {"pick": pick, "loadsave": loadsave, "high": high, "options": options,
              "quit": quit_dialog, "connect": connect, "credit": credit, "yearly": yearly,
              "setup": lambda: setup(False), "setupc": lambda: setup(True), "netconn": netconn,
              "warning": warning, "quorchan": quorchan}
    return makers[name]()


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
