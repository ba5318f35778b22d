/*
 * Small blocking queries to the X server, a window search built on them, key presses sent through
 * XTEST, and helpers that wait for a condition and read a process's memory. Each query waits for
 * its reply, frees it and turns a missing one into an empty value, so a window that vanishes
 * halfway simply fails to match. Key events are queued by FakeKey and go out together when
 * PressKeys flushes the connection.
 */
#pragma once
// What the probes that time the real program ask of the X server.
#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>
#include <xcb/xcbext.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <sys/types.h>
#include <sys/uio.h>
#include <thread>
#include <vector>

// The 0 lets the server create the atom if no client has used the name yet, so a later window can
// still be matched by it.
inline xcb_atom_t Atom(xcb_connection_t* C, const char* Name) {
    auto* Reply = xcb_intern_atom_reply(C, xcb_intern_atom(C, 0, strlen(Name), Name), nullptr);
    const xcb_atom_t Result = Reply ? Reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    free(Reply);
    return Result;
}

inline std::string Property(xcb_connection_t* C, xcb_window_t W, xcb_atom_t Prop) {
    // The length is counted in 4-byte units: 256 of them read at most 1024 bytes. An absent
    // property gives an empty string.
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

inline bool IsViewable(xcb_connection_t* C, xcb_window_t W) {
    auto* Reply = xcb_get_window_attributes_reply(C, xcb_get_window_attributes(C, W), nullptr);
    // X calls a window viewable only when it and all its ancestors are mapped.
    const bool Result = Reply && Reply->map_state == XCB_MAP_STATE_VIEWABLE;
    free(Reply);
    return Result;
}

inline int WindowWidth(xcb_connection_t* C, xcb_window_t W) {
    auto* Reply = xcb_get_geometry_reply(C, xcb_get_geometry(C, W), nullptr);
    const int Result = Reply ? Reply->width : 0;
    free(Reply);
    return Result;
}

// Depth-first search below W for a viewable window named "Notelark" (_NET_WM_NAME) that
// belongs to Pid and is wider than MinWidth (the tray icon carries the name too); 0 for none.
inline xcb_window_t FindProgramWindow(xcb_connection_t* C, xcb_window_t W, pid_t Pid,
                                      int MinWidth = 0, int Depth = 0) {
    // Looked up once, on the first call; atoms belong to a server, so later calls must talk to the
    // same one.
    static const xcb_atom_t NameAtom = Atom(C, "_NET_WM_NAME"), PidAtom = Atom(C, "_NET_WM_PID");
    auto* Tree = xcb_query_tree_reply(C, xcb_query_tree(C, W), nullptr);
    if (!Tree)
        return 0;
    std::vector<xcb_window_t> Children(size_t(std::max(0, xcb_query_tree_children_length(Tree))));
    if (!Children.empty())
        memcpy(Children.data(), xcb_query_tree_children(Tree),
               Children.size() * sizeof(xcb_window_t));
    free(Tree);
    for (xcb_window_t Child : Children) {
        if (Property(C, Child, NameAtom) == "Notelark") {
            // The process id is a 32-bit property; it is copied out because the string's bytes
            // need not be aligned. Without it Owner stays 0 and matches no real child.
            const std::string PidBytes = Property(C, Child, PidAtom);
            pid_t Owner = 0;
            if (PidBytes.size() >= 4)
                memcpy(&Owner, PidBytes.data(), 4);
            if (Owner == Pid && IsViewable(C, Child) && WindowWidth(C, Child) > MinWidth)
                return Child;
        }
        // Depth starts at 0, so windows up to four levels below the first W are looked at.
        if (Depth < 3)
            if (xcb_window_t Found = FindProgramWindow(C, Child, Pid, MinWidth, Depth + 1))
                return Found;
    }
    return 0;
}

// XTEST FakeInput, spoken directly: the development files of the extension's binding are not
// needed for one request.
inline xcb_extension_t XTestExtension = {"XTEST", 0};

// The request's wire layout: field order and padding must stay as they are.
struct TFakeInputRequest {
    uint8_t MajorOpcode, MinorOpcode;
    uint16_t Length;
    uint8_t Type, Detail, Pad0[2];
    uint32_t Time;
    xcb_window_t Root;
    uint8_t Pad1[8];
    int16_t RootX, RootY;
    uint8_t Pad2[7];
    uint8_t DeviceId;
};
// Requests are sent in 4-byte units; this one is nine of them.
static_assert(sizeof(TFakeInputRequest) == 36);

inline void FakeKey(xcb_connection_t* C, uint8_t Type, xcb_keycode_t Code) {
    static const xcb_protocol_request_t Request = {1, &XTestExtension, 2, 1};
    TFakeInputRequest Out{};
    Out.Type = Type;
    Out.Detail = Code;
    iovec Parts[3];
    Parts[2].iov_base = &Out;
    Parts[2].iov_len = sizeof Out;
    // xcb uses the two entries before the given pointer for itself, hence three parts with the
    // data in the last. It also fills in the opcodes and the length, which are left zero here.
    xcb_send_request(C, 0, Parts + 2, &Request);
}

// Presses the keys in order and releases them in reverse.
inline void PressKeys(xcb_connection_t* C, const std::vector<xcb_keycode_t>& Codes) {
    for (xcb_keycode_t Code : Codes)
        FakeKey(C, XCB_KEY_PRESS, Code);
    for (auto It = Codes.rbegin(); It != Codes.rend(); ++It)
        FakeKey(C, XCB_KEY_RELEASE, *It);
    // Without the flush the events could stay in the client's buffer.
    xcb_flush(C);
}

inline xcb_keycode_t KeyCode(xcb_key_symbols_t* Symbols, xcb_keysym_t KeySym) {
    xcb_keycode_t* Codes = xcb_key_symbols_get_keycode(Symbols, KeySym);
    // The first of the key codes that yield the symbol; 0, which is no valid key code, when there
    // is none.
    const xcb_keycode_t Code = Codes ? Codes[0] : 0;
    free(Codes);
    return Code;
}

// Milliseconds from Start until Condition holds; negative after TimeoutS seconds.
template <typename TCondition>
inline double WaitMs(std::chrono::steady_clock::time_point Start, TCondition Condition,
                     int TimeoutS = 5) {
    // The condition is tested before the clock, so it is tried at least once even if the time is
    // already up.
    while (!Condition()) {
        if (std::chrono::steady_clock::now() - Start > std::chrono::seconds(TimeoutS))
            return -1;
        std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - Start)
        .count();
}

// The resident memory of a process, in kilobytes; -1 when it is gone.
inline long RssKb(pid_t Pid) {
    std::ifstream Status("/proc/" + std::to_string(Pid) + "/status");
    std::string Line;
    // atol skips the blanks after the six characters of "VmRSS:" and stops at the unit.
    while (std::getline(Status, Line))
        if (Line.rfind("VmRSS:", 0) == 0)
            return std::atol(Line.c_str() + 6);
    return -1;
}
