// kapamat: asks logind to power the machine off. Started by the bell program at the end of the day; takes no
// arguments, prints nothing on success and always ends with code 0. A refused request (no right to power
// off, logind not there) is repeated every few seconds and given up after a bounded time, so that copies
// started again and again never pile up.

#include "common/platform/version_mark.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <systemd/sd-bus.h>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

constexpr long kRetryMs = 5000;
constexpr long kGiveUpMs = 120000;
// One request never waits longer for its answer than this.
constexpr long kCallTimeoutMs = 10000;

// A whole number of milliseconds from the environment, within [low, high]; fallback otherwise.
long msFromEnvironment(const char* name, long fallback, long low, long high)
{
    const char* text = std::getenv(name);
    if (!text || !*text)
        return fallback;
    char* end = nullptr;
    const long value = std::strtol(text, &end, 10);
    if (*end != '\0' || value < low || value > high)
        return fallback;
    return value;
}

// One PowerOff request on the system bus; empty when logind accepted it, else why not.
std::string requestPowerOff(milliseconds timeout)
{
    sd_bus* bus = nullptr;
    int r = sd_bus_open_system(&bus);
    if (r < 0)
        return std::string("no system bus: ") + std::strerror(-r);
    sd_bus_message* call = nullptr;
    sd_bus_message* reply = nullptr;
    sd_bus_error error = SD_BUS_ERROR_NULL;
    std::string problem;
    r = sd_bus_message_new_method_call(bus, &call, "org.freedesktop.login1", "/org/freedesktop/login1",
        "org.freedesktop.login1.Manager", "PowerOff");
    if (r >= 0)
        r = sd_bus_message_append(call, "b", 0);
    // Nobody sits at the machine to answer a password prompt: a missing right is a refusal.
    if (r >= 0)
        r = sd_bus_message_set_allow_interactive_authorization(call, 0);
    if (r < 0) {
        problem = std::string("request not built: ") + std::strerror(-r);
    } else if (sd_bus_call(bus, call, static_cast<uint64_t>(timeout.count()) * 1000, &error, &reply) < 0) {
        problem
            = std::string(error.name ? error.name : "error") + ": " + (error.message ? error.message : "");
    }
    sd_bus_error_free(&error);
    sd_bus_message_unref(reply);
    sd_bus_message_unref(call);
    sd_bus_flush_close_unref(bus);
    return problem;
}

} // namespace

TANVOLET_VERSION_MARK;

int main()
{
    // For tests: a shorter pause and bound than the machine's.
    const milliseconds retry(msFromEnvironment("KAPAMAT_RETRY_MS", kRetryMs, 10, 60000));
    const milliseconds giveUp(msFromEnvironment("KAPAMAT_GIVE_UP_MS", kGiveUpMs, 0, 600000));
    const Clock::time_point end = Clock::now() + giveUp;
    for (;;) {
        const auto left = std::chrono::duration_cast<milliseconds>(end - Clock::now());
        const milliseconds timeout = std::clamp(left, milliseconds(100), milliseconds(kCallTimeoutMs));
        const std::string problem = requestPowerOff(timeout);
        if (problem.empty())
            return 0;
        std::fprintf(stderr, "kapamat: power-off refused: %s\n", problem.c_str());
        if (Clock::now() + retry >= end)
            break;
        std::this_thread::sleep_for(retry);
    }
    std::fprintf(stderr, "kapamat: gave up after %lld s; the machine stays on\n",
        static_cast<long long>(giveUp.count() / 1000));
    return 0;
}
