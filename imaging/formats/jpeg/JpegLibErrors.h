// libjpeg's error manager for the decoders that use libjpeg itself: fatal errors jump back to the caller with
// the message, the first warning is kept, nothing is printed.
#pragma once

#include <csetjmp>
#include <cstdio>

#include <jpeglib.h>

namespace imaging {

struct JpegLibErrors {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
    bool warned;

    static void OnFatal(j_common_ptr info) {
        auto* errors = reinterpret_cast<JpegLibErrors*>(info->err);
        info->err->format_message(info, errors->message);
        std::longjmp(errors->jump, 1);
    }
    static void OnMessage(j_common_ptr info, int level) {
        auto* errors = reinterpret_cast<JpegLibErrors*>(info->err);
        if (level < 0 && !errors->warned) {
            errors->warned = true;
            info->err->format_message(info, errors->message);
        }
    }
    static void Quiet(j_common_ptr) {}

    // Connects to `info`; call before jpeg_create_decompress.
    void Attach(jpeg_decompress_struct& info) {
        info.err = jpeg_std_error(&manager);
        manager.error_exit = OnFatal;
        manager.emit_message = OnMessage;
        manager.output_message = Quiet;
    }
};

}  // namespace imaging
