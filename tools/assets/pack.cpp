// asset_pack: composes rendered frames into one image (PNG or JPEG) from a job file.
//
// Job file, one record per line ('#' starts a comment):
//   image <out> <width> <height> <png|jpg> [quality]
//   frame <in.png> <x> <y> <pad> <none|extend|wrap|wrapx>
// Frames are copied pixel for pixel (straight alpha) with their top-left corner at (x, y).
// The pad pixels around a frame are left transparent (none), repeat the frame's border
// pixels (extend) or continue it from the opposite side (wrap, for tiling textures; wrapx
// wraps left and right only and extends top and bottom, for strips laid end to end).
// Output is deterministic: no time or text chunks, fixed compression settings.
#include <cstddef>
#include <cstdint>
#include <cstdio>

// jpeglib.h needs size_t and FILE declared first.
#include <jpeglib.h>
#include <png.h>

#include <fstream>
#include <iostream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// A picture with 4 bytes a pixel and no gaps between rows, so at(0, y) is also the start of a
// whole row for the codecs. In an image 10 wide, at(3, 2) is byte (2 * 10 + 3) * 4 = 92. The
// caller keeps x and y inside the image.
struct Image {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;  // straight alpha, rows top to bottom
    uint8_t* at(int x, int y) { return &rgba[(static_cast<size_t>(y) * width + x) * 4]; }
};

// Closes the file on every way out of a scope, exceptions included. A failed open throws from the
// constructor, so f is never null in a finished object.
struct File {
    FILE* f;
    explicit File(const std::string& path, const char* mode) : f(std::fopen(path.c_str(), mode)) {
        if (!f) throw std::runtime_error("cannot open " + path);
    }
    ~File() { std::fclose(f); }
    File(const File&) = delete;
    File& operator=(const File&) = delete;
};

Image read_png(const std::string& path) {
    File file(path, "rb");
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (!png || !info) throw std::runtime_error("libpng init");
    // img and rows are declared before setjmp because a jump back past objects constructed after
    // it would skip their destructors.
    Image img;
    std::vector<png_bytep> rows;
    // setjmp gives 0 at first; an error inside a later libpng call jumps back here with another
    // value, and is turned into an exception once the structs are freed.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        throw std::runtime_error("bad png " + path);
    }
    png_init_io(png, file.f);
    png_read_info(png, info);
    // These steps bring palette, grey, 16-bit and alpha-less files to the same 8-bit RGBA, with
    // alpha 255 where the file has none. They must come before png_read_update_info, and the 4
    // bytes a pixel allocated below rely on them.
    png_set_expand(png);
    png_set_strip_16(png);
    png_set_gray_to_rgb(png);
    png_set_add_alpha(png, 0xff, PNG_FILLER_AFTER);
    png_read_update_info(png, info);
    img.width = static_cast<int>(png_get_image_width(png, info));
    img.height = static_cast<int>(png_get_image_height(png, info));
    img.rgba.assign(static_cast<size_t>(img.width) * img.height * 4, 0);
    rows.resize(img.height);
    // The row pointers lead into img.rgba, which must not be resized until the read is over.
    for (int y = 0; y < img.height; ++y) rows[y] = img.at(0, y);
    png_read_image(png, rows.data());
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    return img;
}

void write_png(Image& img, const std::string& path) {
    File file(path, "wb");
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (!png || !info) throw std::runtime_error("libpng init");
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        throw std::runtime_error("cannot write " + path);
    }
    png_init_io(png, file.f);
    // A fixed level, so the output does not depend on a library default.
    png_set_compression_level(png, 9);
    png_set_IHDR(png, info, img.width, img.height, 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < img.height; ++y) png_write_row(png, img.at(0, y));
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
}

void write_jpg(Image& img, const std::string& path, int quality) {
    File file(path, "wb");
    jpeg_compress_struct cinfo;
    jpeg_error_mgr jerr;
    cinfo.err = jpeg_std_error(&jerr);
    jpeg_create_compress(&cinfo);
    jpeg_stdio_dest(&cinfo, file.f);
    cinfo.image_width = static_cast<JDIMENSION>(img.width);
    cinfo.image_height = static_cast<JDIMENSION>(img.height);
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    // Needs in_color_space set first, and resets the other parameters, so quality and coding
    // options must follow it.
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, quality, TRUE);
    // Builds Huffman tables for this picture: a smaller file with the same pixels.
    cinfo.optimize_coding = TRUE;
    jpeg_start_compress(&cinfo, TRUE);
    std::vector<uint8_t> row(static_cast<size_t>(img.width) * 3);
    // jpeg_write_scanlines advances next_scanline, which is what ends this loop.
    while (cinfo.next_scanline < cinfo.image_height) {
        const uint8_t* src = img.at(0, static_cast<int>(cinfo.next_scanline));
        // Adding 127 rounds to the nearest value: a channel of 100 at alpha 128 gives (12800 +
        // 32385 + 127) / 255 = 177. Alpha 255 keeps the colour and alpha 0 gives 255.
        for (int x = 0; x < img.width; ++x) {
            // JPEG has no alpha: flatten onto white (atlas gaps and padding only).
            const int a = src[x * 4 + 3];
            for (int c = 0; c < 3; ++c)
                row[x * 3 + c] =
                    static_cast<uint8_t>((src[x * 4 + c] * a + 255 * (255 - a) + 127) / 255);
        }
        JSAMPROW r = row.data();
        jpeg_write_scanlines(&cinfo, &r, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
}

// In C++ the remainder keeps the sign of v, hence the second step: for n = 8, -1 becomes 7, 8
// becomes 0 and -9 becomes 7, so a pad wider than the frame works too.
int wrap_index(int v, int n) {
    return ((v % n) + n) % n;
}
// For n = 8, -3 becomes 0 and 9 becomes 7.
int clamp_index(int v, int n) {
    return v < 0 ? 0 : (v >= n ? n - 1 : v);
}

// Checks everything before the first pixel is written. The pad counts towards the bounds in every
// mode, "none" included: a frame 10 wide at x = 2 with pad 2 needs an image at least 14 wide.
void place(Image& dst, Image& src, int x0, int y0, int pad, const std::string& mode) {
    if (x0 - pad < 0 || y0 - pad < 0 || x0 + src.width + pad > dst.width ||
        y0 + src.height + pad > dst.height)
        throw std::runtime_error("frame outside the image");
    if (mode != "none" && mode != "extend" && mode != "wrap" && mode != "wrapx")
        throw std::runtime_error("unknown pad mode " + mode);
    const int reach = mode == "none" ? 0 : pad;
    for (int y = -reach; y < src.height + reach; ++y) {
        for (int x = -reach; x < src.width + reach; ++x) {
            // (x, y) runs over the frame and its pad, (sx, sy) is the source pixel. For an 8 x 8
            // frame the pad pixel (-1, -1) comes from (7, 7) with wrap, (7, 0) with wrapx and (0,
            // 0) with extend.
            int sx = x, sy = y;
            if (mode == "wrap") {
                sx = wrap_index(x, src.width);
                sy = wrap_index(y, src.height);
            } else if (mode == "wrapx") {
                sx = wrap_index(x, src.width);
                sy = clamp_index(y, src.height);
            } else {
                // Serves "none" as well: without a pad the indices are already in range and
                // clamping changes nothing.
                sx = clamp_index(x, src.width);
                sy = clamp_index(y, src.height);
            }
            const uint8_t* s = src.at(sx, sy);
            uint8_t* d = dst.at(x0 + x, y0 + y);
            // Replaces all four channels without blending, so where frames or their pads overlap
            // the later record wins.
            for (int c = 0; c < 4; ++c) d[c] = s[c];
        }
    }
}

// Composes in memory and writes only after the last record, so a bad record leaves the output file
// untouched.
void run(std::istream& in) {
    std::string line;
    Image out;
    std::string out_path, format;
    int quality = 90;
    int line_no = 0;
    while (std::getline(in, line)) {
        ++line_no;
        std::istringstream ls(line);
        std::string kind;
        if (!(ls >> kind) || kind[0] == '#') continue;
        if (kind == "image") {
            if (!(ls >> out_path >> out.width >> out.height >> format) || out.width <= 0 ||
                out.height <= 0)
                throw std::runtime_error("line " + std::to_string(line_no) + ": bad image record");
            // Optional: when nothing follows the format, quality keeps its 90. Only the jpg branch
            // uses it.
            ls >> quality;
            // Zero bytes are transparent pixels. A filled buffer also marks that an image record
            // was seen, which the frame records and the check after the loop test.
            out.rgba.assign(static_cast<size_t>(out.width) * out.height * 4, 0);
        } else if (kind == "frame") {
            std::string path, mode;
            int x = 0, y = 0, pad = 0;
            if (!(ls >> path >> x >> y >> pad >> mode) || out.rgba.empty())
                throw std::runtime_error("line " + std::to_string(line_no) + ": bad frame record");
            Image src = read_png(path);
            place(out, src, x, y, pad, mode);
        } else {
            throw std::runtime_error("line " + std::to_string(line_no) + ": unknown record " +
                                     kind);
        }
    }
    if (out.rgba.empty()) throw std::runtime_error("no image record");
    if (format == "png")
        write_png(out, out_path);
    else if (format == "jpg")
        write_jpg(out, out_path, quality);
    else
        throw std::runtime_error("unknown format " + format);
}

}  // namespace

// Exit status: 0 for a finished job or the help text, 1 for a job that failed, 2 for wrong
// arguments.
int main(int argc, char** argv) {
    const std::string usage = "usage: asset_pack <job file>\n";
    if (argc == 2 && (std::string(argv[1]) == "--help" || std::string(argv[1]) == "-h")) {
        std::cout << usage;
        return 0;
    }
    if (argc != 2) {
        std::cerr << usage;
        return 2;
    }
    try {
        std::ifstream in(argv[1]);
        if (!in) throw std::runtime_error(std::string("cannot read ") + argv[1]);
        run(in);
    } catch (const std::exception& e) {
        std::cerr << "asset_pack: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
