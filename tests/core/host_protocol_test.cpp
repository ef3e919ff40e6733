// The decoding host's mailbox records: what goes through comes out the
// same, and a reply the saver could not use safely is refused.

#include "plugins/host_protocol.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

// The filler is not zero, so a field the writer skipped would come back as 0xABAB... and not pass
// for a default.
std::vector<unsigned char> Area(std::size_t size)
{
    return std::vector<unsigned char>(size, 0xAB);
}

// Builds a reply that ReadHostReply accepts for the given kind. The limit and refusal tests start
// from it and change what they are about, so a refusal can be put down to that change. Fields not
// set here keep HostReply's defaults, and for some kinds they must: a Probe reply with a slot or a
// Picture reply with a width is refused.
HostReply GoodReply(HostRequestKind kind)
{
    HostReply reply;
    reply.kind = kind;
    // Tests that want the reply accepted pass this same number as the expected sequence.
    reply.sequence = 7;
    switch (kind) {
    case HostRequestKind::Probe:
        reply.result = HostImagePlugin;
        break;
    case HostRequestKind::Load:
        // For Load, 1 means loaded. The two picture kinds count the other way: they leave result
        // at its default for success, and 1 or 2 is a failure.
        reply.result = 1;
        reply.slot = 3;
        reply.exports = HostHasGetPluginInfo | HostHasGetPicture;
        std::strcpy(reply.description, "Test plug-in");
        std::strcpy(reply.extensions, "*.jpg;*.jpeg");
        break;
    case HostRequestKind::PictureInfo:
        reply.width = 6000;
        reply.height = 4000;
        break;
    case HostRequestKind::Picture:
        reply.section = 0x1234;
        reply.info_size = 40;
        reply.bits_size = 9000;
        break;
    case HostRequestKind::Dialog:
        // A dialog's result may be negative; it has to come back with its sign.
        reply.result = -1;
        break;
    }
    return reply;
}

// Sends a reply through a full-sized area and returns ReadHostReply's verdict, 1 or 0. The
// expected kind and sequence are separate from the written ones so that a test can make them
// disagree.
int Read(const HostReply& written, HostRequestKind expected_kind, std::uint32_t expected_sequence, HostReply& read)
{
    std::vector<unsigned char> area = Area(kReplyAreaSize);
    WriteHostReply(written, area.data());
    return ReadHostReply(area.data(), area.size(), expected_kind, expected_sequence, read);
}

TEST(HostProtocol, RequestComesOutAsItWentIn)
{
    HostRequest request;
    request.kind = HostRequestKind::Picture;
    // The four bytes all differ, so the check of area[4] below fixes both the field's place and
    // its byte order: the lowest byte, 0x98, comes first.
    request.sequence = 0xFEDCBA98u;
    request.slot = 63;
    request.function = -2;
    // This is below -2^32, so an offset cut to 32 bits or read without its sign would not compare
    // equal. The parent value likewise uses all eight of its bytes.
    request.offset = -5'000'000'000LL;
    request.parent = 0x8877665544332211ull;
    request.released = 1;
    const std::string path(kHostPathSize - 1, '\x95');  // a Shift-JIS lead byte, 1023 times
    // The extra byte copies the terminating NUL, which takes the last place in the array.
    std::memcpy(request.path, path.c_str(), path.size() + 1);
    std::vector<unsigned char> area = Area(kRequestAreaSize);
    WriteHostRequest(request, area.data());
    EXPECT_EQ(area[0], 4);  // little-endian, the kind first
    EXPECT_EQ(area[4], 0x98);

    HostRequest read;
    ASSERT_EQ(ReadHostRequest(area.data(), area.size(), read), 1);
    EXPECT_EQ(read.kind, request.kind);
    EXPECT_EQ(read.sequence, request.sequence);
    EXPECT_EQ(read.slot, request.slot);
    EXPECT_EQ(read.function, request.function);
    EXPECT_EQ(read.offset, request.offset);
    EXPECT_EQ(read.parent, request.parent);
    EXPECT_EQ(read.released, request.released);
    EXPECT_EQ(std::string(read.path), path);
}

TEST(HostProtocol, RequestOfUnknownKindOrUnterminatedPathIsRefused)
{
    // An otherwise default request is valid, as the last check of this test shows, so each refusal
    // comes from the bytes changed or cut off.
    HostRequest request;
    std::vector<unsigned char> area = Area(kRequestAreaSize);
    WriteHostRequest(request, area.data());
    HostRequest read;
    for (const std::uint8_t kind : {0, 6, 255}) {
        std::vector<unsigned char> bad = area;
        bad[0] = kind;
        EXPECT_EQ(ReadHostRequest(bad.data(), bad.size(), read), 0) << int{kind};
    }
    std::vector<unsigned char> unterminated = area;
    // The fill covers the path's last byte too, leaving no NUL inside the array for the reader to
    // find.
    std::memset(unterminated.data() + 36, 'a', kHostPathSize);  // the path starts at byte 36
    EXPECT_EQ(ReadHostRequest(unterminated.data(), unterminated.size(), read), 0);
    // 100 bytes hold the fields before the path but end inside the path itself.
    EXPECT_EQ(ReadHostRequest(area.data(), 100, read), 0);  // shorter than a request
    EXPECT_EQ(ReadHostRequest(area.data(), area.size(), read), 1);
}

TEST(HostProtocol, GoodRepliesOfEveryKindAreRead)
{
    // Every field is compared for every kind, so those a kind does not use must come back
    // unchanged as well.
    for (const HostRequestKind kind : {HostRequestKind::Probe, HostRequestKind::Load, HostRequestKind::PictureInfo,
                                       HostRequestKind::Picture, HostRequestKind::Dialog}) {
        const HostReply written = GoodReply(kind);
        HostReply read;
        ASSERT_EQ(Read(written, kind, 7, read), 1) << static_cast<int>(kind);
        EXPECT_EQ(read.result, written.result);
        EXPECT_EQ(read.slot, written.slot);
        EXPECT_EQ(read.exports, written.exports);
        EXPECT_EQ(read.width, written.width);
        EXPECT_EQ(read.height, written.height);
        EXPECT_EQ(read.section, written.section);
        EXPECT_EQ(read.info_size, written.info_size);
        EXPECT_EQ(read.bits_size, written.bits_size);
        EXPECT_STREQ(read.description, written.description);
        EXPECT_STREQ(read.extensions, written.extensions);
    }
}

TEST(HostProtocol, EdgesOfTheLimitsAreGood)
{
    // Each case sits on the accepted side of a limit whose refused side is mostly in
    // NonsenseRepliesAreRefused: an info block of 65536 bytes passes here and one of 65537 fails
    // there. The failures are valid replies too, provided that they carry no section, sizes or
    // texts.
    struct Case {
        const char* what;
        HostRequestKind kind;
        // Works on a finished good reply. A change that replaces the whole reply has to put kind
        // and sequence 7 back, or it would be refused for not matching the request.
        std::function<void(HostReply&)> change;
    } const cases[] = {
        {"last slot", HostRequestKind::Load, [](HostReply& r) { r.slot = kHostSlots - 1; }},
        {"every export", HostRequestKind::Load, [](HostReply& r) { r.exports = kHostAllExports; }},
        {"not loaded", HostRequestKind::Load,
         [](HostReply& r) { r = HostReply(); r.kind = HostRequestKind::Load; r.sequence = 7; }},
        {"not an image plug-in", HostRequestKind::Probe, [](HostReply& r) { r.result = HostNotImagePlugin; }},
        {"not loadable", HostRequestKind::Probe, [](HostReply& r) { r.result = HostNotLoadable; }},
        {"info block of 64 KiB", HostRequestKind::Picture, [](HostReply& r) { r.info_size = 64 * 1024; }},
        {"4 GiB of section", HostRequestKind::Picture, [](HostReply& r) { r.bits_size = kMaxPictureBits; }},
        {"failed decode", HostRequestKind::Picture,
         [](HostReply& r) { r.result = 2; r.section = 0; r.info_size = 0; r.bits_size = 0; }},
        {"failed info", HostRequestKind::PictureInfo, [](HostReply& r) { r.result = 2; r.width = r.height = 0; }},
        {"text of 1023 bytes", HostRequestKind::Load,
         [](HostReply& r) { std::memset(r.description, 'x', kHostDescriptionSize - 1); }},
    };
    for (const Case& c : cases) {
        HostReply written = GoodReply(c.kind);
        c.change(written);
        HostReply read;
        EXPECT_EQ(Read(written, c.kind, 7, read), 1) << c.what;
    }
}

TEST(HostProtocol, NonsenseRepliesAreRefused)
{
    // Each change leaves a reply that contradicts itself or passes a limit. The failed load, for
    // example, clears result, slot, exports and extensions, so the description left over is the
    // one thing wrong with it.
    struct Case {
        const char* what;
        HostRequestKind kind;
        std::function<void(HostReply&)> change;
    } const cases[] = {
        {"unknown probe result", HostRequestKind::Probe, [](HostReply& r) { r.result = 4; }},
        {"probe with a slot", HostRequestKind::Probe, [](HostReply& r) { r.slot = 1; }},
        {"load result 2", HostRequestKind::Load, [](HostReply& r) { r.result = 2; }},
        {"negative slot", HostRequestKind::Load, [](HostReply& r) { r.slot = -1; }},
        {"slot past the host's", HostRequestKind::Load, [](HostReply& r) { r.slot = kHostSlots; }},
        {"unknown export bit", HostRequestKind::Load, [](HostReply& r) { r.exports = 32; }},
        {"failed load with a text", HostRequestKind::Load,
         [](HostReply& r) { r.result = 0; r.slot = 0; r.exports = 0; r.extensions[0] = '\0'; }},
        {"negative width", HostRequestKind::PictureInfo, [](HostReply& r) { r.width = -1; }},
        {"failed info with a size", HostRequestKind::PictureInfo, [](HostReply& r) { r.result = 2; }},
        {"success without section", HostRequestKind::Picture, [](HostReply& r) { r.section = 0; }},
        {"empty info block", HostRequestKind::Picture, [](HostReply& r) { r.info_size = 0; }},
        {"info block past 64 KiB", HostRequestKind::Picture, [](HostReply& r) { r.info_size = 64 * 1024 + 1; }},
        {"empty pixel block", HostRequestKind::Picture, [](HostReply& r) { r.bits_size = 0; }},
        {"pixel block past the section", HostRequestKind::Picture,
         [](HostReply& r) { r.bits_size = kMaxPictureBits + 1; }},
        {"failure with a section", HostRequestKind::Picture, [](HostReply& r) { r.result = 1; }},
        {"picture with a size", HostRequestKind::Picture, [](HostReply& r) { r.width = 1; }},
        {"dialog with a section", HostRequestKind::Dialog, [](HostReply& r) { r.section = 5; }},
        {"dialog with a text", HostRequestKind::Dialog, [](HostReply& r) { r.description[0] = 'x'; }},
    };
    for (const Case& c : cases) {
        HostReply written = GoodReply(c.kind);
        c.change(written);
        HostReply read;
        // The kind and sequence match what is expected, so the refusal must come from the
        // contents.
        EXPECT_EQ(Read(written, c.kind, 7, read), 0) << c.what;
    }
}

TEST(HostProtocol, ReplyToAnotherRequestIsRefused)
{
    const HostReply written = GoodReply(HostRequestKind::Picture);
    HostReply read;
    EXPECT_EQ(Read(written, HostRequestKind::Picture, 8, read), 0);  // an older request's
    EXPECT_EQ(Read(written, HostRequestKind::Dialog, 7, read), 0);  // another kind's

    std::vector<unsigned char> area = Area(kReplyAreaSize);
    WriteHostReply(written, area.data());
    // The description starts at byte 44, so 64 bytes end inside it.
    EXPECT_EQ(ReadHostReply(area.data(), 64, HostRequestKind::Picture, 7, read), 0);  // shorter than a reply
    // Sequence and contents are still good; the kind alone is now one that was not asked for.
    area[0] = 9;
    EXPECT_EQ(ReadHostReply(area.data(), area.size(), HostRequestKind::Picture, 7, read), 0);
}

TEST(HostProtocol, UnterminatedTextsAreRefused)
{
    HostReply written = GoodReply(HostRequestKind::Load);
    std::vector<unsigned char> area = Area(kReplyAreaSize);
    WriteHostReply(written, area.data());
    HostReply read;
    ASSERT_EQ(ReadHostReply(area.data(), area.size(), HostRequestKind::Load, 7, read), 1);
    // The two texts lie one after the other: the description at byte 44, the extensions right
    // behind it.
    for (const std::size_t at : {std::size_t{44}, std::size_t{44 + kHostDescriptionSize}}) {
        const std::size_t size = at == 44 ? kHostDescriptionSize : kHostExtensionsSize;
        std::vector<unsigned char> bad = area;
        // With the description filled, the next NUL is in the extensions. The reader must
        // therefore look for the end within each array and not run on into the next.
        std::memset(bad.data() + at, 'x', size);
        EXPECT_EQ(ReadHostReply(bad.data(), bad.size(), HostRequestKind::Load, 7, read), 0) << at;
    }
}

TEST(HostProtocol, LongTextsAreCutToTheirArrays)
{
    HostRequest request;
    std::vector<char> long_path(kHostPathSize + 1, 'p');
    // Only the first kHostPathSize bytes are copied below, so this NUL stays behind and
    // request.path is full without a terminator.
    long_path.back() = '\0';
    // The request's own array holds at most 1023 characters and a NUL; the
    // writer still stops at the array's end.
    std::memcpy(request.path, long_path.data(), kHostPathSize);
    std::vector<unsigned char> area = Area(kRequestAreaSize);
    WriteHostRequest(request, area.data());
    HostRequest read;
    ASSERT_EQ(ReadHostRequest(area.data(), area.size(), read), 1);
    // The last 'p' gives way to the NUL: 1024 characters go in and 1023 come out.
    EXPECT_EQ(std::strlen(read.path), kHostPathSize - 1);
}

// The bound is the base time multiplied by the number of 50-megapixel steps begun, with at least
// one step for empty or negative sizes. 10000 x 5000 is exactly one step and gives 5000; one more
// row begins a second and gives 10000. 65535 x 65535 is about 4295 megapixels, so 86 steps and
// 430000.
TEST(HostProtocol, PictureBoundGrowsPerStarted50Megapixels)
{
    struct Case {
        std::int64_t width;
        std::int64_t height;
        // 2^40 x 2^30 does not fit in 64 bits, so the product must not wrap round to a small
        // bound. The result stops at 0xFFFFFFFE, one below the value Win32 waits take as INFINITE.
        std::uint32_t bound;
    } const cases[] = {
        {0, 0, 5000},           {-5, 100, 5000},        {8, 8, 5000},          {10000, 5000, 5000},
        {10000, 5001, 10000},   {20000, 10000, 20000},  {65535, 65535, 430000}, {std::int64_t{1} << 40, 1 << 30, 0xFFFFFFFEu},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PictureBoundMs(5000, c.width, c.height), c.bound) << c.width << " x " << c.height;
}

TEST(HostProtocol, SwitchAndItsFourHandleValues)
{
    struct Case {
        std::vector<const char*> argv;
        // The switch alone decides this, compared with its case. A host command line with bad
        // handle values still counts as one, so is_host can be 1 while parsed is 0.
        int is_host;
        // Parsing needs exactly four values after the switch, each a plain decimal number from 1
        // to 4294967295. Zero, a sign, an empty text, a hexadecimal prefix and 4294967296 are
        // refused.
        int parsed;
    } const cases[] = {
        {{"m.scr", "/decode-host", "12", "16", "20", "4294967295"}, 1, 1},
        {{"m.scr", "/decode-host", "12", "16", "20"}, 1, 0},
        {{"m.scr", "/decode-host", "12", "16", "20", "24", "28"}, 1, 0},
        {{"m.scr", "/decode-host", "12", "0", "20", "24"}, 1, 0},
        {{"m.scr", "/decode-host", "12", "16", "20", "4294967296"}, 1, 0},
        {{"m.scr", "/decode-host", "12", "-16", "20", "24"}, 1, 0},
        {{"m.scr", "/decode-host", "12", "", "20", "24"}, 1, 0},
        {{"m.scr", "/decode-host", "0x12", "16", "20", "24"}, 1, 0},
        {{"m.scr", "/DECODE-HOST", "12", "16", "20", "24"}, 0, 0},
        {{"m.scr", "/s"}, 0, 0},
        {{"m.scr"}, 0, 0},
    };
    for (const Case& c : cases) {
        const int argc = static_cast<int>(c.argv.size());
        EXPECT_EQ(IsDecodeHostCommand(argc, c.argv.data()), c.is_host) << argc;
        HostArguments arguments;
        EXPECT_EQ(ParseHostArguments(argc, c.argv.data(), arguments), c.parsed) << argc;
        // The values are compared only after a successful parse; they also fix the order on the
        // command line, mailbox first and parent process last.
        if (c.parsed) {
            EXPECT_EQ(arguments.mailbox, 12u);
            EXPECT_EQ(arguments.request_event, 16u);
            EXPECT_EQ(arguments.reply_event, 20u);
            EXPECT_EQ(arguments.parent_process, 4294967295u);
        }
    }
}

}  // namespace
