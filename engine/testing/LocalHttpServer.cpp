// LocalHttpServer: cpp-httplib on loopback with handlers looked up by exact path.
#include "engine/testing/LocalHttpServer.h"

#include <algorithm>
#include <cctype>
#include <condition_variable>
#include <csignal>
#include <map>
#include <mutex>
#include <stdexcept>
#include <thread>

#include <httplib.h>

#include "engine/base/AsciiText.h"

namespace engine::testing {
namespace {

// Answers HTTP requests from a table keyed by method and path, and records each one it serves. The
// constructor binds the port, starts the accept thread and returns once that loop runs; the
// destructor wakes delayed answers, stops the server and joins the thread. Requests arrive on
// server threads while the test registers handlers and reads results, so both sides share State
// under its mutex. The lookup here returns a pointer into the caller's list, or null when the name
// is absent.
template <typename Pairs>
const std::string* FindValue(const Pairs& pairs, std::string_view name, bool ignoreCase) {
    for (const auto& [key, value] : pairs) {
        if (ignoreCase ? EqualsIgnoringCase(key, name) : key == name) return &value;
    }
    return nullptr;
}

} // namespace

// When a header is repeated, the first one wins.
std::string LocalHttpServer::Request::Header(std::string_view name) const {
    const std::string* value = FindValue(headers, name, true);
    return value ? *value : std::string();
}

// The pointer converts to bool, so a header sent with an empty value still counts as present,
// which Header() alone cannot tell.
bool LocalHttpServer::Request::HasHeader(std::string_view name) const { return FindValue(headers, name, true); }

// Unlike header names, parameter names must match in case.
std::string LocalHttpServer::Request::Param(std::string_view name) const {
    const std::string* value = FindValue(params, name, false);
    return value ? *value : std::string();
}

// Lives on the heap so that its address stays fixed: the serve callback and the thread hold
// references to it. The mutex guards handlers, received and stopping; port and tls are set before
// the thread starts and then only read.
struct LocalHttpServer::State {
    std::unique_ptr<httplib::Server> server;
    std::thread thread;
    int port = 0;
    bool tls = false;

    mutable std::mutex mutex;
    std::condition_variable stopped;
    bool stopping = false;
    std::map<std::pair<std::string, std::string>, Handler> handlers;
    std::vector<Request> received;

    void Serve(const httplib::Request& in, httplib::Response& out) {
        Request request;
        request.method = in.method;
        request.path = in.path;
        request.params.assign(in.params.begin(), in.params.end());
        request.headers.assign(in.headers.begin(), in.headers.end());
        request.body = in.body;

        Handler handler;
        {
            std::lock_guard lock(mutex);
            // Recorded before the handler runs, so a client that has its answer will find the
            // request in Received().
            received.push_back(request);
            auto found = handlers.find({request.method, request.path});
            // Copied so that it runs after the lock is released. A slow handler then doesn't hold
            // up other requests, and one that calls Received() doesn't deadlock on the mutex.
            if (found != handlers.end()) handler = found->second;
        }

        Response response{.status = 404, .body = "no handler for " + request.path};
        if (handler) {
            try {
                response = handler(request);
            } catch (const std::exception& error) {
                response = Response{.status = 500, .body = std::string("handler failed: ") + error.what()};
            } catch (...) {
                response = Response{.status = 500, .body = "handler failed"};
            }
        }

        if (response.delay.count() > 0) {
            // wait_for gives up the mutex while it sleeps, so other requests proceed during the
            // delay. It returns true only when stopping is set, and the answer is then left
            // unfilled.
            std::unique_lock lock(mutex);
            // A stopping server must not sit out a slow answer nobody waits for any more.
            if (stopped.wait_for(lock, response.delay, [this] { return stopping; })) return;
        }
        out.status = response.status;
        for (const auto& [name, value] : response.headers) out.set_header(name, value);
        out.set_content(response.body, response.contentType);
    }
};

LocalHttpServer::LocalHttpServer() : LocalHttpServer(Tls{}) {}

LocalHttpServer::LocalHttpServer(const Tls& tls) : state_(std::make_unique<State>()) {
    // A client that hangs up mid-answer must not take the test program down with it.
    std::signal(SIGPIPE, SIG_IGN);

    State& state = *state_;
    // The certificate path alone selects HTTPS; the default constructor passes an empty Tls and
    // gets plain HTTP.
    state.tls = !tls.certificate.empty();
    if (state.tls) {
#ifdef CPPHTTPLIB_OPENSSL_SUPPORT
        state.server = std::make_unique<httplib::SSLServer>(tls.certificate.c_str(), tls.privateKey.c_str());
#else
        throw std::runtime_error("LocalHttpServer: cpp-httplib was built without TLS");
#endif
    } else {
        state.server = std::make_unique<httplib::Server>();
    }
    if (!state.server->is_valid()) throw std::runtime_error("LocalHttpServer: certificate or key not usable");

    // Short, so that stopping does not wait long on idle kept-alive connections.
    state.server->set_keep_alive_timeout(1);
    auto serve = [&state](const httplib::Request& in, httplib::Response& out) { state.Serve(in, out); };
    state.server->Get(".*", serve);
    state.server->Post(".*", serve);

    // Binding happens on the calling thread, so the port is known, and a failure can be thrown,
    // before any thread exists.
    state.port = state.server->bind_to_any_port("127.0.0.1");
    if (state.port <= 0) throw std::runtime_error("LocalHttpServer: cannot listen on 127.0.0.1");
    // The socket already listens, so clients may connect before the thread runs; but
    // stop() only works once the accept loop has begun, so wait for that.
    state.thread = std::thread([&state] { state.server->listen_after_bind(); });
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!state.server->is_running()) {
        if (std::chrono::steady_clock::now() > giveUp) {
            // The destructor does not run when a constructor throws, so the thread is stopped and
            // joined here; destroying a joinable std::thread would terminate the program.
            state.server->stop();
            state.thread.join();
            throw std::runtime_error("LocalHttpServer: server thread did not start");
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

LocalHttpServer::~LocalHttpServer() {
    {
        // Setting the flag under the mutex means a delayed answer either sees it before sleeping
        // or is already waiting when notify_all comes. The join comes last because the thread uses
        // State until it ends.
        std::lock_guard lock(state_->mutex);
        state_->stopping = true;
    }
    state_->stopped.notify_all();
    state_->server->stop();
    if (state_->thread.joinable()) state_->thread.join();
}

// A request that has already copied the previous handler finishes with it; later ones get the
// replacement.
void LocalHttpServer::HandleGet(std::string path, Handler handler) {
    std::lock_guard lock(state_->mutex);
    state_->handlers[{"GET", std::move(path)}] = std::move(handler);
}

void LocalHttpServer::HandlePost(std::string path, Handler handler) {
    std::lock_guard lock(state_->mutex);
    state_->handlers[{"POST", std::move(path)}] = std::move(handler);
}

void LocalHttpServer::Get(std::string path, Response fixed) {
    // The lambda owns the response and hands out a copy per request, so it can answer any number
    // of times.
    HandleGet(std::move(path), [fixed = std::move(fixed)](const Request&) { return fixed; });
}

void LocalHttpServer::Post(std::string path, Response fixed) {
    HandlePost(std::move(path), [fixed = std::move(fixed)](const Request&) { return fixed; });
}

int LocalHttpServer::Port() const { return state_->port; }

std::string LocalHttpServer::BaseUrl() const {
    return std::string(state_->tls ? "https" : "http") + "://127.0.0.1:" + std::to_string(state_->port);
}

std::string LocalHttpServer::Url(std::string_view pathAndQuery) const { return BaseUrl() + std::string(pathAndQuery); }

// Returns a copy, so the caller can inspect it without the lock while more requests arrive.
std::vector<LocalHttpServer::Request> LocalHttpServer::Received() const {
    std::lock_guard lock(state_->mutex);
    return state_->received;
}

// Methods are not told apart: a GET of /a?x=1 and a POST to /a make 2 for "/a".
std::size_t LocalHttpServer::ReceivedCount(std::string_view path) const {
    std::lock_guard lock(state_->mutex);
    return static_cast<std::size_t>(std::count_if(state_->received.begin(), state_->received.end(),
                                                  [path](const Request& request) { return request.path == path; }));
}

} // namespace engine::testing
