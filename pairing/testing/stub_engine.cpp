// Test seam: stand-ins for the native pairing engine, one reply form per build (BV_STUB_FORM_*). Each
// counts its calls and keeps the last input so that the binding's tests can see what crossed the
// boundary; a test opens the same library to read them.

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#if defined(BV_STUB_FORM_gated)
#include <dlfcn.h>
#include <sys/stat.h>
#endif

#define BV_STUB_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

std::atomic<int> pairCalls{0};
std::atomic<int> freeCalls{0};
std::string lastInput;

[[maybe_unused]] char* copyOf(const std::string& text)
{
    auto* reply = static_cast<char*>(std::malloc(text.size() + 1));
    std::memcpy(reply, text.c_str(), text.size() + 1);
    return reply;
}

#if defined(BV_STUB_FORM_gated)
using PairFunction = char* (*)(const char*);
using FreeFunction = void (*)(char*);

void* realEngine()
{
    static void* handle = dlopen(BV_REAL_ENGINE, RTLD_NOW | RTLD_LOCAL);
    return handle;
}

// Holds the reply back until the file named by BV_STUB_ENGINE_GATE exists (at most 20 s).
void waitForGate()
{
    const char* gate = std::getenv("BV_STUB_ENGINE_GATE");
    if (!gate) {
        return;
    }
    struct stat info;
    for (int i = 0; i < 10000 && stat(gate, &info) != 0; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}
#endif

} // namespace

BV_STUB_EXPORT char* bv_pair(const char* input)
{
    ++pairCalls;
    lastInput = input;
#if defined(BV_STUB_FORM_crlf)
    return copyOf("1 4\r\n3 2\r\n\r\n");
#elif defined(BV_STUB_FORM_error_bare)
    return copyOf("ERROR:");
#elif defined(BV_STUB_FORM_error_text)
    return copyOf("ERROR: No legal pairing exists for round 3.");
#elif defined(BV_STUB_FORM_malformed)
    return copyOf("1 2\n5\n");
#elif defined(BV_STUB_FORM_extra_numbers)
    return copyOf("5 0 7\n");
#elif defined(BV_STUB_FORM_not_integer)
    return copyOf("1 x\n");
#elif defined(BV_STUB_FORM_null_reply)
    return nullptr;
#elif defined(BV_STUB_FORM_no_free)
    return copyOf("1 2\n");
#elif defined(BV_STUB_FORM_echo)
    return copyOf(std::string("ERROR:") + input);
#elif defined(BV_STUB_FORM_gated)
    waitForGate();
    auto pair = reinterpret_cast<PairFunction>(dlsym(realEngine(), "bv_pair"));
    return pair(input);
#else
#error "Choose a reply form with BV_STUB_FORM_<form>"
#endif
}

#if !defined(BV_STUB_FORM_no_free)
BV_STUB_EXPORT void bv_free(char* reply)
{
    ++freeCalls;
#if defined(BV_STUB_FORM_gated)
    auto release = reinterpret_cast<FreeFunction>(dlsym(realEngine(), "bv_free"));
    release(reply);
#else
    std::free(reply);
#endif
}
#endif

BV_STUB_EXPORT int bv_stub_pair_calls()
{
    return pairCalls.load();
}

BV_STUB_EXPORT int bv_stub_free_calls()
{
    return freeCalls.load();
}

BV_STUB_EXPORT const char* bv_stub_last_input()
{
    return lastInput.c_str();
}
