#!/usr/bin/env python3
"""Checks a built executable: machine type, GUI subsystem, that it imports
only the system's own DLLs, and its resources: icon group MAINICON with 48 and
32 pixel 32-bit images; the version block (fixed part, one string table keyed
by its translation entry, every standard string); the manifest (common
controls 6.0.0.0, asInvoker); the window layouts, every picture they name (the
skins as 24-bit RGB pictures) and the title tile Bitmap_1 (a bitmap
resource, 70 x 30 at 24 bits, uncompressed).

    inspect_pe.py EXE --machine i386|amd64 [--company NAME] [--stripped]
"""
import argparse
import re
import struct
import sys
from xml.etree import ElementTree

SYSTEM_DLLS = {
    "kernel32.dll", "user32.dll", "gdi32.dll", "advapi32.dll", "shell32.dll",
    "ole32.dll", "oleaut32.dll", "comctl32.dll", "wininet.dll", "msimg32.dll",
    "msvcrt.dll", "uxtheme.dll", "shlwapi.dll",
}
MACHINES = {"i386": 0x14C, "amd64": 0x8664}
RT_BITMAP, RT_ICON, RT_GROUP_ICON, RT_VERSION, RT_MANIFEST, RT_RCDATA = 2, 3, 14, 16, 24, 10

# The version block's promises.
VERSION = (1, 0, 0, 0)
VS_FFI_SIGNATURE = 0xFEEF04BD
VOS__WINDOWS32 = 0x00000004
VFT_APP = 0x00000001
TRANSLATION = (0x0804, 936)  # Chinese (PRC), code page 936
# The standard string entries; PrivateBuild and SpecialBuild belong to file
# flags that the block must not set.
STANDARD_STRINGS = (
    "Comments", "CompanyName", "FileDescription", "FileVersion", "InternalName",
    "LegalCopyright", "LegalTrademarks", "OriginalFilename", "ProductName", "ProductVersion",
)
COMMON_CONTROLS = {
    "type": "win32", "name": "Microsoft.Windows.Common-Controls", "version": "6.0.0.0",
    "publicKeyToken": "6595b64144ccf1df", "language": "*", "processorArchitecture": "*",
}


class PeFile:
    def __init__(self, data):
        self.data = data
        if data[:2] != b"MZ":
            raise ValueError("not an MZ executable")
        pe = struct.unpack_from("<I", data, 0x3C)[0]
        if data[pe:pe + 4] != b"PE\0\0":
            raise ValueError("no PE signature")
        (self.machine, nsections, _, self.symbol_table, self.symbols, opt_size,
         _) = struct.unpack_from("<HHIIIHH", data, pe + 4)
        opt = pe + 24
        magic = struct.unpack_from("<H", data, opt)[0]
        self.pe32plus = magic == 0x20B
        self.subsystem = struct.unpack_from("<H", data, opt + 68)[0]
        dirs = opt + (112 if self.pe32plus else 96)
        self.directories = [struct.unpack_from("<II", data, dirs + 8 * i) for i in range(16)]
        sec = opt + opt_size
        self.sections = []
        self.section_names = []
        for i in range(nsections):
            name, vsize, va, rsize, rptr = struct.unpack_from("<8sIIII", data, sec + 40 * i)
            self.sections.append((va, max(vsize, rsize), rptr))
            self.section_names.append(self.section_name(name.rstrip(b"\0").decode("ascii")))

    def section_name(self, name):
        """Long names, such as those of debug sections, are "/offset" into the
        string table that follows the symbols."""
        if not name.startswith("/") or not self.symbol_table:
            return name
        strings = self.symbol_table + 18 * self.symbols
        off = strings + int(name[1:])
        return self.data[off:self.data.index(b"\0", off)].decode("ascii")

    def offset(self, rva):
        for va, size, ptr in self.sections:
            if va <= rva < va + size:
                return ptr + rva - va
        raise ValueError("rva %#x outside every section" % rva)

    def cstring(self, rva):
        off = self.offset(rva)
        end = self.data.index(b"\0", off)
        return self.data[off:end].decode("ascii")

    def imports(self):
        rva, size = self.directories[1]
        names = []
        if not rva:
            return names
        off = self.offset(rva)
        while True:
            fields = struct.unpack_from("<IIIII", self.data, off)
            if not any(fields):
                break
            names.append(self.cstring(fields[3]))
            off += 20
        return names

    def resources(self):
        """{(type, name): [(lang, bytes)]}; names are ints or upper-case strings."""
        rva, _ = self.directories[2]
        base = self.offset(rva)
        out = {}

        def entries(off):
            named, ids = struct.unpack_from("<HH", self.data, off + 12)
            for i in range(named + ids):
                name, target = struct.unpack_from("<II", self.data, off + 16 + 8 * i)
                if name & 0x80000000:
                    soff = base + (name & 0x7FFFFFFF)
                    length = struct.unpack_from("<H", self.data, soff)[0]
                    name = self.data[soff + 2:soff + 2 + 2 * length].decode("utf-16-le").upper()
                yield name, target

        for rtype, t1 in entries(base):
            for rname, t2 in entries(base + (t1 & 0x7FFFFFFF)):
                for lang, t3 in entries(base + (t2 & 0x7FFFFFFF)):
                    drva, dsize = struct.unpack_from("<II", self.data, base + t3)
                    doff = self.offset(drva)
                    out.setdefault((rtype, rname), []).append((lang, self.data[doff:doff + dsize]))
        return out


class VersionNode:
    """One node of a VS_VERSIONINFO tree: key, value bytes, children."""

    def __init__(self, key, text, value, children):
        self.key, self.text, self.value, self.children = key, text, value, children

    def child(self, key):
        found = [c for c in self.children if c.key == key]
        return found[0] if len(found) == 1 else None

    def string(self):
        return self.value.decode("utf-16-le").split("\0")[0]


def parse_version_node(blob, off=0):
    """Parses the node at off: WORD wLength, WORD wValueLength, WORD wType, the
    key, then the value and the children, each aligned to 32 bits."""
    align = lambda n: (n + 3) & ~3
    if off + 6 > len(blob):
        raise ValueError("node at %#x runs past the block" % off)
    length, value_length, text = struct.unpack_from("<HHH", blob, off)
    end = off + length
    if length < 6 or end > len(blob):
        raise ValueError("node at %#x has length %d, outside the block" % (off, length))
    key_end = off + 6
    while blob[key_end:key_end + 2] != b"\0\0":
        key_end += 2
        if key_end + 2 > end:
            raise ValueError("node at %#x has an unterminated key" % off)
    key = blob[off + 6:key_end].decode("utf-16-le")
    pos = align(key_end + 2)
    # A text value's length counts characters, a binary one's bytes.
    size = value_length * 2 if text == 1 else value_length
    if pos + size > end:
        raise ValueError("value of %r runs past its node" % key)
    value = blob[pos:pos + size]
    pos = align(pos + size)
    children = []
    while pos < end:
        node, pos = parse_version_node(blob, pos)
        children.append(node)
        pos = align(pos)
    return VersionNode(key, text == 1, value, children), end


def check_fixed_info(value):
    if len(value) != 52:
        return ["VS_FIXEDFILEINFO is %d bytes, expected 52" % len(value)]
    (signature, _, file_ms, file_ls, product_ms, product_ls, flags_mask, flags, os_, type_, _, _,
     _) = struct.unpack("<13I", value)
    problems = []
    if signature != VS_FFI_SIGNATURE:
        problems.append("VS_FIXEDFILEINFO signature %#010x, expected %#010x" %
                        (signature, VS_FFI_SIGNATURE))
    for what, ms, ls in (("file", file_ms, file_ls), ("product", product_ms, product_ls)):
        found = (ms >> 16, ms & 0xFFFF, ls >> 16, ls & 0xFFFF)
        if found != VERSION:
            problems.append("fixed %s version %s, expected %s" %
                            (what, dotted(found), dotted(VERSION)))
    if os_ != VOS__WINDOWS32:
        problems.append("dwFileOS %#x, expected VOS__WINDOWS32 (%#x)" % (os_, VOS__WINDOWS32))
    if type_ != VFT_APP:
        problems.append("dwFileType %#x, expected VFT_APP (%#x)" % (type_, VFT_APP))
    if flags & flags_mask:
        problems.append("dwFileFlags %#x under mask %#x, expected none" % (flags, flags_mask))
    return problems


def dotted(parts):
    return ".".join(str(p) for p in parts)


def check_strings(table, company):
    expected = {name: "" for name in STANDARD_STRINGS}
    expected["FileVersion"] = expected["ProductVersion"] = dotted(VERSION)
    problems = []
    strings = {}
    for entry in table.children:
        if entry.key in strings:
            problems.append("string %s appears twice" % entry.key)
        strings[entry.key] = entry.string() if entry.text else None
    for name in STANDARD_STRINGS:
        if name not in strings:
            problems.append("string %s missing" % name)
        elif strings[name] is None:
            problems.append("string %s is not text" % name)
        elif name == "CompanyName":
            if not strings[name] or (company is not None and strings[name] != company):
                problems.append("CompanyName %r, expected the maker's name %r" %
                                (strings[name], company))
        elif strings[name] != expected[name]:
            problems.append("string %s is %r, expected %r" % (name, strings[name], expected[name]))
    return problems


def check_version(blob, company):
    problems = []
    try:
        root, _ = parse_version_node(blob)
    except (ValueError, UnicodeDecodeError) as e:
        return ["version block malformed: %s" % e]
    if root.key != "VS_VERSION_INFO":
        problems.append("version block key %r, expected VS_VERSION_INFO" % root.key)
    problems += check_fixed_info(root.value)
    var = root.child("VarFileInfo")
    translation = var.child("Translation") if var else None
    if not translation:
        return problems + ["version block has no VarFileInfo\\Translation"]
    count = len(translation.value) // 4
    pairs = [struct.unpack_from("<HH", translation.value, 4 * i) for i in range(count)]
    if len(pairs) != 1:
        return problems + ["Translation holds %d entries, expected one" % len(pairs)]
    if pairs[0] != TRANSLATION:
        problems.append("Translation %#06x, %d, expected %#06x, %d" % (pairs[0] + TRANSLATION))
    # Readers find the string table under the translation pair as 8 hex digits.
    key = "%04X%04X" % pairs[0]
    info = root.child("StringFileInfo")
    tables = [t.key for t in info.children] if info else []
    if tables != [key]:
        problems.append("string tables %s, expected one keyed %s (from Translation %#06x, %d)" %
                        (tables, key, pairs[0][0], pairs[0][1]))
    else:
        problems += check_strings(info.children[0], company)
    return problems


def check_manifest(xml):
    """Matches elements by local name: the trust information sits in a
    namespace of its own."""
    try:
        root = ElementTree.fromstring(xml)
    except ElementTree.ParseError as e:
        return ["manifest is not XML: %s" % e]
    local = lambda element: element.tag.rsplit("}", 1)[-1]
    find = lambda parent, name: [e for e in parent.iter() if local(e) == name]
    problems = []
    dependencies = find(root, "dependentAssembly")
    identities = [i.attrib for d in dependencies for i in find(d, "assemblyIdentity")]
    if identities != [COMMON_CONTROLS]:
        problems.append("manifest dependencies %s, expected only %s" %
                        (identities, COMMON_CONTROLS))
    levels = [e.attrib for e in find(root, "requestedExecutionLevel")]
    if levels != [{"level": "asInvoker", "uiAccess": "false"}]:
        problems.append("manifest execution level %s, expected level asInvoker, uiAccess false" %
                        levels)
    return problems


def check(path, machine, company=None, stripped=False):
    problems = []
    pe = PeFile(open(path, "rb").read())
    if pe.machine != MACHINES[machine]:
        problems.append("machine %#x, expected %s" % (pe.machine, machine))
    if pe.subsystem != 2:
        problems.append("subsystem %d, expected 2 (Windows GUI)" % pe.subsystem)
    for dll in pe.imports():
        if dll.lower() not in SYSTEM_DLLS:
            problems.append("imports non-system DLL " + dll)
    if stripped:
        debug = [n for n in pe.section_names if n.startswith(".debug")]
        if pe.symbols or debug:
            problems.append("not stripped: %d symbols, debug sections %s" % (pe.symbols, debug))
    res = pe.resources()
    group = res.get((RT_GROUP_ICON, "MAINICON"))
    if not group:
        problems.append("no icon group MAINICON")
    else:
        data = group[0][1]
        count = struct.unpack_from("<H", data, 4)[0]
        sizes = []
        for i in range(count):
            w, h, _, _, _, bpp, _, _ = struct.unpack_from("<BBBBHHIH", data, 6 + 14 * i)
            sizes.append((w or 256, h or 256, bpp))
        if sorted(sizes) != [(32, 32, 32), (48, 48, 32)]:
            problems.append("MAINICON images %s, expected 48x48 and 32x32 at 32 bits" % sizes)
    version = [v for (t, _), v in res.items() if t == RT_VERSION]
    if not version:
        problems.append("no version block")
    else:
        problems += check_version(version[0][0][1], company)
    manifest = res.get((RT_MANIFEST, 1))
    if not manifest:
        problems.append("no manifest 1")
    else:
        problems += check_manifest(manifest[0][1])
    for name in ("TFORM1", "TFORM2", "TFORM3"):
        layout = res.get((RT_RCDATA, name))
        if not layout:
            problems.append("layout " + name + " missing")
            continue
        for prop, picture in LAYOUT_PICTURE.findall(layout[0][1].decode("utf-8", "replace")):
            problems += check_picture(res, picture, "%s of %s" % (prop, name),
                                      opaque=prop != "Picture")
    problems += check_bitmap(res, "Bitmap_1", "the title tile", size=(70, 30))
    return problems


# A picture property of a layout and the resource it names.
LAYOUT_PICTURE = re.compile(r"^\s*(Picture|SkinNormal|SkinOver|SkinDown)\s*=\s*'([^']*)'\s*$",
                            re.MULTILINE)
PNG_SIGNATURE = b"\x89PNG\r\n\x1a\n"


def picture_format(data):
    """(kind, width, height, opaque) of a PNG or BMP file, or None. A PNG is
    opaque when it is 8-bit RGB without a tRNS chunk (what a 24-bit bitmap
    holds), a BMP when it has 24 bits a pixel."""
    if data.startswith(PNG_SIGNATURE) and len(data) >= 33 and data[12:16] == b"IHDR":
        width, height, depth, colour_type = struct.unpack_from(">IIBB", data, 16)
        chunks, pos = set(), 8
        while pos + 8 <= len(data):
            length = struct.unpack_from(">I", data, pos)[0]
            chunks.add(data[pos + 4:pos + 8])
            pos += 12 + length
        return "PNG", width, height, depth == 8 and colour_type == 2 and b"tRNS" not in chunks
    if data.startswith(b"BM") and len(data) >= 30:
        width, height, _, bits = struct.unpack_from("<iiHH", data, 18)
        return "BMP", width, abs(height), bits == 24
    return None


def check_picture(res, name, role, opaque, size=None):
    found = res.get((RT_RCDATA, name.upper()))
    if not found:
        return ["picture %s (%s) missing" % (name, role)]
    fmt = picture_format(found[0][1])
    if fmt is None:
        return ["picture %s (%s) is neither a PNG nor a BMP file" % (name, role)]
    kind, width, height, is_opaque = fmt
    problems = []
    if opaque and not is_opaque:
        problems.append("picture %s (%s): a %s that is not 24-bit RGB" % (name, role, kind))
    if size and (width, height) != size:
        problems.append("picture %s (%s) is %dx%d, expected %dx%d" % (name, role, width, height,
                                                                        size[0], size[1]))
    return problems


def check_bitmap(res, name, role, size):
    """A bitmap resource: a BITMAPINFOHEADER of `size` at 24 bits, BI_RGB,
    then the rows, each padded to four bytes."""
    found = res.get((RT_BITMAP, name.upper()))
    if not found:
        return ["bitmap %s (%s) missing" % (name, role)]
    data = found[0][1]
    if len(data) < 40:
        return ["bitmap %s (%s) has no header" % (name, role)]
    header, width, height, planes, bits, compression = struct.unpack_from("<IiiHHI", data, 0)
    problems = []
    if (header, width, abs(height), planes, bits, compression) != (40, size[0], size[1], 1, 24, 0):
        problems.append("bitmap %s (%s) is %dx%d at %d bits (compression %d), expected %dx%d at "
                        "24 bits, uncompressed" % (name, role, width, abs(height), bits,
                                                   compression, size[0], size[1]))
    row = (size[0] * 3 + 3) // 4 * 4
    if len(data) != 40 + row * size[1]:
        problems.append("bitmap %s (%s) holds %d bytes, expected %d" %
                        (name, role, len(data), 40 + row * size[1]))
    return problems


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("exe")
    parser.add_argument("--machine", choices=sorted(MACHINES), required=True)
    parser.add_argument("--company", help="the maker's name the version block must carry")
    parser.add_argument("--stripped", action="store_true",
                        help="require no symbol table and no debug sections")
    args = parser.parse_args()
    problems = check(args.exe, args.machine, args.company, args.stripped)
    for p in problems:
        print("FAIL:", p)
    if problems:
        return 1
    print("OK: %s is a GUI %s executable importing only system DLLs, with its resources" %
          (args.exe, args.machine))
    return 0


if __name__ == "__main__":
    sys.exit(main())
