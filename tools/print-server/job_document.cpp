// Joining single-page PDFs of our own writer into one document.
#include "tools/print-server/job_document.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <memory>

namespace spoold {

namespace {

// Joins one-page PDFs by copying bytes, finding its way by the fixed text their writer produces
// rather than by parsing PDF in general. write_job_document() first runs parse_page() on each
// distinct path, and only when all of them pass does it replace the output file. It then writes
// page objects, contents and images through Pdf_Out, whose byte count supplies the cross-reference
// table, so nothing may reach the output file around it. delivery_order() stands apart: it
// computes a sequence of page indexes and touches no file.
struct Closer {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, Closer>;

// What one page PDF holds: the page's box (and unit) and the image.
struct Page_Parts {
    // Kept with its keys, so it can be pasted unchanged into the new page object.
    std::string page_box;    // "/MediaBox [...]" and any "/UserUnit n"
    std::string image_dict;  // the image's dictionary, "<< ... >>"
    // Counted from the start of the page's file to the first byte of the image data.
    long long image_offset = 0;
    long long image_length = 0;
};

// Reads a single block, so whatever parse_page() looks for in the header must lie within the first
// 4096 bytes. An empty file gives false.
bool read_text(std::FILE* file, std::string& text)
{
    char buffer[4096];
    const std::size_t got = std::fread(buffer, 1, sizeof buffer, file);
    text.assign(buffer, got);
    return got > 0;
}

// Leaves the file positioned at its end. The -1 of a failure makes the range check in parse_page()
// fail too.
long long size_of(std::FILE* file)
{
    return std::fseek(file, 0, SEEK_END) == 0 ? std::ftell(file) : -1;
}

// The header before the image stream is short: our writer puts objects 1
// to 4 and the image's dictionary in the first few hundred bytes.
bool parse_page(std::FILE* file, Page_Parts& parts)
{
    std::string head;
    if (!read_text(file, head) || head.compare(0, 7, "%PDF-1.") != 0)
        return false;
    // Each search starts at the previous hit, so the markers must come in this order. A search
    // from npos finds nothing, which lets one test after the last search cover them all.
    const std::size_t page = head.find("3 0 obj\n<< /Type /Page ");
    const std::size_t box = head.find("/MediaBox [", page);
    const std::size_t resources = head.find(" /Resources", box);
    const std::size_t image = head.find("5 0 obj\n", resources);
    const std::size_t stream = head.find(">>\nstream\n", image);
    if (page == std::string::npos || box == std::string::npos || resources == std::string::npos ||
        image == std::string::npos || stream == std::string::npos)
        return false;
    parts.page_box = head.substr(box, resources - box);
    // Skips the 8 bytes of "5 0 obj\n" and keeps the closing ">>".
    parts.image_dict = head.substr(image + 8, stream + 2 - (image + 8));
    const std::size_t length = parts.image_dict.rfind("/Length ");
    if (length == std::string::npos || parts.image_dict.find("/Subtype /Image") == std::string::npos)
        return false;
    // ">>\nstream\n" is 10 bytes long; the image data starts right after it.
    parts.image_offset = static_cast<long long>(stream + 10);
    const std::size_t value = length + 8;
    // /Length has to be the dictionary's last entry, as everything up to " >>" is taken for its
    // value.
    const std::size_t end = parts.image_dict.find(" >>", value);
    if (end == std::string::npos)
        return false;
    const std::string written = parts.image_dict.substr(value, end - value);
    int object = 0;
    char r = 0;
    // "12 0 R" fills both fields and is a reference; a plain "5321" fills only the first and is
    // the length itself.
    if (std::sscanf(written.c_str(), "%d 0 %c", &object, &r) == 2 && r == 'R') {
        // Our writer streams the image and gives its length after it, as
        // an object of its own just before the cross-reference table.
        if (std::fseek(file, 0, SEEK_END) != 0)
            return false;
        const long size = std::ftell(file);
        const long from = std::max(0L, size - 4096L);
        std::string tail(static_cast<std::size_t>(size - from), '\0');
        if (std::fseek(file, from, SEEK_SET) != 0 || std::fread(tail.data(), 1, tail.size(), file) != tail.size())
            return false;
        // The leading newline keeps object 7 from matching inside "17 0 obj".
        const std::string label = "\n" + std::to_string(object) + " 0 obj\n";
        const std::size_t at = tail.rfind(label);
        if (at == std::string::npos)
            return false;
        parts.image_length = std::atoll(tail.c_str() + at + label.size());
    } else {
        parts.image_length = std::atoll(written.c_str());
    }
    // The joined document gives the length directly.
    parts.image_dict.replace(value, end - value, std::to_string(parts.image_length));
    // Turns away a length that is not a number (atoll() gives 0) and a file cut off before its
    // image ends.
    return parts.image_length > 0 && parts.image_offset + parts.image_length <= size_of(file);
}

// Counts the bytes written from position 0, so it must be given an empty file. Objects may be
// begun in any order, but every number up to the highest has to be begun before finish(), or its
// table entry keeps offset 0.
class Pdf_Out {
public:
    explicit Pdf_Out(std::FILE* file) : file_(file) { }
    bool put(const std::string& text) { return write(text.data(), text.size()); }
    bool write(const char* bytes, std::size_t count)
    {
        position_ += count;
        return std::fwrite(bytes, 1, count, file_) == count;
    }
    bool begin_object(int number)
    {
        if (offsets_.size() < static_cast<std::size_t>(number))
            offsets_.resize(static_cast<std::size_t>(number));
        offsets_[static_cast<std::size_t>(number) - 1] = position_;
        return put(std::to_string(number) + " 0 obj\n");
    }
    bool finish()
    {
        // Taken before the table is written, because startxref must name the table's first byte.
        const std::uint64_t xref = position_;
        // One more than the objects begun, for the free entry 0 that heads the table.
        bool ok = put("xref\n0 " + std::to_string(offsets_.size() + 1) + "\n0000000000 65535 f \n");
        for (std::uint64_t offset : offsets_) {
            char entry[32];
            // Entries must be exactly 20 bytes, as readers find them by multiplying; the space
            // before the newline is part of that.
            std::snprintf(entry, sizeof entry, "%010" PRIu64 " 00000 n \n", offset);
            ok = put(entry) && ok;
        }
        return put("trailer\n<< /Size " + std::to_string(offsets_.size() + 1) + " /Root 1 0 R >>\nstartxref\n" +
                   std::to_string(xref) + "\n%%EOF\n") &&
               ok;
    }

private:
    std::FILE* file_;
    std::uint64_t position_ = 0;
    std::vector<std::uint64_t> offsets_;
};

}  // namespace

bool write_job_document(const std::vector<std::string>& pages, const std::string& output, std::string& error,
                        mode_t mode)
{
    // A page that comes again (a copy) shares the first one's content and
    // image, so copies cost a few bytes each.
    std::vector<std::size_t> source_of(pages.size());
    // sources and parts run in parallel: parts[j] describes the file sources[j].
    std::vector<std::string> sources;
    std::vector<Page_Parts> parts;
    for (std::size_t i = 0; i < pages.size(); ++i) {
        const auto seen = std::find(sources.begin(), sources.end(), pages[i]);
        // For a new path this is sources.size(), the index it gets below. Pages a, b, a give 0, 1,
        // 0. Paths are compared as text.
        source_of[i] = static_cast<std::size_t>(seen - sources.begin());
        if (seen != sources.end())
            continue;
        File in(std::fopen(pages[i].c_str(), "rb"));
        Page_Parts read;
        if (!in || !parse_page(in.get(), read)) {
            error = pages[i] + " is not a page of ours";
            return false;
        }
        sources.push_back(pages[i]);
        parts.push_back(std::move(read));
    }

    ::unlink(output.c_str());
    // O_EXCL makes the open fail if anything reappears at the name after the unlink, so an
    // existing file or link is never written through.
    const int fd = ::open(output.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
    File out(fd >= 0 ? ::fdopen(fd, "wb") : nullptr);
    if (!out) {
        // Until fdopen() succeeds, the descriptor has no owner that would close it.
        if (fd >= 0)
            ::close(fd);
        error = "the job's document " + output + " cannot be written: " + std::strerror(errno);
        return false;
    }
    Pdf_Out pdf(out.get());
    // Objects: 1 catalog, 2 pages, 3 + i page i, then for source page j:
    // 3 + n + 2j content, 4 + n + 2j image.
    const std::size_t n = pages.size();
    // For pages a, b, a (n = 3) the pages are objects 3 to 5, a has content 6 and image 7, and b
    // has content 8 and image 9.
    const auto content_object = [n](std::size_t j) { return static_cast<int>(3 + n + 2 * j); };
    std::string kids;
    for (std::size_t i = 0; i < n; ++i)
        kids += (i ? " " : "") + std::to_string(3 + i) + " 0 R";
    // /UserUnit, which a page box may carry, needs PDF 1.6. The bytes above 127 mark the file as
    // binary for tools that would otherwise treat it as text.
    bool ok = pdf.put("%PDF-1.6\n%\xE2\xE3\xCF\xD3\n") && pdf.begin_object(1) &&
              pdf.put("<< /Type /Catalog /Pages 2 0 R >>\nendobj\n") && pdf.begin_object(2) &&
              pdf.put("<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(n) + " >>\nendobj\n");
    for (std::size_t i = 0; ok && i < n; ++i) {
        const int content = content_object(source_of[i]);
        // A copy gets a page object of its own but names the content and image of its source.
        ok = pdf.begin_object(static_cast<int>(3 + i)) &&
             pdf.put("<< /Type /Page /Parent 2 0 R " + parts[source_of[i]].page_box +
                     " /Resources << /XObject << /Im0 " + std::to_string(content + 1) + " 0 R >> >> /Contents " +
                     std::to_string(content) + " 0 R >>\nendobj\n");
    }
    std::vector<char> buffer(1 << 16);
    for (std::size_t j = 0; ok && j < sources.size(); ++j) {
        File in(std::fopen(sources[j].c_str(), "rb"));
        // The content draws the image over the whole box, as in the page PDF.
        const std::string& box = parts[j].page_box;
        const std::size_t open = box.find('[');
        double x0 = 0, y0 = 0, width = 0, height = 0;
        std::sscanf(box.c_str() + open + 1, "%lf %lf %lf %lf", &x0, &y0, &width, &height);
        char content[128];
        // PDF draws an image into a unit square, so the matrix scales it to the page: a box of [0
        // 0 612 792] gives "q 612.0000 0 0 792.0000 0 0 cm".
        std::snprintf(content, sizeof content, "q %.4f 0 0 %.4f 0 0 cm /Im0 Do Q\n", width, height);
        ok = in && box.find(']') != std::string::npos && pdf.begin_object(content_object(j)) &&
             pdf.put("<< /Length " + std::to_string(std::strlen(content)) + " >>\nstream\n" + content +
                     "endstream\nendobj\n") &&
             pdf.begin_object(content_object(j) + 1) && pdf.put(parts[j].image_dict + "\nstream\n");
        ok = ok && std::fseek(in.get(), static_cast<long>(parts[j].image_offset), SEEK_SET) == 0;
        // Copies at most 64 KiB at a time: 150000 bytes go as 65536, 65536 and 18928. A short read
        // fails the document, since the dictionary already states the full length.
        for (long long left = parts[j].image_length; ok && left > 0;) {
            const std::size_t chunk = static_cast<std::size_t>(std::min<long long>(left, buffer.size()));
            ok = std::fread(buffer.data(), 1, chunk, in.get()) == chunk && pdf.write(buffer.data(), chunk);
            left -= static_cast<long long>(chunk);
        }
        // The newline before endstream is not part of the data and not counted in /Length.
        ok = ok && pdf.put("\nendstream\nendobj\n");
    }
    // fflush() has to come before fsync(), which only reaches bytes that have already left the
    // stdio buffer.
    ok = ok && pdf.finish() && std::fflush(out.get()) == 0 && ::fsync(::fileno(out.get())) == 0;
    if (!ok && error.empty())
        error = "the job's document " + output + " cannot be written: " + std::strerror(errno);
    return ok;
}

std::vector<std::size_t> delivery_order(std::size_t pages, int copies, bool collate)
{
    std::vector<std::size_t> order;
    // Zero or negative copies count as one.
    const std::size_t times = static_cast<std::size_t>(std::max(copies, 1));
    order.reserve(pages * times);
    // Three pages in two copies give 0 1 2 0 1 2 collated and 0 0 1 1 2 2 otherwise; no pages give
    // an empty order.
    for (std::size_t outer = 0; outer < (collate ? times : pages); ++outer)
        for (std::size_t inner = 0; inner < (collate ? pages : times); ++inner)
            order.push_back(collate ? inner : outer);
    return order;
}

}  // namespace spoold
