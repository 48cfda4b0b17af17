// The bytes the program's allocator holds for it: what a test watches to see that what
// a peer sends does not pile up in memory. Under AddressSanitizer, its allocator's own
// count (freed blocks it keeps in quarantine are not in use).
#pragma once

#include <cstddef>

#if defined(__SANITIZE_ADDRESS__)
#define TOLMEN_TEST_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TOLMEN_TEST_ASAN 1
#endif
#endif

#ifdef TOLMEN_TEST_ASAN
#include <sanitizer/allocator_interface.h>
#else
#include <malloc.h>
#endif

namespace testsupport {

inline size_t HeapInUse() {
#ifdef TOLMEN_TEST_ASAN
    return __sanitizer_get_current_allocated_bytes();
#else
    const struct mallinfo2 m = mallinfo2();
    return m.uordblks + m.hblkhd;
#endif
}

}  // namespace testsupport
