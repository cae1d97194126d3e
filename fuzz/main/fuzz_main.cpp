// The libFuzzer entry of one target; TORV_FUZZ_TARGET names it.

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "harness.h"

namespace {

const torv_fuzz::target* chosen = nullptr;
std::string base_directory;

// Findings already reported and routed, one text a line (a part of the
// finding's message), from the file TORV_FUZZ_KNOWN names: they are counted
// instead of ending the campaign, so that fuzzing gets past them.
long known_seen = 0;

void read_known_findings() {
    const char* path = std::getenv("TORV_FUZZ_KNOWN");
    if (!path || !*path) {
        return;
    }
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line[0] != '#') {
            torv_fuzz::add_known_finding(line);
        }
    }
}

void remove_base_directory() {
    std::error_code ignored;
    std::filesystem::remove_all(base_directory, ignored);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    chosen = torv_fuzz::find_target(TORV_FUZZ_TARGET);
    if (!chosen) {
        std::fprintf(stderr, "torv fuzz: no target %s\n", TORV_FUZZ_TARGET);
        std::abort();
    }
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/torv-fuzz-XXXXXX";
    if (!mkdtemp(pattern.data())) {
        std::perror("torv fuzz: mkdtemp");
        std::abort();
    }
    base_directory = pattern;
    std::atexit(remove_base_directory);
    torv_fuzz::prepare(base_directory);
    read_known_findings();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
    try {
        torv_fuzz::run(*chosen, data, size);
    } catch (const torv_fuzz::finding& f) {
        if (torv_fuzz::is_known_finding(f.what())) {
            if (known_seen++ == 0) {
                std::fprintf(stderr, "torv fuzz: known finding, going on: %s\n", f.what());
            }
            return 0;
        }
        std::fprintf(stderr, "torv fuzz finding: %s\n", f.what());
        std::abort();
    }
    return 0;
}
