// libFuzzer target over the whole picture decoder: every format's reader,
// the metafile libraries among them, at natural size and at a target size.
// The readers run where the program runs them, on the confined decoder
// threads (decoderconfinement.h), so their sandbox is fuzzed with them.
//
// Each input is held to a memory ceiling: the heap it holds at its peak,
// counted through the sanitizer's allocation hooks, may grow by no more than
// kCeilingBytes over what was live when it started. The decoders keep
// pictures within the budget set below; an input that makes them take more
// is a finding, like a crash.
#include "platform/pictures/picturedecoder.h"

#include <QGuiApplication>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <sanitizer/allocator_interface.h>
#include <sanitizer/common_interface_defs.h>

namespace {

constexpr int kBudgetMb = 128;
// The budget's pixels, a copy or two of them while they are turned or
// scaled, and the libraries' own work.
constexpr long long kCeilingBytes = 4LL * kBudgetMb << 20;

std::atomic<long long> live{0};
std::atomic<long long> peak{0};

void onMalloc(const volatile void *, std::size_t size)
{
    const long long now = live.fetch_add(static_cast<long long>(size)) + static_cast<long long>(size);
    long long seen = peak.load();
    while (now > seen && !peak.compare_exchange_weak(seen, now)) {
    }
}

void onFree(const volatile void *pointer)
{
    // The hooks give no size on free; the allocator's own count does.
    if (pointer)
        live.fetch_sub(static_cast<long long>(__sanitizer_get_allocated_size(const_cast<const void *>(pointer))));
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("TARNIVOX_PICTURE_BUDGET_MB", QByteArray::number(kBudgetMb));
    static QGuiApplication app(*argc, *argv);  // fonts for metafile text
    __sanitizer_install_malloc_and_free_hooks(onMalloc, onFree);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const long long start = live.load();
    peak = start;
    {
        const QByteArray bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
        for (const QSize target : {QSize(), QSize(64, 48)}) {
            const Picture picture = decodePicture(bytes, {QString(), target, 15});
            // An animation's next frames are decoded too, as a view would.
            QImage frame;
            int delay = 0;
            for (int i = 0; picture.animation && i < 3 && picture.animation->next(&frame, &delay); ++i) {
            }
        }
    }
    if (peak.load() - start > kCeilingBytes) {
        std::fprintf(stderr, "==ERROR: the input took %lld MB of heap, over its %lld MB ceiling\n",
                     (peak.load() - start) >> 20, kCeilingBytes >> 20);
        __sanitizer_print_stack_trace();
        std::abort();
    }
    return 0;
}
