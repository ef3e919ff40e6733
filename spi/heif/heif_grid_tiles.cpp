#include "spi/heif/heif_grid_tiles.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <map>
#include <utility>
#include <vector>

namespace {

const long kTilesAlwaysTaken = 1024;
const long long kLeastMeanTileArea = 256 * 256;

std::uint64_t ReadBe(const unsigned char* p, int bytes)
{
    std::uint64_t value = 0;
    for (int i = 0; i < bytes; ++i)
        value = (value << 8) | p[i];
    return value;
}

// One box within [at, end): its type and where its payload lies.
struct Box {
    const unsigned char* kind = nullptr;
    std::size_t payload = 0;
    std::size_t end = 0;
};

bool ReadBox(const unsigned char* data, std::size_t at, std::size_t end, Box* box)
{
    if (end - at < 8)
        return false;
    std::uint64_t size = ReadBe(data + at, 4);
    std::size_t header = 8;
    if (size == 1) {
        if (end - at < 16)
            return false;
        size = ReadBe(data + at + 8, 8);
        header = 16;
    } else if (size == 0) {
        size = end - at;
    }
    if (size < header || size > end - at)
        return false;
    box->kind = data + at + 4;
    box->payload = at + header;
    box->end = at + static_cast<std::size_t>(size);
    return true;
}

// The first box of `kind` within [at, end), or false.
bool FindBox(const unsigned char* data, std::size_t at, std::size_t end, const char* kind, Box* found)
{
    for (Box box; at < end && ReadBox(data, at, end, &box); at = box.end) {
        if (std::memcmp(box.kind, kind, 4) == 0) {
            *found = box;
            return true;
        }
    }
    return false;
}

// A full box's version, its payload moved past the version and flags.
bool OpenFullBox(Box* box, int* version, const unsigned char* data)
{
    if (box->end - box->payload < 4)
        return false;
    *version = data[box->payload];
    box->payload += 4;
    return true;
}

bool PrimaryItem(const unsigned char* data, const Box& meta, std::uint32_t* item)
{
    Box pitm;
    int version = 0;
    if (!FindBox(data, meta.payload, meta.end, "pitm", &pitm) || !OpenFullBox(&pitm, &version, data))
        return false;
    const int bytes = version == 0 ? 2 : 4;
    if (pitm.end - pitm.payload < static_cast<std::size_t>(bytes))
        return false;
    *item = static_cast<std::uint32_t>(ReadBe(data + pitm.payload, bytes));
    return true;
}

// The primary item and the meta box's iref, its payload moved past the
// version and flags, with the bytes of one item id in it; false when those
// boxes cannot be read (libheif then says what is wrong).
bool OpenReferences(const unsigned char* data, std::size_t size, std::uint32_t* primary, Box* iref,
                    std::size_t* id_bytes)
{
    Box meta;
    int version = 0;
    if (!FindBox(data, 0, size, "meta", &meta) || !OpenFullBox(&meta, &version, data) ||
        !PrimaryItem(data, meta, primary) || !FindBox(data, meta.payload, meta.end, "iref", iref) ||
        !OpenFullBox(iref, &version, data))
        return false;
    *id_bytes = version == 0 ? 2 : 4;
    return true;
}

// One 'dimg' reference: an item derived from others (a grid from its tiles).
struct Derivation {
    std::uint32_t from;
    std::uint32_t to;
};

// Whether following the derivations from `item` comes back to an item it
// passed: a walk in depth with a stack of its own, as a chain may be as long
// as the file has references.
bool ReachesCycle(std::vector<Derivation> derivations, std::uint32_t item)
{
    std::sort(derivations.begin(), derivations.end(),
              [](const Derivation& a, const Derivation& b) { return a.from < b.from; });
    const auto first_from = [&](std::uint32_t from) {
        return std::lower_bound(derivations.begin(), derivations.end(), from,
                                [](const Derivation& d, std::uint32_t id) { return d.from < id; });
    };
    enum class Mark { Walking, Done };
    std::map<std::uint32_t, Mark> marks;
    struct Step {
        std::uint32_t item;
        std::vector<Derivation>::const_iterator next;
    };
    std::vector<Step> path{{item, first_from(item)}};
    marks[item] = Mark::Walking;
    while (!path.empty()) {
        Step& step = path.back();
        if (step.next == derivations.end() || step.next->from != step.item) {
            marks[step.item] = Mark::Done;
            path.pop_back();
            continue;
        }
        const std::uint32_t to = (step.next++)->to;
        const auto mark = marks.find(to);
        if (mark != marks.end()) {
            if (mark->second == Mark::Walking)
                return true;
            continue;
        }
        marks[to] = Mark::Walking;
        path.push_back({to, first_from(to)});
    }
    return false;
}

}  // namespace

PrimaryTiles ReadPrimaryTiles(const unsigned char* data, std::size_t size)
{
    PrimaryTiles tiles;
    std::uint32_t primary = 0;
    Box iref;
    std::size_t id_bytes = 0;
    if (!OpenReferences(data, size, &primary, &iref, &id_bytes))
        return tiles;
    const int id = static_cast<int>(id_bytes);
    std::vector<Derivation> derivations;
    for (Box reference; iref.payload < iref.end && ReadBox(data, iref.payload, iref.end, &reference);
         iref.payload = reference.end) {
        if (std::memcmp(reference.kind, "dimg", 4) != 0 || reference.end - reference.payload < id_bytes + 2)
            continue;
        const auto from = static_cast<std::uint32_t>(ReadBe(data + reference.payload, id));
        std::uint64_t count = ReadBe(data + reference.payload + id_bytes, 2);
        if (from == primary)
            tiles.count += static_cast<long>(count);
        for (std::size_t at = reference.payload + id_bytes + 2; count > 0 && reference.end - at >= id_bytes;
             at += id_bytes, --count)
            derivations.push_back({from, static_cast<std::uint32_t>(ReadBe(data + at, id))});
    }
    tiles.derives_from_itself = ReachesCycle(std::move(derivations), primary);
    return tiles;
}

bool TooManyTiles(long tiles, int width, int height)
{
    return tiles > kTilesAlwaysTaken && tiles * kLeastMeanTileArea > static_cast<long long>(width) * height;
}
