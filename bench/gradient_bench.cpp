// Cost of building a gradient surface against the floor: creating a surface
// of the same size and filling it with one colour, which any routine that
// writes every pixel of a new surface must pay.
//
// Each iteration times both, back to back, so the ratio they report shares
// whatever else the machine is doing at that moment.

#include "gradient.h"
#include "gradient_internals.h"
#include "scene.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

using Clock = std::chrono::steady_clock;

static double SecondsOf(Clock::duration duration)
{
    return std::chrono::duration<double>(duration).count();
}

static void FillFloor(int width, int height)
{
    SDL_Surface *surface = SDL_CreateRGBSurface(SDL_SWSURFACE, width, height, 32, 0, 0, 0, 0);
    SDL_FillRect(surface, nullptr, 0x00808080);
    benchmark::DoNotOptimize(surface->pixels);
    SDL_FreeSurface(surface);
}

static void BuildGradient(int width, int height, NamedRowFill fill)
{
    SDL_Surface *surface = CreateGradientSurfaceWith(width, height, SceneCorners, fill);
    benchmark::DoNotOptimize(surface->pixels);
    SDL_FreeSurface(surface);
}

static void GradientAgainstFloor(benchmark::State &state, NamedRowFill fill)
{
    const int side = static_cast<int>(state.range(0));
    double gradientSeconds = 0;
    double floorSeconds = 0;
    for (auto _ : state) {
        Clock::time_point start = Clock::now();
        BuildGradient(side, side, fill);
        Clock::time_point built = Clock::now();
        FillFloor(side, side);
        Clock::time_point filled = Clock::now();
        state.SetIterationTime(SecondsOf(built - start));
        gradientSeconds += SecondsOf(built - start);
        floorSeconds += SecondsOf(filled - built);
    }
    const double pixels = static_cast<double>(side) * side * state.iterations();
    state.counters["pixels_per_second"] = benchmark::Counter(pixels / gradientSeconds);
    state.counters["floor_pixels_per_second"] = benchmark::Counter(pixels / floorSeconds);
    state.counters["ratio_to_floor"] = benchmark::Counter(gradientSeconds / floorSeconds);
}

static void RegisterGradientAgainstFloor(NamedRowFill fill)
{
    benchmark::RegisterBenchmark((std::string("GradientAgainstFloor/") + fill.name).c_str(),
                                 GradientAgainstFloor, fill)
        ->Arg(64)
        ->Arg(256)
        ->Arg(512)
        ->Arg(1024)
        ->Arg(2048)
        ->Arg(4096)
        ->UseManualTime()
        ->Unit(benchmark::kMicrosecond);
}

// Every row fill this processor runs: the plain per-pixel form and the faster
// ones, the last of which CreateGradientSurface uses.
int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    for (const NamedRowFill &fill : RowFillsForThisProcessor()) {
        RegisterGradientAgainstFloor(fill);
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
