// Times the first key typed into the real program right after its start: from the key press
// (sent through the XTEST extension as soon as the window is up, active and shows its text) to
// the window's picture changing where the caret is; then its resident memory once settled, and
// again after 100 more keys and an autosave. Usage:
//   KeyProbe PROGRAM [ARGS...]
// Prints "key_ms=<float> rss_kb=<int> rss_keys_kb=<int>" and ends the program again.
#include "XcbProbe.h"

#include <X11/keysym.h>

#include <csignal>
#include <cstdio>
#include <fstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

xcb_connection_t* C;

// The top left part of the window, where the editor shows the beginning of the page and the
// caret waits at start.
std::vector<uint32_t> Picture(xcb_window_t W) {
    auto* Reply = xcb_get_image_reply(
        C, xcb_get_image(C, XCB_IMAGE_FORMAT_Z_PIXMAP, W, 0, 0, 400, 200, ~0u), nullptr);
    std::vector<uint32_t> Pixels;
    if (Reply) {
        const auto* Data = reinterpret_cast<const uint32_t*>(xcb_get_image_data(Reply));
        Pixels.assign(Data, Data + xcb_get_image_data_length(Reply) / 4);
        free(Reply);
    }
    return Pixels;
}

size_t Differing(const std::vector<uint32_t>& A, const std::vector<uint32_t>& B) {
    size_t Count = A.size() == B.size() ? 0 : A.size();
    for (size_t I = 0; I < std::min(A.size(), B.size()); ++I)
        Count += A[I] != B[I];
    return Count;
}

// More than the caret's blinking changes: a character was drawn.
constexpr size_t TypedPixels = 60;

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        fprintf(stderr, "usage: KeyProbe PROGRAM [ARGS...]\n");
        return 2;
    }
    C = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(C)) {
        fprintf(stderr, "no X display\n");
        return 2;
    }
    const xcb_window_t Root = xcb_setup_roots_iterator(xcb_get_setup(C)).data->root;
    const xcb_atom_t ActiveAtom = Atom(C, "_NET_ACTIVE_WINDOW");
    xcb_key_symbols_t* Symbols = xcb_key_symbols_alloc(C);
    const xcb_keycode_t M = KeyCode(Symbols, XK_m);
    xcb_key_symbols_free(Symbols);

    const pid_t Child = fork();
    if (Child == 0) {
        execv(argv[1], argv + 1);
        _exit(127);
    }
    const auto Now = [] {
        return std::chrono::steady_clock::now();
    };
    xcb_window_t W = 0;
    const auto Active = [&] {
        const std::string Value = Property(C, Root, ActiveAtom);
        return Value.size() >= 4 && memcmp(Value.data(), &W, 4) == 0;
    };
    // Up, active, and painted: the picture no longer one colour.
    const bool Up =
        WaitMs(Now(), [&] { return (W = FindProgramWindow(C, Root, Child, 100)) != 0; }) >= 0 &&
        WaitMs(Now(), Active) >= 0 &&
        WaitMs(Now(), [&] {
            const std::vector<uint32_t> P = Picture(W);
            return !P.empty() &&
                   std::any_of(P.begin(), P.end(), [&](uint32_t X) { return X != P.front(); });
        }) >= 0;
    double KeyMs = -1;
    long Rss = -1, RssKeys = -1;
    if (Up) {
        const std::vector<uint32_t> Before = Picture(W);
        const auto Start = Now();
        PressKeys(C, {M});
        KeyMs = WaitMs(
            Start, [&] { return Differing(Picture(W), Before) > TypedPixels; }, 30);
        std::this_thread::sleep_for(std::chrono::seconds(1));
        Rss = RssKb(Child);
        for (int I = 0; I < 100; ++I) {
            PressKeys(C, {M});
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        // Long enough for an autosave of the page.
        std::this_thread::sleep_for(std::chrono::milliseconds(2500));
        RssKeys = RssKb(Child);
    }
    kill(Child, SIGKILL);
    waitpid(Child, nullptr, 0);
    xcb_disconnect(C);
    if (KeyMs < 0) {
        fprintf(stderr, Up ? "the key never showed\n" : "the window never came up\n");
        return 1;
    }
    printf("key_ms=%.1f rss_kb=%ld rss_keys_kb=%ld\n", KeyMs, Rss, RssKeys);
    return 0;
}
