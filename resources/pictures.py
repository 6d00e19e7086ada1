"""Shared by the picture scripts of resources/: a PNG writer and a supersampled renderer of shapes. Standard
library only."""
import struct
import zlib


def write_png(path, rows, alpha=True):
    """rows: equal rows of (r, g, b) or (r, g, b, a) tuples of 0..255; RGBA with alpha, else RGB."""
    channels = 4 if alpha else 3
    height = len(rows)
    width = len(rows[0]) if rows else 0
    raw = bytearray()
    for row in rows:
        raw.append(0)
        for px in row:
            raw.extend(px[:channels])

    def chunk(tag, data):
        body = tag + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", width, height, 8, 6 if alpha else 2, 0, 0, 0)
    data = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(bytes(raw), 9))
    data += chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(data)


def render(width, height, shape, samples=4):
    """shape(u, v) -> (r, g, b, a) or None, with u and v in units of the height (v from 0 to 1); each pixel
    averages samples x samples points, so edges come out smooth."""
    rows = []
    n = samples * samples
    for y in range(height):
        row = []
        for x in range(width):
            acc = [0.0, 0.0, 0.0, 0.0]
            for sy in range(samples):
                for sx in range(samples):
                    c = shape((x + (sx + 0.5) / samples) / height, (y + (sy + 0.5) / samples) / height)
                    if c:
                        a = c[3] / 255.0
                        acc[0] += c[0] * a
                        acc[1] += c[1] * a
                        acc[2] += c[2] * a
                        acc[3] += a
            alpha = acc[3] / n
            if alpha > 0:
                row.append((int(acc[0] / acc[3] + 0.5), int(acc[1] / acc[3] + 0.5), int(acc[2] / acc[3] + 0.5),
                            int(alpha * 255 + 0.5)))
            else:
                row.append((0, 0, 0, 0))
        rows.append(row)
    return rows


KEY = (255, 0, 255)
FACE = (240, 240, 240)


def keyed(width, height, shape, samples=4):
    """shape(u, v) -> colour or None over the unit square (u across, v down), flattened onto the magenta key
    colour of button pictures; partly covered pixels blend with a light face colour so edges look smooth on a
    button. Write the rows with alpha=False."""
    rows = []
    n = samples * samples
    for y in range(height):
        row = []
        for x in range(width):
            acc = [0.0, 0.0, 0.0]
            cover = 0
            for sy in range(samples):
                for sx in range(samples):
                    c = shape((x + (sx + 0.5) / samples) / width, (y + (sy + 0.5) / samples) / height)
                    if c:
                        acc = [acc[i] + c[i] for i in range(3)]
                        cover += 1
            if cover < n / 4:
                row.append(KEY)
            else:
                t = cover / n
                row.append(tuple(int(acc[i] / cover * t + FACE[i] * (1 - t) + 0.5) for i in range(3)))
        rows.append(row)
    return rows


# True where (u, v) lies in the rectangle l, t, r, b with corners of radius rad.
def in_round_rect(u, v, l, t, r, b, rad):
    if u < l or u > r or v < t or v > b:
        return False
    cx = min(max(u, l + rad), r - rad)
    cy = min(max(v, t + rad), b - rad)
    return (u - cx) ** 2 + (v - cy) ** 2 <= rad * rad
