#pragma once

// A function of a library that is already loaded into the process as a dependency of one the
// engine links (FreeType and zlib come with cairo and libpng), looked up by name. Null when
// absent. Engine-private.

#include <dlfcn.h>

#include <cstring>

namespace engine::detail {

template <class Fn>
Fn sharedSymbol(const char* name) {
    void* address = dlsym(RTLD_DEFAULT, name);
    Fn fn = nullptr;
    static_assert(sizeof fn == sizeof address);
    std::memcpy(&fn, &address, sizeof fn);
    return fn;
}

}  // namespace engine::detail
