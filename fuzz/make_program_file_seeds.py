#!/usr/bin/env python3
"""Writes the seed inputs of fuzz_program_file: a fresh program (.dia), a fresh bank (.dat),
a cut-off program and a program full of values the console never sets itself."""

import math
import pathlib
import struct
import sys

OUT = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else
                   pathlib.Path(__file__).parent / "corpus" / "fuzz_program_file")


def string(text: bytes) -> bytes:
    assert len(text) < 255
    return bytes([len(text)]) + text


def wide_string(text: str) -> bytes:
    # 0xFF, 0xFFFE marks 16-bit characters; the real length follows in the short form.
    units = text.encode("utf-16-le")
    return b"\xff" + struct.pack("<H", 0xFFFE) + bytes([len(units) // 2]) + units


def band(kind=0, freq=19.7, gain=0.0, bypass=1, q=0.3, family=0, slope=0, band_no=2) -> bytes:
    return struct.pack("<iddidiii", kind, freq, gain, bypass, q, family, slope, band_no)


def input_record(channel: int, bands=None, name=string(b" " * 8)) -> bytes:
    head = name + struct.pack("<iBBiBiBiB", 0, 1, 1, 0, 0, 0, 1, 0, channel)
    bands = bands or [band(band_no=i + 2) for i in range(6)]
    return head + b"".join(bands)


def output_record(channel: int, bands=None, name=string(b" " * 8)) -> bytes:
    head = name + struct.pack("<iBBBBBiBiBBBBB", 0, 0, 1, 120, 1, 1, 0, 1, 0, 80, 3, 0, 2,
                              channel)
    bands = bands or ([band(band_no=i + 4) for i in range(6)] +
                      [band(kind=3, freq=19.7, band_no=3), band(kind=4, freq=20000.0, band_no=3)])
    return head + b"".join(bands)


def program(name=string(b"Program"), inputs=None, outputs=None) -> bytes:
    inputs = inputs or [input_record(i) for i in range(4)]
    outputs = outputs or [output_record(o + 4) for o in range(8)]
    return name + b"".join(inputs) + b"".join(outputs)


def odd_program() -> bytes:
    odd_bands = [
        band(kind=0, freq=math.nan, gain=1e308, bypass=0, q=-3.0, band_no=2),
        band(kind=1, freq=1000.0, gain=math.inf, bypass=0, slope=7, band_no=3),
        band(kind=2, freq=25000.0, gain=-6.0, bypass=0, slope=-2, band_no=4),
        band(kind=9, freq=0.0, gain=6.0, bypass=0, band_no=5),
        band(kind=0, freq=1000.0, gain=6.0, bypass=0, q=0.0, band_no=6),
        band(kind=0, freq=-1.0, gain=-math.inf, bypass=0, q=1e300, band_no=7),
    ]
    odd_xover = [
        band(kind=3, freq=48000.0, family=-4, slope=9, band_no=3),
        band(kind=4, freq=1e-300, family=1, slope=3, band_no=3),
    ]
    inputs = [input_record(i, odd_bands, wide_string("輸入")) for i in range(4)]
    outputs = [output_record(o + 4, odd_bands + odd_xover, string(b"%s%n%x")) for o in range(8)]
    return program(string(b""), inputs, outputs)


def main() -> None:
    OUT.mkdir(parents=True, exist_ok=True)
    fresh = program()
    assert len(fresh) == 4256
    (OUT / "fresh.dia").write_bytes(fresh)
    (OUT / "fresh.dat").write_bytes(fresh * 30)
    (OUT / "short.dia").write_bytes(fresh[:300])
    (OUT / "odd.dia").write_bytes(odd_program())


if __name__ == "__main__":
    main()
