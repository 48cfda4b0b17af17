// JPEG decoding from memory on libjpeg-turbo.
//
// The data source is our own: the whole file is the one buffer, and asking for more is a
// fatal error, so a truncated file fails instead of being padded with a fake end marker
// as jpeg_mem_src does. libjpeg's fatal errors come back here through longjmp; the
// function that arms the jump holds only plain C data, so no destructor is skipped.
#include <csetjmp>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <jerror.h>
#include <jpeglib.h>

#include "world/image/ImageDecode.h"

namespace {

struct JpegErrorManager {
    jpeg_error_mgr pub;
    jmp_buf jump;
};

struct JpegMemorySourceMgr {
    jpeg_source_mgr pub;
    int startOfData;
};

[[noreturn]] void JpegErrorExit(j_common_ptr cinfo) {
    // The message is neither formatted nor shown.
    longjmp(reinterpret_cast<JpegErrorManager*>(cinfo->err)->jump, 1);
}

// Progressive files may hold any number of scans; a file with hundreds of them is an
// attack on decoding time, not a picture.
constexpr int kMaxScans = 500;

void LimitScans(j_common_ptr cinfo) {
    auto* d = reinterpret_cast<j_decompress_ptr>(cinfo);
    if (d->is_decompressor && d->input_scan_number > kMaxScans) ERREXIT(cinfo, JERR_NOT_COMPILED);
}

void InitSource(j_decompress_ptr cinfo) {
    reinterpret_cast<JpegMemorySourceMgr*>(cinfo->src)->startOfData = 1;
}

boolean FillInputBuffer(j_decompress_ptr cinfo) {
    // The whole file was the buffer: asking for more means the data ran out.
    reinterpret_cast<JpegMemorySourceMgr*>(cinfo->src)->startOfData = 0;
    ERREXIT(cinfo, JERR_INPUT_EMPTY);
    return FALSE;
}

void SkipInputData(j_decompress_ptr cinfo, long count) {
    if (count <= 0) return;
    jpeg_source_mgr* src = cinfo->src;
    if (static_cast<unsigned long>(count) > src->bytes_in_buffer) ERREXIT(cinfo, JERR_INPUT_EMPTY);
    src->next_input_byte += count;
    src->bytes_in_buffer -= static_cast<size_t>(count);
}

void TermSource(j_decompress_ptr) {}

void JpegMemorySource(j_decompress_ptr cinfo, const unsigned char* data, size_t size) {
    if (!cinfo->src) {
        cinfo->src = static_cast<jpeg_source_mgr*>((*cinfo->mem->alloc_small)(
            reinterpret_cast<j_common_ptr>(cinfo), JPOOL_PERMANENT, sizeof(JpegMemorySourceMgr)));
    }
    jpeg_source_mgr* src = cinfo->src;
    src->init_source = InitSource;
    src->fill_input_buffer = FillInputBuffer;
    src->skip_input_data = SkipInputData;
    src->resync_to_restart = jpeg_resync_to_restart;
    src->term_source = TermSource;
    if (!data || size < 10) ERREXIT(cinfo, JERR_INPUT_EMPTY);
    src->next_input_byte = data;
    src->bytes_in_buffer = size;
}

// Only plain data lives in this frame: the decompression object, the error manager and
// the result pointer (volatile, as it changes between setjmp and a possible longjmp).
unsigned char* DecodeJpeg(const unsigned char* data, size_t size, int* width, int* height,
                          int flags, int64_t maxBytes) {
    jpeg_decompress_struct cinfo;
    JpegErrorManager jerr;
    unsigned char* volatile result = nullptr;

    cinfo.err = jpeg_std_error(&jerr.pub);
    jerr.pub.error_exit = JpegErrorExit;
    if (setjmp(jerr.jump)) {
        jpeg_destroy_decompress(&cinfo);
        std::free(result);
        return nullptr;
    }
    jpeg_create_decompress(&cinfo);
    // Working memory is bounded too (the largest allowed image needs far less).
    cinfo.mem->max_memory_to_use = 1024L * 1024 * 1024;
    jpeg_progress_mgr progress;
    progress.progress_monitor = LimitScans;
    cinfo.progress = &progress;
    JpegMemorySource(&cinfo, data, size);
    jpeg_read_header(&cinfo, TRUE);

    // Grey and colour files both come out as three bytes a pixel; CMYK and YCCK do not.
    switch (cinfo.jpeg_color_space) {
        case JCS_GRAYSCALE:
        case JCS_YCbCr:
        case JCS_RGB:
            break;
        default:
            jpeg_destroy_decompress(&cinfo);
            return nullptr;
    }
    if (!world::ImageSizeAllowed(cinfo.image_width, cinfo.image_height)) {
        jpeg_destroy_decompress(&cinfo);
        return nullptr;
    }
    if (int64_t(cinfo.image_width) * cinfo.image_height * 3 > maxBytes) {
        *width = int(cinfo.image_width);
        *height = int(cinfo.image_height);
        jpeg_destroy_decompress(&cinfo);
        return nullptr;
    }
    cinfo.out_color_space = (flags & DECODE_BGR) ? JCS_EXT_BGR : JCS_EXT_RGB;
    jpeg_start_decompress(&cinfo);
    if (cinfo.output_components != 3 ||
        !world::ImageSizeAllowed(cinfo.output_width, cinfo.output_height)) {
        jpeg_destroy_decompress(&cinfo);
        return nullptr;
    }
    const size_t stride = size_t(cinfo.output_width) * 3;
    const JDIMENSION h = cinfo.output_height;
    // One spare row after the image, as callers of this decoder expect.
    result = static_cast<unsigned char*>(std::malloc((size_t(h) + 1) * stride));
    if (!result) {
        jpeg_destroy_decompress(&cinfo);
        return nullptr;
    }
    const bool bottomUp = (flags & DECODE_BOTTOM_UP) != 0;
    while (cinfo.output_scanline < h) {
        JSAMPROW rows[8];
        JDIMENSION want = h - cinfo.output_scanline;
        if (want > 8) want = 8;
        for (JDIMENSION k = 0; k < want; ++k) {
            JDIMENSION y = cinfo.output_scanline + k;
            rows[k] = result + size_t(bottomUp ? h - 1 - y : y) * stride;
        }
        if (jpeg_read_scanlines(&cinfo, rows, want) == 0) {
            // A suspending source would end here; ours never suspends.
            jpeg_destroy_decompress(&cinfo);
            std::free(result);
            return nullptr;
        }
    }
    jpeg_finish_decompress(&cinfo);
    *width = int(cinfo.output_width);
    *height = int(h);
    jpeg_destroy_decompress(&cinfo);
    return result;
}

}  // namespace

unsigned char* JpegMemoryToRgbWithin(const unsigned char* data, size_t size, int* width,
                                     int* height, int flags, int64_t maxBytes) {
    if (!width || !height) return nullptr;
    return DecodeJpeg(data, size, width, height, flags, maxBytes);
}

unsigned char* JpegMemoryToRgb(const unsigned char* data, size_t size, int* width, int* height,
                               int flags) {
    return JpegMemoryToRgbWithin(data, size, width, height, flags, INT64_MAX);
}
