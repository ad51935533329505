// A chain of stream stages run as microprocesses: the one way the engine
// builds a pipeline, owning the stages' microprocesses and the pipes between them.
//
// Stages come in producer-to-consumer order. Stage i writes pipe i, which
// stage i + 1 reads; the first stage reads the pipeline's input and the last
// writes its output (either may be null for a stage that needs none). Each
// stage is a callable taking (Bit_Stream* output, Bit_Stream* input) and
// returning an integer; it carries its own typed state.
//
// Start order: consumers first. A consumer started before its producer finds
// its pipe empty and refills, which switches back to the root; only then is
// the pipe pointed at the producer and the producer started. Started the
// other way round, a producer's first flush would switch into a consumer
// that is not suspended yet, which ends the program. The first stage,
// started last, drives the whole chain to its end.
//
// Nothing is allocated: the microprocesses live in the object (their stacks
// come from the pool), the pipes' words are given by the caller, and a stage
// body is entered once through a typed trampoline, never per word.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <tuple>
#include <utility>

#include "viewer/engine/bit_stream.h"
#include "viewer/engine/mup.h"

namespace engine {

template <std::size_t Stage_Count>
class Mup_Pipeline {
    static_assert(Stage_Count >= 1, "a pipeline has at least one stage");

public:
    static constexpr std::size_t pipe_count = Stage_Count - 1;

    // One word buffer per pipe, pipe i first.
    explicit Mup_Pipeline(const std::array<std::span<std::uint32_t>, pipe_count>& pipe_words) : pipe_words_(pipe_words)
    {
    }
    Mup_Pipeline(const Mup_Pipeline&) = delete;
    Mup_Pipeline& operator=(const Mup_Pipeline&) = delete;

    // Runs the stages to the end of the chain and returns the value the
    // driving (first) stage's run handed back to the root. Stages still
    // suspended then are abandoned when the pipeline goes (see mup.h), so
    // run is called once per pipeline object: a second run would start a
    // suspended microprocess, which ends the program as a flow failure.
    template <class... Stages>
    std::intptr_t run(Bit_Stream* input, Bit_Stream* output, Stages&&... stages)
    {
        static_assert(sizeof...(Stages) == Stage_Count, "one callable per stage");
        Mup_Scope scope(&root_);
        for (std::size_t i = 0; i < pipe_count; ++i) {
            // The root stands in for each producer until it is started.
            mup_connect_pipe(pipes_[i], pipe_words_[i].data(), static_cast<std::uint32_t>(pipe_words_[i].size()),
                             &root_, &stages_[i + 1]);
        }
        return start_all(input, output, std::index_sequence_for<Stages...>{}, stages...);
    }

    // Pipe i, between stage i and stage i + 1; set up once run has begun.
    Bit_Stream& pipe(std::size_t i) { return pipes_[i]; }

private:
    // A stage's callable with its two streams, and the typed trampoline
    // through which its microprocess enters it.
    template <class Stage>
    struct Bound_Stage {
        Stage* stage;
        Bit_Stream* output;
        Bit_Stream* input;

        static std::intptr_t enter(void* argument)
        {
            auto* bound = static_cast<Bound_Stage*>(argument);
            return static_cast<std::intptr_t>((*bound->stage)(bound->output, bound->input));
        }
    };

    template <std::size_t... Index, class... Stages>
    std::intptr_t start_all(Bit_Stream* input, Bit_Stream* output, std::index_sequence<Index...>, Stages&... stages)
    {
        // The records live in this frame, which outlasts every stage's run.
        std::tuple<Bound_Stage<Stages>...> bound{
            Bound_Stage<Stages>{&stages, stream_out(Index, output), stream_in(Index, input)}...};
        const Mup_Body bodies[] = {&Bound_Stage<Stages>::enter...};
        void* states[] = {static_cast<void*>(&std::get<Index>(bound))...};
        std::intptr_t value = 0;
        for (std::size_t n = Stage_Count; n-- > 0;) {
            if (n < pipe_count)
                pipes_[n].refill_context = &stages_[n];
            value = mup_start(&stages_[n], bodies[n], states[n]);
        }
        return value;
    }

    Bit_Stream* stream_in(std::size_t i, Bit_Stream* input) { return i == 0 ? input : &pipes_[i - 1]; }
    Bit_Stream* stream_out(std::size_t i, Bit_Stream* output) { return i == pipe_count ? output : &pipes_[i]; }

    std::array<std::span<std::uint32_t>, pipe_count> pipe_words_;
    Mup root_;
    Mup stages_[Stage_Count];
    Bit_Stream pipes_[pipe_count > 0 ? pipe_count : 1];
};

}  // namespace engine
