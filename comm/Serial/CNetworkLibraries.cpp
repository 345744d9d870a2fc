/*
 * Opens the gensio libraries and libcrypto with dlopen on first request, then fills every function
 * pointer named in DSP_NETWORK_FUNCTIONS by searching each opened library for it. The outcome,
 * either the table or the reason it failed, is settled once under call_once and handed out
 * unchanged from then on.
 */
#include "comm/Serial/CNetworkLibraries.h"

#include <dlfcn.h>

#include <array>
#include <mutex>

namespace {

// gensio's OS layer first: gensio itself needs it.
constexpr std::array<const char*, 3> kLibraries{"libgensioosh.so.4", "libgensio.so.4",
                                                "libcrypto.so.3"};

} // namespace

// After a failed Load, the partly filled object is replaced by a default one with all pointers
// null, and the reason stays in failure. Every later call therefore returns nullptr with the same
// text and never retries.
const CNetworkLibraries* CNetworkLibraries::Get(std::string& why) {
    static CNetworkLibraries libraries;
    static std::string failure;
    static std::once_flag once;
    std::call_once(once, [] {
        if (!libraries.Load(failure))
            libraries = CNetworkLibraries();
    });
    if (!failure.empty()) {
        why = failure;
        return nullptr;
    }
    return &libraries;
}

bool CNetworkLibraries::Load(std::string& why) {
    std::array<void*, kLibraries.size()> handles{};
    for (std::size_t i = 0; i < kLibraries.size(); ++i) {
        // Never closed: a line's thread and gensio's own may still run their code.
        handles[i] = ::dlopen(kLibraries[i], RTLD_NOW | RTLD_LOCAL);
        if (!handles[i]) {
            const char* error = ::dlerror();
            why = std::string("network lines need ") + kLibraries[i] + ": " +
                  (error ? error : "not found");
            return false;
        }
    }
    // The first library that exports a name supplies it. A name that none of them exports stops
    // Load, with that name in why.
    const auto find = [&](const char* name, auto& function) {
        for (void* handle : handles) {
            if (void* symbol = ::dlsym(handle, name)) {
                function = reinterpret_cast<std::remove_reference_t<decltype(function)>>(symbol);
                return true;
            }
        }
        why = std::string("network lines: ") + name + " missing from gensio or OpenSSL";
        return false;
    };
#define DSP_NETWORK_FIND(name)                                                                     \
    if (!find(#name, name))                                                                        \
        return false;
    DSP_NETWORK_FUNCTIONS(DSP_NETWORK_FIND)
#undef DSP_NETWORK_FIND
    return true;
}
