#!/usr/bin/env bash
# Keeps the layout honest: every include of the product's code (platform/,
# util/, launcher/, shell/) goes down the table below, never up or sideways,
# and only platform/ talks to the system or opens files by itself.
#
#   bash scripts/check-include-order.sh      # prints each fault as FILE:LINE: why; exit 1 on any
#
# Tests and tools are not checked: they may reach anything they test.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"

# Which folders each folder may include from, besides its own files. A file
# belongs to the longest folder of the table that holds it; an entry names a
# folder with everything below it that has no row of its own above it
# ("launcher" is all of the launcher, "launcher/ui" also its debug folder).
table='
platform            -
util                platform
launcher/host       util platform
launcher/model      launcher/host util platform
launcher/input      launcher/model launcher/host util platform
launcher/ui/debug   launcher/input launcher/model launcher/host util platform
launcher/ui         launcher/ui/debug launcher/input launcher/model launcher/host util platform
launcher            launcher/ui launcher/input launcher/model launcher/host util platform
shell/app           launcher util platform
shell/setup         shell/app launcher util platform
shell/saves         shell/app launcher util platform
shell/update        shell/setup shell/app launcher util platform
shell               shell/update shell/saves shell/setup shell/app launcher util platform
'

exec python3 - "$table" <<'EOF'
import os, re, subprocess, sys

rows = {}
for line in sys.argv[1].strip().splitlines():
    folder, *allowed = line.split()
    rows[folder] = [a for a in allowed if a != '-']

def row_of(path):
    """The longest table folder holding `path`, or None."""
    best = None
    for folder in rows:
        if path.startswith(folder + '/') and (best is None or len(folder) > len(best)):
            best = folder
    return best

def within(row, entry):
    return row == entry or row.startswith(entry + '/')

tracked = subprocess.run(['git', 'ls-files', '--cached', '--others', '--exclude-standard', '--', *rows],
                         capture_output=True, text=True, check=True).stdout.split()
sources = sorted({f for f in tracked if f.endswith(('.c', '.cc', '.cpp', '.h', '.hpp')) and os.path.exists(f)})

include = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')
# The system's own headers and switches: platform/ alone may use them.
system_header = re.compile(r'^(windows\.h|winbase\.h|shlobj\.h|io\.h|direct\.h|unistd\.h|fcntl\.h|dirent\.h|'
                           r'signal\.h|spawn\.h|dlfcn\.h|pthread\.h|poll\.h|sys/.*|linux/.*)$', re.I)
system_switch = re.compile(r'\b(_WIN32|_WIN64|__linux__|__unix__|__APPLE__)\b')
# Files are opened by the platform layer alone: reading through
# platform_read_file (or platform_open_regular_file for streams), writing
# through platform_write_file_atomic or platform_fopen.
file_open = [
    (re.compile(r'(?<![\w:.>])(std::)?(fopen|freopen|fdopen|_wfopen|open|openat|creat)\s*\('), 'opens a file past the platform layer'),
    (re.compile(r'\b(std::)?(i|o)?fstream\b'), 'opens a file past the platform layer'),
    (re.compile(r'\bcopy_file\s*\('), 'copies a file past the platform layer'),
    (re.compile(r'\b(SDL_IOFromFile|SDL_LoadFile|ImFileOpen|ImFileLoadToMemory|stbi_load|stbi_write_png|'
                r'AddFontFromFileTTF|FT_New_Face|hb_blob_create_from_file)\s*\('), 'opens a file past the platform layer'),
    (re.compile(r'\b(platform_fopen|launcher_fopen_utf8)\s*\([^;]*"r'), 'reads through an fopen, which waits on a FIFO'),
]

faults = []
for path in sources:
    own = row_of(path)
    if own is None:
        continue
    with open(path, encoding='utf-8', errors='replace') as f:
        lines = f.read().split('\n')
    in_platform = own.startswith('platform')
    for number, text in enumerate(lines, 1):
        code = text.split('//', 1)[0]
        m = include.match(code)
        if m:
            target = m.group(2)
            if m.group(1) == '<':
                if not in_platform and system_header.match(target):
                    faults.append(f'{path}:{number}: includes the system header <{target}> outside platform/')
                continue
            if not os.path.exists(target):
                local = os.path.normpath(os.path.join(os.path.dirname(path), target))
                if os.path.exists(local):
                    faults.append(f'{path}:{number}: includes "{target}" by a relative path; write "{local}"')
                continue  # a third-party header
            theirs = row_of(target)
            if theirs is None:
                faults.append(f'{path}:{number}: includes "{target}", which is outside the product\'s folders')
            elif theirs != own and not any(within(theirs, entry) for entry in rows[own]):
                faults.append(f'{path}:{number}: {own}/ may not include {theirs}/ ("{target}")')
            continue
        if in_platform:
            continue
        if system_switch.search(code):
            faults.append(f'{path}:{number}: tests the system ({system_switch.search(code).group(1)}) outside platform/')
        stripped = re.sub(r'"(\\.|[^"\\])*"', '""', code) if not re.search(r'(platform_fopen|launcher_fopen_utf8)', code) else code
        for pattern, why in file_open:
            if pattern.search(stripped):
                faults.append(f'{path}:{number}: {why}: {text.strip()}')
                break

for fault in faults:
    print(fault)
if faults:
    print(f'[layout] {len(faults)} fault(s); the table is in scripts/check-include-order.sh', file=sys.stderr)
    sys.exit(1)
print(f'[layout] {len(sources)} files keep the include order and open files through the platform layer')
EOF
