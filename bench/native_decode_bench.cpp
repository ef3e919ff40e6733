// The native side of bench/modern.sh: libheif (over libde265 and dav1d) and
// libjxl decoding one picture file as the plug-ins ask them to, built from
// the same sources as the plug-ins' libraries (build/deps/bench) and
// optimised for this machine's own processor. Prints the best time in
// milliseconds and the picture's size. With `i686` the libraries' vector
// code is held to the widest that the 32-bit plug-ins have: highway's AVX2
// (AVX-512 does not compile for 32 bits) and dav1d's SSE4.1 assembly (its
// AVX2 and AVX-512 assembly is for x86-64 only); libde265 has SSE4 code
// alone. That is a second figure, which explains the first and never
// replaces it.
//
//   native_decode_bench heif|jxl PICTURE RUNS [i686]

#include <jxl/decode.h>
#include <jxl/thread_parallel_runner.h>
#include <libheif/heif.h>

#include <hwy/targets.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

// dav1d's own switch (its checkasm tool's) over which of its assembly
// routines it takes; the mask is of dav1d's x86 flags: SSE2, SSSE3, SSE4.1
// are the lowest three.
extern "C" void dav1d_set_cpu_flags_mask(unsigned mask);

namespace {

void HoldToI686Vectors()
{
    hwy::DisableTargets(HWY_AVX3 | HWY_AVX3_DL);
    dav1d_set_cpu_flags_mask(0x7);
}

struct Size {
    int width = 0;
    int height = 0;
};

// The primary image as 8-bit interleaved RGB or RGBA, transformations
// applied, copied out row by row as the plug-in copies it.
bool DecodeHeif(const std::vector<unsigned char>& file, std::vector<unsigned char>* pixels, Size* size)
{
    heif_context* context = heif_context_alloc();
    bool ok =
        heif_context_read_from_memory_without_copy(context, file.data(), file.size(), nullptr).code == heif_error_Ok;
    heif_image_handle* handle = nullptr;
    ok = ok && heif_context_get_primary_image_handle(context, &handle).code == heif_error_Ok;
    heif_image* image = nullptr;
    if (ok) {
        const bool alpha = heif_image_handle_has_alpha_channel(handle) != 0;
        heif_decoding_options* options = heif_decoding_options_alloc();
        options->convert_hdr_to_8bit = 1;
        ok = heif_decode_image(handle, &image, heif_colorspace_RGB,
                               alpha ? heif_chroma_interleaved_RGBA : heif_chroma_interleaved_RGB, options)
                 .code == heif_error_Ok;
        heif_decoding_options_free(options);
        if (ok) {
            int stride = 0;
            const unsigned char* rows = heif_image_get_plane_readonly(image, heif_channel_interleaved, &stride);
            size->width = heif_image_get_width(image, heif_channel_interleaved);
            size->height = heif_image_get_height(image, heif_channel_interleaved);
            const std::size_t row = static_cast<std::size_t>(size->width) * (alpha ? 4 : 3);
            pixels->resize(row * size->height);
            for (int y = 0; y < size->height; ++y)
                std::memcpy(pixels->data() + y * row, rows + static_cast<std::size_t>(y) * stride, row);
        }
    }
    heif_image_release(image);
    heif_image_handle_release(handle);
    heif_context_free(context);
    return ok;
}

// The first frame as 8-bit RGB or RGBA, on libjxl's thread pool.
bool DecodeJxl(const std::vector<unsigned char>& file, std::vector<unsigned char>* pixels, Size* size)
{
    JxlDecoder* decoder = JxlDecoderCreate(nullptr);
    void* runner = JxlThreadParallelRunnerCreate(nullptr, JxlThreadParallelRunnerDefaultNumWorkerThreads());
    JxlDecoderSubscribeEvents(decoder, JXL_DEC_BASIC_INFO | JXL_DEC_FULL_IMAGE);
    JxlDecoderSetKeepOrientation(decoder, JXL_TRUE);
    JxlDecoderSetUnpremultiplyAlpha(decoder, JXL_TRUE);
    JxlDecoderSetParallelRunner(decoder, JxlThreadParallelRunner, runner);
    JxlDecoderSetInput(decoder, file.data(), file.size());
    JxlDecoderCloseInput(decoder);
    JxlBasicInfo info = {};
    bool ok = false;
    for (bool done = false; !done;) {
        switch (JxlDecoderProcessInput(decoder)) {
        case JXL_DEC_BASIC_INFO:
            JxlDecoderGetBasicInfo(decoder, &info);
            break;
        case JXL_DEC_NEED_IMAGE_OUT_BUFFER: {
            const JxlPixelFormat format = {(info.num_color_channels == 1 ? 1u : 3u) + (info.alpha_bits ? 1u : 0u),
                                           JXL_TYPE_UINT8, JXL_NATIVE_ENDIAN, 0};
            std::size_t bytes = 0;
            JxlDecoderImageOutBufferSize(decoder, &format, &bytes);
            pixels->resize(bytes);
            JxlDecoderSetImageOutBuffer(decoder, &format, pixels->data(), bytes);
            break;
        }
        case JXL_DEC_FULL_IMAGE:
            ok = true;
            done = true;
            break;
        default:
            done = true;
        }
    }
    size->width = static_cast<int>(info.xsize);
    size->height = static_cast<int>(info.ysize);
    JxlThreadParallelRunnerDestroy(runner);
    JxlDecoderDestroy(decoder);
    return ok;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 4 && !(argc == 5 && std::strcmp(argv[4], "i686") == 0)) {
        std::fprintf(stderr, "usage: native_decode_bench heif|jxl PICTURE RUNS [i686]\n");
        return 2;
    }
    if (argc == 5)
        HoldToI686Vectors();
    const bool heif = std::strcmp(argv[1], "heif") == 0;
    std::ifstream stream(argv[2], std::ios::binary);
    const std::vector<unsigned char> file((std::istreambuf_iterator<char>(stream)), std::istreambuf_iterator<char>());
    const int runs = std::atoi(argv[3]);
    double best = 0;
    Size size;
    for (int run = 0; run < runs; ++run) {
        std::vector<unsigned char> pixels;
        const auto start = std::chrono::steady_clock::now();
        const bool ok = heif ? DecodeHeif(file, &pixels, &size) : DecodeJxl(file, &pixels, &size);
        const auto end = std::chrono::steady_clock::now();
        if (!ok) {
            std::fprintf(stderr, "native_decode_bench: %s does not decode\n", argv[2]);
            return 1;
        }
        const double ms = std::chrono::duration<double, std::milli>(end - start).count();
        if (run == 0 || ms < best)
            best = ms;
    }
    std::printf("%.1f %dx%d\n", best, size.width, size.height);
    return 0;
}
