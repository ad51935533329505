// What the printing tests check on a page: the PDF's pages and embedded
// images (pdfinfo, pdfimages) and its pixels rendered back by Ghostscript,
// beside the same page as `tlc print` renders it.
#pragma once

#include <QApplication>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/viewer/app/printing/private_cups.h"

namespace corvina::printing::test {

inline QApplication& application()
{
    static int argc = 1;
    static char name[] = "printing_tests";
    static char* argv[] = {name, nullptr};
    static QApplication* app = new QApplication(argc, argv);
    return *app;
}

// A PBM page: rows of (width + 7) / 8 bytes, a set bit black.
struct Pbm {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> bits;
    int at(int x, int y) const
    {
        return (bits[static_cast<std::size_t>(y) * ((width + 7) / 8) + x / 8] >> (7 - x % 8)) & 1;
    }
    // The first few pixels that differ from other's, for a failure message.
    std::string first_differences(const Pbm& other) const
    {
        std::string text;
        int shown = 0;
        for (int y = 0; y < height && shown < 6; ++y)
            for (int x = 0; x < width && shown < 6; ++x)
                if (at(x, y) != other.at(x, y)) {
                    text += " (" + std::to_string(x) + "," + std::to_string(y) + ":" + std::to_string(at(x, y)) + ")";
                    ++shown;
                }
        return text;
    }
    // Pixels that differ from other's (their sizes must agree).
    long differences(const Pbm& other) const
    {
        long n = 0;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                n += at(x, y) != other.at(x, y);
        return n;
    }
};

inline Pbm read_pbm(const std::string& path)
{
    Pbm page;
    std::ifstream in(path, std::ios::binary);
    std::string magic;
    in >> magic;
    if (magic != "P4")
        return page;
    in >> std::ws;
    while (in.peek() == '#') {
        std::string comment;
        std::getline(in, comment);
    }
    in >> page.width >> page.height;
    in.get();
    page.bits.resize(static_cast<std::size_t>((page.width + 7) / 8) * static_cast<std::size_t>(page.height));
    in.read(reinterpret_cast<char*>(page.bits.data()), static_cast<std::streamsize>(page.bits.size()));
    if (!in)
        return {};
    return page;
}

inline std::string output_of(const std::string& command)
{
    std::string text;
    if (std::FILE* pipe = ::popen(command.c_str(), "r")) {
        char buffer[4096];
        std::size_t n = 0;
        while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
            text.append(buffer, n);
        ::pclose(pipe);
    }
    return text;
}

// The PDF's only page rendered back at dpi, 1-bit, by Ghostscript: it puts
// an image drawn at device resolution on exactly its device pixels.
inline Pbm render_back(const std::string& pdf, int dpi)
{
    const std::string out = pdf + ".back.pbm";
    if (run_shell("gs -q -dSAFER -dNOPAUSE -dBATCH -sDEVICE=pbmraw -r" + std::to_string(dpi) + " -sOutputFile='" + out +
                  "' '" + pdf + "'") != 0)
        return {};
    Pbm page = read_pbm(out);
    std::remove(out.c_str());
    return page;
}

// The same page from the engine through `tlc print`.
inline Pbm tlc_page(const std::string& tlc, int width, int height, const std::string& options = {})
{
    const std::string out = tlc + ".page.pbm";
    if (run_shell(std::string("'") + TLC_TOOL + "' print '" + tlc + "' '" + out + "' --page " + std::to_string(width) +
                  "x" + std::to_string(height) + " " + options) != 0)
        return {};
    Pbm page = read_pbm(out);
    std::remove(out.c_str());
    return page;
}

inline int pdf_pages(const std::string& pdf)
{
    std::istringstream info(output_of("pdfinfo '" + pdf + "' 2>/dev/null"));
    for (std::string line; std::getline(info, line);)
        if (line.rfind("Pages:", 0) == 0)
            return std::atoi(line.c_str() + 6);
    return -1;
}

// The embedded images' bits per component and horizontal ppi, one per image.
struct Embedded_Image {
    int bits;
    int ppi;
};
inline std::vector<Embedded_Image> pdf_images(const std::string& pdf)
{
    std::vector<Embedded_Image> images;
    std::istringstream list(output_of("pdfimages -list '" + pdf + "' 2>/dev/null"));
    std::string line;
    std::getline(list, line);
    std::getline(list, line);
    while (std::getline(list, line)) {
        std::istringstream row(line);
        std::string page, num, type, width, height, color, comp, bpc, enc, interp, object, generation, ppi;
        row >> page >> num >> type >> width >> height >> color >> comp >> bpc >> enc >> interp >> object >>
            generation >> ppi;
        images.push_back({std::atoi(bpc.c_str()), std::atoi(ppi.c_str())});
    }
    return images;
}

}  // namespace corvina::printing::test
