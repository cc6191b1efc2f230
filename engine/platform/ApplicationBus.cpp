// ApplicationBus: owning the name, serving the object on a thread of its own (woken through a pipe to stop), and the Activate and ActivateAction calls.
#include "engine/platform/ApplicationBus.h"

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <utility>

#include "engine/platform/SdBusLibrary.h"

namespace engine {
namespace {

// Another start waits this long for the running one's answer.
constexpr std::uint64_t kCallTimeoutMicroseconds = 5'000'000;

// Only sent as text in reply to Introspect; OnMessage does not consult it. The argument types here
// must spell the same signatures OnMessage checks, such as "sava{sv}" for ActivateAction, so a
// change to a method has to be made in both places.
constexpr const char* kIntrospection =
    "<!DOCTYPE node PUBLIC \"-//freedesktop//DTD D-BUS Object Introspection 1.0//EN\"\n"
    " \"http://www.freedesktop.org/standards/dbus/1.0/introspect.dtd\">\n"
    "<node>\n"
    " <interface name=\"org.freedesktop.Application\">\n"
    "  <method name=\"Activate\"><arg type=\"a{sv}\" name=\"platform_data\" direction=\"in\"/></method>\n"
    "  <method name=\"Open\"><arg type=\"as\" name=\"uris\" direction=\"in\"/>"
    "<arg type=\"a{sv}\" name=\"platform_data\" direction=\"in\"/></method>\n"
    "  <method name=\"ActivateAction\"><arg type=\"s\" name=\"action_name\" direction=\"in\"/>"
    "<arg type=\"av\" name=\"parameter\" direction=\"in\"/>"
    "<arg type=\"a{sv}\" name=\"platform_data\" direction=\"in\"/></method>\n"
    " </interface>\n"
    " <interface name=\"org.freedesktop.DBus.Introspectable\">\n"
    "  <method name=\"Introspect\"><arg type=\"s\" name=\"xml_data\" direction=\"out\"/></method>\n"
    " </interface>\n"
    "</node>\n";

// The first variant of the `av` being read, when it is a number; the reader is left
// anywhere (nothing after the parameter is read).
std::optional<std::int64_t> NumberParameter(const SdBusLibrary& sd, sd_bus_message* message) {
    // Each step that finds something else ends with no parameter rather than an error, so an
    // action whose array is empty or starts with a string still reaches the handler, just without
    // a number.
    if (sd.EnterContainer(message, 'a', "v") <= 0) return std::nullopt;
    char type = 0;
    const char* contents = nullptr;
    if (sd.PeekType(message, &type, &contents) <= 0 || type != 'v' || !contents) return std::nullopt;
    // A copy, because the peeked text belongs to the message and the type is compared again after
    // the reader has moved on.
    const std::string inner = contents;
    if (inner != "i" && inner != "u" && inner != "x") return std::nullopt;
    if (sd.EnterContainer(message, 'v', contents) <= 0) return std::nullopt;
    if (inner == "i") {
        std::int32_t value = 0;
        // Widened to 64 bits with its sign, so an "i" of -1 arrives as -1, while a "u" of
        // 4294967295 below stays positive.
        if (sd.Read(message, "i", &value) > 0) return value;
    } else if (inner == "u") {
        std::uint32_t value = 0;
        if (sd.Read(message, "u", &value) > 0) return value;
    } else {
        std::int64_t value = 0;
        if (sd.Read(message, "x", &value) > 0) return value;
    }
    return std::nullopt;
}

// The clock sd-bus gives its deadlines in, so Serve can subtract one from the other. For example,
// 12 s and 345,678,901 ns give 12,345,678.
std::uint64_t MonotonicMicroseconds() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<std::uint64_t>(now.tv_sec) * 1'000'000 + static_cast<std::uint64_t>(now.tv_nsec) / 1000;
}

// A call to the owner of `name`, with `append` adding the arguments.
ApplicationBus::Delivery CallOwner(const std::string& name, const std::string& address, const char* member,
                                   const std::function<int(const SdBusLibrary&, sd_bus_message*)>& append,
                                   std::string& error) {
    // Without the library or a connection nobody can be asked, which counts as NotRunning and not
    // as Failed; `error` still carries the reason.
    const SdBusLibrary* sd = SdBusLibrary::Get(&error);
    if (!sd) return ApplicationBus::Delivery::NotRunning;
    SdBusRefs refs;
    if (const int result = sd->Open(address, &refs.bus); result < 0) {
        error = SdBusReason("cannot connect to the session bus", result);
        return ApplicationBus::Delivery::NotRunning;
    }
    const std::string path = ApplicationBus::ObjectPath(name);
    int result = sd->NewMethodCall(refs.bus, &refs.call, name.c_str(), path.c_str(), ApplicationBus::Interface, member);
    // Only a running owner answers: the bus never starts one for us.
    if (result >= 0) result = sd->SetAutoStart(refs.call, 0);
    // Each step runs only if the one before it succeeded, so `append` always gets a finished call
    // header and the first negative result is the one reported.
    if (result >= 0) result = append(*sd, refs.call);
    if (result < 0) {
        error = SdBusReason("cannot build the call", result);
        return ApplicationBus::Delivery::Failed;
    }
    // Blocks the calling thread until the answer, an error reply or the timeout.
    result = sd->Call(refs.bus, refs.call, kCallTimeoutMicroseconds, &refs.error, &refs.reply);
    if (result >= 0) return ApplicationBus::Delivery::Delivered;
    // With auto-start off, a name without an owner comes back as one of these two errors. Every
    // other error, a timeout included, means an owner may exist and is reported as Failed.
    if (sd->ErrorHasName(&refs.error, "org.freedesktop.DBus.Error.ServiceUnknown") ||
        sd->ErrorHasName(&refs.error, "org.freedesktop.DBus.Error.NameHasNoOwner")) {
        error = name + " is not running";
        return ApplicationBus::Delivery::NotRunning;
    }
    // The D-Bus error name when the reply brought one, otherwise the text of the negative errno
    // that the call returned.
    error = std::string(member) + " was not answered: " + (refs.error.name ? refs.error.name : std::strerror(-result));
    return ApplicationBus::Delivery::Failed;
}

} // namespace

// Used by the owner to place its object and by CallOwner to address it, so both sides must run the
// same mapping: "com.example.my-app" gives "/com/example/my_app".
std::string ApplicationBus::ObjectPath(const std::string& name) {
    std::string path = "/" + name;
    for (char& c : path) {
        if (c == '.') c = '/';
        if (c == '-') c = '_';
    }
    return path;
}

std::string ApplicationBus::NameForFolder(const std::string& appId, const std::filesystem::path& folder,
                                          const std::filesystem::path& defaultFolder) {
    // Brings different spellings of one folder to one string, since the comparison and the hash
    // both work on the text. Relative paths are made absolute and links are resolved as far as the
    // path exists; a step that fails keeps the result of the step before it.
    auto normal = [](const std::filesystem::path& path) {
        std::error_code error;
        auto absolute = std::filesystem::absolute(path, error);
        if (error) absolute = path;
        auto canonical = std::filesystem::weakly_canonical(absolute, error);
        auto normal = (error ? absolute : canonical).lexically_normal();
        if (normal.has_parent_path() && normal.filename().empty()) normal = normal.parent_path(); // "a/b/"
        return normal.string();
    };
    const std::string mine = normal(folder);
    if (mine == normal(defaultFolder)) return appId;
    // FNV-1a: stable from run to run and build to build (std::hash need not be).
    std::uint64_t hash = 14695981039346656037ull;
    // Bytes are taken as unsigned, so a non-ASCII character in the path is not sign-extended into
    // the upper bits of the hash. The multiplication wraps at 64 bits, as intended for FNV.
    for (const unsigned char c : mine) {
        hash ^= c;
        hash *= 1099511628211ull;
    }
    // Sixteen digits, padded with zeros, and the terminator. The "folder_" in front also keeps
    // this part of the name from starting with a digit, which bus names do not allow.
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(hash));
    return appId + ".folder_" + hex;
}

std::unique_ptr<ApplicationBus> ApplicationBus::Own(const std::string& name, const std::string& address,
                                                    OwnResult& result, std::string& error) {
    // Holds for every early return below except the Taken one. On those returns the destructor of
    // `owned` cleans up whatever had been set so far.
    result = OwnResult::NoBus;
    const SdBusLibrary* sd = SdBusLibrary::Get(&error);
    if (!sd) return nullptr;
    std::unique_ptr<ApplicationBus> owned(new ApplicationBus());
    owned->name_ = name;
    if (const int opened = sd->Open(address, &owned->bus_); opened < 0) {
        error = SdBusReason("cannot connect to the session bus", opened);
        return nullptr;
    }
    // The object first, so a call that comes the moment the name is ours finds it.
    const std::string path = ObjectPath(name);
    // Captures nothing, so it converts to the plain function pointer sd-bus takes; the object
    // travels as the user pointer and must stay at its address while the slot exists.
    const sd_bus_message_handler_t onMessage = [](sd_bus_message* message, void* user, sd_bus_error*) {
        return static_cast<ApplicationBus*>(user)->OnMessage(message);
    };
    if (const int added = sd->AddObject(owned->bus_, &owned->slot_, path.c_str(), onMessage, owned.get()); added < 0) {
        error = SdBusReason(("cannot serve " + path).c_str(), added);
        return nullptr;
    }
    // Flags of 0 mean neither queueing for the name nor replacing its owner, so a name held by
    // another process comes back at once as -EEXIST.
    const int requested = sd->RequestName(owned->bus_, name.c_str(), 0);
    if (requested == -EEXIST) {
        result = OwnResult::Taken;
        return nullptr;
    }
    if (requested < 0) {
        error = SdBusReason(("cannot own " + name).c_str(), requested);
        return nullptr;
    }
    int pipe[2];
    if (::pipe2(pipe, O_CLOEXEC) != 0) {
        error = std::string("cannot make the bus thread's pipe: ") + std::strerror(errno);
        return nullptr;
    }
    // Stored before the thread starts, because Serve polls the read end.
    owned->stopRead_ = pipe[0];
    owned->stopWrite_ = pipe[1];
    // The thread takes no quit signals (it inherits this mask): they go to a thread that
    // acts on them.
    sigset_t quits, previous;
    sigemptyset(&quits);
    for (const int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) sigaddset(&quits, signal);
    pthread_sigmask(SIG_BLOCK, &quits, &previous);
    // From here the connection is worked by this thread alone until the destructor has joined it.
    // Calls that arrived since the name was granted wait in the connection until Serve processes
    // them.
    owned->thread_ = std::thread([bus = owned.get()] { bus->Serve(); });
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    result = OwnResult::Owned;
    return owned;
}

// The order matters: the thread is stopped and joined first, since it uses the pipe, the slot and
// the bus released after it. The join waits for a handler that is still running, so this must not
// run on the bus thread itself.
ApplicationBus::~ApplicationBus() {
    // Not joinable when Own gave up before starting the thread.
    if (thread_.joinable()) {
        const char stop = 1;
        [[maybe_unused]] const ssize_t written = ::write(stopWrite_, &stop, 1);
        thread_.join();
    }
    if (stopRead_ >= 0) ::close(stopRead_);
    if (stopWrite_ >= 0) ::close(stopWrite_);
    if (const SdBusLibrary* sd = SdBusLibrary::Get()) {
        sd->SlotUnref(slot_);
        sd->FlushCloseUnref(bus_);
    }
}

// Early calls run here on the caller's thread, later ones on the bus thread. Both run with the
// mutex held, so a handler must not call SetHandlers itself.
void ApplicationBus::SetHandlers(Handlers handlers) {
    std::lock_guard lock(mutex_);
    handlers_ = std::move(handlers);
    handlersSet_ = true;
    // Takes the whole list and leaves it empty, so no event is handed over twice. An event whose
    // handler is empty is dropped.
    for (Event& event : std::exchange(early_, {})) {
        if (event.activate && handlers_.activate) handlers_.activate();
        if (!event.activate && handlers_.activateAction) handlers_.activateAction(event.action, event.parameter);
    }
}

void ApplicationBus::Deliver(Event event) {
    // Under the lock, so what came early and what comes now keep their order.
    std::lock_guard lock(mutex_);
    // A flag rather than a test of the handlers themselves: once set, even empty ones stop events
    // from piling up in early_.
    if (!handlersSet_) {
        early_.push_back(std::move(event));
        return;
    }
    if (event.activate && handlers_.activate) handlers_.activate();
    if (!event.activate && handlers_.activateAction) handlers_.activateAction(event.action, event.parameter);
}

int ApplicationBus::OnMessage(sd_bus_message* message) {
    const SdBusLibrary& sd = *SdBusLibrary::Get();
    if (sd.IsMethodCall(message, "org.freedesktop.DBus.Introspectable", "Introspect") > 0) {
        return sd.ReplyMethodReturn(message, "s", kIntrospection) < 0 ? 0 : 1;
    }
    // Name and signature must both match, so a call with the wrong arguments falls through to the
    // "no such method" answer.
    const bool activate = sd.IsMethodCall(message, Interface, "Activate") > 0 && sd.HasSignature(message, "a{sv}") > 0;
    const bool open = sd.IsMethodCall(message, Interface, "Open") > 0 && sd.HasSignature(message, "asa{sv}") > 0;
    const bool action = sd.IsMethodCall(message, Interface, "ActivateAction") > 0 &&
                        sd.HasSignature(message, "sava{sv}") > 0;
    if (!activate && !open && !action) return 0; // sd-bus answers that there is no such method
    // An Event starts as an activation, so Activate and Open need nothing more; their arguments
    // are not read.
    Event event;
    if (action) {
        const char* name = nullptr;
        // Also moves the reader past the name to the array, where NumberParameter has to start.
        if (sd.Read(message, "s", &name) <= 0 || !name) return 0;
        event.activate = false;
        event.action = name;
        event.parameter = NumberParameter(sd, message);
    }
    // Taken before the answer goes, so a caller that has its answer knows the call is here.
    Deliver(std::move(event));
    sd.ReplyMethodReturn(message, "");
    return 1;
}

void ApplicationBus::Serve() {
    const SdBusLibrary& sd = *SdBusLibrary::Get();
    for (;;) {
        // Handles at most one step per call. The loop repeats it until nothing is left, because
        // messages already read into the connection's buffer would not wake the poll below.
        const int processed = sd.Process(bus_, nullptr);
        if (processed < 0) return; // the bus went away; the name went with it
        if (processed > 0) continue;
        // -1 lets poll wait without a limit when sd-bus has no deadline.
        int timeoutMs = -1;
        std::uint64_t until = 0;
        if (sd.GetTimeout(bus_, &until) >= 0 && until != UINT64_MAX) {
            const std::uint64_t now = MonotonicMicroseconds();
            // Rounded up to whole milliseconds: 1500 microseconds left gives 2, and 1 gives 1
            // instead of a 0 that would spin until the deadline. A deadline already past gives 0.
            timeoutMs = until > now ? static_cast<int>((until - now + 999) / 1000) : 0;
        }
        // Asked anew each round, as the events sd-bus waits for change with what it still has to
        // write.
        const int events = sd.GetEvents(bus_);
        if (events < 0) return;
        pollfd fds[2] = {{sd.GetFd(bus_), static_cast<short>(events), 0}, {stopRead_, POLLIN, 0}};
        // An interrupted poll leaves revents at the zeros set above, so the loop simply goes round
        // again.
        if (::poll(fds, 2, timeoutMs) < 0 && errno != EINTR) return;
        // The byte is never read; anything on the pipe means stop.
        if (fds[1].revents != 0) return;
    }
}

ApplicationBus::Delivery ApplicationBus::Activate(const std::string& name, const std::string& address,
                                                  std::string& error) {
    // The 0 is the number of entries: an empty platform_data dictionary.
    return CallOwner(
        name, address, "Activate",
        [](const SdBusLibrary& sd, sd_bus_message* call) { return sd.Append(call, "a{sv}", 0); }, error);
}

ApplicationBus::Delivery ApplicationBus::ActivateAction(const std::string& name, const std::string& address,
                                                        const std::string& action,
                                                        std::optional<std::int32_t> parameter, std::string& error) {
    return CallOwner(
        name, address, "ActivateAction",
        [&](const SdBusLibrary& sd, sd_bus_message* call) {
            // The appends must spell "sava{sv}" in this order, or the owner's signature check
            // turns the call away.
            int result = sd.Append(call, "s", action.c_str());
            if (result >= 0) result = sd.OpenContainer(call, 'a', "v");
            // Without a parameter the array is still opened and closed, but empty, and the owner
            // reads it as no number. A parameter of 7 goes as a variant of type "i" and reaches
            // the owner's handler as a 64-bit 7.
            if (result >= 0 && parameter) result = sd.Append(call, "v", "i", *parameter);
            if (result >= 0) result = sd.CloseContainer(call);
            if (result >= 0) result = sd.Append(call, "a{sv}", 0);
            return result;
        },
        error);
}

} // namespace engine
