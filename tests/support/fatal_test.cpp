/*
 * Prepares the surroundings of each test and holds the helpers the tests share. A listener
 * registered before main moves each test into its own directory and installs a sink that throws
 * fatal_exit, so a fatal error unwinds into the test instead of ending the process. When the test
 * is over, the listener returns to the starting directory and clears up.
 */
#include "support/fatal_test.h"

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "base/fatal.h"

namespace torv_test {

namespace {

// A null input becomes "", and longer text is cut to 511 characters plus the terminator.
void copy_field(char* out, const char* in) {
    std::snprintf(out, 512, "%s", in ? in : "");
}

[[noreturn]] void throwing_sink(const fatal_message& m) {
    throw fatal_exit(m.text, m.detail);
}

std::string& scratch() {
    static std::string dir;
    return dir;
}

std::string& base_dir() {
    static std::string dir;
    return dir;
}

// Gives each test a fresh directory holding message.inf, and turns the fatal
// path into an exception. The directory is removed after the test unless
// TORV_KEEP_TEST_DIRS is set.
class scratch_listener : public ::testing::EmptyTestEventListener {
  public:
    void OnTestStart(const ::testing::TestInfo&) override {
        // Taken once, before the first change of directory, so later tests build on the same
        // absolute path.
        if (base_dir().empty()) {
            base_dir() = std::filesystem::current_path().string();
        }
        std::string pattern = base_dir() + "/t-XXXXXX";
        // mkdtemp replaces the X characters inside pattern and returns a pointer into it, so the
        // name is copied to scratch() before pattern goes away.
        char* made = ::mkdtemp(pattern.data());
        if (!made || ::chdir(made) != 0) {
            std::fprintf(stderr, "cannot make a scratch directory under %s\n", base_dir().c_str());
            std::abort();
        }
        scratch() = made;
        write_file("message.inf", "");
        set_fatal_sink(throwing_sink);
        set_internal_messages_shown(false);
    }
    void OnTestEnd(const ::testing::TestInfo&) override {
        // Leaves the scratch directory before it is deleted; if that fails, nothing is removed.
        if (::chdir(base_dir().c_str()) != 0) {
            return;
        }
        if (!std::getenv("TORV_KEEP_TEST_DIRS") && !scratch().empty()) {
            std::error_code ignored;
            std::filesystem::remove_all(scratch(), ignored);
        }
        scratch().clear();
    }
};

// The initialiser runs during static initialisation, and the listener list takes ownership of the
// new object.
[[maybe_unused]] const bool listener_added = [] {
    ::testing::UnitTest::GetInstance()->listeners().Append(new scratch_listener);
    return true;
}();

}  // namespace

fatal_exit::fatal_exit(const char* text, const char* const detail[3]) {
    copy_field(text_, text);
    for (int i = 0; i < 3; ++i) {
        copy_field(detail_[i], detail[i]);
        // Keeps an absent detail apart from an empty one, as both are stored as "".
        has_detail_[i] = detail[i] != nullptr;
    }
}

const char* fatal_exit::message() const {
    if (std::strcmp(text_, "message.inf accessed\n") == 0) {
        return detail_[0];
    }
    return text_;
}

const std::string& scratch_dir() {
    return scratch();
}

std::string source_path(const std::string& relative) {
    return std::string(TORV_TEST_SOURCE_DIR) + "/" + relative;
}

void write_file(const std::string& name, const std::string& bytes) {
    std::ofstream out(name, std::ios::binary);
    out << bytes;
    EXPECT_TRUE(out.good()) << "cannot write " << name;
}

std::string read_file(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    EXPECT_TRUE(in.good()) << "cannot read " << name;
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

command_result run_command(const std::string& command) {
    const int status = std::system((command + " > command.txt 2>&1").c_str());
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, read_file("command.txt")};
}

}  // namespace torv_test
