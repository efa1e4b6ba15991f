"""The logo animation of the intro: 72 frames of 640 x 480 (four seconds at
18 frames a second) over a still background, so most frames only change the
logo's pixels. The emblem grows in, the word mark is wiped in from the left,
a glint crosses it and the line below fades in; the last frames hold.

  intro.py WORKDIR   -> WORKDIR/palette.txt (256 lines "r g b"),
                        WORKDIR/frames.txt (one PNG path a line, in order),
                        WORKDIR/frame_NNN.svg and .png

Every output depends only on this file (rsvg-convert rasterises)."""

import os
import subprocess
import sys
from concurrent.futures import ThreadPoolExecutor

W, H = 640, 480
FRAMES = 72
FONT = "DejaVu Sans"
GOLD_LIGHT, GOLD, GOLD_EDGE = "#fff4c8", "#e0a020", "#5a3a00"
NAVY_TOP, NAVY_BOTTOM = "#1d3a5a", "#0a1420"
LINE = "#cfe0f6"
WORD_Y = 318
EMBLEM_Y = 168


def _hex(c):
    return tuple(int(c[i:i + 2], 16) for i in (1, 3, 5))


def _lerp(a, b, t):
    return tuple(int(round(a[i] + (b[i] - a[i]) * t)) for i in range(3))


def _ramp(pal, first, count, stops):
    """count colours through the stops (evenly spaced), darkest first."""
    for k in range(count):
        t = k / (count - 1) * (len(stops) - 1)
        i = min(int(t), len(stops) - 2)
        pal[first + k] = _lerp(_hex(stops[i]), _hex(stops[i + 1]), t - i)


def palette():
    """The animation's own 256 colours: the background's navy, the gold of
    the logo from the background up to white, and the blue-white of the line
    under it. Each ramp starts at the background so soft edges find a colour
    between the two."""
    pal = [(0, 0, 0)] * 256
    _ramp(pal, 1, 95, ["#03060b", NAVY_BOTTOM, NAVY_TOP, "#2c5680"])
    _ramp(pal, 96, 96, ["#0e1a28", GOLD_EDGE, "#a06a10", GOLD, "#f6cf60", GOLD_LIGHT, "#ffffff"])
    _ramp(pal, 192, 64, ["#12233a", "#5b7390", LINE, "#ffffff"])
    return pal


def clamp01(v):
    return 0.0 if v < 0 else 1.0 if v > 1 else v


def ease(v):
    v = clamp01(v)
    return v * v * (3 - 2 * v)


def background():
    return ('<radialGradient id="bg" cx="0.5" cy="0.42" r="0.75">'
            '<stop offset="0" stop-color="%s"/><stop offset="1" stop-color="%s"/>'
            '</radialGradient>' % (NAVY_TOP, NAVY_BOTTOM),
            '<rect width="%d" height="%d" fill="url(#bg)"/>' % (W, H))


def emblem(f):
    """A ring of eight regions around a V, growing from 60 % and turning into
    place over the first 18 frames."""
    t = ease(f / 18.0)
    if t <= 0:
        return ""
    scale = 0.6 + 0.4 * t
    angle = -45 * (1 - t)
    out = ('<g transform="translate(%d %d) scale(%.4f) rotate(%.3f)" opacity="%.4f">'
           % (W // 2, EMBLEM_Y, scale, angle, t))
    out += ('<circle r="62" fill="none" stroke="url(#gold)" stroke-width="7"/>'
            '<circle r="50" fill="#0e1a28" fill-opacity="0.6" stroke="%s" stroke-width="1.5"/>'
            % GOLD_EDGE)
    for k in range(8):
        out += ('<circle cx="0" cy="-80" r="7" fill="url(#gold)" stroke="%s" stroke-width="1.2" '
                'transform="rotate(%d)"/>' % (GOLD_EDGE, 45 * k))
    out += ('<path d="M-30 -26 L-9 -26 L0 6 L9 -26 L30 -26 L6 34 L-6 34 Z" fill="url(#gold)" '
            'stroke="%s" stroke-width="2" stroke-linejoin="round"/>' % GOLD_EDGE)
    return out + "</g>"


def word_text(fill, extra=""):
    return ('<text x="%d" y="%d" font-family="%s" font-size="66" font-weight="bold" '
            'text-anchor="middle" letter-spacing="7" fill="%s" %s>VENDARIA</text>'
            % (W // 2, WORD_Y, FONT, fill, extra))


def word(f):
    """Wiped in from the left between frames 12 and 40, with a soft edge."""
    t = clamp01((f - 12) / 28.0)
    if t <= 0:
        return "", ""
    edge = -60 + t * (W + 120)
    defs = ('<linearGradient id="wipe" gradientUnits="userSpaceOnUse" x1="%.2f" y1="0" x2="%.2f" '
            'y2="0"><stop offset="0" stop-color="#fff"/><stop offset="1" stop-color="#000"/>'
            '</linearGradient><mask id="wm"><rect width="%d" height="%d" fill="url(#wipe)"/></mask>'
            % (edge - 40, edge, W, H))
    out = '<g mask="url(#wm)">'
    out += word_text("#000000", 'fill-opacity="0.5" transform="translate(3 3)"')
    out += word_text("url(#goldText)", 'stroke="%s" stroke-width="1.5"' % GOLD_EDGE)
    return defs, out + "</g>"


def glint(f):
    """A slanted light band crossing the word between frames 40 and 56."""
    t = (f - 40) / 16.0
    if t <= 0 or t >= 1:
        return "", ""
    x = -80 + t * (W + 160)
    defs = '<clipPath id="wc">%s</clipPath>' % word_text("#fff")
    out = ('<g clip-path="url(#wc)"><polygon points="%.2f,250 %.2f,250 %.2f,340 %.2f,340" '
           'fill="#ffffff" fill-opacity="0.75"/></g>' % (x, x + 26, x - 4, x - 30))
    return defs, out


def line(f):
    t = ease((f - 44) / 14.0)
    if t <= 0:
        return ""
    return ('<text x="%d" y="%d" font-family="%s" font-size="17" text-anchor="middle" '
            'letter-spacing="2" fill="%s" opacity="%.4f">Der Weltmarkt geh\u00f6rt Ihnen</text>'
            '<rect x="%.2f" y="336" width="%.2f" height="2" fill="%s" opacity="%.4f"/>'
            % (W // 2, WORD_Y + 44, FONT, LINE, t, W / 2 - 190 * t, 380 * t, GOLD, t))


def frame(f):
    bg_defs, body = background()
    defs = bg_defs
    defs += ('<linearGradient id="gold" x1="0" y1="0" x2="0" y2="1">'
             '<stop offset="0" stop-color="%s"/><stop offset="1" stop-color="%s"/>'
             '</linearGradient>' % (GOLD_LIGHT, GOLD))
    defs += ('<linearGradient id="goldText" gradientUnits="userSpaceOnUse" x1="0" y1="%d" x2="0" '
             'y2="%d"><stop offset="0" stop-color="%s"/><stop offset="1" stop-color="%s"/>'
             '</linearGradient>' % (WORD_Y - 50, WORD_Y, GOLD_LIGHT, GOLD))
    body += emblem(f)
    d, b = word(f)
    defs += d
    body += b
    d, b = glint(f)
    defs += d
    body += b
    body += line(f)
    return ('<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" viewBox="0 0 %d %d">'
            '<defs>%s</defs>%s</svg>\n' % (W, H, W, H, defs, body))


def build(work):
    os.makedirs(work, exist_ok=True)
    with open(os.path.join(work, "palette.txt"), "w") as out:
        for r, g, b in palette():
            out.write("%d %d %d\n" % (r, g, b))
    jobs = []
    for f in range(FRAMES):
        svg = os.path.join(work, "frame_%03d.svg" % f)
        with open(svg, "w", encoding="utf-8") as out:
            out.write(frame(f))
        jobs.append((svg, svg[:-4] + ".png"))
    with ThreadPoolExecutor(max_workers=4) as pool:
        list(pool.map(lambda j: subprocess.run(["rsvg-convert", "-o", j[1], j[0]], check=True),
                      jobs))
    with open(os.path.join(work, "frames.txt"), "w") as out:
        for _, png in jobs:
            out.write(png + "\n")


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit("usage: intro.py WORKDIR")
    build(sys.argv[1])
