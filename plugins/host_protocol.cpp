#include "plugins/host_protocol.h"

#include <cstring>

namespace {

// The records' places in their areas.
constexpr std::size_t kRequestPathAt = 36;
constexpr std::size_t kRequestSize = kRequestPathAt + kHostPathSize;
constexpr std::size_t kReplyDescriptionAt = 44;
constexpr std::size_t kReplyExtensionsAt = kReplyDescriptionAt + kHostDescriptionSize;
constexpr std::size_t kReplySize = kReplyExtensionsAt + kHostExtensionsSize;
static_assert(kRequestSize <= kRequestAreaSize && kReplySize <= kReplyAreaSize, "the records fit their areas");

// 50 megapixels: the size of picture one bound is for.
constexpr std::int64_t kPixelsPerBound = 50'000'000;

class Writer {
public:
    explicit Writer(unsigned char* area) : at_(area) {}
    void Unsigned(std::uint64_t value, int bytes)
    {
        for (int i = 0; i < bytes; ++i)
            *at_++ = static_cast<unsigned char>(value >> (8 * i));
    }
    void Signed(std::int64_t value, int bytes) { Unsigned(static_cast<std::uint64_t>(value), bytes); }
    // The text cut to its array, the rest of the array zeroed.
    void Text(const char* text, std::size_t size)
    {
        std::size_t length = 0;
        while (length + 1 < size && text[length] != '\0')
            ++length;
        std::memcpy(at_, text, length);
        std::memset(at_ + length, 0, size - length);
        at_ += size;
    }

private:
    unsigned char* at_;
};

class Reader {
public:
    explicit Reader(const unsigned char* bytes) : at_(bytes) {}
    std::uint64_t Unsigned(int bytes)
    {
        std::uint64_t value = 0;
        for (int i = 0; i < bytes; ++i)
            value |= std::uint64_t{*at_++} << (8 * i);
        return value;
    }
    std::int32_t Signed32() { return static_cast<std::int32_t>(static_cast<std::uint32_t>(Unsigned(4))); }
    std::int64_t Signed64() { return static_cast<std::int64_t>(Unsigned(8)); }
    // 1 when the array holds a NUL, which then ends the copied text.
    int Text(char* text, std::size_t size)
    {
        std::memcpy(text, at_, size);
        at_ += size;
        return std::memchr(text, '\0', size) != nullptr;
    }

private:
    const unsigned char* at_;
};

bool IsKnownKind(std::uint32_t kind)
{
    return kind >= static_cast<std::uint32_t>(HostRequestKind::Probe) &&
           kind <= static_cast<std::uint32_t>(HostRequestKind::Dialog);
}

bool NoPicture(const HostReply& reply)
{
    return reply.section == 0 && reply.info_size == 0 && reply.bits_size == 0;
}

bool NoLoadFields(const HostReply& reply)
{
    return reply.slot == 0 && reply.exports == 0 && reply.description[0] == '\0' && reply.extensions[0] == '\0';
}

bool NoSize(const HostReply& reply)
{
    return reply.width == 0 && reply.height == 0;
}

bool ProbeFits(const HostReply& reply)
{
    const bool known =
        reply.result == HostImagePlugin || reply.result == HostNotImagePlugin || reply.result == HostNotLoadable;
    return known && NoLoadFields(reply) && NoSize(reply) && NoPicture(reply);
}

bool LoadFits(const HostReply& reply)
{
    if (!NoSize(reply) || !NoPicture(reply))
        return false;
    if (reply.result == 0)
        return NoLoadFields(reply);
    return reply.result == 1 && reply.slot >= 0 && reply.slot < kHostSlots && (reply.exports & ~kHostAllExports) == 0;
}

bool PictureInfoFits(const HostReply& reply)
{
    const bool size = reply.result == 0 ? reply.width >= 0 && reply.height >= 0 : NoSize(reply);
    return size && NoLoadFields(reply) && NoPicture(reply);
}

bool PictureFits(const HostReply& reply)
{
    if (!NoLoadFields(reply) || !NoSize(reply))
        return false;
    if (reply.result != 0)
        return NoPicture(reply);
    return reply.section != 0 && reply.info_size > 0 && reply.info_size <= kPictureInfoArea && reply.bits_size > 0 &&
           reply.bits_size <= kMaxPictureBits;
}

bool DialogFits(const HostReply& reply)
{
    return NoLoadFields(reply) && NoSize(reply) && NoPicture(reply);
}

// What a reply of each kind may hold, in the order of HostRequestKind.
bool (*const kReplyChecks[])(const HostReply&) = {ProbeFits, LoadFits, PictureInfoFits, PictureFits, DialogFits};

// The decimal value of `text`: 1 when it is digits only, not zero, and
// fits 32 bits.
int ParseHandleValue(const char* text, std::uint32_t& value)
{
    std::uint64_t parsed = 0;
    if (text == nullptr || *text == '\0')
        return 0;
    for (const char* p = text; *p != '\0'; ++p) {
        if (*p < '0' || *p > '9')
            return 0;
        parsed = parsed * 10 + static_cast<std::uint64_t>(*p - '0');
        if (parsed > 0xFFFFFFFFu)
            return 0;
    }
    value = static_cast<std::uint32_t>(parsed);
    return value != 0;
}

}  // namespace

void WriteHostRequest(const HostRequest& request, unsigned char* area)
{
    Writer writer(area);
    writer.Unsigned(static_cast<std::uint32_t>(request.kind), 4);
    writer.Unsigned(request.sequence, 4);
    writer.Signed(request.slot, 4);
    writer.Signed(request.function, 4);
    writer.Signed(request.offset, 8);
    writer.Unsigned(request.parent, 8);
    writer.Unsigned(request.released, 4);
    writer.Text(request.path, kHostPathSize);
}

void WriteHostReply(const HostReply& reply, unsigned char* area)
{
    Writer writer(area);
    writer.Unsigned(static_cast<std::uint32_t>(reply.kind), 4);
    writer.Unsigned(reply.sequence, 4);
    writer.Signed(reply.result, 4);
    writer.Signed(reply.slot, 4);
    writer.Unsigned(reply.exports, 4);
    writer.Signed(reply.width, 4);
    writer.Signed(reply.height, 4);
    writer.Unsigned(reply.section, 4);
    writer.Unsigned(reply.info_size, 4);
    writer.Unsigned(reply.bits_size, 8);
    writer.Text(reply.description, kHostDescriptionSize);
    writer.Text(reply.extensions, kHostExtensionsSize);
}

int ReadHostRequest(const unsigned char* area, std::size_t size, HostRequest& request)
{
    if (area == nullptr || size < kRequestSize)
        return 0;
    Reader reader(area);
    const std::uint32_t kind = static_cast<std::uint32_t>(reader.Unsigned(4));
    if (!IsKnownKind(kind))
        return 0;
    request.kind = static_cast<HostRequestKind>(kind);
    request.sequence = static_cast<std::uint32_t>(reader.Unsigned(4));
    request.slot = reader.Signed32();
    request.function = reader.Signed32();
    request.offset = reader.Signed64();
    request.parent = reader.Unsigned(8);
    request.released = static_cast<std::uint32_t>(reader.Unsigned(4));
    return reader.Text(request.path, kHostPathSize);
}

int ReadHostReply(const unsigned char* bytes, std::size_t size, HostRequestKind expected_kind,
                  std::uint32_t expected_sequence, HostReply& reply)
{
    if (bytes == nullptr || size < kReplySize)
        return 0;
    Reader reader(bytes);
    const std::uint32_t kind = static_cast<std::uint32_t>(reader.Unsigned(4));
    if (!IsKnownKind(kind) || kind != static_cast<std::uint32_t>(expected_kind))
        return 0;
    reply.kind = expected_kind;
    reply.sequence = static_cast<std::uint32_t>(reader.Unsigned(4));
    if (reply.sequence != expected_sequence)
        return 0;
    reply.result = reader.Signed32();
    reply.slot = reader.Signed32();
    reply.exports = static_cast<std::uint32_t>(reader.Unsigned(4));
    reply.width = reader.Signed32();
    reply.height = reader.Signed32();
    reply.section = static_cast<std::uint32_t>(reader.Unsigned(4));
    reply.info_size = static_cast<std::uint32_t>(reader.Unsigned(4));
    reply.bits_size = reader.Unsigned(8);
    if (!reader.Text(reply.description, kHostDescriptionSize) || !reader.Text(reply.extensions, kHostExtensionsSize))
        return 0;
    return kReplyChecks[kind - 1](reply) ? 1 : 0;
}

std::uint32_t PictureBoundMs(std::uint32_t base_ms, std::int64_t width, std::int64_t height)
{
    if (width <= 0 || height <= 0)
        return base_ms;
    // Sides past 2^31 are no picture any plug-in hands over; they only must
    // not overflow here.
    constexpr std::int64_t kSide = std::int64_t{1} << 31;
    const std::int64_t pixels = (width < kSide ? width : kSide) * (height < kSide ? height : kSide);
    const std::int64_t started = (pixels + kPixelsPerBound - 1) / kPixelsPerBound;
    const std::int64_t bound = started * base_ms;
    return bound < 0xFFFFFFFELL ? static_cast<std::uint32_t>(bound) : 0xFFFFFFFEu;
}

int IsDecodeHostCommand(int argc, const char* const* argv)
{
    return argc >= 2 && argv[1] != nullptr && std::strcmp(argv[1], kDecodeHostSwitch) == 0;
}

int ParseHostArguments(int argc, const char* const* argv, HostArguments& arguments)
{
    if (argc != 6 || !IsDecodeHostCommand(argc, argv))
        return 0;
    return ParseHandleValue(argv[2], arguments.mailbox) && ParseHandleValue(argv[3], arguments.request_event) &&
           ParseHandleValue(argv[4], arguments.reply_event) && ParseHandleValue(argv[5], arguments.parent_process);
}
