#!/usr/bin/env python3
"""Writes small seed inputs for fuzz_receive: each read is a size byte followed by its bytes."""
import os
import sys


def frame(code, device, slot, channel, item, payload):
    body = bytes([ord(code), device, slot, channel, item, len(payload)]) + bytes(payload)
    check = 0
    for b in body:
        check ^= b
    return b"\xff\xa5" + body + bytes([check, 0xAA])


def reads(*chunks):
    out = b""
    for c in chunks:
        out += bytes([len(c)]) + c
    return out


def main(folder):
    os.makedirs(folder, exist_ok=True)
    out_record = bytearray(62)
    out_record[0:4] = b"Sub1"
    out_record[9] = 250
    out_record[16] = 9
    live = frame("S", 1, 0, 11, 0, out_record)
    seeds = {
        "search_answer": reads(b"\x00\x13" + frame("s", 5, 0, 0, 0, [5])),
        "record_split": reads(live[:20], live[20:50], b"", live[50:]),
        "input_record": reads(frame("S", 1, 0, 2, 0, bytes(50))),
        "program_name": reads(frame("S", 1, 4, 0x55, 0, b"ROCK\x01       ")),
        "meters": reads(frame("W", 1, 0, 0, 0, bytes(range(12)))),
        "interface_names": reads(frame("u", 1, 0, 0, 0, b"Front" + bytes(20) + b"Rear" + bytes(21))),
        "device_id": reads(frame("t", 1, 0, 0, 0, [9])),
        "stored_last": reads(frame("w", 1, 30, 11, 0, out_record)),
        "two_frames": reads(frame("T", 1, 0, 0, 0, []) + frame("U", 1, 0, 0, 0, [])),
        "oversize": reads(b"\xff\xa5s\x05\x00\x00\x00\x5c" + bytes(20), frame("s", 250, 0, 0, 0, [250])),
    }
    for name, data in seeds.items():
        with open(os.path.join(folder, name), "wb") as f:
            f.write(data)


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "corpus", "fuzz_receive"))
