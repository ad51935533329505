// One PDF document of a job's pages, for a printer that takes the job as
// one document (so that it makes the copies and collates them itself): the
// pages the renderer wrote, one PDF each, joined in order. Only PDFs of our
// own writer are read (one page, one CCITT image); their image streams are
// copied, not decoded.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace spoold {

// Writes `output` from `pages` in order; false with `error` when a page is
// not a PDF of ours or the file cannot be written.
// A page named more than once (a copy) is stored once and shown again.
bool write_job_document(const std::vector<std::string>& pages, const std::string& output, std::string& error,
                        mode_t mode = 0600);

// The pages of a job of `pages` pages made `copies` times, in the order a
// printer delivers them, as indexes into the job's pages: collated, the
// whole job once per copy (1 2 1 2); not collated, each page all its copies
// before the next (1 1 2 2).
std::vector<std::size_t> delivery_order(std::size_t pages, int copies, bool collate);

// The document of a job of more than one copy in its output folder: its
// pages as the printer delivers them.
inline constexpr const char* copies_document_name = "job.pdf";

}  // namespace spoold
