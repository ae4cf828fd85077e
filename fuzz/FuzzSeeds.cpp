// Writes the starting corpus of every fuzz target into FOLDER/<target>/: chip images and data
// files of a new controller of each type (made by our own savers), argument lists, adapter
// exchanges and control commands as the programs use them.
//
//     fuzz_seeds FOLDER

#include "DataFile.h"
#include "FileIo.h"
#include "Layouts.h"
#include "tables/TableCsv.h"

#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

using namespace okran;
using Bytes = std::vector<std::uint8_t>;

namespace {

std::filesystem::path gRoot;

void put(const std::string& target, const std::string& name, const Bytes& bytes) {
    std::filesystem::create_directories(gRoot / target);
    const std::string error = writeFileReplacing((gRoot / target / name).string(), bytes);
    if (!error.empty()) std::cerr << "fuzz_seeds: " << name << ": " << error << "\n";
}

void putText(const std::string& target, const std::string& name, const std::string& text) {
    put(target, name, Bytes(text.begin(), text.end()));
}

ControllerModel newModel(ControllerType type) {
    ControllerModel model = programStartModel();
    resetModel(model, type);
    return model;
}

Bytes readBlockReply(std::uint8_t fill) {
    Bytes reply(128, fill);
    reply.push_back(static_cast<std::uint8_t>(fill * 128));
    return reply;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: fuzz_seeds FOLDER\n";
        return 2;
    }
    gRoot = argv[1];

    // Layouts: the layout's and the type's selector bytes, then the image a new controller of
    // that type saves.
    for (int id = 0; id < 10; ++id) {
        const auto layout = static_cast<LayoutId>(id);
        for (ControllerType type = 0; type < kTypeCount; ++type) {
            if (layoutFor(type, layoutChip(layout)) != layout) continue;
            const auto image = saveLayout(layout, newModel(type));
            if (!image) continue;
            Bytes seed{static_cast<std::uint8_t>(id), static_cast<std::uint8_t>(type)};
            seed.insert(seed.end(), image->begin(), image->end());
            put("fuzz_layouts", std::string(layoutName(layout)) + "-" + std::to_string(type), seed);
            break;
        }
    }

    // Data files: the full and the short form of a new controller of each type.
    for (ControllerType type = 0; type < kTypeCount; ++type) {
        const Bytes full = encodeDataFile(newModel(type));
        put("fuzz_data_file", "type" + std::to_string(type) + ".okr", full);
        put("fuzz_data_file", "type" + std::to_string(type) + "-short.okr",
            Bytes(full.begin(), full.begin() + 11120));
    }

    // Argument lists: the option table, then the arguments; '|' stands for the NUL between.
    const char* argumentLists[] = {
        "--type=,--chip=,--base=,--on-damage=|--type|3|--chip|24c64|in.bin|out.okr",
        "--type=,--chip=|--type=ZEB-51|--chip=ds1996|--|-x.okr",
        "--json,--all,--ds1995|--json|--all|model.okr",
        "--type1=,--type2=,--list,--out-type=|--type1|5|a.okr|b.bin|--list",
        "--chip=,--yes|--chip|24C32|--yes|--yes",
    };
    int n = 0;
    for (const std::string list : argumentLists) {
        Bytes bytes(list.begin(), list.end());
        for (std::uint8_t& b : bytes)
            if (b == '|') b = 0;
        put("fuzz_arguments", "args" + std::to_string(n++), bytes);
    }

    // Key tables: the CSV a new controller of each type exports, with a key and a code set.
    for (ControllerType type = 0; type < kTypeCount; ++type) {
        ControllerModel model = newModel(type);
        model.keys[0] = KeyCode::fromMemory(0x12, 0x34, 0x56);
        // The header and the first rows: a whole table is up to 2680 lines, too long to mutate.
        std::string csv = exportTableCsv(model, type, false, 1);
        std::size_t end = 0;
        for (int line = 0; line < 6 && end != std::string::npos; ++line)
            end = csv.find('\n', end == 0 ? 0 : end + 1);
        if (end != std::string::npos) csv.resize(end + 1);
        Bytes seed{static_cast<std::uint8_t>(type)};
        seed.insert(seed.end(), csv.begin(), csv.end());
        put("fuzz_table_csv", "type" + std::to_string(type) + ".csv", seed);
    }

    // The protocol machine: insert a 24C16, a check, two block reads, a write block, a key mode.
    // Steps: 2 insert (kind, length), 0 bytes from the PC (length, bytes), 1 time passes,
    // 6 a key (reader, three bytes), 4 a fault (kind, block, times, value, split, gap).
    put("fuzz_adapter_protocol", "read",
        {2, 0, 0,  0,  3,  11, 1,  1,  1,  10, 0, 18, 5, 1,  2, 3, 4, 5, 6, 7,
         8, 9, 10, 11, 12, 13, 14, 15, 16, 0,  0, 2,  9, 11, 6, 0, 1, 2, 3});
    put("fuzz_adapter_protocol", "faults",
        {2, 4, 0, 4, 1, 2, 1, 0x80, 64, 20, 4, 5, 255, 255, 0, 0, 0, 0, 2, 11, 4, 1, 4, 1});

    putText("fuzz_control_commands", "session",
            "help\ninsert 24c64\nstatus\nfault drop 3 2\nfault split any 64 50 forever\n"
            "fault check 7f\nkey tm 01 02 03\nraw 80 81 gap 5\nlinerate on\nclear\nremove\n"
            "unplug\nreplug\npackets\n");

    // The link: a check answered, a good and a bad block, a write echo, a burst, key packets.
    // Steps: kind, reply length less one (0xFF: silence), reply; a key poll then takes the
    // packet length it reads.
    Bytes link{0, 0, 0x80};
    const Bytes good = readBlockReply(0x21);
    link.push_back(1);
    link.push_back(static_cast<std::uint8_t>(good.size() - 1));
    link.insert(link.end(), good.begin(), good.end());
    link.insert(link.end(), {2, 0, 0x10, 3, 0xFF, 4, 3, 0x01, 0x02, 0x03, 0x06, 4});
    put("fuzz_link_receive", "exchanges", link);
    return 0;
}
