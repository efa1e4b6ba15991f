"""Shared look of the game's pictures: SVG helpers, colours, button faces and
one family of pictograms on a 24 x 24 grid. Light comes from the top left:
highlights on top and left edges, shadows bottom and right."""

from xml.sax.saxutils import escape

FONT = "DejaVu Sans"

# Interface colours.
INK = "#0e141c"
# Dark enough behind company names in the dark company colours.
PANEL_TOP, PANEL_BOTTOM = "#1f2b3e", "#141c2a"
PANEL_EDGE = "#4d6380"
FACE_TOP, FACE_BOTTOM = "#f2f5f9", "#c3ccd8"
FACE_DOWN_TOP, FACE_DOWN_BOTTOM = "#aeb9c8", "#cfd7e2"
ACCENT = "#2f7de1"
GOLD = "#f2b632"
# Resource colours: labor, underworld, political, research, media.
RESOURCE = ["#f08a24", "#8a56d6", "#3a7be0", "#20a878", "#e04848"]
RESOURCE_NAMES = ["Arbeit", "Unterwelt", "Politik", "Forschung", "Medien"]

_uid = [0]


def uid(prefix="g"):
    _uid[0] += 1
    return "%s%d" % (prefix, _uid[0])


def svg(w, h, body, defs=""):
    return ('<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" '
            'width="%d" height="%d" viewBox="0 0 %d %d"><defs>%s</defs>%s</svg>\n'
            % (w, h, w, h, defs, body))


def lingrad(id_, top, bottom, x2=0, y2=1):
    return ('<linearGradient id="%s" x1="0" y1="0" x2="%s" y2="%s">'
            '<stop offset="0" stop-color="%s"/><stop offset="1" stop-color="%s"/>'
            '</linearGradient>' % (id_, x2, y2, top, bottom))


def radgrad(id_, inner, outer, cx=0.35, cy=0.3, r=0.8):
    return ('<radialGradient id="%s" cx="%s" cy="%s" r="%s">'
            '<stop offset="0" stop-color="%s"/><stop offset="1" stop-color="%s"/>'
            '</radialGradient>' % (id_, cx, cy, r, inner, outer))


def text(x, y, s, size=12, fill="#ffffff", anchor="middle", weight="bold", shadow=None,
         family=FONT, extra=""):
    out = ""
    t = escape(s)
    if shadow:
        out += ('<text x="%s" y="%s" font-family="%s" font-size="%s" font-weight="%s" '
                'text-anchor="%s" fill="%s" %s>%s</text>'
                % (x + 1, y + 1, family, size, weight, anchor, shadow, extra, t))
    out += ('<text x="%s" y="%s" font-family="%s" font-size="%s" font-weight="%s" '
            'text-anchor="%s" fill="%s" %s>%s</text>'
            % (x, y, family, size, weight, anchor, fill, extra, t))
    return out


def mix(a, b, t):
    a = [int(a[i:i + 2], 16) for i in (1, 3, 5)]
    b = [int(b[i:i + 2], 16) for i in (1, 3, 5)]
    return "#%02x%02x%02x" % tuple(int(round(a[i] + (b[i] - a[i]) * t)) for i in range(3))


def lighter(c, t=0.35):
    return mix(c, "#ffffff", t)


def darker(c, t=0.35):
    return mix(c, "#000000", t)


def face(w, h, down=False, top=None, bottom=None, radius=None, edge=None, inner=""):
    """A raised (or pressed) button face filling w x h."""
    r = radius if radius is not None else min(6, h / 4)
    g = uid("f")
    if top is None:
        top, bottom = (FACE_DOWN_TOP, FACE_DOWN_BOTTOM) if down else (FACE_TOP, FACE_BOTTOM)
    elif down:
        top, bottom = darker(bottom, 0.15), darker(top, 0.1)
    edge = edge or "#3b4a5e"
    defs = lingrad(g, top, bottom)
    body = ('<rect x="0.5" y="0.5" width="%s" height="%s" rx="%s" fill="url(#%s)" stroke="%s"/>'
            % (w - 1, h - 1, r, g, edge))
    if down:
        body += ('<path d="M2 %s V%s Q2 2 %s 2 H%s" fill="none" stroke="#000000" '
                 'stroke-opacity="0.28" stroke-width="1.5"/>' % (h - r, r, r, w - r))
    else:
        body += ('<path d="M1.5 %s V%s Q1.5 1.5 %s 1.5 H%s" fill="none" stroke="#ffffff" '
                 'stroke-opacity="0.85"/>' % (h - r, r, r, w - r))
        body += ('<path d="M%s 1.5 Q%s %s %s %s V%s M%s %s H%s" fill="none" stroke="#000000" '
                 'stroke-opacity="0.22"/>' % (w - r, w - 1.5, 1.5, w - 1.5, r, h - r,
                                              r, h - 1.5, w - r))
    return defs, body + inner


def panel(w, h, title=None, radius=8, top=PANEL_TOP, bottom=PANEL_BOTTOM, edge=PANEL_EDGE):
    """A dark window panel with a lit top edge; optional title band."""
    g = uid("p")
    defs = lingrad(g, top, bottom)
    body = ('<rect x="0.5" y="0.5" width="%s" height="%s" rx="%s" fill="url(#%s)" stroke="%s"/>'
            % (w - 1, h - 1, radius, g, edge))
    body += ('<rect x="1.5" y="1.5" width="%s" height="%s" rx="%s" fill="none" stroke="#ffffff" '
             'stroke-opacity="0.12"/>' % (w - 3, h - 3, radius - 1))
    if title is not None:
        t = uid("t")
        defs += lingrad(t, "#3d6fb0", "#244a7e")
        body += ('<path d="M1 %d V%d Q1 1 %d 1 H%d Q%d 1 %d %d V%d Z" fill="url(#%s)"/>'
                 % (26, radius, radius, w - radius, w - 1, w - 1, radius, 26, t))
        body += '<rect x="1" y="26" width="%d" height="1" fill="#7fa8dd"/>' % (w - 2)
        if title:
            body += text(w / 2, 18, title, 13, "#ffffff", shadow="#0b1a2e")
    return defs, body


def well(x, y, w, h, r=4, fill="#121a26"):
    """A sunken area inside a panel (lists, maps, readouts)."""
    return ('<rect x="%s" y="%s" width="%s" height="%s" rx="%s" fill="%s" stroke="#0a0f16"/>'
            '<path d="M%s %s H%s V%s" fill="none" stroke="#ffffff" stroke-opacity="0.14"/>'
            % (x + 0.5, y + 0.5, w - 1, h - 1, r, fill, x + r, y + h - 0.5, x + w - 0.5, y + r))


# Pictograms on a 24 x 24 grid, filled with the colour given.
GLYPHS = {
    "factory": "M2 21V11l5 3v-3l5 3v-3l5 3V3h4v18z M5 17h2v2H5z M10 17h2v2h-2z M15 17h2v2h-2z",
    "megaphone": "M3 9h4l10-5v16L7 15H3z M7 15l2 6h3l-2-6z M19 8a4 4 0 0 1 0 8z",
    "flask": "M9 2h6v2h-1v5l5.5 9.5A2 2 0 0 1 17.8 21H6.2a2 2 0 0 1-1.7-2.5L10 9V4H9z",
    "chart": "M3 3h2v16h16v2H3z M7 12h3v6H7z M12 8h3v10h-3z M17 5h3v13h-3z",
    "office": "M4 21V6l8-4 8 4v15h-6v-5h-4v5z M7 8h3v2H7z M14 8h3v2h-3z M7 12h3v2H7z M14 12h3v2h-3z",
    "globe": "M12 2a10 10 0 1 0 0.01 0z M12 4c-1.6 1.8-2.6 4.7-2.6 8s1 6.2 2.6 8c1.6-1.8 2.6-4.7 2.6-8S13.6 5.8 12 4z M4.3 9h15.4v1.4H4.3z M4.3 13.6h15.4V15H4.3z",
    "crown": "M2 18h20l-1.2-12-5.3 5L12 3.5 8.5 11 3.2 6z M2 19.5h20V22H2z",
    "target": "M12 2a10 10 0 1 0 .01 0z M12 5a7 7 0 1 1-.01 0z M12 8a4 4 0 1 0 .01 0z M12 10.5a1.5 1.5 0 1 1-.01 0z",
    "coins": "M12 3c4.4 0 8 1.3 8 3s-3.6 3-8 3-8-1.3-8-3 3.6-3 8-3z M4 8.5c0 1.7 3.6 3 8 3s8-1.3 8-3V11c0 1.7-3.6 3-8 3s-8-1.3-8-3z M4 13.5c0 1.7 3.6 3 8 3s8-1.3 8-3V16c0 1.7-3.6 3-8 3s-8-1.3-8-3z",
    "pie": "M11 3v10h10A10 10 0 1 1 11 3z M13 1a10 10 0 0 1 10 10H13z",
    "bars": "M3 19h18v2H3z M4 12h3v6H4z M9 9h3v9H9z M14 11h3v7h-3z M19 5h2v13h-2z",
    "heart": "M12 21l-1.4-1.3C5.4 15 2 11.9 2 8.1 2 5 4.4 2.6 7.5 2.6c1.7 0 3.4.8 4.5 2.1 1.1-1.3 2.8-2.1 4.5-2.1C19.6 2.6 22 5 22 8.1c0 3.8-3.4 6.9-8.6 11.6z",
    "hardhat": "M4.5 15A7.5 7.5 0 0 1 19.5 15Z M2 15.5h20V18a1 1 0 0 1-1 1H3a1 1 0 0 1-1-1z M11 7.6h2V15h-2z M7.5 9.5l1.4 1-1.2 4H6.3z M16.5 9.5l-1.4 1 1.2 4h1.4z",
    "person": "M12 3a4 4 0 1 1-.01 0z M4 21c0-4.4 3.6-8 8-8s8 3.6 8 8z",
    "mask": "M2 9c3-2 7-2 10 0 3-2 7-2 10 0-0.5 5-3 7-6 7-2 0-3-2-4-2s-2 2-4 2c-3 0-5.5-2-6-7z M7 10.5a1.8 1.8 0 1 0 .01 0z M17 10.5a1.8 1.8 0 1 0 .01 0z",
    "dome": "M12 2l1 2v2a7 7 0 0 1 6 7H5a7 7 0 0 1 6-7V4z M4 14h16v2H4z M5.5 16.5h2v3h-2z M9.5 16.5h2v3h-2z M13.5 16.5h2v3h-2z M16.5 16.5h2v3h-2z M3 20h18v2H3z",
    "camera": "M3 7h4l2-3h6l2 3h4v13H3z M12 9a4.5 4.5 0 1 0 .01 0z M12 11.5a2 2 0 1 1-.01 0z",
    "plus": "M10 4h4v6h6v4h-6v6h-4v-6H4v-4h6z",
    "close": "M5.6 3.5L12 9.9l6.4-6.4 2.1 2.1-6.4 6.4 6.4 6.4-2.1 2.1L12 14.1l-6.4 6.4-2.1-2.1 6.4-6.4-6.4-6.4z",
    "up": "M12 5l8 10H4z",
    "down": "M12 19L4 9h16z",
    "left": "M5 12l10-8v16z",
    "right": "M19 12L9 4v16z",
    "check": "M9 16.2L4.8 12l-1.4 1.4L9 19 21 7l-1.4-1.4z",
    "flag": "M5 2h2v20H5z M7 3h12l-3 4.5 3 4.5H7z",
    "plane": "M21 16v-2l-8-5V3.5a1.5 1.5 0 0 0-3 0V9l-8 5v2l8-2.5V19l-2 1.5V22l3.5-1 3.5 1v-1.5L13 19v-5.5z",
    "bag": "M9 2h6l-1.5 3h-3z M10 6h4c4 2 7 6 7 10 0 3-2 6-9 6s-9-3-9-6c0-4 3-8 7-10z",
    "magnifier": "M10 2a8 8 0 0 1 6.3 12.9l5.4 5.4-2 2-5.4-5.4A8 8 0 1 1 10 2z M10 5a5 5 0 1 0 .01 0z",
    "newspaper": "M3 4h15v15a2 2 0 0 0 2 2H5a2 2 0 0 1-2-2z M19 8h2v11a1 1 0 0 1-2 0z M5 6h11v4H5z M5 12h5v1.5H5z M5 15h5v1.5H5z M11.5 12H16v4.5h-4.5z",
    "clock": "M12 2a10 10 0 1 0 .01 0z M12 4.5a7.5 7.5 0 1 1-.01 0z M11 7h2v5.2l3.5 2.1-1 1.7-4.5-2.7z",
    "scales": "M11 3h2v2.2l6 1.6V5h2v3l3 7a4 4 0 0 1-8 0l3-6.8-6-1.6V19h4v2H7v-2h4V6.2L5 7.8 8 15a4 4 0 0 1-8 0l3-7V6h2v1.2z M2 15h4l-2-4.6z M18 15h4l-2-4.6z",
    "barrel": "M6 2h12c1 2 1.5 5 1.5 10S19 20 18 22H6c-1-2-1.5-5-1.5-10S5 4 6 2z M12 8l4 7H8z",
    "fist": "M6 8a2 2 0 0 1 4 0V7a2 2 0 0 1 4 0v1a2 2 0 0 1 4 0v2a2 2 0 0 1 2 2v3c0 4-3 7-7 7h-1c-3 0-6-2-6-5v-3a2 2 0 0 1 0-4z",
    "shield": "M12 2l9 3.5V11c0 5.5-3.8 9.7-9 11-5.2-1.3-9-5.5-9-11V5.5z",
    "mic": "M12 2a3.5 3.5 0 0 1 3.5 3.5v6a3.5 3.5 0 0 1-7 0v-6A3.5 3.5 0 0 1 12 2z M5.5 11h2a4.5 4.5 0 0 0 9 0h2a6.5 6.5 0 0 1-5.5 6.4V20h3v2h-8v-2h3v-2.6A6.5 6.5 0 0 1 5.5 11z",
    "bolt": "M13 2L4 14h6l-2 8 10-12h-6z",
    "gear": "M10.3 2h3.4l.5 2.6 1.8.8 2.2-1.5 2.4 2.4-1.5 2.2.8 1.8 2.6.5v3.4l-2.6.5-.8 1.8 1.5 2.2-2.4 2.4-2.2-1.5-1.8.8-.5 2.6h-3.4l-.5-2.6-1.8-.8-2.2 1.5-2.4-2.4 1.5-2.2-.8-1.8L1.5 13.7v-3.4l2.6-.5.8-1.8-1.5-2.2 2.4-2.4 2.2 1.5 1.8-.8z M12 8a4 4 0 1 0 .01 0z",
    "trophy": "M6 2h12v2h3v3a5 5 0 0 1-4.6 5A6 6 0 0 1 13 15.9V18h3v2H8v-2h3v-2.1A6 6 0 0 1 7.6 12 5 5 0 0 1 3 7V4h3z M5 6v1a3 3 0 0 0 1.4 2.5A8 8 0 0 1 6 6z M19 6h-1a8 8 0 0 1-.4 3.5A3 3 0 0 0 19 7z M6 21h12v1.5H6z",
    "tree": "M12 2l6 8h-3l5 6h-7v6h-2v-6H4l5-6H6z",
    "link": "M6 7h5a5 5 0 0 1 0 10H6a5 5 0 0 1 0-10z M6 9.5a2.5 2.5 0 0 0 0 5h5a2.5 2.5 0 0 0 0-5z M14 7h4a5 5 0 0 1 0 10h-4a5 5 0 0 1 0-10z M14 9.5a2.5 2.5 0 0 0 0 5h4a2.5 2.5 0 0 0 0-5z",
    "train": "M6 2h12a3 3 0 0 1 3 3v11a3 3 0 0 1-3 3l2 3h-2.5l-2-3h-7l-2 3H4l2-3a3 3 0 0 1-3-3V5a3 3 0 0 1 3-3z M6 5v5h12V5z M7.5 13a1.5 1.5 0 1 0 .01 0z M16.5 13a1.5 1.5 0 1 0 .01 0z",
    "sun": "M12 7a5 5 0 1 0 .01 0z M11 0h2v4h-2z M11 20h2v4h-2z M0 11h4v2H0z M20 11h4v2h-4z M3.5 2.1l2.8 2.8-1.4 1.4-2.8-2.8z M19.1 17.7l2.8 2.8-1.4 1.4-2.8-2.8z M2.1 20.5l2.8-2.8 1.4 1.4-2.8 2.8z M17.7 4.9l2.8-2.8 1.4 1.4-2.8 2.8z",
    "building": "M3 21V9l6-3v3l6-3v3l6-3v15z M6 12h2v2H6z M10 12h2v2h-2z M14 12h2v2h-2z M18 12h1.5v2H18z M6 16h2v2H6z M10 16h2v2h-2z M14 16h2v2h-2z",
    "lab": "M8 2h8v2h-1v4.5l5.8 10A2.3 2.3 0 0 1 18.8 22H5.2a2.3 2.3 0 0 1-2-3.5L9 8.5V4H8z M7 15l-2 3.5c-.3.6 0 1.5.8 1.5h12.4c.8 0 1.1-.9.8-1.5L17 15z",
    "cup": "M4 8h13v5a6 6 0 0 1-6 6h-1a6 6 0 0 1-6-6z M17 9h1.5a3 3 0 0 1 0 6H17v-2h1.5a1 1 0 0 0 0-2H17z M3 20h16v2H3z M8 2c1 1.5-1 2.5 0 4h-1.5c-1-1.5 1-2.5 0-4z M12 2c1 1.5-1 2.5 0 4h-1.5c-1-1.5 1-2.5 0-4z",
    "book": "M4 3h6a3 3 0 0 1 2 1 3 3 0 0 1 2-1h6v16h-6a2 2 0 0 0-2 2 2 2 0 0 0-2-2H4z M6 5v12h4a3 3 0 0 1 1 .3V6a1 1 0 0 0-1-1z",
    "eye": "M12 5c5 0 9 4 10.5 7-1.5 3-5.5 7-10.5 7S3 15 1.5 12C3 9 7 5 12 5z M12 8a4 4 0 1 0 .01 0z M12 10.5a1.5 1.5 0 1 1-.01 0z",
    "star": "M12 2l3 6.6 7.2.8-5.4 4.9 1.5 7.1L12 17.8l-6.3 3.6 1.5-7.1L1.8 9.4 9 8.6z",
    "store": "M3 3h18l1 6a3 3 0 0 1-5 2 3 3 0 0 1-5 0 3 3 0 0 1-5 0 3 3 0 0 1-5-2z M4 12.5a4.5 4.5 0 0 0 3 .3V21H4z M20 12.5V21h-9v-6h-3v-2.2a4.5 4.5 0 0 0 4-1 4.5 4.5 0 0 0 4 1 4.5 4.5 0 0 0 4-.3z",
    "radio": "M3 8l14-5 .6 1.8L8.6 8H21v13H3z M8 11a4 4 0 1 0 .01 0z M14 12h5v1.5h-5z M14 15h5v1.5h-5z",
    "tv": "M2 5h20v13H2z M4 7v9h16V7z M8 20h8v2H8z M8 2l4 3 4-3",
    "print": "M5 3h11l3 3v15H5z M7 8h10v1.5H7z M7 11h10v1.5H7z M7 14h6v1.5H7z",
    "money": "M1 6h22v12H1z M3.5 8.5v7h17v-7z M12 9.2a2.8 2.8 0 1 0 .01 0z M5 10h2v4H5z M17 10h2v4h-2z",
    "handshake": "M1 7h4l4-2h4l2 1h3l5 1v7l-3 1-5 4c-1 1-2.5 1-3.5 0L7 16H1z M9 8l-2 3c1 1 2.5 1 3.5 0L12 9.5l4.5 4 1.5-1L13 7z",
    "gavel": "M13.5 2l6.4 6.4-2.1 2.1-1.4-1.4-2.8 2.8 6.4 6.4-2.1 2.1-6.4-6.4-2.8 2.8 1.4 1.4-2.1 2.1L1.6 13.9l2.1-2.1 1.4 1.4 7-7-1.4-1.4z M3 21h10v2H3z",
    "crate": "M3 5h18v16H3z M5 7v12h14V7z M6 8l12 10v-1.8L7.8 8z M18 8L6 18v-1.8L16.2 8z",
    "fire": "M12 2c1 4 6 6 6 12a6 6 0 0 1-12 0c0-3 1.5-4.5 3-6 0 2 1 3 2 3-1-3 0-6 1-9z",
    "storm": "M6 14a5 5 0 0 1 1-9.9A6 6 0 0 1 18.4 6 4 4 0 0 1 18 14z M11 15l-3 5h3l-1 4 4-6h-3l2-3z",
    "sign": "M5 2h14v11H5z M11 13h2v9h-2z M7 5h10v1.5H7z M7 8h7v1.5H7z",
    "dog": "M4 9l2-5 2 3h5a5 5 0 0 1 5 5v1l2 1v7h-2v-4h-2v4h-2v-4h-5v4H7v-6l-2-2-3 1V11z",
    "bow": "M5 2c8 3 13 8 17 17l-1.5.5C16.5 11 12 6 4.5 3.5z M4 3l15 15 M3 12h16l-2-2 M19 12l-2 2",
    "warning": "M12 2L1 21h22z M11 9h2v6h-2z M11 16.5h2v2h-2z",
    "microchip": "M7 5h10v14H7z M9 7v10h6V7z M4 7h3v1.5H4z M4 11h3v1.5H4z M4 15h3v1.5H4z M17 7h3v1.5h-3z M17 11h3v1.5h-3z M17 15h3v1.5h-3z",
    "arrow_up": "M3 17l6-6 4 4 6-7V12h2V4h-8v2h4.5L13 12.2l-4-4-7.5 7.5z",
    "question": "M12 2a10 10 0 1 0 .01 0z M12 5.5c2.5 0 4 1.5 4 3.5 0 2.5-3 3-3 5h-2c0-3 3-3.5 3-5 0-1-.8-1.7-2-1.7s-2 .7-2 1.8H8c0-2 1.5-3.6 4-3.6z M11 15.5h2v2h-2z",
    "pin": "M12 2a7 7 0 0 1 7 7c0 5-7 13-7 13S5 14 5 9a7 7 0 0 1 7-7z M12 6a3 3 0 1 0 .01 0z",
    "disk": "M3 3h15l3 3v15H3z M6 4v5h10V4z M13 5h2v3h-2z M6 13h12v6H6z",
    "users": "M8 4a3.5 3.5 0 1 1-.01 0z M2 18c0-3.6 2.7-6.5 6-6.5s6 2.9 6 6.5z M16 5a3 3 0 1 1-.01 0z M15 12c4 0 7 2.6 7 6h-6.5c0-2.4-.6-4.3-1.9-5.7z",
    "wrench": "M14.7 2.3a5.5 5.5 0 0 0-6.2 7.4L2 16.2V22h5.8l6.5-6.5a5.5 5.5 0 0 0 7.4-6.2l-3.3 3.3-3.7-.9-.9-3.7z",
    "briefcase": "M9 3h6a1.5 1.5 0 0 1 1.5 1.5V7H21a2 2 0 0 1 2 2v10a2 2 0 0 1-2 2H3a2 2 0 0 1-2-2V9a2 2 0 0 1 2-2h4.5V4.5A1.5 1.5 0 0 1 9 3z M9.5 5v2h5V5z M1 12.5h22V14H1z M10.5 11.5h3v4h-3z",
    "house": "M12 3l10 9h-3v9h-5v-6h-4v6H5v-9H2z",
    "chain_break": "M3 9a4 4 0 0 1 4-4h4v2.5H7a1.5 1.5 0 0 0 0 3h2V13H7a4 4 0 0 1-4-4z M21 15a4 4 0 0 1-4 4h-4v-2.5h4a1.5 1.5 0 0 0 0-3h-2V11h2a4 4 0 0 1 4 4z M13 3h2v4h-2z M9 17h2v4H9z",
}


def glyph(name, x, y, size, fill="#ffffff", shadow=True, stroke=None, opacity=1.0):
    """The pictogram `name` in a size x size box at (x, y)."""
    s = size / 24.0
    if name == "globe":
        return _globe(x, y, size, fill, shadow)
    d = GLYPHS[name]
    out = ""
    if shadow:
        out += ('<path transform="translate(%.2f %.2f) scale(%.4f)" d="%s" fill="#000000" '
                'fill-opacity="0.35" fill-rule="evenodd"/>' % (x + max(1, size / 24), y + max(1, size / 24), s, d))
    st = ' stroke="%s" stroke-width="%.2f"' % (stroke, 1.0 / s) if stroke else ""
    out += ('<path transform="translate(%.2f %.2f) scale(%.4f)" d="%s" fill="%s" '
            'fill-rule="evenodd" fill-opacity="%s"%s/>' % (x, y, s, d, fill, opacity, st))
    return out


def _globe(x, y, size, fill, shadow):
    r = size / 2.0
    cx, cy = x + r, y + r
    out = ""
    if shadow:
        out += '<circle cx="%.2f" cy="%.2f" r="%.2f" fill="#000" fill-opacity="0.35"/>' % (cx + 1, cy + 1, r)
    g = uid("gl")
    out += '<defs>%s</defs>' % radgrad(g, lighter(fill, 0.45), darker(fill, 0.25))
    out += '<circle cx="%.2f" cy="%.2f" r="%.2f" fill="url(#%s)"/>' % (cx, cy, r, g)
    # Continents, lighter, then the grid.
    land = mix(fill, "#7fd07a", 0.75)
    out += ('<path transform="translate(%.2f %.2f) scale(%.4f)" d="M6 6c2-1 4 0 5 2s-1 3 0 5-2 4-4 3-1-3-2-5 0-4 1-5z '
            'M13 4c2 0 4 1 5 3s-1 2-2 2-2 2-1 4 0 4-1 5-2-1-2-3 1-3 0-5-1-4 1-6z" fill="%s"/>' % (x, y, size / 24.0, land))
    st = 'fill="none" stroke="%s" stroke-opacity="0.55" stroke-width="%.2f"' % (darker(fill, 0.45), max(0.8, size / 30.0))
    out += '<ellipse cx="%.2f" cy="%.2f" rx="%.2f" ry="%.2f" %s/>' % (cx, cy, r * 0.45, r, st)
    out += '<path d="M%.2f %.2f V%.2f M%.2f %.2f H%.2f M%.2f %.2f H%.2f M%.2f %.2f H%.2f" %s/>' % (
        cx, cy - r, cy + r, cx - r, cy, cx + r, cx - r * 0.86, cy - r * 0.5, cx + r * 0.86,
        cx - r * 0.86, cy + r * 0.5, cx + r * 0.86, st)
    out += '<circle cx="%.2f" cy="%.2f" r="%.2f" fill="none" stroke="%s" stroke-width="%.2f"/>' % (cx, cy, r - 0.5, darker(fill, 0.5), max(1.0, size / 24.0))
    out += '<ellipse cx="%.2f" cy="%.2f" rx="%.2f" ry="%.2f" fill="#fff" fill-opacity="0.25"/>' % (cx - r * 0.35, cy - r * 0.45, r * 0.35, r * 0.2)
    return out


class Family:
    """Sprites the code steps through by a number k: member m of k lies at
    first + stride * k + (m's place in members). The header gives the code one
    function per member, so the code steps as the sources place."""

    def __init__(self, book, name, first, count, members, stride):
        self.book, self.name, self.first, self.count = book, name, first, count
        self.members = tuple(members)
        self.stride = len(self.members) if stride is None else stride
        if count < 1 or self.stride < len(self.members):
            raise ValueError("family %s: %d of stride %d cannot hold %d members"
                             % (name, count, self.stride, len(self.members)))

    def index(self, k, member=""):
        if not 0 <= k < self.count:
            raise ValueError("family %s has no number %d" % (self.name, k))
        return self.first + self.stride * k + self.members.index(member)

    def put(self, k, entry, member=""):
        """Places member `member` of number k; names.py checks every member
        was placed here, so a sprite set by hand inside the family stops it."""
        i = self.index(k, member)
        if i in self.book.placed:
            other, number, what = self.book.placed[i]
            raise ValueError("%s%s number %d: index %d already holds %s%s number %d"
                             % (self.name, member, k, i, other, what, number))
        self.book[i] = entry
        self.book.placed[i] = (self.name, k, member)
        return i


class Book(dict):
    """A sprite book: index -> entry, and the names the code draws sprites by
    (names.py writes them into a header, so the code follows an index that
    moves here)."""

    def __init__(self):
        super().__init__()
        self.names = {}
        self.families = {}
        self.placed = {}

    def add(self, name, index, entry):
        self[index] = entry
        self.name(name, index)

    def name(self, name, index):
        if name in self.names or name in self.families:
            raise ValueError("sprite name %s given twice" % name)
        self.names[name] = index

    def family(self, name, first, count, members=("",), stride=None):
        """A family the code steps through; see Family."""
        if name in self.names or name in self.families:
            raise ValueError("sprite name %s given twice" % name)
        f = Family(self, name, first, count, members, stride)
        self.families[name] = f
        return f

    def mapped(self, f):
        """The same names and families over entries f(index, entry)."""
        out = Book()
        out.update({i: f(i, e) for i, e in self.items()})
        out.names = dict(self.names)
        out.families = dict(self.families)
        out.placed = dict(self.placed)
        return out


def pressed(name, down):
    """A button face's name: the pressed face of X is XPressed."""
    return name + "Pressed" if down else name
