// Times the real program's hot key and Esc under an X server with a window manager: from the
// key press (sent through the XTEST extension) to the note window being mapped and active, and
// to it being unmapped; then its CPU time while it sits hidden. Usage:
//   HotKeyProbe [--rounds N] [--idle-seconds S] PROGRAM [ARGS...]
// Prints "show_ms=<median> hide_ms=<median> idle_cpu_s=<float>" and ends the program again.
#include "XcbProbe.h"

#include <X11/keysym.h>
#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>
#include <xcb/xcbext.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/uio.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using TClock = std::chrono::steady_clock;

xcb_connection_t* C;
xcb_window_t Root;
xcb_atom_t ActiveAtom;

xcb_window_t ActiveWindow() {
    const std::string Value = Property(C, Root, ActiveAtom);
    xcb_window_t W = 0;
    if (Value.size() >= 4)
        memcpy(&W, Value.data(), 4);
    return W;
}

bool ShownAndActive(xcb_window_t W) {
    return IsViewable(C, W) && ActiveWindow() == W;
}

double CpuSeconds(pid_t Pid) {
    std::ifstream Stat("/proc/" + std::to_string(Pid) + "/stat");
    std::string Line;
    std::getline(Stat, Line);
    // Fields after the parenthesised command name; utime and stime are fields 14 and 15.
    std::istringstream Rest(Line.substr(Line.rfind(')') + 2));
    std::string Field;
    long Ticks = 0;
    for (int I = 3; I <= 15 && Rest >> Field; ++I)
        if (I >= 14)
            Ticks += std::atol(Field.c_str());
    return double(Ticks) / double(sysconf(_SC_CLK_TCK));
}

double Median(std::vector<double> Values) {
    std::sort(Values.begin(), Values.end());
    const size_t N = Values.size();
    return N == 0 ? -1 : N % 2 ? Values[N / 2] : (Values[N / 2 - 1] + Values[N / 2]) / 2;
}

} // namespace

int main(int argc, char** argv) {
    int First = 1, Rounds = 20, IdleSeconds = 60;
    while (First + 1 < argc && argv[First][0] == '-') {
        const std::string Option = argv[First];
        if (Option == "--rounds")
            Rounds = std::atoi(argv[First + 1]);
        else if (Option == "--idle-seconds")
            IdleSeconds = std::atoi(argv[First + 1]);
        else
            break;
        First += 2;
    }
    if (First >= argc) {
        fprintf(stderr, "usage: HotKeyProbe [--rounds N] [--idle-seconds S] PROGRAM [ARGS...]\n");
        return 2;
    }
    C = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(C)) {
        fprintf(stderr, "no X display\n");
        return 2;
    }
    Root = xcb_setup_roots_iterator(xcb_get_setup(C)).data->root;
    ActiveAtom = Atom(C, "_NET_ACTIVE_WINDOW");
    xcb_key_symbols_t* Symbols = xcb_key_symbols_alloc(C);
    const xcb_keycode_t Alt = KeyCode(Symbols, XK_Alt_L), Z = KeyCode(Symbols, XK_z),
                        Escape = KeyCode(Symbols, XK_Escape);
    xcb_key_symbols_free(Symbols);

    const pid_t Child = fork();
    if (Child == 0) {
        execv(argv[First], argv + First);
        _exit(127);
    }
    xcb_window_t W = 0;
    WaitMs(TClock::now(), [&] { return (W = FindProgramWindow(C, Root, Child, 100)) != 0; });
    int Status = 0;
    if (!W || WaitMs(TClock::now(), [&] { return ShownAndActive(W); }) < 0) {
        fprintf(stderr, "the window never came up active\n");
        kill(Child, SIGKILL);
        waitpid(Child, nullptr, 0);
        return 1;
    }

    std::vector<double> Show, Hide;
    for (int Round = 0; Round < Rounds; ++Round) {
        auto Start = TClock::now();
        PressKeys(C, {Escape});
        Hide.push_back(WaitMs(Start, [&] { return !IsViewable(C, W); }));
        // Let the window manager finish with the window before the next press.
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        Start = TClock::now();
        PressKeys(C, {Alt, Z});
        Show.push_back(WaitMs(Start, [&] { return ShownAndActive(W); }));
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        if (Hide.back() < 0 || Show.back() < 0) {
            fprintf(stderr, "round %d: no change after the key\n", Round);
            Status = 1;
            break;
        }
    }

    double IdleCpu = -1;
    if (Status == 0) {
        PressKeys(C, {Escape});
        WaitMs(TClock::now(), [&] { return !IsViewable(C, W); });
        std::this_thread::sleep_for(std::chrono::seconds(2));
        const double Before = CpuSeconds(Child);
        std::this_thread::sleep_for(std::chrono::seconds(IdleSeconds));
        IdleCpu = CpuSeconds(Child) - Before;
    }
    kill(Child, SIGKILL);
    waitpid(Child, nullptr, 0);
    xcb_disconnect(C);
    printf("show_ms=%.2f hide_ms=%.2f idle_cpu_s=%.3f\n", Median(Show), Median(Hide), IdleCpu);
    return Status;
}
