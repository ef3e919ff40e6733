#include "spi/heif/heif_own_decoders.h"

#include "spi/heif/heif_av1_decoder.h"
#include "spi/heif/heif_hevc_decoder.h"

#include <libheif/heif.h>

namespace {

bool Register()
{
    heif_register_decoder_plugin(HevcDecoderPlugin());
    heif_register_decoder_plugin(Av1DecoderPlugin());
    return true;
}

}  // namespace

void RegisterOwnHeifDecoders()
{
    // A function's static is initialised once, and other threads wait for it.
    static const bool registered = Register();
    (void)registered;
}
