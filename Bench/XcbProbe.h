#pragma once
// What the probes that time the real program ask of the X server.
#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/types.h>
#include <vector>

inline xcb_atom_t Atom(xcb_connection_t* C, const char* Name) {
    auto* Reply = xcb_intern_atom_reply(C, xcb_intern_atom(C, 0, strlen(Name), Name), nullptr);
    const xcb_atom_t Result = Reply ? Reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    free(Reply);
    return Result;
}

inline std::string Property(xcb_connection_t* C, xcb_window_t W, xcb_atom_t Prop) {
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
            const std::string PidBytes = Property(C, Child, PidAtom);
            pid_t Owner = 0;
            if (PidBytes.size() >= 4)
                memcpy(&Owner, PidBytes.data(), 4);
            if (Owner == Pid && IsViewable(C, Child) && WindowWidth(C, Child) > MinWidth)
                return Child;
        }
        if (Depth < 3)
            if (xcb_window_t Found = FindProgramWindow(C, Child, Pid, MinWidth, Depth + 1))
                return Found;
    }
    return 0;
}
