#!/usr/bin/python3
"""Writes each picture of a Windows .ico file as a PNG file in the layout of
an icon theme, for the Debian package:

    icons.py ICO THEME_DIR NAME     writes THEME_DIR/<N>x<N>/apps/NAME.png

one for each size the .ico holds, and prints the sizes it wrote. The PNG
files carry the pixels alone (no time or text chunks), so that two runs give
the same bytes. Needs Pillow (Debian's python3-pil), hence /usr/bin/python3.
"""
import os
import sys

from PIL import Image, IcoImagePlugin


def main():
    if len(sys.argv) != 4:
        sys.exit("usage: icons.py ICO THEME_DIR NAME")
    ico_path, theme_dir, name = sys.argv[1:]
    try:
        ico = Image.open(ico_path)
    except (OSError, Image.UnidentifiedImageError) as error:
        sys.exit("cannot read the icon %s: %s" % (ico_path, error))
    if not isinstance(ico, IcoImagePlugin.IcoImageFile):
        sys.exit("%s is not a Windows .ico file" % ico_path)
    sizes = sorted(ico.ico.sizes())
    if not sizes:
        sys.exit("%s holds no picture" % ico_path)
    for width, height in sizes:
        # An icon theme's folders are square sizes only.
        if width != height:
            sys.exit("%s holds a %dx%d picture; an icon theme takes square ones only"
                     % (ico_path, width, height))
        picture = ico.ico.getimage((width, height)).convert("RGBA")
        folder = os.path.join(theme_dir, "%dx%d" % (width, height), "apps")
        os.makedirs(folder, exist_ok=True)
        picture.save(os.path.join(folder, name + ".png"), "PNG")
    print(" ".join("%d" % width for width, _ in sizes))


if __name__ == "__main__":
    main()
