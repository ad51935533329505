// A submission without a window, for the test that kills one mid-way:
//   sendix_submit_child <request folder> <recall folder> <pen file> <job name> <file>...
// Exit status 0 when the job was submitted, 1 when not.
#include "jobs/submission.h"
#include "widgets/scripted_dialogs.h"

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc < 6) {
        std::fprintf(stderr, "usage: %s request recall pen job file...\n", argv[0]);
        return 2;
    }
    sendix::widgets::ScriptedDialogs dialogs;  // every question answered Abort or Cancel
    sendix::jobs::JobWriterMemory memory;
    sendix::jobs::Submission submission(dialogs, memory);
    sendix::jobs::SubmitInput input;
    input.request_dir = QString::fromLocal8Bit(argv[1]);
    input.recall_dir = QString::fromLocal8Bit(argv[2]);
    input.pen_file = QString::fromLocal8Bit(argv[3]);
    input.job.job.job_name = QString::fromLocal8Bit(argv[4]);
    for (int i = 5; i < argc; ++i)
        input.job.entries << QString::fromLocal8Bit(argv[i]);
    input.multiple_requests = false;
    return submission.submit_job(input) == sendix::jobs::SubmitEnd::EndProgram ? 0 : 1;
}
