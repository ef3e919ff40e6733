/*
 * Lets one thread append to a FileList while another reads it, using one lock and a wake-up event.
 */
#include "files/sample_shelf.h"

SampleShelf::SampleShelf() : arrival_(CreateEventA(nullptr, FALSE, FALSE, nullptr))
{
    InitializeCriticalSection(&lock_);
}

SampleShelf::~SampleShelf()
{
    DeleteCriticalSection(&lock_);
}

int SampleShelf::Add(const char* path)
{
    int added = 0;
    {
        const Hold hold(lock_);
        added = list.Add(path);
    }
    // Several appends before a wait merge into one wake, so the waiter must reread Count().
    if (added && arrival_)
        SetEvent(arrival_.Get());
    return added;
}

int SampleShelf::Count() const
{
    const Hold hold(lock_);
    return list.count;
}

const char* SampleShelf::PathAt(int index) const
{
    const Hold hold(lock_);
    return list.PathAt(index);
}
