#!/usr/bin/env python3
"""Writes the seed corpora in fuzz/corpus/: a few small, valid or nearly valid inputs per target.

Run from anywhere: python3 fuzz/make_seeds.py. OGG seeds need oggenc (vorbis-tools). The seeds are
committed; rerun only to change them. Inputs the fuzzers found worth keeping live beside them.
"""
import math
import os
import shutil
import struct
import subprocess
import tempfile
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
CORPUS = os.path.join(HERE, "corpus")


def put(target, name, data):
    os.makedirs(os.path.join(CORPUS, target), exist_ok=True)
    if isinstance(data, str):
        data = data.encode("utf-8")
    with open(os.path.join(CORPUS, target, name), "wb") as f:
        f.write(data)


# ---- prefs ---------------------------------------------------------------------------------
HEADER = "midnight-forage prefs 1\n"
put("prefs", "game", HEADER + "sh_best=3389\nsh_music=1\nsh_sfx=0\nsh_unlocked=2\n")
put("prefs", "extremes", HEADER + "a=-2147483648\nb=2147483647\nc=-0\nkey.with-dots_1=7\n\n")
put("prefs", "damaged", HEADER + "sh_best=12x\nsh_unlocked\n=5\n")
put("prefs", "crlf", HEADER.replace("\n", "\r\n") + "sh_best=1\r\n")
put("prefs", "empty", b"")


# ---- text layout: 8 style bytes, then the text ---------------------------------------------
def style(flags, align, size, scale, box_w, box_h):
    return bytes([flags, align, size, scale]) + struct.pack("<HH", box_w, box_h)


put("text_layout", "hud", style(0b0001, 4, 23, 3, 400, 60) + "得分 <size=28>120</size> / 80".encode())
put("text_layout", "nested", style(0b0101, 0, 19, 3, 200, 200) + "<size=40>大<size=20>小</size></size>\n第二行\r\n".encode())
put("text_layout", "malformed", style(0b0100, 8, 13, 3, 120, 40) + b"<size=>x</size><size=1.2.3>y<size=9999>z</siz><size=0.5>w")
put("text_layout", "latin", style(0b0110, 2, 15, 7, 60, 0) + b"alpha beta  gamma\tdelta epsilonzetaetathetaiota")
put("text_layout", "punctuation", style(0b1101, 5, 27, 3, 90, 30) + "（你好），世界！「引号」……\u3000end".encode() + b"\xff\xfe\xc3\xe4\xb8")
put("text_layout", "briefing", style(0b0101, 1, 19, 3, 520, 300) + "厨师亨利今晚格外警觉。\n吃够 80 分，从右下角的裂缝逃走！".encode())


# ---- PNG -----------------------------------------------------------------------------------
def chunk(kind, body):
    return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)


def png(w, h, depth, color, rows, extra=b"", interlace=0):
    ihdr = struct.pack(">IIBBBBB", w, h, depth, color, 0, 0, interlace)
    raw = b"".join(b"\x00" + r for r in rows)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", ihdr) + extra + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")


def adam7_rows(w, h, pixel):
    """Rows of every Adam7 pass, each row a bytes object (filter bytes added by png())."""
    passes = [(0, 0, 8, 8), (4, 0, 8, 8), (0, 4, 4, 8), (2, 0, 4, 4), (0, 2, 2, 4), (1, 0, 2, 2), (0, 1, 1, 2)]
    rows = []
    for x0, y0, dx, dy in passes:
        for y in range(y0, h, dy):
            row = b"".join(pixel(x, y) for x in range(x0, w, dx))
            if row:
                rows.append(row)
    return rows


put("png", "rgba_1x1.png", png(1, 1, 8, 6, [b"\x10\x20\x30\x80"]))
put("png", "rgb_3x2.png", png(3, 2, 8, 2, [bytes(range(9)), bytes(range(9, 18))]))
plte = chunk(b"PLTE", bytes([0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255])) + chunk(b"tRNS", b"\x00\x80")
put("png", "palette_4x4.png", png(4, 4, 2, 3, [bytes([0b00011011])] * 4, plte))
put("png", "gray16_2x2.png", png(2, 2, 16, 0, [b"\x00\x00\xff\xff", b"\x80\x00\x12\x34"]))
put("png", "gray_alpha_interlaced_9x9.png",
    png(9, 9, 8, 4, adam7_rows(9, 9, lambda x, y: bytes([x * 28, y * 28])), interlace=1))
ancillary = (chunk(b"gAMA", struct.pack(">I", 45455)) + chunk(b"cHRM", struct.pack(">8I", *([31270, 32900] * 4)))
             + chunk(b"sBIT", bytes([8, 8, 8, 8])) + chunk(b"iCCP", b"icc\x00\x00" + zlib.compress(b"\x00" * 64))
             + chunk(b"tEXt", b"Title\x00roach") + chunk(b"zTXt", b"Note\x00\x00" + zlib.compress(b"crumbs"))
             + chunk(b"iTXt", "Chef\x00\x00\x00zh\x00厨师\x00亨利".encode()) + chunk(b"pHYs", struct.pack(">IIB", 2835, 2835, 1))
             + chunk(b"bKGD", struct.pack(">HHH", 0, 0, 0)) + chunk(b"tIME", struct.pack(">HBBBBB", 2024, 1, 2, 3, 4, 5)))
put("png", "rgba16_ancillary_2x2.png", png(2, 2, 16, 6, [bytes(range(16)), bytes(range(16, 32))], ancillary))
shutil.copy(os.path.join(HERE, "..", "assets", "Art", "food_egg.png"), os.path.join(CORPUS, "png", "food_egg.png"))


# ---- audio: WAV and OGG --------------------------------------------------------------------
def wav(fmt_tag, channels, rate, bits, data, fmt_extra=b"", block_align=None):
    block_align = block_align or channels * bits // 8
    fmt = struct.pack("<HHIIHH", fmt_tag, channels, rate, rate * block_align, block_align, bits)
    if fmt_extra:
        fmt += struct.pack("<H", len(fmt_extra)) + fmt_extra
    body = b"WAVE" + b"fmt " + struct.pack("<I", len(fmt)) + fmt + b"data" + struct.pack("<I", len(data)) + data
    return b"RIFF" + struct.pack("<I", len(body)) + body


def sine(n, rate, freq=440.0):
    return [math.sin(2 * math.pi * freq * i / rate) for i in range(n)]


put("audio", "pcm8_mono_8000.wav", wav(1, 1, 8000, 8, bytes(int(128 + 100 * s) for s in sine(400, 8000))))
put("audio", "pcm16_stereo_22050.wav",
    wav(1, 2, 22050, 16, b"".join(struct.pack("<hh", int(9000 * s), int(-4000 * s)) for s in sine(300, 22050))))
put("audio", "float_mono_44100.wav", wav(3, 1, 44100, 32, b"".join(struct.pack("<f", 0.5 * s) for s in sine(300, 44100))))
put("audio", "pcm24_mono_48000.wav",
    wav(1, 1, 48000, 24, b"".join(struct.pack("<i", int(3e6 * s))[:3] for s in sine(200, 48000))))
# IMA ADPCM, mono: 256-byte blocks of 505 samples (a 4-byte header, then 252 bytes of nibbles).
ima_block = struct.pack("<hBB", 0, 0, 0) + bytes((i * 37) & 0xFF for i in range(252))
put("audio", "ima_adpcm_mono.wav", wav(0x11, 1, 22050, 4, ima_block * 2, struct.pack("<H", 505), block_align=256))
# MS ADPCM, mono: the seven standard coefficient pairs, 128-byte blocks of 244 samples.
coefs = [(256, 0), (512, -256), (0, 0), (192, 64), (240, 0), (460, -208), (392, -232)]
ms_extra = struct.pack("<HH", 244, len(coefs)) + b"".join(struct.pack("<hh", a, b) for a, b in coefs)
ms_block = struct.pack("<BHhh", 0, 16, 0, 0) + bytes((i * 53) & 0xFF for i in range(121))
put("audio", "ms_adpcm_mono.wav", wav(2, 1, 11025, 4, ms_block * 2, ms_extra, block_align=128))



def ogg_page(packets, flags, seq):
    segments, body = [], b""
    for p in packets:
        n = len(p)
        segments += [255] * (n // 255) + [n % 255]
        body += p
    return b"OggS" + bytes([0, flags]) + struct.pack("<qIII", 0, 1, seq, 0) + bytes([len(segments)] + segments) + body


class Bits:
    """Vorbis bit packing: least significant bit first."""

    def __init__(self):
        self.value, self.count = 0, 0

    def put(self, value, bits):
        self.value |= (value & ((1 << bits) - 1)) << self.count
        self.count += bits

    def bytes(self):
        return self.value.to_bytes((self.count + 7) // 8, "little")


# A setup header whose one codebook has 1047553 entries of 1025 dimensions: entries x dimensions
# x 4 bytes wraps around 2^32 to 4, and stb_vorbis writes its lookup table past that allocation.
ident = b"\x01vorbis" + struct.pack("<IBIiii", 0, 1, 44100, 0, 0, 0) + bytes([0xB8, 1])
comment = b"\x03vorbis" + struct.pack("<II", 0, 0) + b"\x01"
book = Bits()
entries, dims = 1047553, 1025
for value, bits in ((0, 8), (0x42, 8), (0x43, 8), (0x56, 8), (dims, 16), (entries, 24),
                    (1, 1), (20, 5), (entries, entries.bit_length()),  # ordered: every entry 21 bits long
                    (1, 4), (0, 32), (0, 32), (0, 4), (0, 1), (0, 2), (0, 64)):  # lookup type 1
    book.put(value, bits)
put("audio", "codebook_size_wraps.ogg", ogg_page([ident], 2, 0) + ogg_page([comment, b"\x05vorbis" + book.bytes()], 0, 1))

if shutil.which("oggenc"):
    with tempfile.TemporaryDirectory() as tmp:
        for name, channels, rate, n in (("mono_44100.ogg", 1, 44100, 2205), ("stereo_22050.ogg", 2, 22050, 1100)):
            src = os.path.join(tmp, "in.wav")
            frames = b"".join(struct.pack("<h", int(12000 * s)) * channels for s in sine(n, rate, 330))
            with open(src, "wb") as f:
                f.write(wav(1, channels, rate, 16, frames))
            out = os.path.join(CORPUS, "audio", name)
            subprocess.run(["oggenc", "-Q", "-q", "-1", "--serial", "1", "-o", out, src], check=True)
else:
    print("oggenc not found: OGG seeds left as they are")


# ---- command line: NUL-separated arguments -------------------------------------------------
def argv(*args):
    return "\0".join(args)


put("launch_options", "none", "")
put("launch_options", "touch_autoplay", argv("-touch", "-autoplay"))
put("launch_options", "movie_take", argv("-movie", "out", "-take", "chase"))
put("launch_options", "dangling", argv("-shots", "-touch", "--weird", "-take"))
put("launch_options", "repeated", argv("-shots", "a", "-shots", "b", "-movie", "", "-take", "-take"))


# ---- replay: the build is "fuzz", as the target reads it -----------------------------------
def fnv1a(data):
    h = 2166136261
    for c in data:
        h = ((h ^ c) * 16777619) & 0xFFFFFFFF
    return h


def replay(frames):
    body = ("midnight-forage replay 1\nbuild fuzz\nnight 1\nlevel 1\nspeed 100\nseed 7\n"
            "layout 00000001 00000002 00000003 00000004\nframes %d\n" % len(frames)) + "".join(frames)
    return body + "check %08x\n" % fnv1a(body.encode())


STEP = "3c888889"  # 1/60 s
put("replay", "two_frames", replay(["f %s 3f000000 bf000000 1 0 c 00000009 00000008 00000007 00000006\n" % STEP,
                                    "f %s 00000000 00000000 14 6\n" % STEP]))
put("replay", "bad_sum", replay(["f %s 00000000 00000000 0 0 c 00000001 00000001 00000001 00000001\n" % STEP])[:-3] + "00\n")
