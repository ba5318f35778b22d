// Times the real program: from its start to its window titled "Notelark" being viewable, and
// its resident memory once it has settled. Usage:
//   StartupProbe [--settle-ms N] PROGRAM [ARGS...]
// Prints "mapped_ms=<float> rss_kb=<int>" and ends the program again.
#include "XcbProbe.h"

#include <xcb/xcb.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

// Starts a program, polls the X server until FindProgramWindow sees its window, then prints the
// elapsed time and the resident memory. The window is matched by the child's process id, so one
// owned by another process does not count. Polling pauses 500 microseconds between looks and gives
// up 30 seconds after the start. Exit code 2 means bad usage or no display, 1 that no window
// appeared.
int main(int argc, char** argv) {
    int First = 1, SettleMs = 1000;
    if (argc > 2 && std::string(argv[1]) == "--settle-ms") {
        SettleMs = std::atoi(argv[2]);
        First = 3;
    }
    if (First >= argc) {
        fprintf(stderr, "usage: StartupProbe [--settle-ms N] PROGRAM [ARGS...]\n");
        return 2;
    }
    xcb_connection_t* C = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(C)) {
        fprintf(stderr, "no X display\n");
        return 2;
    }
    const xcb_window_t Root = xcb_setup_roots_iterator(xcb_get_setup(C)).data->root;

    const auto Start = std::chrono::steady_clock::now();
    const pid_t Child = fork();
    if (Child == 0) {
        // execv returns only on failure; _exit then ends the child without running exit handlers
        // or flushing stdio buffers copied from the parent.
        execv(argv[First], argv + First);
        _exit(127);
    }
    const auto Deadline = Start + std::chrono::seconds(30);
    bool Found = false;
    while (!Found && std::chrono::steady_clock::now() < Deadline) {
        Found = FindProgramWindow(C, Root, Child) != 0;
        if (!Found)
            std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    const double Ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - Start).count();
    std::this_thread::sleep_for(std::chrono::milliseconds(SettleMs));
    // Read before the kill, as a dead process has no resident memory to report.
    const long Rss = RssKb(Child);
    kill(Child, SIGKILL);
    waitpid(Child, nullptr, 0);
    xcb_disconnect(C);
    if (!Found) {
        fprintf(stderr, "the window never appeared\n");
        return 1;
    }
    printf("mapped_ms=%.1f rss_kb=%ld\n", Ms, Rss);
    return 0;
}
