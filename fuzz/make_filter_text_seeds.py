#!/usr/bin/env python3
"""Writes the seed inputs of fuzz_filter_text: an export of room-measurement software, the
same with a byte-order mark and each of the three line-end styles, numbers out of order and
twice, values far beyond the scales, and a line with terminal escapes."""

import os
import sys

EXPORT = [
    "Filter Settings file",
    "",
    "Room EQ V5.20",
    "Notes:",
    "",
    "Equaliser: Generic",
    "Filter  1: ON  PK       Fc   63.0 Hz  Gain  -5.0 dB  Q  4.00",
    "Filter  2: ON  LS 12dB  Fc   80.0 Hz  Gain   3.0 dB",
    "Filter  3: OFF HS 6dB   Fc   8000 Hz  Gain  -2.5 dB",
    "Filter  4: ON  PK       Fc    250 Hz  Gain   1.5 dB  Q  0.71",
    "Filter  5: ON  None",
    "Filter 20: ON  None",
]


def main(folder):
    os.makedirs(folder, exist_ok=True)
    seeds = {
        "export_lf": "\n".join(EXPORT) + "\n",
        "export_bom_crlf": "\ufeff" + "\r\n".join(EXPORT) + "\r\n",
        "export_cr": "\r".join(EXPORT),
        "out_of_order": "Filter 5: ON PK Fc 1000 Hz Gain 1 dB Q 1\n"
                        "Filter 1: ON PK Fc 100 Hz Gain -1 dB Q 2\n"
                        "Filter 5: ON PK Fc 2000 Hz Gain 2 dB Q 1\n"
                        "Filter 99: ON PK Fc 50 Hz Gain 1 dB Q 1\n",
        "huge_values": "Filter 1: ON PK Fc 1e300 Hz Gain -400000000 dB Q 1e308\n"
                       "Filter 1e300: ON PK Fc 100 Hz\n"
                       "Filter 2: ON PK Fc -5 Hz Gain nan dB Q inf\n",
    }
    seeds = {name: text.encode("utf-8") for name, text in seeds.items()}
    # Terminal escapes, the two-byte form of a C1 control, a NUL and a DEL.
    seeds["escapes"] = b"Filter 1: ON \x1b[2J\x1b]0;x\x07 Fc 100 Hz\n\xc2\x9b31m\x00\x7f\n"
    for name, data in seeds.items():
        with open(os.path.join(folder, name), "wb") as f:
            f.write(data)


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else
         os.path.join(os.path.dirname(__file__), "corpus", "fuzz_filter_text"))
