// The test plug-in's faults (the fault and fault_in keys of its side-car),
// each the way old plug-ins were seen to fail inside a host.

#include "tests/plugins/sidecar.h"

#include <windows.h>

#include <cstring>
#include <stdexcept>

namespace {

// Never set: the compiler cannot prove the recursion endless, so it keeps it.
volatile bool stop_recursing = false;
volatile LONG thread_laps = 0;

// Wine maps page 0, so a store through a null pointer does not fault there;
// a reserved page that was never committed faults everywhere.
void AccessViolation()
{
    int* volatile const nowhere = static_cast<int*>(VirtualAlloc(nullptr, 4096, MEM_RESERVE, PAGE_NOACCESS));
    *nowhere = 1;
}

int Recurse(volatile char* caller)
{
    volatile char frame[4096];
    frame[0] = caller == nullptr ? 0 : static_cast<char>(caller[0] + 1);
    if (stop_recursing)
        return frame[0];
    // Used after the call, so the call is no tail call that could become a loop.
    return Recurse(frame) + frame[sizeof frame - 1];
}

// The code a left-behind thread runs is the DLL's own: once the DLL is
// unloaded under it, the thread faults.
DWORD WINAPI KeepGoing(LPVOID)
{
    for (;;) {
        InterlockedIncrement(&thread_laps);
        Sleep(10);
    }
}

void LeaveThreadRunning()
{
    HANDLE const thread = CreateThread(nullptr, 0, KeepGoing, nullptr, 0, nullptr);
    if (thread != nullptr)
        CloseHandle(thread);
}

// What the other compiler's runtime raises for a C++ throw: its magic code,
// non-continuable, with the magic number, object and throw info (none here).
void RaiseForeignException()
{
    constexpr DWORD kForeignCppException = 0xE06D7363;
    const ULONG_PTR arguments[3] = {0x19930520, 0, 0};
    RaiseException(kForeignCppException, EXCEPTION_NONCONTINUABLE, 3, arguments);
}

void Throw()
{
    throw std::runtime_error("test plug-in fault");
}

void Exit()
{
    ExitProcess(3);
}

void Hang()
{
    Sleep(INFINITE);
}

void OverflowStack()
{
    Recurse(nullptr);
}

struct Fault {
    const char* name;
    void (*act)();
};

constexpr Fault kFaults[] = {
    {"access", AccessViolation}, {"stack", OverflowStack}, {"throw", Throw},   {"msvc_throw", RaiseForeignException},
    {"exit", Exit},              {"hang", Hang},           {"thread", LeaveThreadRunning},
};

}  // namespace

void MisbehaveAt(const Sidecar& sidecar, FaultPlace place)
{
    if (sidecar.fault_in != place)
        return;
    for (const Fault& fault : kFaults) {
        if (std::strcmp(fault.name, sidecar.fault) == 0)
            fault.act();
    }
}
