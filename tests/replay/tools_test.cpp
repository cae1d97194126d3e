// levtool play and rectool info as programs.

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "level/level.h"
#include "support/fatal_test.h"

namespace {

std::string tool(const char* name) {
    return std::string(TORV_BINARY_DIR) + "/tools/" + name;
}

// Runs a command; its standard output, and its exit code in *code.
std::string run(const std::string& command, int* code) {
    std::string out;
    // The shell sends standard error into the same pipe, which is how the tools' error messages
    // get into the returned text.
    std::FILE* p = ::popen((command + " 2>&1").c_str(), "r");
    if (!p) {
        *code = -1;
        return out;
    }
    std::array<char, 256> buffer;
    // fgets takes at most 255 characters at a time, so a longer line arrives in pieces that are
    // joined again. Reading goes on to the end before pclose, so the tool can write its output in
    // full.
    while (std::fgets(buffer.data(), buffer.size(), p)) {
        out += buffer.data();
    }
    // pclose waits for the command and gives its wait status, not its exit code. A command ended
    // by a signal is reported as -1, as is one that could not be started.
    const int status = ::pclose(p);
    *code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return out;
}

// A room with food and the exit ahead of the start (towards -x).
void write_level(const char* path) {
    level t;
    // A new level comes with a polygon and objects of its own, held by pointer, so they are freed
    // before their places are filled. Deleting a null object pointer does nothing, and unused
    // places stay null.
    delete t.polygons[0];
    const vec2 box[4] = {{-30, -10}, {30, -10}, {30, 2}, {-30, 2}};
    t.polygons[0] = new polygon(box, 4, 0);
    for (level_object*& k : t.objects) {
        delete k;
        k = nullptr;
    }
    // The food lies between start and exit, at the same height as the exit, so a bike that only
    // drives on towards -x meets the food first.
    t.objects[0] = new level_object(vec2(0, 0.5), OBJECT_START);
    t.objects[1] = new level_object(vec2(-2.5, 1.5), OBJECT_FOOD);
    t.objects[2] = new level_object(vec2(-5, 1.5), OBJECT_EXIT);
    t.save_path(path);
}

class Tools : public ::testing::Test {
  protected:
    void SetUp() override {
        // A skip in SetUp also keeps the test body from running, so a build without the tools does
        // not count as a failure.
        if (!std::filesystem::exists(tool("levtool")) ||
            !std::filesystem::exists(tool("rectool"))) {
            GTEST_SKIP() << "levtool and rectool are not built";
        }
        write_level("ride.lev");
    }
};

TEST_F(Tools, PlayFinishesAndWritesAReplay) {
    torv_test::write_file("go.controls", "# ride\n0 throttle\n");
    int code;
    const std::string out =
        run(tool("levtool") + " play ride.lev --controls go.controls --rec out.rec", &code);
    EXPECT_EQ(code, 0) << out;
    ASSERT_EQ(out.rfind("result: finished ", 0), 0u) << out;
    EXPECT_NE(out.find("\nfood: 1/1\n"), std::string::npos) << out;
    // The text before the number is 17 characters long. The prefix is asserted above because
    // substr or stoi would throw on output of another form.
    const int hundredths = std::stoi(out.substr(17));
    EXPECT_GT(hundredths, 100);

    const std::string info = run(tool("rectool") + " info out.rec", &code);
    EXPECT_EQ(code, 0) << info;
    EXPECT_NE(info.find("bikes: 1\n"), std::string::npos) << info;
    EXPECT_NE(info.find("level: ride.lev\n"), std::string::npos) << info;
    EXPECT_NE(info.find("flag tag: 0\n"), std::string::npos) << info;
    // The replay lasts as long as the run, to the sample (1/30 s).
    int minutes = -1, seconds = -1, rest = -1;
    const std::size_t at = info.find("\nlength: ");
    ASSERT_NE(at, std::string::npos) << info;
    ASSERT_EQ(std::sscanf(info.c_str() + at, "\nlength: %d:%d.%d", &minutes, &seconds, &rest), 3);
    // One sample is 100 / 30 = 3.3 hundredths, so 4 is the smallest whole tolerance that allows
    // for a length cut to a sample.
    EXPECT_NEAR(minutes * 6000 + seconds * 100 + rest, hundredths, 4);

    // The same script gives the same run.
    const std::string again =
        run(tool("levtool") + " play ride.lev --controls go.controls --rec again.rec", &code);
    EXPECT_EQ(again, out);
    // The files must match byte for byte, so nothing that varies from run to run may get into a
    // replay or into the level number it carries.
    EXPECT_EQ(torv_test::read_file("again.rec"), torv_test::read_file("out.rec"));
}

TEST_F(Tools, PlayResults) {
    const struct {
        const char* script;
        const char* extra;
        const char* output;
    } cases[] = {
        {"0 -\n", " --limit 3", "result: unfinished\nfood: 0/1\n"},
        {"0 brake\n0 B: throttle\n", "", nullptr},  // two players; B finishes
    };
    for (const auto& c : cases) {
        torv_test::write_file("c.controls", c.script);
        int code;
        const std::string out =
            run(tool("levtool") + " play ride.lev --controls c.controls" + c.extra, &code);
        EXPECT_EQ(code, 0) << out;
        // A null output stands for a run whose time is not fixed here; then only the start of the
        // text is compared. An unfinished run still exits with 0, since the tool itself did its
        // work.
        if (c.output) {
            EXPECT_EQ(out, c.output);
        } else {
            EXPECT_EQ(out.rfind("result: finished ", 0), 0u) << out;
        }
    }
}

TEST_F(Tools, Failures) {
    torv_test::write_file("bad.controls", "0 throttle\n1 fly\n");
    torv_test::write_file("go.controls", "0 throttle\n");
    torv_test::write_file("broken.rec", "abc");
    // The length is given because the text contains zero bytes, and a plain C string would end at
    // the first. The file stops after two words, so the version has to be judged before the rest
    // of the header is missed.
    torv_test::write_file("new.rec", std::string("\x01\0\0\0\x84\0\0\0", 8));
    int code;
    std::string out = run(tool("levtool") + " play ride.lev --controls bad.controls", &code);
    EXPECT_EQ(code, 1);
    EXPECT_EQ(out, "levtool: bad.controls:2: unknown key \"fly\"\n");
    out = run(tool("levtool") + " play ride.lev", &code);
    // A missing option exits with 2, while bad input files exit with 1.
    EXPECT_EQ(code, 2);
    // The level itself is good, but its name of 21 characters is longer than the 12 a recorder
    // takes, so recording must fail and leave no replay behind.
    std::filesystem::copy_file("ride.lev", "a_long_level_name.lev");
    out = run(tool("levtool") + " play a_long_level_name.lev --controls go.controls --rec x.rec",
              &code);
    EXPECT_EQ(code, 1);
    EXPECT_FALSE(std::filesystem::exists("x.rec"));
    out = run(tool("rectool") + " info broken.rec", &code);
    EXPECT_EQ(code, 1);
    EXPECT_EQ(out, "rectool: Nem sikerult olvasni recorded file-bol!: broken.rec\n");
    out = run(tool("rectool") + " info new.rec", &code);
    EXPECT_EQ(code, 1);
    EXPECT_EQ(out, "rectool: Recorded file version is too new! new.rec\n");
    out = run(tool("rectool") + " info none.rec", &code);
    EXPECT_EQ(code, 1);
}

}  // namespace
