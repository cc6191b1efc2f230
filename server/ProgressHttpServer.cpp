// ProgressHttpServer: routes the one endpoint, holds each connection to its deadlines and each body to its bound, and logs each request by its path and outcome only.
#include "server/ProgressHttpServer.h"

#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <map>
#include <optional>
#include <string_view>

#include <httplib.h>

#include "engine/base/Log.h"
#include "engine/base/PercentEncoding.h"

namespace progress_server {
namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// Why the server stopped reading a connection.
enum class Cut { None, HeadTooSlow, HeadTooLarge, BodyTooSlow, BodyTooLarge, Stopping };

std::string_view Reason(Cut cut) {
    switch (cut) {
    case Cut::None: return "";
    case Cut::HeadTooSlow: return "request head not received in time";
    case Cut::HeadTooLarge: return "request head too large";
    case Cut::BodyTooSlow: return "body not received in time";
    case Cut::BodyTooLarge: return "body too large";
    case Cut::Stopping: return "server stopping";
    }
    return "";
}

// Text from the client, made safe for one log line: control characters, bytes past
// ASCII and the backslash itself are written as escapes, and long texts are cut.
std::string ForLog(std::string_view text, std::size_t max = 160) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    for (const char c : text) {
        if (out.size() >= max) {
            out += "...";
            break;
        }
        const auto byte = static_cast<unsigned char>(c);
        switch (c) {
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        case '\\': out += "\\\\"; break;
        default:
            if (byte < 0x20 || byte >= 0x7f) {
                out += "\\x";
                out += kHex[byte >> 4];
                out += kHex[byte & 0x0f];
            } else {
                out += c;
            }
        }
    }
    return out;
}

// The query of a request target, every name once; none when it cannot be read whole.
std::optional<std::map<std::string, std::string>> QueryOf(std::string_view target) {
    std::map<std::string, std::string> values;
    const std::size_t mark = target.find('?');
    if (mark == std::string_view::npos) return values;
    std::string_view query = target.substr(mark + 1);
    if (const std::size_t fragment = query.find('#'); fragment != std::string_view::npos)
        query = query.substr(0, fragment);
    while (!query.empty()) {
        const std::size_t end = std::min(query.find('&'), query.size());
        const std::string_view pair = query.substr(0, end);
        query = end < query.size() ? query.substr(end + 1) : std::string_view();
        if (pair.empty()) continue;
        const std::size_t equals = std::min(pair.find('='), pair.size());
        // '+' is a space, as forms write it; a broken escape makes the whole query unreadable.
        auto name = engine::PercentDecode(pair.substr(0, equals), engine::PlusSign::Space);
        auto value = engine::PercentDecode(equals < pair.size() ? pair.substr(equals + 1) : std::string_view(),
                                           engine::PlusSign::Space);
        if (!name || !value) return std::nullopt;
        if (!values.emplace(std::move(*name), std::move(*value)).second) return std::nullopt;
    }
    return values;
}

bool SameText(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

// One connection's bytes, read through a buffer of its own and held to the limits: the
// head of each request to its time and size, the body to its time and, before any
// decoding, to a bound on the bytes that carry it (chunk lines included).
class ConnectionStream final : public httplib::Stream {
public:
    ConnectionStream(int socket, const HttpLimits& limits, const std::atomic<socket_t>& listening)
        : socket_(socket), limits_(limits), listening_(listening), bodyBytesCap_(2 * limits.maxBodyBytes + 64 * 1024) {}

    // The next request starts: its head has headTimeout from now.
    void BeginRequest() {
        phase_ = Phase::Head;
        headBytes_ = 0;
        bodyBytes_ = 0;
        lineLength_ = 0;
        lines_ = 0;
        previous_ = 0;
        headDeadline_ = Clock::now() + limits_.headTimeout;
        headCompletedAt_ = Clock::now();
    }
    // A kept-alive connection: true when the client sent more within keepAliveTimeout.
    bool WaitForNextRequest() {
        if (position_ < end_) return true;
        phase_ = Phase::Head;
        return Wait(POLLIN, Clock::now() + limits_.keepAliveTimeout);
    }
    bool HeadComplete() const { return phase_ == Phase::Body; }
    Clock::time_point HeadCompletedAt() const { return headCompletedAt_; }
    Cut cut() const { return cut_; }

    // After an answer that leaves part of the request unread: the client may still be
    // sending, and closing on unread bytes resets the connection, which can destroy the
    // answer before the client reads it. So the rest is read and dropped for a moment.
    void Linger() {
        ::shutdown(socket_, SHUT_WR);
        const auto until = Clock::now() + LingerTime;
        std::size_t dropped = 0;
        char sink[16 * 1024];
        while (dropped < limits_.maxBodyBytes && Wait(POLLIN, until)) {
            const ssize_t n = ::recv(socket_, sink, sizeof sink, 0);
            if (n <= 0) break;
            dropped += static_cast<std::size_t>(n);
        }
    }
    // An answer of the server's own, when the library gave none.
    void Answer(int status, std::string_view text) {
        const std::string answer = "HTTP/1.1 " + std::to_string(status) + " " + std::string(text) +
                                   "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
        write(answer.data(), answer.size());
    }

    bool is_readable() const override {
        if (position_ < end_) return true;
        pollfd ready{socket_, POLLIN, 0};
        return ::poll(&ready, 1, 0) > 0;
    }
    bool is_writable() const override {
        pollfd ready{socket_, POLLOUT, 0};
        return ::poll(&ready, 1, static_cast<int>(limits_.writeTimeout.count())) > 0 &&
               !(ready.revents & (POLLERR | POLLHUP));
    }
    ssize_t read(char* ptr, size_t size) override {
        if (cut_ != Cut::None) return -1;
        if (position_ == end_) {
            const bool head = phase_ == Phase::Head;
            if (!Wait(POLLIN, head ? headDeadline_ : bodyDeadline_)) {
                if (cut_ == Cut::None) cut_ = head ? Cut::HeadTooSlow : Cut::BodyTooSlow;
                return -1;
            }
            ssize_t n = 0;
            do {
                n = ::recv(socket_, buffer_, sizeof buffer_, 0);
            } while (n < 0 && errno == EINTR);
            if (n <= 0) return n;
            position_ = 0;
            end_ = static_cast<std::size_t>(n);
        }
        const std::size_t allowed = phase_ == Phase::Head ? limits_.maxHeadBytes - headBytes_
                                                          : bodyBytesCap_ - bodyBytes_;
        if (allowed == 0) {
            cut_ = phase_ == Phase::Head ? Cut::HeadTooLarge : Cut::BodyTooLarge;
            return -1;
        }
        const std::size_t n = std::min({size, end_ - position_, allowed});
        std::memcpy(ptr, buffer_ + position_, n);
        position_ += n;
        Count(ptr, n);
        return static_cast<ssize_t>(n);
    }
    ssize_t write(const char* ptr, size_t size) override {
        if (!Wait(POLLOUT, Clock::now() + limits_.writeTimeout)) return -1;
        ssize_t n = 0;
        do {
            n = ::send(socket_, ptr, size, MSG_NOSIGNAL);
        } while (n < 0 && errno == EINTR);
        return n;
    }
    void get_remote_ip_and_port(std::string& ip, int& port) const override { Address(true, ip, port); }
    void get_local_ip_and_port(std::string& ip, int& port) const override { Address(false, ip, port); }
    socket_t socket() const override { return socket_; }

private:
    enum class Phase { Head, Body };
    // A stop of the server is seen within this, wherever a connection waits.
    static constexpr milliseconds StopCheck{100};
    static constexpr milliseconds LingerTime{2000};

    // Until the socket is ready or `until` has passed; false then. A wait for a request
    // also ends when the server stops; a body or an answer under way is let finish.
    bool Wait(short events, Clock::time_point until) {
        const bool forRequest = events == POLLIN && phase_ == Phase::Head;
        for (;;) {
            if (forRequest && listening_ == INVALID_SOCKET) {
                cut_ = Cut::Stopping;
                return false;
            }
            const auto left = std::chrono::duration_cast<milliseconds>(until - Clock::now());
            if (left.count() <= 0) return false;
            pollfd ready{socket_, events, 0};
            const int result = ::poll(&ready, 1, static_cast<int>(std::min(left, StopCheck).count()) + 1);
            if (result > 0) return true;
            if (result < 0 && errno != EINTR) return false;
        }
    }
    // Sees where the head ends: at the first empty line after the request line.
    void Count(const char* bytes, std::size_t n) {
        std::size_t i = 0;
        for (; phase_ == Phase::Head && i < n; ++i) {
            ++headBytes_;
            const char c = bytes[i];
            if (c == '\n') {
                if (lines_ > 0 && lineLength_ == 1 && previous_ == '\r') {
                    phase_ = Phase::Body;
                    headCompletedAt_ = Clock::now();
                    bodyDeadline_ = headCompletedAt_ + limits_.bodyTimeout;
                }
                ++lines_;
                lineLength_ = 0;
            } else {
                ++lineLength_;
            }
            previous_ = c;
        }
        bodyBytes_ += n - i;
    }
    void Address(bool remote, std::string& ip, int& port) const {
        sockaddr_storage address{};
        socklen_t length = sizeof address;
        auto* generic = reinterpret_cast<sockaddr*>(&address);
        const int got = remote ? ::getpeername(socket_, generic, &length) : ::getsockname(socket_, generic, &length);
        char host[NI_MAXHOST];
        char service[NI_MAXSERV];
        if (got != 0 || ::getnameinfo(generic, length, host, sizeof host, service, sizeof service,
                                      NI_NUMERICHOST | NI_NUMERICSERV) != 0) {
            return;
        }
        ip = host;
        port = std::atoi(service);
    }

    int socket_;
    const HttpLimits& limits_;
    const std::atomic<socket_t>& listening_;
    const std::size_t bodyBytesCap_;
    char buffer_[4096];
    std::size_t position_ = 0;
    std::size_t end_ = 0;
    Phase phase_ = Phase::Head;
    std::size_t headBytes_ = 0;
    std::size_t bodyBytes_ = 0;
    std::size_t lineLength_ = 0;
    std::size_t lines_ = 0;
    char previous_ = 0;
    Clock::time_point headDeadline_;
    Clock::time_point bodyDeadline_;
    Clock::time_point headCompletedAt_;
    Cut cut_ = Cut::None;
};

// What the handlers and the log know of the request in progress on this thread.
struct RequestContext {
    ConnectionStream* stream = nullptr;
    std::string outcome;
    int status = 0;
    // The body was read to its end: the connection can carry another request.
    bool bodyRead = false;
    bool closeAfter = false;
};

thread_local RequestContext* current = nullptr;

// The library's server with its connection loop replaced: the same requests, read
// through ConnectionStream.
class GuardedServer final : public httplib::Server {
public:
    explicit GuardedServer(const HttpLimits& limits) : limits_(limits) {}

private:
    bool process_and_close_socket(socket_t socket) override {
        ConnectionStream stream(socket, limits_, svr_sock_);
        bool linger = false;
        for (std::size_t left = std::max<std::size_t>(keep_alive_max_count_, 1); left > 0; --left) {
            if (svr_sock_ == INVALID_SOCKET) break;
            if (left != std::max<std::size_t>(keep_alive_max_count_, 1) && !stream.WaitForNextRequest()) break;
            stream.BeginRequest();
            RequestContext context;
            context.stream = &stream;
            current = &context;
            bool closed = false;
            const bool ok = process_request(stream, left == 1, closed, nullptr);
            current = nullptr;
            if (context.status == 0) {
                // No answer went out: the head was cut short before the library had one.
                if (stream.cut() == Cut::HeadTooLarge) {
                    stream.Answer(431, "Request Header Fields Too Large");
                    linger = true;
                }
                if (stream.cut() != Cut::None && stream.cut() != Cut::Stopping) {
                    engine::Log::Info(std::string(Reason(stream.cut())) +
                                      (linger ? ": answered 431, connection closed" : ": connection closed"));
                }
                break;
            }
            if (!ok || closed || context.closeAfter || stream.cut() != Cut::None || !stream.HeadComplete()) {
                linger = context.closeAfter || stream.cut() == Cut::BodyTooLarge;
                break;
            }
        }
        if (linger && stream.cut() != Cut::Stopping) stream.Linger();
        ::shutdown(socket, SHUT_RDWR);
        ::close(socket);
        return true;
    }

    HttpLimits limits_;
};

} // namespace

ProgressHttpServer::ProgressHttpServer(ProgressService& service, HttpLimits limits)
    : service_(service), limits_(limits), http_(std::make_unique<GuardedServer>(limits_)) {
    const std::size_t count = limits_.workers == 0 ? 1 : limits_.workers;
    http_->new_task_queue = [count] { return new httplib::ThreadPool(count); };
    // An answer goes out as headers and body in two writes; without this, Nagle's
    // algorithm holds the second for the client's delayed acknowledgement (40 ms).
    http_->set_tcp_nodelay(true);
    // Kept so that Bind can widen the queue of connections the kernel holds for us.
    http_->set_socket_options([this](int listening) {
        httplib::default_socket_options(listening);
        listenSocket_ = listening;
    });
    http_->set_payload_max_length(limits_.maxBodyBytes);
    // The library gives accepted sockets these as their send and receive timeouts; every
    // read and write below waits for the socket first, within the limits.
    const auto writeSeconds = std::max<time_t>(1, limits_.writeTimeout.count() / 1000);
    http_->set_read_timeout(writeSeconds, 0);
    http_->set_write_timeout(writeSeconds, 0);
    http_->set_keep_alive_timeout(std::max<time_t>(1, limits_.keepAliveTimeout.count() / 1000));

    // Everything but the endpoint is answered here, before the library would read a body.
    http_->set_pre_routing_handler([](const httplib::Request& request, httplib::Response& response) {
        if (request.path == ProgressPath && request.method == "POST")
            return httplib::Server::HandlerResponse::Unhandled;
        const bool known = request.path == ProgressPath;
        response.status = known ? 405 : 404;
        if (known) response.set_header("Allow", "POST");
        response.set_content(known ? "method not allowed\n" : "not found\n", "text/plain");
        if (current) current->outcome = known ? "method not allowed" : "no such endpoint";
        return httplib::Server::HandlerResponse::Handled;
    });

    http_->Post(ProgressPath, [this](const httplib::Request& request, httplib::Response& response,
                                     const httplib::ContentReader& reader) {
        RequestContext* context = current;
        auto refuse = [&](int status, std::string outcome) {
            response.status = status;
            response.set_content(status == 413   ? "body too large\n"
                                 : status == 415 ? "unsupported body\n"
                                 : status == 408 ? "too slow\n"
                                                 : "bad request\n",
                                 "text/plain");
            if (context) context->outcome = std::move(outcome);
        };
        // Bodies come as they are: an encoded one would be decoded by the library
        // without a bound, and the game never encodes its bodies.
        if (const std::string encoding = request.get_header_value("Content-Encoding");
            !encoding.empty() && !SameText(encoding, "identity")) {
            return refuse(415, "encoded body refused");
        }
        if (request.is_multipart_form_data()) return refuse(415, "form body refused");
        const std::size_t limit = limits_.maxBodyBytes;
        const std::string tooLarge = "body over " + std::to_string(limit) + " bytes";
        if (const std::size_t lengths = request.get_header_value_count("Content-Length"); lengths > 0) {
            const std::string text = request.get_header_value("Content-Length");
            std::uint64_t length = 0;
            const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), length);
            if (lengths > 1 || text.empty() || error != std::errc() || end != text.data() + text.size()) {
                return refuse(400, "bad body length");
            }
            if (request.has_header("Transfer-Encoding")) return refuse(400, "a body length and a transfer encoding");
            if (length > limit) return refuse(413, tooLarge);
        }
        std::string body;
        bool over = false;
        const bool received = reader([&](const char* data, std::size_t size) {
            if (size > limit - body.size()) {
                over = true;
                return false;
            }
            body.append(data, size);
            return true;
        });
        const Cut cut = context ? context->stream->cut() : Cut::None;
        if (over || cut == Cut::BodyTooLarge) return refuse(413, tooLarge);
        if (cut == Cut::BodyTooSlow) return refuse(408, std::string(Reason(cut)));
        if (!received) return refuse(400, "body not received");
        if (context) context->bodyRead = true;

        const auto query = QueryOf(request.target);
        if (!query) return refuse(400, "bad query encoding");
        auto value = [&](const char* name) {
            const auto found = query->find(name);
            return found == query->end() ? std::string() : found->second;
        };
        const std::span bytes(reinterpret_cast<const std::uint8_t*>(body.data()), body.size());
        ServiceAnswer answer = service_.Handle(value("app"), value("syncid"), value("synctype"), bytes);
        response.status = answer.status;
        response.set_content(std::string(answer.body.begin(), answer.body.end()), answer.contentType);
        if (context) context->outcome = std::move(answer.outcome);
    });

    // Every answer of 400 or more passes here before it is written: a request cut short
    // gets the status that says why, and a connection whose request was not read to its
    // end carries no other.
    http_->set_error_handler(
        httplib::Server::HandlerWithResponse([](const httplib::Request&, httplib::Response& response) {
            if (!current) return httplib::Server::HandlerResponse::Unhandled;
            switch (current->stream->cut()) {
            case Cut::HeadTooSlow:
            case Cut::BodyTooSlow: response.status = 408; break;
            case Cut::HeadTooLarge: response.status = 431; break;
            case Cut::BodyTooLarge: response.status = 413; break;
            default: break;
            }
            if (!current->bodyRead) {
                current->closeAfter = true;
                response.set_header("Connection", "close");
            }
            return httplib::Server::HandlerResponse::Unhandled;
        }));
    http_->set_exception_handler([](const httplib::Request&, httplib::Response& response, std::exception_ptr) {
        response.status = 500;
        response.set_content("server error\n", "text/plain");
        if (current) current->outcome = "server error";
    });

    // One line per answer, written when it has gone out. The path, never the query: it
    // holds the player's id.
    http_->set_logger([this](const httplib::Request& request, const httplib::Response& response) {
        ++requests_;
        std::string outcome;
        Clock::time_point started = Clock::now();
        if (current) {
            current->status = response.status;
            outcome = !current->outcome.empty() ? current->outcome : std::string(Reason(current->stream->cut()));
            // The library's own refusal of a request line or header it cannot read.
            if (outcome.empty() && response.status == 400) outcome = "malformed request";
            started = current->stream->HeadCompletedAt();
        }
        const auto ms = std::chrono::duration_cast<milliseconds>(Clock::now() - started);
        std::string line = request.method.empty() ? std::string("-") : ForLog(request.method, 16);
        line += ' ';
        line += request.path.empty() ? std::string("-") : ForLog(request.path);
        line += ' ';
        line += std::to_string(response.status);
        if (!outcome.empty()) {
            line += ' ';
            line += ForLog(outcome, 400);
        }
        line += " (" + std::to_string(ms.count()) + " ms)";
        engine::Log::Info(line);
    });
}

ProgressHttpServer::~ProgressHttpServer() { Stop(); }

int ProgressHttpServer::Bind(const std::string& host, int port) {
    listenSocket_ = -1;
    const int bound = port == 0 ? http_->bind_to_any_port(host) : (http_->bind_to_port(host, port) ? port : -1);
    // The library listens with a queue of five. When its accepting thread is kept off
    // the processor (a loaded two-core host), a burst of players overflows that queue;
    // the kernel falls back to SYN cookies and resets some of those connections, so the
    // game sees its upload fail before any of it reached us. Calling listen again on the
    // bound socket only resizes the queue; the kernel caps it at net.core.somaxconn.
    if (bound > 0 && listenSocket_ >= 0 && ::listen(listenSocket_, ListenBacklog) != 0) {
        engine::Log::Warning("listen queue left at the library's default: " + std::string(std::strerror(errno)));
    }
    return bound;
}

bool ProgressHttpServer::Serve() { return http_->listen_after_bind(); }

void ProgressHttpServer::Stop() {
    if (http_) http_->stop();
}

bool ProgressHttpServer::IsRunning() const { return http_->is_running(); }

} // namespace progress_server
