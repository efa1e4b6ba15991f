"""Writes the header of the sprite and colour names the code draws by:
  names.py OUT.h
One namespace per book (sprites::buttons20, ...) with a constant per named
sprite, and palette:: with DefPal's named indexes. Stops with a message when
a name is not a C++ identifier or names an index that holds no sprite. The
header is only rewritten when its text changes, so an unchanged book does not
rebuild the code."""

import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import build  # noqa: E402
import palette  # noqa: E402

# The books the code draws by index, by the namespace the code uses.
BOOKS = [("Buttons00", "buttons00"), ("Buttons1", "buttons1"), ("Buttons02", "buttons02"),
         ("Buttons03", "buttons03"), ("Buttons20", "buttons20"), ("Site20", "site20"),
         ("Overlays", "overlays"), ("Backgrounds", "backgrounds"), ("Icons20", "icons20"),
         ("Icons", "icons")]

IDENTIFIER = re.compile(r"^[A-Z][A-Za-z0-9]*$")


def fail(message):
    sys.stderr.write("names.py: %s\n" % message)
    sys.exit(1)


def checked(where, names, valid):
    for name, index in sorted(names.items()):
        if not IDENTIFIER.match(name):
            fail("%s: %r is no name of letters and digits starting with a capital" % (where, name))
        if not valid(index):
            fail("%s: %s names index %r, which holds nothing" % (where, name, index))
    return sorted(names.items(), key=lambda item: (item[1], item[0]))


def header():
    out = ["// Written by content/pictures/gen/names.py from the picture sources; do not edit.",
           "#pragma once", "", "#include <cstdint>", "", "namespace sprites {"]
    for book, space in BOOKS:
        entries = build.book_entries(book)
        names = getattr(entries, "names", {})
        if not names:
            fail("%s: the book names none of its sprites" % book)
        out.append("namespace %s {" % space)
        for name, index in checked(book, names, lambda i: i in entries):
            out.append("inline constexpr std::uint16_t k%s = %d;" % (name, index))
        out.append("}  // namespace %s" % space)
    out += ["}  // namespace sprites", "", "// DefPal's colours by what the screens use them for.",
            "namespace palette {"]
    for name, index in checked("DefPal", palette.NAMES, lambda i: isinstance(i, int) and 0 <= i < 256):
        out.append("inline constexpr std::uint8_t k%s = %d;" % (name, index))
    out += ["}  // namespace palette", ""]
    return "\n".join(out)


if __name__ == "__main__":
    text = header()
    path = sys.argv[1]
    try:
        with open(path) as f:
            if f.read() == text:
                sys.exit(0)
    except OSError:
        pass
    os.makedirs(os.path.dirname(os.path.abspath(path)), exist_ok=True)
    with open(path + ".tmp", "w") as f:
        f.write(text)
    os.replace(path + ".tmp", path)
