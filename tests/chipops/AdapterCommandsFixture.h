#pragma once
// okran's adapter commands run as the real binary in a scratch folder, against the emulated
// adapter found through OKRAN_KX21_PORT.

#include "PtyEmulator.h"
#include "RunOkran.h"

#include "FileIo.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace okran::testing {

using test::runOkran;

inline std::vector<std::uint8_t> pattern(std::size_t size) {
    std::vector<std::uint8_t> bytes(size);
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<std::uint8_t>(i * 7 + (i >> 7) * 31 + 1);
    return bytes;
}

class AdapterCommandsTest : public ::testing::Test {
protected:
    void SetUp() override {
        char name[] = "/tmp/okran-cli-adapter-XXXXXX";
        ASSERT_NE(::mkdtemp(name), nullptr);
        dir = name;
        ASSERT_TRUE(emulator.start());
        ::setenv("OKRAN_KX21_PORT", emulator.portPath().c_str(), 1);
        ::setenv("LANG", "C.UTF-8", 1);
        // The chips' backups go to a data folder of the test's own, beside the work folder.
        char data[] = "/tmp/okran-cli-data-XXXXXX";
        ASSERT_NE(::mkdtemp(data), nullptr);
        dataHome = data;
        ::setenv("XDG_DATA_HOME", dataHome.c_str(), 1);
    }
    void TearDown() override {
        ::unsetenv("OKRAN_KX21_PORT");
        ::unsetenv("XDG_DATA_HOME");
        emulator.stop();
        std::filesystem::remove_all(dir);
        std::filesystem::remove_all(dataHome);
    }
    std::vector<std::uint8_t> fileAt(const std::string& name) const {
        return readFileStart((dir / name).string(), 1 << 16).bytes;
    }
    void put(const std::string& name, const std::vector<std::uint8_t>& bytes) const {
        ASSERT_EQ(writeFileReplacing((dir / name).string(), bytes), "");
    }
    // The names in the work folder, so a left-over image file shows.
    std::vector<std::string> files() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(dir))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    std::filesystem::path dir;
    std::filesystem::path dataHome; // XDG_DATA_HOME of the runs
    emu::PtyEmulator emulator;
};

} // namespace okran::testing
