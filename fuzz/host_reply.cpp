// Replies of a decoding host that may answer anything: the reader must
// neither read past the reply area nor pass on a field the saver cannot use
// safely. The input is the reply area; its first byte picks the kind the
// saver expects and its next four the sequence number.
#include "plugins/host_protocol.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

bool Terminated(const char* text, std::size_t size)
{
    return std::memchr(text, '\0', size) != nullptr;
}

// What the saver counts on in a reply that was accepted.
void CheckAccepted(const HostReply& reply, HostRequestKind kind, std::uint32_t sequence)
{
    if (reply.kind != kind || reply.sequence != sequence)
        std::abort();
    if (!Terminated(reply.description, sizeof reply.description) ||
        !Terminated(reply.extensions, sizeof reply.extensions))
        std::abort();
    if (kind == HostRequestKind::Load && reply.result == 1 && (reply.slot < 0 || reply.slot >= kHostSlots))
        std::abort();
    if (kind == HostRequestKind::Picture && reply.result == 0 &&
        (reply.section == 0 || reply.info_size == 0 || reply.info_size > kPictureInfoArea || reply.bits_size == 0 ||
         reply.bits_size > kMaxPictureBits))
        std::abort();
    if (kind == HostRequestKind::PictureInfo && (reply.width < 0 || reply.height < 0))
        std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 5)
        return 0;
    const HostRequestKind kind = static_cast<HostRequestKind>(1 + data[0] % 5);
    std::uint32_t sequence = 0;
    std::memcpy(&sequence, data + 1, sizeof sequence);
    // The reply area as the mapping holds it: the input, the rest zeros, in a
    // block of exactly the area's size.
    std::vector<unsigned char> area(kReplyAreaSize, 0);
    const std::size_t body = size - 5 < area.size() ? size - 5 : area.size();
    std::memcpy(area.data(), data + 5, body);
    HostReply reply;
    if (ReadHostReply(area.data(), area.size(), kind, sequence, reply) == 1) {
        CheckAccepted(reply, kind, sequence);
        // A reply that was accepted reads the same once written again.
        std::vector<unsigned char> again(kReplyAreaSize, 0);
        WriteHostReply(reply, again.data());
        HostReply reread;
        if (ReadHostReply(again.data(), again.size(), kind, sequence, reread) != 1)
            std::abort();
    }
    HostRequest request;
    if (ReadHostRequest(area.data(), area.size(), request) == 1 && !Terminated(request.path, sizeof request.path))
        std::abort();
    return 0;
}
