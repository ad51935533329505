// Small TLC drawings for the viewer's tests, written as PBM and encoded by
// the tlc tool, in a temporary folder that goes with the fixture.
#pragma once

#include <QTemporaryDir>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

namespace corvina_test {

// Draws a one-bit test picture, packs it into a PBM file and runs the encoder as a child process
// to turn it into a drawing on disk. make() ties the steps together: it names the files inside the
// temporary folder, adds a miniview when the shape asks for one, waits for the tool and hands back
// the path. The folder goes when the Drawings object is destroyed, so a returned path must not be
// used after that.
struct Drawing_Shape {
    int width = 1200;
    int height = 900;
    int density = 300;
    int miniview_width = 0;  // none when 0
    int miniview_height = 0;
};

class Drawings {
public:
    Drawings() { dir_.setAutoRemove(true); }

    std::string path(const std::string& name) const { return (dir_.path() + "/").toStdString() + name; }

    // A grid of lines every 64 pixels and a diagonal, so every tile holds ink.
    std::string make(const std::string& name, const Drawing_Shape& shape = {}) const
    {
        const std::string pbm = path(name + ".pbm");
        write_pbm(pbm, shape.width, shape.height);
        std::vector<std::string> args = {TLC_TOOL,   "encode",    pbm,
                                         path(name), "--density", std::to_string(shape.density)};
        if (shape.miniview_width > 0) {
            const std::string mini = path(name + ".mini.pbm");
            write_pbm(mini, shape.miniview_width, shape.miniview_height);
            args.push_back("--miniview");
            args.push_back(mini);
        }
        run(args);
        return path(name);
    }

    // Any bytes under a name.
    std::string write(const std::string& name, const std::string& bytes) const
    {
        // The unnamed stream is closed at the end of this statement, so the bytes are flushed
        // before the caller gets the path.
        std::ofstream(path(name), std::ios::binary) << bytes;
        return path(name);
    }

    static void write_pbm(const std::string& file, int width, int height)
    {
        // Each PBM row is padded to whole bytes: 1201 pixels take 151. The leftmost pixel is the
        // highest bit, so x = 10 sets 0x20 in byte 1.
        const int row = (width + 7) / 8;
        std::vector<unsigned char> bits(static_cast<std::size_t>(row) * height);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                if (x % 64 == 0 || y % 64 == 0 || x == y)
                    bits[static_cast<std::size_t>(y) * row + x / 8] |= static_cast<unsigned char>(0x80 >> (x % 8));
        std::ofstream out(file, std::ios::binary);
        out << "P4\n" << width << " " << height << "\n";
        out.write(reinterpret_cast<const char*>(bits.data()), static_cast<std::streamsize>(bits.size()));
    }

private:
    static void run(const std::vector<std::string>& args)
    {
        // execv wants a null-terminated array of plain char pointers. They point into args, which
        // must stay unchanged until the call.
        std::vector<char*> argv;
        for (const std::string& arg : args)
            argv.push_back(const_cast<char*>(arg.c_str()));
        argv.push_back(nullptr);
        const pid_t pid = fork();
        if (pid == 0) {
            execv(argv[0], argv.data());
            // Reached when execv fails. _exit skips the exit handlers and stream buffers that the
            // child copied from the test process.
            _exit(127);
        }
        int status = 0;
        // Waiting here means the tool has finished writing before make() returns its path.
        waitpid(pid, &status, 0);
    }

    QTemporaryDir dir_;
};

inline std::string read_all(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace corvina_test
