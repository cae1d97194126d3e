// The libFuzzer entry of one target; TORV_FUZZ_TARGET names it.

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "harness.h"

namespace {

const torv_fuzz::target* chosen = nullptr;
std::string base_directory;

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
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
    try {
        torv_fuzz::run(*chosen, data, size);
    } catch (const torv_fuzz::finding& f) {
        std::fprintf(stderr, "torv fuzz finding: %s\n", f.what());
        std::abort();
    }
    return 0;
}
