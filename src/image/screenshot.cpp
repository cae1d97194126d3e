#include "image/screenshot.h"

#include <cstdio>

#include "base/fatal.h"
#include "base/files.h"
#include "base/safe_file.h"
#include "image/pcx.h"

namespace {

// snap9999.pcx is the last name that fits eight characters.
constexpr int SNAPSHOT_NAMES = 10000;

}  // namespace

const char* snapshot_name(int n, char (&buffer)[16]) {
    std::snprintf(buffer, sizeof buffer, n <= 9 ? "snap0%d.pcx" : "snap%d.pcx", n);
    return buffer;
}

int save_snapshot(picture* pic, const unsigned char* palette) {
    for (int n = 0; n < SNAPSHOT_NAMES; n++) {
        char buffer[16];
        const char* name = snapshot_name(n, buffer);
        if (file_exists(name)) {
            continue;
        }
        safe_file out(resolve_path(name));
        if (!out.file()) {
            return -1;
        }
        write_pcx_bytes(out.file(), name, pic, palette, false);
        switch (out.commit_new()) {
            case safe_file::new_file::done:
                return n;
            case safe_file::new_file::name_taken:
                continue;
            case safe_file::new_file::failed:
                internal_error("pcxsave-ben nem ir!: ", name);
        }
    }
    return -1;
}
