#!/usr/bin/env python3
"""Converts an uncompressed or run-length TGA picture (24 or 32 bits) to PNG.

Used by scripts/package.sh for the desktop icon; only the standard library.
Usage: tga_to_png.py IN.tga OUT.png
The picture is centred on a transparent square, as desktop icons are.
"""
import struct
import sys
import zlib


def read_tga(data):
    id_len, cmap_type, kind = data[0], data[1], data[2]
    width, height, depth, desc = struct.unpack_from("<HHBB", data, 12)
    if cmap_type != 0 or kind not in (2, 10) or depth not in (24, 32):
        raise ValueError("only true-colour TGA pictures of 24 or 32 bits are supported")
    size = depth // 8
    pos = 18 + id_len
    pixels = bytearray()
    count = width * height
    if kind == 2:
        pixels = data[pos:pos + count * size]
    else:
        while len(pixels) < count * size:
            head = data[pos]
            pos += 1
            n = (head & 0x7F) + 1
            if head & 0x80:
                pixels += data[pos:pos + size] * n
                pos += size
            else:
                pixels += data[pos:pos + n * size]
                pos += n * size
    if len(pixels) < count * size:
        raise ValueError("the TGA picture is cut short")
    rows = []
    for y in range(height):
        row = bytearray()
        for x in range(width):
            p = pixels[(y * width + x) * size:(y * width + x + 1) * size]
            row += bytes((p[2], p[1], p[0], p[3] if size == 4 else 255))
        rows.append(bytes(row))
    if not desc & 0x20:  # bottom-up unless the origin is at the top
        rows.reverse()
    return width, height, rows


def square(width, height, rows):
    side = max(width, height)
    left = (side - width) // 2
    top = (side - height) // 2
    blank = bytes(side * 4)
    out = [blank] * top
    out += [bytes(left * 4) + row + bytes((side - width - left) * 4) for row in rows]
    out += [blank] * (side - top - height)
    return side, side, out


def write_png(path, width, height, rows):
    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))
    raw = b"".join(b"\x00" + row for row in rows)
    png = b"\x89PNG\r\n\x1a\n"
    png += chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(raw, 9))
    png += chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(png)


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    with open(sys.argv[1], "rb") as f:
        width, height, rows = read_tga(f.read())
    write_png(sys.argv[2], *square(width, height, rows))


if __name__ == "__main__":
    main()
