/*
 * Makes a scripted headless backend the current one on construction and restores the former one on
 * destruction, so nested instances must end in reverse order.
 */
#pragma once
// A headless backend installed for the length of one test.

#include <string>

#include "image/frame_file.h"
#include "platform/backend.h"
#include "platform/headless/headless_backend.h"
#include "platform/headless/script.h"
#include "support/fatal_test.h"

class installed_headless {
  public:
    explicit installed_headless(const std::string& script_text = "")
        : backend_(parse(script_text), save_frame) {
        previous_ = set_backend(&backend_);
    }
    ~installed_headless() { set_backend(previous_); }
    // The installed pointer refers to this object's own member, so a copy must not exist.
    installed_headless(const installed_headless&) = delete;
    installed_headless& operator=(const installed_headless&) = delete;

    headless_backend& operator*() { return backend_; }
    headless_backend* operator->() { return &backend_; }

  private:
    static script parse(const std::string& text) {
        script s;
        std::string error;
        // A bad script fails the test but does not stop it.
        EXPECT_TRUE(parse_script(text, "test", s, error)) << error;
        return s;
    }

    headless_backend backend_;
    backend* previous_ = nullptr;
};
