#ifndef MOSSFERN_FILES_TREE_SAMPLER_H
#define MOSSFERN_FILES_TREE_SAMPLER_H

#include <windows.h>

class FileList;

// Starts a short worker that fills `list` with up to `wanted` files from
// random places of the tree under `pattern` ("folder\*", `depth` levels of
// subfolders), so that a show can begin long before a scan of the whole
// tree ends. Each descent starts at the top folder and, in every folder it
// lists, takes one of its files or goes down into one of its subfolders,
// all equally likely; a folder found to hold nothing more is not chosen
// again. The worker ends when it has `wanted` files, when it has at least
// one and its time is up, when the tree holds nothing more, or when the
// list's stop request is set. It uses the list's filter and context like a
// scan, and the same seed gives the same descents of the same tree.
//
// The caller owns the handle; none if no worker could start. As with a
// scan, the list is read only after the worker has ended.
HANDLE StartTreeSample(FileList& list, int depth, const char* pattern, int wanted, unsigned seed);

#endif
