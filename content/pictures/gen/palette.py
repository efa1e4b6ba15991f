"""DefPal: the game's 256 colours. Every index the screens name keeps its
meaning here; ramps the bars and map overlays count through (first + k) are
consecutive and monotonic in brightness."""


def _lerp(a, b, t):
    return tuple(int(round(a[i] + (b[i] - a[i]) * t)) for i in range(3))


def _ramp(pal, first, count, a, b):
    for k in range(count):
        pal[first + k] = _lerp(a, b, k / (count - 1) if count > 1 else 0)


def build():
    pal = [(0, 0, 0)] * 256
    # 1..15: plain system colours for odd uses.
    basic = [(0, 0, 0), (0, 0, 171), (0, 171, 0), (0, 171, 171), (171, 0, 0), (171, 0, 171),
             (171, 85, 0), (171, 171, 171), (85, 85, 85), (85, 85, 255), (85, 255, 85),
             (85, 255, 255), (255, 85, 85), (255, 85, 255), (255, 255, 85), (255, 255, 255)]
    pal[0:16] = basic
    pal[0] = (0, 0, 0)
    # 16..31 grey ramp: 16 shadow, 22 the grey company, 24 unrevealed land
    # and the results cells, 27 panel display background, 31 white text.
    # 22 is light enough for names on the dark panels and 24 dark enough
    # under amber values while lighter than brown, so 22..24 crowd together in
    # brightness; 22 is warm and 24 slate, so a grey company's bar still
    # stands out on an empty cell.
    for k in range(16):
        pal[16 + k] = _lerp((8, 10, 14), (250, 251, 253), k / 15)
    pal[22], pal[23], pal[24] = (120, 118, 113), (112, 120, 131), (104, 123, 150)
    # 32..44 red ramp for low bars (40 error red, 43 losses), dark to light.
    _ramp(pal, 32, 13, (70, 8, 10), (255, 150, 140))
    pal[40] = (232, 48, 44)
    _ramp(pal, 41, 4, (244, 90, 80), (255, 150, 140))
    pal[45], pal[46], pal[47] = (255, 178, 190), (120, 20, 30), (200, 60, 70)
    # 48..63 green ramp (map overlay; 62 notice text).
    _ramp(pal, 48, 16, (10, 40, 18), (200, 255, 190))
    # 64..79 orange ramp.
    _ramp(pal, 64, 16, (60, 26, 4), (255, 214, 160))
    # 80..95 blue ramp (map overlay; 94 news text).
    _ramp(pal, 80, 16, (8, 20, 60), (190, 225, 255))
    # 96..111 brown-gold ramp (101: dark companion of yellow).
    _ramp(pal, 96, 16, (48, 34, 6), (250, 232, 170))
    # 112..127 teal ramp; 125 date and cash text, 127 value text.
    _ramp(pal, 112, 16, (4, 40, 44), (200, 250, 245))
    pal[125] = (255, 226, 120)
    pal[126] = (230, 236, 244)
    pal[127] = (236, 246, 255)
    # 128..143 land ramp, light to dark (138 default region fill).
    _ramp(pal, 128, 11, (238, 232, 200), (132, 150, 96))
    _ramp(pal, 138, 6, (132, 150, 96), (52, 66, 38))
    # 144..159 violet ramp (155: light companion of purple).
    _ramp(pal, 144, 16, (36, 12, 56), (236, 210, 255))
    # Company colours 160, 161, 162, 163, 167, 22, 166, 169.
    pal[160] = (226, 230, 236)   # silver-white
    # The dark company colours (red, blue, green, grey 22, brown) share one
    # brightness band: light enough for names on the dark panels, dark enough
    # for the amber labels of their results bars.
    pal[161] = (228, 58, 54)     # red
    pal[162] = (246, 200, 30)    # yellow
    pal[163] = (52, 118, 234)    # blue
    pal[164] = (255, 140, 30)
    pal[165] = (0, 180, 200)
    pal[166] = (28, 140, 50)     # green
    pal[167] = (190, 130, 245)   # purple: light enough for names on panels and dark bar labels
    pal[168] = (240, 100, 170)
    pal[169] = (156, 108, 68)    # brown: darker than its light companion 24, legible on panels
    _ramp(pal, 170, 6, (120, 56, 170), (64, 24, 96))  # 175: dark companion of purple
    # 176..188 medium bars: amber, dark to light. 183 and 184 are text: bright
    # enough for the bar labels on the grey of an empty cell (24), so the
    # ramp climbs fast to 183 and pales above it.
    _ramp(pal, 176, 8, (90, 52, 0), (255, 214, 128))
    _ramp(pal, 183, 6, (255, 214, 128), (255, 250, 232))
    # 185..191 news colours (the bar ramp's top continues into them).
    pal[189] = (140, 190, 255)   # light blue
    pal[190] = (150, 240, 255)   # cyan
    pal[191] = (255, 210, 40)    # selected edge
    # 192..207 yellow ramp (205: light companion of yellow).
    _ramp(pal, 192, 16, (60, 48, 0), (255, 246, 190))
    # 208..220 sky and water.
    _ramp(pal, 208, 13, (18, 52, 96), (120, 190, 235))
    # 221..223 main-menu labels and news; 224..228 labels and scroll bars.
    pal[221] = (255, 246, 225)
    pal[222] = (255, 170, 200)
    pal[223] = (190, 255, 170)
    pal[224] = (246, 238, 214)
    pal[225] = (92, 104, 122)
    pal[226] = (150, 162, 180)
    pal[227] = (200, 208, 220)
    pal[228] = (34, 42, 56)
    # 229..239 green lights (231: light companion of green).
    _ramp(pal, 229, 11, (90, 200, 100), (220, 255, 220))
    pal[231] = (140, 230, 140)
    # 240..254 UI blues and accents.
    _ramp(pal, 240, 8, (14, 22, 34), (70, 90, 120))
    pal[246] = (236, 240, 248)   # description text
    pal[248], pal[249], pal[250] = (255, 120, 0), (0, 200, 120), (120, 0, 200)
    # 253: lines that can be bought and grades, on dark panels.
    pal[251], pal[252], pal[253], pal[254] = (255, 255, 255), (192, 192, 192), (200, 206, 216), (1, 1, 1)
    pal[255] = (255, 255, 255)
    return pal


def hexcolour(pal, i):
    r, g, b = pal[i]
    return "#%02x%02x%02x" % (r, g, b)


COMPANY_INDEXES = [160, 161, 162, 163, 167, 22, 166, 169]

# The indexes the code names (names.py writes them into the game's header);
# a ramp the code counts through goes by its first colour. Ink (16) is text
# on light faces and every shadow; Slate (24) unrevealed land and empty
# results cells; the company colours go by their colour.
NAMES = {
    "GreyRamp": 16, "RedRamp": 32, "GreenRamp": 48, "OrangeRamp": 64, "BlueRamp": 80,
    "GoldRamp": 96, "TealRamp": 112, "LandRamp": 128, "VioletRamp": 144, "AmberRamp": 176,
    "YellowRamp": 192, "SkyRamp": 208, "Orange": 164, "YellowDark": 101, "LightBlue": 189,
    "YellowLight": 205, "Cyan": 190, "ScrollFace": 225, "ScrollTrack": 226, "ScrollShadow": 228,
    "Black": 0, "BrightCyan": 11, "BrightWhite": 15, "Ink": 16, "DarkText": 18, "DarkGrey": 20,
    "MidGrey": 21, "WarmGrey": 22, "CoolGrey": 23, "Slate": 24, "DisplayBackground": 27,
    "LightGrey": 28, "White": 31, "DarkRed": 32, "ErrorRed": 40, "Loss": 43, "RedText": 47,
    "DarkGreen": 51, "NoticeText": 62, "DateText": 125, "PaleText": 126, "ValueText": 127,
    "PaleViolet": 158, "Silver": 160, "Red": 161, "Yellow": 162, "Blue": 163, "Green": 166,
    "Purple": 167, "Brown": 169, "PurpleDark": 175, "BarText": 183, "BarTextLight": 184,
    "SelectedEdge": 191, "MenuLabel": 221, "Label": 224, "DescriptionText": 246,
    "BuyableText": 253, "RegionFill": 138, "GreenLight": 231, "PurpleLight": 155,
    "SystemGreen": 2, "SystemRed": 4, "SystemLightBlue": 9,
}

if __name__ == "__main__":
    import sys
    with open(sys.argv[1], "w") as out:
        for r, g, b in build():
            out.write("%d %d %d\n" % (r, g, b))
