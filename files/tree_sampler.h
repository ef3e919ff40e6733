#ifndef MOSSFERN_FILES_TREE_SAMPLER_H
#define MOSSFERN_FILES_TREE_SAMPLER_H

#include <windows.h>

class SampleShelf;

// Starts a worker that fills `shelf` with up to `wanted` files from random
// places of the tree under `pattern` ("folder\*", `depth` levels of
// subfolders), so that a show can begin, and go on, long before a scan of
// the whole tree ends. Each descent starts at the top folder and, in every folder it
// lists, takes one of its files or goes down into one of its subfolders,
// all equally likely; a folder found to hold nothing more is not chosen
// again. It gathers at the pace the tree's listings allow and ends when it
// has `wanted` files, when the tree holds nothing more, after a bounded
// number of listings, or when the shelf's stop request is set
// (`shelf.list.StopScan`). It uses the shelf list's filter and context like a
// scan, and the same seed gives the same descents of the same tree.
//
// The caller owns the handle; none if no worker could start. The shelf may
// be read while the worker runs.
HANDLE StartTreeSample(SampleShelf& shelf, int depth, const char* pattern, int wanted, unsigned seed);

#endif
