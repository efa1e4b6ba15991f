"""Driver of the picture build.
  build.py book NAME WORKDIR CONTACT.png   -> WORKDIR/NAME/*.png + manifest.txt
  build.py picture NAME OUT.png            -> one screen picture
  build.py palette OUT.txt
Rasterises with rsvg-convert; every output depends only on the sources."""

import os
import subprocess
import sys
from concurrent.futures import ThreadPoolExecutor

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import common  # noqa: E402


def rasterise(svg_path, png_path):
    subprocess.run(["rsvg-convert", "-o", png_path, svg_path], check=True)


def data_uri(path):
    import base64
    with open(path, "rb") as f:
        return "data:image/png;base64," + base64.b64encode(f.read()).decode("ascii")


def book_entries(name):
    import books
    import books2
    table = {
        "Buttons20": books.buttons20, "Buttons00": books.buttons00, "Buttons1": books.buttons1,
        "Buttons02": books.buttons02, "Buttons03": books.buttons03,
    }
    table.update(books2.TABLE)
    return table[name]()


def contact_sheet(entries, folder, out):
    """Every index of a book with its number, as one PNG."""
    cols, cell_w = 8, 0
    sizes = {}
    for i, (svgtext, _, _) in entries.items():
        w = int(svgtext.split('width="', 1)[1].split('"', 1)[0])
        h = int(svgtext.split('height="', 1)[1].split('"', 1)[0])
        sizes[i] = (w, h)
    scale = {i: min(2.0, 200.0 / max(w, h)) for i, (w, h) in sizes.items()}
    cell_w = 216
    cell_h = 232
    count = len(entries)
    rows = (count + cols - 1) // cols
    parts = ['<rect width="100%" height="100%" fill="#55606e"/>']
    for n, i in enumerate(sorted(entries)):
        x, y = (n % cols) * cell_w, (n // cols) * cell_h
        w, h = sizes[i]
        s = scale[i]
        parts.append('<rect x="%d" y="%d" width="%d" height="%d" fill="#7b8594"/>'
                     % (x + 4, y + 4, cell_w - 8, cell_h - 8))
        parts.append('<image image-rendering="optimizeSpeed" x="%d" y="%d" width="%d" height="%d" xlink:href="%s"/>'
                     % (x + 8, y + 8, max(1, int(w * s)), max(1, int(h * s)),
                        data_uri(os.path.join(folder, "%03d.png" % i))))
        parts.append(common.text(x + 8, y + cell_h - 10, "%d  (%dx%d)" % (i, w, h), 12, "#ffffff",
                                 anchor="start", shadow="#000000"))
    sheet = common.svg(cols * cell_w, max(1, rows) * cell_h, "".join(parts))
    path = out + ".svg"
    with open(path, "w") as f:
        f.write(sheet)
    rasterise(path, out)


def build_book(name, work, contact):
    entries = book_entries(name)
    folder = os.path.join(work, name)
    os.makedirs(folder, exist_ok=True)
    jobs = []
    for i, (svgtext, _, _) in sorted(entries.items()):
        svg_path = os.path.join(folder, "%03d.svg" % i)
        with open(svg_path, "w") as f:
            f.write(svgtext)
        jobs.append((svg_path, os.path.join(folder, "%03d.png" % i)))
    with ThreadPoolExecutor(max_workers=3) as pool:
        list(pool.map(lambda j: rasterise(*j), jobs))
    last = max(entries)
    with open(os.path.join(folder, "manifest.txt"), "w") as f:
        for i in range(last + 1):
            if i in entries:
                f.write("%s %d %d\n" % (os.path.join(folder, "%03d.png" % i), entries[i][1],
                                         entries[i][2]))
            else:
                f.write("-\n")
    if contact:
        os.makedirs(os.path.dirname(contact), exist_ok=True)
        contact_sheet(entries, folder, contact)


def build_picture(name, out):
    import screens
    svgtext = screens.picture(name)
    path = out + ".svg"
    with open(path, "w") as f:
        f.write(svgtext)
    rasterise(path, out)


if __name__ == "__main__":
    if sys.argv[1] == "book":
        build_book(sys.argv[2], sys.argv[3], sys.argv[4] if len(sys.argv) > 4 else "")
    elif sys.argv[1] == "picture":
        build_picture(sys.argv[2], sys.argv[3])
    elif sys.argv[1] == "palette":
        import palette
        with open(sys.argv[2], "w") as f:
            for r, g, b in palette.build():
                f.write("%d %d %d\n" % (r, g, b))
