// devserver: serves the game's configuration and analytics routes on 127.0.0.1 until it is stopped (Ctrl-C).
#include <charconv>
#include <cstdio>
#include <string>
#include <string_view>

#include "tools/devserver/DevServer.h"

namespace {

// Turns the command line into the server's options, starts the server and blocks in Wait. Options
// are read from left to right, so a repeated one overrides the earlier one and the first bad one
// ends the run. The exit code is 0 after help, 1 when the server cannot start and 2 for a bad
// option or status.
const char* const Usage =
    "usage: devserver [options]\n"
    "  --port N         listen on 127.0.0.1:N (default 8765; 0 picks a free port)\n"
    "  --config FILE    serve FILE as the configuration, read anew on every request\n"
    "                   (default: the game's built-in defaults)\n"
    "  --status N       answer the configuration with HTTP status N (an outage)\n"
    "  --delay-ms N     answer every request N milliseconds late (a slow network)\n"
    "  --record FILE    write every request as one JSON line to FILE\n"
    "  --quiet          no line per request\n"
    "then run the game with --config-url http://127.0.0.1:PORT/config.json\n"
    "  and --analytics-host http://127.0.0.1:PORT (--analytics-enabled to post events)\n";

// Accepts a text only if all of it is a non-negative int: "80" passes, while "80x" stops before
// the end, an empty text or an overflow sets an error code, and "-1" parses but fails the last
// test.
bool ParseNumber(std::string_view text, int& out) {
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && ptr == end && out >= 0;
}

} // namespace

int main(int argc, char** argv) {
    DevServer::Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        // An option that needs a value but comes last matches no branch and is reported as bad.
        const bool hasValue = i + 1 < argc;
        int number = 0;
        if (arg == "--help" || arg == "-h") {
            std::fputs(Usage, stdout);
            return 0;
        } else if (arg == "--quiet") {
            options.logRequests = false;
        } else if (arg == "--record" && hasValue) {
            options.recordFile = argv[++i];
        } else if (arg == "--config" && hasValue) {
            options.configFile = argv[++i];
        } else if ((arg == "--port" || arg == "--status" || arg == "--delay-ms") && hasValue &&
                   ParseNumber(argv[i + 1], number)) {
            // Skips the value only once it has parsed, so the message for a bad number names the
            // option itself.
            ++i;
            if (arg == "--port") options.port = number;
            if (arg == "--status") options.configStatus = number;
            if (arg == "--delay-ms") options.delay = std::chrono::milliseconds(number);
        } else {
            std::fprintf(stderr, "devserver: bad option \"%s\"\n%s", argv[i], Usage);
            return 2;
        }
    }
    if (options.configStatus < 100 || options.configStatus > 599) {
        std::fprintf(stderr, "devserver: --status needs an HTTP status (100 to 599)\n");
        return 2;
    }

    DevServer server(options);
    std::string error;
    if (!server.Start(error)) {
        std::fprintf(stderr, "devserver: %s\n", error.c_str());
        return 1;
    }
    std::printf("devserver: configuration at %s\n  run the game with --config-url %s\n", server.ConfigUrl().c_str(),
                server.ConfigUrl().c_str());
    // Wait blocks from here on, and piped output is buffered, so without the flush a script
    // reading the URL could wait in vain.
    std::fflush(stdout);
    server.Wait();
    return 0;
}
