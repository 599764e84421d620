#!/usr/bin/env python3
"""Writes the hostile corpus into a folder: files crafted to break a viewer or an editor
(decompression bombs by header, cut and garbage pictures and PDFs, huge and odd texts, odd
names, FIFOs, links to devices and link loops in project folders), and a manifest.json that
names each entry with its kind and what opening it must give:

  "opened"   the file shows (text, picture, PDF pages or a project folder),
  "message"  the editor refuses it with a message,
  "either"   both are fine (a library may or may not accept a damaged file);

and, where it matters, a "message" text that the outcome must hold.

Big files (a 600 MiB sparse text, a 50 MiB line) are made here at test time and never kept in
the repository; the small valid seeds they are cut from live in seeds/ beside this script.

  make_corpus.py OUT_DIR [--docs N|all]

--docs adds the pictures and PDFs Debian's documentation installs (/usr/share/doc,
/usr/share/help, /usr/share/gtk-doc) as links into OUT_DIR/debian-docs: all of them, or a
deterministic sample of N spread over every file type (default 0: none).
"""
import base64
import hashlib
import json
import os
import stat
import struct
import sys
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
SEEDS = os.path.join(HERE, "seeds")

RASTER_EXTS = ["png", "jpg", "jpeg", "gif", "bmp", "ico", "tif", "tiff", "webp"]
VIEWER_EXTS = RASTER_EXTS + ["svg", "pdf"]
TEXT_EXTS = ["txt", "md", "markdown", "json", "cpp", "h", "c", "py", "js", "ts", "html", "css",
             "xml", "yaml", "toml", "sh", "rs", "go", "java", "mdx", "ini", "csv", "log"]
DOC_ROOTS = ["/usr/share/doc", "/usr/share/help", "/usr/share/gtk-doc"]
DOC_EXTS = set(VIEWER_EXTS)
# Other editors' handbooks (their screenshots) are left out: the corpus opens no other editor's files.
SKIPPED_DOC_FOLDERS = {"kate", "katepart", "kwrite", "mousepad"}

MiB = 1024 * 1024


class Corpus:
    def __init__(self, out):
        self.out = os.fsencode(out)
        self.entries = []

    def path(self, name):
        return os.path.join(self.out, os.fsencode(name) if isinstance(name, str) else name)

    def add(self, name, kind, expect, message=None):
        raw = os.fsencode(name) if isinstance(name, str) else name
        entry = {"name_hex": raw.hex(), "name": raw.decode("utf-8", "replace"), "kind": kind, "expect": expect}
        if message:
            entry["message"] = message
        self.entries.append(entry)

    def write(self, name, data, kind, expect, message=None):
        with open(self.path(name), "wb") as f:
            f.write(data)
        self.add(name, kind, expect, message)

    def save_manifest(self):
        with open(os.path.join(self.out, b"manifest.json"), "w") as f:
            json.dump(self.entries, f, indent=1)


def seed(ext):
    with open(os.path.join(SEEDS, "seed." + ext), "rb") as f:
        return f.read()


# ---- builders ------------------------------------------------------------------------------

def png_chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)


def png(width, height, rows=None, idat=None):
    """A PNG (8-bit RGBA) that declares width × height; its IDAT holds `rows` (raw scanlines) or
    `idat` as given, so a bomb can declare far more than it holds."""
    ihdr = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    if idat is None:
        idat = zlib.compress(rows if rows is not None else b"")
    return b"\x89PNG\r\n\x1a\n" + png_chunk(b"IHDR", ihdr) + png_chunk(b"IDAT", idat) + png_chunk(b"IEND", b"")


def png_zero_stream_bomb(width, height):
    """A PNG whose IDAT inflates to its full declared size: every scanline of zeros."""
    row = b"\x00" * (1 + width * 4)
    comp = zlib.compressobj(9)
    data = b"".join(comp.compress(row) for _ in range(height)) + comp.flush()
    return png(width, height, idat=data)


def gif_image(left, top, w, h, lzw=b"\x02\x02\x4c\x01\x00"):
    """An image descriptor with a one-pixel LZW stream (code size 2: clear, index 0, end)."""
    return b"\x2c" + struct.pack("<HHHHB", left, top, w, h, 0) + lzw


def gif(width, height, frames, delay_cs=2, frame_size=(1, 1), spread=False):
    """A GIF89a with a 2-colour table and `frames` images of frame_size, each after a graphic
    control block; with `spread` the frames walk across the canvas."""
    out = bytearray(b"GIF89a" + struct.pack("<HHBBB", width, height, 0x80, 0, 0) + b"\x00\x00\x00\xff\xff\xff")
    out += b"\x21\xff\x0bNETSCAPE2.0\x03\x01\x00\x00\x00"  # loop for ever
    fw, fh = frame_size
    for i in range(frames):
        out += b"\x21\xf9\x04\x00" + struct.pack("<H", delay_cs) + b"\x00\x00"
        x = (i * 7) % max(1, width - fw) if spread else 0
        y = (i * 13) % max(1, height - fh) if spread else 0
        out += gif_image(x, y, fw, fh)
    out += b"\x3b"
    return bytes(out)


def jpeg_sof_bomb(width, height, pad_app=0):
    """The start of a baseline JPEG declaring width × height (with `pad_app` bytes of APP
    segments before the frame header, so the size lies far into the file), then a scan that
    ends at once."""
    out = bytearray(b"\xff\xd8")
    while pad_app > 0:
        n = min(pad_app, 65533)
        out += b"\xff\xe1" + struct.pack(">H", n + 2) + b"\x00" * n
        pad_app -= n
    # One quantisation table, a frame header with three components, and minimal Huffman tables.
    out += b"\xff\xdb\x00\x43\x00" + bytes([1] * 64)
    out += b"\xff\xc0\x00\x11\x08" + struct.pack(">HH", height, width) + b"\x03\x01\x11\x00\x02\x11\x00\x03\x11\x00"
    out += b"\xff\xc4\x00\x14\x00" + b"\x01" + b"\x00" * 15 + b"\x00"
    out += b"\xff\xc4\x00\x14\x10" + b"\x01" + b"\x00" * 15 + b"\x00"
    out += b"\xff\xda\x00\x0c\x03\x01\x00\x02\x00\x03\x00\x00\x3f\x00" + b"\x00" * 64 + b"\xff\xd9"
    return bytes(out)


def bmp(width, height, bpp=24, data=b""):
    header_size = 14 + 40
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, bpp, 0, len(data), 2835, 2835, 0, 0)
    return b"BM" + struct.pack("<IHHI", header_size + len(info) - 40 + len(data), 0, 0, header_size) + info + data


def ico(entries):
    """An icon directory over (width byte, height byte, payload) entries."""
    out = bytearray(struct.pack("<HHH", 0, 1, len(entries)))
    offset = 6 + 16 * len(entries)
    for w, h, payload in entries:
        out += struct.pack("<BBBBHHII", w, h, 0, 0, 1, 32, len(payload), offset)
        offset += len(payload)
    for _, _, payload in entries:
        out += payload
    return bytes(out)


def ico_bmp_payload(width, height):
    # An icon's bitmap header counts the height twice (image and mask).
    return struct.pack("<IiiHHIIiiII", 40, width, height * 2, 1, 32, 0, 0, 0, 0, 0, 0) + b"\x00" * 64


def tiff(width, height, ifd_at=8, strip=b"\x00" * 16):
    """A little-endian TIFF whose first directory (at `ifd_at`) declares width × height, 8-bit
    RGB, one strip."""
    entries = [
        (256, 4, 1, width), (257, 4, 1, height), (258, 3, 1, 8), (259, 3, 1, 1), (262, 3, 1, 2),
        (273, 4, 1, 0), (277, 3, 1, 3), (278, 4, 1, height), (279, 4, 1, len(strip)),
    ]
    ifd_size = 2 + 12 * len(entries) + 4
    strip_at = ifd_at + ifd_size
    body = bytearray(struct.pack("<2sHI", b"II", 42, ifd_at))
    body += b"\x00" * (ifd_at - len(body))
    body += struct.pack("<H", len(entries))
    for tag, typ, count, value in entries:
        if tag == 273:
            value = strip_at
        if typ == 3:
            body += struct.pack("<HHIHH", tag, typ, count, value, 0)
        else:
            body += struct.pack("<HHII", tag, typ, count, value)
    body += struct.pack("<I", 0) + strip
    return bytes(body)


def webp_vp8x(width, height, animated=False, frames=0, frame_size=(1, 1)):
    """A WebP extended header declaring a width × height canvas (24-bit fields); animated ones
    carry `frames` ANMF chunks of frame_size with a tiny lossless bitstream each."""
    flags = 0x02 if animated else 0
    vp8x = struct.pack("<B3x", flags) + (width - 1).to_bytes(3, "little") + (height - 1).to_bytes(3, "little")
    chunks = b"VP8X" + struct.pack("<I", len(vp8x)) + vp8x
    if animated:
        anim = struct.pack("<IH", 0, 0)
        chunks += b"ANIM" + struct.pack("<I", len(anim)) + anim
        still = seed("webp")
        bitstream = still[12:]  # the seed's own VP8/VP8L chunk
        fw, fh = frame_size
        for _ in range(frames):
            anmf = (0).to_bytes(3, "little") * 2 + (fw - 1).to_bytes(3, "little") + (fh - 1).to_bytes(3, "little")
            anmf += (2).to_bytes(3, "little") + b"\x00" + bitstream
            chunks += b"ANMF" + struct.pack("<I", len(anmf)) + anmf + (b"\x00" if len(anmf) % 2 else b"")
    else:
        chunks += seed("webp")[12:]
    return b"RIFF" + struct.pack("<I", 4 + len(chunks)) + b"WEBP" + chunks


def svg(width, height, body='<rect width="10" height="10" fill="red"/>', view_box=None):
    vb = f' viewBox="{view_box}"' if view_box else ""
    return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{width}" height="{height}"{vb}>{body}</svg>').encode()


def pdf(objects, trailer_extra=b""):
    """A PDF from object bodies (numbered from 1; object 1 is the catalog) with a correct
    cross-reference table."""
    out = bytearray(b"%PDF-1.4\n%\xe2\xe3\xcf\xd3\n")
    offsets = []
    for i, body in enumerate(objects, start=1):
        offsets.append(len(out))
        out += b"%d 0 obj\n" % i + body + b"\nendobj\n"
    xref = len(out)
    out += b"xref\n0 %d\n0000000000 65535 f \n" % (len(objects) + 1)
    for off in offsets:
        out += b"%010d 00000 n \n" % off
    out += b"trailer\n<< /Size %d /Root 1 0 R " % (len(objects) + 1) + trailer_extra + b">>\n"
    out += b"startxref\n%d\n%%%%EOF\n" % xref
    return bytes(out)


def stream(data, extra=b""):
    return b"<< /Length %d " % len(data) + extra + b">>\nstream\n" + data + b"\nendstream"


PAGE_CONTENT = b"BT /F1 24 Tf 72 700 Td (Tarn) Tj ET 0 0 1 rg 72 72 200 200 re f"


def pdf_pages(count, media=b"[0 0 612 792]"):
    kids = b" ".join(b"%d 0 R" % (4 + i) for i in range(count))
    objects = [
        b"<< /Type /Catalog /Pages 2 0 R >>",
        b"<< /Type /Pages /Count %d /Kids [" % count + kids + b"] >>",
        stream(PAGE_CONTENT),
    ]
    for _ in range(count):
        objects.append(b"<< /Type /Page /Parent 2 0 R /MediaBox " + media + b" /Contents 3 0 R >>")
    return pdf(objects)


def rc4(key, data):
    s = list(range(256))
    j = 0
    for i in range(256):
        j = (j + s[i] + key[i % len(key)]) & 0xFF
        s[i], s[j] = s[j], s[i]
    out = bytearray()
    i = j = 0
    for byte in data:
        i = (i + 1) & 0xFF
        j = (j + s[i]) & 0xFF
        s[i], s[j] = s[j], s[i]
        out.append(byte ^ s[(s[i] + s[j]) & 0xFF])
    return bytes(out)


PDF_PAD = bytes.fromhex("28BF4E5E4E758A4164004E56FFFA01082E2E00B6D0683E802F0CA9FE6453697A")


def pdf_encrypted(user_password=b"secret", owner_password=b"owner"):
    """A one-page PDF under the standard security handler (revision 2, 40-bit RC4) with a user
    password, so it cannot be read without it."""
    file_id = hashlib.md5(b"tarn hostile corpus").digest()
    o_key = hashlib.md5((owner_password + PDF_PAD)[:32]).digest()[:5]
    o_value = rc4(o_key, (user_password + PDF_PAD)[:32])
    perms = -4
    key = hashlib.md5((user_password + PDF_PAD)[:32] + o_value + struct.pack("<i", perms) + file_id).digest()[:5]
    u_value = rc4(key, PDF_PAD)

    def object_key(num):
        return hashlib.md5(key + struct.pack("<I", num)[:3] + b"\x00\x00").digest()[:10]

    content = rc4(object_key(3), PAGE_CONTENT)
    objects = [
        b"<< /Type /Catalog /Pages 2 0 R >>",
        b"<< /Type /Pages /Count 1 /Kids [4 0 R] >>",
        stream(content),
        b"<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 3 0 R >>",
        b"<< /Filter /Standard /V 1 /R 2 /O <" + o_value.hex().encode() + b"> /U <" + u_value.hex().encode() +
        b"> /P %d >>" % perms,
    ]
    return pdf(objects, b"/Encrypt 5 0 R /ID [<" + file_id.hex().encode() + b"> <" + file_id.hex().encode() + b">] ")


def garbage(size, salt):
    out = bytearray()
    counter = 0
    while len(out) < size:
        out += hashlib.sha256(salt + struct.pack("<I", counter)).digest()
        counter += 1
    return bytes(out[:size])


# ---- the corpus ----------------------------------------------------------------------------

def pictures(c):
    # Bombs by header: a few bytes declaring billions of pixels.
    c.write("bomb-100000x100000.png", png(100000, 100000), "picture bomb", "message")
    c.write("bomb-2147483647x1.png", png(0x7FFFFFFF, 1), "picture bomb", "message")
    c.write("bomb-11000x11000-zero-stream.png", png_zero_stream_bomb(11000, 11000), "picture bomb", "message")
    # Just within the pixel budget: it decodes, and must still fit the memory limit.
    c.write("large-8000x8000-zero-stream.png", png_zero_stream_bomb(8000, 8000), "picture large", "opened")
    c.write("bomb-65535x65535.jpg", jpeg_sof_bomb(65535, 65535), "picture bomb", "message")
    c.write("bomb-65535x65535-late-header.jpeg", jpeg_sof_bomb(65535, 65535, pad_app=200000), "picture bomb", "message")
    c.write("bomb-65535x65535.gif", gif(65535, 65535, 1, frame_size=(65535, 65535)), "picture bomb", "message")
    c.write("bomb-frame-outside-canvas.gif", gif(1, 1, 1, frame_size=(60000, 60000)), "picture bomb", "message")
    c.write("bomb-16777216x16777216.webp", webp_vp8x(1 << 24, 1 << 24), "picture bomb", "message")
    c.write("bomb-1000000x1000000.tif", tiff(1000000, 1000000), "picture bomb", "message")
    c.write("bomb-ifd-past-prefix.tiff", tiff(1000000, 1000000, ifd_at=200000), "picture bomb", "message")
    c.write("bomb-png-inside.ico", ico([(0, 0, png(100000, 100000))]), "picture bomb", "message")
    c.write("bomb-bitmap-inside.ico", ico([(16, 16, ico_bmp_payload(16, 16)), (0, 0, ico_bmp_payload(70000, 70000))]),
            "picture bomb", "message")
    c.write("bomb-100000x100000.bmp", bmp(100000, 100000), "picture bomb", "message")
    c.write("bomb-negative-height.bmp", bmp(100000, -100000), "picture bomb", "message")
    # Thousands of frames: tiny ones open; on a large canvas each composited frame is the whole
    # canvas, which is refused by the frame budget.
    c.write("frames-5000-tiny.gif", gif(4, 4, 5000, delay_cs=0), "gif frames", "opened")
    c.write("frames-3000-on-2048.gif", gif(2048, 2048, 3000, spread=True), "gif frames", "message")
    c.write("frames-2000.webp", webp_vp8x(64, 64, animated=True, frames=2000, frame_size=(16, 12)), "gif frames", "either")

    # Huge SVG sizes and an entity expansion.
    c.write("svg-1e8-by-1e8.svg", svg(100000000, 100000000), "svg size", "either")
    c.write("svg-1e30.svg", svg("1e30", "1e30"), "svg size", "either")
    c.write("svg-viewbox-only-huge.svg", svg("100%", "100%", view_box="0 0 1e9 1e9"), "svg size", "either")
    c.write("svg-negative.svg", svg(-500, -500), "svg size", "either")
    c.write("svg-nan.svg", svg("NaN", "inf"), "svg size", "either")
    c.write("svg-huge-blur.svg", svg(20000, 20000, body='<filter id="f"><feGaussianBlur stdDeviation="5000"/></filter>'
                                     '<rect width="20000" height="20000" filter="url(#f)"/>'), "svg size", "either")
    # What librsvg allocates besides the drawing's own pixmap: an embedded picture larger than
    # the drawing, filter surfaces and layers as large as an 8192² pixmap, a pattern tile larger
    # than the drawing. Each is refused before it is allocated.
    pixmap = "Cannot allocate SVG pixmap"
    embedded = base64.b64encode(png_zero_stream_bomb(16384, 16384)).decode()
    c.write("svg-embedded-png-16384.svg", svg(100, 100, body=f'<image width="100" height="100" '
                                              f'href="data:image/png;base64,{embedded}"/>'),
            "svg bomb", "message", pixmap)
    c.write("svg-blur-8192.svg", svg(8192, 8192, body='<filter id="f"><feGaussianBlur stdDeviation="20"/></filter>'
                                     '<rect width="8192" height="8192" fill="red" filter="url(#f)"/>'),
            "svg bomb", "message", pixmap)
    c.write("svg-lighting-8192.svg", svg(8192, 8192, body='<filter id="f"><feDiffuseLighting surfaceScale="5">'
                                         '<fePointLight x="9" y="9" z="99"/></feDiffuseLighting></filter>'
                                         '<rect width="8192" height="8192" filter="url(#f)"/>'),
            "svg bomb", "message", pixmap)
    c.write("svg-pattern-tile-20000.svg", svg(100, 100, body='<pattern id="p" patternUnits="userSpaceOnUse" '
                                              'width="20000" height="20000"><rect width="20000" height="20000" '
                                              'fill="red"/></pattern><rect width="100" height="100" fill="url(#p)"/>'),
            "svg bomb", "message", pixmap)
    layers = '<g opacity="0.9"><rect width="4096" height="4096" fill="red"/>' * 12 + "</g>" * 12
    c.write("svg-nested-layers.svg", svg(4096, 4096, body=layers), "svg bomb", "message", pixmap)

    laughs = ['<!ENTITY a0 "lol">'] + [f'<!ENTITY a{i} "{("&a%d;" % (i - 1)) * 10}">' for i in range(1, 10)]
    c.write("svg-entity-expansion.svg",
            ("<?xml version=\"1.0\"?><!DOCTYPE svg [" + "".join(laughs) + "]>").encode() +
            svg(100, 100, body="<text>&a9;</text>"), "svg size", "either")
    uses = "".join(f'<g id="g{i}"><use href="#g{i - 1}"/><use href="#g{i - 1}"/><use href="#g{i - 1}"/></g>'
                   for i in range(1, 30))
    c.write("svg-use-fanout.svg", svg(100, 100, body='<defs><rect id="g0" width="1" height="1"/>' + uses + '</defs>'
                                      '<use href="#g29"/>'), "svg size", "either")

    # Cut short, and garbage behind a real signature and without one.
    valid = {"png": seed("png"), "jpg": seed("jpg"), "gif": gif(16, 12, 3, frame_size=(8, 8)), "webp": seed("webp"),
             "tif": seed("tif"), "ico": seed("ico"), "bmp": seed("bmp"),
             "svg": svg(16, 12, body='<circle cx="8" cy="6" r="5" fill="teal"/>'), "pdf": pdf_pages(1)}
    for ext, data in valid.items():
        c.write(f"valid.{ext}", data, "valid", "opened")
        for frac in (2, 5):
            c.write(f"truncated-{frac}of{frac + 1}.{ext}", data[:len(data) * frac // (frac + 1)], "truncated",
                    "message" if ext in ("png", "pdf", "svg") else "either")
        c.write(f"truncated-8-bytes.{ext}", data[:8], "truncated", "message")
        c.write(f"garbage.{ext}", garbage(4096, ext.encode()), "garbage", "message")
        c.write(f"garbage-after-signature.{ext}", data[:16] + garbage(4096, b"sig" + ext.encode()), "garbage", "either")
    c.write("flipped-bytes.png", bytes(b ^ 0x55 if i > 40 else b for i, b in enumerate(seed("png"))), "garbage", "message")
    c.write("png-named.jpg", seed("png"), "garbage", "either")
    c.write("pdf-page-loop.pdf", pdf([b"<< /Type /Catalog /Pages 2 0 R >>", b"<< /Type /Pages /Count 1 /Kids [2 0 R] >>"]),
            "garbage", "either")
    c.write("pdf-no-xref.pdf", b"%PDF-1.7\n1 0 obj << /Type /Catalog >> endobj\n%%EOF\n", "garbage", "either")
    c.write("pdf-huge-page.pdf", pdf_pages(1, media=b"[0 0 14400 14400]"), "pdf size", "either")
    c.write("pdf-absurd-page.pdf", pdf_pages(1, media=b"[0 0 1e9 1e9]"), "pdf size", "either")
    c.write("pdf-empty-page.pdf", pdf_pages(1, media=b"[0 0 0 0]"), "pdf size", "either")
    c.write("pdf-10000-pages.pdf", pdf_pages(10000), "pdf pages", "opened")
    c.write("pdf-encrypted.pdf", pdf_encrypted(), "pdf encrypted", "message")


def zero_bytes(c):
    for ext in VIEWER_EXTS:
        c.write(f"empty.{ext}", b"", "zero-byte", "message")
    for ext in TEXT_EXTS:
        c.write(f"empty.{ext}", b"", "zero-byte", "opened")
    c.write("empty-no-extension", b"", "zero-byte", "opened")


def texts(c):
    # Sparse: no disk space, but the size says 600 MiB.
    with open(c.path("sparse-600MiB.txt"), "wb") as f:
        f.truncate(600 * MiB)
    c.add("sparse-600MiB.txt", "huge text", "message")
    line = b"The quick brown fox jumps over the lazy dog. " * (50 * MiB // 45 + 1)
    c.write("line-50MiB.txt", line[:50 * MiB], "huge text", "message")
    c.write("line-19MiB.txt", line[:19 * MiB], "huge text", "opened")
    # A Markdown preview lays out the whole page, twice when the first frame adds glyphs.
    c.write("line-4MiB.md", line[:4 * MiB], "huge text", "opened")
    c.write("lines-2M-empty.txt", b"\n" * (2 * MiB), "huge text", "opened")
    c.write("invalid-utf8.txt", b"ok \xff\xfe bad \xc3\x28 \xe2\x82 cut \xf0\x9f\x98 end \xed\xa0\x80 surrogate\n" * 1000,
            "invalid utf-8", "opened")
    c.write("invalid-utf8.md", b"# Head \xff\n\n* item \xc0\xaf\n\n[link](\xfe)\n", "invalid utf-8", "opened")
    c.write("nul-bytes.txt", b"before\x00after\n" + b"\x00" * 100000 + b"\nend\n", "nul bytes", "opened")
    c.write("nul-bytes.json", b'{"a": "\x00"}\n', "nul bytes", "opened")
    c.write("random-binary.bin", garbage(1 * MiB, b"bin"), "garbage", "opened")
    c.write("cr-only.txt", b"one\rtwo\r" * 100000, "odd text", "opened")
    c.write("deep-brackets.json", b"[" * 200000 + b"]" * 200000, "odd text", "opened")
    c.write("deep-braces.cpp", b"int f() " + b"{" * 100000 + b"}" * 100000 + b"\n", "odd text", "opened")
    c.write("deep-indent.py", b"".join(b" " * i + b"if x:\n" for i in range(0, 8000, 4)), "odd text", "opened")
    c.write("deep-quotes.md", b">" * 100000 + b" deep\n", "markdown", "opened")
    c.write("deep-lists.md", b"".join(b"  " * i + b"- item\n" for i in range(2000)), "markdown", "opened")
    c.write("deep-emphasis.md", b"*" * 50000 + b"a" + b"*" * 50000 + b"\n" + b"[" * 50000 + b"\n", "markdown", "opened")
    c.write("wide-table.md", b"|" + b"a|" * 20000 + b"\n|" + b"-|" * 20000 + b"\n" + (b"|" + b"x|" * 20000 + b"\n") * 50,
            "markdown", "opened")
    # Five pictures that are bombs, shown together by one preview: each refused, the text shown.
    bombs = ["svg-embedded-png-16384.svg", "svg-blur-8192.svg", "svg-lighting-8192.svg",
             "svg-pattern-tile-20000.svg", "bomb-11000x11000-zero-stream.png"]
    c.write("five-bomb-pictures.md", ("# Five bombs\n\n" + "".join(f"![{b}]({b})\n\n" for b in bombs)).encode(),
            "markdown pictures", "opened", "5 picture(s), 5 refused")
    c.write("images-everywhere.md", b"".join(b"![%d](/dev/zero) ![x](bomb-100000x100000.png) ![f](fifo)\n" % i
                                             for i in range(200)), "markdown", "opened")
    c.write("combining-marks.txt", ("a" + "\u0301" * 100000 + "\n").encode(), "odd text", "opened")
    c.write("combining-marks.md", ("# marks\n\na" + "\u0301" * 100000 + "\n").encode(), "markdown", "opened")
    c.write("long-word.md", b"x" * 3000000 + b"\n", "markdown", "opened")
    c.write("bidi-and-emoji.txt", ("\u202e" + "\U0001F600\u200d" * 20000 + "\n").encode(), "odd text", "opened")
    c.write("bom-only.txt", b"\xef\xbb\xbf", "odd text", "opened")


def names(c):
    c.write("new\nline.txt", b"a name with a line feed\n", "odd name", "opened")
    c.write(b"bad-\xff\xfe-bytes.txt", b"a name that is not UTF-8\n", "odd name", "opened")
    c.write(b"bad-\xff.png", seed("png"), "odd name", "opened")
    c.write("tab\tand\rcr.md", b"# heading\n", "odd name", "opened")
    c.write("-dash-first.txt", b"a name like an option\n", "odd name", "opened")
    c.write(":(top,literal)magic.txt", b"a name shaped like a git path pattern\n", "odd name", "opened")
    c.write("..dots..", b"dots\n", "odd name", "opened")


def specials(c):
    os.mkfifo(c.path("fifo.txt"))
    c.add("fifo.txt", "fifo", "message")
    os.mkfifo(c.path("fifo.png"))
    c.add("fifo.png", "fifo", "message")
    os.mkfifo(c.path("fifo.pdf"))
    c.add("fifo.pdf", "fifo", "message")
    for ext in ("txt", "png", "gif", "svg", "pdf", "md"):
        os.symlink("/dev/zero", c.path(f"link-to-dev-zero.{ext}"))
        c.add(f"link-to-dev-zero.{ext}", "device link", "message")
    os.symlink("/dev/urandom", c.path("link-to-dev-urandom.txt"))
    c.add("link-to-dev-urandom.txt", "device link", "message")
    os.symlink("no-such-target", c.path("dangling-link.txt"))
    c.add("dangling-link.txt", "device link", "message")

    # Project folders: link loops (two links naming each other, a link to its own folder, a link
    # to the root), a package.json that is a FIFO, a .git that points nowhere, a FIFO .gitignore.
    loops = c.path("project-link-loops")
    os.makedirs(os.path.join(loops, b"src/deeper"))
    with open(os.path.join(loops, b"src/main.cpp"), "wb") as f:
        f.write(b"int main() {}\n")
    os.symlink("b", os.path.join(loops, b"a"))
    os.symlink("a", os.path.join(loops, b"b"))
    os.symlink(".", os.path.join(loops, b"src/self"))
    os.symlink("../..", os.path.join(loops, b"src/deeper/up"))
    os.symlink("/", os.path.join(loops, b"root"))
    os.symlink("/dev/zero", os.path.join(loops, b"zero.txt"))
    c.add("project-link-loops", "link loop project", "opened")

    fifo_pkg = c.path("project-fifo-package")
    os.makedirs(fifo_pkg)
    os.mkfifo(os.path.join(fifo_pkg, b"package.json"))
    os.mkfifo(os.path.join(fifo_pkg, b"Makefile"))
    os.mkfifo(os.path.join(fifo_pkg, b".gitignore"))
    with open(os.path.join(fifo_pkg, b".git"), "wb") as f:
        f.write(b"gitdir: /nonexistent/tarn/repo\n")
    with open(os.path.join(fifo_pkg, b"README.md"), "wb") as f:
        f.write(b"# fifo project\n")
    c.add("project-fifo-package", "fifo package project", "opened")


def debian_docs(c, count):
    """Links to the pictures and PDFs the documentation installs: all (count None) or a sample of
    `count` taken evenly from each type's sorted list, so a run covers every type the same way."""
    found = {}
    for root in DOC_ROOTS:
        for folder, subfolders, files in os.walk(root):
            subfolders[:] = [d for d in subfolders if d not in SKIPPED_DOC_FOLDERS]
            for name in files:
                ext = name.rsplit(".", 1)[-1].lower() if "." in name else ""
                full = os.path.join(folder, name)
                if ext in DOC_EXTS and os.path.isfile(full):
                    found.setdefault(ext, []).append(full)
    for ext in found:
        found[ext].sort()
    chosen = []
    if count is None:
        chosen = [p for ext in sorted(found) for p in found[ext]]
    else:
        total = sum(len(v) for v in found.values())
        for ext in sorted(found):
            files = found[ext]
            share = max(1, round(count * len(files) / total)) if total else 0
            share = min(share, len(files))
            step = len(files) / share if share else 0
            chosen += [files[int(i * step)] for i in range(share)]
    out = c.path("debian-docs")
    os.makedirs(out, exist_ok=True)
    for i, full in enumerate(chosen):
        link = f"{i:04d}-" + os.path.basename(full)
        os.symlink(full, os.path.join(out, os.fsencode(link)))
        c.add(os.path.join("debian-docs", link), "debian doc ." + full.rsplit(".", 1)[-1].lower(), "either")


def main(argv):
    if len(argv) < 2:
        print(__doc__, file=sys.stderr)
        return 2
    out = argv[1]
    docs = 0
    if "--docs" in argv:
        value = argv[argv.index("--docs") + 1]
        docs = None if value == "all" else int(value)
    os.makedirs(out, exist_ok=True)
    if os.listdir(out):
        print(f"make_corpus.py: {out} is not empty", file=sys.stderr)
        return 2
    c = Corpus(out)
    pictures(c)
    zero_bytes(c)
    texts(c)
    names(c)
    specials(c)
    if docs != 0:
        debian_docs(c, docs)
    c.save_manifest()
    print(f"{len(c.entries)} entries in {out}")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
