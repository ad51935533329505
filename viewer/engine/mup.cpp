// Microprocesses on Boost.Context fibers with a pool of stacks.
#include "viewer/engine/mup.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <utility>

#include <sys/mman.h>
#include <unistd.h>

#include "viewer/support/error_report.h"

#if defined(__SANITIZE_ADDRESS__)
#define MUP_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define MUP_ADDRESS_SANITIZER 1
#endif
#endif
#ifdef MUP_ADDRESS_SANITIZER
#include <sanitizer/asan_interface.h>
#include <sanitizer/common_interface_defs.h>
#endif

namespace engine {

namespace fiber_context = boost::context;

namespace {

constexpr int scope_stack_depth = 10;

// current is the running microprocess; from is the one that switched to it
// last, whose continuation the resumed side stores; value travels with
// the switch.
struct Mup_Globals {
    Mup* current = nullptr;
    Mup* from = nullptr;
    std::intptr_t value = 0;
    Mup* scope_stack[scope_stack_depth] = {};
    int scope_top = 0;
    Mup* outermost_root = nullptr;  // the root of the scope opened first
};
// Per thread: each thread runs pipelines of its own (the reduced image's
// tiles are computed on several), never switching into another's.
thread_local Mup_Globals globals;

// AddressSanitizer must be told of every stack switch, or it takes the
// other stack's frames for overruns. No-ops in ordinary builds.
struct Switch_Note {
    void* fake_stack = nullptr;
};

inline void note_switch_to(Switch_Note* note, const Mup* target)
{
#ifdef MUP_ADDRESS_SANITIZER
    __sanitizer_start_switch_fiber(note ? &note->fake_stack : nullptr, target->context_stack_low,
                                   target->context_stack_size);
#else
    (void)note;
    (void)target;
#endif
}

// On the resumed side: learns the stack of the context that switched here
// (how a root's stack becomes known).
inline void note_arrival(Switch_Note* note, Mup* from)
{
#ifdef MUP_ADDRESS_SANITIZER
    const void* low = nullptr;
    std::size_t size = 0;
    __sanitizer_finish_switch_fiber(note ? note->fake_stack : nullptr, &low, &size);
    if (from && !from->context_stack_low) {
        from->context_stack_low = low;
        from->context_stack_size = size;
    }
#else
    (void)note;
    (void)from;
#endif
}

[[noreturn]] void flow_failure()
{
#ifdef MUP_ADDRESS_SANITIZER
    // Ending the program from a body's stack: let the leak check at exit
    // scan the outermost stack, where the program's own frames are.
    const Mup* outermost = globals.outermost_root;
    if (outermost && outermost->context_stack_low) {
        __sanitizer_start_switch_fiber(nullptr, outermost->context_stack_low, outermost->context_stack_size);
        __sanitizer_finish_switch_fiber(nullptr, nullptr, nullptr);
    }
#endif
    // The text and standard output are what callers of a flow failure know:
    // keep both. The status is 1, as for every fatal internal error: a
    // program that ended this way must not read as having succeeded.
    std::fputs("Failure in microprocess flow control\n", stdout);
    std::fflush(stdout);
    std::exit(1);
}

// Stacks are mapped directly, not taken from the checked allocator: they
// need page alignment for the inaccessible guard page below each one (a
// stage that overruns its stack faults at once instead of overwriting a
// neighbour), and the pooled ones live for the whole run, where they
// would only crowd the allocator's table and its list of unfreed blocks.
std::size_t page_size()
{
    static const std::size_t size = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    return size;
}

void unmap_stack(void* low);

// Per thread, as the microprocesses are; a thread's stacks go with it.
struct Stack_Pool {
    void* free_stacks[mup_pool_keep] = {};  // lowest usable addresses
    int free_count = 0;
    ~Stack_Pool()
    {
        while (free_count > 0)
            unmap_stack(free_stacks[--free_count]);
    }
};
thread_local Stack_Pool pool;

void unmap_stack(void* low)
{
#ifdef MUP_ADDRESS_SANITIZER
    // Red zones of abandoned frames would outlive the mapping in the shadow
    // and poison whatever is mapped there next (another thread's stack).
    ASAN_UNPOISON_MEMORY_REGION(low, mup_stack_size);
#endif
    munmap(static_cast<char*>(low) - page_size(), mup_stack_size + page_size());
}

void* take_stack()
{
    if (pool.free_count > 0) {
        void* low = pool.free_stacks[--pool.free_count];
#ifdef MUP_ADDRESS_SANITIZER
        // An abandoned body never left its frames: clear their red zones.
        ASAN_UNPOISON_MEMORY_REGION(low, mup_stack_size);
#endif
        return low;
    }
    const std::size_t guard = page_size();
    void* mapping =
        mmap(nullptr, mup_stack_size + guard, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_STACK, -1, 0);
    if (mapping == MAP_FAILED) {
        const int code = errno;
        support::error_report("Out of memory for a microprocess stack", code);
        support::fatal_error("Out of memory for a microprocess stack", code);
    }
    mprotect(mapping, guard, PROT_NONE);
#ifdef MUP_ADDRESS_SANITIZER
    ASAN_UNPOISON_MEMORY_REGION(static_cast<char*>(mapping) + guard, mup_stack_size);
#endif
    return static_cast<char*>(mapping) + guard;
}

void give_stack(void* low)
{
    if (pool.free_count < mup_pool_keep)
        pool.free_stacks[pool.free_count++] = low;
    else
        unmap_stack(low);
}

// Boost destroys a finished fiber's record after leaving its stack and
// hands the stack back through this.
struct Pool_Stack_Allocator {
    fiber_context::stack_context allocate()
    {
        fiber_context::stack_context context;
        context.size = mup_stack_size;
        context.sp = static_cast<char*>(take_stack()) + mup_stack_size;
        return context;
    }
    void deallocate(fiber_context::stack_context& context) noexcept
    {
        give_stack(static_cast<char*>(context.sp) - context.size);
    }
};

// The resumed side of every switch: keep the continuation of whoever
// switched here (empty when that one has just finished).
std::intptr_t arrive(fiber_context::fiber&& back, Mup* self, Switch_Note* note)
{
    note_arrival(note, globals.from);
    globals.from->resume_point = std::move(back);
    self->state = Mup_State::running;
    return globals.value;
}

}  // namespace

Mup::~Mup()
{
    if (state == Mup_State::suspended && save_area) {
        // Drop the continuation without resuming it, then reuse its stack.
        new (&resume_point) fiber_context::fiber();
        give_stack(save_area);
    }
}

void mup_begin(Mup* root)
{
    if (globals.current) {
        if (globals.scope_top == scope_stack_depth)
            flow_failure();
        globals.scope_stack[globals.scope_top++] = globals.current;
    } else {
        globals.outermost_root = root;
    }
    globals.current = root;
    root->state = Mup_State::running;
}

void mup_end()
{
    if (globals.scope_top > 0) {
        globals.current = globals.scope_stack[--globals.scope_top];
    } else {
        globals.current = nullptr;
        globals.outermost_root = nullptr;
    }
}

std::intptr_t mup_start(Mup* mup, Mup_Body body, void* argument)
{
    Mup* self = globals.current;
    if (!self || mup == self || mup->state == Mup_State::running || mup->state == Mup_State::suspended)
        flow_failure();

    Pool_Stack_Allocator allocator;
    const fiber_context::stack_context stack = allocator.allocate();
    mup->save_area = static_cast<char*>(stack.sp) - stack.size;
    mup->save_capacity = static_cast<std::uint32_t>(stack.size);
    mup->stack_base = stack.sp;
    mup->saved_size = 0;
    mup->context_stack_low = mup->save_area;
    mup->context_stack_size = stack.size;
    mup->starter = self;
    mup->state = Mup_State::running;

    fiber_context::fiber started(std::allocator_arg, fiber_context::preallocated(stack.sp, stack.size, stack),
                                 allocator, [mup, body, argument](fiber_context::fiber&& back) {
                                     note_arrival(nullptr, globals.from);
                                     globals.from->resume_point = std::move(back);
                                     const std::intptr_t result = body(argument);
                                     // The stack goes back to the pool as soon as the switch leaves it.
                                     mup->state = Mup_State::finished;
                                     mup->save_area = nullptr;
                                     mup->save_capacity = 0;
                                     mup->stack_base = nullptr;
                                     Mup* starter = mup->starter;
                                     if (starter->state != Mup_State::suspended || !starter->resume_point)
                                         flow_failure();
                                     globals.current = starter;
                                     globals.from = mup;
                                     globals.value = result;
                                     mup->context_stack_low = nullptr;
                                     mup->context_stack_size = 0;
                                     note_switch_to(nullptr, starter);
                                     return std::move(starter->resume_point);
                                 });

    self->state = Mup_State::suspended;
    globals.current = mup;
    globals.from = self;
    Switch_Note note;
    note_switch_to(&note, mup);
    return arrive(std::move(started).resume(), self, &note);
}

std::intptr_t mup_transfer(std::intptr_t value, Mup* target)
{
    Mup* self = globals.current;
    if (target == self)
        return value;
    if (!self || target->state != Mup_State::suspended || !target->resume_point)
        flow_failure();
    self->state = Mup_State::suspended;
    globals.current = target;
    globals.from = self;
    globals.value = value;
    Switch_Note note;
    note_switch_to(&note, target);
    return arrive(std::move(target->resume_point).resume(), self, &note);
}

Mup* mup_current()
{
    return globals.current;
}

std::int32_t mup_pipe_switch(Bit_Stream*, void* context)
{
    mup_transfer(0, static_cast<Mup*>(context));
    return 0;
}

void mup_connect_pipe(Bit_Stream& pipe, std::uint32_t* words, std::uint32_t capacity, Mup* producer, Mup* consumer)
{
    pipe = Bit_Stream{};
    pipe.buffer = words;
    pipe.capacity = capacity;
    pipe.refill = mup_pipe_switch;
    pipe.refill_context = producer;
    pipe.flush = mup_pipe_switch;
    pipe.flush_context = consumer;
}

int mup_pooled_stack_count()
{
    return pool.free_count;
}

void mup_release_stacks()
{
    while (pool.free_count > 0)
        unmap_stack(pool.free_stacks[--pool.free_count]);
}

}  // namespace engine
