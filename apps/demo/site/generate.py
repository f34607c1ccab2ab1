#!/usr/bin/env python3
"""Writes the demo site's assets into this folder: the building models
(glTF 2.0 with embedded buffers), the site-plan picture laid on the ground, the
land around it and the marker pin. The files are kept in the repository; run this again only to
change them. Standard library only.

World units are metres, y up; in the models -z is the front (south) side.
"""

import base64
import json
import math
import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))


# ---------------------------------------------------------------- geometry

def linear(rgba):
    """A colour picked on screen (sRGB) as glTF's linear base colour factor."""
    def channel(c):
        return c / 12.92 if c <= 0.04045 else ((c + 0.055) / 1.055) ** 2.4
    return [round(channel(c), 4) for c in rgba[:3]] + [rgba[3]]


class Model:
    """Triangles grouped by material (colours as picked on screen); every face
    has its own flat normal."""

    def __init__(self):
        self.materials = []  # (name, rgba)
        self.parts = {}      # material index -> (positions, normals, indices)

    def material(self, name, rgba):
        for index, (known, _) in enumerate(self.materials):
            if known == name:
                return index
        self.materials.append((name, rgba))
        return len(self.materials) - 1

    def quad(self, material, a, b, c, d):
        """A planar quad a-b-c-d, counter-clockwise seen from its front."""
        positions, normals, indices = self.parts.setdefault(material, ([], [], []))
        u = [b[i] - a[i] for i in range(3)]
        v = [d[i] - a[i] for i in range(3)]
        n = [u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]]
        length = math.sqrt(sum(x * x for x in n)) or 1.0
        n = [x / length for x in n]
        base = len(positions)
        positions.extend([a, b, c, d])
        normals.extend([n] * 4)
        indices.extend([base, base + 1, base + 2, base, base + 2, base + 3])

    def triangle(self, material, a, b, c):
        positions, normals, indices = self.parts.setdefault(material, ([], [], []))
        u = [b[i] - a[i] for i in range(3)]
        v = [c[i] - a[i] for i in range(3)]
        n = [u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]]
        length = math.sqrt(sum(x * x for x in n)) or 1.0
        n = [x / length for x in n]
        base = len(positions)
        positions.extend([a, b, c])
        normals.extend([n] * 3)
        indices.extend([base, base + 1, base + 2])

    def box(self, material, x0, y0, z0, x1, y1, z1, bottom=False):
        """An axis-aligned box; its bottom face only when asked."""
        self.quad(material, (x0, y0, z0), (x0, y1, z0), (x1, y1, z0), (x1, y0, z0))  # -z
        self.quad(material, (x1, y0, z1), (x1, y1, z1), (x0, y1, z1), (x0, y0, z1))  # +z
        self.quad(material, (x0, y0, z1), (x0, y1, z1), (x0, y1, z0), (x0, y0, z0))  # -x
        self.quad(material, (x1, y0, z0), (x1, y1, z0), (x1, y1, z1), (x1, y0, z1))  # +x
        self.quad(material, (x0, y1, z0), (x0, y1, z1), (x1, y1, z1), (x1, y1, z0))  # top
        if bottom:
            self.quad(material, (x0, y0, z1), (x0, y0, z0), (x1, y0, z0), (x1, y0, z1))

    def gable_roof(self, material, x0, x1, z0, z1, eave, ridge, overhang=0.6):
        """A roof pitched to a ridge along x, with its two gable ends."""
        zm = (z0 + z1) / 2
        a, b = x0 - overhang, x1 + overhang
        zl, zh = z0 - overhang, z1 + overhang
        drop = (ridge - eave) * overhang / (zm - z0)
        self.quad(material, (a, eave - drop, zl), (a, ridge, zm), (b, ridge, zm), (b, eave - drop, zl))
        self.quad(material, (b, eave - drop, zh), (b, ridge, zm), (a, ridge, zm), (a, eave - drop, zh))
        self.quad(material, (a, eave - drop - 0.25, zl), (a, eave - drop, zl), (b, eave - drop, zl),
                  (b, eave - drop - 0.25, zl))
        self.quad(material, (b, eave - drop - 0.25, zh), (b, eave - drop, zh), (a, eave - drop, zh),
                  (a, eave - drop - 0.25, zh))

    def gable_ends(self, material, x0, x1, z0, z1, eave, ridge):
        zm = (z0 + z1) / 2
        self.triangle(material, (x0, eave, z1), (x0, ridge, zm), (x0, eave, z0))
        self.triangle(material, (x1, eave, z0), (x1, ridge, zm), (x1, eave, z1))

    def strut(self, material, a, b, width):
        """A bar of square section from a to b, for segments in a plane of
        constant z (ties and cables): its four sides, each facing outwards."""
        d = [b[i] - a[i] for i in range(3)]
        length = math.sqrt(sum(x * x for x in d))
        u = (0.0, 0.0, width / 2)
        v = (-d[1] / length * width / 2, d[0] / length * width / 2, 0.0)
        corners = [[s * u[i] + t * v[i] for i in range(3)] for s, t in ((1, 1), (-1, 1), (-1, -1), (1, -1))]
        for k in range(4):
            p, q = corners[k], corners[(k + 1) % 4]
            face = [[a[i] + p[i] for i in range(3)], [b[i] + p[i] for i in range(3)],
                    [b[i] + q[i] for i in range(3)], [a[i] + q[i] for i in range(3)]]
            outward = [p[i] + q[i] for i in range(3)]
            e1 = [face[1][i] - face[0][i] for i in range(3)]
            e2 = [face[3][i] - face[0][i] for i in range(3)]
            normal = [e1[1] * e2[2] - e1[2] * e2[1], e1[2] * e2[0] - e1[0] * e2[2], e1[0] * e2[1] - e1[1] * e2[0]]
            if sum(normal[i] * outward[i] for i in range(3)) < 0:
                face.reverse()
            self.quad(material, *face)

    def crown(self, material, cx, cy, cz, radius, height, sides=7):
        """A tree crown: two cones base to base."""
        ring = [(cx + radius * math.cos(2 * math.pi * i / sides), cy,
                 cz + radius * math.sin(2 * math.pi * i / sides)) for i in range(sides)]
        top = (cx, cy + height * 0.65, cz)
        bottom = (cx, cy - height * 0.35, cz)
        for i in range(sides):
            p, q = ring[i], ring[(i + 1) % sides]
            self.triangle(material, p, top, q)
            self.triangle(material, q, bottom, p)

    def write(self, name):
        blob = bytearray()
        views, accessors, primitives, materials = [], [], [], []

        def add_view(data, target):
            while len(blob) % 4:
                blob.append(0)
            views.append({"buffer": 0, "byteOffset": len(blob), "byteLength": len(data), "target": target})
            blob.extend(data)
            return len(views) - 1

        for index, (material_name, rgba) in enumerate(self.materials):
            materials.append({"name": material_name,
                              "pbrMetallicRoughness": {"baseColorFactor": linear(rgba), "metallicFactor": 0.0,
                                                       "roughnessFactor": 0.8}})
            if index not in self.parts:
                continue
            positions, normals, indices = self.parts[index]
            assert len(positions) < 65536, name
            lows = [min(p[i] for p in positions) for i in range(3)]
            highs = [max(p[i] for p in positions) for i in range(3)]
            position_view = add_view(b"".join(struct.pack("<3f", *p) for p in positions), 34962)
            normal_view = add_view(b"".join(struct.pack("<3f", *n) for n in normals), 34962)
            index_view = add_view(struct.pack("<%dH" % len(indices), *indices), 34963)
            accessors.append({"bufferView": position_view, "componentType": 5126, "count": len(positions),
                              "type": "VEC3", "min": lows, "max": highs})
            accessors.append({"bufferView": normal_view, "componentType": 5126, "count": len(normals),
                              "type": "VEC3"})
            accessors.append({"bufferView": index_view, "componentType": 5123, "count": len(indices),
                              "type": "SCALAR"})
            base = len(accessors) - 3
            primitives.append({"attributes": {"POSITION": base, "NORMAL": base + 1}, "indices": base + 2,
                               "material": index})

        document = {
            "asset": {"version": "2.0", "generator": "siteview demo site"},
            "scene": 0,
            "scenes": [{"nodes": [0]}],
            "nodes": [{"name": name, "mesh": 0}],
            "meshes": [{"name": name, "primitives": primitives}],
            "materials": materials,
            "accessors": accessors,
            "bufferViews": views,
            "buffers": [{"byteLength": len(blob),
                         "uri": "data:application/octet-stream;base64," + base64.b64encode(bytes(blob)).decode()}],
        }
        with open(os.path.join(HERE, name + ".gltf"), "w") as out:
            json.dump(document, out, separators=(",", ":"))
            out.write("\n")


CONCRETE = (0.80, 0.78, 0.74, 1)
DARK_GLASS = (0.20, 0.32, 0.44, 1)


def office():
    """A six-storey office block, 40 x 16 m, 23 m to the top of its plant room."""
    m = Model()
    slab = m.material("spandrel", CONCRETE)
    glass = m.material("glazing", DARK_GLASS)
    fin = m.material("fins", (0.93, 0.93, 0.90, 1))
    roof = m.material("roof", (0.52, 0.53, 0.55, 1))
    dark = m.material("entrance", (0.22, 0.23, 0.25, 1))
    w, d, storey, storeys = 20.0, 8.0, 3.6, 6
    for i in range(storeys):
        y = i * storey
        m.box(slab, -w, y, -d, w, y + 1.0, d)
        m.box(glass, -w + 0.4, y + 1.0, -d + 0.4, w - 0.4, y + storey, d - 0.4)
    top = storeys * storey
    m.box(slab, -w, top, -d, w, top + 0.9, d)
    for k in range(17):
        x = -w + 0.2 + k * (2 * w - 0.4) / 16
        m.box(fin, x - 0.12, 1.0, -d - 0.25, x + 0.12, top, -d + 0.4)
        m.box(fin, x - 0.12, 1.0, d - 0.4, x + 0.12, top, d + 0.25)
    for k in range(7):
        z = -d + 0.2 + k * (2 * d - 0.4) / 6
        m.box(fin, -w - 0.25, 1.0, z - 0.12, -w + 0.4, top, z + 0.12)
        m.box(fin, w - 0.4, 1.0, z - 0.12, w + 0.25, top, z + 0.12)
    m.box(roof, -7, top + 0.9, -3, 5, top + 4.0, 4)
    m.box(roof, 9, top + 0.9, -5, 15, top + 2.2, -1)
    m.box(dark, -5, 0, -d - 0.3, 5, 3.2, -d + 0.5)
    m.box(slab, -6, 3.2, -d - 3.5, 6, 3.6, -d)
    m.write("office")


def tower():
    """An eighteen-storey glass tower on a stone podium, 70 m high."""
    m = Model()
    stone = m.material("podium", (0.78, 0.72, 0.62, 1))
    glass = m.material("glazing", (0.36, 0.56, 0.66, 1))
    slab = m.material("slabs", (0.90, 0.91, 0.92, 1))
    steel = m.material("crown", (0.30, 0.32, 0.35, 1))
    podium_glass = m.material("shopfront", DARK_GLASS)
    m.box(podium_glass, -13.6, 0, -13.6, 13.6, 4.2, 13.6)
    m.box(stone, -14, 4.2, -14, 14, 7.0, 14)
    half, storey, storeys = 9.0, 3.5, 18
    base = 7.0
    for i in range(storeys):
        y = base + i * storey
        m.box(slab, -half, y, -half, half, y + 0.45, half)
        m.box(glass, -half + 0.3, y + 0.45, -half + 0.3, half - 0.3, y + storey, half - 0.3)
    top = base + storeys * storey
    for x in (-half, half - 1.2):
        for z in (-half, half - 1.2):
            m.box(slab, x, base, z, x + 1.2, top + 0.6, z + 1.2)
    m.box(slab, -half, top, -half, half, top + 0.6, half)
    m.box(steel, -6.5, top + 0.6, -6.5, 6.5, top + 4.0, 6.5)
    m.box(steel, -0.3, top + 4.0, -0.3, 0.3, top + 9.0, 0.3)
    m.write("tower")


def hall():
    """A logistics hall, 48 x 28 m, pitched roof, loading doors to the south."""
    m = Model()
    cladding = m.material("cladding", (0.74, 0.78, 0.82, 1))
    plinth = m.material("plinth", (0.50, 0.50, 0.52, 1))
    roof = m.material("roof", (0.55, 0.27, 0.22, 1))
    door = m.material("doors", (0.28, 0.34, 0.42, 1))
    band = m.material("windows", (0.42, 0.56, 0.70, 1))
    x0, x1, z0, z1, eave, ridge = -24.0, 24.0, -14.0, 14.0, 9.0, 12.5
    m.box(plinth, x0, 0, z0, x1, 1.2, z1)
    m.box(cladding, x0 + 0.1, 1.2, z0 + 0.1, x1 - 0.1, eave, z1 - 0.1)
    m.gable_ends(cladding, x0 + 0.1, x1 - 0.1, z0 + 0.1, z1 - 0.1, eave, ridge)
    m.gable_roof(roof, x0, x1, z0, z1, eave, ridge)
    m.box(band, x0 + 2, 6.6, z0 - 0.05, x1 - 2, 7.8, z0 + 0.2)
    m.box(band, x0 + 2, 6.6, z1 - 0.2, x1 - 2, 7.8, z1 + 0.05)
    for k in range(5):
        x = -18 + k * 9
        m.box(door, x - 2.2, 0, z0 - 0.25, x + 2.2, 5.0, z0 + 0.2)
        m.box(plinth, x - 2.6, 5.0, z0 - 1.6, x + 2.6, 5.3, z0)
    m.write("hall")


def crane():
    """A yellow tower crane: 46 m mast, 50 m jib along +x, counter-jib to -x."""
    m = Model()
    yellow = m.material("steel", (0.96, 0.74, 0.10, 1))
    concrete = m.material("ballast", (0.62, 0.62, 0.60, 1))
    cab = m.material("cab", (0.90, 0.92, 0.94, 1))
    cable = m.material("cable", (0.15, 0.15, 0.16, 1))
    m.box(concrete, -3, 0, -3, 3, 1.2, 3)
    mast = 46.0
    for x in (-1.0, 0.8):
        for z in (-1.0, 0.8):
            m.box(yellow, x, 1.2, z, x + 0.2, mast, z + 0.2)
    for k in range(int(mast // 3)):
        y = 1.2 + k * 3
        m.box(yellow, -1.0, y, -1.0, 1.0, y + 0.15, 1.0)
    m.box(yellow, -1.2, mast, -1.2, 1.2, mast + 1.2, 1.2)
    m.box(cab, 1.2, mast - 1.6, -1.2, 3.2, mast + 0.6, 0.8)
    m.box(yellow, -0.3, mast + 1.2, -0.3, 0.3, mast + 8.0, 0.3)
    m.box(yellow, 1.2, mast + 0.4, -0.7, 50.0, mast + 1.6, 0.7)
    m.box(yellow, -14.0, mast + 0.6, -1.0, -1.2, mast + 1.4, 1.0)
    m.box(concrete, -13.5, mast - 1.8, -1.3, -9.5, mast + 0.6, 1.3)
    apex = (0.0, mast + 8.0, 0.0)
    m.strut(cable, apex, (36.0, mast + 1.6, 0.0), 0.15)
    m.strut(cable, apex, (-13.0, mast + 1.4, 0.0), 0.15)
    m.box(yellow, 28.0, mast - 0.2, -0.8, 30.0, mast + 0.4, 0.8)
    m.box(cable, 28.9, 18.0, -0.05, 29.1, mast - 0.2, 0.05)
    m.box(yellow, 28.4, 16.6, -0.5, 29.6, 18.0, 0.5)
    m.write("crane")


def cabins():
    """Site offices: three containers, two more stacked on them, and a stair."""
    m = Model()
    wall = m.material("containers", (0.93, 0.93, 0.90, 1))
    blue = m.material("doors", (0.16, 0.38, 0.70, 1))
    frame = m.material("frames", (0.35, 0.36, 0.38, 1))
    stair = m.material("stair", (0.70, 0.45, 0.15, 1))
    window = m.material("windows", DARK_GLASS)
    for level, count in ((0, 3), (1, 2)):
        for k in range(count):
            x = -9 + k * 6.1 + level * 3
            y = level * 2.7
            m.box(wall, x, y, -1.25, x + 6.0, y + 2.6, 1.25)
            m.box(frame, x, y + 2.6, -1.25, x + 6.0, y + 2.7, 1.25)
            m.box(blue, x + 0.6, y + 0.1, -1.32, x + 1.6, y + 2.2, -1.2)
            m.box(window, x + 2.4, y + 1.1, -1.32, x + 5.2, y + 2.1, -1.2)
    m.box(stair, 9.4, 0, -1.2, 10.6, 2.7, 1.0)
    m.box(frame, 3.0, 5.3, -1.6, 15.2, 5.4, -1.25)
    m.write("cabins")


def generator():
    """A diesel generator set on skids, 5 x 2 m."""
    m = Model()
    body = m.material("enclosure", (0.16, 0.46, 0.28, 1))
    skid = m.material("skids", (0.30, 0.30, 0.32, 1))
    pipe = m.material("exhaust", (0.55, 0.55, 0.57, 1))
    m.box(skid, -2.6, 0, -1.1, 2.6, 0.3, 1.1)
    m.box(body, -2.4, 0.3, -1.0, 2.4, 2.4, 1.0)
    m.box(pipe, 1.6, 2.4, -0.2, 2.0, 3.4, 0.2)
    m.box(skid, -2.0, 0.9, -1.04, -0.4, 1.9, 1.04)
    m.write("generator")


def tree():
    """A street tree, 9 m tall."""
    m = Model()
    trunk = m.material("trunk", (0.40, 0.28, 0.18, 1))
    leaves = m.material("leaves", (0.30, 0.52, 0.24, 1))
    m.box(trunk, -0.25, 0, -0.25, 0.25, 4.0, 0.25)
    m.crown(leaves, 0, 5.2, 0, 3.0, 6.0)
    m.write("tree")


# ----------------------------------------------------------------- pictures

def write_png(path, width, height, rgba):
    """rgba: bytes of the rows top to bottom."""
    rows = b"".join(b"\x00" + rgba[y * width * 4:(y + 1) * width * 4] for y in range(height))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    with open(path, "wb") as out:
        out.write(b"\x89PNG\r\n\x1a\n")
        out.write(chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)))
        out.write(chunk(b"IDAT", zlib.compress(rows, 9)))
        out.write(chunk(b"IEND", b""))


class Plan:
    """The site plan in world metres: x east, z north, drawn north up."""

    def __init__(self, width_m, depth_m, pixels_per_m):
        self.width_m, self.depth_m, self.scale = width_m, depth_m, pixels_per_m
        self.w, self.h = int(width_m * pixels_per_m), int(depth_m * pixels_per_m)
        self.pixels = bytearray(self.w * self.h * 4)

    def px(self, x, z):
        return (x + self.width_m / 2) * self.scale, (self.depth_m / 2 - z) * self.scale

    def put(self, col, row, rgb, alpha=1.0):
        if 0 <= col < self.w and 0 <= row < self.h:
            at = (row * self.w + col) * 4
            for i in range(3):
                self.pixels[at + i] = int(self.pixels[at + i] * (1 - alpha) + rgb[i] * 255 * alpha)
            self.pixels[at + 3] = 255

    def rect(self, x0, z0, x1, z1, rgb, alpha=1.0):
        c0, r0 = self.px(min(x0, x1), max(z0, z1))
        c1, r1 = self.px(max(x0, x1), min(z0, z1))
        c0, r0, c1, r1 = max(0, int(c0)), max(0, int(r0)), min(self.w, int(c1)), min(self.h, int(r1))
        if alpha >= 1.0:
            line = bytes([int(rgb[0] * 255), int(rgb[1] * 255), int(rgb[2] * 255), 255]) * (c1 - c0)
            for row in range(r0, r1):
                at = (row * self.w + c0) * 4
                self.pixels[at:at + len(line)] = line
        else:
            for row in range(r0, r1):
                for col in range(c0, c1):
                    self.put(col, row, rgb, alpha)

    def ellipse(self, cx, cz, rx, rz, rgb, alpha=1.0):
        c0, r0 = self.px(cx - rx, cz + rz)
        c1, r1 = self.px(cx + rx, cz - rz)
        ccx, ccz = self.px(cx, cz)
        for row in range(int(r0), int(r1) + 1):
            for col in range(int(c0), int(c1) + 1):
                dx = (col + 0.5 - ccx) / (rx * self.scale)
                dz = (row + 0.5 - ccz) / (rz * self.scale)
                if dx * dx + dz * dz <= 1:
                    self.put(col, row, rgb, alpha)

    def line(self, x0, z0, x1, z1, rgb, width_m, dash_m=0.0, alpha=1.0):
        length = math.hypot(x1 - x0, z1 - z0)
        steps = max(1, int(length * self.scale * 2))
        radius = width_m * self.scale / 2
        for s in range(steps + 1):
            t = s / steps
            if dash_m and int(t * length / dash_m) % 2:
                continue
            cx, cz = self.px(x0 + (x1 - x0) * t, z0 + (z1 - z0) * t)
            for row in range(int(cz - radius), int(cz + radius) + 1):
                for col in range(int(cx - radius), int(cx + radius) + 1):
                    if (col + 0.5 - cx) ** 2 + (row + 0.5 - cz) ** 2 <= radius * radius + 0.25:
                        self.put(col, row, rgb, alpha)

    def outline(self, points, rgb, width_m, dash_m=0.0):
        for a, b in zip(points, points[1:] + points[:1]):
            self.line(a[0], a[1], b[0], b[1], rgb, width_m, dash_m)

    def rotated_half_turn(self):
        """The ground plane shows its picture turned half around: pre-turn it."""
        out = bytearray(len(self.pixels))
        count = self.w * self.h
        for i in range(count):
            j = count - 1 - i
            out[i * 4:i * 4 + 4] = self.pixels[j * 4:j * 4 + 4]
        return bytes(out)


GRASS = (0.50, 0.64, 0.38)
ASPHALT = (0.30, 0.31, 0.33)
PAVING = (0.82, 0.79, 0.72)
GRAVEL = (0.70, 0.62, 0.48)
PAD = (0.66, 0.66, 0.64)
WHITE = (0.96, 0.96, 0.94)
WATER = (0.33, 0.55, 0.72)
PLAN_TREE = (0.24, 0.42, 0.20)


def site_plan():
    """The ground: 288 x 162 m at 5 px per metre."""
    p = Plan(288, 162, 5)
    p.rect(-144, -81, 144, 81, GRASS)
    # Roads: the avenue along the south, a street along the east side.
    p.rect(-144, -75, 144, -57, PAVING)
    p.rect(-144, -72, 144, -60, ASPHALT)
    p.rect(109, -60, 127, 81, PAVING)
    p.rect(112, -72, 124, 81, ASPHALT)
    p.line(-144, -66, 112, -66, WHITE, 0.25, dash_m=3)
    p.line(118, -60, 118, 81, WHITE, 0.25, dash_m=3)
    for z in range(-71, -60, 2):  # a zebra crossing to the site gate
        p.rect(26, z, 34, z + 1, WHITE)
    # The building site: fenced gravel with its access road.
    p.rect(-24, -44, 50, 40, GRAVEL)
    p.rect(34, -57, 44, -44, ASPHALT)
    p.outline([(-24, -44), (50, -44), (50, 40), (-24, 40)], (0.85, 0.35, 0.10), 0.5, dash_m=2)
    p.rect(-4, -12, 34, 26, PAD)  # the slab of the building going up
    p.rect(-18, -38, -6, -30, PAD)  # cabin pad
    p.rect(-15, 7, -9, 13, PAD)  # crane base
    for x in range(6, 30, 4):  # stacked materials
        p.rect(x, -36, x + 3, -32, (0.58, 0.46, 0.30))
    # The office block and the tower with their forecourts.
    p.rect(-104, -57, -56, -20, PAVING)
    p.rect(-100, -38, -60, -22, PAD)
    p.rect(-104, 16, -66, 54, PAVING)
    p.rect(-99, 21, -71, 49, PAD)
    # The hall, its loading yard and the car park.
    p.rect(52, 14, 104, 46, PAD)
    p.rect(54, -2, 104, 14, ASPHALT)
    for k in range(6):
        x = 56.5 + k * 9
        p.line(x, -2, x, 10, WHITE, 0.25)
    p.rect(56, -54, 106, -20, ASPHALT)
    p.rect(104, -10, 112, -2, ASPHALT)
    p.rect(104, -40, 112, -32, ASPHALT)
    for row_z in (-52, -34):
        for k in range(18):
            x = 58 + k * 2.6
            p.line(x, row_z, x, row_z + 5, WHITE, 0.2)
    p.line(56, -36, 106, -36, WHITE, 0.2)
    # Footpaths.
    p.line(-80, -57, -80, -38, PAVING, 3)
    p.line(-80, -20, -85, 16, PAVING, 3)
    p.line(-66, 35, -24, 35, PAVING, 2.5)
    p.line(-85, 54, -60, 70, PAVING, 2.5)
    p.line(-60, 70, 0, 70, PAVING, 2.5)
    p.line(50, 5, 54, 5, PAVING, 2.5)
    p.line(-56, -40, -24, -40, PAVING, 2.5)
    # A pond in the park to the north-west.
    p.ellipse(-40, 62, 15, 8, PAVING)
    p.ellipse(-40, 62, 13.5, 6.8, WATER)
    # Lots for sale along the north edge, outlined and numbered by colour.
    lots = [(-8, 50, 22, 78), (24, 50, 54, 78), (56, 50, 86, 78), (88, 50, 108, 78)]
    for x0, z0, x1, z1 in lots:
        p.rect(x0, z0, x1, z1, (0.92, 0.86, 0.55), alpha=0.35)
        p.outline([(x0, z0), (x1, z0), (x1, z1), (x0, z1)], WHITE, 0.4, dash_m=1.5)
    # Trees in plan.
    for x, z in [(-120, 30), (-128, 62), (-112, 70), (-60, 50), (-18, 62), (-52, 74), (-120, -10), (-132, 8),
                 (-30, 18), (-36, -10), (128, 40), (134, 66), (130, -20), (20, -52), (-110, 60), (-126, -40)]:
        p.ellipse(x, z, 3.5, 3.5, PLAN_TREE)
    write_png(os.path.join(HERE, "site_plan.png"), p.w, p.h, p.rotated_half_turn())


FIELDS = [(0.56, 0.66, 0.38), (0.66, 0.70, 0.42), (0.48, 0.60, 0.34), (0.74, 0.70, 0.46), (0.52, 0.63, 0.40)]
HEDGE = (0.30, 0.44, 0.22)


def surroundings():
    """The land around the site, 3000 m square at 1 px per 2 m: fields and
    hedges, the avenue and the east street running on out of the site plan."""
    p = Plan(3000, 3000, 0.5)
    p.rect(-1500, -1500, 1500, 1500, GRASS)
    for i, x0 in enumerate(range(-1500, 1500, 200)):
        for j, z0 in enumerate(range(-1500, 1500, 150)):
            p.rect(x0, z0, x0 + 200, z0 + 150, FIELDS[(i * 3 + j * 2) % len(FIELDS)])
            p.outline([(x0, z0), (x0 + 200, z0), (x0 + 200, z0 + 150), (x0, z0 + 150)], HEDGE, 4)
    p.rect(-1500, -75, 1500, -57, PAVING)
    p.rect(-1500, -72, 1500, -60, ASPHALT)
    p.rect(109, -1500, 127, 1500, PAVING)
    p.rect(112, -1500, 124, 1500, ASPHALT)
    for k in range(-1490, 1500, 24):
        if 105 <= k <= 131:
            continue
        for z in (-80, -52):
            p.ellipse(k, z, 4, 4, PLAN_TREE)
    write_png(os.path.join(HERE, "surroundings.png"), p.w, p.h, p.rotated_half_turn())


def pin():
    """A 64 x 64 map pin: a blue disc with a white dot, pointed at the bottom."""
    size = 64
    rgba = bytearray(size * size * 4)
    cx, cy, radius, tip = size / 2, size * 0.36, size * 0.3, size * 0.97  # rows from the top
    for row in range(size):
        for col in range(size):
            x, y = col + 0.5, row + 0.5
            distance = math.hypot(x - cx, y - cy)
            inside = distance <= radius
            if not inside and cy < y <= tip:
                inside = abs(x - cx) <= radius * 0.8 * (tip - y) / (tip - cy)
            at = (row * size + col) * 4
            if not inside:
                continue
            if distance <= radius * 0.4:
                rgba[at:at + 4] = bytes([255, 255, 255, 255])
            elif distance <= radius - 2.5 or y > cy + radius - 2.5:
                rgba[at:at + 4] = bytes([24, 110, 220, 255])
            else:
                rgba[at:at + 4] = bytes([255, 255, 255, 255])
    write_png(os.path.join(HERE, "pin.png"), size, size, bytes(rgba))


if __name__ == "__main__":
    office()
    tower()
    hall()
    crane()
    cabins()
    generator()
    tree()
    site_plan()
    surroundings()
    pin()
