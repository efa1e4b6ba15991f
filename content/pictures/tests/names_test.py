"""The header of sprite and colour names: it follows the sources, and a name
that no longer names a sprite stops its build."""

import io
import os
import subprocess
import sys
import tempfile
import unittest
from contextlib import redirect_stderr

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "gen"))

import build  # noqa: E402
import common  # noqa: E402
import names  # noqa: E402
import palette  # noqa: E402


def book(entries, named):
    b = common.Book()
    b.update(entries)
    for name, index in named.items():
        b.name(name, index)
    return b


class NamesTest(unittest.TestCase):
    def setUp(self):
        self.real_entries = build.book_entries
        self.real_palette = dict(palette.NAMES)

    def tearDown(self):
        build.book_entries = self.real_entries
        palette.NAMES.clear()
        palette.NAMES.update(self.real_palette)

    def with_book(self, name, replacement):
        build.book_entries = lambda n: replacement if n == name else self.real_entries(n)

    def failure(self):
        err = io.StringIO()
        with redirect_stderr(err), self.assertRaises(SystemExit) as stop:
            names.header()
        self.assertNotEqual(stop.exception.code, 0)
        return err.getvalue()

    def test_a_moved_sprite_moves_its_name(self):
        moved = book({7: ("<svg/>", 0, 0)}, {"Done": 7})
        self.with_book("Buttons20", moved)
        self.assertIn("namespace buttons20 {\ninline constexpr std::uint16_t kDone = 7;\n}",
                      names.header())

    def test_broken_names_stop_the_header(self):
        cases = [
            ("a name on an emptied index", book({1: ("<svg/>", 0, 0)}, {"Done": 130}),
             "Buttons20: Done names index 130, which holds nothing"),
            ("a name that is no identifier", book({1: ("<svg/>", 0, 0)}, {"done-button": 1}),
             "'done-button' is no name"),
            ("a book without names", book({1: ("<svg/>", 0, 0)}, {}), "names none of its sprites"),
        ]
        for what, broken, message in cases:
            with self.subTest(what):
                self.with_book("Buttons20", broken)
                self.assertIn(message, self.failure())
        build.book_entries = self.real_entries
        palette.NAMES["Beyond"] = 256
        self.assertIn("DefPal: Beyond names index 256", self.failure())

    def test_a_family_gives_the_code_its_steps(self):
        b = common.Book()
        b.add("Done", 1, "<svg/>")
        f = b.family("Marker", 10, 3, ("", "Selected"))
        for k in range(3):
            f.put(k, "<svg/>")
            f.put(k, "<svg/>", "Selected")
        self.with_book("Icons", b)
        text = names.header()
        self.assertIn("inline constexpr std::uint16_t kMarkerCount = 3;", text)
        self.assertIn("constexpr std::uint16_t MarkerSelected(unsigned k) {\n"
                      "  return static_cast<std::uint16_t>(11 + 2 * k);\n}", text)

    def test_a_family_out_of_order_stops_the_header(self):
        def family(place):
            b = common.Book()
            b.add("Done", 1, "<svg/>")
            f = b.family("Marker", 10, 3, ("", "Selected"))
            place(b, f)
            return b

        def all_but(skip):
            def place(b, f):
                for k in range(3):
                    for m in ("", "Selected"):
                        if (k, m) != skip:
                            f.put(k, "<svg/>", m)
            return place

        def by_hand(b, f):
            # The selected pictures moved behind the plain ones by hand.
            for k in range(3):
                b[10 + k] = "<svg/>"
                b[13 + k] = "<svg/>"

        cases = [
            ("a member left out", family(all_but((2, "Selected"))),
             "MarkerSelected of number 2 lies at index 15, which holds nothing"),
            ("sprites set by hand inside the family", family(by_hand),
             "index 10 of Marker number 0 holds a sprite not placed as it"),
        ]
        for what, broken, message in cases:
            with self.subTest(what):
                self.with_book("Icons", broken)
                self.assertIn(message, self.failure())
        b = common.Book()
        with self.assertRaises(ValueError):
            b.family("Marker", 0, 2, ("", "Shape", "Selected"), stride=2)
        with self.assertRaises(ValueError):
            b.family("Marker", 0, 2).put(2, "<svg/>")
        over = family(all_but(None)).family("Other", 15, 1)
        with self.assertRaisesRegex(ValueError, "index 15 already holds MarkerSelected number 2"):
            over.put(0, "<svg/>")

    def test_a_flagged_centre_shows_the_picture_of_its_centre(self):
        icons = build.book_entries("Icons")
        for centre, glyph in (("SalesCentre", "store"), ("EconomicCentre", "coins")):
            for name in (centre, "Flagged" + centre):
                with self.subTest(name):
                    self.assertIn(common.GLYPHS[glyph], icons[icons.names[name]][0])

    def test_a_name_given_twice_is_refused(self):
        b = common.Book()
        b.add("Done", 1, "<svg/>")
        with self.assertRaises(ValueError):
            b.add("Done", 2, "<svg/>")

    def test_the_header_is_rewritten_only_when_its_text_changes(self):
        with tempfile.TemporaryDirectory() as scratch:
            path = os.path.join(scratch, "content", "sprite_names.h")
            script = os.path.join(os.path.dirname(names.__file__), "names.py")
            subprocess.run([sys.executable, "-B", script, path], check=True)
            with open(path) as f:
                first = f.read()
            os.utime(path, (1, 1))
            subprocess.run([sys.executable, "-B", script, path], check=True)
            self.assertEqual(os.stat(path).st_mtime, 1)
            with open(path) as f:
                self.assertEqual(f.read(), first)
            self.assertEqual(first, names.header())


if __name__ == "__main__":
    unittest.main()
