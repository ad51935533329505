// Microprocess flow, scopes, stack reuse and the pipeline builder.
#include "viewer/engine/mup.h"
#include "viewer/engine/mup_pipeline.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <unistd.h>

namespace {

using engine::Mup;
using engine::mup_current;
using engine::Mup_Scope;
using engine::mup_start;
using engine::Mup_State;
using engine::mup_transfer;

// Bodies record the order in which things happen.
std::string trace;

struct Ping_Pong {
    Mup* root;
    Mup* partner;
    char name;
    int rounds;
};

std::intptr_t ping_pong_body(void* argument)
{
    auto* self = static_cast<Ping_Pong*>(argument);
    std::intptr_t value = 0;
    for (int i = 0; i < self->rounds; ++i) {
        trace += self->name;
        // The partner does not exist yet on the first round of the first
        // stage: the root takes that transfer, as in a pipeline.
        value = mup_transfer(value + 1, self->partner ? self->partner : self->root);
    }
    trace += '.';
    return 100 + value;
}

std::intptr_t return_at_once(void*)
{
    trace += "r";
    return 42;
}

TEST(MupFlow, StartedBodyRunsAtOnceAndReturnsItsValueToTheStarter)
{
    trace.clear();
    Mup root;
    Mup stage;
    {
        const Mup_Scope scope(&root);
        EXPECT_EQ(mup_current(), &root);
        EXPECT_EQ(mup_start(&stage, return_at_once, nullptr), 42);
        trace += "b";
        EXPECT_EQ(trace, "rb");
        EXPECT_EQ(stage.state, Mup_State::finished);
        EXPECT_EQ(stage.save_area, nullptr);
        EXPECT_EQ(mup_current(), &root);
    }
    EXPECT_EQ(mup_current(), nullptr);
}

TEST(MupFlow, ControlMovesOnlyAtTransfersAndValuesTravelWithThem)
{
    trace.clear();
    Mup root;
    Mup first;
    Mup second;
    Ping_Pong a{&root, nullptr, 'a', 3};
    Ping_Pong b{&root, &first, 'b', 3};
    const Mup_Scope scope(&root);
    // a runs at once and comes back with its first transfer.
    EXPECT_EQ(mup_start(&first, ping_pong_body, &a), 1);
    trace += '|';
    a.partner = &second;
    // From here a and b alternate; a finishes first and its value goes to
    // its starter, the root, which is waiting in this call.
    const std::intptr_t result = mup_start(&second, ping_pong_body, &b);
    EXPECT_EQ(trace, "a|babab.");
    EXPECT_EQ(result, 100 + 5);
    EXPECT_EQ(first.state, Mup_State::finished);
    EXPECT_EQ(second.state, Mup_State::suspended);
}

struct Nested {
    Mup* outer_root;
    Mup* self;
    Mup* inner_seen_after;
};

std::intptr_t inner_stage(void*)
{
    trace += "i";
    return 7;
}

std::intptr_t outer_stage(void* argument)
{
    auto* nested = static_cast<Nested*>(argument);
    trace += "o";
    Mup inner_root;
    Mup inner;
    std::intptr_t inner_value = 0;
    {
        const Mup_Scope scope(&inner_root);
        inner_value = mup_start(&inner, inner_stage, nullptr);
    }
    nested->inner_seen_after = mup_current();
    trace += "O";
    return inner_value + 1;
}

TEST(MupFlow, InnerScopeRestoresTheOuterCurrentMicroprocess)
{
    trace.clear();
    Mup root;
    Mup outer;
    Nested nested{&root, &outer, nullptr};
    {
        const Mup_Scope scope(&root);
        EXPECT_EQ(mup_start(&outer, outer_stage, &nested), 8);
        EXPECT_EQ(nested.inner_seen_after, &outer);
        EXPECT_EQ(mup_current(), &root);
    }
    EXPECT_EQ(trace, "oiO");
}

TEST(MupFlow, ElevenScopesNest)
{
    Mup roots[11];
    std::optional<Mup_Scope> scopes[11];
    for (int i = 0; i < 11; ++i)
        scopes[i].emplace(&roots[i]);
    for (int i = 10; i >= 0; --i) {
        EXPECT_EQ(mup_current(), &roots[i]);
        scopes[i].reset();
    }
    EXPECT_EQ(mup_current(), nullptr);
}

std::intptr_t suspend_forever(void* argument)
{
    mup_transfer(0, static_cast<Mup*>(argument));
    ADD_FAILURE() << "an abandoned stage ran again";
    return 0;
}

TEST(MupStacks, AbandonedStagesGiveTheirStacksBackAndPipelinesReuseThem)
{
    {
        // Warm the pool up.
        Mup root;
        Mup stage;
        const Mup_Scope scope(&root);
        mup_start(&stage, suspend_forever, &root);
    }
    const int pooled = engine::mup_pooled_stack_count();
    ASSERT_GE(pooled, 1);
    for (int round = 0; round < 100; ++round) {
        Mup root;
        Mup first;
        Mup second;
        const Mup_Scope scope(&root);
        mup_start(&first, suspend_forever, &root);
        mup_start(&second, return_at_once, nullptr);
        EXPECT_EQ(first.state, Mup_State::suspended);
    }
    EXPECT_GE(engine::mup_pooled_stack_count(), pooled);
    EXPECT_LE(engine::mup_pooled_stack_count(), engine::mup_pool_keep);
}

// The two fatal flow errors print on standard output and end with status 0;
// the child sends standard output to the error stream where the death test
// looks.
void route_stdout_to_stderr()
{
    dup2(STDERR_FILENO, STDOUT_FILENO);
}

TEST(MupFlowDeathTest, TransferIntoAFinishedMicroprocessEndsTheProgram)
{
    EXPECT_EXIT(
        {
            route_stdout_to_stderr();
            Mup root;
            Mup stage;
            const Mup_Scope scope(&root);
            mup_start(&stage, return_at_once, nullptr);
            mup_transfer(0, &stage);
        },
        ::testing::ExitedWithCode(1), "Failure in microprocess flow control");
}

TEST(MupFlowDeathTest, TransferIntoANeverStartedMicroprocessEndsTheProgram)
{
    EXPECT_EXIT(
        {
            route_stdout_to_stderr();
            Mup root;
            Mup never;
            const Mup_Scope scope(&root);
            mup_transfer(0, &never);
        },
        ::testing::ExitedWithCode(1), "Failure in microprocess flow control");
}

std::intptr_t finish_after_starter(void* argument)
{
    // Hand control to the root, which finishes this stage's starter first.
    mup_transfer(0, static_cast<Mup*>(argument));
    return 0;
}

struct Starter_Call {
    Mup* root;
    Mup* child;
};

std::intptr_t start_then_return(void* argument)
{
    auto* call = static_cast<Starter_Call*>(argument);
    mup_start(call->child, finish_after_starter, call->root);
    return 1;
}

void finish_a_body_after_its_starter()
{
    route_stdout_to_stderr();
    Mup root;
    Mup parent;
    Mup child;
    Starter_Call call{&root, &child};
    const Mup_Scope scope(&root);
    // child comes back to the root; parent has not finished yet.
    mup_start(&parent, start_then_return, &call);
    // parent returns to the root, then child returns to the finished parent.
    mup_transfer(0, &parent);
    mup_transfer(0, &child);
}

TEST(MupFlowDeathTest, BodyWhoseStarterFinishedEndsTheProgram)
{
    EXPECT_EXIT(finish_a_body_after_its_starter(), ::testing::ExitedWithCode(1),
                "Failure in microprocess flow control");
}

TEST(MupFlowDeathTest, ATwelfthScopeEndsTheProgram)
{
    EXPECT_EXIT(
        {
            route_stdout_to_stderr();
            Mup roots[12];
            std::optional<Mup_Scope> scopes[12];
            for (int i = 0; i < 12; ++i)
                scopes[i].emplace(&roots[i]);
        },
        ::testing::ExitedWithCode(1), "Failure in microprocess flow control");
}

// A producer and a consumer joined by a pipe, built by the pipeline
// pattern: the consumer starts first, finds the pipe empty and switches to
// the root, which points the pipe at the producer and starts it.
struct Pipe_Stage {
    engine::Bit_Stream* pipe;
    std::uint32_t total;
    std::uint32_t switches;
};

std::intptr_t produce(void* argument)
{
    auto* stage = static_cast<Pipe_Stage*>(argument);
    engine::Bit_Stream* pipe = stage->pipe;
    for (std::uint32_t n = 1; n <= 10; ++n) {
        if (pipe->count == pipe->capacity) {
            pipe->flush(pipe, pipe->flush_context);
            ++stage->switches;
        }
        pipe->buffer[pipe->count++] = n;
    }
    pipe->last_block = 1;
    pipe->flush(pipe, pipe->flush_context);
    ADD_FAILURE() << "the producer resumed after its last flush";
    return 0;
}

std::intptr_t consume(void* argument)
{
    auto* stage = static_cast<Pipe_Stage*>(argument);
    engine::Bit_Stream* pipe = stage->pipe;
    for (;;) {
        while (pipe->index < pipe->count)
            stage->total += pipe->buffer[pipe->index++];
        if (pipe->last_block)
            return stage->total;
        pipe->count = pipe->index = 0;
        pipe->refill(pipe, pipe->refill_context);
        ++stage->switches;
    }
}

TEST(MupPipe, StagesAlternateAtEveryFullOrEmptyPipe)
{
    std::uint32_t words[3];
    engine::Bit_Stream pipe;
    Mup root;
    Mup producer;
    Mup consumer;
    engine::mup_connect_pipe(pipe, words, 3, &root, &consumer);
    Pipe_Stage consuming{&pipe, 0, 0};
    Pipe_Stage producing{&pipe, 0, 0};
    {
        const Mup_Scope scope(&root);
        EXPECT_EQ(mup_start(&consumer, consume, &consuming), 0);  // came back empty-handed
        pipe.refill_context = &producer;
        EXPECT_EQ(mup_start(&producer, produce, &producing), 55);
    }
    EXPECT_EQ(consuming.total, 55u);
    EXPECT_EQ(producing.switches, 3u);  // after words 3, 6 and 9
    EXPECT_EQ(consuming.switches, 4u);  // the first refill reached the root
}

// A three-stage chain over pipes of three words: numbers 1 to 100, doubled,
// summed into the pipeline's output. Each stage keeps its own typed state.
struct Doubling_Chain {
    std::string order;
    std::uint32_t produced = 0;

    std::intptr_t run(engine::Mup_Pipeline<3>& pipeline, engine::Bit_Stream* input, engine::Bit_Stream* output)
    {
        return pipeline.run(
            input, output,
            [this, input](engine::Bit_Stream* out, engine::Bit_Stream* in) {
                order += 'p';
                EXPECT_EQ(in, input);
                for (std::uint32_t n = 1; n <= 100; ++n) {
                    if (out->count == out->capacity)
                        out->flush(out, out->flush_context);
                    out->buffer[out->count++] = n;
                    ++produced;
                }
                out->last_block = 1;
                out->flush(out, out->flush_context);
                return 0;
            },
            [this](engine::Bit_Stream* out, engine::Bit_Stream* in) {
                order += 'd';
                for (;;) {
                    while (in->index < in->count) {
                        if (out->count == out->capacity)
                            out->flush(out, out->flush_context);
                        out->buffer[out->count++] = 2 * in->buffer[in->index++];
                    }
                    if (in->last_block)
                        break;
                    in->count = in->index = 0;
                    in->refill(in, in->refill_context);
                }
                out->last_block = 1;
                out->flush(out, out->flush_context);
                return 0;
            },
            [this](engine::Bit_Stream* out, engine::Bit_Stream* in) {
                order += 's';
                std::uint32_t total = 0;
                for (;;) {
                    while (in->index < in->count)
                        total += in->buffer[in->index++];
                    if (in->last_block)
                        break;
                    in->count = in->index = 0;
                    in->refill(in, in->refill_context);
                }
                out->buffer[0] = total;
                return static_cast<std::intptr_t>(total);
            });
    }
};

TEST(MupPipeline, StartsConsumersFirstAndRunsTheChainToItsEnd)
{
    std::uint32_t first_words[3];
    std::uint32_t second_words[3];
    std::uint32_t result = 0;
    engine::Bit_Stream input;
    engine::Bit_Stream output;
    output.buffer = &result;
    output.capacity = 1;
    Doubling_Chain chain;
    engine::Mup_Pipeline<3> pipeline({std::span(first_words), std::span(second_words)});
    EXPECT_EQ(chain.run(pipeline, &input, &output), 10100);
    EXPECT_EQ(result, 10100u);
    // A producer started first would have flushed into a consumer that did
    // not exist yet.
    EXPECT_EQ(chain.order, "sdp");
    EXPECT_EQ(chain.produced, 100u);
    EXPECT_EQ(mup_current(), nullptr) << "the pipeline's scope is closed";
}

TEST(MupPipeline, RunsAgainAndAgainOnTheSameStacks)
{
    std::uint32_t first_words[3];
    std::uint32_t second_words[3];
    std::uint32_t result = 0;
    engine::Bit_Stream output;
    output.buffer = &result;
    output.capacity = 1;
    auto run_once = [&] {
        Doubling_Chain chain;
        engine::Mup_Pipeline<3> pipeline({std::span(first_words), std::span(second_words)});
        return chain.run(pipeline, nullptr, &output);
    };
    run_once();
    const int pooled = engine::mup_pooled_stack_count();
    for (int round = 0; round < 50; ++round) {
        ASSERT_EQ(run_once(), 10100);
        EXPECT_EQ(engine::mup_pooled_stack_count(), pooled) << "round " << round;
    }
}

}  // namespace
