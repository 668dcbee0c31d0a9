// Holds the Wine session's desktop for as long as the session runs:
//   desktop_holder.exe READY-FILE
//
// wineserver closes a desktop one second after the last program on it has
// ended, by telling explorer.exe, which owns it, to quit. A program started
// in that second, or while explorer is still on its way out, meets a desktop
// that is going away: it can end at once (quendro.exe with status 1 at the
// start of a test case that followed another), or wait for a new explorer to
// make a new desktop, which on a busy machine eats the time a test has for
// the window to show. A hidden window of a program that never ends is a user
// of the desktop, so it stays: every program of the session finds it ready.
// READY-FILE is written once the window exists (wine_session.py waits for it).
#include <windows.h>

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR readyFile, int)
{
    WNDCLASSA windowClass = {};
    windowClass.lpfnWndProc = DefWindowProcA;
    windowClass.hInstance = instance;
    windowClass.lpszClassName = "QuendroDesktopHolder";
    if (RegisterClassA(&windowClass) == 0)
        return 1;
    // Never shown, so no X window is mapped for it.
    if (CreateWindowExA(0, windowClass.lpszClassName, "", WS_OVERLAPPED, 0, 0, 1, 1, nullptr,
                        nullptr, instance, nullptr) == nullptr)
        return 1;
    const HANDLE ready = CreateFileA(readyFile, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                     FILE_ATTRIBUTE_NORMAL, nullptr);
    if (ready == INVALID_HANDLE_VALUE)
        return 1;
    CloseHandle(ready);
    MSG message;
    while (GetMessageA(&message, nullptr, 0, 0) > 0)
        DispatchMessageA(&message);
    return 0;
}
