// The fuzz targets' seed corpora, and the crash inputs added to them, as regression
// cases: each file goes through its target's checks (a failed check aborts the test).
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

// Declares each fuzz target's C entry point and pairs it with the name of its corpus folder, then
// feeds every file in each folder once to its target. A target's checks abort the whole process on
// failure, so the test itself asserts nothing about a single run. The file name printed before
// each run is what identifies the input that failed. Each folder must hold at least one file.
#define BV7_FUZZ_ENTRY(name) extern "C" int Fuzz_##name(const std::uint8_t* data, std::size_t size);
BV7_FUZZ_ENTRY(view_reply)
BV7_FUZZ_ENTRY(wifi_entry)
BV7_FUZZ_ENTRY(detection)
BV7_FUZZ_ENTRY(log_mask)
BV7_FUZZ_ENTRY(parameter_answer)
BV7_FUZZ_ENTRY(firmware_image)
BV7_FUZZ_ENTRY(bootloader_detection)
BV7_FUZZ_ENTRY(bootloader_command)
BV7_FUZZ_ENTRY(upload_reply)
BV7_FUZZ_ENTRY(settings)
BV7_FUZZ_ENTRY(parameter_file)

namespace {

struct Target
{
    const char* name;
    int (*run)(const std::uint8_t*, std::size_t);
};

// Each name is also the folder name under fuzz/corpus, so a new target needs both its entry here
// and a seeded folder.
const Target kTargets[] = {
    {"view_reply", Fuzz_view_reply}, {"wifi_entry", Fuzz_wifi_entry},
    {"detection", Fuzz_detection},   {"log_mask", Fuzz_log_mask},
    {"parameter_answer", Fuzz_parameter_answer}, {"firmware_image", Fuzz_firmware_image},
    {"bootloader_detection", Fuzz_bootloader_detection}, {"bootloader_command", Fuzz_bootloader_command},
    {"upload_reply", Fuzz_upload_reply}, {"settings", Fuzz_settings},
    {"parameter_file", Fuzz_parameter_file},
};

} // namespace

TEST(FuzzCorpus, EverySeedPassesItsTargetsChecks)
{
    for (const Target& target : kTargets) {
        const std::filesystem::path folder = std::filesystem::path(BV7_SOURCE_DIR) / "fuzz" / "corpus" / target.name;
        int files = 0;
        // A missing folder makes directory_iterator throw, which fails the test as well.
        for (const auto& entry : std::filesystem::directory_iterator(folder)) {
            std::ifstream in(entry.path(), std::ios::binary);
            const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            // Shown only when the check aborts.
            std::fprintf(stderr, "fuzz %s: %s\n", target.name, entry.path().filename().c_str());
            // The returned int is not checked; only an abort inside the target counts as a
            // failure.
            target.run(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
            ++files;
        }
        EXPECT_GT(files, 0) << target.name;
    }
}
