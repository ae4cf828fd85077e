/*
 * Parses one control line into whitespace-separated words and dispatches on the first word to a
 * helper, which reads its own arguments and calls the emulator. The shared parsers check every
 * number against its range and throw CommandError with the reason. runControlCommand turns that
 * into an "error: ..." line. Each helper parses all its words before its first emulator call, so a
 * line refused for its arguments changes nothing. Successful commands answer "ok" with what was
 * done or found.
 */
#include "ControlCommands.h"

#include "FileIo.h"
#include "PtyEmulator.h"

#include <charconv>
#include <iterator>
#include <sstream>
#include <vector>

namespace okran::emu {
namespace {

using Words = std::vector<std::string>;

// Thrown by every parser and command below and caught only in runControlCommand, where its text
// becomes the answer.
struct CommandError {
    std::string text;
};

// Splits on any run of whitespace, so "insert  24c16" and "insert\t24c16" give the same two words;
// a blank line gives none.
Words splitWords(std::string_view line) {
    std::istringstream in{std::string(line)};
    return Words(std::istream_iterator<std::string>(in), std::istream_iterator<std::string>());
}

// The whole word must be a number within low..high inclusive. "12x" stops early and is refused, as
// are an empty word and "+5"; "-1" parses but fails a low of 0.
long parseNumber(const std::string& word, int base, long low, long high, const char* what) {
    long value = 0;
    const char* end = word.data() + word.size();
    const auto [ptr, ec] = std::from_chars(word.data(), end, value, base);
    if (ec != std::errc() || ptr != end || value < low || value > high)
        throw CommandError{std::string("bad ") + what + " '" + word + "'"};
    return value;
}

// Hex with an optional 0x: "0x1F" and "1f" give 31, while "100" is 256 and refused. "0x" alone
// keeps both characters and fails as hex.
std::uint8_t parseByte(const std::string& word) {
    std::string digits = word;
    if (digits.size() > 2 && (digits.rfind("0x", 0) == 0 || digits.rfind("0X", 0) == 0))
        digits = digits.substr(2);
    return static_cast<std::uint8_t>(parseNumber(digits, 16, 0, 255, "byte"));
}

const std::string& wordAt(const Words& words, std::size_t i, const char* what) {
    if (i >= words.size()) throw CommandError{std::string("missing ") + what};
    return words[i];
}

// "any" gives kAnyBlock; otherwise a decimal block from 0 to 1048576.
int parseBlock(const Words& words, std::size_t i) {
    const std::string& word = wordAt(words, i, "block number");
    if (word == "any") return kAnyBlock;
    return static_cast<int>(parseNumber(word, 10, 0, 1 << 20, "block number"));
}

// A missing count means once, and "forever" gives kForever.
int parseTimes(const Words& words, std::size_t i) {
    if (i >= words.size()) return 1;
    if (words[i] == "forever") return kForever;
    return static_cast<int>(parseNumber(words[i], 10, 1, 1 << 20, "count"));
}

ChipKind parseKind(const std::string& word) {
    const auto kind = chipKindFromName(word);
    if (!kind)
        throw CommandError{"unknown chip kind '" + word + "' (24c16 24c32 24c64 ds1995 ds1996)"};
    return *kind;
}

KeyReader parseReader(const std::string& word) {
    if (word == "tm") return KeyReader::TouchMemory;
    if (word == "rfid") return KeyReader::Rfid;
    throw CommandError{"unknown reader '" + word + "' (tm or rfid)"};
}

std::string insert(PtyEmulator& emu, const Words& w) {
    const ChipKind kind = parseKind(wordAt(w, 1, "chip kind"));
    std::string note;
    // Without a file the chip is blank; with one, at most the chip's size is read.
    Chip chip = blankChip(kind);
    if (w.size() > 2) {
        // Never more than the chip holds, and never a wait: a device is read as far as the
        // chip goes, a FIFO or a socket is refused, so the main loop stays free for signals.
        const std::size_t size = chipKindInfo(kind).size;
        FileRead file = readFileStart(w[2], size, FileKinds::RegularOrDevice);
        if (!file.ok) throw CommandError{"cannot read '" + w[2] + "': " + file.error};
        if (file.longer) note = " (file longer than the chip: cut)";
        if (file.bytes.size() < size) note = " (file shorter than the chip: rest 0xFF)";
        chip = makeChip(kind, std::move(file.bytes));
    }
    // Both insert and swap end here, so they behave the same.
    emu.insertChip(std::move(chip));
    return std::string("ok inserted ") + chipKindInfo(kind).name + note;
}

std::string save(PtyEmulator& emu, const Words& w) {
    const std::string& path = wordAt(w, 1, "file name");
    // Refused without a chip; the byte count answered is the size of the chip's whole memory.
    const auto chip = emu.chip();
    if (!chip) throw CommandError{"no chip inserted"};
    // Replaced whole, or written in place on a device or a FIFO that has a reader; never a wait.
    const std::string error = writeFileReplacing(path, chip->bytes);
    if (!error.empty()) throw CommandError{"cannot write '" + path + "': " + error};
    return "ok saved " + std::to_string(chip->bytes.size()) + " bytes";
}

std::string key(PtyEmulator& emu, const Words& w) {
    const KeyReader reader = parseReader(wordAt(w, 1, "reader"));
    // The three bytes are hex words 2 to 4, in the order the reader sends them.
    std::array<std::uint8_t, 3> bytes{};
    for (std::size_t i = 0; i < 3; ++i)
        bytes[i] = parseByte(wordAt(w, 2 + i, "key byte"));
    // Read before the key is presented, so the answer tells whether that reader mode was running
    // at the touch. The key is presented either way.
    const bool listening = emu.readerMode() == reader;
    emu.presentKey(reader, bytes);
    return listening ? "ok key sent" : "ok key ignored: that reader mode is not running";
}

std::string raw(PtyEmulator& emu, const Words& w) {
    std::vector<std::uint8_t> bytes;
    std::chrono::milliseconds gap{0};
    // "gap MS" may stand anywhere among the bytes and takes the next word; given twice, the last
    // wins. So "raw 01 gap 5 02" sends bytes 01 and 02 with a gap of 5.
    for (std::size_t i = 1; i < w.size(); ++i) {
        if (w[i] == "gap") {
            gap = std::chrono::milliseconds(
                parseNumber(wordAt(w, i + 1, "gap"), 10, 0, 10000, "gap"));
            ++i;
            continue;
        }
        bytes.push_back(parseByte(w[i]));
    }
    // A line holding only "gap MS" is refused as well.
    if (bytes.empty()) throw CommandError{"no bytes"};
    emu.sendRaw(bytes, gap);
    return "ok sent " + std::to_string(bytes.size()) + " bytes";
}

std::string fault(PtyEmulator& emu, const Words& w) {
    const std::string& name = wordAt(w, 1, "fault name");
    Fault f;
    if (name == "silence") {
        f.kind = FaultKind::Silence;
        // Unlike the other faults, silence without a count lasts forever.
        f.times = w.size() > 2 ? parseTimes(w, 2) : kForever;
    } else if (name == "drop" || name == "checksum" || name == "echo") {
        f.kind = name == "drop"       ? FaultKind::DropBlockReply
                 : name == "checksum" ? FaultKind::WrongBlockChecksum
                                      : FaultKind::WrongWriteEcho;
        f.block = parseBlock(w, 2);
        f.times = parseTimes(w, 3);
    } else if (name == "check") {
        f.kind = FaultKind::CheckReply;
        f.value = parseByte(wordAt(w, 2, "reply byte"));
        f.times = parseTimes(w, 3);
    } else if (name == "split") {
        f.kind = FaultKind::SplitReply;
        f.block = parseBlock(w, 2);
        // Position 1 to 128 and gap 0 to 60000 ms; the block, position and gap words are required
        // and the count is optional.
        f.splitAt = static_cast<std::size_t>(
            parseNumber(wordAt(w, 3, "split position"), 10, 1, 128, "split position"));
        f.gap = std::chrono::milliseconds(parseNumber(wordAt(w, 4, "gap"), 10, 0, 60000, "gap"));
        f.times = parseTimes(w, 5);
    } else if (name == "stuck") {
        f.kind = FaultKind::StuckByte;
        const std::string& word = wordAt(w, 2, "address");
        // The 0x prefix is checked here directly, so "0x1FFF" and "8191" both name the top of the
        // allowed 0 to 8191. A bare "0x" leaves an empty word and is refused.
        const bool hex = word.rfind("0x", 0) == 0 || word.rfind("0X", 0) == 0;
        f.address = static_cast<std::size_t>(
            parseNumber(hex ? word.substr(2) : word, hex ? 16 : 10, 0, 8191, "address"));
        // No count word is read for a stuck byte.
        f.times = kForever;
    } else {
        throw CommandError{"unknown fault '" + name + "'"};
    }
    emu.injectFault(f);
    return "ok fault " + name;
}

// The fields come in a fixed order, e.g. "ok chip=none reader=off port=unplugged packets=0".
std::string status(PtyEmulator& emu) {
    std::string text = "ok";
    const auto chip = emu.chip();
    text += chip ? std::string(" chip=") + chipKindInfo(chip->kind).name : " chip=none";
    const auto reader = emu.readerMode();
    text += reader ? (*reader == KeyReader::TouchMemory ? " reader=tm" : " reader=rfid")
                   : " reader=off";
    text += emu.plugged() ? " port=" + emu.portPath() : " port=unplugged";
    text += " packets=" + std::to_string(emu.packetCount());
    return text;
}

std::string lastPacket(PtyEmulator& emu) {
    const auto last = emu.lastPacket();
    if (!last) return "ok no packets";
    const ReceivedPacket& p = *last;
    std::ostringstream out;
    // The code is converted to int so that it prints as a number.
    out << "ok " << emu.packetCount() << " packets; last: code " << int(p.code) << ", "
        << p.params.size() << " parameter bytes" << (p.known ? "" : ", unknown code")
        << (p.complete ? "" : ", incomplete");
    return out.str();
}

std::string run(PtyEmulator& emu, const Words& w) {
    // w is never empty here, because runControlCommand answers an empty line itself.
    const std::string& cmd = w[0];
    if (cmd == "help") return controlCommandHelp();
    if (cmd == "insert" || cmd == "swap") return insert(emu, w);
    if (cmd == "remove") {
        emu.removeChip();
        return "ok chip removed";
    }
    if (cmd == "save") return save(emu, w);
    if (cmd == "key") return key(emu, w);
    if (cmd == "raw") return raw(emu, w);
    if (cmd == "fault") return fault(emu, w);
    if (cmd == "clear") {
        emu.clearFaults();
        return "ok faults cleared";
    }
    if (cmd == "unplug") {
        emu.unplug();
        return "ok unplugged";
    }
    if (cmd == "replug") {
        std::string error;
        // replug's own error text becomes the answer.
        if (!emu.replug(&error)) throw CommandError{error};
        return "ok port=" + emu.portPath();
    }
    if (cmd == "linerate") {
        const std::string& on = wordAt(w, 1, "on or off");
        // Only the exact words "on" and "off" are accepted.
        if (on != "on" && on != "off") throw CommandError{"linerate takes on or off"};
        emu.setLineRate(on == "on");
        return "ok linerate " + on;
    }
    if (cmd == "status") return status(emu);
    if (cmd == "packets") return lastPacket(emu);
    throw CommandError{"unknown command '" + cmd + "' (try help)"};
}

} // namespace

std::string runControlCommand(PtyEmulator& emulator, std::string_view line) {
    const Words words = splitWords(line);
    // Only the first character of the first word is checked, so "#note" and "# note" both answer
    // an empty string.
    if (words.empty() || words[0][0] == '#') return "";
    try {
        // Only CommandError becomes an answer; any other exception goes on to the caller.
        return run(emulator, words);
    } catch (const CommandError& e) {
        return "error: " + e.text;
    }
}

// A string literal has static storage, so the returned pointer stays valid for the whole run.
const char* controlCommandHelp() {
    return R"(Commands (one a line; each answers "ok ..." or "error: ..."):
  insert KIND [FILE]    insert a chip, or swap the one inserted; KIND is 24c16, 24c32,
                        24c64, ds1995 or ds1996; the chip is blank (0xFF) without FILE,
                        and FILE is cut or filled up with 0xFF to the chip's size
  swap KIND [FILE]      the same as insert
  remove                take the chip out (block commands then get no reply)
  save FILE             write the chip's whole memory to FILE
  key tm|rfid B0 B1 B2  touch a key to the Touch Memory or RFID reader; B0 B1 B2 are the
                        bytes the reader sends (hex); sent only while that reader mode runs
  raw B... [gap MS]     send bytes (hex) as they are, now, whatever the state; with a gap,
                        one byte every MS milliseconds
  fault silence [N|forever]         answer nothing to the next N commands (default forever)
  fault drop BLOCK [N|forever]      no reply to block BLOCK of a transfer (0 = the first);
                                    the adapter stays at that block
  fault checksum BLOCK [N|forever]  checksum byte of read block BLOCK off by one
  fault echo BLOCK [N|forever]      echo of write block BLOCK off by one (data still stored)
  fault check BYTE [N|forever]      answer the check with BYTE (hex) instead of 80
  fault stuck ADDRESS               the chip's byte at ADDRESS (0x hex or decimal) keeps
                                    its value whatever is written there
  fault split BLOCK AT GAP [N|forever]
                        read block BLOCK's reply as AT bytes, then the rest GAP ms later
                        BLOCK may be "any"; N defaults to 1
  clear                 remove every fault
  unplug                the port vanishes (pty closed, link removed), as a pulled cable
  replug                a fresh port after unplug (the link is pointed at it)
  linerate on|off       delay replies by the line time at 256000 baud 8N2 and the chip time
  status                chip, reader mode, port and packet count
  packets               packet count and the last packet taken
  help                  this list
  quit                  end kx21-emu
)";
}

} // namespace okran::emu
