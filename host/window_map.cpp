#include "host/window_map.h"

#include <new>

namespace {

struct WindowPair {
    HWND window;
    ScreenSaver* saver;
    WindowPair* next;
};

WindowPair* first_pair = nullptr;

// Frees whatever pairs are left when the process ends.
struct WindowMapCleanup {
    ~WindowMapCleanup() { WindowMap::Clear(); }
} window_map_cleanup;

}  // namespace

ScreenSaver* WindowMap::Find(HWND window)
{
    for (const WindowPair* pair = first_pair; pair != nullptr; pair = pair->next) {
        if (pair->window == window)
            return pair->saver;
    }
    return nullptr;
}

// Without memory the pair is simply not kept: the window procedure then
// takes the saver from creating_saver again, which is right, as a process
// has one saver.
void WindowMap::Add(HWND window, ScreenSaver* saver)
{
    WindowPair** link = &first_pair;
    while (*link != nullptr)
        link = &(*link)->next;
    *link = new (std::nothrow) WindowPair{window, saver, nullptr};
}

int WindowMap::Remove(HWND window)
{
    for (WindowPair** link = &first_pair; *link != nullptr; link = &(*link)->next) {
        if ((*link)->window == window) {
            WindowPair* const pair = *link;
            *link = pair->next;
            delete pair;
            return 1;
        }
    }
    return 0;
}

void WindowMap::Clear()
{
    while (first_pair != nullptr) {
        WindowPair* const pair = first_pair;
        first_pair = pair->next;
        delete pair;
    }
}
