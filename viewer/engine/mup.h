// Microprocesses: cooperative coroutines that hand control to each other
// explicitly, so that stream stages written as plain loops can be chained
// through word buffers without threads.
//
// Protocol: a started body runs at once; control moves only at mup_transfer
// or when a body returns; a finished body hands its value to the
// microprocess that started it; a transfer into a microprocess that is not
// suspended (finished or never started) ends the program with "Failure in
// microprocess flow control" on standard output and exit status 1.
//
// Each microprocess runs on its own stack (a Boost.Context fiber) taken from
// a small program-wide pool, so a pipeline built for every tile allocates
// nothing once the pool holds its stacks. Nothing is copied at a switch.
// A suspended microprocess whose Mup is destroyed is abandoned: its stack
// goes back to the pool without its frames being unwound, so stage code
// must hold no resources (no destructors with effects) across a switch.
//
// The state is program-wide: only one thread may run microprocesses.
#pragma once

#include <cstddef>
#include <cstdint>
#include <new>

#include <boost/context/fiber.hpp>

#include "viewer/engine/bit_stream.h"

namespace engine {

using Mup_Body = std::intptr_t (*)(void* argument);

enum class Mup_State : std::uint8_t { fresh, running, suspended, finished };

// One microprocess, owned by the routine that builds the pipeline (usually
// a local). The four leading fields keep the shape of a stack-copying
// design: save area and its capacity are the pooled stack the body runs
// on (null once it finished), stack base is that stack's upper end, and
// saved size stays 0 because stacks never move.
struct Mup {
    void* save_area = nullptr;
    std::uint32_t save_capacity = 0;
    void* stack_base = nullptr;
    std::uint32_t saved_size = 0;

    Mup_State state = Mup_State::fresh;
    Mup* starter = nullptr;
    // The stack this microprocess's context runs on, for AddressSanitizer's
    // switch notes (a root learns it when it first starts a body).
    const void* context_stack_low = nullptr;
    std::size_t context_stack_size = 0;

    Mup() { new (&resume_point) boost::context::fiber(); }
    // Abandons a suspended body (see above).
    ~Mup();
    Mup(const Mup&) = delete;
    Mup& operator=(const Mup&) = delete;

    // Where the microprocess continues while it is suspended; empty
    // otherwise. In a union so that abandoning never unwinds the body.
    union {
        boost::context::fiber resume_point;
    };
};

// Opens a scope with root as the running microprocess (the caller's own
// context). Scopes nest 11 deep: the open one and 10 saved ones; one more
// ends the program as a flow-control failure.
void mup_begin(Mup* root);
// Closes the scope and makes the enclosing scope's microprocess current.
void mup_end();

// Holds one scope open for its lifetime, so that every way out of the code
// that opened it closes it again and the enclosing scope stays current.
class Mup_Scope {
public:
    explicit Mup_Scope(Mup* root) { mup_begin(root); }
    ~Mup_Scope() { mup_end(); }
    Mup_Scope(const Mup_Scope&) = delete;
    Mup_Scope& operator=(const Mup_Scope&) = delete;
};
// Runs body(argument) in mup at once; returns the value of the transfer
// that brings control back to the caller's microprocess.
std::intptr_t mup_start(Mup* mup, Mup_Body body, void* argument);
// Suspends the running microprocess and resumes target, whose pending
// mup_transfer or mup_start returns value. A transfer to the running
// microprocess itself returns value at once.
std::intptr_t mup_transfer(std::intptr_t value, Mup* target);
// null outside every scope.
Mup* mup_current();

// The pipe convention: a pipe from producer to consumer is a Bit_Stream
// whose refill and flush are this routine, with the producer's Mup as
// refill context and the consumer's as flush context.
std::int32_t mup_pipe_switch(Bit_Stream* stream, void* context);
// Sets pipe up over words with those contexts; either may be the root
// until the partner is started (the pipeline pattern).
void mup_connect_pipe(Bit_Stream& pipe, std::uint32_t* words, std::uint32_t capacity, Mup* producer, Mup* consumer);

// Usable bytes of each pooled stack.
inline constexpr std::size_t mup_stack_size = 128 * 1024;
// Free stacks kept for reuse; more are released when they come back.
inline constexpr int mup_pool_keep = 16;
// Stacks the pool holds now (free ones); for tests.
int mup_pooled_stack_count();
// Releases the free stacks of the pool.
void mup_release_stacks();

}  // namespace engine
