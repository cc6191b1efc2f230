// SdBusLibrary: sd-bus's functions (libsystemd), looked up in the shared library on first use.
#pragma once

#include <systemd/sd-bus.h>

#include <string>

namespace engine {

// libsystemd brings its own chain of libraries (compression, gcrypt) and a megabyte of
// resident pages; the game needs it only when it talks to the session bus (a
// notification, the single-instance name). So it is loaded then, never linked.
struct SdBusLibrary {
    decltype(&::sd_bus_open_user) OpenUser = nullptr;
    decltype(&::sd_bus_new) New = nullptr;
    decltype(&::sd_bus_set_address) SetAddress = nullptr;
    decltype(&::sd_bus_set_bus_client) SetBusClient = nullptr;
    decltype(&::sd_bus_start) Start = nullptr;
    decltype(&::sd_bus_flush_close_unref) FlushCloseUnref = nullptr;
    decltype(&::sd_bus_get_fd) GetFd = nullptr;
    decltype(&::sd_bus_get_events) GetEvents = nullptr;
    decltype(&::sd_bus_get_timeout) GetTimeout = nullptr;
    decltype(&::sd_bus_process) Process = nullptr;
    decltype(&::sd_bus_wait) Wait = nullptr;
    decltype(&::sd_bus_request_name) RequestName = nullptr;
    decltype(&::sd_bus_add_object) AddObject = nullptr;
    decltype(&::sd_bus_slot_unref) SlotUnref = nullptr;
    decltype(&::sd_bus_match_signal) MatchSignal = nullptr;
    decltype(&::sd_bus_call) Call = nullptr;
    decltype(&::sd_bus_call_method) CallMethod = nullptr;
    decltype(&::sd_bus_reply_method_return) ReplyMethodReturn = nullptr;
    decltype(&::sd_bus_message_new_method_call) NewMethodCall = nullptr;
    decltype(&::sd_bus_message_set_auto_start) SetAutoStart = nullptr;
    decltype(&::sd_bus_message_append) Append = nullptr;
    decltype(&::sd_bus_message_open_container) OpenContainer = nullptr;
    decltype(&::sd_bus_message_close_container) CloseContainer = nullptr;
    decltype(&::sd_bus_message_read) Read = nullptr;
    decltype(&::sd_bus_message_peek_type) PeekType = nullptr;
    decltype(&::sd_bus_message_enter_container) EnterContainer = nullptr;
    decltype(&::sd_bus_message_exit_container) ExitContainer = nullptr;
    decltype(&::sd_bus_message_is_method_call) IsMethodCall = nullptr;
    decltype(&::sd_bus_message_has_signature) HasSignature = nullptr;
    decltype(&::sd_bus_message_get_sender) GetSender = nullptr;
    decltype(&::sd_bus_message_unref) MessageUnref = nullptr;
    decltype(&::sd_bus_error_free) ErrorFree = nullptr;
    decltype(&::sd_bus_error_has_name) ErrorHasName = nullptr;

    // The library on every call after the first that found it; null when it is missing
    // or lacks a function, with `problem` (when given) saying why. Safe from any thread.
    static const SdBusLibrary* Get(std::string* problem = nullptr);

    // Connects to the session bus of this login (`address` empty: $DBUS_SESSION_BUS_ADDRESS
    // or the user's bus) or to the bus at `address`; sd-bus's negative errno on failure.
    int Open(const std::string& address, sd_bus** bus) const;
};

// One reference of each sd-bus object a call uses, released on every path.
struct SdBusRefs {
    sd_bus* bus = nullptr;
    sd_bus_message* call = nullptr;
    sd_bus_message* reply = nullptr;
    sd_bus_error error{}; // SD_BUS_ERROR_NULL, without its C compound literal
    SdBusRefs() = default;
    ~SdBusRefs();
    SdBusRefs(const SdBusRefs&) = delete;
    SdBusRefs& operator=(const SdBusRefs&) = delete;
};

// "what: <strerror of -result>".
std::string SdBusReason(const char* what, int result);

} // namespace engine
