// One PDF document of a job's pages, for a printer that takes the job as
// one document (so that it makes the copies and collates them itself): the
// pages the renderer wrote, one PDF each, joined in order. Only PDFs of our
// own writer are read (one page, one CCITT image); their image streams are
// copied, not decoded.
#pragma once

#include <string>
#include <vector>

namespace spoold {

// Writes `output` from `pages` in order; false with `error` when a page is
// not a PDF of ours or the file cannot be written.
bool write_job_document(const std::vector<std::string>& pages, const std::string& output, std::string& error);

}  // namespace spoold
