"""The generated worlds the benchmarks share."""


def write_cubes(path, camera=None):
    """20,000 `Separator { Translation Cube }` on a 200 x 10 x 10 grid; `camera`, when
    given, is a PerspectiveCamera position ("x y z")."""
    with open(path, "w") as f:
        f.write("#VRML V1.0 ascii\nSeparator {\n")
        if camera:
            f.write(f"PerspectiveCamera {{ position {camera} }}\n")
        for i in range(20000):
            x, y, z = (i % 200) * 3 - 300, (i // 200 % 10) * 3, -(i // 2000) * 3
            f.write(f"Separator {{ Translation {{ translation {x} {y} {z} }} Cube {{ }} }}\n")
        f.write("}\n")


def write_mesh(path, n=500):
    """An IndexedFaceSet of n x n quads, two triangles each (500,000 triangles), under
    its own camera."""
    with open(path, "w") as f:
        f.write("#VRML V1.0 ascii\nSeparator {\n"
                "PerspectiveCamera { position 0 40 120 orientation 1 0 0 -0.3 }\n"
                "Coordinate3 { point [\n")
        for j in range(n + 1):
            f.write(",".join(f"{i * 0.2 - 50:.1f} {((i * 7 + j * 13) % 17) * 0.05:.2f} {j * -0.2:.1f}"
                             for i in range(n + 1)))
            f.write(",\n")
        f.write("] }\nIndexedFaceSet { coordIndex [\n")
        for j in range(n):
            row = []
            for i in range(n):
                a = j * (n + 1) + i
                b, c, d = a + 1, a + n + 1, a + n + 2
                row.append(f"{a},{c},{b},-1,{b},{c},{d},-1")
            f.write(",".join(row) + ",\n")
        f.write("] }\n}\n")
