// Times the real program: from its start to its window titled "Notelark" being viewable, and
// its resident memory once it has settled. Usage:
//   StartupProbe [--settle-ms N] PROGRAM [ARGS...]
// Prints "mapped_ms=<float> rss_kb=<int>" and ends the program again.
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

namespace {

xcb_atom_t Atom(xcb_connection_t* C, const char* Name) {
    auto* Reply = xcb_intern_atom_reply(C, xcb_intern_atom(C, 0, strlen(Name), Name), nullptr);
    const xcb_atom_t Result = Reply ? Reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    free(Reply);
    return Result;
}

std::string Property(xcb_connection_t* C, xcb_window_t W, xcb_atom_t Prop) {
    auto* Reply = xcb_get_property_reply(
        C, xcb_get_property(C, 0, W, Prop, XCB_GET_PROPERTY_TYPE_ANY, 0, 256), nullptr);
    std::string Result;
    if (Reply) {
        Result.assign(static_cast<const char*>(xcb_get_property_value(Reply)),
                      xcb_get_property_value_length(Reply));
        free(Reply);
    }
    return Result;
}

bool IsViewable(xcb_connection_t* C, xcb_window_t W) {
    auto* Reply = xcb_get_window_attributes_reply(C, xcb_get_window_attributes(C, W), nullptr);
    const bool Result = Reply && Reply->map_state == XCB_MAP_STATE_VIEWABLE;
    free(Reply);
    return Result;
}

// Depth-first search below W for a viewable window named Name that belongs to Pid.
bool FindWindow(xcb_connection_t* C, xcb_window_t W, xcb_atom_t NameAtom, xcb_atom_t PidAtom,
                const std::string& Name, pid_t Pid, int Depth = 0) {
    auto* Tree = xcb_query_tree_reply(C, xcb_query_tree(C, W), nullptr);
    if (!Tree)
        return false;
    const int N = xcb_query_tree_children_length(Tree);
    std::vector<xcb_window_t> Children(xcb_query_tree_children(Tree),
                                       xcb_query_tree_children(Tree) + N);
    free(Tree);
    for (xcb_window_t Child : Children) {
        if (Property(C, Child, NameAtom) == Name) {
            const std::string PidBytes = Property(C, Child, PidAtom);
            pid_t Owner = 0;
            if (PidBytes.size() >= 4)
                memcpy(&Owner, PidBytes.data(), 4);
            if (Owner == Pid && IsViewable(C, Child))
                return true;
        }
        if (Depth < 3 && FindWindow(C, Child, NameAtom, PidAtom, Name, Pid, Depth + 1))
            return true;
    }
    return false;
}

long RssKb(pid_t Pid) {
    std::ifstream Status("/proc/" + std::to_string(Pid) + "/status");
    std::string Line;
    while (std::getline(Status, Line))
        if (Line.rfind("VmRSS:", 0) == 0)
            return std::atol(Line.c_str() + 6);
    return -1;
}

} // namespace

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
    const xcb_atom_t NameAtom = Atom(C, "_NET_WM_NAME"), PidAtom = Atom(C, "_NET_WM_PID");

    const auto Start = std::chrono::steady_clock::now();
    const pid_t Child = fork();
    if (Child == 0) {
        execv(argv[First], argv + First);
        _exit(127);
    }
    const auto Deadline = Start + std::chrono::seconds(30);
    bool Found = false;
    while (!Found && std::chrono::steady_clock::now() < Deadline) {
        Found = FindWindow(C, Root, NameAtom, PidAtom, "Notelark", Child);
        if (!Found)
            std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    const double Ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - Start).count();
    std::this_thread::sleep_for(std::chrono::milliseconds(SettleMs));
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
