"""Independent model of the OKRAN chip memory layouts.

Every layout is a list of segments in memory order. The same table drives the loader (image to
the 12324-byte controller record) and the saver (record to image), so a layout is described
once, as data. Written without looking at the C++ layouts, so that comparing the two finds the
faults of either.
"""

# --- The controller record -------------------------------------------------------------------

RECORD_SIZE = 12324
SHORT_RECORD_SIZE = 11120

# name: (offset, size, element size)
RECORD_FIELDS = {
    "keys": (0, 10720, 4),
    "individualCodes": (10720, 400, 2),
    "extraKeys": (11120, 112, 4),
    "conciergeApartment": (11232, 4, 4),
    "masterKey": (11236, 4, 4),
    "typeName": (11240, 40, 40),
    "servicePassword": (11280, 2, 2),
    "systemPassword": (11282, 2, 2),
    "commonCode": (11284, 2, 2),
    "configFlags": (11286, 1, 1),
    "auxByte": (11287, 1, 1),
    "keyCount": (11288, 2, 2),
    "codeCount": (11290, 2, 2),
    "apartmentBytes": (11292, 800, 1),
    "reserved30": (12092, 30, 1),
    "reserved200": (12122, 200, 1),
    "volumeLevel": (12322, 1, 1),
    "lockOpenTime": (12323, 1, 1),
}

KEYS = RECORD_FIELDS["keys"][0]
CODES = RECORD_FIELDS["individualCodes"][0]
EXTRA = RECORD_FIELDS["extraKeys"][0]
CONCIERGE = RECORD_FIELDS["conciergeApartment"][0]
MASTER = RECORD_FIELDS["masterKey"][0]
TYPE_NAME = RECORD_FIELDS["typeName"][0]
SERVICE = RECORD_FIELDS["servicePassword"][0]
SYSTEM = RECORD_FIELDS["systemPassword"][0]
COMMON = RECORD_FIELDS["commonCode"][0]
FLAGS = RECORD_FIELDS["configFlags"][0]
AUX = RECORD_FIELDS["auxByte"][0]
APARTMENT_BYTES = RECORD_FIELDS["apartmentBytes"][0]
VOLUME = RECORD_FIELDS["volumeLevel"][0]
LOCK_TIME = RECORD_FIELDS["lockOpenTime"][0]

KEY_SLOTS = 2680
EXTRA_SLOTS = 28

TYPE_NAMES = [
    "TA6_TB6_OKRAN-TC6",
    "ZEB-51",
    "LOR 30_31_32",
    "ZEB-64",
    "ZEB-66",
    "TD8",
    "ZEB-52R",
    "LOR 3x-4450",
    "TB7",
    "ZEB-52S_ZEB52S-6",
]

CHIP_SIZES = {"24c16": 2048, "24c32": 4096, "24c64": 8192, "ds1995": 2048, "ds1996": 8192}

# Defaults of a new model, used by the DS1995 loader when the header does not check.
DEFAULT_PASSWORD = 0x5807
DEFAULT_COMMON_CODE = 0x6915


def describe_record_offset(offset):
    """Names the record field (and element) that holds a byte of the record."""
    for name, (start, size, element) in RECORD_FIELDS.items():
        if start <= offset < start + size:
            if size == element:
                return "%s byte %d" % (name, offset - start)
            return "%s[%d] byte %d" % (name, (offset - start) // element, (offset - start) % element)
    return "beyond the record"


def program_start_record():
    """The record of a program that has just started: key slots, extra keys and master key
    empty, every other byte 0."""
    record = bytearray(RECORD_SIZE)
    record[KEYS : KEYS + KEY_SLOTS * 4] = b"\xff" * (KEY_SLOTS * 4)
    record[EXTRA : EXTRA + EXTRA_SLOTS * 4] = b"\xff" * (EXTRA_SLOTS * 4)
    record[MASTER : MASTER + 4] = b"\xff" * 4
    return record


def set_type_name(record, type_index):
    """Writes the zero-terminated type-list text into typeName (rest of the field zero)."""
    text = TYPE_NAMES[type_index].encode("cp1251")
    record[TYPE_NAME : TYPE_NAME + 40] = text + bytes(40 - len(text))


def to_short_form(record):
    """The older 11120-byte data file: 2400 key slots and 7 extra keys, same field order."""
    r = bytes(record)
    return r[0:9600] + r[CODES : CODES + 400] + r[EXTRA : EXTRA + 28] + r[CONCIERGE:RECORD_SIZE]


def from_short_form(short):
    """A short data file as it is read: the missing key and extra-key slots empty."""
    record = bytearray(RECORD_SIZE)
    record[0:9600] = short[0:9600]
    record[9600:10720] = b"\xff" * 1120
    record[CODES : CODES + 400] = short[9600:10000]
    record[EXTRA : EXTRA + 28] = short[10000:10028]
    record[EXTRA + 28 : EXTRA + 112] = b"\xff" * 84
    record[CONCIERGE:RECORD_SIZE] = short[10028:SHORT_RECORD_SIZE]
    return record


# --- Digit coding and CRC ------------------------------------------------------------------


def digit_byte_valid(b):
    return (b >> 4) <= 0xA and (b & 0x0F) <= 0xA


def decode_digit_byte(b):
    high, low = b >> 4, b & 0x0F
    return ((0 if high == 0xA else high) << 4) | (0 if low == 0xA else low)


def encode_digit_byte(v):
    high, low = v >> 4, v & 0x0F
    return ((0xA if high == 0 else high) << 4) | (0xA if low == 0 else low)


def bcd_byte_valid(b):
    return (b >> 4) <= 9 and (b & 0x0F) <= 9


def crc8(data):
    """CRC-8/MAXIM, the 1-Wire CRC: reflected polynomial 0x8C, initial 0, no final XOR."""
    crc = 0
    for byte in data:
        crc ^= byte
        for _ in range(8):
            crc = (crc >> 1) ^ 0x8C if crc & 1 else crc >> 1
    return crc


def get16(record, offset):
    return record[offset] | (record[offset + 1] << 8)


def put16(record, offset, value):
    record[offset] = value & 0xFF
    record[offset + 1] = (value >> 8) & 0xFF


# --- Image reading and writing ---------------------------------------------------------------


class Reader:
    """Reads an image strictly in order; a byte past the end of the image reads as 0xFF."""

    def __init__(self, image):
        self.image = image
        self.pos = 0

    def byte(self):
        b = self.image[self.pos] if self.pos < len(self.image) else 0xFF
        self.pos += 1
        return b

    def take(self, n):
        return [self.byte() for _ in range(n)]


class Writer:
    """Collects the image and, for each byte, the name of what it holds (for diff reports)."""

    def __init__(self):
        self.image = bytearray()
        self.labels = []

    def put(self, data, label):
        for i, b in enumerate(data):
            self.image.append(b)
            self.labels.append(label(i) if callable(label) else label)


def read_digit_word(reader):
    b0 = reader.byte()
    if not digit_byte_valid(b0):
        reader.byte()
        return 0xFFFF
    b1 = reader.byte()
    if not digit_byte_valid(b1):
        return 0xFFFF
    return decode_digit_byte(b0) | (decode_digit_byte(b1) << 8)


def digit_word_bytes(value):
    return [encode_digit_byte(value & 0xFF), encode_digit_byte(value >> 8)]


def read_key(reader, record, slot_offset):
    record[slot_offset : slot_offset + 4] = b"\xff\xff\xff\xff"
    record[slot_offset : slot_offset + 3] = bytes(reader.take(3))


# --- Segments ---------------------------------------------------------------------------------
# Each segment is a tuple (kind, ...). load_segment/save_segment give the two directions.
#
#   ("word", field)              DigitWord, low byte first
#   ("bcd_word", field)          two plain BCD bytes (ZEB-66 concierge number)
#   ("common_split",)            low byte of commonCode, configFlags, high byte of commonCode
#   ("bytes", field, n)          n raw bytes of the record at field
#   ("concierge",)               conciergeApartment: three bytes, least significant first
#   ("low_byte", field)          one raw byte as the low byte of a 16-bit field (high byte 0)
#   ("keys", field, count)       key slots at field: 3 bytes each, slot emptied before reading
#   ("codes", first, count)      individualCodes[first...] as DigitWords
#   ("digit_bytes", field, n)    single digit-coded bytes (invalid reads as 0xFF)
#   ("fill", n)                  0xFF on save, skipped on load
#   ("const", bytes)             written on save, skipped on load
#   ("crc", offsets)             crc8 of the image bytes at those offsets (in that order)
#   ("ib_codes", first, count)   code records: two digit-coded bytes and their crc8
#   ("ib_keys", first, count)    key records: three key bytes and their crc8
#   ("ds1995_header",)           the DS1995 header with its integrity check
#   ("pad_to", size)             0xFF up to the image size on save; the loader stops reading


def field_label(offset):
    return lambda i: describe_record_offset(offset + i)


def load_segment(seg, reader, record, state):
    kind = seg[0]
    if kind == "word":
        put16(record, seg[1], read_digit_word(reader))
    elif kind == "bcd_word":
        b0 = reader.byte()
        if not bcd_byte_valid(b0):
            reader.byte()
            value = 0xFFFF
        else:
            b1 = reader.byte()
            value = b0 | (b1 << 8) if bcd_byte_valid(b1) else 0xFFFF
        put16(record, seg[1], value)
    elif kind == "common_split":
        low = reader.byte()
        record[FLAGS] = reader.byte()
        if not digit_byte_valid(low):
            reader.byte()
            value = 0xFFFF
        else:
            high = reader.byte()
            value = decode_digit_byte(low) | (decode_digit_byte(high) << 8) if digit_byte_valid(high) else 0xFFFF
        put16(record, COMMON, value)
    elif kind == "bytes":
        record[seg[1] : seg[1] + seg[2]] = bytes(reader.take(seg[2]))
    elif kind == "concierge":
        record[CONCIERGE : CONCIERGE + 4] = bytes(reader.take(3) + [0])
    elif kind == "low_byte":
        put16(record, seg[1], reader.byte())
    elif kind == "keys":
        for i in range(seg[2]):
            read_key(reader, record, seg[1] + 4 * i)
    elif kind == "codes":
        for i in range(seg[2]):
            put16(record, CODES + 2 * (seg[1] + i), read_digit_word(reader))
    elif kind == "digit_bytes":
        for i in range(seg[2]):
            b = reader.byte()
            record[seg[1] + i] = decode_digit_byte(b) if digit_byte_valid(b) else 0xFF
    elif kind == "fill":
        reader.take(seg[1])
    elif kind == "const":
        reader.take(len(seg[1]))
    elif kind == "crc":
        reader.byte()
    elif kind == "ib_codes":
        for i in range(seg[2]):
            b0 = reader.byte()
            b1 = reader.byte()
            c = reader.byte()
            ok = digit_byte_valid(b0) and digit_byte_valid(b1) and crc8([b0, b1, c]) == 0
            value = decode_digit_byte(b0) | (decode_digit_byte(b1) << 8) if ok else 0xFFFF
            put16(record, CODES + 2 * (seg[1] + i), value)
    elif kind == "ib_keys":
        for i in range(seg[2]):
            slot = KEYS + 4 * (seg[1] + i)
            data = reader.take(4)
            record[slot : slot + 4] = b"\xff\xff\xff\xff"
            if crc8(data) == 0:
                record[slot : slot + 3] = bytes(data[:3])
    elif kind == "ds1995_header":
        raw = []

        def header_word(field):
            # A word whose first byte is invalid counts as FF FF in the header check.
            b0 = reader.byte()
            b1 = reader.byte()
            if not digit_byte_valid(b0):
                value, seen = 0xFFFF, [0xFF, 0xFF]
            else:
                value = decode_digit_byte(b0) | (decode_digit_byte(b1) << 8) if digit_byte_valid(b1) else 0xFFFF
                seen = [b0, b1]
            put16(record, field, value)
            raw.extend(seen)

        header_word(SERVICE)
        header_word(SYSTEM)
        record[FLAGS] = reader.byte()
        raw.append(record[FLAGS])
        header_word(COMMON)
        if crc8(raw) != reader.byte():
            state["damaged"] = True
            if state["on_damage"] == "abort":
                state["aborted"] = True
                return
            put16(record, SERVICE, DEFAULT_PASSWORD)
            put16(record, SYSTEM, DEFAULT_PASSWORD)
            record[FLAGS] = 0x7F
            put16(record, COMMON, DEFAULT_COMMON_CODE)
    elif kind == "pad_to":
        pass
    else:
        raise ValueError("unknown segment %r" % (kind,))


def save_segment(seg, writer, record):
    kind = seg[0]
    if kind == "word":
        writer.put(digit_word_bytes(get16(record, seg[1])), field_label(seg[1]))
    elif kind == "bcd_word":
        writer.put(record[seg[1] : seg[1] + 2], field_label(seg[1]))
    elif kind == "common_split":
        low, high = digit_word_bytes(get16(record, COMMON))
        writer.put([low], "commonCode low byte")
        writer.put([record[FLAGS]], "configFlags")
        writer.put([high], "commonCode high byte")
    elif kind == "bytes":
        writer.put(record[seg[1] : seg[1] + seg[2]], field_label(seg[1]))
    elif kind == "concierge":
        writer.put(record[CONCIERGE : CONCIERGE + 3], field_label(CONCIERGE))
    elif kind == "low_byte":
        writer.put([record[seg[1]]], field_label(seg[1]))
    elif kind == "keys":
        for i in range(seg[2]):
            slot = seg[1] + 4 * i
            writer.put(record[slot : slot + 3], field_label(slot))
    elif kind == "codes":
        for i in range(seg[2]):
            offset = CODES + 2 * (seg[1] + i)
            writer.put(digit_word_bytes(get16(record, offset)), field_label(offset))
    elif kind == "digit_bytes":
        writer.put([encode_digit_byte(b) for b in record[seg[1] : seg[1] + seg[2]]], field_label(seg[1]))
    elif kind == "fill":
        writer.put(b"\xff" * seg[1], "reserved (0xFF)")
    elif kind == "const":
        writer.put(seg[1], "constant")
    elif kind == "crc":
        writer.put([crc8(writer.image[o] for o in seg[1])], "header CRC")
    elif kind == "ib_codes":
        for i in range(seg[2]):
            offset = CODES + 2 * (seg[1] + i)
            data = digit_word_bytes(get16(record, offset))
            writer.put(data + [crc8(data)], "code record of individualCodes[%d]" % (seg[1] + i))
    elif kind == "ib_keys":
        for i in range(seg[2]):
            slot = KEYS + 4 * (seg[1] + i)
            data = list(record[slot : slot + 3])
            writer.put(data + [crc8(data)], "key record of keys[%d]" % (seg[1] + i))
    elif kind == "ds1995_header":
        start = len(writer.image)
        for field in (SERVICE, SYSTEM):
            writer.put(digit_word_bytes(get16(record, field)), field_label(field))
        writer.put([record[FLAGS]], "configFlags")
        writer.put(digit_word_bytes(get16(record, COMMON)), field_label(COMMON))
        writer.put([crc8(writer.image[start : start + 7])], "header CRC")
    elif kind == "pad_to":
        writer.put(b"\xff" * (seg[1] - len(writer.image)), "reserved (0xFF)")
    else:
        raise ValueError("unknown segment %r" % (kind,))


# --- The layouts --------------------------------------------------------------------------------

HEADER_CRC = ("crc", list(range(7)))

APARTMENT_HEADER = [("word", SERVICE), ("word", SYSTEM), ("common_split",), HEADER_CRC]

# The concierge number is read back as well (its top byte cleared): a chip read followed by a
# write must give the chip its own number again, not the one the model held before the read.
SYSTEM_AREA = [
    ("bytes", LOCK_TIME, 1),
    ("concierge",),
    ("fill", 1),
    ("bytes", VOLUME, 1),
    ("fill", 10),
    ("keys", EXTRA, 5),
    ("fill", 9),
]

APARTMENT_16 = APARTMENT_HEADER + [("keys", KEYS, 600), ("fill", 40), ("codes", 0, 100)]

SYSTEM_KEY_16 = APARTMENT_HEADER + [("keys", KEYS, 600)] + SYSTEM_AREA + [("codes", 0, 100)]

# Header of the key-list layouts: the CRC takes the master key in reverse order.
KEY_LIST_HEADER = [("word", SERVICE), ("bytes", MASTER, 3), ("const", b"\x01\x00"), ("crc", [0, 1, 4, 3, 2, 5, 6])]


def key_list_block(k):
    return [
        ("keys", KEYS + 4 * 670 * k, 670),
        ("fill", 6),
        ("keys", EXTRA + 4 * 7 * k, 7),
        ("fill", 3),
    ]


KEY_LIST_16 = KEY_LIST_HEADER + key_list_block(0)

KEY_LIST_64 = KEY_LIST_HEADER + key_list_block(0)
for _k in (1, 2, 3):
    KEY_LIST_64 = KEY_LIST_64 + [("fill", 8)] + key_list_block(_k)


def concierge_layout(n, size):
    return [
        ("keys", MASTER, 1),
        ("fill", 1),
        ("bytes", AUX, 1),
        ("bytes", FLAGS, 1),
        ("low_byte", COMMON),
        ("fill", 1),
        ("keys", KEYS, n),
        ("pad_to", size),
    ]


DOUBLE_APARTMENT_64 = [
    ("bcd_word", SERVICE),
    ("word", SYSTEM),
    ("common_split",),
    HEADER_CRC,
    ("keys", KEYS, 600),
    ("fill", 40),
    ("codes", 0, 100),
    ("fill", 8),
    ("keys", KEYS + 4 * 600, 600),
    ("fill", 40),
    ("codes", 100, 100),
    ("digit_bytes", APARTMENT_BYTES, 800),
]

SYSTEM_KEY_64 = SYSTEM_KEY_16 + [
    ("fill", 8),
    ("keys", KEYS + 4 * 600, 600),
    ("fill", 248),
    ("keys", KEYS + 4 * 1200, 600),
    ("fill", 42),
    ("codes", 100, 100),
    ("fill", 8),
    ("keys", KEYS + 4 * 1800, 600),
    ("pad_to", 8192),
]

IBUTTON_96 = [
    ("ib_codes", 0, 200),
    ("fill", 8),
    ("word", SERVICE),
    ("word", SYSTEM),
    ("bytes", FLAGS, 1),
    ("word", COMMON),
    ("crc", list(range(608, 615))),
    ("fill", 8),
    ("ib_keys", 0, 1800),
    ("pad_to", 8192),
]

# The chip holds 400 key records; the reserved area after them is never taken for keys, so
# records there that happen to check cannot become keys nobody enrolled. The saver (used only to
# build test images) writes 400 and pads.
IBUTTON_95_LOAD = [("ib_codes", 0, 100), ("fill", 4), ("ds1995_header",), ("fill", 8), ("ib_keys", 0, 400)]
IBUTTON_95_SAVE = [("ib_codes", 0, 100), ("fill", 4), ("ds1995_header",), ("fill", 8), ("ib_keys", 0, 400), ("pad_to", 2048)]

# What a loader does after its segments: ("empty_keys_from", n), ("fill16", offset, count,
# value), ("set", offset, value), ("and", offset, mask).
CODES_100_EMPTY = ("fill16", CODES + 200, 100, 0xFFFF)


class Layout:
    def __init__(self, name, load, save, after_load, cli_encodes=True):
        self.name = name
        self.load = load
        self.save = save
        self.after_load = after_load
        self.cli_encodes = cli_encodes


APARTMENT_LAYOUT_16 = Layout("ApartmentLayout16", APARTMENT_16, APARTMENT_16, [("empty_keys_from", 600), CODES_100_EMPTY])

LAYOUTS = {
    (0, "24c16"): APARTMENT_LAYOUT_16,
    (1, "24c16"): APARTMENT_LAYOUT_16,
    (8, "24c16"): APARTMENT_LAYOUT_16,
    (9, "24c16"): Layout("SystemKeyLayout16", SYSTEM_KEY_16, SYSTEM_KEY_16, [("empty_keys_from", 600), CODES_100_EMPTY]),
    (2, "24c16"): Layout("KeyListLayout16", KEY_LIST_16, KEY_LIST_16, [("set", AUX, 0), ("empty_keys_from", 670)]),
    (3, "24c16"): Layout("ConciergeLayout16", concierge_layout(480, 2048), concierge_layout(480, 2048), [("empty_keys_from", 480)]),
    (3, "24c64"): Layout("ConciergeLayout64", concierge_layout(1200, 8192), concierge_layout(1200, 8192), [("empty_keys_from", 1200)]),
    (4, "24c64"): Layout("DoubleApartmentLayout64", DOUBLE_APARTMENT_64, DOUBLE_APARTMENT_64, [("empty_keys_from", 1200)]),
    (5, "ds1996"): Layout("IButtonLayout96", IBUTTON_96, IBUTTON_96, [("empty_keys_from", 1800)]),
    (5, "ds1995"): Layout("IButtonLayout95", IBUTTON_95_LOAD, IBUTTON_95_SAVE, [("empty_keys_from", 400)], cli_encodes=False),
    (6, "24c64"): Layout("SystemKeyLayout64", SYSTEM_KEY_64, SYSTEM_KEY_64, [("set", AUX, 0), ("empty_keys_from", 2400)]),
    # A 24C16 read for ZEB-52R: the apartment loader, then the conversion clears bits 7 and 5.
    (6, "24c16"): Layout(
        "ApartmentLayout16 + conversion to ZEB-52R",
        APARTMENT_16,
        APARTMENT_16,
        [("empty_keys_from", 600), CODES_100_EMPTY, ("and", FLAGS, 0x5F)],
        cli_encodes=False,
    ),
    (7, "24c64"): Layout("KeyListLayout64", KEY_LIST_64, KEY_LIST_64, []),
}


def layout_of(type_index, chip):
    return LAYOUTS[(type_index, chip)]


def decode(type_index, chip, image, base=None, on_damage="continue"):
    """Loads an image as the layout of (type, chip) does, starting from base (default: the
    program-start record), with typeName set first. Returns (record, state); state["aborted"]
    is True when a DS1995 integrity failure was answered with abort (the loader stopped)."""
    layout = layout_of(type_index, chip)
    record = bytearray(base) if base is not None else program_start_record()
    set_type_name(record, type_index)
    reader = Reader(image)
    state = {"damaged": False, "aborted": False, "on_damage": on_damage}
    for seg in layout.load:
        load_segment(seg, reader, record, state)
        if state["aborted"]:
            return record, state
    for op in layout.after_load:
        if op[0] == "empty_keys_from":
            record[KEYS + 4 * op[1] : KEYS + 4 * KEY_SLOTS] = b"\xff" * (4 * (KEY_SLOTS - op[1]))
        elif op[0] == "fill16":
            for i in range(op[2]):
                put16(record, op[1] + 2 * i, op[3])
        elif op[0] == "set":
            record[op[1]] = op[2]
        elif op[0] == "and":
            record[op[1]] &= op[2]
    return record, state


def encode_labelled(type_index, chip, record):
    """The saver's image and, per byte, what it holds."""
    writer = Writer()
    for seg in layout_of(type_index, chip).save:
        save_segment(seg, writer, record)
    return bytes(writer.image), writer.labels


def encode(type_index, chip, record):
    return encode_labelled(type_index, chip, record)[0]


def random_digit_word(rng):
    """A DigitWord of four decimal digits, now and then the empty 0xFFFF."""
    if rng.random() < 0.1:
        return 0xFFFF
    return sum(rng.randrange(10) << (4 * i) for i in range(4))


def random_record(rng, type_index, valid_digits=True):
    """A random record with typeName of the type; with valid_digits, every digit-coded field
    holds decimal digits (or is empty), so that a save and a load give it back."""
    record = bytearray(rng.randbytes(RECORD_SIZE))
    set_type_name(record, type_index)
    if valid_digits:
        for offset in [SERVICE, SYSTEM, COMMON] + [CODES + 2 * a for a in range(200)]:
            put16(record, offset, random_digit_word(rng))
        for i in range(800):
            record[APARTMENT_BYTES + i] = 0xFF if rng.random() < 0.1 else rng.randrange(10) << 4 | rng.randrange(10)
    return record


def describe_image_offset(type_index, chip, offset):
    """Names what the layout keeps at an image offset (the field and element)."""
    labels = encode_labelled(type_index, chip, program_start_record())[1]
    if offset < len(labels):
        return labels[offset]
    return "beyond the image the layout writes"
