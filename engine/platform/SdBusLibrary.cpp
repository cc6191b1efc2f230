// SdBusLibrary: finding libsystemd's sd-bus functions at run time, once.
#include "engine/platform/SdBusLibrary.h"

#include <cstring>

#include "engine/platform/SharedLibrary.h"

namespace engine {
namespace {

// Loads libsystemd at most once per process and hands out one table of its sd-bus functions. The
// first Get runs LoadOnce through the static in Library, whose initialisation C++ makes
// thread-safe; later calls read the same result, so a failed load is remembered and not tried
// again. A non-empty problem marks the table as unusable, and Get then returns null.
struct Loaded {
    SdBusLibrary library;
    std::string problem; // empty when every function was found
};

Loaded LoadOnce() {
    Loaded result;
    const std::string what = "libsystemd";
    void* handle = shared_library::Open("libsystemd.so.0", what, result.problem);
    if (!handle) return result;
    SdBusLibrary& s = result.library;
    auto bind = [&](const char* name, auto& slot) {
        return shared_library::Bind(handle, name, slot, what, result.problem);
    };
    // The chain stops at the first missing name, so problem names that function. Slots bound
    // before it stay filled, but Get withholds the whole table.
    const bool bound =
        bind("sd_bus_open_user", s.OpenUser) && bind("sd_bus_new", s.New) && bind("sd_bus_set_address", s.SetAddress) &&
        bind("sd_bus_set_bus_client", s.SetBusClient) && bind("sd_bus_start", s.Start) &&
        bind("sd_bus_flush_close_unref", s.FlushCloseUnref) && bind("sd_bus_get_fd", s.GetFd) &&
        bind("sd_bus_get_events", s.GetEvents) && bind("sd_bus_get_timeout", s.GetTimeout) &&
        bind("sd_bus_process", s.Process) && bind("sd_bus_wait", s.Wait) &&
        bind("sd_bus_request_name", s.RequestName) && bind("sd_bus_add_object", s.AddObject) &&
        bind("sd_bus_slot_unref", s.SlotUnref) && bind("sd_bus_match_signal", s.MatchSignal) &&
        bind("sd_bus_call", s.Call) && bind("sd_bus_call_method", s.CallMethod) &&
        bind("sd_bus_reply_method_return", s.ReplyMethodReturn) &&
        bind("sd_bus_message_new_method_call", s.NewMethodCall) &&
        bind("sd_bus_message_set_auto_start", s.SetAutoStart) && bind("sd_bus_message_append", s.Append) &&
        bind("sd_bus_message_open_container", s.OpenContainer) &&
        bind("sd_bus_message_close_container", s.CloseContainer) && bind("sd_bus_message_read", s.Read) &&
        bind("sd_bus_message_peek_type", s.PeekType) && bind("sd_bus_message_enter_container", s.EnterContainer) &&
        bind("sd_bus_message_exit_container", s.ExitContainer) &&
        bind("sd_bus_message_is_method_call", s.IsMethodCall) && bind("sd_bus_message_has_signature", s.HasSignature) &&
        bind("sd_bus_message_get_sender", s.GetSender) && bind("sd_bus_message_unref", s.MessageUnref) &&
        bind("sd_bus_error_free", s.ErrorFree) && bind("sd_bus_error_has_name", s.ErrorHasName);
    if (bound) result.problem.clear();
    return result;
}

const Loaded& Library() {
    static const Loaded loaded = LoadOnce();
    return loaded;
}

} // namespace

const SdBusLibrary* SdBusLibrary::Get(std::string* problem) {
    const Loaded& loaded = Library();
    if (!loaded.problem.empty()) {
        if (problem) *problem = loaded.problem;
        return nullptr;
    }
    return &loaded.library;
}

int SdBusLibrary::Open(const std::string& address, sd_bus** bus) const {
    if (address.empty()) return OpenUser(bus);
    int result = New(bus);
    if (result < 0) return result;
    // From here a failure leaves the new bus in *bus, and the caller must release it, as SdBusRefs
    // does when its own bus field was passed in.
    if ((result = SetAddress(*bus, address.c_str())) < 0) return result;
    // Must come before Start: it makes sd-bus open with the Hello call by which a bus daemon
    // registers a client.
    if ((result = SetBusClient(*bus, 1)) < 0) return result;
    return Start(*bus);
}

SdBusRefs::~SdBusRefs() {
    const SdBusLibrary* sd = SdBusLibrary::Get();
    if (!sd) return; // nothing was made
    // These calls accept null, so fields that were never filled need no check. The messages go
    // before the bus because they hold references to it; the last call sends what is still queued,
    // then closes.
    sd->ErrorFree(&error);
    sd->MessageUnref(reply);
    sd->MessageUnref(call);
    sd->FlushCloseUnref(bus);
}

// Expects sd-bus's negative errno: -2 is negated to 2, ENOENT on Linux.
std::string SdBusReason(const char* what, int result) { return std::string(what) + ": " + std::strerror(-result); }

} // namespace engine
