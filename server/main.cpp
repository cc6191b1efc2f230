// tiliora-progress-server: the reference progress server; settings from flags and the environment, never a built-in password.
#include <pthread.h>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <iostream>
#include <string>
#include <thread>
#include <vector>

#include "engine/base/Log.h"
#include "engine/platform/Crypto.h"
#include "server/ProgressHttpServer.h"
#include "server/ProgressService.h"
#include "server/ProgressStore.h"

namespace {

// Starts the progress server: reads the environment and the flags, checks them, builds the pool,
// the store, the service and the HTTP server, then serves until it is told to stop. Each of these
// objects is handed the one made before it, so the order of construction matters, and they stay
// alive in main until the stopper thread has been joined. The exit code is 2 for a bad command
// line, 1 for a start that failed, and 0 after the help text or an ordinary stop.
const char* Usage() {
    return "usage: tiliora-progress-server [options]\n"
           "  --listen HOST      address to listen on (127.0.0.1; put a TLS proxy in front)\n"
           "  --port N           port (8080)\n"
           "  --database INFO    libpq connection string (default: $TILIORA_PROGRESS_DB, else libpq's\n"
           "                     PGHOST, PGUSER, PGPASSFILE, ... environment)\n"
           "  --connections N    database connections (8)\n"
           "  --workers N        requests handled at once (4 x --connections); those that need no\n"
           "                     database are answered while the others wait for a connection\n"
           "  --header-timeout S seconds a client has to send a request's head (10)\n"
           "  --body-timeout S   seconds a client has to send a request's body (30)\n"
           "  --connect-timeout S, --statement-timeout S, --lock-timeout S\n"
           "                     seconds the database has to take a connection (5), to run a\n"
           "                     statement (5; also the wait for a free connection), and a\n"
           "                     statement to get a lock (2); past them the request gets 503\n"
           "  --no-schema        do not create the tables at start (the operator made them)\n";
}

// Seconds as given on the command line ("0.5", "30"), within a sane range.
bool ParseSeconds(const std::string& text, std::chrono::milliseconds& out) {
    std::size_t used = 0;
    // Text that does not begin with a number makes stod throw, which main's catch reports; `used`
    // finds what stod leaves unread, so "5s" is refused here.
    const double seconds = std::stod(text, &used);
    // The range is tested as a negation so that NaN, which fails every comparison, is refused as
    // well.
    if (used != text.size() || !(seconds >= 0.001 && seconds <= 3600)) return false;
    // Adding 0.5 before the cast rounds to the nearest millisecond: 0.0296 gives 30.1 and so 30,
    // where the cast alone would give 29.
    out = std::chrono::milliseconds(static_cast<long long>(seconds * 1000 + 0.5));
    return true;
}

} // namespace

int main(int argc, char** argv) {
    // SIGINT and SIGTERM are taken by one thread with sigwait, blocked everywhere else
    // (threads made later inherit the mask), so stopping runs as ordinary code.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    // This has to come before any thread is started, since a thread takes its mask from the one
    // that makes it. A signal that arrives during the start stays pending until the stopper's
    // sigwait takes it.
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    std::string host = "127.0.0.1";
    int port = 8080;
    int connections = 8;
    int workers = 0;
    progress_server::HttpLimits limits;
    progress_server::StoreTimeouts timeouts;
    bool makeSchema = true;
    std::string database;
    // Read before the flags, so that --database replaces it.
    if (const char* fromEnvironment = std::getenv("TILIORA_PROGRESS_DB")) database = fromEnvironment;
    const std::vector<std::string> args(argv + 1, argv + argc);
    for (std::size_t i = 0; i < args.size(); ++i) {
        // Moves `i` on to the value, so after a successful call the flag's own name is at args[i -
        // 1], which the error messages below rely on. The pointer leads into `args`, which does
        // not change.
        auto value = [&]() -> const std::string* {
            if (i + 1 >= args.size()) {
                std::cerr << args[i] << " needs a value\n" << Usage();
                return nullptr;
            }
            return &args[++i];
        };
        try {
            if (args[i] == "--listen") {
                const auto* v = value();
                if (!v) return 2;
                host = *v;
            } else if (args[i] == "--port") {
                const auto* v = value();
                if (!v) return 2;
                port = std::stoi(*v);
            } else if (args[i] == "--database") {
                const auto* v = value();
                if (!v) return 2;
                database = *v;
            } else if (args[i] == "--connections") {
                const auto* v = value();
                if (!v) return 2;
                connections = std::stoi(*v);
            } else if (args[i] == "--workers") {
                const auto* v = value();
                if (!v) return 2;
                workers = std::stoi(*v);
            } else if (std::chrono::milliseconds* time = args[i] == "--header-timeout"      ? &limits.headTimeout
                                                         : args[i] == "--body-timeout"      ? &limits.bodyTimeout
                                                         : args[i] == "--connect-timeout"   ? &timeouts.connect
                                                         : args[i] == "--statement-timeout" ? &timeouts.statement
                                                         : args[i] == "--lock-timeout"      ? &timeouts.lockWait
                                                                                            : nullptr) {
                const auto* v = value();
                if (!v) return 2;
                if (!ParseSeconds(*v, *time)) {
                    std::cerr << args[i - 1] << " is a number of seconds, 0.001 to 3600\n";
                    return 2;
                }
            } else if (args[i] == "--no-schema") {
                makeSchema = false;
            } else if (args[i] == "--help" || args[i] == "-h") {
                std::cout << Usage();
                return 0;
            } else {
                std::cerr << "unknown option \"" << args[i] << "\"\n" << Usage();
                return 2;
            }
        } catch (const std::exception&) {
            // stoi and stod throw both for text that is no number and for one too large for the
            // type; by then `i` stands on the value.
            std::cerr << args[i - 1] << " needs a number\n";
            return 2;
        }
    }
    // 0 stands for "not given", so an explicit --workers 0 gets the default too. The largest pool
    // allowed, 1024, gives 4096 workers, just the upper limit checked next.
    if (workers == 0) workers = 4 * connections;
    if (port < 1 || port > 65535 || connections < 1 || connections > 1024 || workers < 1 || workers > 4096) {
        std::cerr << "--port is 1 to 65535, --connections 1 to 1024 and --workers 1 to 4096\n";
        return 2;
    }
    limits.workers = static_cast<std::size_t>(workers);
    // The wait for a free connection has no flag of its own, so this must follow the parsing:
    // --statement-timeout 10 sets both to ten seconds.
    timeouts.poolWait = timeouts.statement;
    if (!engine::Crypto::BlowfishAvailable()) {
        engine::Log::Error("progress server: OpenSSL's legacy provider (Blowfish) is not available");
        return 1;
    }

    progress_server::ConnectionPool pool(database, static_cast<std::size_t>(connections), timeouts);
    progress_server::ProgressStore store(pool);
    try {
        // With --no-schema the store is not called before serving, so a database that cannot be
        // reached does not end the start here.
        if (makeSchema) store.EnsureSchema();
    } catch (const progress_server::StoreError& error) {
        engine::Log::Error(std::string("progress server: ") + error.what());
        return 1;
    }
    progress_server::ProgressService service(store);
    progress_server::ProgressHttpServer server(service, limits);
    if (server.Bind(host, port) < 0) {
        engine::Log::Error("progress server: cannot listen on " + host + ":" + std::to_string(port));
        return 1;
    }
    // Started only after the last early return: destroying a std::thread that is still joinable
    // would terminate the process. It uses `stopSignals` and `server` by reference.
    std::thread stopper([&] {
        int signal = 0;
        sigwait(&stopSignals, &signal);
        server.Stop();
    });
    engine::Log::Info("progress server: listening on " + host + ":" + std::to_string(port));
    server.Serve();
    // A stop that came from elsewhere: wake the waiting thread so it can end.
    pthread_kill(stopper.native_handle(), SIGTERM);
    // The stopper may still be inside server.Stop(), so it must end before main returns and the
    // server is destroyed.
    stopper.join();
    engine::Log::Info("progress server: stopped");
    return 0;
}
