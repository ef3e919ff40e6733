#ifndef MOSSFERN_PLUGINS_HOST_PROTOCOL_H
#define MOSSFERN_PLUGINS_HOST_PROTOCOL_H

// What the saver and its decoding host say to each other through their
// mailbox, a shared block of kMailboxSize bytes: the saver writes one request
// into its first half and signals; the host writes the reply into the second
// half and signals back. Both are records of little-endian integers and
// NUL-terminated texts in fixed arrays, laid out by the functions below (no
// struct is copied whole, so neither side's padding or byte order matters).
// A sequence number ties a reply to its request.
//
// The host runs third-party code and may answer anything, so the saver reads
// every reply through ReadHostReply, which refuses any field it could not
// use safely.

#include <cstddef>
#include <cstdint>

#include "plugins/picture_section_layout.h"

constexpr std::size_t kMailboxSize = 64 * 1024;
constexpr std::size_t kRequestAreaSize = 32 * 1024;
constexpr std::size_t kReplyAreaOffset = 32 * 1024;
constexpr std::size_t kReplyAreaSize = kMailboxSize - kReplyAreaOffset;

// The saver's paths reach 1023 characters.
constexpr std::size_t kHostPathSize = 1024;
// Info text 1, as a plug-in's description is read.
constexpr std::size_t kHostDescriptionSize = 1024;
// The raw extension list, gathered as the list's own buffer holds it.
constexpr std::size_t kHostExtensionsSize = 4000;
// The most plug-ins one host holds: the manager loads 64 and loads them
// again after a fault in a fresh host.
constexpr std::int32_t kHostSlots = 256;

constexpr std::uint64_t kMaxPictureBits = (std::uint64_t{1} << 32) - kPictureInfoArea;

enum class HostRequestKind : std::uint32_t {
    Probe = 1,  // is the file at `path` an image plug-in?
    Load,  // load it into a slot of the host's own
    PictureInfo,  // GetPictureInfo of `slot` on `path` at `offset`
    Picture,  // GetPicture of `slot` on `path` at `offset`
    Dialog,  // ConfigurationDlg of `slot`, `function`, owned by `parent`
};

struct HostRequest {
    HostRequestKind kind = HostRequestKind::Probe;
    std::uint32_t sequence = 0;
    std::int32_t slot = 0;
    std::int32_t function = 0;
    std::int64_t offset = 0;
    std::uint64_t parent = 0;  // a window handle's value
    // Picture: 1 when the saver holds no picture of the host's any more, so
    // that the last one's section may take the next.
    std::uint32_t released = 0;
    char path[kHostPathSize] = {};
};

// Probe's answers.
enum HostProbeResult : std::int32_t {
    HostImagePlugin = 1,
    HostNotImagePlugin = 2,
    HostNotLoadable = 3,
};

// Load's export bits.
enum HostExport : std::uint32_t {
    HostHasGetPluginInfo = 1,
    HostHasIsSupported = 2,
    HostHasGetPictureInfo = 4,
    HostHasGetPicture = 8,
    HostHasConfigurationDlg = 16,
};
constexpr std::uint32_t kHostAllExports = 31;

struct HostReply {
    HostRequestKind kind = HostRequestKind::Probe;
    std::uint32_t sequence = 0;
    // Probe: a HostProbeResult. Load: 1 loaded, 0 not. The other kinds: the
    // plug-in's own result.
    std::int32_t result = 0;
    std::int32_t slot = 0;  // Load
    std::uint32_t exports = 0;  // Load: HostExport bits
    std::int32_t width = 0;  // PictureInfo
    std::int32_t height = 0;
    // Picture, on success: the section's handle value in the host, the info
    // block's and the pixel block's sizes.
    std::uint32_t section = 0;
    std::uint32_t info_size = 0;
    std::uint64_t bits_size = 0;
    char description[kHostDescriptionSize] = {};  // Load: info text 1
    char extensions[kHostExtensionsSize] = {};  // Load: the pieces run together
};

// Write a record into its area (at least kRequestAreaSize or kReplyAreaSize
// bytes); texts longer than their array are cut.
void WriteHostRequest(const HostRequest& request, unsigned char* area);
void WriteHostReply(const HostReply& reply, unsigned char* area);

// Read a request from its area: 1 when its kind is known and its path is
// terminated, else 0 (the host then answers nothing sensible and is ended).
int ReadHostRequest(const unsigned char* area, std::size_t size, HostRequest& request);

// Read the reply to the request of `expected_kind` and `expected_sequence`:
// 1 when every field is one the saver can use (the texts terminated, the
// results within their kinds' ranges, a slot within the host's, a
// picture's section and sizes present exactly on success and within their
// limits, every field the kind does not use zero), else 0 with `reply` in an
// unspecified state.
int ReadHostReply(const unsigned char* bytes, std::size_t size, HostRequestKind expected_kind,
                  std::uint32_t expected_sequence, HostReply& reply);

// The watchdog's bound for GetPicture of a picture of that size: `base_ms`
// per started 50 megapixels, and `base_ms` for a picture of unknown or no
// size.
std::uint32_t PictureBoundMs(std::uint32_t base_ms, std::int64_t width, std::int64_t height);

// The host's private switch: argv[1] exactly "/decode-host", then the
// decimal values of the mailbox, the request event, the reply event and the
// saver's process handle.
constexpr char kDecodeHostSwitch[] = "/decode-host";

struct HostArguments {
    std::uint32_t mailbox = 0;
    std::uint32_t request_event = 0;
    std::uint32_t reply_event = 0;
    std::uint32_t parent_process = 0;
};

// 1 when argv[1] is the switch (then the process is a host), else 0.
int IsDecodeHostCommand(int argc, const char* const* argv);
// 1 when the switch is followed by exactly four non-zero decimal values
// that fit 32 bits, else 0.
int ParseHostArguments(int argc, const char* const* argv, HostArguments& arguments);

#endif
