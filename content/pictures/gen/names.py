"""Writes the header of the sprite and colour names the code draws by:
  names.py OUT.h
One namespace per book (sprites::buttons20, ...) with a constant per named
sprite and, per family the code steps through, its count and a function per
member; palette:: with DefPal's named indexes. Stops with a message when a
name is not a C++ identifier, names an index that holds no sprite, or a
family member's index holds nothing or a sprite not placed as that member. The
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
         ("Icons", "icons"), ("DefaultCursors16", "cursors")]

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


def family_lines(book, entries):
    """A family's count and one function per member, after checking that every
    member lies where the function puts it and holds what was placed there."""
    out = []
    for name, f in sorted(entries.families.items()):
        for m in f.members:
            if not IDENTIFIER.match(name + m) or (m and not m[0].isupper()):
                fail("%s: %r is no name of letters and digits starting with a capital"
                     % (book, name + m))
        for k in range(f.count):
            for m in f.members:
                i = f.index(k, m)
                if i not in entries:
                    fail("%s: %s%s of number %d lies at index %d, which holds nothing"
                         % (book, name, m, k, i))
                if entries.placed.get(i) != (name, k, m):
                    fail("%s: index %d of %s%s number %d holds a sprite not placed as it"
                         % (book, i, name, m, k))
        out.append("inline constexpr std::uint16_t k%sCount = %d;" % (name, f.count))
        for m in f.members:
            out.append("constexpr std::uint16_t %s%s(unsigned k) {" % (name, m))
            step = "k" if f.stride == 1 else "%d * k" % f.stride
            out.append("  return static_cast<std::uint16_t>(%d + %s);" % (f.index(0, m), step))
            out.append("}")
    return out


def header():
    out = ["// Written by content/pictures/gen/names.py from the picture sources; do not edit.",
           "// A family the code steps through has k<Family>Count and a function per member",
           "// giving the sprite of its number k.",
           "#pragma once", "", "#include <cstdint>", "", "namespace sprites {"]
    for book, space in BOOKS:
        entries = build.book_entries(book)
        names = getattr(entries, "names", {})
        families = getattr(entries, "families", {})
        if not names and not families:
            fail("%s: the book names none of its sprites" % book)
        out.append("namespace %s {" % space)
        for name, index in checked(book, names, lambda i: i in entries):
            out.append("inline constexpr std::uint16_t k%s = %d;" % (name, index))
        if families:
            out += family_lines(book, entries)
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
