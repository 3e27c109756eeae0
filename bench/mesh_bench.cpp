// Building the 3D text's meshes, which happens on every confirmed change of its text.
#include "platform/view3d/shapemeshes.h"

#include <QFont>
#include <QGuiApplication>
#include <benchmark/benchmark.h>

namespace {

void textMeshes(benchmark::State &state)
{
    // Glyph outlines need a font database, which needs a GUI application.
    static int argc = 1;
    static char name[] = "glint_bench";
    static char *argv[] = {name, nullptr};
    static QGuiApplication app(argc, argv);
    const QString text = QString(int(state.range(0)), QLatin1Char('W'));
    const QFont font(QStringLiteral("DejaVu Sans"));
    for (auto _ : state) {
        auto meshes = platform::view3d::textMeshes(text, font);
        benchmark::DoNotOptimize(meshes.front.vertices.data());
    }
}
BENCHMARK(textMeshes)->Arg(3)->Arg(30)->Unit(benchmark::kMillisecond);

void roundCubeMesh(benchmark::State &state)
{
    for (auto _ : state) {
        auto mesh = platform::view3d::roundCubeMesh();
        benchmark::DoNotOptimize(mesh.vertices.data());
    }
}
BENCHMARK(roundCubeMesh)->Unit(benchmark::kMicrosecond);

} // namespace
