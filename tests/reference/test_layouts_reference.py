"""Runs `okran decode` and `okran encode` on seeded random images and records and compares every
byte with the independent layout model in layouts_reference.py. Also feeds empty, odd-length,
oversized and missing inputs and checks that they fail cleanly (exit 1 and a message), never by
a crash.

Usage: python3 test_layouts_reference.py PATH/TO/okran
Environment: OKRAN_REFERENCE_SEED picks another seed (the default run is reproducible).
On failure the inputs are kept in the printed folder.
"""

import os
import random
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
sys.dont_write_bytecode = True  # keep the source folder clean

import layouts_reference as ref  # noqa: E402

TIMEOUT_SECONDS = 60
MAX_LISTED_DIFFERENCES = 8


class Run:
    def __init__(self, okran, workdir):
        self.okran = okran
        self.workdir = workdir
        self.passed = 0
        self.failures = []
        self.counter = 0

    def path(self, stem, data=None):
        self.counter += 1
        name = os.path.join(self.workdir, "%03d-%s" % (self.counter, stem))
        if data is not None:
            with open(name, "wb") as f:
                f.write(bytes(data))
        return name

    def okran_run(self, args):
        """Runs okran; returns (exit code, stderr text). A signal gives a negative code."""
        try:
            done = subprocess.run(
                [self.okran] + [str(a) for a in args],
                stdin=subprocess.DEVNULL,
                stdout=subprocess.PIPE,
                stderr=subprocess.PIPE,
                timeout=TIMEOUT_SECONDS,
                cwd=self.workdir,
            )
        except subprocess.TimeoutExpired:
            return None, "no answer within %d s" % TIMEOUT_SECONDS
        return done.returncode, done.stderr.decode("utf-8", "replace").strip()

    def ok(self):
        self.passed += 1

    def fail(self, name, detail):
        self.failures.append("FAIL %s\n    %s" % (name, detail.replace("\n", "\n    ")))


def read(path):
    with open(path, "rb") as f:
        return f.read()


def describe_exit(code, stderr):
    if code is None:
        return stderr
    if code < 0:
        return "killed by signal %d (crash)" % -code
    return "exit %d, stderr: %s" % (code, stderr or "(empty)")


# --- Comparing outputs ------------------------------------------------------------------------


def record_differences(got, want):
    """Differences of two records as lines naming the field; typeName counts up to its zero."""
    lines = []
    name_end = ref.TYPE_NAME + 40
    got_name = bytes(got[ref.TYPE_NAME : name_end]).split(b"\0")[0]
    want_name = bytes(want[ref.TYPE_NAME : name_end]).split(b"\0")[0]
    if got_name != want_name:
        lines.append("typeName: got %r, want %r" % (got_name, want_name))
    differing = [
        i for i in range(ref.RECORD_SIZE) if got[i] != want[i] and not ref.TYPE_NAME <= i < name_end
    ]
    for i in differing[:MAX_LISTED_DIFFERENCES]:
        lines.append(
            "record offset %d (%s): got 0x%02X, want 0x%02X" % (i, ref.describe_record_offset(i), got[i], want[i])
        )
    if len(differing) > MAX_LISTED_DIFFERENCES:
        fields = sorted({ref.describe_record_offset(i).split("[")[0].split(" ")[0] for i in differing})
        lines.append("... %d differing bytes in all, in %s" % (len(differing), ", ".join(fields)))
    return lines


def image_differences(type_index, chip, got, want, labels):
    lines = []
    if len(got) != len(want):
        lines.append("image length: got %d, want %d" % (len(got), len(want)))
    differing = [i for i in range(min(len(got), len(want))) if got[i] != want[i]]
    for i in differing[:MAX_LISTED_DIFFERENCES]:
        lines.append("image offset %d (%s): got 0x%02X, want 0x%02X" % (i, labels[i], got[i], want[i]))
    if len(differing) > MAX_LISTED_DIFFERENCES:
        lines.append("... %d differing bytes in all" % len(differing))
    return lines


def image_offsets_of_fields(type_index, chip):
    """Where the layout keeps each record byte in the image, for pointing at a decode fault."""
    labels = ref.encode_labelled(type_index, chip, ref.program_start_record())[1]
    where = {}
    for offset, label in enumerate(labels):
        where.setdefault(label, offset)
    return where


def decode_detail(type_index, chip, lines):
    where = image_offsets_of_fields(type_index, chip)
    out = []
    for line in lines:
        field = line.split("(", 1)[1].split(")")[0] if "(" in line else None
        if field in where:
            line += " [image offset %d]" % where[field]
        out.append(line)
    return "\n".join(out)


# --- Decode ------------------------------------------------------------------------------------


def check_decode(run, name, type_index, chip, image, base=None, base_file=None, on_damage=None):
    """Runs `okran decode` and compares the record with the reference decode."""
    image_path = run.path("image.bin", image)
    out_path = run.path("decoded.okr")
    args = ["decode", "--type", type_index, "--chip", chip]
    if base_file is None and base is not None:
        base_file = run.path("base.okr", base)
    if base_file is not None:
        args += ["--base", base_file]
    if on_damage is not None:
        args += ["--on-damage", on_damage]
    code, stderr = run.okran_run(args + [image_path, out_path])
    want, _ = ref.decode(type_index, chip, image, base, on_damage or "continue")
    if code != 0:
        run.fail(name, "decode failed: " + describe_exit(code, stderr))
        return
    if not os.path.exists(out_path):
        run.fail(name, "decode exited 0 but wrote no record")
        return
    got = read(out_path)
    if len(got) != ref.RECORD_SIZE:
        run.fail(name, "record is %d bytes, want %d" % (len(got), ref.RECORD_SIZE))
        return
    lines = record_differences(got, want)
    if lines:
        run.fail(name, "input %s\n%s" % (image_path, decode_detail(type_index, chip, lines)))
    else:
        run.ok()


def ds1995_image(record, header_good=True):
    image = bytearray(ref.encode(5, "ds1995", record))
    if not header_good:
        image[311] ^= 0x5A
    return image


def decode_images(rng, type_index, chip):
    """(description, image) pairs for one layout: random bytes, images written from records with
    valid digits (some bytes then spoiled), blank and zero chips, short images."""
    size = ref.CHIP_SIZES[chip]
    written = [ref.encode(type_index, chip, ref.random_record(rng, type_index)) for _ in range(3)]
    spoiled = bytearray(written[1])
    for _ in range(40):
        spoiled[rng.randrange(len(spoiled))] = rng.randrange(256)
    cases = [
        ("random bytes #1", rng.randbytes(size)),
        ("random bytes #2", rng.randbytes(size)),
        ("written from a record with valid digits", written[0]),
        ("written from a record, 40 bytes spoiled", spoiled),
        ("blank chip", bytes([0xFF] * size)),
        ("all zero", bytes(size)),
        ("short image", written[2][: rng.randrange(1, len(written[2]))]),
        ("short random image", rng.randbytes(rng.randrange(1, size))),
    ]
    return cases


def random_base(rng, type_index):
    base = bytearray(rng.randbytes(ref.RECORD_SIZE))
    ref.set_type_name(base, type_index)
    return base


def check_all_decodes(run, rng):
    for (type_index, chip), layout in sorted(ref.LAYOUTS.items()):
        damage = "continue" if chip == "ds1995" else None
        for description, image in decode_images(rng, type_index, chip):
            name = "decode type %d %s (%s): %s" % (type_index, chip, layout.name, description)
            check_decode(run, name, type_index, chip, image, on_damage=damage)
        # Fields the loader leaves alone must keep the values of the record it starts from.
        base = random_base(rng, type_index)
        image = ref.encode(type_index, chip, ref.random_record(rng, type_index))
        name = "decode type %d %s (%s) over a random --base record" % (type_index, chip, layout.name)
        check_decode(run, name, type_index, chip, image, base=base, on_damage=damage)
        short_base = ref.to_short_form(random_base(rng, type_index))
        name = "decode type %d %s (%s) over a short-form --base record" % (type_index, chip, layout.name)
        check_decode(
            run,
            name,
            type_index,
            chip,
            rng.randbytes(ref.CHIP_SIZES[chip]),
            base=ref.from_short_form(short_base),
            base_file=run.path("short-base.okr", short_base),
            on_damage=damage,
        )
    name = "decode with the type given as its type-list text"
    image = rng.randbytes(8192)
    out_by_name = run.path("by-name.okr")
    code, stderr = run.okran_run(["decode", "--type", ref.TYPE_NAMES[7], "--chip", "24c64", run.path("image.bin", image), out_by_name])
    if code != 0:
        run.fail(name, describe_exit(code, stderr))
    elif read(out_by_name) != ref.decode(7, "24c64", image)[0]:
        run.fail(name, "\n".join(record_differences(read(out_by_name), ref.decode(7, "24c64", image)[0])))
    else:
        run.ok()


def check_ds1995_integrity(run, rng):
    """The DS1995 header check: a damaged header either continues with the defaults or aborts."""
    good = ref.random_record(rng, 5)
    cases = [("good header", ds1995_image(good), False), ("wrong header CRC", ds1995_image(good, header_good=False), True)]
    # A password whose first byte is not a digit byte enters the check as FF FF.
    odd = bytearray(ds1995_image(good))
    odd[304:306] = bytes([0xB7, 0x12])
    odd[311] = ref.crc8([0xFF, 0xFF] + list(odd[306:311]))
    cases.append(("first password byte invalid, CRC over FF FF", odd, False))
    spoiled_password = bytearray(ds1995_image(good))
    spoiled_password[305] ^= 0x01
    cases.append(("one password byte changed", spoiled_password, True))
    # Without --on-damage nobody can be asked: the decode must settle it one way, never wait.
    image = cases[1][1]
    out = run.path("out.okr")
    expect_refusal_or_reference(
        run,
        "decode DS1995, wrong header CRC, no --on-damage",
        ["decode", "--type", 5, "--chip", "ds1995", run.path("image.bin", image), out],
        out,
        ref.decode(5, "ds1995", image)[0],
    )
    for description, image, damaged in cases:
        assert ref.decode(5, "ds1995", image)[1]["damaged"] == damaged
        base = random_base(rng, 5)
        check_decode(run, "decode DS1995, %s, --on-damage continue" % description, 5, "ds1995", image, base=base, on_damage="continue")
        name = "decode DS1995, %s, --on-damage abort" % description
        if not damaged:
            check_decode(run, name, 5, "ds1995", image, base=base, on_damage="abort")
            continue
        out_path = run.path("aborted.okr")
        code, stderr = run.okran_run(
            ["decode", "--type", 5, "--chip", "ds1995", "--base", run.path("base.okr", base), "--on-damage", "abort", run.path("image.bin", image), out_path]
        )
        if code != 1 or not stderr:
            run.fail(name, "want exit 1 with a message; " + describe_exit(code, stderr))
        elif os.path.exists(out_path):
            # Writing the partly loaded record is tolerable only if it is exactly that record.
            lines = record_differences(read(out_path), ref.decode(5, "ds1995", image, base, "abort")[0])
            if lines:
                run.fail(name, "an aborted decode wrote a record unlike the partly loaded one:\n" + "\n".join(lines))
            else:
                run.ok()
        else:
            run.ok()


# --- Encode ------------------------------------------------------------------------------------


def check_encode(run, name, type_index, chip, model_bytes, record):
    """Runs `okran encode` on a data file and compares the image with the reference save of
    record (the record the data file stands for)."""
    model_path = run.path("model.okr", model_bytes)
    out_path = run.path("encoded.bin")
    args = ["encode", "--type", type_index, "--chip", chip]
    if int(type_index) == 3 and chip == "24c16":
        # The records hold keys of all 40 apartments; the 24C16 layout takes those of 1 to 16.
        args.append("--drop-keys-beyond-chip")
    code, stderr = run.okran_run(args + [model_path, out_path])
    if code != 0:
        run.fail(name, "encode failed: " + describe_exit(code, stderr))
        return
    if read(model_path) != bytes(model_bytes):
        run.fail(name, "encode changed its input data file")
        return
    if not os.path.exists(out_path):
        run.fail(name, "encode exited 0 but wrote no image")
        return
    want, labels = ref.encode_labelled(type_index, chip, record)
    lines = image_differences(type_index, chip, read(out_path), want, labels)
    if lines:
        run.fail(name, "input %s\n%s" % (model_path, "\n".join(lines)))
    else:
        run.ok()


def encode_records(rng, type_index):
    blank = ref.program_start_record()
    ref.set_type_name(blank, type_index)
    return [
        ("record with valid digits #1", ref.random_record(rng, type_index)),
        ("record with valid digits #2", ref.random_record(rng, type_index)),
        ("fully random record", ref.random_record(rng, type_index, valid_digits=False)),
        ("fully random record #2", ref.random_record(rng, type_index, valid_digits=False)),
        ("program-start record", blank),
    ]


def check_all_encodes(run, rng):
    for (type_index, chip), layout in sorted(ref.LAYOUTS.items()):
        if not layout.cli_encodes:
            continue
        for description, record in encode_records(rng, type_index):
            name = "encode type %d %s (%s): %s" % (type_index, chip, layout.name, description)
            check_encode(run, name, type_index, chip, record, record)
        short = ref.to_short_form(ref.random_record(rng, type_index))
        name = "encode type %d %s (%s): short-form data file" % (type_index, chip, layout.name)
        check_encode(run, name, type_index, chip, short, ref.from_short_form(short))


# --- Inputs that must fail cleanly -------------------------------------------------------------


def expect_clean_failure(run, name, args, out_path, codes=(1,)):
    code, stderr = run.okran_run(args)
    if code is None or code < 0:
        run.fail(name, describe_exit(code, stderr))
    elif code not in codes or not stderr:
        run.fail(name, "want exit %s with a message on stderr; %s" % (" or ".join(map(str, codes)), describe_exit(code, stderr)))
    elif out_path is not None and os.path.exists(out_path):
        run.fail(name, "a failed run left an output file %s" % out_path)
    else:
        run.ok()


def expect_refusal_or_reference(run, name, args, out_path, want):
    """Inputs whose handling is the tool's choice: a clean refusal (exit 1, message, no output)
    or success with exactly the reference result; never a crash."""
    code, stderr = run.okran_run(args)
    if code is None or code < 0:
        run.fail(name, describe_exit(code, stderr))
    elif code == 1 and stderr and not os.path.exists(out_path):
        run.ok()
    elif code == 0 and os.path.exists(out_path) and read(out_path) == bytes(want):
        run.ok()
    elif code == 0 and os.path.exists(out_path):
        got = read(out_path)
        if len(want) == ref.RECORD_SIZE and len(got) == ref.RECORD_SIZE:
            lines = record_differences(got, want)
        else:
            differing = [i for i in range(min(len(got), len(want))) if got[i] != want[i]]
            lines = ["output is %d bytes, want %d; %d bytes differ, the first at %s (or a refusal)"
                     % (len(got), len(want), len(differing), differing[0] if differing else "none")]
        if lines:
            run.fail(name, "\n".join(lines))
        else:
            run.ok()
    else:
        run.fail(name, "want a refusal with exit 1, a message and no output, or the reference result; " + describe_exit(code, stderr))


def check_bad_inputs(run, rng):
    missing = os.path.join(run.workdir, "does-not-exist.bin")
    valid_image = ref.encode(0, "24c16", ref.random_record(rng, 0))
    image_path = run.path("valid.bin", valid_image)
    valid_model = ref.random_record(rng, 4)
    model_path = run.path("valid.okr", valid_model)

    # Data files must be 11120 bytes or at least 12324 bytes.
    for length in (0, 5, 11119, 11121, 12323):
        data = bytes(valid_model[:length]) if length <= ref.RECORD_SIZE else bytes(valid_model)
        out = run.path("out.bin")
        expect_clean_failure(run, "encode from a %d-byte data file" % length, ["encode", "--type", 4, "--chip", "24c64", run.path("odd.okr", data), out], out)
        out = run.path("out.okr")
        expect_clean_failure(
            run,
            "decode over a %d-byte --base data file" % length,
            ["decode", "--type", 0, "--chip", "24c16", "--base", run.path("odd.okr", data), image_path, out],
            out,
        )
    out = run.path("out.bin")
    expect_clean_failure(run, "encode from a missing data file", ["encode", "--type", 4, "--chip", "24c64", missing, out], out)
    out = run.path("out.okr")
    expect_clean_failure(run, "decode of a missing image", ["decode", "--type", 0, "--chip", "24c16", missing, out], out)
    out = run.path("out.okr")
    expect_clean_failure(run, "decode of a folder instead of an image", ["decode", "--type", 0, "--chip", "24c16", run.workdir, out], out)
    expect_clean_failure(
        run,
        "decode into a folder that does not exist",
        ["decode", "--type", 0, "--chip", "24c16", image_path, os.path.join(missing, "out.okr")],
        None,
    )
    expect_clean_failure(
        run,
        "encode into a folder that does not exist",
        ["encode", "--type", 4, "--chip", "24c64", model_path, os.path.join(missing, "out.bin")],
        None,
    )

    # Empty and oversized images, oversized data files: refused, or taken as the layouts take
    # them (missing bytes read as 0xFF, bytes beyond the layout ignored).
    for type_index, chip in ((0, "24c16"), (5, "ds1996"), (6, "24c64")):
        size = ref.CHIP_SIZES[chip]
        for description, image in (
            ("empty image", b""),
            ("image one byte longer than the chip", rng.randbytes(size + 1)),
            ("image of 64 KiB", rng.randbytes(65536)),
        ):
            out = run.path("out.okr")
            expect_refusal_or_reference(
                run,
                "decode type %d %s: %s" % (type_index, chip, description),
                ["decode", "--type", type_index, "--chip", chip, run.path("image.bin", image), out],
                out,
                ref.decode(type_index, chip, image)[0],
            )
    long_model = ref.random_record(rng, 6)
    for extra in (1, 65536):
        out = run.path("out.bin")
        expect_refusal_or_reference(
            run,
            "encode from a data file %d bytes too long" % extra,
            ["encode", "--type", 6, "--chip", "24c64", run.path("long.okr", bytes(long_model) + rng.randbytes(extra)), out],
            out,
            ref.encode(6, "24c64", long_model),
        )

    # Types and chip kinds without a layout, and words that are no type or chip at all.
    no_layout_decode = [(0, "24c64"), (2, "ds1996"), (4, "24c16"), (7, "24c16"), (5, "24c64"), (1, "24c32"), (3, "ds1995")]
    for type_index, chip in no_layout_decode:
        out = run.path("out.okr")
        expect_clean_failure(
            run, "decode type %d %s (no layout)" % (type_index, chip), ["decode", "--type", type_index, "--chip", chip, image_path, out], out, codes=(1, 2)
        )
    no_layout_encode = [(5, "ds1995"), (6, "24c16"), (0, "24c64"), (4, "24c16"), (2, "24c32")]
    for type_index, chip in no_layout_encode:
        out = run.path("out.bin")
        expect_clean_failure(
            run, "encode type %d %s (no writer)" % (type_index, chip), ["encode", "--type", type_index, "--chip", chip, model_path, out], out, codes=(1, 2)
        )
    for words in (
        ["--type", "10", "--chip", "24c16"],
        ["--type", "-1", "--chip", "24c16"],
        ["--type", "ZEB-99", "--chip", "24c16"],
        ["--type", "0", "--chip", "24c99"],
        ["--type", "0", "--chip", ""],
        ["--type", "5", "--chip", "ds1995", "--on-damage", "maybe"],
    ):
        out = run.path("out.okr")
        expect_clean_failure(run, "decode with %s" % " ".join(words), ["decode"] + words + [image_path, out], out, codes=(1, 2))


def main():
    if len(sys.argv) != 2:
        print("usage: test_layouts_reference.py PATH/TO/okran", file=sys.stderr)
        return 2
    okran = os.path.abspath(sys.argv[1])
    seed = int(os.environ.get("OKRAN_REFERENCE_SEED", "20240611"))
    print("okran: %s, seed %d" % (okran, seed))
    workdir = tempfile.mkdtemp(prefix="okran-layouts-")
    run = Run(okran, workdir)
    rng = random.Random(seed)
    for section in (check_all_decodes, check_ds1995_integrity, check_all_encodes, check_bad_inputs):
        section(run, rng)
    for failure in run.failures:
        print(failure)
    if run.failures:
        print("inputs kept in %s" % workdir)
    else:
        shutil.rmtree(workdir, ignore_errors=True)
    print("%d passed, %d failed" % (run.passed, len(run.failures)))
    return 1 if run.failures else 0


if __name__ == "__main__":
    sys.exit(main())
