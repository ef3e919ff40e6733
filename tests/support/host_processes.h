#ifndef MOSSFERN_TESTS_SUPPORT_HOST_PROCESSES_H
#define MOSSFERN_TESTS_SUPPORT_HOST_PROCESSES_H

// The decoding hosts of a test program as the system lists them: the
// processes it started from its own executable that are still alive.

#include "common/win32_handles.h"

#include <windows.h>
#include <tlhelp32.h>

#include <cstring>
#include <string>
#include <vector>

inline std::string ExecutableNameOfThisProcess()
{
    char path[MAX_PATH] = {};
    const DWORD length = GetModuleFileNameA(nullptr, path, MAX_PATH);
    const std::string full(path, length);
    return full.substr(full.find_last_of('\\') + 1);
}

// The ids of the live processes whose parent is this process and whose
// executable is this one's.
inline std::vector<DWORD> HostProcessesOfThisProcess()
{
    std::vector<DWORD> hosts;
    const HANDLE taken = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (taken == INVALID_HANDLE_VALUE)
        return hosts;
    const KernelHandle snapshot(taken);
    const std::string name = ExecutableNameOfThisProcess();
    PROCESSENTRY32 entry = {};
    entry.dwSize = sizeof entry;
    for (BOOL more = Process32First(snapshot.Get(), &entry); more; more = Process32Next(snapshot.Get(), &entry)) {
        if (entry.th32ParentProcessID == GetCurrentProcessId() && _stricmp(entry.szExeFile, name.c_str()) == 0)
            hosts.push_back(entry.th32ProcessID);
    }
    return hosts;
}

// The file names of the modules loaded in process `id`; none when the
// system gives no list.
inline std::vector<std::string> ModulesOfProcess(DWORD id)
{
    std::vector<std::string> modules;
    const HANDLE taken = CreateToolhelp32Snapshot(TH32CS_SNAPMODULE, id);
    if (taken == INVALID_HANDLE_VALUE)
        return modules;
    const KernelHandle snapshot(taken);
    MODULEENTRY32 entry = {};
    entry.dwSize = sizeof entry;
    for (BOOL more = Module32First(snapshot.Get(), &entry); more; more = Module32Next(snapshot.Get(), &entry))
        modules.push_back(entry.szModule);
    return modules;
}

#endif
