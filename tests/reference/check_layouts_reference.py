"""Checks the layout reference itself against known cases of the chip layouts, so that a
disagreement with `okran` points at the program and not at the reference.

Run: python3 check_layouts_reference.py
"""

import os
import random
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
sys.dont_write_bytecode = True  # keep the source folder clean

import layouts_reference as ref  # noqa: E402

failures = []
passed = 0


def check(name, got, want):
    global passed
    if got == want:
        passed += 1
    elif isinstance(got, (bytes, bytearray)) and isinstance(want, (bytes, bytearray)):
        at = next((i for i in range(min(len(got), len(want))) if got[i] != want[i]), min(len(got), len(want)))
        failures.append("%s: lengths %d/%d, first difference at %d" % (name, len(got), len(want), at))
    else:
        failures.append("%s: got %r, want %r" % (name, got, want))


def word(record, offset):
    return ref.get16(record, offset)


def slot(record, index):
    return bytes(record[ref.KEYS + 4 * index : ref.KEYS + 4 * index + 4])


def image_with(size, patches, fill=0xFF):
    image = bytearray([fill] * size)
    for offset, data in patches.items():
        image[offset : offset + len(data)] = bytes(data)
    return image


# --- Digit coding and CRC ---

DIGIT_WORDS = [
    # memory bytes, decoded word
    ([0x35, 0x12], 0x1235),
    ([0xA5, 0x1A], 0x1005),
    ([0x05, 0x10], 0x1005),
    ([0xB1, 0x12], 0xFFFF),
    ([0x12, 0xC0], 0xFFFF),
    ([0xFF, 0xFF], 0xFFFF),
    ([0xAA, 0xAA], 0x0000),
]
for data, want in DIGIT_WORDS:
    reader = ref.Reader(bytes(data + [0x77]))
    check("read digit word %s" % bytes(data).hex(), ref.read_digit_word(reader), want)
    check("digit word %s consumes two bytes" % bytes(data).hex(), reader.pos, 2)

for value, want in [(0x1005, [0xA5, 0x1A]), (0xFFFF, [0xFF, 0xFF]), (0x0000, [0xAA, 0xAA]), (0x1235, [0x35, 0x12])]:
    check("write digit word %04X" % value, ref.digit_word_bytes(value), want)

check("crc8 of FF FF FF", ref.crc8([0xFF] * 3), 0x66)
check("crc8 check value of '123456789'", ref.crc8(b"123456789"), 0xA1)
check("data followed by its crc8 gives 0", ref.crc8([0x12, 0x34, 0x56, ref.crc8([0x12, 0x34, 0x56])]), 0)

# --- Apartment layouts of the 24C16 ---

blank16 = bytes([0xFF] * 2048)
record, _ = ref.decode(0, "24c16", blank16)
for field in (ref.SERVICE, ref.SYSTEM, ref.COMMON):
    check("blank type 0: %s" % ref.describe_record_offset(field), word(record, field), 0xFFFF)
check("blank type 0: configFlags", record[ref.FLAGS], 0xFF)
check("blank type 0: all key slots empty", bytes(record[0:10720]), b"\xff" * 10720)
check("blank type 0: all codes empty", bytes(record[ref.CODES : ref.CODES + 400]), b"\xff" * 400)
saved = ref.encode(0, "24c16", record)
check("blank type 0 saved: 2048 bytes", len(saved), 2048)
check("blank type 0 saved: only byte 7 differs", [i for i in range(2048) if saved[i] != 0xFF], [7])
check("blank type 0 saved: header CRC", saved[7], ref.crc8([0xFF] * 7))

image = image_with(2048, {4: [0xB1, 0x3C, 0x12]})
record, _ = ref.decode(1, "24c16", image)
check("invalid common-code low byte: commonCode", word(record, ref.COMMON), 0xFFFF)
check("invalid common-code low byte: configFlags from byte 5", record[ref.FLAGS], 0x3C)

image = image_with(2048, {0: [0x35, 0x12, 0x34, 0x12, 0xA5, 0x5B, 0x1A, 0x00], 8: [1, 2, 3], 1848: [0x21, 0x43]})
record, _ = ref.decode(8, "24c16", image)
check("header CRC ignored on load: service", word(record, ref.SERVICE), 0x1235)
check("header CRC ignored on load: common", word(record, ref.COMMON), 0x1005)
check("first key slot", slot(record, 0), bytes([1, 2, 3, 0xFF]))
check("first code", word(record, ref.CODES), 0x4321)
saved = ref.encode(8, "24c16", record)
check("save writes a correct header CRC", saved[7], ref.crc8(saved[0:7]))

base = ref.program_start_record()
base[ref.CONCIERGE : ref.CONCIERGE + 4] = bytes([0x11, 0x22, 0x33, 0x44])
record, _ = ref.decode(9, "24c16", image_with(2048, {1808: [9, 1, 2, 3, 0xFF, 5], 1824: [7, 8, 9]}), base)
check("type 9: conciergeApartment read, top byte cleared", bytes(record[ref.CONCIERGE : ref.CONCIERGE + 4]), bytes([1, 2, 3, 0]))
check("type 9: lockOpenTime", record[ref.LOCK_TIME], 9)
check("type 9: volumeLevel", record[ref.VOLUME], 5)
check("type 9: first system key", bytes(record[ref.EXTRA : ref.EXTRA + 4]), bytes([7, 8, 9, 0xFF]))
saved = ref.encode(9, "24c16", base)
check("type 9: concierge low three bytes saved at 1809", list(saved[1809:1812]), [0x11, 0x22, 0x33])

record, _ = ref.decode(6, "24c16", image_with(2048, {5: [0xFF]}))
check("type 6 from a 24C16: bits 7 and 5 cleared", record[ref.FLAGS], 0x5F)

# --- Key-list layouts ---

base = ref.program_start_record()
base[ref.KEYS + 4 * 2000 : ref.KEYS + 4 * 2001] = bytes([1, 2, 3, 0xFF])
base[ref.AUX] = 0x55
record, _ = ref.decode(2, "24c16", image_with(2048, {2: [0x11, 0x22, 0x33]}), base)
check("type 2: slots from 670 on emptied", slot(record, 2000), b"\xff" * 4)
check("type 2: auxByte set to 0", record[ref.AUX], 0)
check("type 2: master key", bytes(record[ref.MASTER : ref.MASTER + 4]), bytes([0x11, 0x22, 0x33, 0xFF]))
saved = ref.encode(2, "24c16", record)
check("type 2: constants at 5 and 6", list(saved[5:7]), [0x01, 0x00])
check("type 2: header CRC takes the master key reversed", saved[7], ref.crc8([saved[0], saved[1], 0x33, 0x22, 0x11, 1, 0]))
check("type 2: image size", len(saved), 2048)

record, _ = ref.decode(7, "24c64", bytes([0xFF] * 8192), base)
check("type 7: auxByte kept", record[ref.AUX], 0x55)
saved = ref.encode(7, "24c64", record)
check("type 7: image size", len(saved), 8192)
for block in (1, 2, 3):
    check("type 7: header of block %d is 0xFF" % block, bytes(saved[2048 * block : 2048 * block + 8]), b"\xff" * 8)
image = image_with(8192, {2048 * 3 + 8: [4, 5, 6], 2048 * 3 + 2024 + 18: [7, 8, 9]})
record, _ = ref.decode(7, "24c64", image)
check("type 7: first key of block 3", slot(record, 2010), bytes([4, 5, 6, 0xFF]))
check("type 7: last guard key", bytes(record[ref.EXTRA + 4 * 27 : ref.EXTRA + 112]), bytes([7, 8, 9, 0xFF]))

# --- ZEB-64 ---

base = ref.program_start_record()
for i in range(2680):
    base[4 * i : 4 * i + 4] = bytes([i & 0xFF, 1, 2, 0xFF])
record, _ = ref.decode(3, "24c16", image_with(2048, {}), base)
check("type 3 on 24C16: slot 480 emptied", slot(record, 480), b"\xff" * 4)
check("type 3 blank: commonCode 255", word(record, ref.COMMON), 255)
check("type 3 blank: auxByte 0xFF", record[ref.AUX], 0xFF)
saved = ref.encode(3, "24c16", base)
check("type 3 on 24C16 saves only 480 keys", bytes(saved[8 + 3 * 480 :]), b"\xff" * 600)
check("type 3 on 24C64: image size", len(ref.encode(3, "24c64", base)), 8192)

# --- ZEB-66 ---

for data, want in [([0x12, 0x00], 0x0012), ([0x1A, 0x00], 0xFFFF), ([0x00, 0x1B], 0xFFFF)]:
    record, _ = ref.decode(4, "24c64", image_with(8192, {0: data}))
    check("type 4 concierge %s" % bytes(data).hex(), word(record, ref.SERVICE), want)
    check("type 4 concierge %s written back" % bytes(data).hex(), list(ref.encode(4, "24c64", record)[0:2]), [want & 0xFF, want >> 8])
record, _ = ref.decode(4, "24c64", image_with(8192, {4096: [0xA5, 0x0B]}))
check("type 4 apartment byte A5", record[ref.APARTMENT_BYTES], 0x05)
check("type 4 apartment byte 0B", record[ref.APARTMENT_BYTES + 1], 0xFF)
saved = ref.encode(4, "24c64", record)
check("type 4 apartment bytes written back", list(saved[4096:4098]), [0xA5, 0xFF])
check("type 4 image size", len(saved), 4896)
record, _ = ref.decode(4, "24c64", bytes([0xFF] * 8192))
check("type 4 blank: codes", bytes(record[ref.CODES : ref.CODES + 400]), b"\xff" * 400)
check("type 4 blank: apartment bytes", bytes(record[ref.APARTMENT_BYTES : ref.APARTMENT_BYTES + 800]), b"\xff" * 800)

# --- ZEB-52R ---

base = ref.program_start_record()
base[ref.CONCIERGE : ref.CONCIERGE + 4] = bytes([7, 7, 7, 7])
record, _ = ref.decode(6, "24c64", image_with(8192, {4: [0x3A, 0x00, 0x15], 1809: [42, 0, 0], 4104: [9, 9, 9]}), base)
check("type 6 common code 3A 15", word(record, ref.COMMON), 0x1530)
check("type 6 concierge read from 1809", bytes(record[ref.CONCIERGE : ref.CONCIERGE + 4]), bytes([42, 0, 0, 0]))
check("type 6 apartment 100 first key", slot(record, 1200), bytes([9, 9, 9, 0xFF]))
saved = ref.encode(6, "24c64", record)
check("type 6 common code written back", [saved[4], saved[6]], [0x3A, 0x15])
check("type 6 image size", len(saved), 8192)
check("type 6 tail is 0xFF", bytes(saved[7954:]), b"\xff" * 238)

# --- TD8 ---

record, _ = ref.decode(5, "ds1996", bytes([0xFF] * 8192))
check("blank DS1996: codes", bytes(record[ref.CODES : ref.CODES + 400]), b"\xff" * 400)
check("blank DS1996: keys", bytes(record[0:10720]), b"\xff" * 10720)

good = ref.program_start_record()
ref.put16(good, ref.SERVICE, 0x1234)
ref.put16(good, ref.SYSTEM, 0x0567)
ref.put16(good, ref.COMMON, 0x0890)
good[ref.FLAGS] = 0x0B
ref.put16(good, ref.CODES, 0x4321)
good[0:4] = bytes([1, 2, 3, 0xFF])
image = bytearray(ref.encode(5, "ds1995", good))
record, state = ref.decode(5, "ds1995", image)
check("DS1995 with a good header: no question", state["damaged"], False)
check("DS1995 with a good header: service", word(record, ref.SERVICE), 0x1234)
check("DS1995 with a good header: codes 100 on keep their value", word(record, ref.CODES + 200), 0)
image[304] = 0x25
record, state = ref.decode(5, "ds1995", image)
check("DS1995 changed password byte: question", state["damaged"], True)
check("DS1995 continue: defaults", [word(record, ref.SERVICE), word(record, ref.SYSTEM), word(record, ref.COMMON), record[ref.FLAGS]], [0x5807, 0x5807, 0x6915, 0x7F])
check("DS1995 continue: keys still read", slot(record, 0), bytes([1, 2, 3, 0xFF]))
record, state = ref.decode(5, "ds1995", image, on_damage="abort")
check("DS1995 abort: stopped", state["aborted"], True)
check("DS1995 abort: codes read", word(record, ref.CODES), 0x4321)
check("DS1995 abort: keys not read", slot(record, 0), b"\xff" * 4)

image = bytearray(ref.encode(5, "ds1996", good))
image[2] ^= 0x01
record, _ = ref.decode(5, "ds1996", image)
check("code record with a wrong CRC", word(record, ref.CODES), 0xFFFF)
check("key record with a good CRC", slot(record, 0), bytes([1, 2, 3, 0xFF]))

# --- Every layout with a saver reads back what it wrote ---

rng = random.Random(7)
for (type_index, chip), layout in sorted(ref.LAYOUTS.items()):
    if not layout.cli_encodes:
        continue
    record = ref.random_record(rng, type_index)
    first = ref.encode(type_index, chip, record)
    again = ref.encode(type_index, chip, ref.decode(type_index, chip, first, base=record)[0])
    check("type %d %s: save, load, save is stable" % (type_index, chip), again, first)

for line in failures:
    print("FAIL " + line)
print("%d passed, %d failed" % (passed, len(failures)))
sys.exit(1 if failures else 0)
