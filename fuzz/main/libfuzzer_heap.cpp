// Zero-byte blocks for libFuzzer. The program's tracked allocator refuses a
// request of size 0 (an internal error of the program's own code), but
// libFuzzer asks for one when it runs an empty input. The fuzz programs link
// a copy of the libFuzzer runtime whose operator new references were renamed
// to these (see cmake/Fuzz.cmake); they take at least one byte from the
// same tracked allocator, so that every delete still finds its block.

#include <cstddef>
#include <new>

extern "C" {
void* torv_libfuzzer_new(std::size_t size) {
    return ::operator new(size ? size : 1);
}
void* torv_libfuzzer_new_array(std::size_t size) {
    return ::operator new[](size ? size : 1);
}
void* torv_libfuzzer_new_nothrow(std::size_t size, const std::nothrow_t& tag) noexcept {
    return ::operator new(size ? size : 1, tag);
}
}
