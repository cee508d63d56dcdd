#pragma once

// Include in exactly one source file of a test program (or of a library preloaded into the program under
// test): every name lookup of a host ending in ".hang.test" then hangs for a long time before it fails,
// as with a resolver that never answers, and writes "hanging lookup: HOST" to stderr as it begins.
// Other names are looked up as usual. This getaddrinfo takes the place of the C library's for every
// library loaded with it (libcurl's resolver thread included); nothing leaves 127.0.0.1.

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <dlfcn.h>
#include <netdb.h>
#include <thread>

namespace hanginglookup {

constexpr std::chrono::seconds kHang{30};

/// Lookups of ".hang.test" names that have begun.
inline std::atomic_int started{0};

inline bool Hangs(const char *node)
{
    static const char suffix[] = ".hang.test";
    const size_t n = node ? std::strlen(node) : 0;
    return n >= sizeof suffix - 1 && std::strcmp(node + n - (sizeof suffix - 1), suffix) == 0;
}

} // namespace hanginglookup

extern "C" int getaddrinfo(const char *node, const char *service, const struct addrinfo *hints,
                           struct addrinfo **res)
{
    if (hanginglookup::Hangs(node)) {
        ++hanginglookup::started;
        std::fprintf(stderr, "hanging lookup: %s\n", node);
        std::fflush(stderr);
        std::this_thread::sleep_for(hanginglookup::kHang);
        return EAI_AGAIN;
    }
    using Real = int (*)(const char *, const char *, const struct addrinfo *, struct addrinfo **);
    static const auto real = reinterpret_cast<Real>(dlsym(RTLD_NEXT, "getaddrinfo"));
    return real(node, service, hints, res);
}
