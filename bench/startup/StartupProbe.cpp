// StartupProbe: starts one program on the X display and measures its first window, first picture, memory, idle cost and the cost of a drag.
//
//   startup_probe [--drag FX FY RX RY] [--idle S] [--drag-seconds S] -- PROGRAM ARGS...
//
// Prints one line of key=value figures:
//   map_ms      exec to the first top-level window mapped
//   frame_ms    exec to the first picture in it that is not a single colour
//   rss_kb      resident memory 3 s after exec (all threads)
//   idle_ticks  CPU clock ticks (user + system, all threads) over S idle seconds
//   idle_wakeups  context switches of all threads over the same seconds
//   drag_ticks  CPU ticks while the pointer, pressed at (FX, FY), goes round an
//               ellipse about it with radii (RX, RY), all as fractions of the
//               window, for S seconds with the button held
// The pointer is driven through the XTEST extension, loaded at run time so no
// development package is needed.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <dirent.h>
#include <dlfcn.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double MsSince(Clock::time_point t0) { return std::chrono::duration<double, std::milli>(Clock::now() - t0).count(); }

void SleepMs(double ms) { std::this_thread::sleep_for(std::chrono::duration<double, std::milli>(ms)); }

// utime + stime of the whole process, in clock ticks.
long Ticks(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const size_t close = text.rfind(')');
    if (close == std::string::npos) return -1;
    std::istringstream fields(text.substr(close + 2));
    std::string f;
    long utime = 0, stime = 0;
    // Fields after the name start at 3 (state); utime is 14, stime 15.
    for (int i = 3; i <= 15 && fields >> f; ++i) {
        if (i == 14) utime = std::atol(f.c_str());
        if (i == 15) stime = std::atol(f.c_str());
    }
    return utime + stime;
}

long StatusValue(const std::string& file, const char* key) {
    std::ifstream in(file);
    std::string line;
    const size_t n = std::strlen(key);
    while (std::getline(in, line)) {
        if (line.compare(0, n, key) == 0) return std::atol(line.c_str() + n + 1);
    }
    return 0;
}

// Every context switch of every thread, by thread: each one is the thread waking up.
std::map<std::string, long> SwitchesByThread(pid_t pid) {
    std::map<std::string, long> counts;
    const std::string dir = "/proc/" + std::to_string(pid) + "/task";
    DIR* d = opendir(dir.c_str());
    if (!d) return counts;
    while (dirent* e = readdir(d)) {
        if (e->d_name[0] == '.') continue;
        const std::string status = dir + "/" + e->d_name + "/status";
        counts[e->d_name] = StatusValue(status, "voluntary_ctxt_switches:") +
                            StatusValue(status, "nonvoluntary_ctxt_switches:");
    }
    closedir(d);
    return counts;
}

// The wake-ups of a process over `ms`: a thread's count is per thread and goes with it,
// so every thread is looked at every 20 ms and its last count kept; a thread born in the
// window counts from 0, one that ends counts up to its last look.
long WakeupsOver(pid_t pid, double ms) {
    const std::map<std::string, long> first = SwitchesByThread(pid);
    std::map<std::string, long> last = first;
    const auto end = Clock::now() + std::chrono::duration<double, std::milli>(ms);
    while (Clock::now() < end) {
        SleepMs(20);
        for (const auto& [thread, count] : SwitchesByThread(pid)) last[thread] = count;
    }
    long total = 0;
    for (const auto& [thread, count] : last) {
        const auto before = first.find(thread);
        total += count - (before == first.end() ? 0 : before->second);
    }
    return total;
}

long RssKb(pid_t pid) { return StatusValue("/proc/" + std::to_string(pid) + "/status", "VmRSS:"); }

// True when the window shows more than one colour. Four rows spread over it are read,
// not the whole picture: reading megabytes every millisecond kept the X server and the
// probe busy on a core and a half while they watched, which slowed what they measured.
bool NonBlank(Display* dpy, Window w) {
    XWindowAttributes attrs;
    if (!XGetWindowAttributes(dpy, w, &attrs) || attrs.map_state != IsViewable || attrs.width <= 0 ||
        attrs.height <= 0) {
        return false;
    }
    constexpr int kRows = 4;
    bool haveFirst = false;
    unsigned long first = 0;
    for (int r = 0; r < kRows; ++r) {
        const int y = (2 * r + 1) * attrs.height / (2 * kRows);
        XImage* row = XGetImage(dpy, w, 0, y, static_cast<unsigned>(attrs.width), 1, AllPlanes, ZPixmap);
        if (!row) return false;
        bool varied = false;
        for (int x = 0; x < attrs.width && !varied; x += 3) {
            const unsigned long pixel = XGetPixel(row, x, 0);
            if (!haveFirst) {
                first = pixel;
                haveFirst = true;
            } else if (pixel != first) {
                varied = true;
            }
        }
        XDestroyImage(row);
        if (varied) return true;
    }
    return false;
}

struct XTest {
    using Motion = int (*)(Display*, int, int, int, unsigned long);
    using Button = int (*)(Display*, unsigned int, Bool, unsigned long);
    Motion motion = nullptr;
    Button button = nullptr;
    bool Load() {
        void* lib = dlopen("libXtst.so.6", RTLD_NOW);
        if (!lib) return false;
        motion = reinterpret_cast<Motion>(dlsym(lib, "XTestFakeMotionEvent"));
        button = reinterpret_cast<Button>(dlsym(lib, "XTestFakeButtonEvent"));
        return motion && button;
    }
};

// A window that went away between two requests is not a reason to stop measuring.
int IgnoreXError(Display*, XErrorEvent*) { return 0; }

int Usage() {
    std::fprintf(stderr,
                 "usage: startup_probe [--drag FX FY RX RY] [--idle S] [--drag-seconds S] -- PROGRAM ARGS...\n");
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    double fx = 0.5, fy = 0.5, rx = 0.2, ry = 0.1, idleSeconds = 5, dragSeconds = 5;
    int i = 1;
    for (; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--") {
            ++i;
            break;
        }
        if (a == "--drag" && i + 4 < argc) {
            fx = std::atof(argv[++i]);
            fy = std::atof(argv[++i]);
            rx = std::atof(argv[++i]);
            ry = std::atof(argv[++i]);
        } else if (a == "--idle" && i + 1 < argc) {
            idleSeconds = std::atof(argv[++i]);
        } else if (a == "--drag-seconds" && i + 1 < argc) {
            dragSeconds = std::atof(argv[++i]);
        } else {
            return Usage();
        }
    }
    if (i >= argc) return Usage();

    Display* dpy = XOpenDisplay(nullptr);
    if (!dpy) {
        std::fprintf(stderr, "startup_probe: no display\n");
        return 1;
    }
    XTest xtest;
    if (!xtest.Load()) {
        std::fprintf(stderr, "startup_probe: the XTEST library (libXtst.so.6) is missing\n");
        return 1;
    }
    XSetErrorHandler(IgnoreXError);
    const Window root = DefaultRootWindow(dpy);
    XSelectInput(dpy, root, SubstructureNotifyMask);
    XSync(dpy, False);

    const auto t0 = Clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        // The program's own output is not ours to read; a log file keeps it if asked.
        const char* log = std::getenv("STARTUP_PROBE_LOG");
        if (FILE* f = std::freopen(log && *log ? log : "/dev/null", "a", stdout)) {
            dup2(fileno(f), STDERR_FILENO);
        }
        execvp(argv[i], argv + i);
        std::perror("startup_probe: exec");
        _exit(127);
    }

    Window window = 0;
    double mapMs = -1, frameMs = -1;
    while (MsSince(t0) < 20000 && frameMs < 0) {
        while (XPending(dpy)) {
            XEvent e;
            XNextEvent(dpy, &e);
            if (e.type == MapNotify && window == 0 && e.xmap.event == root && !e.xmap.override_redirect) {
                window = e.xmap.window;
                mapMs = MsSince(t0);
            } else if ((e.type == UnmapNotify && e.xunmap.window == window) ||
                       (e.type == DestroyNotify && e.xdestroywindow.window == window)) {
                // A window made and dropped again on the way (a toolkit trying one kind of surface) does not count.
                window = 0;
                mapMs = -1;
            }
        }
        if (window != 0 && NonBlank(dpy, window)) frameMs = MsSince(t0);
        if (frameMs < 0) SleepMs(2);
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == pid) {
            std::fprintf(stderr, "startup_probe: the program ended before it showed anything\n");
            return 1;
        }
    }
    if (frameMs < 0) {
        kill(pid, SIGTERM);
        std::fprintf(stderr, "startup_probe: no picture within 20 s\n");
        return 1;
    }

    SleepMs(3000 - MsSince(t0));
    const long rss = RssKb(pid);

    // Idle: nothing touches the window.
    const long idleTicks0 = Ticks(pid);
    const long idleWakeups = WakeupsOver(pid, idleSeconds * 1000);
    const long idleTicks = Ticks(pid) - idleTicks0;

    // Drag: press at (FX, FY), then spiral out to the ellipse round it and go round.
    XWindowAttributes attrs;
    XGetWindowAttributes(dpy, window, &attrs);
    int wx = 0, wy = 0;
    Window child;
    XTranslateCoordinates(dpy, window, root, 0, 0, &wx, &wy, &child);
    const auto at = [&](double angle, double reach, int& x, int& y) {
        x = wx + static_cast<int>(std::lround((fx + reach * rx * std::cos(angle)) * attrs.width));
        y = wy + static_cast<int>(std::lround((fy + reach * ry * std::sin(angle)) * attrs.height));
    };
    int x = 0, y = 0;
    const int screen = DefaultScreen(dpy);
    at(0, 0, x, y);
    xtest.motion(dpy, screen, x, y, 0);
    XSync(dpy, False);
    SleepMs(200);
    const long dragTicks0 = Ticks(pid);
    xtest.button(dpy, 1, True, 0);
    XSync(dpy, False);
    const auto d0 = Clock::now();
    // 120 pointer moves a second, as a gaming mouse sends them; one turn every two seconds.
    while (MsSince(d0) < dragSeconds * 1000) {
        const double t = MsSince(d0) / 1000.0;
        at(t * M_PI, std::min(1.0, t / 0.5), x, y);
        xtest.motion(dpy, screen, x, y, 0);
        XFlush(dpy);
        SleepMs(1000.0 / 120);
    }
    const long dragTicks = Ticks(pid) - dragTicks0;
    xtest.button(dpy, 1, False, 0);
    XSync(dpy, False);

    kill(pid, SIGTERM);
    int status = 0;
    for (int k = 0; k < 300 && waitpid(pid, &status, WNOHANG) == 0; ++k) SleepMs(10);
    if (waitpid(pid, &status, WNOHANG) == 0) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
    }
    std::printf("map_ms=%.1f frame_ms=%.1f rss_kb=%ld idle_ticks=%ld idle_wakeups=%ld drag_ticks=%ld\n", mapMs, frameMs,
                rss, idleTicks, idleWakeups, dragTicks);
    XCloseDisplay(dpy);
    return 0;
}
