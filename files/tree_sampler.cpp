#include "files/tree_sampler.h"

#include <process.h>

#include <map>
#include <random>
#include <string>
#include <vector>

#include "common/win32_handles.h"
#include "files/ansi_item_name.h"
#include "files/file_list.h"
#include "files/sample_shelf.h"
#include "files/scan_path.h"

namespace {

// A tree that is nearly all folders without pictures is left to the scan.
constexpr int kMostListings = 2000;
constexpr int kPathCharacters = 1024;

// What one folder still offers: its subfolders' patterns and the paths of
// its files that the filter kept and no descent has taken yet.
struct FolderChoices {
    std::vector<std::string> folders;
    std::vector<std::string> files;
};

// Near seeds (consecutive clock readings) give a linear generator near first
// numbers, and so the same first descent: the seed is mixed first.
unsigned MixSeed(unsigned seed)
{
    seed ^= seed >> 16;
    seed *= 0x7FEB352Du;
    seed ^= seed >> 15;
    seed *= 0x846CA68Bu;
    seed ^= seed >> 16;
    return seed;
}

class TreeSampler {
public:
    TreeSampler(SampleShelf& shelf, unsigned seed) : shelf_(shelf), list_(shelf.list), random_(MixSeed(seed)) {}

    // The worker is the only writer of the list, so it reads the count
    // without the lock.
    void Run(const std::string& pattern, int depth, int wanted)
    {
        while (list_.count < wanted && !Stopped()) {
            if (Descend(pattern, depth) == kNothingLeft)
                break;
        }
    }

private:
    enum Outcome { kTook, kNothingLeft, kStop };

    int Stopped() const { return list_.stop_requested != 0 || listings_ >= kMostListings; }

    // Takes one file somewhere below the folder, or finds it holds none more.
    Outcome Descend(const std::string& pattern, int depth)
    {
        FolderChoices& choices = ChoicesOf(pattern, depth);
        for (;;) {
            if (Stopped())
                return kStop;
            const size_t files = choices.files.size();
            const size_t options = files + choices.folders.size();
            if (options == 0)
                return kNothingLeft;
            const size_t pick = std::uniform_int_distribution<size_t>(0, options - 1)(random_);
            if (pick < files) {
                shelf_.Add(choices.files[pick].c_str());
                TakeOut(choices.files, pick);
                return kTook;
            }
            const size_t folder = pick - files;
            const Outcome below = Descend(choices.folders[folder], depth - 1);
            if (below != kNothingLeft)
                return below;
            TakeOut(choices.folders, folder);
        }
    }

    static void TakeOut(std::vector<std::string>& items, size_t index)
    {
        items[index].swap(items.back());
        items.pop_back();
    }

    // A folder is listed once; later descents choose from what is left.
    FolderChoices& ChoicesOf(const std::string& pattern, int depth)
    {
        const auto found = folders_.find(pattern);
        if (found != folders_.end())
            return found->second;
        FolderChoices& choices = folders_[pattern];
        List(pattern, depth, choices);
        return choices;
    }

    // The same items a scan of the folder would enter or offer its filter.
    void List(const std::string& pattern, int depth, FolderChoices& choices)
    {
        ++listings_;
        ScanPath path;
        wchar_t wide_pattern[kPathCharacters];
        if (!path.SetPattern(pattern.c_str()) ||
            MultiByteToWideChar(CP_ACP, 0, pattern.c_str(), -1, wide_pattern, kPathCharacters) == 0)
            return;
        WIN32_FIND_DATAW item;
        const FindHandle search(FindFirstFileW(wide_pattern, &item));
        if (!search)
            return;
        if (folder_listing_hook != nullptr)
            folder_listing_hook();
        do {
            if (list_.stop_requested)
                return;
            char ansi_name[kAnsiNameSize];
            const char* const name = AnsiItemName(item, ansi_name);
            if (name == nullptr)
                continue;
            if (item.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
                const char* const subfolder =
                    depth > 0 && !IsDotName(item.cFileName) ? path.SubfolderPattern(name) : nullptr;
                if (subfolder != nullptr)
                    choices.folders.emplace_back(subfolder);
            } else {
                const char* const file = path.FilePath(name);
                if (list_.filter(file, list_.filter_context) != -1)
                    choices.files.emplace_back(file);
            }
        } while (FindNextFileW(search.Get(), &item));
    }

    SampleShelf& shelf_;
    FileList& list_;
    std::mt19937 random_;
    std::map<std::string, FolderChoices> folders_;
    int listings_ = 0;
};

struct SampleJob {
    SampleShelf* shelf;
    int depth;
    int wanted;
    unsigned seed;
    std::string pattern;
};

unsigned __stdcall SampleWorker(void* argument)
{
    SampleJob* const job = static_cast<SampleJob*>(argument);
    TreeSampler(*job->shelf, job->seed).Run(job->pattern, job->depth, job->wanted);
    delete job;
    return 0;
}

}  // namespace

HANDLE StartTreeSample(SampleShelf& shelf, int depth, const char* pattern, int wanted, unsigned seed)
{
    SampleJob* const job = new SampleJob{&shelf, depth, wanted, seed, pattern};
    const uintptr_t thread = _beginthreadex(nullptr, 0, SampleWorker, job, 0, nullptr);
    if (thread == 0) {
        delete job;
        return nullptr;
    }
    return reinterpret_cast<HANDLE>(thread);
}
