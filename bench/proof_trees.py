"""Picture trees for the proof benchmarks, generated once under build/ and
reused: a show folder of a few hundred pictures in every format the bundled
plug-in reads, in mixed sizes (smaller and larger than the screen), and a
large library of 300,000 small files across 3,000 folders at most 20 levels
deep, in ten top-level parts. Every file of the library is a hard link to one
small picture, so the tree costs inodes but no room. Standard library and
ImageMagick's convert only. MOSSFERN_BENCH_QUICK=1 makes both tiny."""
import concurrent.futures
import os
import random
import shutil
import subprocess

QUICK = os.environ.get("MOSSFERN_BENCH_QUICK") == "1"
SHOW_PICTURES = 12 if QUICK else 300
LIBRARY_FOLDERS = 30 if QUICK else 3000
LIBRARY_FILES = 3000 if QUICK else 300000
LIBRARY_DEPTH = 20
LIBRARY_PARTS = 10

# (extension, extra convert options before the output name)
FORMATS = [
    ("jpg", ["-quality", "85"]),
    ("jpg", ["-quality", "80", "-interlace", "Plane"]),  # progressive
    ("png", []),
    ("png", ["-colors", "64"]),  # written as an 8-bit palette PNG, see _make_picture
    ("png", ["-colorspace", "Gray", "-depth", "16"]),
    ("png", ["-alpha", "set", "-channel", "A", "-evaluate", "set", "60%", "+channel"]),
    ("gif", ["-colors", "128"]),
    ("bmp", ["-type", "TrueColor"]),
    ("tga", []),
    ("ppm", []),
    ("psd", []),
]

SIZES = [(64, 48), (160, 120), (320, 240), (400, 300), (640, 480), (800, 600),
         (1024, 768), (1280, 720), (1600, 1200), (2048, 1536), (300, 1400), (1900, 250)]


def _make_picture(path, width, height, colors, options):
    first, second = colors
    output = "png8:" + path if "-colors" in options and path.endswith(".png") else path
    command = ["convert", "-size", "%dx%d" % (width, height), "gradient:%s-%s" % (first, second),
               "-swirl", "90", *options, output]
    # One thread per convert: the pool already runs one per processor.
    env = dict(os.environ, MAGICK_THREAD_LIMIT="1")
    subprocess.run(command, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=120, env=env)


def show_folder(root):
    """The long show's folder (built once): SHOW_PICTURES pictures."""
    folder = os.path.join(root, "show-%d" % SHOW_PICTURES)
    done = folder + ".done"
    if os.path.exists(done):
        return folder
    os.makedirs(folder, exist_ok=True)
    chooser = random.Random(5000)
    palette = ["red", "orange", "yellow", "green", "cyan", "blue", "purple", "white", "gray", "brown"]
    jobs = []
    for index in range(SHOW_PICTURES):
        extension, options = FORMATS[index % len(FORMATS)]
        width, height = SIZES[chooser.randrange(len(SIZES))]
        colors = chooser.sample(palette, 2)
        path = os.path.join(folder, "p%03d.%s" % (index, extension))
        jobs.append((path, width, height, colors, options))
    with concurrent.futures.ThreadPoolExecutor(max_workers=os.cpu_count() or 4) as pool:
        for future in [pool.submit(_make_picture, *job) for job in jobs]:
            future.result()
    open(done, "w").close()
    return folder


def _library_folders(chooser):
    """Relative folder paths: LIBRARY_PARTS top-level parts "partN" of one
    size each, every part a random tree, LIBRARY_FOLDERS folders in all,
    none deeper than LIBRARY_DEPTH levels below the library's root."""
    folders = ["part%d" % part for part in range(LIBRARY_PARTS)]
    depths = [1] * LIBRARY_PARTS
    members = [[part] for part in range(LIBRARY_PARTS)]
    while len(folders) < LIBRARY_FOLDERS:
        part = members[len(folders) % LIBRARY_PARTS]
        parent = part[chooser.randrange(len(part))]
        if depths[parent] >= LIBRARY_DEPTH:
            continue
        part.append(len(folders))
        folders.append(os.path.join(folders[parent], "f%04d" % len(folders)))
        depths.append(depths[parent] + 1)
    return folders, max(depths)


def library(root):
    """The large library (built once). Returns (folder, deepest level)."""
    folder = os.path.join(root, "library-%d-parts" % LIBRARY_FILES)
    done = folder + ".done"
    chooser = random.Random(300000)
    folders, deepest = _library_folders(chooser)
    if os.path.exists(done):
        return folder, deepest
    shutil.rmtree(folder, ignore_errors=True)
    os.makedirs(folder)
    tile = os.path.join(root, "tile.png")
    subprocess.run(["convert", "-size", "48x32", "xc:#40a0e0", tile], check=True, timeout=60)
    # A file takes at most 65,000 links (ext4): a fresh copy every 60,000.
    per_folder = LIBRARY_FILES // LIBRARY_FOLDERS
    links = 0
    source = tile
    for relative in folders:
        where = os.path.join(folder, relative)
        os.makedirs(where, exist_ok=True)
        for index in range(per_folder):
            if links % 60000 == 0:
                source = os.path.join(root, "tile-%d-%d.png" % (LIBRARY_FILES, links // 60000))
                shutil.copyfile(tile, source)
            os.link(source, os.path.join(where, "s%03d.png" % index))
            links += 1
    open(done, "w").close()
    return folder, deepest


if __name__ == "__main__":
    import sys
    base = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "build", "bench", "proof")
    print(show_folder(base))
    print(library(base))
