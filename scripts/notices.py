#!/usr/bin/python3
"""Writes THIRD_PARTY_NOTICES.txt from the Debian copyright files of what a build uses.

  notices.py OUT FONT NAME=PACKAGE=COPYRIGHT[=FILES] ...   (COPYRIGHT "note": FILES is the text)

Each NAME gets a section "== NAME (Debian source package PACKAGE)" holding the copyright and the
licence text of the copyright file's paragraph for FILES (default "*"). The font's section names
the holder its own copyright record (name ID 0) gives, under the SIL Open Font License 1.1.
"""
import re
import sys

from fontTools.ttLib import TTFont


def paragraphs(path):
    text = open(path, encoding="utf-8").read()
    out = []
    for block in re.split(r"\n[ \t]*\n", text):
        fields, key = {}, None
        for line in block.split("\n"):
            if line[:1] in (" ", "\t") and key:
                fields[key] += "\n" + line
            elif ":" in line and line[:1] not in (" ", "\t"):
                key, value = line.split(":", 1)
                fields[key] = value.strip()
        if fields:
            out.append(fields)
    return out


def body(text):
    """A DEP-5 field's continuation lines as plain text."""
    lines = []
    for line in text.split("\n")[1:]:
        line = line[1:] if line[:1] in (" ", "\t") else line
        lines.append("" if line.strip() == "." else line)
    return "\n".join(lines).strip("\n")


def section(name, package, path, files="*"):
    if path == "note":  # no copyright file to quote: FILES is the text
        return f"== {name} (Debian source package {package})\n\n{files}"
    paras = paragraphs(path)
    if "Format" not in paras[0]:  # not machine-readable: the whole file
        return f"== {name} (Debian source package {package})\n\n" + open(path, encoding="utf-8").read().strip()
    match = [p for p in paras if "Files" in p and p["Files"].split() == files.split()]
    if not match:
        sys.exit(f"notices: {path} has no paragraph for Files: {files}")
    p = match[0]
    copyright = "\n".join(line.strip() for line in p.get("Copyright", "").split("\n") if line.strip())
    licence = p["License"].split("\n")[0].strip()
    texts = [body(p["License"])] if body(p["License"]) else []
    if not texts:  # the texts stand in paragraphs of their own, one per name
        names = [n for n in re.split(r"\s+(?:and|or)\s+|[(),]", licence) if n.strip()]
        for n in names:
            for q in paras:
                if "Files" not in q and q.get("License", "").split("\n")[0].strip() == n.strip():
                    texts.append(body(q["License"]))
                    break
    if not texts:
        sys.exit(f"notices: no licence text for '{licence}' in {path}")
    return (f"== {name} (Debian source package {package})\n\nCopyright: {copyright}\nLicence: {licence}\n\n"
            + "\n\n".join(texts))


def font_section(font, ofl_path):
    face = TTFont(font)
    holder = face["name"].getDebugName(0)
    family = face["name"].getDebugName(1)
    ofl = [p for p in paragraphs(ofl_path) if "Files" not in p and p.get("License", "").startswith("SIL-1.1")]
    return (f"== The font: {family} (cut down to the characters the game shows)\n\n{holder}\n"
            f"Licence: SIL Open Font License 1.1\n\n" + body(ofl[0]["License"]))


def main():
    out, font, *specs = sys.argv[1:]
    parts = ["Third-party software in this game, and the licences it comes under.\n"
             "游戏中使用的第三方软件及其许可证。"]
    for spec in specs:
        parts.append(section(*spec.split("=")))
    parts.append(font_section(font, "/usr/share/doc/fonts-noto-cjk/copyright"))
    with open(out, "w", encoding="utf-8", newline="\n") as f:
        f.write("\n\n\n".join(parts) + "\n")


main()
