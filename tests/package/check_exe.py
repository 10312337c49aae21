#!/usr/bin/env python3
"""The Windows resources of built programs.

    check_exe.py [--machine i386|amd64] VERSION README PROGRAM.exe...

Every program is made for the machine given (i386 unless given), as a
windowed program (textops) or a console one, and imports only DLLs that are
part of Windows: the programs are copied alone. Every program carries a version resource in Russian (UTF-16): its product
and file name, the project's version, what it does as the archive's readme
says it, the copyright. textops.exe carries an icon of several sizes and the
manifest that declares it DPI-aware, asInvoker and made for Windows 7 to 11.
The resources are read with icoutils' wrestool.
"""

import os
import re
import struct
import subprocess
import sys
import unittest
import xml.etree.ElementTree as ElementTree

VERSION = None
README = None
PROGRAMS = []
MACHINE = "i386"
MACHINES = {"i386": (0x14C, "i686-w64-mingw32-objdump"),
            "amd64": (0x8664, "x86_64-w64-mingw32-objdump")}
# The system's own DLLs, the only ones a program may import.
SYSTEM_DLLS = {"kernel32.dll", "user32.dll", "gdi32.dll", "msvcrt.dll", "advapi32.dll",
               "shell32.dll", "comctl32.dll", "comdlg32.dll", "ole32.dll", "oleaut32.dll",
               "uxtheme.dll"}
SUBSYSTEM_GUI, SUBSYSTEM_CONSOLE = 2, 3
RT_ICON, RT_GROUP_ICON, RT_VERSION, RT_MANIFEST = 3, 14, 16, 24
WINDOWS_7_TO_11 = {
    "{35138b9a-5d96-4fbd-8e2d-a2440225f93a}",  # 7
    "{4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38}",  # 8
    "{1f676c76-80e1-4239-95bb-83d0f6d0da78}",  # 8.1
    "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}",  # 10 and 11
}


def resource(exe, kind):
    return subprocess.run(["wrestool", "--extract", "--raw", f"--type={kind}", exe],
                          check=True, capture_output=True).stdout


def version_blocks(data, offset=0, end=None):
    """The blocks of a VS_VERSIONINFO tree: (key, value bytes, is text, children)."""
    end = len(data) if end is None else end
    blocks = []
    while offset + 6 <= end:
        length, value_length, is_text = struct.unpack_from("<HHH", data, offset)
        if length == 0:
            break
        key_end = offset + 6
        while data[key_end:key_end + 2] != b"\0\0":
            key_end += 2
        key = data[offset + 6:key_end].decode("utf-16-le")
        value_at = (key_end + 2 + 3) & ~3
        value_size = value_length * 2 if is_text else value_length
        value = data[value_at:value_at + value_size]
        children_at = (value_at + value_size + 3) & ~3
        blocks.append((key, value, is_text, version_blocks(data, children_at, offset + length)))
        offset = (offset + length + 3) & ~3
    return blocks


def version_strings(exe):
    root = version_blocks(resource(exe, RT_VERSION))
    assert root[0][0] == "VS_VERSION_INFO", root[0][0]
    fixed = struct.unpack_from("<13I", root[0][1])
    strings = {}
    translation = None
    for key, _value, _text, children in root[0][3]:
        if key == "StringFileInfo":
            for table, _v, _t, values in children:
                for name, value, _is_text, _c in values:
                    strings[(table, name)] = value.decode("utf-16-le").rstrip("\0")
        elif key == "VarFileInfo":
            translation = struct.unpack("<HH", children[0][1])
    return fixed, strings, translation


def readme_entry(program):
    """The Russian readme's lines about the program, joined."""
    with open(README, encoding="utf-8-sig") as f:
        russian = f.read().split("Seven exercise programs", 1)[0]
    entry = re.search(rf"(?ms)^{re.escape(program)}\.exe +(.*?)(?=^\S|\n\n)", russian).group(1)
    return " ".join(line.strip() for line in entry.splitlines())


def pe_header(exe):
    """(machine, subsystem) from a program's PE header."""
    with open(exe, "rb") as f:
        data = f.read(4096)
    pe = struct.unpack_from("<I", data, 0x3C)[0]
    assert data[pe:pe + 4] == b"PE\0\0", exe
    machine = struct.unpack_from("<H", data, pe + 4)[0]
    # The subsystem stands at the same place in PE32 and PE32+ optional headers.
    subsystem = struct.unpack_from("<H", data, pe + 24 + 68)[0]
    return machine, subsystem


def imported_dlls(exe):
    listing = subprocess.run([MACHINES[MACHINE][1], "-p", exe], check=True,
                             capture_output=True, text=True).stdout
    return {line.split(":", 1)[1].strip().lower() for line in listing.splitlines()
            if "DLL Name:" in line}


class Headers(unittest.TestCase):
    def test_machine_subsystem_and_system_dlls_only(self):
        for exe in PROGRAMS:
            program = os.path.basename(exe).removesuffix(".exe")
            with self.subTest(program=program):
                machine, subsystem = pe_header(exe)
                self.assertEqual(machine, MACHINES[MACHINE][0])
                self.assertEqual(subsystem,
                                 SUBSYSTEM_GUI if program == "textops" else SUBSYSTEM_CONSOLE)
                self.assertLessEqual(imported_dlls(exe), SYSTEM_DLLS)


class VersionResource(unittest.TestCase):
    def test_names_version_description_and_copyright(self):
        major, minor, patch = (int(n) for n in VERSION.split("."))
        for exe in PROGRAMS:
            program = os.path.basename(exe).removesuffix(".exe")
            with self.subTest(program=program):
                fixed, strings, translation = version_strings(exe)
                self.assertEqual(fixed[0], 0xFEEF04BD)  # the signature
                self.assertEqual((fixed[2], fixed[3]), ((major << 16) | minor, patch << 16))
                self.assertEqual(translation, (0x0419, 1200))  # Russian, UTF-16
                table = {name: value for (block, name), value in strings.items()
                         if block == "041904B0"}
                self.assertEqual(table["ProductName"], "labs")
                self.assertEqual(table["ProductVersion"], VERSION)
                self.assertEqual(table["FileVersion"], VERSION)
                self.assertEqual(table["OriginalFilename"], program + ".exe")
                self.assertEqual(table["InternalName"], program)
                self.assertRegex(table["LegalCopyright"], r"^Copyright \(c\) \d{4} The labs authors\. MIT License\.$")
                description = table["FileDescription"]
                self.assertRegex(description, "^[А-Я][а-яё]+ ")
                # What the archive's readme says the program does, word for word.
                self.assertEqual(description + ".", readme_entry(program))


class Window(unittest.TestCase):
    def setUp(self):
        windows = [exe for exe in PROGRAMS if os.path.basename(exe) == "textops.exe"]
        if not windows:
            self.skipTest("textops.exe not among the programs")
        self.exe = windows[0]

    def test_icon_of_the_sizes_explorer_asks_for(self):
        group = resource(self.exe, RT_GROUP_ICON)
        _reserved, kind, count = struct.unpack_from("<HHH", group)
        self.assertEqual(kind, 1)
        sizes = {struct.unpack_from("<B", group, 6 + 14 * i)[0] or 256 for i in range(count)}
        self.assertEqual(sizes, {16, 24, 32, 48, 256})
        self.assertGreater(len(resource(self.exe, RT_ICON)), 0)

    def test_manifest_dpi_aware_as_invoker_windows_7_to_11(self):
        root = ElementTree.fromstring(resource(self.exe, RT_MANIFEST))
        ns = {"v1": "urn:schemas-microsoft-com:asm.v1", "v3": "urn:schemas-microsoft-com:asm.v3",
              "c": "urn:schemas-microsoft-com:compatibility.v1",
              "ws5": "http://schemas.microsoft.com/SMI/2005/WindowsSettings",
              "ws16": "http://schemas.microsoft.com/SMI/2016/WindowsSettings"}
        level = root.find("v3:trustInfo/v3:security/v3:requestedPrivileges/"
                          "v3:requestedExecutionLevel", ns)
        self.assertEqual(level.get("level"), "asInvoker")
        settings = root.find("v3:application/v3:windowsSettings", ns)
        self.assertEqual(settings.find("ws5:dpiAware", ns).text, "true")
        self.assertEqual(settings.find("ws16:dpiAwareness", ns).text, "system")
        supported = {os_.get("Id") for os_ in root.findall("c:compatibility/c:application/c:supportedOS", ns)}
        self.assertEqual(supported, WINDOWS_7_TO_11)


if __name__ == "__main__":
    if len(sys.argv) > 2 and sys.argv[1] == "--machine" and sys.argv[2] in MACHINES:
        MACHINE = sys.argv[2]
        del sys.argv[1:3]
    if len(sys.argv) < 4:
        print(__doc__, file=sys.stderr)
        sys.exit(2)
    VERSION, README, PROGRAMS = sys.argv[1], sys.argv[2], sys.argv[3:]
    unittest.main(argv=sys.argv[:1], verbosity=2)
