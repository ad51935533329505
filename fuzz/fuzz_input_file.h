// The engine reads only through File_List, so each fuzz input is put in a
// scratch file and opened through it.
#pragma once

#include <cstddef>
#include <cstdint>

#include "viewer/engine/file_list.h"

namespace fuzz {

class Input_File {
public:
    Input_File(const std::uint8_t* data, std::size_t size);
    ~Input_File();
    Input_File(const Input_File&) = delete;
    Input_File& operator=(const Input_File&) = delete;

    engine::File_Handle handle() const { return file_.get(); }
    // The scratch file, for readers that open it themselves.
    const char* path() const;

private:
    // Closed before the scratch file is removed.
    engine::Open_File file_;
};

// Engine errors must not happen on any input: they abort, so the fuzzer
// keeps the input that caused one.
void abort_on_engine_errors();

}  // namespace fuzz
