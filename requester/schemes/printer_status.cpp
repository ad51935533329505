// The current printer, its title and its roll line.
#include "schemes/printer_status.h"

#include "platform/string_table.h"
#include "schemes/roll_info.h"
#include "schemes/schemes_strings.h"

namespace sendix::schemes {

void PrinterStatus::set_printers(std::vector<config::Printer> printers)
{
    printers_ = std::move(printers);
    // The count has to be set first, because the choice checks each index against it. With an
    // empty table the current index is still 0.
    choice_.set_count(static_cast<int>(printers_.size()));
    choice_.select(0);
}

const config::Printer& PrinterStatus::printer() const
{
    // Without printers the index is 0 and the size is 0, so this empty record is returned. It is
    // static so that the reference outlives the call; a reference into the table lasts only until
    // the next set_printers().
    static const config::Printer none;
    const int index = choice_.current();
    return index < static_cast<int>(printers_.size()) ? printers_[static_cast<std::size_t>(index)] : none;
}

QString PrinterStatus::title() const
{
    return printer_title(printer().MachineType, platform::load_string(str::RequestSuffix));
}

void PrinterStatus::read_roll_line()
{
    const RollInfo info = read_roll_info(printer().StatusDir);
    switch (info.state) {
    case RollInfo::State::Found:
        roll_line_ = info.line;
        break;
    case RollInfo::State::NotFound:
        roll_line_ = platform::load_string(str::RollInfoNotFound);
        break;
    case RollInfo::State::Unreadable:
        break;
    }
}

}  // namespace sendix::schemes
