// Drives Mossfern's settings dialog from outside, as a person would, for the
// end-to-end tests: starts the saver, finds its dialog, reads and sets the
// controls with window messages and presses buttons with BM_CLICK.
//
// Protocol: one command a line on standard input, tab-separated UTF-8 fields;
// every command answers with zero or more reply lines (driver_output.h), then
// "ok" or "fail<TAB>reason". At the end of the input a saver that still runs
// is ended.
#include <windows.h>
#include <commctrl.h>
#include <shlobj.h>

#include <cstdio>
#include <string>
#include <vector>

#include "common/win32_handles.h"
#include "tests/drivers/driver_output.h"
#include "tests/drivers/owner_window.h"
#include "tests/drivers/process_windows.h"

namespace {

constexpr DWORD kWindowTimeoutMs = 20000;
// A click whose handler has not returned by then has opened a modal window.
constexpr DWORD kClickTimeoutMs = 10000;

struct Driver {
    HWND owner = nullptr;
    PROCESS_INFORMATION saver = {};
    KernelHandle saver_process;  // owns saver.hProcess
    HWND dialog = nullptr;
    HWND popup = nullptr;  // the last window other than the dialog that was waited for
    std::string failure;
};

using Fields = std::vector<std::wstring>;

bool Fail(Driver& driver, const std::string& reason)
{
    driver.failure = reason;
    return false;
}

int Number(const std::wstring& field)
{
    return static_cast<int>(wcstol(field.c_str(), nullptr, 0));
}

std::string Decimal(long value)
{
    char text[24];
    std::snprintf(text, sizeof text, "%ld", value);
    return text;
}

std::string OwnerName(const Driver& driver, HWND window)
{
    const HWND owner = GetWindow(window, GW_OWNER);
    if (!owner)
        return "none";
    return owner == driver.owner ? "driver" : "other";
}

// The control's window rectangle in its dialog's client coordinates, as
// "left top right bottom".
std::string ClientRect(HWND control)
{
    RECT rect = {};
    GetWindowRect(control, &rect);
    MapWindowPoints(HWND_DESKTOP, GetParent(control), reinterpret_cast<POINT*>(&rect), 2);
    return Decimal(rect.left) + " " + Decimal(rect.top) + " " + Decimal(rect.right) + " " + Decimal(rect.bottom);
}

// control <id> <class> <style> <extended style> <enabled 1/0> <text> <ANSI text> <rectangle>
void ReplyControl(HWND control)
{
    Reply("control\t" + Decimal(GetDlgCtrlID(control)) + "\t" + HexUtf8(WindowClass(control)) + "\t" +
          Hex32(static_cast<DWORD>(GetWindowLongW(control, GWL_STYLE))) + "\t" +
          Hex32(static_cast<DWORD>(GetWindowLongW(control, GWL_EXSTYLE))) + "\t" +
          (IsWindowEnabled(control) ? "1" : "0") + "\t" + HexUtf8(WindowTextW(control)) + "\t" +
          HexBytes(WindowTextA(control)) + "\t" + ClientRect(control));
}

// window <class> <style> <extended style> <enabled> <owner> <caption> <ANSI caption> <client width and height>
void ReplyWindow(const Driver& driver, HWND window)
{
    RECT client = {};
    GetClientRect(window, &client);
    Reply("window\t" + HexUtf8(WindowClass(window)) + "\t" +
          Hex32(static_cast<DWORD>(GetWindowLongW(window, GWL_STYLE))) + "\t" +
          Hex32(static_cast<DWORD>(GetWindowLongW(window, GWL_EXSTYLE))) + "\t" +
          (IsWindowEnabled(window) ? "1" : "0") + "\t" + OwnerName(driver, window) + "\t" +
          HexUtf8(WindowTextW(window)) + "\t" + HexBytes(WindowTextA(window)) + "\t" + Decimal(client.right) + " " +
          Decimal(client.bottom));
}

bool SaverRunning(const Driver& driver)
{
    return driver.saver.hProcess && WaitForSingleObject(driver.saver.hProcess, 0) == WAIT_TIMEOUT;
}

// start <saver path> [<argument>...]: the owner window goes to the
// foreground, then the saver starts and the driver waits for its dialog.
bool Start(Driver& driver, const Fields& fields)
{
    if (driver.saver.hProcess)
        return Fail(driver, "already started");
    if (!BringOwnerToFront(driver.owner))
        return Fail(driver, "the owner window did not come to the foreground");
    std::wstring command_line = L"\"" + fields[1] + L"\"";
    for (std::size_t i = 2; i < fields.size(); ++i)
        command_line += L" " + fields[i];
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    if (!CreateProcessW(fields[1].c_str(), &command_line[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                        &driver.saver))
        return Fail(driver, "CreateProcess failed " + Decimal(static_cast<long>(GetLastError())));
    driver.saver_process.Reset(driver.saver.hProcess);
    const KernelHandle saver_thread(driver.saver.hThread);  // the driver watches the process alone
    driver.dialog = WaitForWindowOf(driver.saver.dwProcessId, nullptr, kWindowTimeoutMs);
    if (!driver.dialog)
        return Fail(driver, "no dialog appeared");
    return true;
}

// dialog: the dialog window itself.
bool Dialog(Driver& driver, const Fields&)
{
    ReplyWindow(driver, driver.dialog);
    return true;
}

// controls: every child of the dialog in template order.
bool Controls(Driver& driver, const Fields&)
{
    for (HWND control : ChildrenOf(driver.dialog))
        ReplyControl(control);
    return true;
}

HWND Control(Driver& driver, const std::wstring& id)
{
    HWND control = GetDlgItem(driver.dialog, Number(id));
    if (!control)
        Fail(driver, "no control " + HexUtf8(id));
    return control;
}

// get <id>: text <text> <ANSI text>
bool Get(Driver& driver, const Fields& fields)
{
    HWND control = Control(driver, fields[1]);
    if (!control)
        return false;
    Reply("text\t" + HexUtf8(WindowTextW(control)) + "\t" + HexBytes(WindowTextA(control)));
    return true;
}

// set <id> <text>
bool Set(Driver& driver, const Fields& fields)
{
    HWND control = Control(driver, fields[1]);
    if (!control)
        return false;
    SendMessageW(control, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(fields[2].c_str()));
    return true;
}

// type <id> <text>: the characters as the keyboard gives them to a control.
bool Type(Driver& driver, const Fields& fields)
{
    HWND control = Control(driver, fields[1]);
    if (!control)
        return false;
    for (const wchar_t ch : fields[2])
        SendMessageW(control, WM_CHAR, ch, 1);
    return true;
}

// click <id>: presses the button and waits for its handler; "blocked" when
// the handler is still busy after a while, i.e. it opened a modal window.
bool Click(Driver& driver, const Fields& fields)
{
    HWND button = Control(driver, fields[1]);
    if (!button)
        return false;
    DWORD_PTR result = 0;
    const bool done = SendMessageTimeoutW(button, BM_CLICK, 0, 0, SMTO_NORMAL, kClickTimeoutMs, &result) != 0;
    Reply(done ? "clicked" : "blocked");
    return true;
}

// checked <id>: checked <0, 1 or 2>, a button's check state.
bool Checked(Driver& driver, const Fields& fields)
{
    HWND button = Control(driver, fields[1]);
    if (!button)
        return false;
    Reply("checked\t" + Decimal(static_cast<long>(SendMessageW(button, BM_GETCHECK, 0, 0))));
    return true;
}

// updown <id>: updown <buddy's id> <lowest> <highest>. The 16-bit range
// message, as the 32-bit one answers through pointers into this process.
bool UpDown(Driver& driver, const Fields& fields)
{
    HWND updown = Control(driver, fields[1]);
    if (!updown)
        return false;
    const HWND buddy = reinterpret_cast<HWND>(SendMessageW(updown, UDM_GETBUDDY, 0, 0));
    const LRESULT range = SendMessageW(updown, UDM_GETRANGE, 0, 0);
    Reply("updown\t" + Decimal(buddy ? GetDlgCtrlID(buddy) : 0) + "\t" + Decimal(static_cast<short>(HIWORD(range))) +
          "\t" + Decimal(static_cast<short>(LOWORD(range))));
    return true;
}

// press <id>: presses the button without waiting, for buttons that open a
// modal window.
bool Press(Driver& driver, const Fields& fields)
{
    HWND button = Control(driver, fields[1]);
    if (!button)
        return false;
    PostMessageW(button, BM_CLICK, 0, 0);
    return true;
}

// select <id> <index>: selects a list item and tells the dialog, as a
// selection made with the mouse does.
bool Select(Driver& driver, const Fields& fields)
{
    HWND combo = Control(driver, fields[1]);
    if (!combo)
        return false;
    SendMessageW(combo, CB_SETCURSEL, static_cast<WPARAM>(Number(fields[2])), 0);
    SendMessageW(driver.dialog, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(combo), CBN_SELCHANGE),
                 reinterpret_cast<LPARAM>(combo));
    return true;
}

// items <id>: item <index> <text> for each list item, then selected <index>
bool Items(Driver& driver, const Fields& fields)
{
    HWND combo = Control(driver, fields[1]);
    if (!combo)
        return false;
    const LRESULT count = SendMessageW(combo, CB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; ++i) {
        const LRESULT length = SendMessageW(combo, CB_GETLBTEXTLEN, static_cast<WPARAM>(i), 0);
        std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
        SendMessageW(combo, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&text[0]));
        text.resize(static_cast<std::size_t>(length));
        Reply("item\t" + Decimal(static_cast<long>(i)) + "\t" + HexUtf8(text));
    }
    Reply("selected\t" + Decimal(static_cast<long>(SendMessageW(combo, CB_GETCURSEL, 0, 0))));
    return true;
}

// escape: the Escape key, to the control that has the focus.
bool Escape(Driver& driver, const Fields&)
{
    GUITHREADINFO info = {};
    info.cbSize = sizeof info;
    GetGUIThreadInfo(GetWindowThreadProcessId(driver.dialog, nullptr), &info);
    HWND target = info.hwndFocus ? info.hwndFocus : driver.dialog;
    PostMessageW(target, WM_KEYDOWN, VK_ESCAPE, 0x00010001);
    PostMessageW(target, WM_KEYUP, VK_ESCAPE, 0xC0010001);
    return true;
}

// close: the close box of the caption.
bool Close(Driver& driver, const Fields&)
{
    PostMessageW(driver.dialog, WM_SYSCOMMAND, SC_CLOSE, 0);
    return true;
}

// popup <timeout ms>: waits for another window of the saver; replies with it
// and its controls.
bool Popup(Driver& driver, const Fields& fields)
{
    driver.popup = WaitForWindowOf(driver.saver.dwProcessId, driver.dialog, static_cast<DWORD>(Number(fields[1])));
    if (!driver.popup)
        return Fail(driver, "no window appeared");
    ReplyWindow(driver, driver.popup);
    for (HWND control : ChildrenOf(driver.popup))
        ReplyControl(control);
    return true;
}

// windows: every visible window of the saver.
bool Windows(Driver& driver, const Fields&)
{
    for (HWND window : VisibleWindowsOf(driver.saver.dwProcessId))
        ReplyWindow(driver, window);
    return true;
}

// popup_click <id>: presses a button of the popup and waits until it is gone.
bool PopupClick(Driver& driver, const Fields& fields)
{
    HWND button = driver.popup ? GetDlgItem(driver.popup, Number(fields[1])) : nullptr;
    if (!button)
        return Fail(driver, "no such button in the popup");
    PostMessageW(button, BM_CLICK, 0, 0);
    if (!WaitForWindowGone(driver.popup, kWindowTimeoutMs))
        return Fail(driver, "the popup stayed");
    return true;
}

HWND PopupControl(Driver& driver, const std::wstring& id)
{
    HWND control = driver.popup ? GetDlgItem(driver.popup, Number(id)) : nullptr;
    if (!control)
        Fail(driver, "no such control in the popup");
    return control;
}

// popup_toggle <id>: clicks a check box of the popup and waits for its handler.
bool PopupToggle(Driver& driver, const Fields& fields)
{
    HWND box = PopupControl(driver, fields[1]);
    if (!box)
        return false;
    DWORD_PTR result = 0;
    if (SendMessageTimeoutW(box, BM_CLICK, 0, 0, SMTO_NORMAL, kClickTimeoutMs, &result) == 0)
        return Fail(driver, "the check box did not answer");
    return true;
}

// popup_checked <id>: checked <0, 1 or 2> of a check box of the popup.
bool PopupChecked(Driver& driver, const Fields& fields)
{
    HWND box = PopupControl(driver, fields[1]);
    if (!box)
        return false;
    Reply("checked\t" + Decimal(static_cast<long>(SendMessageW(box, BM_GETCHECK, 0, 0))));
    return true;
}

HWND PopupTree(Driver& driver)
{
    HWND tree = driver.popup ? FindDescendant(driver.popup, WC_TREEVIEWW) : nullptr;
    if (!tree)
        Fail(driver, "no tree in the popup");
    return tree;
}

// tree_selection: selection <text> of the selected item of the popup's tree,
// no reply line when nothing is selected. The item is read into memory of the
// saver's process, where the tree lives.
bool TreeSelection(Driver& driver, const Fields&)
{
    HWND tree = PopupTree(driver);
    if (!tree)
        return false;
    const LRESULT item = SendMessageW(tree, TVM_GETNEXTITEM, TVGN_CARET, 0);
    if (!item)
        return true;
    constexpr int kTextChars = 260;
    struct Remote {
        TVITEMW item;
        wchar_t text[kTextChars];
    };
    Remote* remote = static_cast<Remote*>(
        VirtualAllocEx(driver.saver.hProcess, nullptr, sizeof(Remote), MEM_COMMIT, PAGE_READWRITE));
    if (!remote)
        return Fail(driver, "VirtualAllocEx failed");
    Remote local = {};
    local.item.mask = TVIF_TEXT | TVIF_HANDLE;
    local.item.hItem = reinterpret_cast<HTREEITEM>(item);
    local.item.pszText = remote->text;
    local.item.cchTextMax = kTextChars;
    WriteProcessMemory(driver.saver.hProcess, remote, &local, sizeof local, nullptr);
    SendMessageW(tree, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&remote->item));
    ReadProcessMemory(driver.saver.hProcess, remote, &local, sizeof local, nullptr);
    VirtualFreeEx(driver.saver.hProcess, remote, 0, MEM_RELEASE);
    local.text[kTextChars - 1] = L'\0';
    Reply("selection\t" + HexUtf8(local.text));
    return true;
}

// tree_parent: selects the parent of the selected item of the popup's tree.
bool TreeParent(Driver& driver, const Fields&)
{
    HWND tree = PopupTree(driver);
    if (!tree)
        return false;
    const LRESULT item = SendMessageW(tree, TVM_GETNEXTITEM, TVGN_CARET, 0);
    const LRESULT parent = item ? SendMessageW(tree, TVM_GETNEXTITEM, TVGN_PARENT, item) : 0;
    if (!parent)
        return Fail(driver, "no parent item");
    SendMessageW(tree, TVM_SELECTITEM, TVGN_CARET, parent);
    return true;
}

// tree_child: expands the selected item of the popup's tree and selects its
// first child.
bool TreeChild(Driver& driver, const Fields&)
{
    HWND tree = PopupTree(driver);
    if (!tree)
        return false;
    const LRESULT item = SendMessageW(tree, TVM_GETNEXTITEM, TVGN_CARET, 0);
    if (item)
        SendMessageW(tree, TVM_EXPAND, TVE_EXPAND, item);
    const LRESULT child = item ? SendMessageW(tree, TVM_GETNEXTITEM, TVGN_CHILD, item) : 0;
    if (!child)
        return Fail(driver, "no child item");
    SendMessageW(tree, TVM_SELECTITEM, TVGN_CARET, child);
    return true;
}

// answers <timeout ms>: answered <1 or 0> <milliseconds>: whether the
// dialog's thread took a message (WM_NULL) within the bound, and when.
bool Answers(Driver& driver, const Fields& fields)
{
    const DWORD started = GetTickCount();
    DWORD_PTR result = 0;
    const bool answered = SendMessageTimeoutW(driver.dialog, WM_NULL, 0, 0, SMTO_NORMAL,
                                              static_cast<UINT>(Number(fields[1])), &result) != 0;
    Reply(std::string("answered\t") + (answered ? "1" : "0") + "\t" +
          Decimal(static_cast<long>(GetTickCount() - started)));
    return true;
}

// wait_exit <timeout ms>: exit <code>
bool WaitExit(Driver& driver, const Fields& fields)
{
    if (!driver.saver.hProcess)
        return Fail(driver, "not started");
    if (WaitForSingleObject(driver.saver.hProcess, static_cast<DWORD>(Number(fields[1]))) != WAIT_OBJECT_0)
        return Fail(driver, "still running");
    DWORD code = 0;
    GetExitCodeProcess(driver.saver.hProcess, &code);
    Reply("exit\t" + Decimal(static_cast<long>(code)));
    return true;
}

// files <pattern>: file <name> for every match, in the directory search's
// order, which is the order in which the saver's scans find them.
bool Files(Driver&, const Fields& fields)
{
    WIN32_FIND_DATAW found;
    const FindHandle search(FindFirstFileW(fields[1].c_str(), &found));
    if (!search)
        return true;
    do {
        Reply("file\t" + HexUtf8(found.cFileName));
    } while (FindNextFileW(search.Get(), &found));
    return true;
}

// short_path <path>: path <the system's short form of the path, as ANSI
// bytes of the driver's code page>; fails when there is none.
bool ShortPath(Driver& driver, const Fields& fields)
{
    wchar_t short_form[MAX_PATH];
    const DWORD length = GetShortPathNameW(fields[1].c_str(), short_form, MAX_PATH);
    if (length == 0 || length >= MAX_PATH)
        return Fail(driver, "no short path");
    char ansi[2 * MAX_PATH];
    if (WideCharToMultiByte(CP_ACP, 0, short_form, -1, ansi, sizeof ansi, nullptr, nullptr) == 0)
        return Fail(driver, "no ANSI form");
    Reply("path\t" + HexBytes(ansi));
    return true;
}

// special_folder <CSIDL>: folder <path> (ANSI bytes), as the saver's
// SHGetFolderPathA gives it; fails when there is none.
bool SpecialFolder(Driver& driver, const Fields& fields)
{
    char path[MAX_PATH] = {};
    if (FAILED(SHGetFolderPathA(nullptr, Number(fields[1]), nullptr, SHGFP_TYPE_CURRENT, path)))
        return Fail(driver, "no such folder");
    Reply("folder\t" + HexBytes(path));
    return true;
}

struct CommandEntry {
    const wchar_t* name;
    std::size_t least_fields;  // the name included
    bool (*run)(Driver&, const Fields&);
    bool needs_dialog;
};

const CommandEntry kCommands[] = {
    {L"start", 2, Start, false},
    {L"dialog", 1, Dialog, true},
    {L"controls", 1, Controls, true},
    {L"get", 2, Get, true},
    {L"set", 3, Set, true},
    {L"type", 3, Type, true},
    {L"click", 2, Click, true},
    {L"press", 2, Press, true},
    {L"checked", 2, Checked, true},
    {L"updown", 2, UpDown, true},
    {L"select", 3, Select, true},
    {L"items", 2, Items, true},
    {L"escape", 1, Escape, true},
    {L"close", 1, Close, true},
    {L"popup", 2, Popup, true},
    {L"windows", 1, Windows, true},
    {L"popup_click", 2, PopupClick, true},
    {L"popup_toggle", 2, PopupToggle, true},
    {L"popup_checked", 2, PopupChecked, true},
    {L"tree_selection", 1, TreeSelection, true},
    {L"tree_parent", 1, TreeParent, true},
    {L"tree_child", 1, TreeChild, true},
    {L"answers", 2, Answers, true},
    {L"wait_exit", 2, WaitExit, false},
    {L"files", 2, Files, false},
    {L"special_folder", 2, SpecialFolder, false},
    {L"short_path", 2, ShortPath, false},
};

Fields SplitLine(const std::string& line)
{
    const int size = MultiByteToWideChar(CP_UTF8, 0, line.c_str(), static_cast<int>(line.size()), nullptr, 0);
    std::wstring text(static_cast<std::size_t>(size), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, line.c_str(), static_cast<int>(line.size()), &text[0], size);
    Fields fields(1);
    for (const wchar_t ch : text) {
        if (ch == L'\t')
            fields.emplace_back();
        else if (ch != L'\r' && ch != L'\n')
            fields.back() += ch;
    }
    return fields;
}

void RunCommand(Driver& driver, const Fields& fields)
{
    for (const CommandEntry& command : kCommands) {
        if (fields[0] != command.name)
            continue;
        if (fields.size() < command.least_fields) {
            Reply("fail\ttoo few fields");
            return;
        }
        if (command.needs_dialog && !driver.dialog) {
            Reply("fail\tno dialog");
            return;
        }
        driver.failure.clear();
        Reply(command.run(driver, fields) ? "ok" : "fail\t" + driver.failure);
        return;
    }
    Reply("fail\tunknown command");
}

bool ReadLine(std::string& line)
{
    line.clear();
    char chunk[1024];
    while (std::fgets(chunk, sizeof chunk, stdin)) {
        line += chunk;
        if (!line.empty() && line.back() == '\n')
            return true;
    }
    return !line.empty();
}

}  // namespace

int main()
{
    Driver driver;
    driver.owner = StartOwnerWindow();
    if (!driver.owner) {
        Reply("fail\tno owner window");
        return 1;
    }
    std::string line;
    while (ReadLine(line)) {
        const Fields fields = SplitLine(line);
        if (fields[0].empty())
            continue;
        RunCommand(driver, fields);
    }
    if (SaverRunning(driver)) {
        TerminateProcess(driver.saver.hProcess, 1);
        WaitForSingleObject(driver.saver.hProcess, 10000);
    }
    return 0;
}
