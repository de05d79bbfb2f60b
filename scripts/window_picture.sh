#!/usr/bin/env bash
# Makes docs/window-windows.png, the picture of the Win32 window after a demo search under Wine
# (as the README shows it), with the picture tool of the Windows build (scripts/windows.sh
# --test builds it).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
tool=$root/build/windows/tests/win32/win32_window_picture.exe
[ -f "$tool" ] || { echo "$tool is missing: run scripts/windows.sh --test first" >&2; exit 1; }
source "$root/scripts/wine_prefix.sh"
wine_display "$0" "$@"
wine_prefix_start
picture=$root/docs/window-windows.png
"$wine" "$tool" 'Z:'"$picture"
# The tool stores the pixels uncompressed; Python's zlib packs them.
python3 - "$picture" <<'PY'
import struct, sys, zlib
path = sys.argv[1]
data = open(path, "rb").read()
chunks, at = [], 8
while at < len(data):
    size, kind = struct.unpack(">I4s", data[at:at + 8])
    chunks.append((kind, data[at + 8:at + 8 + size]))
    at += 12 + size
pixels = zlib.decompress(b"".join(body for kind, body in chunks if kind == b"IDAT"))
def chunk(kind, body):
    return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))
header = next(body for kind, body in chunks if kind == b"IHDR")
open(path, "wb").write(data[:8] + chunk(b"IHDR", header) +
                       chunk(b"IDAT", zlib.compress(pixels, 9)) + chunk(b"IEND", b""))
PY
echo "== $picture"
